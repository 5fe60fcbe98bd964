// Replays the committed fuzz corpora through the same checks the fuzz targets run.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/samples/sample_rom_check.h"
#include "fuzz/samples/wave_header_check.h"
#include "tests/samples/test_support.h"

namespace plim {
namespace {

void Replay(const std::string& folder, void (*check)(const uint8_t*, size_t)) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = testsupport::ReadBytes(entry.path().string());
    check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0u);
}

TEST(FuzzCorpus, WaveHeader) {
  Replay(PLIM_SAMPLES_CORPUS "/wave_header", CheckWaveHeaderBytes);
}

TEST(FuzzCorpus, SampleRom) {
  Replay(PLIM_SAMPLES_CORPUS "/sample_rom", CheckSampleRomBytes);
}

}  // namespace
}  // namespace plim
