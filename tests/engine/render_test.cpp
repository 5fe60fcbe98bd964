// The render pipeline: what can be derived by hand (lengths, progress, formulas, wiring that
// shows in the random generator or in silence). The exact samples of whole renders with every
// stage on are pinned in golden_test.cpp.
#include "engine/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "tests/support/core_fakes.h"
#include "tests/support/editor_envelopes.h"
#include "tests/support/golden.h"

namespace plim {
namespace {

constexpr int32_t kFull = 2147483647;

using plim::testing::RecordingProgress;
using plim::testing::ResetInput;

uint32_t FixedClock() {
  return 424242u;
}

struct RenderFixture {
  explicit RenderFixture(int32_t capacity = 441000) : renderer(capacity) {
    state.clockSeconds = FixedClock;
    state.random.Seed(7);
  }
  int32_t Render(const RenderInput& in, int32_t maxSize = 441000, int32_t generalPitch = 3,
                 SampleSourceSeam* sources = nullptr) {
    progress.positions.clear();
    return renderer.Render(in, RenderSettings{maxSize, generalPitch}, state, progress, sources);
  }
  std::vector<int32_t> Main() const {
    return std::vector<int32_t>(renderer.mainBuffer(),
                                renderer.mainBuffer() + renderer.sampleCount());
  }
  Renderer renderer;
  RunState state;
  RecordingProgress progress;
};

const std::vector<int> kProgress = {20, 40, 50, 60, 65, 70, 75, 80, 90};

TEST(Render, ResetPatchReportsProgressAndLength) {
  RenderFixture f;
  EXPECT_EQ(f.Render(ResetInput()), 33075);
  EXPECT_EQ(f.renderer.sampleCount(), 33075);
  EXPECT_EQ(f.progress.positions, kProgress);
  // Normalised: the loudest sample reaches full scale, then master volume 100 clears the last
  // two decimal digits.
  int64_t peak = 0;
  for (int32_t v : f.Main()) {
    peak = std::max<int64_t>(peak, std::llabs(v));
    ASSERT_EQ(v % 100, 0);
  }
  EXPECT_EQ(peak, 2147483600);

  // Same positions whichever optional stage runs.
  RenderInput all = ResetInput();
  all.patch.optInsertEdit = 1;
  all.patch.distOn = 1;
  all.patch.highPassOn = 1;
  all.patch.filter[0].lowPassOn = 1;
  f.Render(all);
  EXPECT_EQ(f.progress.positions, kProgress);
}

TEST(Render, SampleCountFollowsMaxSizeAndLength) {
  struct Case {
    int32_t capacity, maxSize, length, expected;
  };
  const Case cases[] = {
      {441000, 441000, 75, 33075},
      {441000, 441000, 1000, 441000},
      {441000, 441000, 1, 441},
      {999, 999, 1, 0},            // below 1000 samples and 1 permille: no samples at all
      {1000, 441000, 1000, 1000},  // the setting grew past the buffers: cut to them
      {441000, 1000, 500, 500},    // the setting shrank: its own length
      {2000, 0, 1000, 2000},       // an invalid setting falls back to 441000, then the cut
      {441000, -5, 75, 33075},
      {441000, 3000000, 75, 33075},
      {1000, 1000, 0, 1},  // a length outside 1..1000 is used at the slider's limit
      {1000, 1000, 5000, 1000},
      {1000, 1000, -2147483647 - 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.capacity << " " << c.maxSize << " " << c.length);
    RenderFixture f(c.capacity);
    RenderInput in = ResetInput();
    in.patch.lengthPermille = c.length;
    EXPECT_EQ(f.Render(in, c.maxSize), c.expected);
    EXPECT_EQ(f.progress.positions, kProgress);
  }
}

TEST(Render, SineEndToEnd) {
  // Generator 1 alone on "Sine", 7.7 semitones above A 440 (686.46 Hz, a period of 64.24
  // samples), 4410 samples, a flat amp envelope, master volume 70: the sine, normalised to
  // full scale (its peak is 2147483633), then divided by 100 and multiplied by 70. The
  // samples were worked out beforehand step by step; the hash stands for all 4410 of them.
  RenderFixture f;
  RenderInput in = ResetInput();
  in.patch.mixMode = kMixG1;
  in.patch.gen1Pitch = 5;
  in.patch.gen1Fine = -30;
  in.patch.lengthPermille = 10;  // 4410 samples
  in.patch.masterVolume = 70;
  in.patch.ampEnvelope = testing::EditorFlatTopEnvelope();
  ASSERT_EQ(f.Render(in), 4410);
  const std::vector<int32_t> out = f.Main();
  const std::pair<int, int32_t> samples[] = {
      {0, 0},
      {1, 146787690},
      {2, 292172510},
      {21, 1331222200},
      {1000, -604923200},
      {1130, -801349220},
      {2205, 1348529770},
      {4409, -1096563370},
  };
  for (const auto& [i, expected] : samples)
    EXPECT_EQ(out[i], expected) << i;
  // The peak, a trough normalised to -2147483647: -21474836 * 70.
  EXPECT_EQ(*std::min_element(out.begin(), out.end()), -1503238520);
  EXPECT_EQ(testing::Fnv1a64(out), 12151723009667015212ull);
}

TEST(Render, GeneralPitchTransposesBothGenerators) {
  // "GeneralPitch" 15 with pitch 0 is the same sound as "GeneralPitch" 3 with pitch 12.
  RenderInput high = ResetInput();
  high.patch.gen2Waveform = 6;
  RenderFixture a(44100), b(44100);
  a.Render(high, 44100, 15);
  RenderInput shifted = high;
  shifted.patch.gen1Pitch = shifted.patch.gen2Pitch = 12;
  b.Render(shifted, 44100, 3);
  EXPECT_EQ(a.Main(), b.Main());
  RenderFixture c(44100);
  c.Render(high, 44100, 3);
  EXPECT_NE(a.Main(), c.Main());
}

TEST(Render, SilentGeneratorsGiveSilence) {
  RenderFixture f;
  RenderInput in = ResetInput();
  in.patch.gen1Volume = in.patch.gen2Volume = 0;
  in.patch.filter[0].lowPassOn = in.patch.filter[1].lowPassOn = 1;
  in.patch.highPassOn = 1;
  in.patch.distOn = 1;
  f.Render(in);
  for (int32_t v : f.Main())
    ASSERT_EQ(v, 0);

  // "Lpf" with a silent generator 1 stays silent too.
  in.patch.mixMode = kMixLpf;
  in.patch.gen2Volume = 100;
  f.Render(in);
  for (int32_t v : f.Main())
    ASSERT_EQ(v, 0);
}

TEST(Render, SingleGeneratorModesSkipTheOtherGenerator) {
  // The skipped generator would draw from the random generator if it ran.
  for (int32_t mode : {kMixG1, kMixG2}) {
    RenderFixture f(44100);
    RenderInput in = ResetInput();
    in.patch.mixMode = mode;
    (mode == kMixG1 ? in.patch.gen2Waveform : in.patch.gen1Waveform) = 5;  // Noise
    f.state.random.Seed(99);
    f.Render(in, 44100);
    RandomGenerator untouched;
    untouched.Seed(99);
    EXPECT_EQ(f.state.random.Next(), untouched.Next()) << mode;
  }
}

TEST(Render, SyncInG2ModeStillUsesGenerator1Period) {
  RenderFixture f(44100);
  RenderInput in = ResetInput();
  in.patch.mixMode = kMixG2;
  in.patch.gen2Waveform = 1;
  in.patch.gen2Pitch = -7;
  in.patch.gen2Sync = 1;
  in.patch.ampEnvelope = testing::EditorFlatTopEnvelope();
  const int32_t n = f.Render(in, 44100);
  const std::vector<int32_t> out = f.Main();
  // Generator 1's period is 84.28 samples: generator 2 restarts every 84 samples.
  for (int k = 0; k + 84 < n; ++k)
    ASSERT_NEAR(out[k + 84], out[k], 300) << k;
  in.patch.gen2Sync = 0;
  f.Render(in, 44100);
  EXPECT_GT(std::abs(static_cast<double>(f.Main()[84]) - f.Main()[0]), 1e6);
}

TEST(Render, PhaseReseedsFromTheClock) {
  RenderFixture f(44100);
  RenderInput in = ResetInput();
  in.patch.editPhaseOn = 1;
  f.Render(in, 44100);
  RandomGenerator expected;
  expected.Seed(FixedClock());
  EXPECT_EQ(f.state.random.Next(), expected.Next());
  // A sound of no samples (MaxSize 1 at length 75) runs no stage, and still reseeds.
  f.state.random.Seed(99);
  ASSERT_EQ(f.Render(in, 1), 0);
  expected.Seed(FixedClock());
  EXPECT_EQ(f.state.random.Next(), expected.Next());
}

// Two "Noise" generators and "Phase" share the program's one random generator: generator 1
// draws all its samples, then generator 2 goes on from there, and only then does "Phase"
// reseed it from the clock. The expected sounds (FNV-1a of the int32 samples, and a few
// samples) were computed apart from the engine, from the formulas of each stage, with seed 7
// and the clock at 424242; generator 2 is 7 semitones up, "Phase" at 50, MaxSize 8820 (661
// samples).
TEST(Render, TwoNoiseGeneratorsDrawInTurnBeforePhaseReseeds) {
  struct Case {
    int32_t mixMode;
    uint64_t hash;
    int32_t samples[5];  // at 1, 2, 3, 100 and 330
  };
  const Case cases[] = {
      {kMixAverage, 0x90c86baf591c7055ull, {1152900, 1781800, 6503300, 1284268200, -297190800}},
      {kMixFm, 0x4991366d0d06a445ull, {-1591500, 6466500, -86143700, -761778600, -198723700}},
      {kMixProduct, 0x5c25d2079bea4f26ull, {11200, 12400, 86300, 447582000, 144275000}},
      {kMixRemainder, 0xe95bceb42f3be08dull, {721700, 810700, 2395000, 746950100, 8972900}},
      {kMixG1, 0xb0f4521ba557280dull, {572600, 1572900, 1900300, 1544642200, -230384200}},
      {kMixG2, 0x7a8ff710a8099800ull, {842800, 2315100, 2797000, -1459831400, -28090200}},
      {kMixSweep, 0x0b678dfc085cc0ceull, {629100, 1722600, 2115900, 1544721700, -329313400}},
      {kMixLpf, 0xe571fbe5153f4c9full, {0, 0, 100, 767191600, -909748700}},
  };
  // As the program runs, and with the chains on two threads in blocks of a few samples.
  const RenderTuning tunings[] = {RenderTuning{}, RenderTuning{.parallelMinimum = 2},
                                  RenderTuning{.parallelMinimum = 2, .pipelineBlock = 7}};
  for (const RenderTuning& tuning : tunings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.mixMode);
      Renderer renderer(8820, tuning);
      RunState state;
      state.clockSeconds = FixedClock;
      state.random.Seed(7);
      RenderInput in = ResetInput();
      in.patch.gen1Waveform = in.patch.gen2Waveform = 5;  // Noise
      in.patch.gen2Pitch = 7;
      in.patch.mixMode = c.mixMode;
      in.patch.editPhaseOn = 1;
      in.patch.editPhase = 50;
      RecordingProgress progress;
      ASSERT_EQ(renderer.Render(in, RenderSettings{8820, 3}, state, progress, nullptr), 661);
      const int32_t* out = renderer.mainBuffer();
      EXPECT_EQ(testing::Fnv1a64(out, 661), c.hash);
      const int32_t at[5] = {out[1], out[2], out[3], out[100], out[330]};
      EXPECT_TRUE(std::equal(at, at + 5, c.samples));
      // The reseed came last: the generator goes on from the clock's seed.
      EXPECT_EQ(state.random.Next(), 9178);
    }
  }
}

TEST(Render, ResetPatchWithTwoNoiseGeneratorsInRemainderModeIsNotSilent) {
  // Equal periods and the seed equal to the clock (a patch just opened): if generator 2 drew
  // after the reseed it would replay generator 1's samples, and g1 % g1 is 0 throughout.
  RenderFixture f(441000);
  f.state.random.Seed(FixedClock());
  RenderInput in = ResetInput();
  in.patch.gen1Waveform = in.patch.gen2Waveform = 5;
  in.patch.mixMode = kMixRemainder;
  in.patch.editPhaseOn = 1;
  ASSERT_EQ(f.Render(in), 33075);
  const std::vector<int32_t> out = f.Main();
  // Computed apart from the engine as above: 33072 samples are not 0.
  EXPECT_EQ(std::count(out.begin(), out.end(), 0), 3);
  EXPECT_EQ(testing::Fnv1a64(out), 0x45ae93ccad8598b4ull);
  EXPECT_EQ(out[1], 2000);
  EXPECT_EQ(out[1000], 68576100);
  EXPECT_EQ(out[20000], -98194100);
}

struct FillEverythingSource : SampleSourceSeam {
  void RenderSource(int, int, double, int32_t, int32_t* samples, int32_t capacity) override {
    for (int32_t i = 0; i < capacity; ++i)
      samples[i] = 1000000 + i;
  }
};

TEST(Render, EachRenderStartsFromClearedBuffers) {
  // "FM" reads generator 1 one sample past the sound, so leftovers of a longer earlier sound
  // (or of a sample source that wrote the whole buffer) would show.
  RenderInput fm = ResetInput();
  fm.patch.mixMode = kMixFm;
  fm.patch.gen1Waveform = 1;
  fm.patch.gen2Volume = 3;
  fm.patch.lengthPermille = 100;

  RenderFixture fresh(20000);
  fresh.Render(fm, 20000);
  const std::vector<int32_t> expected = fresh.Main();

  RenderFixture reused(20000);
  RenderInput longer = ResetInput();
  longer.patch.gen1Waveform = kWaveformRom;
  longer.patch.lengthPermille = 1000;
  FillEverythingSource source;
  reused.Render(longer, 20000, 3, &source);
  reused.Render(fm, 20000);
  EXPECT_EQ(reused.Main(), expected);
}

TEST(Render, NothingOfAnEarlierSoundSurvivesInSilence) {
  RenderFixture f(20000);
  RenderInput loud = ResetInput();
  loud.patch.lengthPermille = 1000;
  loud.patch.gen1Waveform = 6;
  struct Case {
    int32_t mixMode, gen1Waveform;
  };
  // No mix button selected; a generator with no waveform selected played alone.
  for (const Case c : {Case{8, 0}, Case{-1, 0}, Case{kMixG1, -1}, Case{kMixG1, 99}}) {
    f.Render(loud, 20000);
    RenderInput quiet = ResetInput();
    quiet.patch.lengthPermille = 500;
    quiet.patch.mixMode = c.mixMode;
    quiet.patch.gen1Waveform = c.gen1Waveform;
    f.Render(quiet, 20000);
    for (int32_t v : f.Main())
      ASSERT_EQ(v, 0) << c.mixMode << " " << c.gen1Waveform;
  }
}

TEST(Render, AnyPatchValuesAreSafe) {
  // Values straight from a damaged patch file: nothing may crash or read out of bounds.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int32_t extremes[] = {-2147483647 - 1, -1, 0, 2, 1000, 2147483647};
  for (int32_t v : extremes) {
    SCOPED_TRACE(v);
    RenderInput in = ResetInput();
    PatchParams& p = in.patch;
    p.gen1Waveform = v;
    p.gen2Waveform = v == 2 ? 7 : v;
    p.gen1Pitch = p.gen2Pitch = p.gen1Fine = p.gen2Fine = v;
    p.gen1Volume = p.gen2Volume = p.masterVolume = v;
    p.gen1Reverse = p.gen2Sync = p.gen2Lfo = v;
    p.mixMode = v == 2 ? kMixFm : v;
    p.editShiftOn = p.editTimesOn = p.editSqrtPulseOn = p.editModOn = v;
    p.editIirOn = p.editNazoOn = p.editFirSweepOn = p.editPhaseOn = v;
    p.editShift = p.editTimes = p.editSqrtPulse = p.editMod = v;
    p.editIir = p.editNazo = p.editFirSweep = p.editPhase = v;
    for (auto& fp : p.filter) {
      fp.lowPassOn = fp.insert = v;
      fp.resonance = v;
      for (auto& pt : fp.envelope.points)
        pt = {v * 1e300, nan};
    }
    p.highPassOn = p.highPass = p.distOn = p.distAmount = p.distHardness = v;
    p.optTurn = p.optInsertEdit = p.optSineFm = p.optSawFm = p.optPlusZ2 = v;
    p.optMinusZ8 = p.optChange = p.optTimesZ1 = p.optSmooth = p.optOneBit = v;
    p.lengthPermille = v;
    for (size_t i = 0; i < p.ampEnvelope.points.size(); ++i)
      p.ampEnvelope.points[i] = {v * 30.0 * static_cast<double>(i), i % 2 == 1 ? nan : v * 1e300};
    RenderFixture f(20000);
    const int32_t n = f.Render(in, 20000, v);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 20000);
    EXPECT_EQ(f.progress.positions, kProgress);
  }
}

}  // namespace
}  // namespace plim
