#include "samples/rom_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "samples/rom_selector.h"
#include "samples/sample_sources.h"
#include "tests/samples/test_support.h"
#include "tests/support/core_fakes.h"
#include "tests/support/files.h"

namespace plim {
namespace {

using testing::RecordingMessages;
using testing::TempFolder;
using testing::WriteAll;
using testsupport::RomBytes;

TEST(RomFolder, ScanCreatesTheFolderAndListsRomFilesOnly) {
  TempFolder program;
  EXPECT_TRUE(ScanRomFolder(program.path().string()).empty());
  const std::string romFolder = RomFolderPath(program.path().string());
  ASSERT_TRUE(std::filesystem::is_directory(romFolder));

  for (const char* name : {"b.rom", "A.ROM", "c.rom.txt", "notes.txt", "rom", "x.Rom"})
    WriteAll(romFolder + "/" + name, RomBytes({1}));
  std::filesystem::create_directory(romFolder + "/folder.rom");
  std::vector<std::string> list = ScanRomFolder(program.path().string());
  std::sort(list.begin(), list.end());  // the enumeration order is the file system's
  EXPECT_EQ(list, (std::vector<std::string>{"A.ROM", "b.rom", "x.Rom"}));
}

TEST(RomFolder, UnusableProgramFolderGivesAnEmptyList) {
  TempFolder program;
  const std::string file = program / "plain-file";
  WriteAll(file, "x");
  EXPECT_TRUE(ScanRomFolder(file).empty());  // "rom" cannot be made inside a file
}

TEST(RomFolder, EmptyNameJoinsToTheFolderItself) {
  EXPECT_EQ(JoinRomPath("/p/rom", ""), "/p/rom");
  EXPECT_EQ(JoinRomPath("/p/rom", "a.rom"), "/p/rom/a.rom");
  EXPECT_EQ(RomFolderPath("/p"), "/p/rom");
}

class RomSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteAll(romFolder + "/good.rom", RomBytes({1, 2, 3}));
    WriteAll(romFolder + "/broken.rom", RomBytes({1, 2, 3}, -1, "Plim RAM"));
    WriteAll(romFolder + "/long.rom", RomBytes(std::vector<int16_t>(100001, 1)));
    selector.chosenName = "before.rom";
    selector.chosenPath = "/before/before.rom";
  }
  TempFolder folder;
  std::string romFolder = folder.path().string();
  std::vector<std::string> romList = {"good.rom", "broken.rom", "gone.rom", "long.rom"};
  RomSelector selector;
  RecordingMessages sink;
};

TEST_F(RomSelectorTest, IndexOutsideTheListIsRejectedWithoutTouchingTheResults) {
  for (int64_t k : {int64_t{-1}, int64_t{4}, int64_t{1} << 40}) {
    EXPECT_FALSE(selector.SelectRomByIndex(k, romList, romFolder, sink)) << k;
    EXPECT_EQ(selector.chosenName, "before.rom");
    EXPECT_EQ(selector.chosenPath, "/before/before.rom");
  }
  EXPECT_FALSE(selector.SelectRomByIndex(0, {}, romFolder, sink));
  EXPECT_TRUE(sink.texts.empty());
}

TEST_F(RomSelectorTest, PickByIndexSetsTheResultsEvenForABrokenFile) {
  struct Case {
    int64_t k;
    std::string name;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {0, "good.rom", {}},
      {1, "broken.rom", {kRomBrokenMessage}},
      {2, "gone.rom", {romFolder + "/gone.rom が見つかりません。"}},
      {3, "long.rom", {}},  // the selector checks only the signature
  };
  for (const Case& c : cases) {
    sink.texts.clear();
    EXPECT_TRUE(selector.SelectRomByIndex(c.k, romList, romFolder, sink));
    EXPECT_EQ(selector.chosenName, c.name);
    EXPECT_EQ(selector.chosenPath, romFolder + "/" + c.name);
    EXPECT_EQ(sink.texts, c.messages) << c.name;
  }
}

TEST_F(RomSelectorTest, OkRules) {
  using Outcome = RomSelector::OkOutcome;
  // Nothing highlighted: nothing happens.
  EXPECT_EQ(selector.ConfirmHighlighted("", romFolder, sink), Outcome::StayOpen);
  EXPECT_EQ(selector.chosenName, "before.rom");
  EXPECT_TRUE(sink.texts.empty());

  // A file that cannot be opened: its file-error message, the dialog stays open.
  EXPECT_EQ(selector.ConfirmHighlighted("gone.rom", romFolder, sink), Outcome::StayOpen);
  EXPECT_EQ(sink.texts, std::vector<std::string>{romFolder + "/gone.rom が見つかりません。"});

  sink.texts.clear();
  EXPECT_EQ(selector.ConfirmHighlighted("broken.rom", romFolder, sink), Outcome::RemoveEntry);
  EXPECT_EQ(sink.texts, std::vector<std::string>{kRomBrokenMessage});

  sink.texts.clear();
  EXPECT_EQ(selector.ConfirmHighlighted("long.rom", romFolder, sink), Outcome::Accept);
  EXPECT_EQ(selector.chosenName, "long.rom");
  EXPECT_EQ(selector.chosenPath, romFolder + "/long.rom");
  EXPECT_TRUE(sink.texts.empty());
}

}  // namespace
}  // namespace plim
