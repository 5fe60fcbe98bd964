// The .pl2 codec: the exact layout, the length prefixes, both string forms, code page 932
// names and every way a file can be refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "document/patch_file.h"
#include "samples/file_error.h"
#include "tests/document/test_helpers.h"
#include "tests/support/files.h"
#include "tests/support/pl2_bytes.h"
#include "tests/support/reset_patch.h"

namespace plim {
namespace {

using test::DoubleBits;
using test::I32At;
using test::U16At;
using test::U32At;
using test::U64At;
using testing::Pl2Bytes;
using testing::ResetStoredPatch;

// The 46 integers of a file with their offsets, as the format lays them out. Pitch and fine
// are stored as slider positions: value + position.
struct IntField {
  // A pointer to member lets this one table set, read and compare each integer of PatchParams.
  int32_t PatchParams::*member;
  // Byte offset of the field's 4-byte little-endian value in the encoded file.
  size_t offset;
  const char* name;
  // Added to the value when it is written. For example gen1Pitch 0 is stored as 96, and gen1Fine 0
  // as 100.
  int32_t position = 0;
};
// Offsets step by 4 from 9, which is just past the length byte 8 and the word "Plimtone". They run
// to 189, so the integers end at 193, where the amp envelope starts. The filter insert slots at 61
// and 65 are the two offsets left out of the table.
const IntField kIntFields[] = {
    {&PatchParams::optOneBit, 9, "optOneBit"},
    {&PatchParams::optInsertEdit, 13, "optInsertEdit"},
    {&PatchParams::distOn, 17, "distOn"},
    {&PatchParams::distAmount, 21, "distAmount"},
    {&PatchParams::distHardness, 25, "distHardness"},
    {&PatchParams::gen1Fine, 29, "gen1Fine", 100},
    {&PatchParams::gen2Fine, 33, "gen2Fine", 100},
    {&PatchParams::editFirSweepOn, 37, "editFirSweepOn"},
    {&PatchParams::editFirSweep, 41, "editFirSweep"},
    {&PatchParams::highPass, 45, "highPass"},
    {&PatchParams::highPassOn, 49, "highPassOn"},
    {&PatchParams::editIirOn, 53, "editIirOn"},
    {&PatchParams::editIir, 57, "editIir"},
    // 61 and 65: filter[0].insert, filter[1].insert (checked separately)
    {&PatchParams::optChange, 69, "optChange"},
    {&PatchParams::gen2Lfo, 73, "gen2Lfo"},
    {&PatchParams::mixMode, 77, "mixMode"},
    {&PatchParams::editModOn, 81, "editModOn"},
    {&PatchParams::editMod, 85, "editMod"},
    {&PatchParams::editNazoOn, 89, "editNazoOn"},
    {&PatchParams::editNazo, 93, "editNazo"},
    {&PatchParams::editTimesOn, 97, "editTimesOn"},
    {&PatchParams::editTimes, 101, "editTimes"},
    {&PatchParams::gen1Pitch, 105, "gen1Pitch", 96},
    {&PatchParams::gen2Pitch, 109, "gen2Pitch", 96},
    {&PatchParams::editPhaseOn, 113, "editPhaseOn"},
    {&PatchParams::editPhase, 117, "editPhase"},
    {&PatchParams::gen1Reverse, 121, "gen1Reverse"},
    {&PatchParams::optSawFm, 125, "optSawFm"},
    {&PatchParams::editShiftOn, 129, "editShiftOn"},
    {&PatchParams::editShift, 133, "editShift"},
    {&PatchParams::optSineFm, 137, "optSineFm"},
    {&PatchParams::optSmooth, 141, "optSmooth"},
    {&PatchParams::editSqrtPulseOn, 145, "editSqrtPulseOn"},
    {&PatchParams::editSqrtPulse, 149, "editSqrtPulse"},
    {&PatchParams::gen2Sync, 153, "gen2Sync"},
    {&PatchParams::optTurn, 157, "optTurn"},
    {&PatchParams::gen1Volume, 161, "gen1Volume"},
    {&PatchParams::gen2Volume, 165, "gen2Volume"},
    {&PatchParams::gen1Waveform, 169, "gen1Waveform"},
    {&PatchParams::gen2Waveform, 173, "gen2Waveform"},
    {&PatchParams::lengthPermille, 177, "lengthPermille"},
    {&PatchParams::optTimesZ1, 181, "optTimesZ1"},
    {&PatchParams::optPlusZ2, 185, "optPlusZ2"},
    {&PatchParams::optMinusZ8, 189, "optMinusZ8"},
};

// Compares the five points by bit pattern, so a decoded -0.0 in place of 0.0 fails, and a NaN only
// passes if its payload is kept.
void ExpectSameEnvelope(const Envelope& a, const Envelope& b, const char* what) {
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(DoubleBits(a.points[i].x), DoubleBits(b.points[i].x)) << what << " x" << i;
    EXPECT_EQ(DoubleBits(a.points[i].y), DoubleBits(b.points[i].y)) << what << " y" << i;
  }
}

// Compares each value the file holds. The round-trip tests use it after a decode to check that
// nothing was lost or moved.
void ExpectSamePatch(const StoredPatch& a, const StoredPatch& b) {
  for (const IntField& field : kIntFields) {
    EXPECT_EQ(a.params.*field.member, b.params.*field.member) << field.name;
  }
  ExpectSameEnvelope(a.params.ampEnvelope, b.params.ampEnvelope, "amp");
  for (int f = 0; f < 2; ++f) {
    const FilterParams& fa = a.params.filter[f];
    const FilterParams& fb = b.params.filter[f];
    EXPECT_EQ(fa.insert, fb.insert) << "filter " << f;
    EXPECT_EQ(fa.lowPassOn, fb.lowPassOn) << "filter " << f;
    EXPECT_EQ(fa.resonance, fb.resonance) << "filter " << f;
    ExpectSameEnvelope(fa.envelope, fb.envelope, f == 0 ? "filter 1" : "filter 2");
  }
  EXPECT_EQ(a.romName, b.romName);
  EXPECT_EQ(a.hasMasterVolume, b.hasMasterVolume);
  EXPECT_EQ(a.params.masterVolume, b.params.masterVolume);
}

// The reset file cut into its three parts: before the first name, the names, the volume.
std::vector<uint8_t> ResetBytesBeforeNames() {
  // Offset 449 is where the first name's length prefix starts. The amp envelope takes 193..272 (5
  // points of 16 bytes), the four filter integers take 273..288, and the filter envelopes take
  // 289..368 and 369..448.
  std::vector<uint8_t> bytes = EncodePatch(ResetStoredPatch());
  bytes.resize(449);
  return bytes;
}

TEST(PatchFileLayout, ResetPatchIs455BytesWithTheKnownValues) {
  const std::vector<uint8_t> bytes = EncodePatch(ResetStoredPatch());
  // 449, plus one length byte 0 for each of the two empty names, plus 4 bytes of master volume,
  // makes 455.
  ASSERT_EQ(bytes.size(), 455u);
  const std::vector<uint8_t> signature = {8, 'P', 'l', 'i', 'm', 't', 'o', 'n', 'e'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin()));
  // The pitch sliders hold 96 at 105 and 109 and gen1Fine holds 100 at 29: the reset patch's
  // values with their positions added.
  EXPECT_EQ(I32At(bytes, 105), 96);
  EXPECT_EQ(I32At(bytes, 109), 96);
  EXPECT_EQ(I32At(bytes, 29), 100);
  EXPECT_EQ(I32At(bytes, 177), 75);
  EXPECT_EQ(I32At(bytes, 161), 100);
  EXPECT_EQ(I32At(bytes, 57), 100);
  // The two empty names take one zero length byte each, so the volume starts at 451.
  EXPECT_EQ(bytes[449], 0);
  EXPECT_EQ(bytes[450], 0);
  EXPECT_EQ(I32At(bytes, 451), 100);
  // Point 0 of the amp envelope sits on the left edge: 0 * 100 / -195 is -0.0, sign bit set.
  EXPECT_EQ(U64At(bytes, 193), 0x8000000000000000ull);
  EXPECT_EQ(U64At(bytes, 201), DoubleBits(0.0));
  EXPECT_EQ(U64At(bytes, 193 + 64), DoubleBits(100.0));  // point 4 x
  // 273 and 277 are the lowPassOn flags of filter 1 and filter 2 (both 0), and 281 and 285 are
  // their resonances (both 1).
  EXPECT_EQ(I32At(bytes, 273), 0);
  EXPECT_EQ(I32At(bytes, 277), 0);
  EXPECT_EQ(I32At(bytes, 281), 1);
  EXPECT_EQ(I32At(bytes, 285), 1);
  // Filter 1's point 1 at (20, 7): y% = 97 * 100 / 98.
  EXPECT_EQ(U64At(bytes, 289 + 24), DoubleBits(97 * 100 / 98.0));
  // Point 1's y is at 16 * 1 + 8 = 24 bytes into each envelope, here the second filter's, which
  // starts at 369.
  EXPECT_EQ(U64At(bytes, 369 + 24), DoubleBits(97 * 100 / 98.0));
}

// Each table field gets its own value counting up from 1000, so any two swapped offsets would
// show. The filter fields and the volume take extreme int32 values to check the full signed range.
TEST(PatchFileLayout, EveryIntegerLandsAtItsOffset) {
  StoredPatch stored = ResetStoredPatch();
  PatchParams& p = stored.params;
  int32_t next = 1000;
  for (const IntField& field : kIntFields) {
    p.*field.member = next++;
  }
  p.filter[0].insert = -7;
  p.filter[1].insert = -8;
  p.filter[0].lowPassOn = 41;
  p.filter[1].lowPassOn = 42;
  p.filter[0].resonance = -1;
  p.filter[1].resonance = 2147483647;
  p.masterVolume = -2147483647 - 1;
  const std::vector<uint8_t> bytes = EncodePatch(stored);
  int32_t expected = 1000;
  for (const IntField& field : kIntFields) {
    // The expected value includes the slider position. For example gen1Pitch is entry 22, set to
    // 1022, so it is stored as 1022 + 96 = 1118.
    EXPECT_EQ(I32At(bytes, field.offset), expected++ + field.position) << field.name;
  }
  EXPECT_EQ(I32At(bytes, 61), -7);
  EXPECT_EQ(I32At(bytes, 65), -8);
  EXPECT_EQ(I32At(bytes, 273), 41);
  EXPECT_EQ(I32At(bytes, 277), 42);
  EXPECT_EQ(I32At(bytes, 281), -1);
  EXPECT_EQ(I32At(bytes, 285), 2147483647);
  EXPECT_EQ(I32At(bytes, 451), -2147483647 - 1);
}

// Each point is 16 bytes: x at base + 16i and y at base + 16i + 8. The bases are 193 for amp, 289
// for filter 1 and 369 for filter 2.
TEST(PatchFileLayout, EnvelopesAreWrittenPointByPointXThenY) {
  StoredPatch stored = ResetStoredPatch();
  PatchParams& p = stored.params;
  for (int i = 0; i < 5; ++i) {
    p.ampEnvelope.points[i] = {1.0 + i, 11.0 + i};
    p.filter[0].envelope.points[i] = {21.0 + i, 31.0 + i};
    p.filter[1].envelope.points[i] = {41.0 + i, 51.0 + i};
  }
  const std::vector<uint8_t> bytes = EncodePatch(stored);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(U64At(bytes, 193 + 16 * i), DoubleBits(1.0 + i));
    EXPECT_EQ(U64At(bytes, 201 + 16 * i), DoubleBits(11.0 + i));
    EXPECT_EQ(U64At(bytes, 289 + 16 * i), DoubleBits(21.0 + i));
    EXPECT_EQ(U64At(bytes, 297 + 16 * i), DoubleBits(31.0 + i));
    EXPECT_EQ(U64At(bytes, 369 + 16 * i), DoubleBits(41.0 + i));
    EXPECT_EQ(U64At(bytes, 377 + 16 * i), DoubleBits(51.0 + i));
  }
}

// Lengths under 255 take one byte. 0xFF then introduces a 16-bit length, e.g. 255 as FF FF 00.
// Lengths 65534 and up take FF FF FF and a 32-bit length, e.g. 70000 = 0x11170 as 70 11 01 00. The
// 16-bit form ends at 65533 because 0xFFFF introduces the 32-bit length and FF FE FF marks the
// wide form.
TEST(PatchFileLayout, NameLengthPrefixes) {
  struct Case {
    size_t length;
    std::vector<uint8_t> prefix;
  };
  const Case cases[] = {
      {0, {0x00}},
      {8, {0x08}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    StoredPatch p = ResetStoredPatch();
    p.romName[0] = std::string(c.length, 'a');
    p.romName[1] = "b.rom";
    const std::vector<uint8_t> bytes = EncodePatch(p);
    // The size is the head, plus the first name's prefix and characters, plus one length byte and
    // five characters for "b.rom", plus the 4-byte volume.
    ASSERT_EQ(bytes.size(), 449 + c.prefix.size() + c.length + 1 + 5 + 4) << c.length;
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin() + 449)) << c.length;
    const size_t second = 449 + c.prefix.size() + c.length;
    EXPECT_EQ(bytes[second], 5) << c.length;
    // The volume follows the second name's length byte and its 5 characters, at second + 6.
    EXPECT_EQ(I32At(bytes, second + 6), 100) << c.length;

    const PatchDecodeResult decoded = DecodePatch(bytes);
    ASSERT_EQ(decoded.status, PatchDecodeStatus::Ok) << c.length;
    ExpectSamePatch(decoded.patch, p);
    // Re-encoding the decoded patch must give identical bytes, so the encoder picks the same
    // prefix form the file was read with.
    EXPECT_EQ(EncodePatch(decoded.patch), bytes) << c.length;
  }
}

// Three records: the reset patch, one with extreme integers and special doubles, and one with no
// master volume.
TEST(PatchFileRoundTrip, DecodeOfEncodeGivesTheRecordBack) {
  std::vector<StoredPatch> patches;
  patches.push_back(ResetStoredPatch());
  {
    StoredPatch stored = ResetStoredPatch();
    PatchParams& p = stored.params;
    // Starts at 0x80000000 and adds 97654321 with uint32 wraparound, so the first field gets
    // INT32_MIN and the rest are spread over the signed range.
    uint32_t value = 0x80000000u;
    for (const IntField& field : kIntFields) {
      p.*field.member = static_cast<int32_t>(value);
      value += 97654321u;
    }
    p.filter[0].insert = p.filter[1].insert = 1;
    p.filter[0].lowPassOn = 1;
    p.filter[0].resonance = 99;
    p.filter[1].resonance = 0;
    // -0.0, NaN, infinities, a denormal and values near the double limits must each come back bit
    // for bit.
    p.ampEnvelope.points[0] = {-0.0, std::numeric_limits<double>::quiet_NaN()};
    p.ampEnvelope.points[1] = {std::numeric_limits<double>::infinity(), -1e308};
    p.ampEnvelope.points[2] = {std::numeric_limits<double>::denorm_min(), 1e300};
    p.filter[1].envelope.points[3] = {-std::numeric_limits<double>::infinity(), 12.5};
    stored.romName = {"bell.rom", "ベル①.rom"};
    p.masterVolume = 0;
    patches.push_back(stored);
  }
  {
    StoredPatch p = ResetStoredPatch();
    p.romName = {"", "D:\\old\\bell.rom"};
    // With no master volume the file ends after the names. Decoding such a file gives a volume of
    // 100, so the record stores 100 for the comparison to hold.
    p.hasMasterVolume = false;
    p.params.masterVolume = 100;
    patches.push_back(p);
  }
  for (const StoredPatch& p : patches) {
    const std::vector<uint8_t> bytes = EncodePatch(p);
    const PatchDecodeResult decoded = DecodePatch(bytes);
    ASSERT_EQ(decoded.status, PatchDecodeStatus::Ok);
    ExpectSamePatch(decoded.patch, p);
    EXPECT_EQ(EncodePatch(decoded.patch), bytes);
  }
}

TEST(PatchFileRoundTrip, RandomRecordsSurviveBitForBit) {
  // Any 64-bit pattern is a double the file must keep, NaN payloads included.
  std::mt19937_64 random(20261215);
  // Each name can be held by code page 932, so names round-trip exactly. The 300-character name
  // needs the 3-byte length prefix, and "ｱ\\b" mixes a half-width kana with a backslash.
  const std::string names[] = {"", "a.rom", "ベル①.rom", std::string(300, 'z'), "ｱ\\b"};
  auto randomEnvelope = [&random] {
    Envelope envelope;
    for (EnvelopePoint& point : envelope.points) {
      const uint64_t xBits = random();
      const uint64_t yBits = random();
      std::memcpy(&point.x, &xBits, sizeof xBits);
      std::memcpy(&point.y, &yBits, sizeof yBits);
    }
    return envelope;
  };
  for (int round = 0; round < 200; ++round) {
    StoredPatch stored;
    PatchParams& p = stored.params;
    for (const IntField& field : kIntFields) {
      p.*field.member = static_cast<int32_t>(static_cast<uint32_t>(random()));
    }
    // The insert and lowPassOn fields of both filters are kept to small ranges, and filter 2's
    // resonance is fixed at 1. The other integers and filter 1's resonance take any 32-bit value.
    p.filter[0].insert = static_cast<int32_t>(random() % 3);
    p.filter[1].insert = static_cast<int32_t>(random() % 3);
    p.filter[0].lowPassOn = static_cast<int32_t>(random() % 2);
    p.filter[1].lowPassOn = static_cast<int32_t>(random() % 2);
    p.filter[0].resonance = static_cast<int32_t>(static_cast<uint32_t>(random()));
    p.filter[1].resonance = 1;
    p.ampEnvelope = randomEnvelope();
    p.filter[0].envelope = randomEnvelope();
    p.filter[1].envelope = randomEnvelope();
    stored.romName = {names[random() % 5], names[random() % 5]};
    stored.hasMasterVolume = random() % 2 == 0;
    // The volume is random only when the file holds one. Otherwise it is 100, the value a decode
    // of such a file gives.
    p.masterVolume = stored.hasMasterVolume ? static_cast<int32_t>(random() % 101) : 100;

    const std::vector<uint8_t> bytes = EncodePatch(stored);
    const PatchDecodeResult decoded = DecodePatch(bytes);
    ASSERT_EQ(decoded.status, PatchDecodeStatus::Ok) << round;
    ExpectSamePatch(decoded.patch, stored);
    ASSERT_EQ(EncodePatch(decoded.patch), bytes) << round;
  }
}

// Cutting to 451 bytes keeps the head and the two empty-name bytes and drops the 4 volume bytes.
// lengthPermille being 75 shows the rest was still read.
TEST(PatchFileRoundTrip, FileWithoutMasterVolumeLoadsWith100) {
  std::vector<uint8_t> bytes = EncodePatch(ResetStoredPatch());
  bytes.resize(451);
  const PatchDecodeResult decoded = DecodePatch(bytes);
  ASSERT_EQ(decoded.status, PatchDecodeStatus::Ok);
  EXPECT_FALSE(decoded.patch.hasMasterVolume);
  EXPECT_EQ(decoded.patch.params.masterVolume, 100);
  EXPECT_EQ(decoded.patch.params.lengthPermille, 75);
  EXPECT_EQ(EncodePatch(decoded.patch), bytes);  // saved back without the volume, 451 bytes
}

TEST(PatchFileRoundTrip, BytesAfterMasterVolumeAreIgnored) {
  std::vector<uint8_t> bytes = EncodePatch(ResetStoredPatch());
  // Byte 451 is the low byte of the little-endian volume, so the volume becomes 42.
  bytes[451] = 42;
  const std::vector<uint8_t> valid = bytes;
  bytes.insert(bytes.end(), {1, 2, 3, 0xFF, 0xFF});
  const PatchDecodeResult decoded = DecodePatch(bytes);
  ASSERT_EQ(decoded.status, PatchDecodeStatus::Ok);
  EXPECT_TRUE(decoded.patch.hasMasterVolume);
  EXPECT_EQ(decoded.patch.params.masterVolume, 42);
  // The re-encoding stops at the volume, without the five appended bytes.
  EXPECT_EQ(EncodePatch(decoded.patch), valid);
}

// What may follow the master volume: an extension block of values this reader does not know,
// of a later version, cut off, or bytes that are no block. Each file opens as the same patch
// as the file without them and saves as that file (no extension value differs from its
// default, so no block is written).
TEST(PatchFileExtensions, UnknownOrBrokenBlocksOpenAsThePlainPatch) {
  StoredPatch stored = ResetStoredPatch();
  stored.params.masterVolume = 42;
  // The pitch is stored with its slider position, as -7 + 96 = 89, so a tail that shifted any
  // reading would change it.
  stored.params.gen1Pitch = -7;
  const std::vector<uint8_t> plain = EncodePatch(stored);
  ASSERT_EQ(plain.size(), kPatchFixedBytes);
  const std::vector<uint8_t> header = {'P', 'l', 'E', 'x'};
  struct Case {
    const char* what;
    std::vector<uint8_t> tail;
  };
  // As these tails lay it out, a block is 'PlEx', a 16-bit version, a 32-bit length, then entries
  // of a 16-bit tag, a 16-bit size and the data. For example tag 0x7FFF with size 4 makes 2 + 2 +
  // 4 = 8. Each case must leave the fixed values untouched whatever the tail holds.
  const Case cases[] = {
      {"an unknown tag", {'P', 'l', 'E', 'x', 1, 0, 8, 0, 0, 0, 0xFF, 0x7F, 4, 0, 1, 2, 3, 4}},
      {"two unknown tags, one of 6 bytes",
       {'P', 'l', 'E', 'x', 1, 0, 18,   0,    0, 0, 0xFE, 0x7F, 6, 0,
        1,   2,   3,   4,   5, 6, 0xFF, 0x7F, 4, 0, 9,    9,    9, 9}},
      {"a later version", {'P', 'l', 'E', 'x', 9, 0, 8, 0, 0, 0, 0xFF, 0x7F, 4, 0, 1, 2, 3, 4}},
      {"an entry cut off", {'P', 'l', 'E', 'x', 1, 0, 8, 0, 0, 0, 0xFF, 0x7F, 4, 0, 1, 2}},
      {"a length beyond the file", {'P', 'l', 'E', 'x', 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"tag 0", {'P', 'l', 'E', 'x', 1, 0, 8, 0, 0, 0, 0, 0, 4, 0, 1, 2, 3, 4}},
      {"the block's start only", {'P', 'l', 'E', 'x', 1}},
      {"no block", {'p', 'l', 'e', 'x', 1, 0, 8, 0, 0, 0, 1, 0, 4, 0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = plain;
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    const PatchDecodeResult decoded = DecodePatch(bytes);
    ASSERT_EQ(decoded.status, PatchDecodeStatus::Ok);
    EXPECT_EQ(decoded.patch.params.masterVolume, 42);
    EXPECT_EQ(decoded.patch.params.gen1Pitch, -7);
    // The re-encoding equals the plain file, so no part of the tail is kept.
    EXPECT_EQ(EncodePatch(decoded.patch), plain);
  }
}

// The fixed layout holds every value of the table once, in the order of kFileRowNames, and
// the patch after File New (every value at its default) is written without a block.
TEST(PatchFileExtensions, TheFixedRowsAreTheFileOrderAndDefaultsWriteNoBlock) {
  // 53 rows: rows 0 to 45 are the integers from offset 9 to 189, and rows 46 to 52 are the values
  // from the amp envelope at 193 to filter 2's envelope at 369.
  ASSERT_EQ(kFileRows.size(), 53u);
  EXPECT_STREQ(kPatchValues[kFileRows[0]].name, "optOneBit");
  EXPECT_STREQ(kPatchValues[kFileRows[45]].name, "optMinusZ8");
  EXPECT_STREQ(kPatchValues[kFileRows[46]].name, "ampEnvelope");
  EXPECT_STREQ(kPatchValues[kFileRows[52]].name, "filter[1].envelope");
  // Only the integer values are set to their table defaults. An encoding no longer than
  // kPatchFixedBytes then shows that no extension block was added.
  StoredPatch defaults;
  for (const PatchValue& value : kPatchValues) {
    if (IsInteger(value))
      ValueOf(defaults.params, value) = value.defaultValue;
  }
  EXPECT_EQ(EncodePatch(defaults).size(), kPatchFixedBytes);
}

TEST(PatchFileStrings, NamesAreCodePage932) {
  struct Case {
    std::string utf8;
    std::vector<uint8_t> stored;
    std::string readBack;
  };
  const Case cases[] = {
      // ベ 0x8378, ル 0x838B, ① 0x8740 (a character plain Shift_JIS lacks).
      {"ベル①.rom", {0x83, 0x78, 0x83, 0x8B, 0x87, 0x40, '.', 'r', 'o', 'm'}, "ベル①.rom"},
      {"ｷｬﾝｾﾙ", {0xB7, 0xAC, 0xDD, 0xBE, 0xD9}, "ｷｬﾝｾﾙ"},
      {"bell.rom", {'b', 'e', 'l', 'l', '.', 'r', 'o', 'm'}, "bell.rom"},
      // Characters the code page cannot hold become "?".
      {"a😀b.rom", {'a', '?', 'b', '.', 'r', 'o', 'm'}, "a?b.rom"},
      {"café", {'c', 'a', 'f', '?'}, "caf?"},
      {"x\xFFy", {'x', '?', 'y'}, "x?y"},  // not UTF-8 at all
  };
  for (const Case& c : cases) {
    StoredPatch p = ResetStoredPatch();
    p.romName[1] = c.utf8;
    const std::vector<uint8_t> bytes = EncodePatch(p);
    // The first name of the reset patch is empty and takes only byte 449, so the second name's
    // length byte is at 450 and its characters start at 451.
    ASSERT_EQ(bytes[450], c.stored.size()) << c.utf8;
    EXPECT_TRUE(std::equal(c.stored.begin(), c.stored.end(), bytes.begin() + 451)) << c.utf8;
    const PatchDecodeResult decoded = DecodePatch(bytes);
    ASSERT_EQ(decoded.status, PatchDecodeStatus::Ok);
    EXPECT_EQ(decoded.patch.romName[1], c.readBack);
  }
}

// A byte that starts no valid code page 932 character, and a lead byte with no trail byte, each
// turn into one '?'.
TEST(PatchFileStrings, InvalidCodePage932BytesReadAsQuestionMarks) {
  EXPECT_EQ(Cp932ToUtf8(std::string("a\x80z")), "a?z");
  EXPECT_EQ(Cp932ToUtf8(std::string("ab\x83")), "ab?");  // lead byte cut off at the end
  EXPECT_EQ(Cp932ToUtf8(""), "");
}

// Builds a file whose signature and names use the wide form. Between them come bytes 9 to 448 of
// the narrow reset file, and the volume 55 follows.
TEST(PatchFileStrings, WideFormIsAccepted) {
  const std::vector<uint8_t> narrow = EncodePatch(ResetStoredPatch());
  Pl2Bytes file;
  file.Wide(u"Plimtone").Raw({reinterpret_cast<const char*>(narrow.data()) + 9, 449 - 9});
  file.Wide(u"ベル①.rom");
  // The surrogate pair decodes to one emoji, and the lone high surrogate decodes to U+FFFD (EF BF
  // BD in UTF-8).
  file.Wide(std::u16string(300, u'あ') + u"\U0001F600\xD800");  // long, pair, lone half
  file.U32(55);
  const std::vector<uint8_t>& bytes = file.bytes;

  const PatchDecodeResult decoded = DecodePatch(bytes);
  ASSERT_EQ(decoded.status, PatchDecodeStatus::Ok);
  EXPECT_EQ(decoded.patch.romName[0], "ベル①.rom");
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    expected += "あ";
  }
  expected += "😀\xEF\xBF\xBD";
  EXPECT_EQ(decoded.patch.romName[1], expected);
  EXPECT_EQ(decoded.patch.params.masterVolume, 55);
  EXPECT_EQ(decoded.patch.params.lengthPermille, 75);
  // Saving writes the 8-bit form.
  StoredPatch resaved = decoded.patch;
  resaved.romName[1] = "x";
  // The expected re-encoding uses the narrow form throughout. The first name takes 10 code page
  // 932 bytes after a one-byte length, then comes 1 'x', then the volume 55 little-endian.
  std::vector<uint8_t> expectedBytes = narrow;
  expectedBytes.resize(449);
  expectedBytes.insert(expectedBytes.end(), {10, 0x83, 0x78, 0x83, 0x8B, 0x87, 0x40, '.', 'r', 'o',
                                             'm', 1, 'x', 55, 0, 0, 0});
  EXPECT_EQ(EncodePatch(resaved), expectedBytes);
}

TEST(PatchFileDecode, Failures) {
  const std::vector<uint8_t> reset = EncodePatch(ResetStoredPatch());
  const std::vector<uint8_t> head = ResetBytesBeforeNames();
  // withNames appends bytes after the 449-byte head, and body puts a new signature in place of the
  // first 9 bytes.
  auto withNames = [&head](std::vector<uint8_t> names) {
    std::vector<uint8_t> bytes = head;
    bytes.insert(bytes.end(), names.begin(), names.end());
    return bytes;
  };
  auto body = [&reset](std::vector<uint8_t> signature) {
    signature.insert(signature.end(), reset.begin() + 9, reset.end());
    return signature;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    PatchDecodeStatus status;
  };
  // TooLarge is for a length no string can hold, e.g. 0x80000000 or 0xFFFFFFFF. UnexpectedFormat
  // is for a length that could be held but runs past the end, e.g. 0x10000000 or 4096 with one
  // byte left. A prefix cut off inside its own length is also UnexpectedFormat.
  const Case cases[] = {
      {"empty", {}, PatchDecodeStatus::Empty},
      {"lower case", body({8, 'p', 'l', 'i', 'm', 't', 'o', 'n', 'e'}),
       PatchDecodeStatus::BadSignature},
      {"trailing space", body({9, 'P', 'l', 'i', 'm', 't', 'o', 'n', 'e', ' '}),
       PatchDecodeStatus::BadSignature},
      {"short word", body({7, 'P', 'l', 'i', 'm', 't', 'o', 'n'}), PatchDecodeStatus::BadSignature},
      {"empty signature", body({0}), PatchDecodeStatus::BadSignature},
      {"wide lower case",
       body({0xFF, 0xFE, 0xFF, 8, 'p', 0, 'l', 0, 'i', 0, 'm', 0, 't', 0, 'o', 0, 'n', 0, 'e', 0}),
       PatchDecodeStatus::BadSignature},
      {"a WAV file",
       {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E'},
       PatchDecodeStatus::UnexpectedFormat},
      {"name longer than the file", withNames({5, 'a', 'b'}), PatchDecodeStatus::UnexpectedFormat},
      {"16-bit name length beyond the end", withNames({0xFF, 0x00, 0x10, 'a'}),
       PatchDecodeStatus::UnexpectedFormat},
      {"32-bit name length beyond the end",
       withNames({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 0, 0, 0, 0, 0}),
       PatchDecodeStatus::UnexpectedFormat},
      {"prefix cut inside the 16-bit length", withNames({0xFF, 0x05}),
       PatchDecodeStatus::UnexpectedFormat},
      {"prefix cut inside the 32-bit length", withNames({0, 0xFF, 0xFF, 0xFF, 0x01}),
       PatchDecodeStatus::UnexpectedFormat},
      {"wide name longer than the file", withNames({0xFF, 0xFE, 0xFF, 3, 'a', 0, 'b', 0, 'c'}),
       PatchDecodeStatus::UnexpectedFormat},
      {"wide marker cut", withNames({0xFF, 0xFE, 0xFF}), PatchDecodeStatus::UnexpectedFormat},
      {"32-bit length that no string can hold",
       withNames({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}), PatchDecodeStatus::TooLarge},
      {"2^31 characters", withNames({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}),
       PatchDecodeStatus::TooLarge},
      {"wide 32-bit length that no string can hold",
       withNames({0, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
       PatchDecodeStatus::TooLarge},
      {"huge signature", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, PatchDecodeStatus::TooLarge},
      {"ends inside the master volume", withNames({0, 0, 100, 0}),
       PatchDecodeStatus::UnexpectedFormat},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodePatch(c.bytes).status, c.status) << c.what;
  }
}

// Every shorter prefix of the 455-byte reset file is tried. Size 0 is Empty and 451, the end of
// the names, decodes without a volume. Each other size, including 452 to 454 inside the volume, is
// UnexpectedFormat.
TEST(PatchFileDecode, EveryCutOutsideTheVolumeBoundariesIsRefused) {
  const std::vector<uint8_t> reset = EncodePatch(ResetStoredPatch());
  for (size_t size = 0; size < reset.size(); ++size) {
    const PatchDecodeStatus expected = size == 0     ? PatchDecodeStatus::Empty
                                       : size == 451 ? PatchDecodeStatus::Ok
                                                     : PatchDecodeStatus::UnexpectedFormat;
    EXPECT_EQ(DecodePatch(reset.data(), size).status, expected) << size;
  }
}

// Each failure status has its own message, and Ok and Empty give the empty string.
TEST(PatchFileDecode, MessagesOfEachStatus) {
  EXPECT_STREQ(PatchDecodeMessage(PatchDecodeStatus::BadSignature),
               "Plimtoneデータファイルではありません！");
  EXPECT_STREQ(PatchDecodeMessage(PatchDecodeStatus::UnexpectedFormat),
               "予期しないファイル形式です。");
  EXPECT_STREQ(PatchDecodeMessage(PatchDecodeStatus::TooLarge),
               "ドキュメントを開くことに失敗しました。");
  EXPECT_STREQ(PatchDecodeMessage(PatchDecodeStatus::Ok), "");
  EXPECT_STREQ(PatchDecodeMessage(PatchDecodeStatus::Empty), "");
}

// Backslash, forward slash and a drive colon all count as separators, and only the part after the
// last one is kept. A path ending in a separator gives an empty name.
TEST(RomFileNameOnly, DropsDriveAndFolders) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"bell.rom", "bell.rom"},
      {"D:\\old\\bell.rom", "bell.rom"},
      {"D:bell.rom", "bell.rom"},
      {"/home/u/rom/bell.rom", "bell.rom"},
      {"old/sub\\bell.rom", "bell.rom"},
      {"\\\\server\\share\\ベル①.rom", "ベル①.rom"},
      {"D:\\old\\", ""},
      {"no extension", "no extension"},
  };
  for (const auto& [stored, expected] : cases) {
    EXPECT_EQ(RomFileNameOnly(stored), expected) << stored;
  }
}

// The file is 455 patch bytes plus 100 bytes of tail, 555 in all. A limit below that reads that
// many bytes and sets truncated.
TEST(PatchFileIo, ReadingStopsAtTheLimitAndSaysSo) {
  testing::TempFolder folder;
  const std::string path = folder / "p.pl2";
  std::vector<uint8_t> bytes = EncodePatch(ResetStoredPatch());
  bytes.insert(bytes.end(), 100, 0xEE);  // ignored tail
  testing::WriteAll(path, bytes);

  const FileBytes whole = ReadFileBytes(path);
  EXPECT_FALSE(whole.truncated);
  EXPECT_EQ(whole.bytes, bytes);

  // A limit inside the tail: the patch is complete within it and loads.
  const FileBytes cut = ReadFileBytes(path, 500);
  EXPECT_TRUE(cut.truncated);
  EXPECT_EQ(cut.bytes.size(), 500u);
  EXPECT_EQ(DecodePatchFile(cut).status, PatchDecodeStatus::Ok);

  // A limit inside the patch: the file is too large to be read, not malformed.
  const FileBytes tooShort = ReadFileBytes(path, 300);
  EXPECT_TRUE(tooShort.truncated);
  EXPECT_EQ(DecodePatchFile(tooShort).status, PatchDecodeStatus::TooLarge);

  // Exactly at the limit is not truncated.
  const FileBytes exact = ReadFileBytes(path, bytes.size());
  EXPECT_FALSE(exact.truncated);
  EXPECT_EQ(exact.bytes.size(), bytes.size());
}

// A missing file gives the "not found" message with its path. A write into a missing folder
// carries the path. Writing over a folder gives the "access denied" message.
TEST(PatchFileIo, FailuresNameTheFile) {
  testing::TempFolder folder;
  const std::string missing = folder / "none/p.pl2";
  try {
    ReadFileBytes(missing);
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), missing + " が見つかりません。");
  }
  try {
    WriteFileBytes(missing, {1, 2, 3});
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), missing);
  }
  try {
    WriteFileBytes(folder.path().string(), {1});  // a folder cannot be written as a file
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()),
              folder.path().string() + " へのアクセスは拒否されました。");
  }
}

TEST(PatchFileIo, APipeADeviceOrAFolderIsRefusedAtOnceAsAccessDenied) {
  testing::TempFolder folder;
  const std::string fifo = folder / "fifo.pl2";
  // mkfifo creates a named pipe that no process opens, so a plain blocking read or write would
  // wait forever.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody writes the pipe: the read must neither block nor pass it off as an empty patch.
  for (const std::string& path :
       {fifo, std::string("/dev/null"), std::string("/dev/zero"), folder.path().string()}) {
    try {
      ReadFileBytes(path);
      ADD_FAILURE() << path << ": no error";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), path + " へのアクセスは拒否されました。");
    }
  }
  // Nobody reads the pipe: writing it fails at once with a message naming it.
  try {
    // With no reader on the pipe, the write must throw a FileError carrying the pipe's path rather
    // than wait.
    WriteFileBytes(fifo, {1, 2, 3});
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), fifo);
  }
}

TEST(PatchFileIo, WriteThenReadGivesTheSameBytes) {
  testing::TempFolder folder;
  const std::string path = folder / "ベル.pl2";
  const std::vector<uint8_t> bytes = EncodePatch(ResetStoredPatch());
  WriteFileBytes(path, std::vector<uint8_t>(2000, 7));
  // Reading back only the 455 new bytes shows that the 2000-byte old content was replaced, not
  // overwritten in place.
  WriteFileBytes(path, bytes);  // a shorter file replaces the longer one completely
  EXPECT_EQ(testing::ReadAll(path), bytes);
}

}  // namespace
}  // namespace plim
