// Golden outputs: the exact int32 samples of every filter run, every edit effect, option and
// output stage, and of whole renders of patches that together switch every stage on.
//
// The values in the tables below were taken from the renderer's output at the time the engine
// was checked bit-exact against an independent implementation. They are not derived from the
// code they guard: any change to them changes the sound. To regenerate them after a deliberate
// change of the sound, run
//   PLIM_GOLDEN_PRINT=1 build/release/bin/engine_tests --gtest_filter='Golden*'
// which prints every table in source form instead of comparing; paste the printed rows over
// the tables.
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/edit_effects.h"
#include "engine/filters.h"
#include "engine/output_stages.h"
#include "engine/render.h"
#include "tests/support/editor_envelopes.h"
#include "tests/support/every_stage.h"
#include "tests/support/whole_buffer.h"

namespace plim {
namespace {

using namespace plim::testing;

using plim::testing::Fnv1a64;
using plim::testing::GoldenPrintMode;
using plim::testing::ResetInput;

// The filters truncate their recursions either through an integer conversion or with the
// processor's rounding instruction; both must give the golden values. This is the only place
// the test chooses the path. Printing the tables uses the portable path alone.
void RunOnRoundingPaths(const std::function<void(const char* path, FilterRounding)>& body) {
  // The portable path always runs, and runs first, so print mode takes its tables from the
  // integer-conversion truncation alone; the instruction path must then reproduce them bit for
  // bit.
  body("portable", FilterRounding::kPortable);
  // Print mode skips the second pass so that every table is printed once.
  if (!GoldenPrintMode()) {
    // Stays portable where the processor lacks the instruction.
    body(FilterRoundInstructionAvailable() ? "round instruction" : "portable (no instruction)",
         FilterRounding::kRoundInstruction);
  }
}

// Runs body once as the program runs, and again with every chain of stages shared between two
// threads even when short, in the program's blocks and in blocks of a few samples: all must give
// the same samples.
void RunWholeAndInHalves(const std::function<void(const char* split, const RenderTuning&)>& body) {
  // The default tuning is the program's own thread threshold and block size; in print mode it is
  // the only run, so the printed tables come from it.
  body("as the program runs", RenderTuning{});
  // Outside print mode the same body runs four times in all, and every run compares against the
  // same table, so any seam between threads or blocks that changes a sample fails.
  if (!GoldenPrintMode()) {
    // A parallel minimum of 2 lets even the 2400-sample test signals and the few-sample renders be
    // split across two threads.
    body("chains on two threads", RenderTuning{.parallelMinimum = 2});
    // Blocks of 1 and 7 put block edges inside the first samples, where the filters drop their
    // first two inputs, and at uneven offsets; state carried between blocks must give the same
    // samples as one whole pass.
    for (const int32_t block : {1, 7, 64}) {
      // The name is built as a std::string first, so the c_str pointer stays valid for as long as
      // body runs.
      const std::string name = "chains on two threads, blocks of " + std::to_string(block);
      // Designated initializers leave every other tuning field at its default, including the
      // filter rounding, which the callers set separately.
      body(name.c_str(), RenderTuning{.parallelMinimum = 2, .pipelineBlock = block});
    }
  }
}

// A test signal with large values, so that every truncation and every 1/256 step shows: a
// fast saw near full scale plus a pseudo-random part from a fixed generator, in integer
// arithmetic only. 2400 samples, so that "Phase" reaches back at every amount used here.
constexpr int32_t kSignalLength = 2400;
std::vector<int32_t> LoudSignal() {
  std::vector<int32_t> s(kSignalLength);
  // A fixed seed makes the signal the same on every run and on every machine, which the hashes
  // depend on.
  uint32_t state = 12345u;
  for (int32_t i = 0; i < kSignalLength; ++i) {
    // This is a linear congruential step in unsigned arithmetic, so it wraps modulo 2^32 without
    // undefined behaviour.
    state = state * 1103515245u + 12345u;
    // (i * 7) % 64 goes 0, 7, 14, …, so the saw climbs by seven of its 64 steps per sample and
    // wraps about every nine samples; i * 7 stays below 16800, far from overflow.
    const int32_t saw = ((i * 7) % 64 - 32) * 50000000;                  // -1.6e9 .. 1.55e9
    // Shifting right by 4 leaves 28 bits, 0 .. 2^28 - 1; subtracting 2^27 centres it on zero.
    const int32_t noise = static_cast<int32_t>(state >> 4) - (1 << 27);  // +-1.3e8
    // The sum stays inside int32: the extremes are about -1.6e9 - 1.34e8 and 1.55e9 + 1.34e8, both
    // well within ±2.147e9.
    s[i] = saw + noise;
  }
  // Returned by value; each case gets its own fresh copy to modify in place.
  return s;
}
// The same shape at a level where integer divisions of small values matter.
std::vector<int32_t> QuietSignal() {
  // Starts from the loud signal so that the quiet one keeps the same shape sample for sample.
  std::vector<int32_t> s = LoudSignal();
  for (int32_t& v : s)
    v /= 211;
  return s;
}

// Samples stored besides the hash: the first ones a recursion produces, and a spread.
constexpr std::array<int32_t, 8> kPickIndexes = {2, 3, 17, 64, 131, 199, 1500, 2399};

// One row of a table: hash is FNV-1a 64 over every output sample, and picks holds the samples at
// kPickIndexes in the same order.
struct SignalGolden {
  const char* name;
  uint64_t hash;
  std::array<int32_t, kPickIndexes.size()> picks;
};

// The name must equal the golden row's name at the same position, because rows are matched by
// position and then checked by name.
struct SignalCase {
  std::string name;
  std::function<std::vector<int32_t>()> run;  // returns the kSignalLength output samples
};

// Prints a row in exactly the SignalGolden initializer form: %016llx pads the hash to 16 hex
// digits and the ull suffix makes it a valid literal to paste.
void PrintSignalRow(const std::string& name, const std::vector<int32_t>& out) {
  std::printf("    {\"%s\", 0x%016llxull, {", name.c_str(),
              static_cast<unsigned long long>(Fnv1a64(out)));
  // Every pick after the first is preceded by ", ".
  for (size_t k = 0; k < kPickIndexes.size(); ++k)
    std::printf("%s%d", k == 0 ? "" : ", ", out[static_cast<size_t>(kPickIndexes[k])]);
  std::printf("}},\n");
}

// In print mode it prints each case instead of checking it; otherwise it runs each case and
// compares it with the row in the same position.
void CheckSignalGoldens(const char* table, const std::vector<SignalCase>& cases,
                        const std::vector<SignalGolden>& goldens) {
  // Returning early in print mode means no comparison runs, so a stale table cannot fail while it
  // is being regenerated.
  if (GoldenPrintMode()) {
    std::printf("// %s\n", table);
    for (const SignalCase& c : cases)
      PrintSignalRow(c.name, c.run());
    return;
  }
  // A count mismatch stops the check here, before goldens[i] could be read past its end; this
  // happens when a case was added or removed without regenerating the table.
  ASSERT_EQ(cases.size(), goldens.size()) << table << ": regenerate the table";
  for (size_t i = 0; i < cases.size(); ++i) {
    const SignalCase& c = cases[i];
    const SignalGolden& g = goldens[i];
    SCOPED_TRACE(c.name);
    // Because rows are paired by index, a reordered case list would otherwise compare each output
    // against the wrong row.
    ASSERT_EQ(c.name, g.name) << table << ": rows out of order";
    // Each case's run builds its own input signal, so no case sees another case's output.
    const std::vector<int32_t> out = c.run();
    // The size check comes before the picks, which index up to sample 2399.
    ASSERT_EQ(out.size(), static_cast<size_t>(kSignalLength));
    // The picks are checked before the hash so that a failure names a sample and shows its value;
    // the hash then covers every sample that the picks miss.
    for (size_t k = 0; k < kPickIndexes.size(); ++k)
      EXPECT_EQ(out[static_cast<size_t>(kPickIndexes[k])], g.picks[k])
          << "sample " << kPickIndexes[k];
    EXPECT_EQ(Fnv1a64(out), g.hash);
  }
}

// Pairs the five x positions with the five levels into the envelope's points, in order.
Envelope MakeEnvelope(std::array<double, 5> xs, std::array<double, 5> ys) {
  Envelope e;
  for (int i = 0; i < 5; ++i)
    e.points[static_cast<size_t>(i)] = {xs[static_cast<size_t>(i)], ys[static_cast<size_t>(i)]};
  return e;
}

// Runs the envelope low-pass in place over the loud signal and returns the filtered samples.
std::vector<int32_t> RunEnvelopeFilter(int32_t resonance, const Envelope& envelope,
                                       int32_t outputLevel, const RenderTuning& tuning) {
  std::vector<int32_t> s = LoudSignal();
  // The settings are given in the order resonance, envelope, output level, the same order the
  // filter tests use.
  RunEnvelopeLowPass(s.data(), kSignalLength,
                     EnvelopeLowPassSettings{resonance, envelope, outputLevel}, tuning);
  return s;
}

// Generator 2's part in a modulated run, the same for lfo 0 and 1: a first half sweeping the
// whole cutoff range of a full-level generator 2 (and past both ends, where the index stops
// at 0 or 99), a second half sweeping the range of an LFO one hundredth as loud.
std::vector<int32_t> RunModulatedFilter(int32_t lfo, const RenderTuning& tuning) {
  // The filter's input is the loud signal; the control built below drives only its cutoff index.
  std::vector<int32_t> s = LoudSignal();
  std::vector<int32_t> control(kSignalLength);
  for (int32_t i = 0; i < kSignalLength; ++i) {
    // The first 1200 samples use the large scale and the last 1200 use a scale one hundredth as
    // large.
    const int64_t scale = i < kSignalLength / 2 ? 21913098 : 219130;
    // i % 101 - 50 runs -50 .. 50, so with the large scale the control reaches ±2191309800, beyond
    // int32; that is why the arithmetic is done in int64. (i * 31) % 997 adds a small ripple of 0
    // .. 996.
    const int64_t c = int64_t{i % 101 - 50} * 2 * scale + (i * 31) % 997;
    // Clamping pins the overshoot to the int32 limits; for example, i = 0 gives -2191309800, which
    // is stored as -2147483648.
    control[static_cast<size_t>(i)] =
        static_cast<int32_t>(std::clamp<int64_t>(c, -2147483647 - 1, 2147483647));
  }
  // Both lfo values get the same control, so any difference between their two rows comes from the
  // lfo flag alone.
  RunModulatedLowPass(s.data(), kSignalLength, control.data(), lfo, tuning);
  return s;
}

// Runs the high-pass at the given setting over the loud signal.
std::vector<int32_t> RunHighPass(int32_t setting, const RenderTuning& tuning) {
  std::vector<int32_t> s = LoudSignal();
  ApplyHighPass(s.data(), kSignalLength, setting, tuning);
  return s;
}

// Each closure captures tuning by value, so every case runs later on the split and rounding path
// chosen by the caller. The push order is the table's row order: 12 low-pass rows, the shortened
// one, 2 modulated and 4 high-pass, 19 in all.
std::vector<SignalCase> FilterCases(const RenderTuning& tuning) {
  // The amp editor's reset shape, so the filter rows also cover the levels that the editor's pixel
  // conversion produces.
  const Envelope reset = testing::EditorResetEnvelope();
  const Envelope rising = MakeEnvelope({0, 25, 50, 75, 100}, {0, 20, 45, 80, 99});
  const Envelope falling = MakeEnvelope({0, 10, 40, 70, 100}, {95, 70, 30, 12, 3});
  // Segments that stop at 60 %: the rest of the sound is cleared.
  const Envelope shortened = MakeEnvelope({0, 15, 30, 45, 60}, {50, 90, 10, 60, 40});
  std::vector<SignalCase> cases;
  // Three resonances, from the lowest to the highest; each gets two reset-shape rows (levels 100
  // and 40), a rising one and a falling one.
  for (int32_t reso : {1, 50, 99}) {
    for (int32_t level : {100, 40}) {
      cases.push_back(
          {"lowpass reset reso " + std::to_string(reso) + " level " + std::to_string(level),
           [=] { return RunEnvelopeFilter(reso, reset, level, tuning); }});
    }
    cases.push_back({"lowpass rising reso " + std::to_string(reso),
                     [=] { return RunEnvelopeFilter(reso, rising, 100, tuning); }});
    // The falling shape runs at output level 73, so the level scaling is also checked at a value
    // that is neither full nor the 40 used above.
    cases.push_back({"lowpass falling reso " + std::to_string(reso),
                     [=] { return RunEnvelopeFilter(reso, falling, 73, tuning); }});
  }
  // With the last point at 60 %, samples from 1440 of the 2400 on are cleared; the golden picks at
  // 1500 and 2399 are accordingly 0.
  cases.push_back(
      {"lowpass shortened reso 30", [=] { return RunEnvelopeFilter(30, shortened, 100, tuning); }});
  // The two modulated rows share the control signal; only the lfo flag differs.
  cases.push_back({"modulated lfo 0", [=] { return RunModulatedFilter(0, tuning); }});
  cases.push_back({"modulated lfo 1", [=] { return RunModulatedFilter(1, tuning); }});
  // Settings 0, 20, 55 and 100 cover both ends of the slider, the 110 Hz point and one value in
  // between.
  for (int32_t setting : {0, 20, 55, 100})
    cases.push_back(
        {"highpass " + std::to_string(setting), [=] { return RunHighPass(setting, tuning); }});
  return cases;
}

// One row per filter run: name, FNV-1a 64 of the output, samples at kPickIndexes.
// Golden values (see the top of this file): taken from the renderer's output when the engine
// was checked bit-exact against an independent implementation; regenerate with
// PLIM_GOLDEN_PRINT=1 build/release/bin/engine_tests --gtest_filter='Golden*'
const std::vector<SignalGolden> kFilterGoldens = {
    {"lowpass reset reso 1 level 100",
     0xdb30be81c068be66ull,
     {0, -298698, 1520767, -20802445, -1274009437, 797708601, 19967221, 0}},
    {"lowpass reset reso 1 level 40",
     0x7dd0bc1fc6de4adeull,
     {0, -119479, 608306, -8320978, -509603774, 319083440, 7986888, 0}},
    {"lowpass rising reso 1",
     0x9b9adf0ef4a1dcc4ull,
     {0, -250644, -132524, 3835538, -20823367, -33673477, 1539029386, -809594018}},
    {"lowpass falling reso 1",
     0x9e8bc0172ea4ebe0ull,
     {0, -764607888, 857218331, 1167755088, -902367757, 527077180, -10412197, -19738364}},
    {"lowpass reset reso 50 level 100",
     0xbc119664d3635adcull,
     {0, -4203, 25330, -4142773, -261336094, 493381412, -13709580, 0}},
    {"lowpass reset reso 50 level 40",
     0x8d1d4a49f0266a06ull,
     {0, -1681, 10132, -1657109, -104534437, 197352565, -5483832, 0}},
    {"lowpass rising reso 50",
     0x2daf8ee9b807e683ull,
     {0, -3590, -217, 159267, -548407, -1856490, 43533160, -771224162}},
    {"lowpass falling reso 50",
     0x9c30f29a1d5a4de5ull,
     {0, -649730719, 476222383, 636024738, -983854791, -321438970, -7872176, -7256349}},
    {"lowpass reset reso 99 level 100",
     0x03b6e12b84f76a45ull,
     {0, -34, 235, -38276, -523873, 132515690, 1338073810, 0}},
    {"lowpass reset reso 99 level 40",
     0x86b7e0d132a25cb5ull,
     {0, -13, 94, -15310, -209549, 53006276, 535229524, 0}},
    {"lowpass rising reso 99",
     0x1a3b875b24bf5b4aull,
     {0, -125, -24, 5610, -20587, -71271, -2460931, 1353389346}},
    {"lowpass falling reso 99",
     0x9a2113fcdf95109cull,
     {0, -17253925, 765574, -8224523, -8325746, -15012321, -682434486, -1567663062}},
    {"lowpass shortened reso 30",
     0xaa3dd351e974c0d2ull,
     {0, -11309646, 26603277, -105147501, -167902969, -291192355, 0, 0}},
    {"modulated lfo 0",
     0xa7f6015115476cfbull,
     {0, -333, -482, 84, -2123384027, -101060906, 1208301, 1004267}},
    {"modulated lfo 1",
     0x2a215d1583b83968ull,
     {0, -3161750, 3544728, -149807785, -3709363, -28123666, -106343365, 166972133}},
    {"highpass 0",
     0x14e0918f41c560fbull,
     {1101655569, 1166971641, -54177817, -1609339451, 1078991993, -482121949, 229428161,
      740631836}},
    {"highpass 20",
     0x33937f931b6dbaa4ull,
     {1084749868, 1137099495, -169632267, -1925174004, 835586395, -678713143, 266309059,
      760093170}},
    {"highpass 55",
     0xf965a3a9ae815468ull,
     {881409722, 801931659, 1148616827, 1599690583, 1389017705, 1152001837, 1542074776,
      1296432565}},
    {"highpass 100",
     0xe9a0a460a15c95d0ull,
     {-34559118, 34772743, 30525261, 208940353, 54125067, 16000068, 203789599, 1333214}},
};

// Outside print mode the filter table is checked eight times: four splits times two rounding
// paths. In print mode it runs once, split as the program runs and on the portable path.
TEST(Golden, FilterRunsOnBothRoundingPaths) {
  RunWholeAndInHalves([](const char* split, const RenderTuning& tuning) {
    SCOPED_TRACE(split);
    RunOnRoundingPaths([&](const char* path, FilterRounding rounding) {
      SCOPED_TRACE(path);
      // Copying the tuning keeps the split's thread and block settings and replaces only the
      // filter rounding.
      RenderTuning onPath = tuning;
      onPath.filterRounding = rounding;
      CheckSignalGoldens("kFilterGoldens", FilterCases(onPath), kFilterGoldens);
    });
  });
}

using BufferStage = std::function<void(int32_t*, int32_t, const RenderTuning&)>;

// Builds the rows of kStageGoldens in table order: each edit at its three amounts and its first
// amount quiet, each option loud and quiet, then the amp envelopes, distortion, normalize and
// master volume.
std::vector<SignalCase> StageCases(const RenderTuning& tuning) {
  // A quiet case gets " quiet" appended to its name, which is how the loud and quiet rows of one
  // stage are told apart.
  auto StageCase = [&tuning](std::string name, bool quiet, BufferStage stage) {
    // The stored run copies stage and tuning into itself, because it is called later by
    // CheckSignalGoldens, after StageCase has returned.
    return SignalCase{std::move(name) + (quiet ? " quiet" : ""), [quiet, stage, tuning] {
                        std::vector<int32_t> s = quiet ? QuietSignal() : LoudSignal();
                        stage(s.data(), kSignalLength, tuning);
                        return s;
                      }};
  };
  // An edit effect with the three amounts it is checked at; only the first amount is also run on
  // the quiet signal.
  struct Edit {
    const char* name;
    void (*apply)(int32_t*, int32_t, int32_t, const RenderTuning&);
    std::array<int32_t, 3> amounts;
  };
  // The amounts include each slider's lowest value or a value near it, and its top: Mod starts at
  // 1 and Iir goes up to 200.
  const Edit edits[] = {
      {"Shift", EditShift, {0, 30, 100}},
      {"Times", EditTimes, {0, 37, 100}},
      {"SqrtPulse", EditSqrtPulse, {0, 45, 100}},
      {"Mod", EditMod, {1, 33, 100}},
      {"Iir", EditIir, {0, 77, 200}},
      {"Nazo", EditNazo, {5, 60, 100}},
      {"FirSweep", EditFirSweep, {1, 42, 100}},
      {"Phase", EditPhase, {10, 50, 100}},
  };
  // Options take no amount, so their functions already have BufferStage's shape.
  struct Option {
    const char* name;
    void (*apply)(int32_t*, int32_t, const RenderTuning&);
  };
  const Option options[] = {
      {"Turn", OptionTurn},       {"SineFm", OptionSineFm}, {"SawFm", OptionSawFm},
      {"TimesZ1", OptionTimesZ1}, {"PlusZ2", OptionPlusZ2}, {"MinusZ8", OptionMinusZ8},
      {"Change", OptionChange},   {"Smooth", OptionSmooth}, {"OneBit", OptionOneBit},
  };
  std::vector<SignalCase> cases;
  // For each edit: three loud rows, then the quiet row at amounts[0], matching for example "edit
  // Shift 0", "30", "100" and "0 quiet" in the table.
  for (const Edit& e : edits) {
    for (int32_t a : e.amounts) {
      // Copying the function pointer out of the loop reference lets the [=] lambda hold the
      // pointer itself, not a reference to e.
      auto apply = e.apply;
      cases.push_back(
          StageCase(std::string("edit ") + e.name + " " + std::to_string(a), false,
                    [=](int32_t* b, int32_t n, const RenderTuning& t) { apply(b, n, a, t); }));
    }
    auto apply = e.apply;
    const int32_t a = e.amounts[0];
    cases.push_back(
        StageCase(std::string("edit ") + e.name + " " + std::to_string(a), true,
                  [=](int32_t* b, int32_t n, const RenderTuning& t) { apply(b, n, a, t); }));
  }
  for (const Option& o : options) {
    // Every option runs on both signals; the table shows that OneBit gives identical rows for the
    // two.
    for (bool quiet : {false, true}) {
      auto apply = o.apply;
      cases.push_back(StageCase(std::string("option ") + o.name, quiet, apply));
    }
  }
  // Starts and ends at level 0, so the last sample of the loud signal comes out 0, as the golden
  // pick at 2399 shows.
  const Envelope amp = MakeEnvelope({0, 12.5, 40, 77.7, 100}, {0, 100, 63.3, 20, 0});
  // The last point sits at 50 %, yet the golden picks at 1500 and 2399 are non-zero, unlike the
  // shortened low-pass, whose samples past its last point read 0.
  const Envelope ampEarlyEnd = MakeEnvelope({0, 10, 20, 30, 50}, {30, 90, 50, 70, 45});
  cases.push_back(StageCase(
      "amp envelope", false,
      [=](int32_t* b, int32_t n, const RenderTuning& t) { ApplyAmpEnvelope(b, n, amp, t); }));
  cases.push_back(
      StageCase("amp envelope early end", false, [=](int32_t* b, int32_t n, const RenderTuning& t) {
        ApplyAmpEnvelope(b, n, ampEarlyEnd, t);
      }));
  // The amp editor's reset shape, in percent as its pixels convert.
  cases.push_back(StageCase("amp envelope from pixels", false,
                            [](int32_t* b, int32_t n, const RenderTuning& t) {
                              // The same editor reset shape as the filter rows, here used as an
                              // amp envelope.
                              ApplyAmpEnvelope(b, n, testing::EditorResetEnvelope(), t);
                            }));
  // Amount and hardness pairs run from the lowest amount with hardness 0 up to both at 100.
  for (const auto& setting : {std::pair{1, 0}, std::pair{50, 30}, std::pair{100, 100}}) {
    const int32_t amount = setting.first;
    const int32_t hardness = setting.second;
    cases.push_back(
        StageCase("distortion " + std::to_string(amount) + " " + std::to_string(hardness), false,
                  [=](int32_t* b, int32_t n, const RenderTuning& t) {
                    ApplyDistortion(b, n, amount, hardness, t);
                  }));
  }
  // The quiet distortion row uses the middle setting only.
  cases.push_back(StageCase(
      "distortion 50 30", true,
      [](int32_t* b, int32_t n, const RenderTuning& t) { ApplyDistortion(b, n, 50, 30, t); }));
  // Loud and quiet normalize rows end up within a few tens of each other at the picks: normalizing
  // rescales each to full scale, and the remaining difference is the quiet signal's truncation.
  cases.push_back(StageCase("normalize", false, NormalizeToFullScale));
  cases.push_back(StageCase("normalize", true, NormalizeToFullScale));
  // Volumes 0, 37 and 100; at 0 every pick in the table is 0.
  for (int32_t volume : {0, 37, 100}) {
    cases.push_back(StageCase(
        "master volume " + std::to_string(volume), false,
        [=](int32_t* b, int32_t n, const RenderTuning& t) { ApplyMasterVolume(b, n, volume, t); }));
  }
  return cases;
}

// One row per effect, option and output stage on the loud and the quiet signal.
// Golden values (see the top of this file): taken from the renderer's output when the engine
// was checked bit-exact against an independent implementation; regenerate with
// PLIM_GOLDEN_PRINT=1 build/release/bin/engine_tests --gtest_filter='Golden*'
const std::vector<SignalGolden> kStageGoldens = {
    {"edit Shift 0",
     0xfe5cd6ab5b3ebcf6ull,
     {-1084992965, -877440234, 865713295, -396272342, -676332339, 545181542, -161791124,
      -551060957}},
    {"edit Shift 30",
     0x471bc305ad1ab4abull,
     {-440747870, -233195140, 1501569781, 247972752, -32087245, 1189426635, 482453970, -41034103}},
    {"edit Shift 100",
     0xfcca021be577383full,
     {1062490680, 1270043411, -1029587825, -265994726, 1219000585, -1081190614, -98753436,
      1335883328}},
    {"edit Shift 0 quiet",
     0x78c5105122b498e1ull,
     {-5142146, -4158484, 4102906, -1878069, -3205365, 2583798, -766782, -2611662}},
    {"edit Times 0",
     0xb49ffb40aa501029ull,
     {-890349149, -736876255, 1333542685, -1826559236, -534592494, 930643061, -1659294000,
      -516671164}},
    {"edit Times 37",
     0xa89437f137aacf21ull,
     {409807370, 1079507272, 1524128057, 619494287, 1962200047, -233979391, 1349378956,
      2040402213}},
    {"edit Times 100",
     0x1054a06d0b600428ull,
     {-394497737, 1154183287, 571756117, -1251774022, -1099556968, 801099939, 436084274,
      -918714458}},
    {"edit Times 0 quiet",
     0x1c5b7959216977daull,
     {-4219663, -3492304, 6320107, -8656678, -2533613, 4410630, -7863951, -2448678}},
    {"edit SqrtPulse 0",
     0x32e80b8850abd691ull,
     {-1947841637, -1911336117, 2028141737, -2092960280, -1850972199, 1956482306, -2072955334,
      -1844671477}},
    {"edit SqrtPulse 45",
     0x2b5e5b03a06bb839ull,
     {-24133690, -10107904, 154766860, -657902345, -2309677, 29583434, -422954363, -1974383}},
    {"edit SqrtPulse 100",
     0xf26e416b8f018fe6ull,
     {-112701, -16674, 6667177, -159909068, -652, 176230, -60617478, -462}},
    {"edit SqrtPulse 0 quiet",
     0x93919996011c0e60ull,
     {-1140579063, -1119202874, 1187599633, -1225554815, -1083856151, 1145638703, -1213840696,
      -1080166688}},
    {"edit Mod 1",
     0x939debdff3206a7aull,
     {-5000000, -5000000, 0, 0, -5000000, 5000000, -5000000, -5000000}},
    {"edit Mod 33",
     0x7342fefc86bb6be6ull,
     {-125000000, -155000000, 20000000, -130000000, -145000000, 165000000, -145000000, -125000000}},
    {"edit Mod 100",
     0x5ce5dee06aa1b65cull,
     {-300000000, -160000000, 200000000, -145000000, -485000000, 340000000, -495000000,
      -465000000}},
    {"edit Mod 1 quiet", 0xe8c77b779007ff1full, {0, 0, 5000000, -5000000, 0, 0, -5000000, 0}},
    {"edit Iir 0",
     0xe1ba861c85892944ull,
     {-1441602175, 1392401481, 1125579576, -482656083, 124459361, 63298484, -91856300, 61738701}},
    {"edit Iir 77",
     0xb1c5ddfbcfd17a84ull,
     {-93656368, 184608, 32163321, -59540460, -9886314, 22380567, -56024269, -11269512}},
    {"edit Iir 200",
     0xc12a57be3601aad9ull,
     {-1515688481, -1506903083, -1042783453, -463871024, -247436952, -99040660, 35282611,
      -35527624}},
    {"edit Iir 0 quiet",
     0x622e9e0faade93a1ull,
     {-6832235, 6599056, 5334490, -2287451, 589835, 299967, -435319, 292581}},
    {"edit Nazo 5",
     0xf51efe44982e4907ull,
     {-1209088515, -1209088515, -1209088515, -1209088515, -1209088515, -1209088515, -216967577,
      1142815281}},
    {"edit Nazo 60",
     0x6f4b335f1f2a94beull,
     {-1209088515, -1209088515, -297844505, 561505892, 1166761275, 846039147, 72047378,
      1510155629}},
    {"edit Nazo 100",
     0x14e8976ac99b0bbeull,
     {-1209088515, -669887505, 1212311532, 1236357215, -485993177, 846039147, 1498773989,
      -469701059}},
    {"edit Nazo 5 quiet",
     0xd7e2cdda6eea8cd7ull,
     {-5730277, -5730277, -5730277, -5730277, -5730277, -5730277, -1028282, 5416186}},
    {"edit FirSweep 1",
     0xf38bc7bce60f9791ull,
     {-799324227, -662500558, 1201787128, -1658444098, -479207912, 839343999, -1508430860,
      -469699043}},
    {"edit FirSweep 42",
     0xac5375d7b0a9678aull,
     {-385877234, -359635936, 770287876, -1573811816, -201015204, 564844858, -1507687120,
      -469618806}},
    {"edit FirSweep 100",
     0x413f3b542283df59ull,
     {198999000, 68806700, 159874300, -1454088100, 192525700, 176529000, -1506635000, -469505300}},
    {"edit FirSweep 1 quiet",
     0xfc0c1fd37d3c9b41ull,
     {-3788209, -3139792, 5695621, -7859917, -2271044, 3977870, -7148914, -2225991}},
    {"edit Phase 10",
     0x61a2648ebf9f4412ull,
     {-1009248416, -939488009, 101531558, -987310714, -776973198, 473785352, -1219758583,
      -409149133}},
    {"edit Phase 50",
     0x0d662dd90c15b11bull,
     {-809408318, -669887504, 531417865, -373724840, 45847133, 696440767, -378243254, -527354720}},
    {"edit Phase 100",
     0xcb0388b3edbde6aeull,
     {-809408318, -669887504, 855814332, -713888210, -371583935, 474011544, -1139674243,
      -74260541}},
    {"edit Phase 10 quiet",
     0x6af95a5cea7e5597ull,
     {-4783167, -4452549, 481193, -4679197, -3682336, 2245428, -5780844, -1939094}},
    {"option Turn",
     0x69456e6e7847467full,
     {-1338075330, -1477596143, 935172115, -486975251, -1661490471, 1301444500, -639034557,
      -1677782589}},
    {"option Turn quiet",
     0xb62392b68383e667ull,
     {-2143647590, -2144308826, 2141738095, -2139613940, -2145180363, 2143473983, -2140334601,
      -2145257577}},
    {"option SineFm",
     0x73c6b28488ac4d82ull,
     {-1500169914, -1986893372, -846996036, 2124641883, -2123733829, 1327189830, 2052255069,
      -2106145071}},
    {"option SineFm quiet",
     0x19d225f00f57ce96ull,
     {-24102136, -19947691, 36098637, -49442422, -14471844, 25192862, -44915473, -13986705}},
    {"option SawFm",
     0xd0bfc7f28cb40f53ull,
     {-1883150141, -1743629328, 138569708, 1560717076, -1559735000, -227702676, 1712776382,
      -1543442882}},
    {"option SawFm quiet",
     0x51de0b071599aab1ull,
     {-1077577881, -1076916645, -1067996271, -1081611531, -1076045108, -1069732159, -1080890870,
      -1075967894}},
    {"option TimesZ1",
     0xb0351b514c580646ull,
     {455717696, 252487379, 512280069, -955994025, 214901646, 241872890, -1052778336, 141612870}},
    {"option TimesZ1 quiet",
     0x71c27083e5fa11adull,
     {10236, 5671, 11506, -21472, 4826, 5432, -23646, 3180}},
    {"option PlusZ2",
     0x856959c5d954dce5ull,
     {-1160737515, -939488009, 830337795, -434145936, -873865777, 508199174, -138141792,
      -787042840}},
    {"option PlusZ2 quiet",
     0x00ead24647b07b22ull,
     {-5501125, -4452549, 3935250, -2057564, -4141543, 2408526, -654700, -3730060}},
    {"option MinusZ8",
     0x0867e7aac5bb392full,
     {-404704159, -334943752, -193955176, -200743249, -149570994, -186584790, -236585437,
      -255817710}},
    {"option MinusZ8 quiet",
     0x22f80613ba8edc6eull,
     {-1918029, -1587411, -919218, -951390, -708867, -884288, -1121258, -1212405}},
    {"option Change",
     0xce566de3a72041b9ull,
     {-809408318, -809408318, 907450802, -1660508397, -949597222, 613940949, -1508449091,
      -647457182}},
    {"option Change quiet",
     0x5bf5f09098677865ull,
     {-3836058, -3836058, 4300714, -7869708, -4500460, 2909672, -7149047, -3068517}},
    {"option Smooth",
     0x3aec45902ecda955ull,
     {-73223079, -80211319, 26405178, 53511022, -62140859, -5665110, 90694841, -35122828}},
    {"option Smooth quiet",
     0x327ab9c2d80ca1feull,
     {-347028, -380148, 125142, 253606, -294506, -26849, 429833, -166458}},
    {"option OneBit", 0x4e973b02fcf01541ull, {0, 0, 2147483647, 0, 0, 2147483647, 0, 0}},
    {"option OneBit quiet", 0x4e973b02fcf01541ull, {0, 0, 2147483647, 0, 0, 2147483647, 0, 0}},
    {"amp envelope",
     0x5fe55c04748635dfull,
     {-5396055, -6698875, 68697653, -354241791, -212217020, 561205967, -564687249, 0}},
    {"amp envelope early end",
     0x8980672fd9a0d936ull,
     {-246869536, -205990407, 415216699, -763833862, -304960718, 674716219, -678802090,
      -211365476}},
    {"amp envelope from pixels",
     0x3acb1e2a3f5a2926ull,
     {-9315686, -11564859, 118598820, -611558859, -366368966, 824614437, -334558506, 0}},
    {"distortion 1 0",
     0x210ffccd29d01127ull,
     {-2147483647, -2147483647, 2147483647, -2147483647, -1781974982, 2147483647, -2147483647,
      -1722237216}},
    {"distortion 50 30",
     0x8bc4ac46a2429e61ull,
     {-1143927150, -1039286540, 1446104560, -1782252209, -901365794, 1171400272, -1668207730,
      -889146706}},
    {"distortion 100 100",
     0xe7a76ebc289351ebull,
     {-931051529, -804214427, 1297327178, -1704778874, -637037765, 964352283, -1566543141,
      -622226748}},
    {"distortion 50 30 quiet",
     0x2f776869dc45faf3ull,
     {-22057333, -18255226, 33036924, -45250821, -13243888, 23055568, -41107020, -12799908}},
    {"normalize",
     0xbd06d195cc142d4cull,
     {-1005315883, -832025732, 1505736982, -2062414517, -603621990, 1050812764, -1873551082,
      -583386560}},
    {"normalize quiet",
     0x17884bd721da9442ull,
     {-1005315861, -832025718, 1505737023, -2062414664, -603621984, 1050812791, -1873551010,
      -583386508}},
    {"master volume 0", 0x1679c52cd5075125ull, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"master volume 37",
     0x9d6bc68a3f01cc54ull,
     {-299481071, -247858375, 448555255, -614388071, -179817447, 313034467, -558126130,
      -173789370}},
    {"master volume 100",
     0xe51ee5cbd500d4d8ull,
     {-809408300, -669887500, 1212311500, -1660508300, -485993100, 846039100, -1508449000,
      -469701000}},
};

// Unlike the filter and render tables, this one is checked only on the default filter rounding,
// across the four splits.
TEST(Golden, EditEffectsOptionsAndOutputStages) {
  RunWholeAndInHalves([](const char* split, const RenderTuning& tuning) {
    SCOPED_TRACE(split);
    CheckSignalGoldens("kStageGoldens", StageCases(tuning), kStageGoldens);
  });
}

// ---------------------------------------------------------------------------------------------
// Whole renders.

uint32_t GoldenClock() {
  // A fixed clock makes anything that reseeds from the clock, such as the Phase edit, draw the
  // same numbers on every run.
  return 424242u;
}
// Seeds the run's random generator, so noise and other random draws are reproducible.
constexpr uint32_t kGoldenSeed = 7;
// Passed to every Renderer's constructor and, in WholeRenders, used as the length limit; the two
// rows with length 1000 ‰ fill it exactly, giving 44100 samples.
constexpr int32_t kGoldenMaxSize = 44100;

// Renders require a progress sink; this one discards the progress.
struct NullProgress : ProgressSink {
  void SetProgress(int) override {}
};

// One render in a fresh program run: seed and clock fixed.
std::vector<int32_t> RenderOnce(const RenderInput& in, int32_t maxSize,
                                const RenderTuning& tuning) {
  // A new renderer for every render, so no buffers or state carry over from the previous case and
  // the cases can run in any order.
  Renderer renderer(kGoldenMaxSize, tuning);
  RunState state;
  // Fresh clock and seed for each render, so every case starts from the same random state whatever
  // ran before it.
  state.clockSeconds = GoldenClock;
  state.random.Seed(kGoldenSeed);
  NullProgress progress;
  // Render returns the number of samples it produced; only that many are read from the main
  // buffer.
  const int32_t n = renderer.Render(in, RenderSettings{maxSize, 3}, state, progress, nullptr);
  // The samples are copied out before the renderer, which owns the buffer, is destroyed at the end
  // of this function.
  return std::vector<int32_t>(renderer.mainBuffer(), renderer.mainBuffer() + n);
}

// A named patch to render; the name must match the golden row at the same position.
struct RenderCase {
  std::string name;
  RenderInput input;
};

// count is the number of samples that Render returned, checked before the hash.
struct RenderGolden {
  const char* name;
  int32_t count;
  uint64_t hash;
};

// Every case starts from ResetInput and changes only what its lambda sets; the push order is
// kRenderGoldens' row order.
std::vector<RenderCase> RenderCases() {
  std::vector<RenderCase> cases;
  // The edit runs right away on a fresh reset input, and the finished input is stored by value.
  auto add = [&](std::string name, const std::function<void(RenderInput&)>& edit) {
    RenderInput in = ResetInput();
    edit(in);
    cases.push_back({std::move(name), in});
  };
  // The reset patch renders 3307 samples; the table's counts match 44100 × lengthPermille / 1000
  // with the fraction dropped, so the reset length is consistent with 75 ‰ (3307.5 becomes 3307).
  add("reset patch", [](RenderInput&) {});

  // Every computed waveform on each generator, every mix mode, reverse, sync and LFO.
  for (int32_t w = 0; w < 12; ++w) {
    // Generator 2 takes 11 - w, so over the loop both generators run all twelve waveforms; mix
    // modes 0..7 come round once and then 0..3 again.
    add("waveform " + std::to_string(w), [w](RenderInput& in) {
      PatchParams& p = in.patch;
      p.gen1Waveform = w;
      p.gen2Waveform = 11 - w;
      p.mixMode = w % 8;
      // Pitch -4 .. 7 and fine -70 .. 73 across the loop, so negative and positive offsets are
      // both covered.
      p.gen1Pitch = w - 4;
      p.gen1Fine = 13 * w - 70;
      p.gen2Pitch = 9 - 2 * w;
      p.gen1Volume = 100 - 3 * w;
      p.gen2Volume = 55 + 2 * w;
      // Reverse is on for w = 0, 3, 6, 9; sync for w = 1, 5, 9; the LFO for w = 2, 7.
      p.gen1Reverse = w % 3 == 0;
      p.gen2Sync = w % 4 == 1;
      p.gen2Lfo = w % 5 == 2;
      // The length grows by 5 ‰ per waveform: w = 0 gives 60 ‰, or 2646 samples, and w = 11 gives
      // 115 ‰, or 5071, as the table's counts show.
      p.lengthPermille = 60 + 5 * w;
    });
  }
  // Each mix mode with generator 2 as an LFO, pitched 20 down.
  for (int32_t mode = 0; mode < 8; ++mode) {
    add("mix " + std::to_string(mode) + " lfo", [mode](RenderInput& in) {
      in.patch.mixMode = mode;
      in.patch.gen1Waveform = 1;
      in.patch.gen2Waveform = 2;
      in.patch.gen2Pitch = -20;
      in.patch.gen2Lfo = 1;
    });
  }
  // -1 lies outside the mode range 0..7 that the loops above use.
  add("mix none", [](RenderInput& in) { in.patch.mixMode = -1; });

  // Each edit alone, then all of them with the options before and after.
  const std::array<std::pair<const char*, std::function<void(PatchParams&)>>, 8> edits = {{
      {"Shift", [](PatchParams& p) { p.editShiftOn = 1, p.editShift = 30; }},
      {"Times", [](PatchParams& p) { p.editTimesOn = 1, p.editTimes = 37; }},
      {"SqrtPulse", [](PatchParams& p) { p.editSqrtPulseOn = 1, p.editSqrtPulse = 45; }},
      {"Mod", [](PatchParams& p) { p.editModOn = 1, p.editMod = 33; }},
      {"Iir", [](PatchParams& p) { p.editIirOn = 1, p.editIir = 150; }},
      {"Nazo", [](PatchParams& p) { p.editNazoOn = 1, p.editNazo = 7; }},
      {"FirSweep", [](PatchParams& p) { p.editFirSweepOn = 1, p.editFirSweep = 70; }},
      {"Phase", [](PatchParams& p) { p.editPhaseOn = 1, p.editPhase = 80; }},
  }};
  for (const auto& [name, set] : edits) {
    // The init-capture copies the function object out of the structured binding into the closure.
    add(std::string("edit ") + name, [set = set](RenderInput& in) {
      in.patch.gen1Waveform = 1;
      in.patch.gen2Waveform = 6;
      set(in.patch);
    });
  }
  // Pointers to members let one lambda switch any option on with p.*field.
  const std::pair<const char*, int32_t PatchParams::*> options[] = {
      {"Turn", &PatchParams::optTurn},     {"SineFm", &PatchParams::optSineFm},
      {"SawFm", &PatchParams::optSawFm},   {"TimesZ1", &PatchParams::optTimesZ1},
      {"PlusZ2", &PatchParams::optPlusZ2}, {"MinusZ8", &PatchParams::optMinusZ8},
      {"Change", &PatchParams::optChange}, {"Smooth", &PatchParams::optSmooth},
      {"OneBit", &PatchParams::optOneBit},
  };
  for (const auto& [name, field] : options) {
    add(std::string("option ") + name, [field = field](RenderInput& in) {
      in.patch.gen1Waveform = 3;
      in.patch.gen2Waveform = 9;
      in.patch.gen2Pitch = 5;
      in.patch.*field = 1;
    });
  }
  // Each pair of cases runs with optInsertEdit 0 and 1, which the table gives different hashes.
  for (int32_t insertEdit : {0, 1}) {
    add("all edits and options insert edit " + std::to_string(insertEdit),
        [&, insertEdit](RenderInput& in) {
          PatchParams& p = in.patch;
          p.gen1Waveform = 8;
          p.gen2Waveform = 10;
          for (const auto& edit : edits)
            edit.second(p);
          for (const auto& option : options)
            p.*(option.second) = 1;
          // Every other option, and every edit at the amounts set above, stays on.
          p.optOneBit = 0;  // would leave little of the other stages to see
          p.optInsertEdit = insertEdit;
        });
    // A smaller mix of one edit and two options, with a flat-top amp envelope, under both values
    // of optInsertEdit.
    add("shift smooth turn insert edit " + std::to_string(insertEdit),
        [insertEdit](RenderInput& in) {
          in.patch.mixMode = kMixG1;
          in.patch.gen1Waveform = 1;
          in.patch.editShiftOn = 1;
          in.patch.editShift = 30;
          in.patch.optSmooth = 1;
          in.patch.optTurn = 1;
          in.patch.optInsertEdit = insertEdit;
          in.patch.ampEnvelope = testing::EditorFlatTopEnvelope();
        });
  }

  // Filters inserted on a generator (at its volume) and on the mixed sound (at full level).
  Envelope second;
  for (int j = 0; j < 5; ++j)
    second.points[static_cast<size_t>(j)] = {j * 25.0, 80.0 - j * 15};
  // All four combinations of the two filters' insert flags, the third value in each filter's
  // settings.
  for (int32_t insert1 : {0, 1}) {
    for (int32_t insert2 : {0, 1}) {
      add("filters insert " + std::to_string(insert1) + std::to_string(insert2),
          [=](RenderInput& in) {
            PatchParams& p = in.patch;
            p.gen1Waveform = 1;
            p.gen1Volume = 40;
            p.gen2Waveform = 2;
            p.gen2Pitch = 7;
            p.gen2Volume = 90;
            p.filter[0] = {1, 70, insert1, testing::EditorResetEnvelope()};
            p.filter[1] = {1, 20, insert2, second};
          });
    }
  }
  // Adds the high-pass, distortion and a master volume below 100 to the filter setup above, with
  // filter 1 inserted and filter 2 not.
  add("filters highpass distortion volume", [=](RenderInput& in) {
    PatchParams& p = in.patch;
    p.gen1Waveform = 1;
    p.gen1Volume = 40;
    p.gen2Waveform = 2;
    p.gen2Pitch = 7;
    p.gen2Volume = 90;
    p.filter[0] = {1, 70, 1, testing::EditorResetEnvelope()};
    p.filter[1] = {1, 20, 0, second};
    p.highPassOn = 1;
    p.highPass = 35;
    p.distOn = 1;
    p.distAmount = 12;
    p.distHardness = 40;
    p.masterVolume = 85;
  });
  // High-pass at both ends of its slider and at 60.
  for (int32_t hp : {0, 60, 100}) {
    add("highpass " + std::to_string(hp), [hp](RenderInput& in) {
      in.patch.gen1Waveform = 6;
      in.patch.highPassOn = 1;
      in.patch.highPass = hp;
    });
  }
  // Distortion at its maximum amount and hardness, with master volume 33.
  add("distortion hard", [](RenderInput& in) {
    in.patch.gen1Waveform = 4;
    in.patch.distOn = 1;
    in.patch.distAmount = 100;
    in.patch.distHardness = 100;
    in.patch.masterVolume = 33;
  });
  // kMixLpf with generator 2 as an LFO pitched 20 up, and not as an LFO pitched 30 down.
  for (int32_t lfo : {0, 1}) {
    add("lpf mix lfo " + std::to_string(lfo), [lfo](RenderInput& in) {
      in.patch.mixMode = kMixLpf;
      in.patch.gen1Waveform = 3;
      in.patch.gen2Lfo = lfo;
      in.patch.gen2Pitch = lfo == 1 ? 20 : -30;
      in.patch.ampEnvelope = testing::EditorFlatTopEnvelope();
    });
  }
  // Volumes 77 and 77, then 77 and 76: a one-step difference changes the hash. At 1000 ‰ each case
  // fills all 44100 samples.
  for (int32_t volume2 : {77, 76}) {
    add("equal saws volume 77 and " + std::to_string(volume2), [volume2](RenderInput& in) {
      in.patch.gen1Waveform = in.patch.gen2Waveform = 1;
      in.patch.gen1Volume = 77;
      in.patch.gen2Volume = volume2;
      in.patch.lengthPermille = 1000;
      in.patch.ampEnvelope = testing::EditorFlatTopEnvelope();
    });
  }
  // Only generator 2, as an LFO, through kMixG2.
  add("lfo saw alone", [](RenderInput& in) {
    in.patch.mixMode = kMixG2;
    in.patch.gen2Waveform = 1;
    in.patch.gen2Lfo = 1;
    in.patch.gen2Volume = 90;
    in.patch.ampEnvelope = testing::EditorFlatTopEnvelope();
  });
  // The two generators share one random generator ("Noise") and one carried value
  // ("FeedBack"): generator 1 takes all its samples before generator 2.
  add("noise on both generators", [](RenderInput& in) {
    in.patch.gen1Waveform = 5;
    in.patch.gen2Waveform = 5;
    in.patch.gen2Pitch = 7;
  });
  // Two feedback generators multiplied, so each one's carried value reaches the output.
  add("feedback on both generators", [](RenderInput& in) {
    in.patch.gen1Waveform = 7;
    in.patch.gen2Waveform = 7;
    in.patch.gen2Pitch = -5;
    in.patch.mixMode = kMixProduct;
  });
  // Starts from every stage on, then fixes the switches and amounts so that the row does not
  // depend on SwitchEveryStageOn's choice of amounts; filter 2 stays off the generators.
  add("every stage", [](RenderInput& in) {
    PatchParams& p = in.patch;
    SwitchEveryStageOn(p);
    p.gen1Reverse = 0;
    p.gen2Sync = 0;
    p.filter[1].insert = 0;  // filter 2 on the mixed sound
    p.filter[0].resonance = 60;
    p.filter[1].resonance = 30;
    p.mixMode = kMixLpf;
    p.gen2Waveform = 1;
    p.editShift = 10;
    p.editTimes = 20;
    p.editSqrtPulse = 30;
    p.editMod = 40;
    p.editIir = 150;
    p.editNazo = 60;
    p.editFirSweep = 70;
    p.editPhase = 80;
    p.highPass = 30;
    p.distAmount = 50;
    p.distHardness = 30;
  });
  return cases;
}

// One row per patch: name, sample count, FNV-1a 64 of the int32 main buffer.
// Golden values (see the top of this file): taken from the renderer's output when the engine
// was checked bit-exact against an independent implementation; regenerate with
// PLIM_GOLDEN_PRINT=1 build/release/bin/engine_tests --gtest_filter='Golden*'
const std::vector<RenderGolden> kRenderGoldens = {
    {"reset patch", 3307, 0x6cfe82288cb2c46eull},
    {"waveform 0", 2646, 0x10856291fc74c746ull},
    {"waveform 1", 2866, 0x825541b4e75bad98ull},
    {"waveform 2", 3087, 0x548299c2ad70c005ull},
    {"waveform 3", 3307, 0x5d60394e2afa6912ull},
    {"waveform 4", 3528, 0x8453904dca1ce7cbull},
    {"waveform 5", 3748, 0xda0f302010b30eb0ull},
    {"waveform 6", 3969, 0xdc699dbb93cff3f4ull},
    {"waveform 7", 4189, 0xaff2f57b39d53d7full},
    {"waveform 8", 4410, 0x0ebb49a83be964edull},
    {"waveform 9", 4630, 0x8a720c0afb83125aull},
    {"waveform 10", 4851, 0x0ff0f3446e201decull},
    {"waveform 11", 5071, 0x1e1c8c74d64fc3d7ull},
    {"mix 0 lfo", 3307, 0x07060b9bb6b5bf72ull},
    {"mix 1 lfo", 3307, 0x80844af092b306e2ull},
    {"mix 2 lfo", 3307, 0xdd3126f09e7464edull},
    {"mix 3 lfo", 3307, 0x635b2f6f865fa4f5ull},
    {"mix 4 lfo", 3307, 0xe81fc51cef54bbe2ull},
    {"mix 5 lfo", 3307, 0x73c96a858deeb12aull},
    {"mix 6 lfo", 3307, 0xd1e6e29feb1f904full},
    {"mix 7 lfo", 3307, 0x8b17df710cfa9666ull},
    {"mix none", 3307, 0xac58379597445515ull},
    {"edit Shift", 3307, 0x0eb128e32fce1274ull},
    {"edit Times", 3307, 0x711637d0ca8346c7ull},
    {"edit SqrtPulse", 3307, 0x516aa09f632737c6ull},
    {"edit Mod", 3307, 0xdee31134c9038a4aull},
    {"edit Iir", 3307, 0xad00572197ae7e09ull},
    {"edit Nazo", 3307, 0xd8ecfb845bea4ebbull},
    {"edit FirSweep", 3307, 0xbe8b79d2b79afccbull},
    {"edit Phase", 3307, 0xbc629706372cb198ull},
    {"option Turn", 3307, 0x86bc097e32fc6a45ull},
    {"option SineFm", 3307, 0xed17db2251d9b63dull},
    {"option SawFm", 3307, 0x5bd63f3395a04cb2ull},
    {"option TimesZ1", 3307, 0x213c095f06d73508ull},
    {"option PlusZ2", 3307, 0x1c952c224d331d0aull},
    {"option MinusZ8", 3307, 0x56ed43076c304879ull},
    {"option Change", 3307, 0xfe7b17deea54c4f8ull},
    {"option Smooth", 3307, 0x12e0a773d69e8eaeull},
    {"option OneBit", 3307, 0x2f45d0a8f056cab3ull},
    {"all edits and options insert edit 0", 3307, 0x85879f7326572330ull},
    {"shift smooth turn insert edit 0", 3307, 0x8b4dec50e5859eb4ull},
    {"all edits and options insert edit 1", 3307, 0x3d7438cd90a911bfull},
    {"shift smooth turn insert edit 1", 3307, 0x0bcfbb662734117cull},
    {"filters insert 00", 3307, 0x1aec243044a04e88ull},
    {"filters insert 01", 3307, 0xfd687c369764d771ull},
    {"filters insert 10", 3307, 0x94f24d4428688afdull},
    {"filters insert 11", 3307, 0xfe2b68c8c3ede3c4ull},
    {"filters highpass distortion volume", 3307, 0xbddcf56471839b34ull},
    {"highpass 0", 3307, 0x7fe024cc32a39f0cull},
    {"highpass 60", 3307, 0x7513e9864410a021ull},
    {"highpass 100", 3307, 0xd735cae67794a493ull},
    {"distortion hard", 3307, 0x4df53ac7147bc589ull},
    {"lpf mix lfo 0", 3307, 0xfa201db859ba3a48ull},
    {"lpf mix lfo 1", 3307, 0x409a4fa4a6ad02feull},
    {"equal saws volume 77 and 77", 44100, 0x440ead0409282d30ull},
    {"equal saws volume 77 and 76", 44100, 0xa7e376539d616124ull},
    {"lfo saw alone", 3307, 0x7484c8cf56da7c69ull},
    {"noise on both generators", 3307, 0x7dd98250740e133cull},
    {"feedback on both generators", 3307, 0x42472932d5440674ull},
    {"every stage", 3307, 0xbc48394dfe40979aull},
};

// Renders every case on all eight combinations of split and rounding path, and compares each
// render with its row's count and hash.
TEST(Golden, WholeRenders) {
  const std::vector<RenderCase> cases = RenderCases();
  // The count check is skipped in print mode, which is how a table of the wrong size gets
  // regenerated.
  if (!GoldenPrintMode()) {
    ASSERT_EQ(cases.size(), kRenderGoldens.size()) << "regenerate the table";
  }
  RunWholeAndInHalves([&](const char* split, const RenderTuning& tuning) {
    SCOPED_TRACE(split);
    RunOnRoundingPaths([&](const char* path, FilterRounding rounding) {
      SCOPED_TRACE(path);
      RenderTuning onPath = tuning;
      onPath.filterRounding = rounding;
      if (GoldenPrintMode())
        std::printf("// kRenderGoldens\n");
      for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Every render uses the same length limit; the patch's length decides the sample count
        // within it.
        const std::vector<int32_t> out = RenderOnce(cases[i].input, kGoldenMaxSize, onPath);
        if (GoldenPrintMode()) {
          std::printf("    {\"%s\", %d, 0x%016llxull},\n", cases[i].name.c_str(),
                      static_cast<int>(out.size()), static_cast<unsigned long long>(Fnv1a64(out)));
          // In print mode nothing is compared.
          continue;
        }
        // Stops at the first misplaced row rather than report every later row against the wrong
        // golden.
        ASSERT_EQ(cases[i].name, kRenderGoldens[i].name) << "rows out of order";
        EXPECT_EQ(static_cast<int32_t>(out.size()), kRenderGoldens[i].count);
        EXPECT_EQ(Fnv1a64(out), kRenderGoldens[i].hash);
      }
    });
  });
}

// Sounds of a few samples, where the filters' two lost first samples and "FM"'s read past the
// end meet the start and end of the sound: every render case at lengths 1, 2, 3 and 7.
struct ShortGolden {
  // The length limit passed to Render for every case in the group.
  int32_t maxSize;
  uint64_t hash;  // over every case's samples in turn
};
const std::vector<ShortGolden> kShortGoldens = {
    {1, 0xc76ead6d74f2bd56ull},
    {2, 0x1230419162fde342ull},
    {3, 0x827c6bece8be8738ull},
    {7, 0x282870faf0ca88bcull},
};

// Every render case, length set to 1000 ‰ so that the length limit alone decides the size,
// rendered at 1, 2, 3 and 7 samples across the four splits on the default rounding.
TEST(Golden, ShortSounds) {
  const std::vector<RenderCase> cases = RenderCases();
  RunWholeAndInHalves([&](const char* split, const RenderTuning& tuning) {
    SCOPED_TRACE(split);
    for (const ShortGolden& golden : kShortGoldens) {
      SCOPED_TRACE(golden.maxSize);
      // The outputs of all cases are joined in case order, so one hash per length covers them all.
      std::vector<int32_t> all;
      for (const RenderCase& c : cases) {
        RenderInput in = c.input;
        // At 1000 ‰ the sound fills the limit; without this, each case's own length would decide
        // the size.
        in.patch.lengthPermille = 1000;
        const std::vector<int32_t> out = RenderOnce(in, golden.maxSize, tuning);
        all.insert(all.end(), out.begin(), out.end());
      }
      if (GoldenPrintMode()) {
        std::printf("    {%d, 0x%016llxull},\n", golden.maxSize,
                    static_cast<unsigned long long>(Fnv1a64(all)));
        continue;
      }
      // Each case must return exactly maxSize samples; at 60 cases and a maxSize of 7 that is 420.
      EXPECT_EQ(static_cast<int32_t>(all.size()),
                golden.maxSize * static_cast<int32_t>(cases.size()));
      EXPECT_EQ(Fnv1a64(all), golden.hash);
    }
  });
}

}  // namespace
}  // namespace plim
