// libFuzzer target: arbitrary bytes through the .pl2 decoder.
#include <cstddef>
#include <cstdint>

#include "fuzz/document/patch_decoder_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plim::CheckPatchBytes(data, size);
  return 0;
}
