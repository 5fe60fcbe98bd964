#include "engine/sample_storage.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace plim {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Below a quarter of a huge page the rounding would waste more than it saves. The 16-bit
// output buffer of a 10-second sound (882 000 bytes) is above it.
constexpr size_t kHugePageThreshold = kHugePage / 4;

}  // namespace

void* AllocateSampleStorage(size_t bytes) {
  bytes = bytes == 0 ? 1 : bytes;
  void* p = nullptr;
  if (bytes < kHugePageThreshold || bytes > SIZE_MAX - kHugePage) {
    p = std::malloc(bytes);
  } else {
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    p = std::aligned_alloc(kHugePage, rounded);
#if defined(MADV_HUGEPAGE)
    // Only advice: where huge pages are off or exhausted the memory works the same.
    if (p != nullptr)
      madvise(p, rounded, MADV_HUGEPAGE);
#endif
  }
  if (p == nullptr)
    throw std::bad_alloc();
  return p;
}

}  // namespace plim
