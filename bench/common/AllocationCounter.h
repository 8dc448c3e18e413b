#pragma once
// Counts heap allocations of the whole program: linking this library replaces the global
// operator new (AllocationCounter.cpp), so benchmarks report allocations per frame and tests
// check that a stretch of work allocates nothing. Read the count before and after the stretch.
namespace bench {
long long AllocationCount();
}
