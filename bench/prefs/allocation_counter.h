#pragma once
// Counts every heap allocation of the process (operator new is replaced in
// allocation_counter.cpp), so that benchmarks can report allocations per iteration.

long long allocationCount();
