// One run of the program's session without a screen, in a fresh temporary folder with its
// "tmp" and "rom" folders, the services recording what the session does: the common ground of
// the session tests. A test class derives from it and adds what its cases share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/wav_writer.h"
#include "samples/rom_selector.h"
#include "samples/sample_rom.h"
#include "tests/support/core_fakes.h"
#include "tests/support/files.h"
#include "tests/ui/fakes.h"
#include "ui/model/headless_session.h"

namespace plim::testing {

// The clock every session of these tests reads.
inline uint32_t FixedClock() {
  return 1234567;
}

class HeadlessRun : public ::testing::Test {
 public:
  HeadlessRun() {
    std::filesystem::create_directories(temp.path() / "tmp");
    std::filesystem::create_directories(temp.path() / "rom");
  }

  // A started session; romList is what the rom folders are said to hold.
  std::unique_ptr<PlimtoneSession> NewSession(std::vector<std::string> romList = {}) {
    auto session =
        std::make_unique<HeadlessSession>(HeadlessServices{.settings = &settings,
                                                           .messages = &messages,
                                                           .sound = &sound,
                                                           .saveDialog = &saveDialog,
                                                           .tempFolder = temp / "tmp/",
                                                           .romFolders = {{temp / "rom"}},
                                                           .programPath = temp / "plimtone",
                                                           .romList = std::move(romList),
                                                           .clockSeconds = FixedClock});
    session->Start();
    return session;
  }

  // "square.rom" in the rom folder: one cycle of 64 samples, 20 high and 44 low.
  void WriteSquareRom() {
    std::vector<int16_t> cycle(64);
    for (size_t i = 0; i < cycle.size(); ++i)
      cycle[i] = static_cast<int16_t>(i < 20 ? 20000 : -9000);
    WriteSampleRom(temp / "rom/square.rom", cycle.data(), static_cast<int32_t>(cycle.size()));
  }

  // "in.wav": `samples` samples of a square wave that turns every 37; returns its path.
  std::string WriteSquareWave(uint32_t samples) {
    std::vector<int32_t> main(samples);
    for (uint32_t i = 0; i < samples; ++i)
      main[i] = (i / 37) % 2 ? 0x30000000 : -0x40000000;
    std::vector<int16_t> scratch(samples);
    const std::string path = temp / "in.wav";
    WriteWaveFile(path, main.data(), static_cast<int32_t>(samples), scratch.data());
    return path;
  }

  // The session's source dialogs answered: "WaveIn" opens wavePath, "ROM" takes the first
  // sample ROM listed.
  static void AnswerSourceDialogs(PlimtoneSession& session, const std::string& wavePath) {
    session.askWaveInPath = [wavePath](int) -> std::optional<std::string> { return wavePath; };
    session.chooseRom = [](RomSelector& selector, const std::vector<std::string>& list,
                           const RomFolders& folders) {
      RecordingMessages quiet;
      return selector.ConfirmHighlighted(list.at(0), folders, quiet) ==
             RomSelector::OkOutcome::Accept;
    };
  }

  TempFolder temp;
  MapSettings settings;
  RecordingMessages messages;
  FakeSound sound;
  FakeSaveDialog saveDialog;
};

}  // namespace plim::testing
