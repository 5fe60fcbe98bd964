// Replays the committed fuzz corpus of Tonekiln's WAV loading.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/tonekiln/load_wave_check.h"
#include "tests/samples/test_support.h"

namespace plim {
namespace {

TEST(FuzzCorpus, TonekilnLoadWave) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PLIM_TONEKILN_CORPUS)) {
    if (!entry.is_regular_file())
      continue;
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = testsupport::ReadBytes(entry.path().string());
    CheckTonekilnLoadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace plim
