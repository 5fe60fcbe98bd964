// Reading files: the open never waits for a pipe's writer, the type is told apart, and a read
// with a cap delivers exactly the bytes from where the file stands up to the cap or the end.
#include "samples/file_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <tuple>
#include <vector>

#include "samples/file_error.h"
#include "tests/samples/test_support.h"
#include "tests/support/files.h"

namespace plim {
namespace {

using testing::TempFolder;
using testing::WriteAll;

TEST(ReadOnlyFile, ReadsFromWhereTheFileStandsUpToTheCapOrTheEnd) {
  TempFolder folder;
  const std::string path = folder / "data.bin";
  // Longer than two read steps, with no repeat at a step's length.
  std::string contents(150000, '\0');
  for (size_t i = 0; i < contents.size(); ++i)
    contents[i] = static_cast<char>((i * 7) % 251);
  WriteAll(path, contents);

  constexpr size_t kHead = 10;
  const std::vector<uint64_t> caps = {0,      1,      65536,  65537,
                                      100000, 149990, 149991, uint64_t{1} << 40};
  for (const uint64_t cap : caps) {
    ReadOnlyFile file(path);
    char head[kHead];
    ASSERT_EQ(file.Read(head, kHead), kHead);
    EXPECT_EQ(std::string(head, kHead), contents.substr(0, kHead));
    // A cap far beyond the file costs no memory: only what is there arrives.
    const std::vector<uint8_t> bytes = file.ReadUpTo(cap);
    const size_t expected = static_cast<size_t>(std::min<uint64_t>(cap, contents.size() - kHead));
    ASSERT_EQ(bytes.size(), expected) << cap;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), contents.substr(kHead, expected)) << cap;
    EXPECT_EQ(file.readError(), 0);
  }
}

TEST(ReadOnlyFile, OpensEveryKindOfFileWithoutWaitingAndTellsThemApart) {
  TempFolder folder;
  const std::string regular = folder / "plain.wav";
  WriteAll(regular, "RIFF");
  const std::string pipe = folder / "pipe.wav";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  struct Case {
    std::string path;
    bool regular;
    std::string bytes;
    int readError;
  };
  const std::vector<Case> cases = {
      {regular, true, "RIFF", 0},
      {pipe, false, "", 0},  // nobody writes: the read ends at once
      {"/dev/null", false, "", 0},
      {folder.path().string(), false, "", EISDIR},
  };
  for (const Case& c : cases) {
    // In a thread of its own, so that an open that waits fails the test instead of hanging it.
    auto opened = std::async(std::launch::async, [&c] {
      ReadOnlyFile file(c.path);
      const bool regular = file.IsRegularFile();
      const std::vector<uint8_t> bytes = file.ReadUpTo(100);
      return std::make_tuple(regular, std::string(bytes.begin(), bytes.end()), file.readError());
    });
    if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Let the waiting open go, then fail.
      ::close(::open(c.path.c_str(), O_WRONLY | O_NONBLOCK));
      opened.wait();
      FAIL() << c.path << " waited for a writer";
    }
    const auto [isRegular, bytes, readError] = opened.get();
    EXPECT_EQ(isRegular, c.regular) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
    EXPECT_EQ(readError, c.readError) << c.path;
  }

  const std::string missing = folder / "missing.wav";
  try {
    ReadOnlyFile file(missing);
    ADD_FAILURE() << "a missing file opened";
  } catch (const FileError& error) {
    EXPECT_EQ(error.kind(), FileErrorKind::NotFound);
    EXPECT_EQ(std::string(error.what()), missing + " が見つかりません。");
  }
}

}  // namespace
}  // namespace plim
