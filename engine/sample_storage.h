// Storage for the renderer's whole-sound buffers. A 10-second sound fills several buffers of
// close to 2 MB each; in 4 KB pages each buffer costs hundreds of page faults the first time
// it is written, more than the render of a simple patch itself. Large buffers are therefore
// aligned to and rounded up to whole 2 MB pages and offered to the system as huge-page
// memory, which it backs with a few large pages when it can (and with small ones when not).
// The memory is left uninitialised, as with new[]: the renderer tracks what it has written.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace plim {

struct SampleStorageFree {
  void operator()(void* p) const noexcept { std::free(p); }
};

template <typename T>
using SampleStorage = std::unique_ptr<T[], SampleStorageFree>;

// Never returns null: throws std::bad_alloc when the memory cannot be had.
void* AllocateSampleStorage(size_t bytes);

template <typename T>
SampleStorage<T> MakeSampleStorage(size_t count) {
  return SampleStorage<T>(static_cast<T*>(AllocateSampleStorage(count * sizeof(T))));
}

}  // namespace plim
