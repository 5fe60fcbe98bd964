/*
 * Tests the per-run private folder. It is made in the first usable parent under the prefix, the
 * process id and a suffix, with mode 0700, and it is removed with its contents when the object is
 * destroyed. TrustedRuntimeFolder returns the path only for an absolute directory owned by the
 * current user with no group or others write bit, and an empty string otherwise.
 * RemoveStaleFolders deletes prefix folders whose process id has ended and keeps other names and
 * plain files.
 */
#include "samples/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "samples/file_error.h"
#include "tests/support/files.h"

namespace plim {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(PrivateFolder, IsTheRunsOwnAndGoesWithEverythingInIt) {
  TempFolder parent;
  std::string path;
  {
    // The empty first parent is passed over, so the folder lands in the temporary parent.
    PrivateFolder folder("plimtone", {"", parent.path().string()});
    path = folder.path();
    EXPECT_EQ(fs::path(path).parent_path(), parent.path());
    // rfind at position 0 tests that the name starts with the prefix, the pid and a dash.
    EXPECT_EQ(
        fs::path(path).filename().string().rfind("plimtone-" + std::to_string(getpid()) + "-", 0),
        0u)
        << path;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);  // nobody else reads, plants or replaces a file
    ASSERT_TRUE(testing::WriteAll(path + "/Plimtone2.wav", std::string_view("x")));
    // A second instance gets a folder of its own.
    PrivateFolder other("plimtone", {parent.path().string()});
    EXPECT_NE(other.path(), path);
  }
  // Leaving the scope destroys both objects, and the folder goes even though a file was written
  // into it.
  EXPECT_FALSE(fs::exists(path));
}

TEST(PrivateFolder, TheRuntimeFolderIsTrustedOnlyWhenItIsTheUsersAlone) {
  TempFolder parent;
  const std::string own = parent / "own";
  fs::create_directory(own);
  fs::permissions(own, fs::perms::owner_all);
  struct Case {
    const char* name;
    fs::perms perms;
    bool trusted;
  };
  const Case cases[] = {
      {"private", fs::perms::owner_all, true},
      {"readable", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read, true},
      {"group-writable", fs::perms::owner_all | fs::perms::group_all, false},
      {"others-writable", fs::perms::owner_all | fs::perms::others_all, false},
      {"sticky-shared", fs::perms::all | fs::perms::sticky_bit, false},
  };
  for (const Case& c : cases) {
    const std::string folder = parent / c.name;
    fs::create_directory(folder);
    fs::permissions(folder, c.perms);
    EXPECT_EQ(TrustedRuntimeFolder(folder.c_str()), c.trusted ? folder : "") << c.name;
  }
  EXPECT_EQ(TrustedRuntimeFolder(nullptr), "");
  EXPECT_EQ(TrustedRuntimeFolder(""), "");
  // Relative to wherever the program was started: never.
  EXPECT_EQ(TrustedRuntimeFolder(fs::relative(own).c_str()), "");
  ASSERT_TRUE(testing::WriteAll(parent / "file", std::string_view("x")));
  EXPECT_EQ(TrustedRuntimeFolder((parent / "file").c_str()), "");
  // Another user's folder, however private.
  const std::string others = parent / "others";
  fs::create_directory(others);
  fs::permissions(others, fs::perms::owner_all);
  if (geteuid() == 0) {
    // Only root may change the owner, so root tests a folder handed to a different uid. Other
    // users test the root-owned "/" instead.
    ASSERT_EQ(chown(others.c_str(), 65534, 65534), 0);
    EXPECT_EQ(TrustedRuntimeFolder(others.c_str()), "");
  } else {
    EXPECT_EQ(TrustedRuntimeFolder("/"), "");  // the administrator's
  }
}

TEST(PrivateFolder, TheFirstUsableParentTakesIt) {
  TempFolder parent;
  PrivateFolder folder("plimtone", {parent / "missing", parent.path().string()});
  EXPECT_EQ(fs::path(folder.path()).parent_path(), parent.path());
  // With no usable parent left, construction throws.
  EXPECT_THROW(PrivateFolder("plimtone", {parent / "missing"}), FileError);
}

TEST(PrivateFolder, FoldersOfEndedRunsAreRemovedAndOthersKept) {
  TempFolder parent;
  // A process id no process has: above the largest the kernel hands out.
  const std::string ended = parent / "plimtone-2147483600-abcdef";
  // The test's parent process is alive, so this folder must survive.
  const std::string running = parent / ("plimtone-" + std::to_string(getppid()) + "-abcdef");
  // A middle part that is not a number is not taken as a run's folder.
  const std::string otherName = parent / "plimtone-render-abcdef";
  // Matches the pattern but is a plain file, so it is kept.
  const std::string notAFolder = parent / "plimtone-2147483601-abcdef";
  for (const std::string& folder : {ended, running, otherName})
    fs::create_directories(folder + "/inside");
  ASSERT_TRUE(testing::WriteAll(notAFolder, std::string_view("x")));

  RemoveStaleFolders(parent.path().string(), "plimtone");
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(otherName));
  EXPECT_TRUE(fs::exists(notAFolder));
}

}  // namespace
}  // namespace plim
