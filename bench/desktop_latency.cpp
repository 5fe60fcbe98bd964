// The desktop program's preview as the user meets it, in the real main window (offscreen):
// from the Enter key on the form to the moment the finished preview WAV file is handed to the
// sound output, for the reset patch and for bench/measure-render.sh's 10-second every-stage
// patch; the same from a key on a slider with "変更したら再生(&A)" on (the change, then the
// posted preview the event loop runs); the render of the reset patch alone, as the window's
// document runs it; and the waveform view under the form taking and drawing a 10-second sound.
//   QT_QPA_PLATFORM=offscreen plimtone-desktop-bench [benchmark options]
// Targets (2-core machine): Enter to file for the every-stage patch <= 1.5 x the time
// `sox -n -r 44100 -b 16 -c 1 out.wav synth 10 sine 523.25` takes; the reset patch's render
// <= 1 ms, as in the engine benchmark; a slider key to file no more than the key alone plus
// Enter to file; the waveform view's new 10-second sound (its columns) plus one paint well
// under a frame (16.7 ms). Measured on a busy 2-core machine: 0.3 to 0.5 ms for the columns
// and 0.3 to 0.6 ms for a paint; a slider key to file 2.0 to 2.8 ms, beside 1.5 to 1.7 ms
// for Enter to file and 0.2 to 0.3 ms for the key alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSlider>
#include <QtTest>
#include <memory>

#include "bench/bench_patches.h"
#include "tests/desktop/desktop_harness.h"
#include "ui/desktop/waveform_view.h"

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
// A key on the reset patch's master volume: one step (the form and the history follow), then
// with auto-play on the preview the session posted, run as the event loop runs it. The key
// goes down and up by turns, so that every press changes the patch. Without auto-play it is
// the change alone: the difference is what auto-play adds.
void SliderKey(benchmark::State& bench, bool autoPlay) {
  if (!window->Load(QString())) {
    bench.SkipWithError("File New failed");
    return;
  }
  window->frame->session().SetAutoPlay(autoPlay);
  const int before = window->sound.plays;
  bool down = true;
  for (auto _ : bench) {
    QTest::keyClick(window->focus, down ? Qt::Key_Left : Qt::Key_Right);
    QCoreApplication::sendPostedEvents(window->frame.get(), QEvent::MetaCall);
    down = !down;
  }
  window->frame->session().SetAutoPlay(false);
  const int expected = autoPlay ? static_cast<int>(bench.iterations()) : 0;
  if (window->sound.plays - before != expected)
    bench.SkipWithError("a change was not heard once");
}
void BM_SliderKeyToFileResetPatchAutoPlay(benchmark::State& bench) {
  SliderKey(bench, true);
}
void BM_SliderKeyAloneResetPatch(benchmark::State& bench) {
  SliderKey(bench, false);
}

// The samples of the every-stage patch's 10-second preview, as the window shows them.
const std::vector<int16_t>& TenSecondSound() {
  static const std::vector<int16_t> samples = [] {
    window->Load(EveryStagePatchPath());
    window->frame->ExecuteCommand(plim::ids::kCmdPreview);
    return window->frame->session().playedSamples();
  }();
  return samples;
}

// A new sound for the waveform view: its 628 columns from 441000 samples.
void BM_WaveformViewTakesTenSecondSound(benchmark::State& bench) {
  const std::vector<int16_t>& samples = TenSecondSound();
  if (samples.size() != 441000) {
    bench.SkipWithError("the 10-second sound was not played");
    return;
  }
  plim::CWaveformView* view = window->frame->waveform();
  for (auto _ : bench)
    view->ShowSound(samples);
}

// One paint of the view showing it, into an image as the screen would get it.
void BM_WaveformViewPaintsTenSecondSound(benchmark::State& bench) {
  const std::vector<int16_t>& samples = TenSecondSound();
  plim::CWaveformView* view = window->frame->waveform();
  view->ShowSound(samples);
  QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : bench) {
    view->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_RenderAloneResetPatch(benchmark::State& bench) {
  window->Load(QString());
  for (auto _ : bench)
    benchmark::DoNotOptimize(window->frame->session().document().RenderSound());
}

BENCHMARK(BM_EnterToFileResetPatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EnterToFileTenSecondEveryStage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SliderKeyToFileResetPatchAutoPlay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SliderKeyAloneResetPatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderAloneResetPatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WaveformViewTakesTenSecondSound)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WaveformViewPaintsTenSecondSound)->Unit(benchmark::kMillisecond)->UseRealTime();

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
