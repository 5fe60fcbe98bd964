// The desktop program's preview as the user meets it, in the real main window (offscreen):
// from the Enter key on the form to the moment the finished preview WAV file is handed to the
// sound output, for the reset patch and for bench/measure-render.sh's 10-second every-stage
// patch; and the render of the reset patch alone, as the window's document runs it.
//   QT_QPA_PLATFORM=offscreen plimtone-desktop-bench [benchmark options]
// Targets (2-core machine): Enter to file for the every-stage patch <= 1.5 x the time
// `sox -n -r 44100 -b 16 -c 1 out.wav synth 10 sine 523.25` takes; the reset patch's render
// <= 1 ms, as in the engine benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSlider>
#include <QtTest>
#include <memory>

#include "bench/bench_patches.h"
#include "tests/desktop/desktop_harness.h"

namespace {

using plim::testing::Harness;

// Counts the files handed over; a preview that did not reach the sound output fails the run.
struct CountingSound : plim::SoundOutput {
  int plays = 0;
  void Play(const std::string&) override { ++plays; }
  void Stop() override {}
};

// One main window for the whole run, as one run of the program.
struct Window {
  Harness harness;
  CountingSound sound;
  std::unique_ptr<plim::CMainFrame> frame;
  QSlider* focus = nullptr;
  bool active = false;

  Window() {
    plim::DesktopServices services;
    services.settings = harness.settings.get();
    services.messages = &harness.messages;
    services.sound = &sound;
    services.dialogs = &harness.dialogs;
    services.programPath = harness.path("program/plimtone");
    services.tempFolder = harness.path("temp");
    services.dataHome = harness.path("data");
    frame = std::make_unique<plim::CMainFrame>(services);
    frame->show();
    QApplication::setActiveWindow(frame.get());
    active = QTest::qWaitForWindowActive(frame.get());
    focus = qobject_cast<QSlider*>(frame->view()->control(plim::ids::kMasterVolume));
  }
  // Opens a patch as File > Open does; an empty path starts File > New (the reset patch).
  bool Load(const QString& path) {
    if (path.isEmpty()) {
      frame->ExecuteCommand(plim::ids::kCmdFileNew);
    } else {
      harness.dialogs.openPaths.push_back(path);
      frame->ExecuteCommand(plim::ids::kCmdFileOpen);
    }
    focus->setFocus();
    return harness.messages.texts.empty();
  }
};
Window* window = nullptr;

QString EveryStagePatchPath() {
  const QString path = window->harness.path("every10s.pl2");
  const std::vector<uint8_t> bytes = plim::bench::EveryStagePatchFile();
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}

void EnterToFile(benchmark::State& bench, const QString& patch) {
  if (!window->Load(patch)) {
    bench.SkipWithError("the patch could not be opened");
    return;
  }
  const int before = window->sound.plays;
  for (auto _ : bench)
    QTest::keyClick(window->focus, Qt::Key_Return);
  if (window->sound.plays - before != static_cast<int>(bench.iterations()))
    bench.SkipWithError("a preview did not reach the sound output");
}

void BM_EnterToFileResetPatch(benchmark::State& bench) {
  EnterToFile(bench, QString());
}
void BM_EnterToFileTenSecondEveryStage(benchmark::State& bench) {
  EnterToFile(bench, EveryStagePatchPath());
}
void BM_RenderAloneResetPatch(benchmark::State& bench) {
  window->Load(QString());
  for (auto _ : bench)
    benchmark::DoNotOptimize(window->frame->session().document().RenderSound());
}

BENCHMARK(BM_EnterToFileResetPatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EnterToFileTenSecondEveryStage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderAloneResetPatch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  Window w;
  if (!w.active)
    return 1;
  window = &w;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  window = nullptr;
  return 0;
}
