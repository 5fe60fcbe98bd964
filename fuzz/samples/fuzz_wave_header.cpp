// libFuzzer target: arbitrary bytes through the WAV header check and the "WaveIn" source.
#include <cstddef>
#include <cstdint>

#include "fuzz/samples/wave_header_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plim::CheckWaveHeaderBytes(data, size);
  return 0;
}
