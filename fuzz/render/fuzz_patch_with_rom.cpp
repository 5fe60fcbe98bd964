// libFuzzer entry: a patch file read from disk beside real sample ROM files, rendered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/render/patch_rom_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!plim::fuzz::PatchWithRom(data, size))
    std::abort();
  return 0;
}
