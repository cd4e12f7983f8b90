#pragma once
// Counts heap allocations made by this process (the benchmark binary replaces operator new).
#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
}
