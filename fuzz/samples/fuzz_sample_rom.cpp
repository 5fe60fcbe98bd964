// libFuzzer target: arbitrary bytes through the sample ROM reader and the "ROM" source.
#include <cstddef>
#include <cstdint>

#include "fuzz/samples/sample_rom_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plim::CheckSampleRomBytes(data, size);
  return 0;
}
