// libFuzzer entry: arbitrary bytes as the settings profile, read and used by one run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/cli/settings_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plim::fuzz::CheckSettingsFileBytes(data, size);
  return 0;
}
