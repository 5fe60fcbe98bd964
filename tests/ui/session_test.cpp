/*
 * Drives PlimtoneSession headlessly through the HeadlessRun base, which supplies a temporary
 * folder with a "rom" subfolder, recording fakes for messages and sound, and settings;
 * SessionFixture adds helpers that save through the session or plant raw bytes on disk, and
 * SessionSourcesTest adds WAV writing. Most tests build patch files with EncodePatch or decode
 * saved files with DecodePatch, then check the form's controls, the document's patch and title,
 * and the recorded messages. Together they pin the patch file layout, load/save round trips,
 * clamping of out-of-range stored values, every load and save failure path, rendering of wild
 * values, posted previews, shortage of memory, and choosing WAV and ROM sources.
 */
#include "ui/model/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "document/envelope_pixels.h"
#include "document/patch_file.h"
#include "document/wav_writer.h"
#include "fakes.h"
#include "samples/rom_folder.h"
#include "samples/rom_selector.h"
#include "samples/sample_rom.h"
#include "tests/support/editor_envelopes.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/failing_disk.h"
#include "tests/support/id_printing.h"
#include "tests/support/session_fixture.h"
#include "ui/model/headless_session.h"

namespace plim {
namespace {

using namespace plim::testing;

// Reads a little-endian 32-bit signed value by shifting in bytes 3 down to 0, so {0x60, 0, 0, 0}
// gives 96; b.at throws on a short file instead of reading past its end.
int32_t IntAt(const std::vector<uint8_t>& b, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | b.at(offset + i);
  return static_cast<int32_t>(v);
}

// One run of the program with recording fakes, in a fresh temporary folder.
class SessionFixture : public HeadlessRun {
 protected:
  // Saving through the session also names the document after the file, as the reset test's title
  // check shows.
  std::vector<uint8_t> SaveBytes(PlimtoneSession& session, const std::string& name) {
    const std::string path = temp / name;
    EXPECT_TRUE(session.SavePatch(path));
    return ReadAll(path);
  }
  // Writes the bytes directly, bypassing the session, so tests can plant hand-edited or malformed
  // patches and then open them.
  std::string WritePatch(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = temp / name;
    WriteAll(path, bytes);
    return path;
  }
};

// Fixed offsets of the reset patch: a 9-byte header, 32-bit fields, the first ROM name's length
// byte at 449 (the failure test puts a longer length there), and the master volume as the last 4
// bytes at 451..454.
TEST_F(SessionFixture, TheResetPatchSavesAs455Bytes) {
  auto session = NewSession();
  const auto bytes = SaveBytes(*session, "reset.pl2");
  // Asserted first so the reads at fixed offsets below stay inside the file.
  ASSERT_EQ(bytes.size(), 455u);
  EXPECT_EQ(bytes[0], 8);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 9), "Plimtone");
  EXPECT_EQ(IntAt(bytes, 105), 96);   // gen1 pitch position
  EXPECT_EQ(IntAt(bytes, 29), 100);   // gen1 fine position
  EXPECT_EQ(IntAt(bytes, 177), 75);   // length
  EXPECT_EQ(IntAt(bytes, 93), 100);   // Nazo
  EXPECT_EQ(IntAt(bytes, 161), 100);  // gen1 volume
  EXPECT_EQ(IntAt(bytes, 281), 1);    // resonances
  EXPECT_EQ(IntAt(bytes, 285), 1);
  EXPECT_EQ(bytes[449], 0);
  EXPECT_EQ(bytes[450], 0);
  EXPECT_EQ(IntAt(bytes, 451), 100);
  // Amp point 0 is on the left edge: (6 - 6) * 100 / (6 - 201) is -0.0.
  uint64_t bits = 0;
  // The bits are compared, not the double, because -0.0 == 0.0 would hide a lost sign.
  for (int i = 7; i >= 0; --i)
    bits = (bits << 8) | bytes[193 + i];
  EXPECT_EQ(bits, 0x8000000000000000ull);
  // Both filter envelopes and the amp envelope hold the editor's reset shape.
  const auto decoded = DecodePatch(bytes);
  ASSERT_EQ(decoded.status, PatchDecodeStatus::Ok);
  const Envelope reset = ResetEnvelope();
  for (int i = 0; i < 5; ++i) {
    for (const Envelope* env :
         {&decoded.patch.params.filter[0].envelope, &decoded.patch.params.filter[1].envelope,
          &decoded.patch.params.ampEnvelope}) {
      EXPECT_EQ(env->points[i].x, reset.points[i].x) << i;
      EXPECT_EQ(env->points[i].y, reset.points[i].y) << i;
    }
  }
  // The title is the saved file's name, with no folder.
  EXPECT_EQ(session->document().title(), "reset.pl2");
}

// The render takes the amp envelope in percent only: the session converts the amp editor's
// points on the editor's inner rectangle, bit for bit as the editor does.
TEST_F(SessionFixture, TheRenderGetsTheAmpEditorsPointsInPercent) {
  auto session = NewSession();
  // memcmp checks bit identity, so even the sign of a zero must match what the editor computes.
  auto expectSameBits = [](const Envelope& got, const Envelope& expected) {
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(std::memcmp(&got.points[i].x, &expected.points[i].x, sizeof(double)), 0) << i;
      EXPECT_EQ(std::memcmp(&got.points[i].y, &expected.points[i].y, sizeof(double)), 0) << i;
    }
  };
  RenderInput input;
  input.patch = session->document().patch().params;
  expectSameBits(input.patch.ampEnvelope, EditorResetEnvelope());
  // y 6 is the top of the inner rectangle, so all five points sit at level 100 with x spread from
  // left to right edge.
  session->form().ampEditor.points = {PixelPoint{6, 6}, {55, 6}, {104, 6}, {152, 6}, {201, 6}};
  session->form().ampEditor.Repaint();  // an editor's points are the patch's once painted
  input.patch = session->document().patch().params;
  expectSameBits(input.patch.ampEnvelope, EditorFlatTopEnvelope());
}

// Moves each point to a pixel that survives PointToPercent followed by PercentToPoint.
void SnapToStablePixels(EnvelopeEditorModel& editor) {
  for (PixelPoint& p : editor.points) {
    for (int pass = 0; pass < 8; ++pass) {
      const PixelPoint back = PercentToPoint(editor.innerRect, PointToPercent(editor.innerRect, p));
      if (back.x == p.x && back.y == p.y)
        break;
      p = back;
    }
  }
}

TEST_F(SessionFixture, LoadingThenSavingGivesTheSameBytes) {
  // For each seed, one session builds a varied patch, including a multi-byte UTF-8 ROM name and a
  // resonance written while filter tab 1 is shown, and a second session opens and re-saves it byte
  // for byte. No message is expected, even though neither ROM file exists in the ROM folder.
  for (uint32_t seed : {1u, 2u, 3u, 500u}) {
    auto first = NewSession();
    first->runState().random.Seed(seed);
    first->Randomize(RandomizeGroup::All);
    SnapToStablePixels(first->form().ampEditor);
    SnapToStablePixels(first->form().filterEditor);
    first->document().patch().sources[0].romName = "bell.rom";
    first->document().patch().sources[1].romName = "長い名前.rom";
    first->form().OnFilterTabSelected(1);
    first->form().OnSliderScrolled(ids::kResoSlider, 55);
    first->form().OnSliderScrolled(ids::kMasterVolume, 37);
    const auto saved = SaveBytes(*first, "a.pl2");

    auto second = NewSession();
    ASSERT_TRUE(second->OpenPatch(temp / "a.pl2"));
    EXPECT_EQ(SaveBytes(*second, "b.pl2"), saved) << seed;
    EXPECT_TRUE(messages.texts.empty());
  }
}

// After a save and reopen, the amp point (15, 32) comes back one pixel left and one up at (14,
// 31), while the filter point (20, 34) returns unchanged, so the file carries what the
// pixel-to-percent conversion truncates.
TEST_F(SessionFixture, EditorPointsCarryThePixelTruncationThroughAFile) {
  auto session = NewSession();
  session->form().ampEditor.points[1] = {15, 32};
  session->form().filterEditor.points[1] = {20, 34};
  session->form().ampEditor.Repaint();  // painted points are the patch's
  session->form().filterEditor.Repaint();
  ASSERT_TRUE(session->SavePatch(temp / "px.pl2"));
  auto second = NewSession();
  ASSERT_TRUE(second->OpenPatch(temp / "px.pl2"));
  EXPECT_EQ(second->form().ampEditor.points[1].x, 14);
  EXPECT_EQ(second->form().ampEditor.points[1].y, 31);
  EXPECT_EQ(second->form().filterEditor.points[1].x, 20);
  EXPECT_EQ(second->form().filterEditor.points[1].y, 34);
}

// Values no control can show: each control clamps or deselects, and the document takes the shown
// value for controls that are visible.
TEST_F(SessionFixture, OutOfRangeValuesShowAsTheControlsCanShowThem) {
  auto session = NewSession();
  auto decoded = DecodePatch(SaveBytes(*session, "reset.pl2"));
  ASSERT_EQ(decoded.status, PatchDecodeStatus::Ok);
  StoredPatch p = decoded.patch;
  p.params.gen1Waveform = 20;
  p.params.gen2Waveform = 12;
  p.params.mixMode = 9;
  p.params.lengthPermille = 5000;
  // Stored pitch is the slider position minus 96, so position -3 is stored as -99.
  p.params.gen1Pitch = -3 - 96;  // slider position -3
  p.params.filter[0].resonance = 0;
  p.params.filter[1].resonance = 150;
  p.params.optOneBit = 3;
  // Only the last path part is kept, after a backslash or a slash alike, and it is rejoined to the
  // session's ROM folder.
  p.romName = {"D:\\old\\bell.rom", "sub/dir/gong.rom"};
  const std::string path = WritePatch("odd.pl2", EncodePatch(p));
  ASSERT_TRUE(session->OpenPatch(path));
  FormModel& form = session->form();
  // Waveform 20 has no entry, so no item is selected.
  EXPECT_EQ(form.combo(ids::kGen1Waveform).selection, -1);
  // Entry 12 of the waveform list shows the ROM name.
  EXPECT_EQ(form.combo(ids::kGen2Waveform).items[12], "gong.rom");
  EXPECT_EQ(form.mixSelection(), -1);
  // 5000 per mille clamps to the slider's top of 1000, which the display shows as 10 (position
  // divided by 100).
  EXPECT_EQ(form.slider(ids::kLengthSlider).position, 1000);
  EXPECT_EQ(form.editText(ids::kLengthDisplay), "10");
  // Position -3 clamps to the lowest position, 0, which the edit shows as -96.
  EXPECT_EQ(form.slider(ids::kGen1PitchSlider).position, 0);
  EXPECT_EQ(form.editText(ids::kGen1PitchEdit), "-96");
  EXPECT_EQ(form.slider(ids::kResoSlider).position, 1);
  EXPECT_EQ(session->document().patch().params.filter[0].resonance, 1);    // synced from the slider
  EXPECT_EQ(session->document().patch().params.filter[1].resonance, 150);  // as stored until shown
  EXPECT_TRUE(form.check(ids::kOptOneBit).checked);
  EXPECT_EQ(session->document().patch().sources[0].romName, "bell.rom");
  EXPECT_EQ(session->document().patch().sources[0].romPath, JoinRomPath(temp / "rom", "bell.rom"));
  EXPECT_EQ(session->document().patch().sources[1].romPath, JoinRomPath(temp / "rom", "gong.rom"));
  // After an open, focus is asked for on the master volume slider.
  EXPECT_EQ(form.lastFocusRequest(), ids::kMasterVolume);
  EXPECT_TRUE(form.button(ids::kGen2SourceButton).enabled);
  EXPECT_EQ(form.button(ids::kGen2SourceButton).caption, "ROM");
  // The render reads what the controls show.
  RenderInput input;
  // Copied after the open, so the render sees the clamped values: waveform and mix -1, pitch -96,
  // length 1000 and the one-bit option as 1.
  input.patch = session->document().patch().params;
  EXPECT_EQ(input.patch.gen1Waveform, -1);
  EXPECT_EQ(input.patch.mixMode, -1);
  EXPECT_EQ(input.patch.gen1Pitch, -96);
  EXPECT_EQ(input.patch.lengthPermille, 1000);
  EXPECT_EQ(input.patch.optOneBit, 1);
}

// Opening a file while filter tab 1 is shown switches back to tab 0, shows filter 1, and leaves
// filter 2 exactly as stored, including an off-pixel time.
TEST_F(SessionFixture, LoadingOnTheSecondTabShowsFilterOneAndKeepsFilterTwoAsStored) {
  auto session = NewSession();
  auto decoded = DecodePatch(SaveBytes(*session, "reset.pl2"));
  StoredPatch p = decoded.patch;
  p.params.filter[0].lowPassOn = 1;
  p.params.filter[1].lowPassOn = 0;
  p.params.filter[0].resonance = 33;
  p.params.filter[1].resonance = 66;
  p.params.filter[1].envelope.points[2] = {41.123456789, 12.5};
  p.params.filter[0].envelope.points[1] = {15.0, 50.0};
  const std::string path = WritePatch("tabs.pl2", EncodePatch(p));
  session->form().OnFilterTabSelected(1);
  ASSERT_TRUE(session->OpenPatch(path));
  FormModel& form = session->form();
  EXPECT_EQ(form.activeFilterTab(), 0);
  // Tab 0 shows the generator 1 insert check, hides generator 2's, and enables the high-pass
  // slider.
  EXPECT_TRUE(form.check(ids::kInsertG1).visible);
  EXPECT_FALSE(form.check(ids::kInsertG2).visible);
  EXPECT_TRUE(form.slider(ids::kHpfSlider).enabled);
  EXPECT_EQ(form.slider(ids::kResoSlider).position, 33);
  EXPECT_TRUE(form.check(ids::kLpFilter).checked);
  const auto& doc = session->document().patch().params.filter;
  EXPECT_EQ(doc[1].envelope.points[2].x, 41.123456789);
  EXPECT_EQ(doc[1].envelope.points[2].y, 12.5);
  EXPECT_EQ(doc[1].resonance, 66);
  // Filter 1's (15, 50) on the editor's inner rectangle (6, 6, 201, 104): x 6 + 195 * 0.15,
  // y 104 - 98 * 0.5, truncated (worked out by hand and in python3).
  EXPECT_EQ(form.filterEditor.points[1].x, 35);
  EXPECT_EQ(form.filterEditor.points[1].y, 55);
}

// Each malformed file fails with its own message, and the session keeps the open patch, its
// unsaved edit and its title.
TEST_F(SessionFixture, EveryLoadFailureShowsItsMessageAndKeepsOrResetsAsItShould) {
  auto session = NewSession();
  const auto good = SaveBytes(*session, "good.pl2");
  ASSERT_TRUE(session->OpenPatch(temp / "good.pl2"));

  std::vector<uint8_t> wrongSignature = good;
  // Index 8 is the last letter of the signature, which starts at byte 1.
  wrongSignature[8] = 'E';  // "PlimtonE"
  std::vector<uint8_t> truncated(good.begin(), good.begin() + 300);
  // The file ends two bytes into the 4-byte master volume; a file that ends just before the volume
  // loads, as the next test shows.
  std::vector<uint8_t> insideVolume(good.begin(), good.end() - 2);
  std::vector<uint8_t> hugeName = good;
  // The inserted 16-bit length is 0xF000, which is 61440 bytes, far more than the file holds.
  hugeName[449] = 0xFF;  // a 16-bit length follows
  hugeName.insert(hugeName.begin() + 450, {0x00, 0xF0});
  // A name longer than any patch file is read: the open fails as the framework's does.
  std::vector<uint8_t> tooLarge(good.begin(), good.begin() + 449);
  // Three 0xFF bytes followed by a 32-bit length of 17 << 20 = 17825792; the name bytes really
  // follow, plus 5 more, so the open fails on size rather than on a short file.
  const uint32_t claimed = 17u << 20;
  tooLarge.insert(tooLarge.end(), {0xFF, 0xFF, 0xFF, uint8_t(claimed), uint8_t(claimed >> 8),
                                   uint8_t(claimed >> 16), uint8_t(claimed >> 24)});
  tooLarge.resize(tooLarge.size() + claimed + 5, 'a');

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool opened;
    const char* message;  // nullptr: none
    const char* title;    // nullptr: unchanged
  };
  // Every failure keeps the patch with its edit, and its name.
  const Case cases[] = {
      {"sig.pl2", wrongSignature, false, kMsgNotPatchFile, nullptr},
      {"trunc.pl2", truncated, false, kMsgUnexpectedFormat, nullptr},
      {"vol.pl2", insideVolume, false, kMsgUnexpectedFormat, nullptr},
      {"name.pl2", hugeName, false, kMsgUnexpectedFormat, nullptr},
      {"large.pl2", tooLarge, false, kMsgOpenFailed, nullptr},
      {"empty.pl2", {}, false, kMsgUnexpectedFormat, nullptr},  // no patch in it at all
  };
  // Each case starts again from good.pl2 with gen1 volume moved to 42, so keeping 42 afterwards
  // shows the failed open changed nothing.
  for (const Case& c : cases) {
    ASSERT_TRUE(session->OpenPatch(temp / "good.pl2"));
    session->form().OnSliderScrolled(ids::kGen1Volume, 42);  // an edit the failure may discard
    messages.texts.clear();
    const std::string path = WritePatch(c.name, c.bytes);
    EXPECT_EQ(session->OpenPatch(path), c.opened) << c.name;
    if (c.message) {
      EXPECT_EQ(messages.texts, std::vector<std::string>{c.message}) << c.name;
    } else {
      EXPECT_TRUE(messages.texts.empty()) << c.name;
    }
    EXPECT_EQ(session->form().slider(ids::kGen1Volume).position, 42) << c.name;
    EXPECT_EQ(session->document().title(), c.title ? c.title : "good.pl2") << c.name;
  }

  // A file that cannot be read: the file error's message, nothing changes.
  ASSERT_TRUE(session->OpenPatch(temp / "good.pl2"));
  session->form().OnSliderScrolled(ids::kGen1Volume, 42);
  messages.texts.clear();
  const std::string missing = temp / "missing.pl2";
  // A file that does not exist gives one message that names its path.
  EXPECT_FALSE(session->OpenPatch(missing));
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_NE(messages.texts[0].find(missing), std::string::npos);
  EXPECT_EQ(session->form().slider(ids::kGen1Volume).position, 42);
  EXPECT_EQ(session->document().title(), "good.pl2");
}

// A file cut exactly before the master volume loads, with the volume defaulting to 100 rather than
// keeping the 20 that was set.
TEST_F(SessionFixture, AFileWithoutMasterVolumeLoadsWithVolume100) {
  auto session = NewSession();
  session->form().OnSliderScrolled(ids::kMasterVolume, 20);
  auto bytes = SaveBytes(*session, "v.pl2");
  ASSERT_EQ(IntAt(bytes, 451), 20);
  bytes.resize(451);
  ASSERT_TRUE(session->OpenPatch(WritePatch("short.pl2", bytes)));
  EXPECT_EQ(session->form().slider(ids::kMasterVolume).position, 100);
}

TEST_F(SessionFixture, SavingToAnUnwritablePlaceReportsAndKeepsTheName) {
  auto session = NewSession();
  const std::string bad = temp / "no-such-folder/x.pl2";
  // The folder does not exist, so the save fails with one message naming the path, and the
  // document stays untitled.
  EXPECT_FALSE(session->SavePatch(bad));
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_NE(messages.texts[0].find(bad), std::string::npos);
  EXPECT_EQ(session->document().title(), "無題");
}

TEST_F(SessionFixture, SavingOnAFullDiskKeepsThePreviousFileAndSaysWhy) {
  auto session = NewSession();
  const std::vector<uint8_t> previous(300, 0x5A);
  const std::string path = WritePatch("song.pl2", previous);
  {
    // While this object lives, writes fail with ENOSPC partway through the patch, as its arguments
    // set up.
    FailingWrites full(100, ENOSPC);  // the disk fills up in the middle of the patch
    EXPECT_FALSE(session->SavePatch(path));
  }
  EXPECT_EQ(messages.texts,
            std::vector<std::string>{path + " へのアクセス中にディスクがいっぱいになりました。"});
  // The earlier file is untouched, and no partial or temporary file is left beside it in the
  // folder.
  EXPECT_EQ(ReadAll(path), previous);
  EXPECT_EQ(NamesIn(temp.path()), (std::set<std::string>{"rom", "song.pl2", "tmp"}));
  EXPECT_EQ(session->document().title(), "無題");
}

TEST_F(SessionFixture, NonFiniteAndHugeValuesFromAFileStillRender) {
  // A small maximum wave size keeps the render of these extreme values short.
  settings.ints["Wave/MaxSize"] = 4410;
  auto session = NewSession();
  auto decoded = DecodePatch(SaveBytes(*session, "reset.pl2"));
  StoredPatch p = decoded.patch;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  p.params.ampEnvelope.points = {
      EnvelopePoint{nan, inf}, {-inf, 1e300}, {1e308, -1e308}, {nan, nan}, {inf, -inf}};
  p.params.filter[0].envelope.points[2] = {nan, 1e200};
  p.params.filter[1].envelope.points[3] = {-1e300, inf};
  p.params.filter[0].lowPassOn = p.params.filter[1].lowPassOn = 1;
  p.params.filter[0].resonance = -50;
  p.params.filter[1].resonance = 1000;
  p.params.highPass = 1 << 30;
  p.params.lengthPermille = -7;
  p.params.gen1Waveform = -1;
  p.params.gen2Waveform = 7;
  p.params.masterVolume = 12345;
  ASSERT_TRUE(session->OpenPatch(WritePatch("wild.pl2", EncodePatch(p))));
  session->Preview();
  ASSERT_EQ(sound.played.size(), 1u);
  // Length -7 clamps to 1 per mille of the 4410-sample maximum, which is 4.41 samples, giving 4
  // samples of 2 bytes each after the 44-byte header.
  const auto wav = ReadAll(session->document().playWavPath());
  EXPECT_EQ(wav.size(), 44u + 2u * 4u);  // length clamps to 1 per mille of 4410
  // Showing filter 2 puts its wild envelope through the editor safely too.
  session->form().OnFilterTabSelected(1);
  session->Preview();
  EXPECT_EQ(sound.played.size(), 2u);
}

TEST_F(SessionFixture, PreviewRendersThePatchAndPlaysIt) {
  auto session = NewSession();
  session->Preview();
  ASSERT_EQ(sound.played.size(), 1u);
  EXPECT_EQ(sound.played[0], session->document().playWavPath());
  // The reset length of 75 means 0.75 seconds; at 44100 samples a second that is 33075 16-bit
  // samples after the 44-byte header.
  EXPECT_EQ(ReadAll(session->document().playWavPath()).size(), 44u + 2u * 33075u);
  EXPECT_EQ(session->document().rendered(), 1);
  // The randomizer posts its preview; the host runs it afterwards.
  int posted = 0;
  // Randomize only posts a preview and calls this hook; RunPostedPreview renders and plays it and
  // then clears the posted flag.
  session->onPreviewPosted = [&posted] { ++posted; };
  session->Randomize(RandomizeGroup::Mix);
  EXPECT_EQ(posted, 1);
  EXPECT_TRUE(session->previewPosted());
  session->RunPostedPreview();
  EXPECT_EQ(sound.played.size(), 2u);
  EXPECT_FALSE(session->previewPosted());
}

TEST_F(SessionFixture, APreviewOrReplayShortOfMemorySaysSoAndTheProgramGoesOn) {
  auto session = NewSession();
  session->Randomize(RandomizeGroup::All);
  const std::vector<uint8_t> patch = EncodePatch(ToStoredPatch(session->document().patch()));
  {
    // The sound's picture and its file take more than that.
    FailLargeAllocations shortOfMemory(60000);
    // Allocations above the threshold fail, so building the samples shown on screen fails; the
    // sound file is still played, as the count of 2 afterwards shows.
    session->Preview();
    ASSERT_EQ(messages.texts, std::vector<std::string>{"メモリが足りません。"});
    EXPECT_TRUE(session->playedSamples().empty());
    session->Replay();
    // Replay works on a worker thread, so it is joined before its result and message are checked.
    session->document().JoinReplayWorker();
    EXPECT_TRUE(session->playedSamples().empty());
    EXPECT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(messages.texts.back(), "メモリが足りません。");
  }
  // The sound was heard both times, the patch is as it was, and with memory the picture comes.
  EXPECT_EQ(sound.played.size(), 2u);
  EXPECT_EQ(EncodePatch(ToStoredPatch(session->document().patch())), patch);
  session->Preview();
  const size_t fileBytes = ReadAll(session->document().playWavPath()).size();
  // The randomized patch holds more than 60000 samples, so this preview would have hit the failing
  // allocation; with memory back, the shown samples match the file's data bytes divided by 2.
  EXPECT_GT(fileBytes, 44u + 2u * 60000u);
  EXPECT_EQ(session->playedSamples().size(), (fileBytes - 44u) / 2u);
  EXPECT_EQ(messages.texts.size(), 2u);
}

TEST_F(SessionFixture, FileNewResetsTheFormAndBothFilters) {
  auto session = NewSession();
  session->Randomize(RandomizeGroup::All);
  session->form().OnFilterTabSelected(1);
  // After a randomized patch with tab 1 selected, File New must give the same bytes as a fresh
  // session, so both filters are reset and the tab leaves no trace in the patch.
  session->NewDocument();
  const auto bytes = SaveBytes(*session, "new.pl2");
  auto fresh = NewSession();
  EXPECT_EQ(SaveBytes(*fresh, "fresh.pl2"), bytes);
}

}  // namespace
}  // namespace plim

namespace plim {
namespace {

using namespace plim::testing;

// Adds a way to write WAV inputs for source imports.
class SessionSourcesTest : public SessionFixture {
 protected:
  // A 16-bit mono 44100 Hz WAV file of a square wave.
  std::string WriteWave(const std::string& name, uint32_t samples) {
    // A square wave: 50 samples high, 50 low, at plus and minus 0x40000000 as 32-bit values, with
    // a 16-bit scratch buffer of the same length passed to WriteWaveFile.
    std::vector<int32_t> main(samples);
    for (uint32_t i = 0; i < samples; ++i)
      main[i] = (i / 50) % 2 ? 0x40000000 : -0x40000000;
    std::vector<int16_t> scratch(samples);
    const std::string path = temp / name;
    WriteWaveFile(path, main.data(), static_cast<int32_t>(samples), scratch.data());
    return path;
  }
};

// Scans the 16-bit data after the 44-byte header and returns true at the first nonzero sample; a
// file holding only the header gives false.
bool HasSound(const std::vector<uint8_t>& wav) {
  for (size_t i = 44; i + 1 < wav.size(); i += 2)
    if (wav[i] != 0 || wav[i + 1] != 0)
      return true;
  return false;
}

TEST_F(SessionSourcesTest, ImportingAWaveFileSetsTheSourceAndTheForm) {
  // No ROM names are passed, so only the WAV import provides a source here.
  auto session = NewSession({});
  const std::string wave = WriteWave("in.wav", 44100);
  int asked = -1;
  session->askWaveInPath = [&](int generator) -> std::optional<std::string> {
    asked = generator;
    return wave;
  };
  session->form().OnSourceCommand(ids::kCmdWaveInG2);
  // The dialog callback gets a 0-based generator index, so the generator 2 command asks with 1.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(session->document().patch().sources[1].wavePath, wave);
  // An import sets the length to 100, shown as 1, and the mix choice to 5.
  EXPECT_EQ(session->form().slider(ids::kLengthSlider).position, 100);
  EXPECT_EQ(session->form().editText(ids::kLengthDisplay), "1");
  EXPECT_EQ(session->form().mixSelection(), 5);
  session->Preview();
  EXPECT_TRUE(HasSound(ReadAll(session->document().playWavPath())));

  // A file the header check refuses: its message, nothing changes.
  const std::string bad = temp / "bad.wav";
  // A 12-byte file with only the RIFF and WAVE marks, which the header check refuses.
  WriteAll(bad, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  session->askWaveInPath = [&](int) -> std::optional<std::string> { return bad; };
  session->form().OnSliderScrolled(ids::kLengthSlider, 75);
  session->form().OnSourceCommand(ids::kCmdWaveInG1);
  EXPECT_EQ(messages.texts.size(), 1u);
  EXPECT_TRUE(session->document().patch().sources[0].wavePath.empty());
  // The refused import leaves the length of 75 set just before it.
  EXPECT_EQ(session->form().slider(ids::kLengthSlider).position, 75);
  // Cancelled: nothing at all.
  session->askWaveInPath = [](int) -> std::optional<std::string> { return std::nullopt; };
  session->form().OnSourceCommand(ids::kCmdWaveInG1);
  EXPECT_EQ(messages.texts.size(), 1u);
}

TEST_F(SessionSourcesTest, ChoosingAndRandomizingSampleRomsFillBothGenerators) {
  std::vector<int16_t> cycle(64);
  for (size_t i = 0; i < cycle.size(); ++i)
    cycle[i] = static_cast<int16_t>(i < 32 ? 20000 : -20000);
  // A 64-sample cycle, half at +20000 and half at -20000; broken.rom next to it is only 4 bytes.
  WriteSampleRom(temp / "rom/square.rom", cycle.data(), static_cast<int32_t>(cycle.size()));
  WriteAll(temp / "rom/broken.rom", {'n', 'o', 'p', 'e'});
  auto session = NewSession({"square.rom", "broken.rom"});
  // Confirms the first listed ROM with its own silent message recorder, so the selector's messages
  // do not reach the fixture.
  session->chooseRom = [](RomSelector& selector, const std::vector<std::string>& list,
                          const RomFolders& folders) {
    RecordingMessages quiet;
    return selector.ConfirmHighlighted(list.at(0), folders, quiet) ==
           RomSelector::OkOutcome::Accept;
  };
  session->form().OnSourceCommand(ids::kCmdRomG1);
  EXPECT_EQ(session->document().patch().sources[0].romName, "square.rom");
  EXPECT_EQ(session->document().patch().sources[0].romPath,
            JoinRomPath(temp / "rom", "square.rom"));
  EXPECT_EQ(session->form().combo(ids::kGen1Waveform).items[12], "square.rom");
  // Mix choice 4 plays generator 1 alone, so sound in the preview comes from the chosen ROM.
  session->form().OnMixClicked(4);  // G1 alone
  session->Preview();
  EXPECT_TRUE(HasSound(ReadAll(session->document().playWavPath())));

  // The randomizer picks through the selector; a broken file is reported and still taken.
  for (uint32_t seed = 1; seed < 40; ++seed) {
    session->runState().random.Seed(seed);
    messages.texts.clear();
    session->Randomize(RandomizeGroup::Generator);
    for (int g = 0; g < 2; ++g) {
      const std::string& name = session->document().patch().sources[g].romName;
      EXPECT_TRUE(name == "square.rom" || name == "broken.rom") << name;
      EXPECT_EQ(session->document().patch().sources[g].romPath, JoinRomPath(temp / "rom", name));
    }
    // Each generator that ends up with broken.rom accounts for one message, so 0, 1 or 2 are
    // expected per seed.
    const int broken = (session->document().patch().sources[0].romName == "broken.rom") +
                       (session->document().patch().sources[1].romName == "broken.rom");
    EXPECT_EQ(static_cast<int>(messages.texts.size()), broken) << seed;
  }
}

}  // namespace
}  // namespace plim
