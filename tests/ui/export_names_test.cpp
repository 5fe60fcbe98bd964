// The names a sound export proposes, read from a real folder.
#include "ui/model/export_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace plim {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own under the system temp directory, removed again after the
// test.
class ExportNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test's name make up the folder name, so different tests, and runs
    // with different seeds, do not share files.
    folder_ =
        fs::temp_directory_path() /
        ("plim-export-names-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Cleared before it is created, so files left by an earlier run under the same name cannot
    // count as present.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  void Touch(const std::string& name) { std::ofstream(folder_ / name) << "x"; }
  fs::path folder_;
};

TEST_F(ExportNamesTest, TheNextNumberComesAfterTheHighestOfThatStemAndExtension) {
  struct Case {
    std::vector<std::string> present;
    const char* expected;
  };
  // The number is read as a value, not by width: after coin-99 comes coin-100, and coin-100
  // outranks coin-3, giving coin-101.
  const Case cases[] = {
      {{}, "coin-01.wav"},
      {{"coin-01.wav"}, "coin-02.wav"},
      {{"coin-01.wav", "coin-07.wav"}, "coin-08.wav"},  // a gap is not filled
      {{"coin-99.wav"}, "coin-100.wav"},
      {{"coin-100.wav", "coin-3.wav"}, "coin-101.wav"},
      // Other stems, extensions and shapes do not count.
      {{"laser-05.wav", "coin-05.pl2", "coin-x5.wav", "coin-.wav", "coins-09.wav",
        "coin-05.wav.tmp", "xcoin-09.wav", "coin-1234567.wav"},
       "coin-01.wav"},
  };
  for (const Case& c : cases) {
    // Emptied for each case so one case's files never reach the next.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    for (const std::string& name : c.present)
      Touch(name);
    EXPECT_EQ(NextFreeName(folder_.string(), "coin", "wav"), c.expected) << c.present.size();
  }
  // A folder that is not there counts as empty.
  EXPECT_EQ(NextFreeName((folder_ / "none").string(), "coin", "wav"), "coin-01.wav");
}

// With a patch file name, its stem takes the export extension and no number; otherwise the kind,
// or failing that the program file's name, becomes the numbered stem.
TEST_F(ExportNamesTest, TheFileNameComesFirstThenTheKindThenTheProgram) {
  Touch("coin-02.wav");
  Touch("plimtone-04.wav");
  const std::string folder = folder_.string() + "/";
  EXPECT_EQ(ProposedExportName({"/p/drum.pl2", "coin", "/bin/plimtone", folder, "wav"}),
            "drum.wav");
  EXPECT_EQ(ProposedExportName({"", "coin", "/bin/plimtone", folder, "wav"}), "coin-03.wav");
  EXPECT_EQ(ProposedExportName({"", "", "/bin/plimtone", folder, "wav"}), "plimtone-05.wav");
  EXPECT_EQ(ProposedExportName({"", "laser", "/bin/plimtone", folder, "wav"}), "laser-01.wav");
  EXPECT_EQ(ExportWrittenStatus(folder + "coin-03.wav"), "coin-03.wav を書き出しました");
}

}  // namespace
}  // namespace plim
