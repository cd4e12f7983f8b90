#pragma once
// Free-list allocator behind every Bullet allocation: a steady step then reuses blocks instead of
// calling malloc. Installed once, before the first Bullet object exists, and never removed.
#include <cstdint>

namespace engine::detail {

void InstallBulletPool();
// Blocks taken from the system so far (slabs and oversized blocks); steady steps add none.
std::uint64_t BulletPoolSystemAllocations();

}  // namespace engine::detail
