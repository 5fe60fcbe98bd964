// Replays the committed inputs of plimtone-render's fuzz targets (its arguments and the
// settings profile) with the checks the fuzzers apply; a broken property stops the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/cli/render_args_check.h"
#include "fuzz/cli/settings_file_check.h"

namespace plim {
namespace {

int Replay(const std::filesystem::path& folder, void (*check)(const uint8_t*, size_t)) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    check(bytes.data(), bytes.size());
    ++replayed;
  }
  return replayed;
}

TEST(FuzzCorpus, RenderArguments) {
  EXPECT_GE(Replay(PLIM_CLI_CORPUS "/render_args", fuzz::CheckRenderArgsBytes), 10);
}

TEST(FuzzCorpus, SettingsFile) {
  EXPECT_GE(Replay(PLIM_CLI_CORPUS "/settings_file", fuzz::CheckSettingsFileBytes), 8);
}

}  // namespace
}  // namespace plim
