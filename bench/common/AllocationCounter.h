#pragma once
// Counts heap allocations of the whole program (the counting operator new lives in
// AllocationCounter.cpp), so benchmarks can report allocations per frame.
namespace bench {
long long AllocationCount();
}
