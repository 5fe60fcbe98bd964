// libFuzzer entry: arbitrary bytes as plimtone-render's arguments (split at NUL bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/cli/render_args_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plim::fuzz::CheckRenderArgsBytes(data, size);
  return 0;
}
