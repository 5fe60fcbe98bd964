/*
 * Exercises the sample ROM format through its writer, reader and signature test. Files are written
 * with WriteSampleRom or built byte by byte with RomBytes, then read back with ReadSampleRom,
 * whose status and samples are compared with what is expected. The layout is an 8-byte signature,
 * a 32-bit little-endian count and that many 16-bit samples. Each test works inside its own
 * TempFolder and rewrites one path between cases, so every check depends on the write just before
 * it. Failures to open or write show up as FileError exceptions that carry a path and a kind.
 */
#include "samples/sample_rom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "samples/file_error.h"
#include "tests/samples/test_support.h"
#include "tests/support/files.h"

namespace plim {
namespace {

using testing::ReadAllText;
using testing::TempFolder;
using testing::WriteAll;
using testsupport::RomBytes;

// Draws count samples from a Mersenne Twister seeded with seed, uniform over the whole int16_t
// range, so a given count and seed give the same samples on every run of one build.
std::vector<int16_t> RandomSamples(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(-32768, 32767);
  std::vector<int16_t> samples(count);
  for (auto& s : samples)
    s = static_cast<int16_t>(value(random));
  return samples;
}

TEST(SampleRom, WrittenFileHasTheExactLayout) {
  TempFolder folder;
  const std::string path = folder / "a.rom";
  // Covers zero, both ends of the int16_t range and 256, whose low byte is zero, so both byte
  // order and sign handling show up in the byte comparison.
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 256};
  WriteSampleRom(path, samples.data(), static_cast<int32_t>(samples.size()));
  EXPECT_EQ(ReadAllText(path), RomBytes(samples));

  // Writing again replaces the file: a shorter run leaves nothing of the longer one.
  WriteSampleRom(path, samples.data(), 2);
  EXPECT_EQ(ReadAllText(path), RomBytes({0, 1}));
  // A null pointer with a count of zero still writes a complete header: 8 signature bytes and a
  // 4-byte zero count, 12 bytes in all.
  WriteSampleRom(path, nullptr, 0);
  EXPECT_EQ(ReadAllText(path), std::string("Plim ROM") + std::string(4, '\0'));
}

TEST(SampleRom, RoundTripKeepsEverySampleUpToTheLimit) {
  TempFolder folder;
  const std::string path = folder / "r.rom";
  // Covers the smallest counts, an odd count past 4096, and the 100000 limit itself; each count
  // also seeds its own samples, and each write overwrites the previous file at the same path.
  for (size_t count : {size_t{1}, size_t{2}, size_t{4097}, size_t{100000}}) {
    const auto samples = RandomSamples(count, static_cast<uint32_t>(count));
    WriteSampleRom(path, samples.data(), static_cast<int32_t>(count));
    const SampleRom rom = ReadSampleRom(path);
    ASSERT_EQ(rom.status, SampleRomStatus::Ok) << count;
    EXPECT_EQ(rom.samples, samples) << count;
  }
}

TEST(SampleRom, CountsOutsideOneToHundredThousandAreIgnored) {
  TempFolder folder;
  const std::string path = folder / "c.rom";
  struct Case {
    int64_t count;
    size_t present;
    SampleRomStatus expected;
  };
  // Each case writes `present` samples of value 7 under a stored count that may disagree with
  // them. A count of 0 is refused like an oversized one, and 0xFFFFFFFE and 0x80000000 lie outside
  // 1 to 100000 whether the field is taken as signed or unsigned.
  const Case cases[] = {
      {100000, 100000, SampleRomStatus::Ok},
      {100001, 100001, SampleRomStatus::TooLong},
      {0, 0, SampleRomStatus::TooLong},
      {0xFFFFFFFEll, 4, SampleRomStatus::TooLong},
      {0xFFFFFFFFll, 0, SampleRomStatus::TooLong},
      {0x80000000ll, 0, SampleRomStatus::TooLong},
  };
  for (const Case& c : cases) {
    WriteAll(path, RomBytes(std::vector<int16_t>(c.present, 7), c.count));
    const SampleRom rom = ReadSampleRom(path);
    EXPECT_EQ(rom.status, c.expected) << c.count;
    // A refused file must not hand back a partial buffer built from the bytes that are present.
    if (c.expected != SampleRomStatus::Ok) {
      EXPECT_TRUE(rom.samples.empty()) << c.count;
    }
  }
}

TEST(SampleRom, SignatureMustMatchByteForByte) {
  TempFolder folder;
  const std::string path = folder / "s.rom";
  // Each entry differs from "Plim ROM" only in case, spacing, an embedded NUL or a shifted start,
  // so any comparison looser than exact 8-byte equality would accept at least one of them.
  const char* const broken[] = {"plim ROM", "Plim rom",  "PLIM ROM", "Plim  RO",
                                "PlimROM ", "Plim\0ROM", "Plim ROn", "XPlim RO"};
  for (const char* signature : broken) {
    // The explicit length of 8 keeps the bytes after the NUL in "Plim\0ROM"; building the string
    // from the bare pointer would stop at the NUL.
    const std::string text(signature, 8);
    // A count of -1 makes RomBytes store the real sample count, so the signature is the only thing
    // wrong.
    WriteAll(path, RomBytes({1, 2, 3}, -1, text));
    EXPECT_EQ(ReadSampleRom(path).status, SampleRomStatus::BadSignature) << text;
    std::istringstream stream(RomBytes({1}, -1, text));
    EXPECT_FALSE(HasSampleRomSignature(stream)) << text;
  }
  std::istringstream good(RomBytes({1}));
  EXPECT_TRUE(HasSampleRomSignature(good));
  // The test reads only the first 8 bytes: the file stands at the count afterwards.
  EXPECT_EQ(good.tellg(), 8);
}

TEST(SampleRom, ShortFilesNeverYieldMadeUpSamples) {
  TempFolder folder;
  const std::string path = folder / "short.rom";
  // The full file is 20 bytes: signature in bytes 0–7, count in bytes 8–11, and four samples in
  // bytes 12–19.
  const std::string full = RomBytes({100, -200, 300, -400});
  // Cut inside the signature: broken. Cut inside the count: nothing to play.
  for (size_t length : {size_t{0}, size_t{3}, size_t{7}}) {
    WriteAll(path, full.substr(0, length));
    EXPECT_EQ(ReadSampleRom(path).status, SampleRomStatus::BadSignature) << length;
    std::istringstream stream(full.substr(0, length));
    EXPECT_FALSE(HasSampleRomSignature(stream)) << length;
  }
  // Lengths 8 and 11 hold the whole signature but not the whole count, and the reader reports
  // TooLong for both.
  for (size_t length : {size_t{8}, size_t{11}}) {
    WriteAll(path, full.substr(0, length));
    EXPECT_EQ(ReadSampleRom(path).status, SampleRomStatus::TooLong) << length;
  }
  // Cut inside the samples: those present are read, the missing ones are silence.
  struct Case {
    size_t length;
    std::vector<int16_t> expected;
  };
  // Length 15 holds one full sample and one byte of the second, and length 18 holds three full
  // samples. The stored count of 4 still sets the result's size, and every absent sample reads as
  // 0.
  const Case cases[] = {{12, {0, 0, 0, 0}},
                        {15, {100, 0, 0, 0}},  // the odd byte is no sample
                        {18, {100, -200, 300, 0}}};
  for (const Case& c : cases) {
    WriteAll(path, full.substr(0, c.length));
    const SampleRom rom = ReadSampleRom(path);
    ASSERT_EQ(rom.status, SampleRomStatus::Ok) << c.length;
    EXPECT_EQ(rom.samples, c.expected) << c.length;
  }
  // A huge count in a tiny file is ignored without reading anything.
  WriteAll(path, RomBytes({1}, 0x7FFFFFFF));
  EXPECT_EQ(ReadSampleRom(path).status, SampleRomStatus::TooLong);
}

TEST(SampleRom, BytesAfterTheSamplesChangeNothing) {
  TempFolder folder;
  const std::string path = folder / "tail.rom";
  // The stored count of 2 bounds the read, so the appended text never becomes samples.
  WriteAll(path, RomBytes({5, -6}) + "trailing garbage");
  const SampleRom rom = ReadSampleRom(path);
  ASSERT_EQ(rom.status, SampleRomStatus::Ok);
  EXPECT_EQ(rom.samples, (std::vector<int16_t>{5, -6}));
}

TEST(SampleRom, SignatureTestOnAnOpenedFile) {
  TempFolder folder;
  const std::string path = folder / "f.rom";
  WriteAll(path, RomBytes({1, 2}));
  // The FILE* overload is checked here as well; the second file holds only 7 bytes, one short of a
  // full signature.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(HasSampleRomSignature(file));
  std::fclose(file);
  WriteAll(path, "Plim RO");
  file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(HasSampleRomSignature(file));
  std::fclose(file);
}

TEST(SampleRom, FilesThatCannotBeOpenedRaiseFileErrorsNamingThem) {
  TempFolder folder;
  // The parent folder does not exist, so both opening for writing and opening for reading fail.
  const std::string missingFolderPath = folder / "no-such-folder/x.rom";
  const int16_t one = 1;
  try {
    WriteSampleRom(missingFolderPath, &one, 1);
    FAIL() << "no error";
  } catch (const FileError& error) {
    // The expected message is the path followed by a fixed suffix.
    EXPECT_EQ(std::string(error.what()), missingFolderPath + " が見つかりません。");
  }
  // A folder cannot be replaced by a file.
  EXPECT_THROW(WriteSampleRom(folder.path().string(), &one, 1), FileError);
  try {
    ReadSampleRom(missingFolderPath);
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), missingFolderPath);
    EXPECT_EQ(error.kind(), FileErrorKind::NotFound);
  }
}

TEST(SampleRom, FullDiskIsReported) {
  // On Linux, /dev/full opens for writing but fails every write for lack of space, so the
  // disk-full mapping can be checked without filling a disk. Systems without it skip the test.
  if (!std::filesystem::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full";
  const std::vector<int16_t> samples(50000, 1);
  try {
    WriteSampleRom("/dev/full", samples.data(), static_cast<int32_t>(samples.size()));
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.kind(), FileErrorKind::DiskFull);
  }
}

}  // namespace
}  // namespace plim
