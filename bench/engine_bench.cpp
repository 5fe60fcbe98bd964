// Render speed of whole patches. Each benchmark reports samples per second and the real-time
// factor (seconds of sound rendered per second of work).
//
// Targets on a 2-core machine, RelWithDebInfo: reset patch <= 1 ms, 10-second sine patch
// <= 12 ms, 10-second every-stage patch <= 35 ms.
//
// Built twice: plimtone-bench runs the engine alone; plimtone-host-bench (PLIM_BENCH_IN_QT_HOST)
// first runs what every host program runs (a QCoreApplication and a settings read through
// QSettings), which may leave the processor's vector state as a toolkit does. Both must give
// the same figures. BM_LibmSineLoop, a plain loop of math library calls outside the engine,
// shows whether this processor pays for that state at all.
#include <benchmark/benchmark.h>

#include <cmath>
#ifdef PLIM_BENCH_IN_QT_HOST
#include <QCoreApplication>
#include <QSettings>
#endif

#include "bench/bench_patches.h"

namespace {

using namespace plim;
using namespace plim::bench;

constexpr int32_t kMaxSize = 441000;

uint32_t FixedClock() {
  return 1700000000u;
}

void RunRender(benchmark::State& bench, const RenderInput& input) {
  Renderer renderer(kMaxSize);
  RunState state;
  state.clockSeconds = FixedClock;
  NoProgress progress;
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

// 441 000 sine calls, as many as a 10-second "Sine" generator makes, without the engine.
void BM_LibmSineLoop(benchmark::State& bench) {
  for (auto _ : bench) {
    double sum = 0;
    for (int i = 0; i < 441000; ++i)
      sum += std::sin(i / 100.25 * 6.28318);
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(BM_ResetPatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenSecondSine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenSecondEveryStage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibmSineLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
#ifdef PLIM_BENCH_IN_QT_HOST
  QCoreApplication app(argc, argv);
  QSettings profile(QSettings::IniFormat, QSettings::UserScope, "plimtone");
  benchmark::DoNotOptimize(profile.value("Wave/MaxSize", 441000).toInt());
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
