// Replays the committed inputs of plimtone-render's fuzz targets (its arguments and the
// settings profile) with the checks the fuzzers apply; a broken property stops the process.
#include <gtest/gtest.h>

#include "fuzz/cli/render_args_check.h"
#include "fuzz/cli/settings_file_check.h"
#include "tests/support/corpus_replay.h"

namespace plim {
namespace {

TEST(FuzzCorpus, RenderArguments) {
  EXPECT_GE(testing::ReplayCorpus(PLIM_CLI_CORPUS "/render_args", fuzz::CheckRenderArgsBytes), 10);
}

TEST(FuzzCorpus, SettingsFile) {
  EXPECT_GE(testing::ReplayCorpus(PLIM_CLI_CORPUS "/settings_file", fuzz::CheckSettingsFileBytes),
            8);
}

}  // namespace
}  // namespace plim
