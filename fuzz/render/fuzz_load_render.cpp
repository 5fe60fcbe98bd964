// libFuzzer entry: arbitrary bytes opened as a patch and rendered.
#include <cstdlib>

#include "fuzz/render/render_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!plim::fuzz::LoadThenRender(data, size))
    std::abort();
  return 0;
}
