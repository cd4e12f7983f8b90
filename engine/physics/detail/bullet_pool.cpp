/*
 * Serves Bullet's allocations from free lists, one per power-of-two block size, refilled in 64 KiB
 * slabs. The class index written in front of each returned pointer sends the block back to its own
 * list when it is freed. Pooled blocks are kept for reuse, while requests too big for a class go
 * straight to malloc and free. The lists have no lock, so calls must not overlap between threads.
 */
#include "engine/physics/detail/bullet_pool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace engine::detail {
namespace {

// Each block carries a 16-byte header with its size class so free() needs no size.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kClassCount = 9;  // 32 .. 8192 bytes including the header
constexpr std::uint32_t kOversized = 0xFFFFFFFFu;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::array<FreeBlock*, kClassCount> freeLists{};
  std::uint64_t systemAllocations = 0;
};

Pool& ThePool() {
  // Never destroyed: Bullet objects held by other statics may be freed during exit.
  static Pool* pool = new Pool;
  return *pool;
}

constexpr std::size_t ClassBytes(std::size_t cls) { return std::size_t{32} << cls; }

// A request of 100 bytes arrives as 116 with its header and gets class 2 (128 bytes). kClassCount
// means that no class is big enough.
std::size_t ClassFor(std::size_t total) {
  for (std::size_t c = 0; c < kClassCount; ++c)
    if (total <= ClassBytes(c)) return c;
  return kClassCount;
}

void Refill(Pool& pool, std::size_t cls) {
  const std::size_t bytes = ClassBytes(cls);
  // Class 0 yields 2048 blocks per slab, class 8 yields 8.
  const std::size_t count = kSlabBytes / bytes > 0 ? kSlabBytes / bytes : 1;
  auto* slab = static_cast<unsigned char*>(std::malloc(bytes * count));
  // The list stays empty, and PoolAlloc then returns null.
  if (!slab) return;
  ++pool.systemAllocations;
  for (std::size_t i = 0; i < count; ++i) {
    auto* b = reinterpret_cast<FreeBlock*>(slab + i * bytes);
    // The link lies in the free block itself, over the header, so the tag is written again on each
    // allocation.
    b->next = pool.freeLists[cls];
    pool.freeLists[cls] = b;
  }
}

void* PoolAlloc(std::size_t size) {
  Pool& pool = ThePool();
  const std::size_t cls = ClassFor(size + kHeader);
  unsigned char* block = nullptr;
  std::uint32_t tag = kOversized;
  if (cls == kClassCount) {
    block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    ++pool.systemAllocations;
  } else {
    if (!pool.freeLists[cls]) Refill(pool, cls);
    FreeBlock* b = pool.freeLists[cls];
    if (!b) return nullptr;
    pool.freeLists[cls] = b->next;
    block = reinterpret_cast<unsigned char*>(b);
    tag = static_cast<std::uint32_t>(cls);
  }
  std::memcpy(block, &tag, sizeof tag);
  return block + kHeader;
}

void PoolFree(void* p) {
  if (!p) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  std::uint32_t tag = 0;
  std::memcpy(&tag, block, sizeof tag);
  if (tag == kOversized) {
    std::free(block);
    return;
  }
  Pool& pool = ThePool();
  auto* b = reinterpret_cast<FreeBlock*>(block);
  b->next = pool.freeLists[tag];
  pool.freeLists[tag] = b;
}

}  // namespace

void InstallBulletPool() {
  static const bool installed = [] {
    ThePool();
    btAlignedAllocSetCustom(&PoolAlloc, &PoolFree);
    return true;
  }();
  (void)installed;
}

std::uint64_t BulletPoolSystemAllocations() { return ThePool().systemAllocations; }

}  // namespace engine::detail
