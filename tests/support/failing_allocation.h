// Memory that runs short on request, for the tests of what a program does without it: while a
// FailLargeAllocations object lives, every operator new of at least `bytes` bytes throws
// std::bad_alloc, as it would under a tight address-space limit. The replacement operators are
// in failing_allocation.cpp, which a test program links once.
#pragma once

#include <atomic>
#include <cstddef>

namespace plim::testing {

// The threshold in force; 0 when allocations do not fail.
std::atomic<size_t>& LargeAllocationLimit();

class FailLargeAllocations {
 public:
  explicit FailLargeAllocations(size_t bytes) { LargeAllocationLimit().store(bytes); }
  ~FailLargeAllocations() { LargeAllocationLimit().store(0); }
  FailLargeAllocations(const FailLargeAllocations&) = delete;
  FailLargeAllocations& operator=(const FailLargeAllocations&) = delete;
};

}  // namespace plim::testing
