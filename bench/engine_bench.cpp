// Render speed of whole patches. Each benchmark reports samples per second and the real-time
// factor (seconds of sound rendered per second of work).
//
// Targets on a 2-core machine, RelWithDebInfo: reset patch <= 1 ms, 10-second sine patch
// <= 12 ms, 10-second every-stage patch <= 50 ms.
#include <benchmark/benchmark.h>

#include "engine/envelope_math.h"
#include "engine/render.h"

namespace {

using namespace plim;

constexpr int32_t kMaxSize = 441000;

struct NullProgress : ProgressSink {
  void SetProgress(int) override {}
};

uint32_t FixedClock() {
  return 1700000000u;
}

RenderInput ResetInput() {
  RenderInput in;
  in.patch.filter[0].envelope = ResetEnvelope();
  in.patch.filter[1].envelope = ResetEnvelope();
  in.ampInnerRect = kEditorInnerRect;
  in.ampPoints = ResetShapePoints(kEditorInnerRect);
  return in;
}

RenderInput TenSecondSineInput() {
  RenderInput in = ResetInput();
  in.patch.lengthPermille = 1000;
  return in;
}

RenderInput EveryStageInput() {
  RenderInput in = TenSecondSineInput();
  PatchParams& p = in.patch;
  // Both generators on "Sine" at different pitches, so both are computed in full; generator 2
  // is the cutoff control of the "Lpf" mix.
  p.gen1Waveform = 0;
  p.gen2Waveform = 0;
  p.gen2Pitch = -24;
  p.filter[0].lowPassOn = 1;  // inserted on generator 1
  p.filter[0].insert = 1;
  p.filter[0].resonance = 70;
  p.filter[1].lowPassOn = 1;  // on the mixed sound
  p.filter[1].resonance = 40;
  p.mixMode = kMixLpf;
  p.editShiftOn = p.editTimesOn = p.editSqrtPulseOn = p.editModOn = 1;
  p.editIirOn = p.editNazoOn = p.editFirSweepOn = p.editPhaseOn = 1;
  p.editShift = 10;
  p.editTimes = 5;
  p.editSqrtPulse = 20;
  p.editMod = 60;
  p.editIir = 140;
  p.editNazo = 80;
  p.editFirSweep = 50;
  p.editPhase = 30;
  p.optTurn = p.optSineFm = p.optSawFm = p.optTimesZ1 = p.optPlusZ2 = 1;
  p.optMinusZ8 = p.optChange = p.optSmooth = p.optOneBit = 1;
  p.optInsertEdit = 1;
  p.highPassOn = 1;
  p.highPass = 20;
  p.distOn = 1;
  p.distAmount = 40;
  p.distHardness = 50;
  return in;
}

void RunRender(benchmark::State& bench, const RenderInput& input) {
  Renderer renderer(kMaxSize);
  RunState state;
  state.clockSeconds = FixedClock;
  NullProgress progress;
  const RenderSettings settings{kMaxSize, kDefaultGeneralPitch};
  int32_t count = 0;
  for (auto _ : bench) {
    count = renderer.Render(input, settings, state, progress, nullptr);
    benchmark::DoNotOptimize(renderer.mainBuffer());
    benchmark::ClobberMemory();
  }
  const double samples = static_cast<double>(count) * static_cast<double>(bench.iterations());
  bench.counters["samples_per_second"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
  bench.counters["realtime_factor"] =
      benchmark::Counter(samples / 44100.0, benchmark::Counter::kIsRate);
  bench.counters["samples"] = count;
}

void BM_ResetPatch(benchmark::State& bench) {
  RunRender(bench, ResetInput());
}
void BM_TenSecondSine(benchmark::State& bench) {
  RunRender(bench, TenSecondSineInput());
}
void BM_TenSecondEveryStage(benchmark::State& bench) {
  RunRender(bench, EveryStageInput());
}

BENCHMARK(BM_ResetPatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenSecondSine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenSecondEveryStage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
