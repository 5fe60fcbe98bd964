// The WAV writer: the 44-byte header, the 16-bit mapping of the samples, rewriting and the
// errors that name the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "document/wav_writer.h"
#include "samples/file_error.h"
#include "tests/document/test_helpers.h"
#include "tests/support/files.h"

namespace plim {
namespace {

using test::I32At;
using test::U16At;
using test::U32At;
using testing::ReadAll;

TEST(WaveWriter, ResetPatchLengthGivesTheKnownHeader) {
  testing::TempFolder folder;
  const std::string path = folder / "Plimtone.wav";
  const int32_t count = 33075;
  std::vector<int32_t> main(count);
  // Each input holds i in its upper 16 bits, so the written sample is i taken as 16 bits.
  for (int32_t i = 0; i < count; ++i) {
    main[i] = static_cast<int32_t>(static_cast<uint32_t>(i) << 16);  // upper 16 bits: i
  }
  std::vector<int16_t> output(count);
  WriteWaveFile(path, main.data(), count, output.data());

  const std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 66194u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(U32At(bytes, 4), 66186u);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(U32At(bytes, 16), 16u);
  EXPECT_EQ(U16At(bytes, 20), 1u);
  EXPECT_EQ(U16At(bytes, 22), 1u);
  EXPECT_EQ(U32At(bytes, 24), 44100u);
  EXPECT_EQ(U32At(bytes, 28), 88200u);
  EXPECT_EQ(U16At(bytes, 32), 2u);
  EXPECT_EQ(U16At(bytes, 34), 16u);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(U32At(bytes, 40), 66150u);
  // Checks the wrap at the 16-bit limit: 32767 stays as it is, 32768 comes back as -32768, and
  // 33074 as 33074 − 65536 = -32462.
  for (int32_t i : {0, 1, 32767, 32768, 33074}) {
    EXPECT_EQ(static_cast<int16_t>(U16At(bytes, 44 + 2 * static_cast<size_t>(i))),
              static_cast<int16_t>(static_cast<uint16_t>(i)))
        << i;
  }
}

// The written sample is an arithmetic right shift of the input by 16, which rounds toward minus
// infinity. So -65537 gives -2 and -32768 gives -1, not 0, while 65535 and 32768 both drop to 0.
TEST(WaveWriter, SamplesKeepTheirUpper16BitsArithmetically) {
  struct Case {
    int32_t in;
    int16_t out;
  };
  const Case cases[] = {
      {2147483647, 32767},
      {-2147483647 - 1, -32768},
      {65535, 0},
      {65536, 1},
      {-1, -1},
      {-65536, -1},
      {-65537, -2},
      {0, 0},
      {32768, 0},
      {-32768, -1},
  };
  testing::TempFolder folder;
  const std::string path = folder / "map.wav";
  std::vector<int32_t> main;
  for (const Case& c : cases) {
    main.push_back(c.in);
  }
  // The output buffer is exactly count long; a sentinel after it must stay untouched.
  std::vector<int16_t> output(main.size() + 1, 0x5A5A);
  WriteWaveFile(path, main.data(), static_cast<int32_t>(main.size()), output.data());
  EXPECT_EQ(output.back(), 0x5A5A);

  const std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 44 + 2 * main.size());
  for (size_t i = 0; i < main.size(); ++i) {
    EXPECT_EQ(static_cast<int16_t>(U16At(bytes, 44 + 2 * i)), cases[i].out) << cases[i].in;
    // The caller's output buffer receives the same 16-bit values that go into the file.
    EXPECT_EQ(output[i], cases[i].out) << cases[i].in;
  }
}

// Writing fewer samples over an existing file must truncate it. 1000 samples make 44 + 2000 = 2044
// bytes, and 3 samples make 44 + 6 = 50, with a data size of 6 and a RIFF size of 50 − 8 = 42.
TEST(WaveWriter, RewritingShorterLeavesNoTrailingBytes) {
  testing::TempFolder folder;
  const std::string path = folder / "twice.wav";
  std::vector<int32_t> main(1000, 1 << 20);
  std::vector<int16_t> output(1000);
  WriteWaveFile(path, main.data(), 1000, output.data());
  ASSERT_EQ(ReadAll(path).size(), 2044u);
  WriteWaveFile(path, main.data(), 3, output.data());
  const std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 50u);
  EXPECT_EQ(U32At(bytes, 40), 6u);
  EXPECT_EQ(U32At(bytes, 4), 42u);
}

// A zero or negative count writes only the header, with a RIFF size of 36 and a data size of 0.
// The null sample and output pointers are passed in, so neither may be read or written in that
// case.
TEST(WaveWriter, EmptyAndNegativeCountsWriteAHeaderOnly) {
  testing::TempFolder folder;
  for (int32_t count : {0, -5}) {
    const std::string path = folder / ("empty" + std::to_string(count) + ".wav");
    WriteWaveFile(path, nullptr, count, nullptr);
    const std::vector<uint8_t> bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(U32At(bytes, 4), 36u);
    EXPECT_EQ(U32At(bytes, 40), 0u);
  }
}

// Each case expects a FileError whose message starts with the given path and whose path() returns
// that path unchanged. The cases are a missing folder, a folder where a file should go, a full
// device and a pipe with no reader.
TEST(WaveWriter, FailuresNameTheFile) {
  testing::TempFolder folder;
  int32_t sample = 0;
  int16_t output = 0;
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {folder / "missing/Plimtone.wav", folder / "missing/Plimtone.wav" + " が見つかりません。"},
      {folder.path().string(), folder.path().string() + " へのアクセスは拒否されました。"},
      {"/dev/full", "/dev/full へのアクセス中にディスクがいっぱいになりました。"},
      // A pipe nobody reads: refused at once rather than waited on, and said to be one.
      {folder / "fifo", folder / "fifo" + " はパイプですが、読み出すプログラムがありません。"},
  };
  // The pipe is made before the loop so that the last case meets an existing FIFO instead of a new
  // plain file.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  for (const Case& c : cases) {
    try {
      WriteWaveFile(c.path, &sample, 1, &output);
      // Reaching this line means the write returned without throwing, which the test counts as a
      // failure.
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
      EXPECT_EQ(error.path(), c.path);
    }
  }
}

}  // namespace
}  // namespace plim
