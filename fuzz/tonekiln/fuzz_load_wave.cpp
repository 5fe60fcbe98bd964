// libFuzzer target: arbitrary bytes through Tonekiln's WAV loading and ROM writing.
#include <cstddef>
#include <cstdint>

#include "fuzz/tonekiln/load_wave_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plim::CheckTonekilnLoadBytes(data, size);
  return 0;
}
