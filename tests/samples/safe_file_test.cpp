// Writing files that replace their target only when complete: what the user had stays intact
// whatever goes wrong, and the message names the cause.
#include "samples/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "samples/file_error.h"
#include "tests/samples/test_support.h"
#include "tests/support/failing_disk.h"
#include "tests/support/files.h"

namespace plim {
namespace {

namespace fs = std::filesystem;
using testing::FailingWrites;
using testing::HiddenNamesIn;
using testing::NamesIn;
using testing::ReadAllText;
using testing::SmallDisk;
using testing::TempFolder;
using testing::WriteAll;

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

void WriteString(const std::string& path, const std::string& text) {
  WriteFileSafely(path, text.data(), text.size());
}

TEST(SafeFile, ReplacesTheTargetKeepingItsModeAndFollowingLinks) {
  TempFolder folder;
  const mode_t oldMask = ::umask(022);

  // A new file gets the mode any new file gets.
  const std::string fresh = folder / "fresh.wav";
  WriteString(fresh, "new");
  EXPECT_EQ(ReadAllText(fresh), "new");
  EXPECT_EQ(ModeOf(fresh), 0644u);

  // A replaced file keeps its permissions.
  const std::string kept = folder / "kept.pl2";
  WriteAll(kept, "old contents, longer than the new ones");
  ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
  WriteString(kept, "short");
  EXPECT_EQ(ReadAllText(kept), "short");
  EXPECT_EQ(ModeOf(kept), 0640u);

  // Through a chain of links, relative and absolute, the file at the end is replaced and the
  // links stay links.
  fs::create_directory(folder.path() / "real");
  const std::string real = folder / "real/target.rom";
  WriteAll(real, "old");
  fs::create_symlink("real/target.rom", folder.path() / "first");
  fs::create_symlink(folder.path() / "first", folder.path() / "second");
  WriteString(folder / "second", "through links");
  EXPECT_EQ(ReadAllText(real), "through links");
  EXPECT_TRUE(fs::is_symlink(folder.path() / "first"));
  EXPECT_TRUE(fs::is_symlink(folder.path() / "second"));
  EXPECT_EQ(NamesIn(folder / "real"), std::set<std::string>{"target.rom"});

  // A device takes the bytes directly and stays a device; so does a pipe reached through the
  // kernel's link for a descriptor, which names no file ("pipe:[...]").
  WriteString("/dev/null", "gone");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  WriteString("/proc/self/fd/" + std::to_string(ends[1]), "piped");
  char got[8] = {};
  EXPECT_EQ(::read(ends[0], got, sizeof got), 5);
  EXPECT_EQ(std::string(got), "piped");
  ::close(ends[0]);
  ::close(ends[1]);
  ::umask(oldMask);
}

TEST(SafeFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TempFolder folder;
  const std::string target = folder / "song.wav";
  const std::string old = "RIFF old sound that must survive";
  const std::string big(100000, 'x');
  struct Case {
    size_t allowedBytes;
    int error;
    const char* message;
  };
  const Case cases[] = {
      {0, ENOSPC, " へのアクセス中にディスクがいっぱいになりました。"},
      {40960, ENOSPC, " へのアクセス中にディスクがいっぱいになりました。"},  // part-way
      {4096, EDQUOT, " へのアクセス中にディスクがいっぱいになりました。"},
      {10, 0, " へのアクセス中にディスクがいっぱいになりました。"},  // no progress, no code
      {4096, EIO, " へのアクセス中に予期しないエラーが発生しました。"},
      {0, EACCES, " へのアクセスは拒否されました。"},
  };
  for (const Case& c : cases) {
    WriteAll(target, old);
    {
      FailingWrites failing(c.allowedBytes, c.error);
      try {
        WriteFileSafely(target, big.data(), big.size());
        ADD_FAILURE() << "no error after " << c.allowedBytes << " bytes";
      } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), target + c.message) << c.allowedBytes;
      }
    }
    EXPECT_EQ(ReadAllText(target), old) << c.allowedBytes;
    EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"song.wav"}) << c.allowedBytes;
  }

  // No file before: still none after.
  const std::string absent = folder / "absent.wav";
  {
    FailingWrites failing(100, ENOSPC);
    EXPECT_THROW(WriteFileSafely(absent, big.data(), big.size()), FileError);
  }
  EXPECT_FALSE(fs::exists(absent));
  EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"song.wav"});
}

TEST(SafeFile, ABatchReplacesItsTargetsOnlyAtItsCommitAndKeepsTheirModes) {
  TempFolder folder;
  const mode_t oldMask = ::umask(022);
  const std::string kept = folder / "kept.wav";
  ASSERT_TRUE(testing::WriteAll(kept, "old sound"));
  ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
  const std::string source = folder / "source.pl2";
  ASSERT_TRUE(testing::WriteAll(source, "copied patch"));
  fs::create_directory(folder.path() / "out");

  SafeFileBatch batch;
  WriteFileSafely(kept, std::vector<uint8_t>{'n', 'e', 'w'}, batch);
  CopyFileSafely(source, folder / "out/copy.pl2", batch);
  // Several threads hand their files to one batch.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&batch, &folder, t] {
      for (int i = 0; i < 10; ++i) {
        const std::string name = "out/" + std::to_string(t) + "-" + std::to_string(i);
        WriteFileSafely(folder / name, std::vector<uint8_t>(100, uint8_t(t)), batch);
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  // Nothing is replaced yet; the new files wait under their temporary names.
  EXPECT_EQ(ReadAllText(kept), "old sound");
  EXPECT_EQ(HiddenNamesIn(folder.path()).size(), 1u);
  EXPECT_EQ(NamesIn(folder / "out").size(), 41u);
  EXPECT_EQ(HiddenNamesIn(folder / "out").size(), 41u);

  EXPECT_TRUE(batch.Commit().empty());
  EXPECT_EQ(ReadAllText(kept), "new");
  EXPECT_EQ(ModeOf(kept), 0600u);
  EXPECT_EQ(ReadAllText(folder / "out/copy.pl2"), "copied patch");
  EXPECT_EQ(ModeOf(folder / "out/copy.pl2"), 0644u);
  EXPECT_EQ(ReadAllText(folder / "out/3-9"), std::string(100, '\3'));
  EXPECT_TRUE(HiddenNamesIn(folder.path()).empty());
  EXPECT_TRUE(HiddenNamesIn(folder / "out").empty());
  EXPECT_EQ(NamesIn(folder / "out").size(), 41u);

  // The batch starts over: a second round commits only its own files.
  WriteFileSafely(kept, std::vector<uint8_t>{'2'}, batch);
  EXPECT_TRUE(batch.Commit().empty());
  EXPECT_EQ(ReadAllText(kept), "2");
  ::umask(oldMask);
}

TEST(SafeFile, ABatchNotCommittedLeavesEveryTargetAndNoTemporaryFile) {
  TempFolder folder;
  const std::string kept = folder / "kept.wav";
  ASSERT_TRUE(testing::WriteAll(kept, "old sound"));
  {
    SafeFileBatch batch;
    WriteFileSafely(kept, std::vector<uint8_t>{'n', 'e', 'w'}, batch);
    WriteFileSafely(folder / "fresh.wav", std::vector<uint8_t>{'f'}, batch);
  }
  EXPECT_EQ(ReadAllText(kept), "old sound");
  EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"kept.wav"});
}

TEST(SafeFile, ABatchWithAFileThatCannotBeRenamedLeavesEveryTargetAsItWas) {
  // Enough files for the renames to run on several threads; half of them replace old files.
  TempFolder folder;
  constexpr int kFiles = 120;
  constexpr int kBlocked = 77;
  auto name = [&](int i) { return folder / ("f" + std::to_string(i) + ".wav"); };
  for (int i = 0; i < kFiles; i += 2)
    WriteAll(name(i), "old " + std::to_string(i));
  const std::set<std::string> before = NamesIn(folder.path());
  SafeFileBatch batch;
  for (int i = 0; i < kFiles; ++i)
    WriteFileSafely(name(i), std::vector<uint8_t>{'n', 'e', 'w'}, batch);
  // Meanwhile a folder takes one file's name: its rename cannot replace it.
  fs::create_directory(name(kBlocked));
  const std::vector<FileError> failures = batch.Commit();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(std::string(failures[0].what()), name(kBlocked) + " へのアクセスは拒否されました。");
  EXPECT_TRUE(fs::is_directory(name(kBlocked)));
  fs::remove(name(kBlocked));
  // Replaced ones have their old file back, new ones are gone, no temporary name is left.
  EXPECT_EQ(NamesIn(folder.path()), before);
  for (int i = 0; i < kFiles; i += 2)
    EXPECT_EQ(ReadAllText(name(i)), "old " + std::to_string(i)) << i;

  // A writer's own failure is thrown at once, as without a batch, and leaves nothing behind.
  {
    FailingWrites failing(0, ENOSPC);
    EXPECT_THROW(WriteFileSafely(folder / "full.wav", std::vector<uint8_t>(10, 1), batch),
                 FileError);
  }
  EXPECT_TRUE(batch.Commit().empty());
  EXPECT_EQ(NamesIn(folder.path()), before);
}

TEST(SafeFile, PathsThatCannotBeWrittenGiveTheirMessage) {
  TempFolder folder;
  const std::string existing = folder / "existing.wav";
  WriteAll(existing, "kept");
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {folder / "missing/x.wav", folder / "missing/x.wav" + " が見つかりません。"},
      // A folder that is not there, named with its separator: not "Is a directory".
      {folder / "newdir/", folder / "newdir/" + " が見つかりません。"},
      {folder.path().string(), folder.path().string() + " へのアクセスは拒否されました。"},
      {existing + "/x.wav", existing + "/x.wav が見つかりません。"},
      {folder / std::string(300, 'n'), folder / std::string(300, 'n') + " はパスとして無効です。"},
  };
  for (const Case& c : cases) {
    try {
      WriteString(c.path, "data");
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  EXPECT_EQ(ReadAllText(existing), "kept");
  EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"existing.wav"});

  // A pipe that no program reads is said to be one, and is not waited for.
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  try {
    WriteString(pipe, "data");
    ADD_FAILURE() << "wrote into a pipe nobody reads";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()),
              pipe + " はパイプですが、読み出すプログラムがありません。");
  }
  fs::remove(pipe);

  // A name at the system's length limit still finds room for its temporary file.
  const std::string longest = folder / std::string(255, 'l');
  WriteString(longest, "fits");
  EXPECT_EQ(ReadAllText(longest), "fits");

  if (geteuid() == 0) {
    // A link another user left in a shared folder (sticky, writable by all, as /tmp) is not
    // followed: replacing what it points to is what the kernel's link protection prevents.
    fs::create_directory(folder.path() / "shared");
    ASSERT_EQ(::chmod((folder / "shared").c_str(), 01777), 0);
    const std::string planted = folder / "shared/Plimtone.wav";
    fs::create_symlink(existing, planted);
    ASSERT_EQ(::lchown(planted.c_str(), 4242, 4242), 0);
    try {
      WriteString(planted, "data");
      ADD_FAILURE() << "followed a planted link";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), planted + " へのアクセスは拒否されました。");
    }
    EXPECT_EQ(ReadAllText(existing), "kept");
    // The same link of one's own is followed.
    ASSERT_EQ(::lchown(planted.c_str(), 0, 0), 0);
    WriteString(planted, "mine");
    EXPECT_EQ(ReadAllText(existing), "mine");
  } else {
    // A read-only file is not replaced even though its folder would allow it.
    ASSERT_EQ(::chmod(existing.c_str(), 0444), 0);
    EXPECT_THROW(WriteString(existing, "new"), FileError);
    EXPECT_EQ(ReadAllText(existing), "kept");
  }
}

TEST(SafeFile, AFullDiskKeepsTheOldFile) {
  SmallDisk disk;
  if (!disk.mounted())
    GTEST_SKIP() << disk.reason();
  const std::string target = disk.File("patch.pl2");
  WriteAll(target, "the user's patch");
  disk.FillUp();
  const std::string big(32768, 'p');
  try {
    WriteFileSafely(target, big.data(), big.size());
    ADD_FAILURE() << "the full disk took the file";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()),
              target + " へのアクセス中にディスクがいっぱいになりました。");
  }
  EXPECT_EQ(ReadAllText(target), "the user's patch");
  EXPECT_EQ(NamesIn(disk.path()), (std::set<std::string>{"filler", "patch.pl2"}));
}

TEST(SafeFile, SameFileComparesFilesNotSpellings) {
  TempFolder folder;
  const std::string a = folder / "a.wav";
  WriteAll(a, "a");
  WriteAll(folder / "b.wav", "b");
  fs::create_directory(folder.path() / "sub");
  fs::create_symlink("a.wav", folder.path() / "link.rom");
  fs::create_hard_link(a, folder.path() / "hard.rom");
  fs::create_symlink("gone.wav", folder.path() / "dangling.rom");
  struct Case {
    std::string first;
    std::string second;
    bool same;
  };
  const Case cases[] = {
      {a, a, true},
      {a, folder / "./a.wav", true},
      {a, folder / "sub/../a.wav", true},
      {a, folder / "link.rom", true},
      {a, folder / "hard.rom", true},
      {a, folder / "b.wav", false},
      // Files not written yet: the same name in the same folder.
      {folder / "new.wav", folder / "sub/../new.wav", true},
      {folder / "dangling.rom", folder / "gone.wav", true},
      {folder / "new.wav", folder / "sub/new.wav", false},
      {folder / "no/x.wav", folder / "no/./x.wav", true},
      {folder / "no/x.wav", folder / "no/y.wav", false},
      {a, folder / "sub/a.wav", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameFile(c.first, c.second), c.same) << c.first << " vs " << c.second;
}

// The mode of the one temporary file in folder, while it is being written.
mode_t TemporaryFileMode(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.' && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
      return ModeOf(entry.path().string());
  }
  ADD_FAILURE() << "no temporary file in " << folder;
  return 0;
}

TEST(SafeFile, TheNewContentsAreTheOwnersAloneUntilTheyReplaceTheTarget) {
  struct Case {
    const char* name;
    int oldMode;  // -1: no file yet
    mode_t umask;
    mode_t finalMode;
  };
  const Case cases[] = {
      {"private file", 0600, 022, 0600},         {"shared file", 0644, 022, 0644},
      {"group file", 0664, 077, 0664},           {"new file", -1, 022, 0644},
      {"new file, strict umask", -1, 027, 0640},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string target = folder / "song.wav";
    if (c.oldMode >= 0) {
      WriteAll(target, "old");
      ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.oldMode)), 0);
    }
    const mode_t oldMask = ::umask(c.umask);
    {
      SafeFileWriter writer(target);
      writer.Write("half of it", 10);
      EXPECT_EQ(TemporaryFileMode(folder.path().string()), 0600u) << c.name;
      writer.Write(" and the rest", 13);
      writer.Commit();
    }
    ::umask(oldMask);
    EXPECT_EQ(ReadAllText(target), "half of it and the rest") << c.name;
    EXPECT_EQ(ModeOf(target), c.finalMode) << c.name;
  }
}

// A process number that no process has: a child that has ended and been waited for.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(SafeFile, RemovesTheTemporaryFilesThatEndedProcessesLeftBesideItsTarget) {
  TempFolder folder;
  const std::string gone = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool old;      // changed more than a minute ago
    bool removed;  // by the next write into the folder
  };
  const Case cases[] = {
      {".song.wav." + gone + "-abc123.tmp", true, true},
      {".other.pl2." + gone + "-zz09aa.tmp", true, true},
      {".song.wav." + gone + "-abc123.tmp.keep", true, false},  // not the writer's pattern
      {".song.wav." + gone + "-ABC123.tmp", true, false},
      {"song.wav." + gone + "-abc123.tmp", true, false},
      {".song.wav." + gone + "-abc123.tmp2", true, false},
      {".song.wav.-abc123.tmp", true, false},
      {".song.wav." + alive + "-abc123.tmp", true, false},  // its writer may still rename it
      {".song.wav." + self + "-abc123.tmp", true, false},
      {".fresh.wav." + gone + "-abc123.tmp", false, false},  // perhaps another machine's
  };
  const timespec longAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  for (const Case& c : cases) {
    WriteAll(folder / c.name, "a piece of an old render");
    if (c.old) {
      ASSERT_EQ(::utimensat(AT_FDCWD, (folder / c.name).c_str(), longAgo, 0), 0) << c.name;
    }
  }
  if (::geteuid() == 0) {
    // Another user's leftover is theirs to remove.
    const std::string theirs = ".song.wav." + gone + "-abcdef.tmp";
    WriteAll(folder / theirs, "theirs");
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / theirs).c_str(), longAgo, 0), 0);
    ASSERT_EQ(::chown((folder / theirs).c_str(), 4242, 4242), 0);
  }
  std::set<std::string> expected = NamesIn(folder.path().string());
  for (const Case& c : cases) {
    if (c.removed)
      expected.erase(c.name);
  }
  expected.insert("song.wav");

  WriteString(folder / "song.wav", "new");
  EXPECT_EQ(NamesIn(folder.path().string()), expected);
}

TEST(SafeFile, FindsTheFirstClashOfARunAsThePairwiseCheckWould) {
  TempFolder folder;
  for (const char* name : {"a.pl2", "b.pl2", "c.pl2"})
    WriteAll(folder / name, name);
  fs::create_symlink("a.pl2", folder.path() / "link.wav");
  using Kind = FileClash::Kind;
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    Kind kind;
    size_t output;
    size_t other;
  };
  const std::string a = folder / "a.pl2", b = folder / "b.pl2", c = folder / "c.pl2";
  const std::string x = folder / "x.wav", y = folder / "y.wav";
  const Case cases[] = {
      {"none", {a, b}, {x, y}, Kind::None, 0, 0},
      {"the first output on an input, with the first such input",
       {b, a, folder / "./a.pl2"},
       {x, folder / "link.wav", b},
       Kind::OutputOnInput,
       1,
       1},
      {"an output on an input goes before two outputs on one file",
       {c},
       {x, x, c},
       Kind::OutputOnInput,
       2,
       0},
      {"of the outputs sharing files, the earliest with its next",
       {},
       {x, y, y, folder / "sub/../x.wav", x},
       Kind::TwoOutputs,
       0,
       3},
      {"files yet to be made, in folders yet to be made",
       {},
       {folder / "new/one.wav", folder / "new/two.wav", folder / "new/./one.wav"},
       Kind::TwoOutputs,
       0,
       2},
  };
  fs::create_directory(folder.path() / "sub");
  for (const Case& test : cases) {
    const FileClash clash = FindFileClash(test.inputs, test.outputs);
    EXPECT_EQ(clash.kind, test.kind) << test.name;
    if (test.kind != Kind::None) {
      EXPECT_EQ(clash.output, test.output) << test.name;
      EXPECT_EQ(clash.other, test.other) << test.name;
    }
  }
}

TEST(SafeFile, NamesTheMissingFolderOfAWrite) {
  TempFolder folder;
  WriteAll(folder / "file.wav", "x");
  fs::create_directory(folder.path() / "there");
  fs::create_symlink("gone/x.wav", folder.path() / "there/link.wav");
  struct Case {
    std::string path;
    std::string missing;
  };
  const Case cases[] = {
      {folder / "there/x.wav", ""},
      {"x.wav", ""},
      {folder / "gone/x.wav", folder / "gone"},
      {folder / "gone/deeper/x.wav", folder / "gone/deeper"},
      {folder / "file.wav/x.wav", folder / "file.wav"},
      {folder / "newdir/", folder / "newdir/"},
      {folder / "there/", ""},
      {folder / "there/link.wav", folder / "there/gone"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MissingFolderOf(c.path), c.missing) << c.path;
}

}  // namespace
}  // namespace plim
