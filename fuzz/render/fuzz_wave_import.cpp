// libFuzzer entry: arbitrary bytes imported as a WaveIn source and rendered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/render/wave_import_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!plim::fuzz::ImportWaveBytes(data, size))
    std::abort();
  return 0;
}
