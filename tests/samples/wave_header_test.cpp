/*
 * Drives CheckWaveHeader through a table of header variants built from WaveFields; each variant is
 * either accepted or refused with one specific message. Every case runs twice, once from a
 * std::istringstream and once from a FILE* opened with fmemopen over the same bytes, and both runs
 * must agree on the result and on the recorded messages. An accepted header must return its data
 * size and leave the FILE at the first sample. A refused header must record exactly one warning. A
 * separate test checks that the stored data size is returned even when it exceeds the file.
 */
#include "samples/wave_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "tests/samples/test_support.h"
#include "tests/support/case_names.h"
#include "tests/support/core_fakes.h"

namespace plim {
namespace {

using testing::RecordingMessages;
using testsupport::Put32;
using testsupport::WaveBytes;
using testsupport::WaveFields;

const std::string kGeneral = kWaveGeneralMessage;

struct HeaderCase {
  const char* name;
  std::function<void(WaveFields&)> change;
  std::string expectedMessage;  // empty: accepted
  // npos keeps the built bytes whole; any other value cuts the file to that many bytes before the
  // check.
  size_t truncateTo = std::string::npos;
};

// Builds a chunk as a 4-byte tag, then the body's length as a 32-bit little-endian value, then the
// body.
std::string Chunk(const std::string& tag, const std::string& body) {
  std::string out = tag;
  Put32(out, static_cast<uint32_t>(body.size()));
  return out + body;
}

// The canonical header with three samples has a data size of 6, which every accepted row must
// return.
const HeaderCase kCases[] = {
    {"canonical", [](WaveFields&) {}, ""},
    {"not RIFF", [](WaveFields& f) { f.riffTag = "RIFX"; }, kGeneral},
    {"not WAVE", [](WaveFields& f) { f.waveFmtTag = "AVI fmt "; }, kGeneral},
    {"fmt without space", [](WaveFields& f) { f.waveFmtTag = std::string("WAVEfmt\0", 8); },
     kGeneral},
    {"18-byte format chunk",
     [](WaveFields& f) {
       // A format chunk of 18 bytes with its two extra bytes is refused, even though the rest of
       // the header is canonical.
       f.formatSize = 18;
       f.betweenChunks = std::string(2, '\0');
     },
     kGeneral},
    {"float format", [](WaveFields& f) { f.formatTag = 3; }, kGeneral},
    {"stereo",
     [](WaveFields& f) {
       // Byte rate and block alignment match a stereo stream, so only the channel count triggers
       // the rejection.
       f.channels = 2;
       f.byteRate = 176400;
       f.blockAlign = 4;
     },
     kWaveNotMonoMessage},
    {"48 kHz",
     [](WaveFields& f) {
       f.sampleRate = 48000;
       f.byteRate = 96000;
     },
     kWaveNot44kMessage},
    // Its byte rate is checked before its bits.
    {"8-bit",
     [](WaveFields& f) {
       // Mono 8-bit audio at 44100 Hz gives 44100 bytes per second against the 88200 of the 16-bit
       // layout, so the general message appears rather than the bit-depth one.
       f.byteRate = 44100;
       f.blockAlign = 1;
       f.bitsPerSample = 8;
     },
     kGeneral},
    {"24 bits with 16-bit rates", [](WaveFields& f) { f.bitsPerSample = 24; },
     kWaveNot16BitMessage},
    {"block alignment 4", [](WaveFields& f) { f.blockAlign = 4; }, kGeneral},
    {"12-byte fact chunk skipped",
     [](WaveFields& f) { f.betweenChunks = Chunk("fact", std::string("\x10\x00\x00\x00", 4)); },
     ""},
    {"20 bytes before data skipped", [](WaveFields& f) { f.betweenChunks = std::string(20, 'x'); },
     ""},
    {"21 bytes before data fail", [](WaveFields& f) { f.betweenChunks = std::string(21, 'x'); },
     kGeneral},
    {"d inside the fact chunk fails",
     [](WaveFields& f) { f.betweenChunks = Chunk("fact", "dxyz"); }, kGeneral},
    {"LIST chunk of more than 20 bytes",
     [](WaveFields& f) {
       // The 17-byte body plus its 8-byte chunk header makes 25 bytes, past the 20 bytes that can
       // be skipped before the data chunk.
       f.betweenChunks = Chunk("LIST", std::string("INFOISFT\x06\0\0\0Lavf5", 17));
     },
     kGeneral},
    {"data tag misspelt", [](WaveFields& f) { f.dataTag = "dat "; }, kGeneral},
    {"no data chunk at all", [](WaveFields& f) { f.dataTag = "junk"; }, kGeneral},
    {"cut inside the channel count", [](WaveFields&) {}, kGeneral, 23},
    {"cut inside the sample rate", [](WaveFields&) {}, kGeneral, 26},
    {"cut inside the bits", [](WaveFields&) {}, kGeneral, 35},
    {"cut before data", [](WaveFields&) {}, kGeneral, 36},
    {"cut inside the data size", [](WaveFields&) {}, kGeneral, 42},
    {"empty file", [](WaveFields&) {}, kGeneral, 0},
};

class WaveHeaderTable : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WaveHeaderTable, ShowsTheMessageOfTheFirstFailingCheck) {
  const HeaderCase& c = GetParam();
  WaveFields fields;
  fields.samples = {1234, -5678, 42};
  // The edit runs after the samples are set, so rows that change only header fields keep the three
  // samples.
  c.change(fields);
  std::string bytes = WaveBytes(fields);
  if (c.truncateTo != std::string::npos)
    bytes.resize(c.truncateTo);

  // Through a stream and through an opened FILE alike.
  RecordingMessages streamSink;
  std::istringstream stream(bytes);
  const std::optional<uint32_t> fromStream = CheckWaveHeader(stream, streamSink);

  RecordingMessages fileSink;
  // fmemopen wraps the bytes in a FILE, so the same input also goes through the FILE* overload.
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
  std::optional<uint32_t> fromFile;
  int16_t firstSample = 0;
  size_t sampleRead = 0;
  // POSIX lets fmemopen fail on a zero-size buffer, so the empty case passes a null FILE* instead
  // and expects the same rejection.
  if (bytes.empty()) {
    fromFile = CheckWaveHeader(static_cast<std::FILE*>(nullptr), fileSink);
  } else {
    ASSERT_NE(file, nullptr);
    fromFile = CheckWaveHeader(file, fileSink);
    // Reading one 16-bit value right after the check shows where the FILE was left.
    sampleRead = std::fread(&firstSample, 2, 1, file);
    std::fclose(file);
  }

  if (c.expectedMessage.empty()) {
    EXPECT_TRUE(streamSink.texts.empty());
    EXPECT_TRUE(fileSink.texts.empty());
    ASSERT_TRUE(fromStream.has_value());
    // 6 is the data size of the three canonical samples at 2 bytes each.
    EXPECT_EQ(*fromStream, 6u);
    EXPECT_EQ(fromFile, fromStream);
    // The file stands at the first sample.
    ASSERT_EQ(sampleRead, 1u);
    EXPECT_EQ(firstSample, 1234);
  } else {
    EXPECT_FALSE(fromStream.has_value());
    EXPECT_FALSE(fromFile.has_value());
    EXPECT_EQ(streamSink.texts, std::vector<std::string>{c.expectedMessage});
    EXPECT_EQ(fileSink.texts, std::vector<std::string>{c.expectedMessage});
    // The icon is checked on the stream sink only; its single message must come with a warning
    // icon.
    ASSERT_EQ(streamSink.icons.size(), 1u);
    EXPECT_EQ(streamSink.icons[0], MessageIcon::Warning);
  }
}

// CaseName turns each row's label into the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Headers, WaveHeaderTable, ::testing::ValuesIn(kCases),
                         testing::CaseName());

TEST(WaveHeader, ReturnsTheDataSizeAsStored) {
  WaveFields fields;
  fields.dataSize = 0xFFFFFFFFll;  // claims more than the file holds: the size is still given
  RecordingMessages sink;
  std::istringstream stream(WaveBytes(fields));
  EXPECT_EQ(CheckWaveHeader(stream, sink), std::optional<uint32_t>(0xFFFFFFFFu));
  EXPECT_TRUE(sink.texts.empty());
}

}  // namespace
}  // namespace plim
