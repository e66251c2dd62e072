#pragma once
// Counts every heap allocation of the benchmark process. The replaced global operator new lives in
// AllocCounter.cpp, once for the whole binary: two files replacing it would not link.

#include <cstdint>

namespace bench {

// Allocations made so far by the whole process.
std::uint64_t AllocationCount();

}  // namespace bench
