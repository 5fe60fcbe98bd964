/*
 * Replaces the global operator new and delete so that every allocation goes through Allocate,
 * which fails once a size reaches the limit that FailLargeAllocations stores; the nothrow forms
 * turn that failure into nullptr, and every delete frees what malloc gave.
 */
#include "tests/support/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace plim::testing {

std::atomic<size_t>& LargeAllocationLimit() {
  static std::atomic<size_t> limit{0};
  return limit;
}

}  // namespace plim::testing

namespace {

void* Allocate(std::size_t size) {
  const std::size_t limit = plim::testing::LargeAllocationLimit().load(std::memory_order_relaxed);
  // With a limit of 4096, a new of 4096 bytes throws and one of 4095 goes to malloc.
  if (limit != 0 && size >= limit)
    throw std::bad_alloc();
  // A zero-byte new asks malloc for 1 byte, so a null result always means failure.
  if (void* p = std::malloc(size == 0 ? 1 : size))
    return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
