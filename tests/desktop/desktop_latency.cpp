// Measures, for the reset patch, the time from pressing Enter on the form to the moment the
// sound output is handed the file, and the time of the render alone. Not a test: it prints
// the medians of many runs. desktop_latency [RUNS]
#include <QApplication>
#include <QSlider>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "desktop_harness.h"

using Clock = std::chrono::steady_clock;

namespace {
struct TimedSound : plim::SoundOutput {
  Clock::time_point played;
  void Play(const std::string&) override { played = Clock::now(); }
  void Stop() override {}
};
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
  plim::testing::Harness h;
  TimedSound sound;
  // A second window on the harness's folders whose sound output keeps the time of each play.
  plim::DesktopServices services;
  services.settings = h.settings.get();
  services.messages = &h.messages;
  services.sound = &sound;
  services.dialogs = &h.dialogs;
  services.programPath = h.path("program/plimtone");
  services.tempFolder = h.path("temp");
  plim::CMainFrame frame(services);
  frame.show();
  QApplication::setActiveWindow(&frame);
  if (!QTest::qWaitForWindowActive(&frame))
    return 1;
  auto* slider = qobject_cast<QSlider*>(frame.view()->control(plim::ids::kMasterVolume));
  slider->setFocus();
  std::vector<double> enterToPlay, render, command;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    QTest::keyClick(slider, Qt::Key_Return);
    enterToPlay.push_back(std::chrono::duration<double, std::milli>(sound.played - start).count());
    const auto commandStart = Clock::now();
    frame.ExecuteCommand(plim::ids::kCmdPreview);
    command.push_back(
        std::chrono::duration<double, std::milli>(sound.played - commandStart).count());
    const auto renderStart = Clock::now();
    frame.session().document().RenderSound();
    render.push_back(std::chrono::duration<double, std::milli>(Clock::now() - renderStart).count());
  }
  std::printf(
      "reset patch, %d runs: Enter to Play %.2f ms (median), render alone %.2f ms "
      "(median), difference %.2f ms\n",
      runs, Median(enterToPlay), Median(render), Median(enterToPlay) - Median(render));
  return 0;
}
