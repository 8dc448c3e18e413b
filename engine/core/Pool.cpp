#include "engine/core/Pool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LR_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LR_POISON(p, n) ((void)(p), (void)(n))
#define LR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::pool {

namespace {

constexpr std::size_t kAlign = 16;

// Chunks are aligned this far; plain operator new does so already except in a web page
// (emscripten's aligns to 8). Large blocks come from plain operator new, as aligned as any type
// of the platform needs.
void* NewChunk(std::size_t bytes) {
  if constexpr (__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= kAlign)
    return ::operator new(bytes);
  else
    return ::operator new (bytes, std::align_val_t{kAlign});
}
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kChunkBytes = 64 * 1024;

// Class sizes: steps of 16 up to 128, then four classes per doubling, so that a block wastes at
// most a fifth of itself.
constexpr auto kClassSizes = [] {
  std::array<std::size_t, 32> sizes{};
  std::size_t n = 0;
  for (std::size_t s = 16; s <= 128; s += 16) sizes[n++] = s;
  for (std::size_t base = 128; base < kLargest; base *= 2)
    for (std::size_t k = 1; k <= 4; ++k) sizes[n++] = base + base / 4 * k;
  return sizes;
}();
constexpr std::size_t kClasses = [] {
  std::size_t n = 0;
  while (n < kClassSizes.size() && kClassSizes[n] != 0) ++n;
  return n;
}();
static_assert(kClassSizes[kClasses - 1] == kLargest);

// The class of a request, by its size in units of 16 bytes.
constexpr auto kClassOf = [] {
  std::array<uint8_t, kLargest / kAlign + 1> of{};
  std::size_t c = 0;
  for (std::size_t units = 0; units < of.size(); ++units) {
    while (kClassSizes[c] < units * kAlign) ++c;
    of[units] = static_cast<uint8_t>(c);
  }
  return of;
}();

struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  std::array<FreeBlock*, kClasses> free{};
  std::array<std::size_t, kClasses> out{};    // blocks handed out, per class
  std::array<std::size_t, kClasses> spare{};  // blocks on the free list, per class
  std::vector<void*> chunks;                  // kept: the pool gives nothing back
  std::size_t inUse = 0;

  // A class that runs dry gets as many blocks again as it has out, so that a level whose objects
  // come and go around a count meets a new peak, and the heap, ever more rarely.
  void Refill(std::size_t c) {
    const std::size_t size = kClassSizes[c];
    const std::size_t count = std::max(kChunkBytes / size, out[c]);
    auto* chunk = static_cast<char*>(NewChunk(count * size));
    chunks.push_back(chunk);
    spare[c] += count;
    // Handed out from the front of the chunk first.
    for (std::size_t i = count; i-- > 0;) {
      auto* b = reinterpret_cast<FreeBlock*>(chunk + i * size);
      b->next = free[c];
      free[c] = b;
      LR_POISON(b, size);
    }
  }
};

// Never destroyed: blocks may be given back while other statics go at exit.
Pools& P() {
  static Pools* p = new Pools;
  return *p;
}

std::size_t ClassOf(std::size_t bytes) { return kClassOf[(bytes + kAlign - 1) / kAlign]; }

}  // namespace

void* Allocate(std::size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  Pools& p = P();
  const std::size_t c = ClassOf(bytes);
  if (!p.free[c]) p.Refill(c);
  FreeBlock* b = p.free[c];
  LR_UNPOISON(b, kClassSizes[c]);
  p.free[c] = b->next;
  ++p.inUse;
  ++p.out[c];
  --p.spare[c];
  return b;
}

void Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  Pools& p = P();
  const std::size_t c = ClassOf(bytes);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = p.free[c];
  p.free[c] = b;
  --p.inUse;
  --p.out[c];
  ++p.spare[c];
  LR_POISON(b, kClassSizes[c]);
}

std::size_t BlocksInUse() { return P().inUse; }

void KeepHeadroom() {
  Pools& p = P();
  for (std::size_t c = 0; c < kClasses; ++c)
    while (p.out[c] > 0 && p.spare[c] < p.out[c]) p.Refill(c);
}

}  // namespace engine::pool
