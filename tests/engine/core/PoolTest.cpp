// The pool behind scene objects, their lists and the collision world: blocks come back to the
// next request of their size class, large requests go to the heap, and the room made after a
// scene's first frame serves as many blocks again without the heap (counted by the program-wide
// counting operator new of the allocation counter).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "engine/core/Pool.h"

namespace pool = engine::pool;

namespace {

TEST(Pool, AFreedBlockServesTheNextRequestOfItsClass) {
  struct Case {
    std::size_t first, second;  // sizes of one class
  } cases[] = {{1, 16}, {17, 32}, {100, 112}, {129, 160}, {4000, 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    void* a = pool::Allocate(c.first);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    pool::Free(a, c.first);
    void* b = pool::Allocate(c.second);
    EXPECT_EQ(b, a);
    pool::Free(b, c.second);
  }
}

TEST(Pool, BlocksInUseCountWhatIsOutAndLargeRequestsGoToTheHeap) {
  const std::size_t before = pool::BlocksInUse();
  std::vector<void*> blocks;
  for (int i = 0; i < 10; ++i) blocks.push_back(pool::Allocate(48));
  EXPECT_EQ(pool::BlocksInUse(), before + 10);
  for (void* b : blocks) pool::Free(b, 48);
  EXPECT_EQ(pool::BlocksInUse(), before);

  const long long heap = bench::AllocationCount();
  void* large = pool::Allocate(4097);
  EXPECT_EQ(bench::AllocationCount() - heap, 1);
  EXPECT_EQ(pool::BlocksInUse(), before) << "a large block is not the pool's";
  pool::Free(large, 4097);
}

TEST(Pool, AClassGrowsByWhatIsOutAndTheHeadroomServesAsManyAgain) {
  // A class no other test of this program uses, so that its blocks are this test's alone.
  constexpr std::size_t kSize = 2000;
  std::vector<void*> blocks;
  blocks.reserve(100'000);  // this list's own growth would count too
  auto allocate = [&](std::size_t n) {
    const long long heap = bench::AllocationCount();
    for (std::size_t i = 0; i < n; ++i) blocks.push_back(pool::Allocate(kSize));
    return bench::AllocationCount() - heap;
  };
  // Up to the first chunk taken from the heap after a few hundred blocks are out...
  allocate(300);
  while (allocate(1) == 0) {
  }
  // ... which held at least as many blocks as were out.
  EXPECT_EQ(allocate(blocks.size() - 2), 0);

  pool::KeepHeadroom();
  EXPECT_EQ(allocate(blocks.size()), 0) << "as many blocks again as were out";
  for (void* b : blocks) pool::Free(b, kSize);
}

}  // namespace
