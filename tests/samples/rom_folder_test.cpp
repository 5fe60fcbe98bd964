/*
 * Tests how ROM files are found and chosen. ScanRomFolder makes the "rom" folder beside a program
 * and lists it. A RomFolders value holds an ordered list of folders. PathOf resolves a name to the
 * first folder holding it, and ListNames merges the names of all folders. UserRomFolderPath builds
 * the user's folder from XDG_DATA_HOME or HOME. FolderIsWritable decides where new ROMs go.
 * RomSelector records chosenName and chosenPath and reports file problems to a message sink.
 */
#include "samples/rom_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "samples/rom_selector.h"
#include "samples/sample_sources.h"
#include "tests/samples/test_support.h"
#include "tests/support/core_fakes.h"
#include "tests/support/failing_disk.h"
#include "tests/support/files.h"

namespace plim {
namespace {

using testing::RecordingMessages;
using testing::TempFolder;
using testing::WriteAll;
using testsupport::RomBytes;

// Only regular files whose name ends in ".rom", in any letter case, are listed. "c.rom.txt", a
// bare "rom" and the directory "folder.rom" are left out.
TEST(RomFolder, ScanCreatesTheFolderAndListsRomFilesOnly) {
  TempFolder program;
  // The first scan finds no folder, so it makes one and returns an empty list; the next line
  // checks that the folder now exists.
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

// When the program path is a regular file, the scan cannot make its folder and gives an empty list
// rather than failing.
TEST(RomFolder, UnusableProgramFolderGivesAnEmptyList) {
  TempFolder program;
  const std::string file = program / "plain-file";
  WriteAll(file, "x");
  EXPECT_TRUE(ScanRomFolder(file).empty());  // "rom" cannot be made inside a file
}

// An empty name returns the folder unchanged, with no trailing slash added. RomFolderPath appends
// "/rom".
TEST(RomFolder, EmptyNameJoinsToTheFolderItself) {
  EXPECT_EQ(JoinRomPath("/p/rom", ""), "/p/rom");
  EXPECT_EQ(JoinRomPath("/p/rom", "a.rom"), "/p/rom/a.rom");
  EXPECT_EQ(RomFolderPath("/p"), "/p/rom");
}

// The rom folder beside a program and a user's own, with the names each holds.
class TwoRomFolders : public ::testing::Test {
 protected:
  // Both folders are made up front because Put writes straight into them and has no parent folders
  // to fall back on.
  void SetUp() override {
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(user);
  }
  // ASSERT inside a helper ends only this helper on failure, not the whole test.
  void Put(const std::string& folder, const std::string& name) {
    ASSERT_TRUE(WriteAll(folder + "/" + name, RomBytes({1})));
  }
  TempFolder temp;
  // These members are declared after temp so that temp is built before they read it. Declaring
  // them earlier would use temp before its construction.
  const std::string program = temp / "program/rom";
  const std::string user = temp / "data/plimtone/rom";
  // The program's folder comes first, and PathOf, ListNames and FolderForNewRoms all follow this
  // order.
  const RomFolders both{{program, user}};
};

// A directory or a dangling link in the program folder is not a file. Because of this,
// "folder.rom" and "dangling.rom" fall through to the user's copies.
TEST_F(TwoRomFolders, ANameIsTheFileOfTheFirstFolderThatHoldsIt) {
  Put(program, "both.rom");
  Put(user, "both.rom");
  Put(program, "program.rom");
  Put(user, "user.rom");
  std::filesystem::create_directory(program + "/folder.rom");  // a folder is no ROM file
  Put(user, "folder.rom");
  std::filesystem::create_symlink(temp / "gone.rom", program + "/dangling.rom");
  Put(user, "dangling.rom");
  struct Case {
    std::string name;
    std::string path;
  };
  const Case cases[] = {
      {"both.rom", program + "/both.rom"},
      {"program.rom", program + "/program.rom"},
      {"user.rom", user + "/user.rom"},
      {"folder.rom", user + "/folder.rom"},
      {"dangling.rom", user + "/dangling.rom"},
      // Held by neither: looked for beside the program, where reading it reports it missing.
      {"nowhere.rom", program + "/nowhere.rom"},
      {"", program},  // no name: the first folder itself, which no reader takes for a file
  };
  for (const Case& c : cases)
    EXPECT_EQ(both.PathOf(c.name), c.path) << c.name;
  // With one folder that folder is used; with no folders, PathOf returns the bare name unchanged.
  EXPECT_EQ(RomFolders{{user}}.PathOf("both.rom"), user + "/both.rom");
  EXPECT_EQ(RomFolders{}.PathOf("user.rom"), "user.rom");
}

// "Both.ROM" is kept alongside "both.rom", so duplicates are matched by exact spelling. The user's
// "both.rom" is dropped as already listed, and "notes.txt" is not a ROM.
TEST_F(TwoRomFolders, TheListHoldsBothFoldersTheProgramsFirstAndEachNameOnce) {
  for (const char* name : {"a.rom", "both.rom", "Both.ROM"})
    Put(program, name);
  for (const char* name : {"both.rom", "u.rom", "notes.txt"})
    Put(user, name);
  const std::vector<std::string> list = both.ListNames();
  // The count is 4: three names from the program folder (a.rom, both.rom, Both.ROM) plus "u.rom"
  // from the user folder.
  ASSERT_EQ(list.size(), 4u);
  // Each folder's names come in the file system's order.
  std::vector<std::string> programs(list.begin(), list.begin() + 3);
  // The names are sorted only for comparison, because the order within a folder is not fixed.
  std::sort(programs.begin(), programs.end());
  EXPECT_EQ(programs, (std::vector<std::string>{"Both.ROM", "a.rom", "both.rom"}));
  EXPECT_EQ(list[3], "u.rom");
}

// A missing user folder is skipped when listing and resolving. A name found nowhere still resolves
// beside the program.
TEST_F(TwoRomFolders, AMissingFolderListsNothingAndIsNotMade) {
  Put(program, "a.rom");
  std::filesystem::remove_all(temp / "data");
  EXPECT_EQ(both.ListNames(), std::vector<std::string>{"a.rom"});
  EXPECT_EQ(both.PathOf("a.rom"), program + "/a.rom");
  EXPECT_EQ(both.PathOf("u.rom"), program + "/u.rom");
  // Start-up makes the folder beside the program when missing, never the user's.
  std::filesystem::remove_all(temp / "program");
  std::filesystem::create_directory(temp / "program");
  // ScanRomFolders recreates the first folder and returns an empty list, but it leaves the missing
  // user data folder uncreated.
  EXPECT_TRUE(ScanRomFolders(both).empty());
  EXPECT_TRUE(std::filesystem::is_directory(program));
  EXPECT_FALSE(std::filesystem::exists(temp / "data"));
  Put(program, "a.rom");
  EXPECT_EQ(ScanRomFolders(both), std::vector<std::string>{"a.rom"});
}

// "/rom" is appended to the program folder, while the user path is taken as given. An empty user
// path leaves only the program's folder.
TEST(RomFolder, TheProgramsFolderComesFirstThenTheUsersWhenThereIsOne) {
  EXPECT_EQ(
      ProgramAndUserRomFolders("/usr/lib/plimtone", "/home/u/.local/share/plimtone/rom").folders,
      (std::vector<std::string>{"/usr/lib/plimtone/rom", "/home/u/.local/share/plimtone/rom"}));
  EXPECT_EQ(ProgramAndUserRomFolders("/usr/lib/plimtone", "").folders,
            std::vector<std::string>{"/usr/lib/plimtone/rom"});
}

// An absolute XDG_DATA_HOME, with any trailing slash dropped, gets "/plimtone/rom". Otherwise an
// absolute HOME gets "/.local/share/plimtone/rom". With neither absolute, the result is empty. For
// example, "~/data" is relative, so "/home/u" is used instead.
TEST(UserRomFolder, XdgDataHomeFirstThenHomeAndRelativePathsAreIgnored) {
  struct Case {
    const char* xdgDataHome;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data/plimtone/rom"},
      {"/data/", "/home/u", "/data/plimtone/rom"},
      {"/data", nullptr, "/data/plimtone/rom"},
      {nullptr, "/home/u", "/home/u/.local/share/plimtone/rom"},
      {"", "/home/u", "/home/u/.local/share/plimtone/rom"},
      {"data", "/home/u", "/home/u/.local/share/plimtone/rom"},
      {"~/data", "/home/u", "/home/u/.local/share/plimtone/rom"},
      {nullptr, nullptr, ""},
      {"", "", ""},
      {"data", "home/u", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UserRomFolderPath(c.xdgDataHome, c.home), c.expected)
        << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

// Sets an environment variable (nullopt: unsets it) and puts the old value back at the end.
class ScopedVariable {
 public:
  // The old value is read before Set overwrites it. An unset variable leaves old_ empty, so the
  // destructor unsets it again.
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(old_); }
  // Copies are forbidden so that two destructors never restore the same variable.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value)
      setenv(name_, value->c_str(), 1);
    else
      unsetenv(name_);
  }
  // The name is kept as a pointer, so the caller's string must outlive this object; the literals
  // used here do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserRomFolder, TakesBothVariablesFromTheEnvironment) {
  // HOME stays set for the whole test. Inside the block XDG_DATA_HOME wins; once it is unset, the
  // path falls back to HOME.
  ScopedVariable home("HOME", "/home/someone");
  {
    ScopedVariable data("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(UserRomFolderPath(), "/srv/data/plimtone/rom");
  }
  ScopedVariable data("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(UserRomFolderPath(), "/home/someone/.local/share/plimtone/rom");
}

// A folder is writable if it is a directory, also one reached through a link, or if it can be made
// because its parent exists. A trailing slash is accepted; the empty path is not writable.
TEST(RomFolder, FolderIsWritableWhenFilesCanBeMadeInIt) {
  TempFolder folder;
  ASSERT_TRUE(WriteAll(folder / "file", std::string_view("x")));
  std::filesystem::create_symlink(folder.path(), folder.path() / "link");
  std::filesystem::create_symlink(folder / "gone", folder.path() / "dangling");
  struct Case {
    std::string folder;
    bool writable;
  };
  const Case cases[] = {
      {folder.path().string(), true}, {folder / "new", true},  // missing, but it can be made
      {folder / "new" + "/", true},   {folder / "link", true},
      {folder / "new/deeper", false},  // its parent is missing as well
      {folder / "file", false},       {folder / "file/rom", false},
      {folder / "dangling", false},   {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FolderIsWritable(c.folder), c.writable) << c.folder;
}

TEST(RomFolder, AFolderNobodyMayWriteIntoIsNotWritable) {
  testing::ReadOnlyFolder readOnly;
  // The check needs a mounted read-only file system, so the test is skipped where none is
  // available.
  if (!readOnly.usable())
    GTEST_SKIP() << "no read-only file system could be mounted";
  EXPECT_FALSE(FolderIsWritable(readOnly.path()));
  EXPECT_FALSE(FolderIsWritable(readOnly.path() + "/rom"));  // nor can it hold a new one

  // New ROM files then go in the next folder, as for an installed program; with none that
  // can be written, the first is named all the same.
  TempFolder user;
  const std::string programRom = readOnly.path() + "/rom";
  // FolderForNewRoms takes the first writable folder in list order. With none writable it takes
  // the first folder, and with no folders it returns "".
  EXPECT_EQ((RomFolders{{programRom, user / "rom"}}).FolderForNewRoms(), user / "rom");
  EXPECT_EQ((RomFolders{{user / "rom", programRom}}).FolderForNewRoms(), user / "rom");
  EXPECT_EQ((RomFolders{{programRom}}).FolderForNewRoms(), programRom);
  EXPECT_EQ(RomFolders{}.FolderForNewRoms(), "");
}

class RomSelectorTest : public ::testing::Test {
 protected:
  // broken.rom gets a different signature string, and long.rom holds 100001 samples. The preset
  // chosen values reveal whether a call overwrote them.
  void SetUp() override {
    WriteAll(romFolder + "/good.rom", RomBytes({1, 2, 3}));
    WriteAll(romFolder + "/broken.rom", RomBytes({1, 2, 3}, -1, "Plim RAM"));
    WriteAll(romFolder + "/long.rom", RomBytes(std::vector<int16_t>(100001, 1)));
    selector.chosenName = "before.rom";
    selector.chosenPath = "/before/before.rom";
  }
  TempFolder folder;
  std::string romFolder = folder.path().string();
  RomFolders romFolders{{romFolder}};
  // "gone.rom" has no file, which exercises the not-found message.
  std::vector<std::string> romList = {"good.rom", "broken.rom", "gone.rom", "long.rom"};
  RomSelector selector;
  RecordingMessages sink;
};

TEST_F(RomSelectorTest, IndexOutsideTheListIsRejectedWithoutTouchingTheResults) {
  // -1, 4 (one past the last of four) and 2^40 are all out of range. Each is rejected without
  // changing the results or sending a message.
  for (int64_t k : {int64_t{-1}, int64_t{4}, int64_t{1} << 40}) {
    EXPECT_FALSE(selector.SelectRomByIndex(k, romList, romFolders, sink)) << k;
    EXPECT_EQ(selector.chosenName, "before.rom");
    EXPECT_EQ(selector.chosenPath, "/before/before.rom");
  }
  // An empty list has no valid index, not even 0.
  EXPECT_FALSE(selector.SelectRomByIndex(0, {}, romFolders, sink));
  EXPECT_TRUE(sink.texts.empty());
}

// For any valid index, both results are set whatever the file check finds, and each problem is
// reported as exactly one message.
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
    EXPECT_TRUE(selector.SelectRomByIndex(c.k, romList, romFolders, sink));
    EXPECT_EQ(selector.chosenName, c.name);
    EXPECT_EQ(selector.chosenPath, romFolder + "/" + c.name);
    EXPECT_EQ(sink.texts, c.messages) << c.name;
  }
}

// Both selecting by index and confirming resolve the name through the folders. The user's broken
// good.rom is never read because the program's copy is found first.
TEST_F(RomSelectorTest, AFileOfTheUsersRomFolderIsTakenFromThere) {
  TempFolder user;
  WriteAll(user / "mine.rom", RomBytes({4, 5}));
  WriteAll(user / "good.rom", RomBytes({4, 5}, -1, "Plim RAM"));  // the program's comes first
  const RomFolders withUser{{romFolder, user.path().string()}};
  const std::vector<std::string> list = {"mine.rom", "good.rom"};
  for (int64_t k : {0, 1}) {
    const std::string& name = list[static_cast<size_t>(k)];
    const std::string path = k == 0 ? user / "mine.rom" : romFolder + "/good.rom";
    EXPECT_TRUE(selector.SelectRomByIndex(k, list, withUser, sink));
    EXPECT_EQ(selector.chosenPath, path);
    // Clearing the path first shows that ConfirmHighlighted sets it again by itself.
    selector.chosenPath.clear();
    EXPECT_EQ(selector.ConfirmHighlighted(name, withUser, sink), RomSelector::OkOutcome::Accept);
    EXPECT_EQ(selector.chosenName, name);
    EXPECT_EQ(selector.chosenPath, path);
  }
  EXPECT_TRUE(sink.texts.empty());
}

// There are four cases. An empty name changes nothing. A file that cannot be opened keeps the
// dialog open with a message. A wrong signature gives RemoveEntry. Anything else is accepted and
// sets both results.
TEST_F(RomSelectorTest, OkRules) {
  using Outcome = RomSelector::OkOutcome;
  // Nothing highlighted: nothing happens.
  EXPECT_EQ(selector.ConfirmHighlighted("", romFolders, sink), Outcome::StayOpen);
  EXPECT_EQ(selector.chosenName, "before.rom");
  EXPECT_TRUE(sink.texts.empty());

  // A file that cannot be opened: its file-error message, the dialog stays open.
  EXPECT_EQ(selector.ConfirmHighlighted("gone.rom", romFolders, sink), Outcome::StayOpen);
  EXPECT_EQ(sink.texts, std::vector<std::string>{romFolder + "/gone.rom が見つかりません。"});

  sink.texts.clear();
  // A broken file gets a different outcome from a missing one, along with the broken-ROM message.
  EXPECT_EQ(selector.ConfirmHighlighted("broken.rom", romFolders, sink), Outcome::RemoveEntry);
  EXPECT_EQ(sink.texts, std::vector<std::string>{kRomBrokenMessage});

  sink.texts.clear();
  // Length is not checked, so the 100001-sample file is accepted.
  EXPECT_EQ(selector.ConfirmHighlighted("long.rom", romFolders, sink), Outcome::Accept);
  EXPECT_EQ(selector.chosenName, "long.rom");
  EXPECT_EQ(selector.chosenPath, romFolder + "/long.rom");
  EXPECT_TRUE(sink.texts.empty());
}

}  // namespace
}  // namespace plim
