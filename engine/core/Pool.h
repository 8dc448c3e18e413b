#pragma once
// Pooled memory for what scene objects are made of: objects and components, their lists,
// routines' frames and the collision world's own allocations. Blocks come in size classes; a
// freed block goes back to its class and the next block of that size takes it, so a game in
// steady play (segments made and destroyed, effects spawned and gone) reuses memory instead of
// asking the heap. The pool grows by whole chunks, each class by its peak at a time, and gives
// nothing back until the process ends.
//
// Main thread only, like scene objects themselves. Requests above the largest class go to the
// heap. Under AddressSanitizer a freed block is poisoned until it is handed out again.
#include <cstddef>
#include <limits>
#include <list>
#include <new>
#include <vector>

namespace engine {

namespace pool {
// A block of at least `bytes`, aligned to 16. Never null: a failing heap throws std::bad_alloc.
void* Allocate(std::size_t bytes);
// Gives back a block of Allocate(bytes); the size must be the one asked for.
void Free(void* block, std::size_t bytes) noexcept;
// Blocks handed out from chunks and not yet given back (for tests and benchmarks).
std::size_t BlocksInUse();
// Gives every size class in use as many free blocks as it has out. The engine calls it once a
// newly loaded scene has run its first frame (its Starts build what it plays with), so that play,
// whose objects come and go around that count, does not meet the heap in the middle of a frame.
void KeepHeadroom();
}  // namespace pool

// An allocator for standard containers whose elements come from the pool.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(pool::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { pool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

// What a game's scene holds at most, roughly: the engine's own lists take this much room from the
// start, so that they do not grow (and ask the heap) in the middle of play.
inline constexpr std::size_t kSceneObjectsRoom = 8192;

// Lists of components' own that copies of templates take along.
template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;
template <class T>
using PooledList = std::list<T, PoolAllocator<T>>;

// Class-level new and delete from the pool, for classes made and destroyed in steady play.
#define LANERUNNER_POOLED_NEW                                                              \
  static void* operator new(std::size_t bytes) { return ::engine::pool::Allocate(bytes); } \
  static void operator delete(void* p, std::size_t bytes) noexcept {                       \
    ::engine::pool::Free(p, bytes);                                                        \
  }

}  // namespace engine
