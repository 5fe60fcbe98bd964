// Recording stand-ins for what the form model and the session need from their surroundings.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/patch.h"
#include "document/platform.h"
#include "engine/services.h"
#include "tests/support/core_fakes.h"
#include "tests/support/files.h"
#include "ui/model/form_model.h"

namespace plim::testing {

// Keeps every path handed to Play, in call order; Stop records nothing.
class FakeSound : public SoundOutput {
 public:
  void Play(const std::string& path) override { played.push_back(path); }
  void Stop() override {}
  std::vector<std::string> played;
};

class FakeSaveDialog : public SaveFileDialog {
 public:
  // Gives the preset answer whatever folder and name are proposed.
  std::optional<std::string> AskWaveOutPath(const std::string&, const std::string&) override {
    return answer;
  }
  std::optional<std::string> answer;
};

// The form's surroundings with plain fields: the document's patch and the answers of the
// dialogs, recording every call that matters.
class FakeHost : public FormDocument, public FormDialogs, public PreviewRequests {
 public:
  Patch& patch() override { return patch_; }
  int32_t MaxSizeSetting() override { return maxSize; }
  void BeginPatchStep() override { ++steps; }
  void ShowWarning(const std::string& text) override { messages.push_back(text); }
  // The generator index is recorded even when no answer is set, so a cancelled import still shows
  // as a call.
  std::optional<ImportedWave> ImportWave(int generator) override {
    importCalls.push_back(generator);
    if (!importAnswer)
      return std::nullopt;
    // The answer becomes the wave's second field beside a fixed path; the form tests pass sample
    // counts here.
    return ImportedWave{"/in.wav", *importAnswer};
  }
  std::optional<ChosenRom> ChooseRom(int) override {
    if (!romChoice)
      return std::nullopt;
    // The path is "/rom/" followed by the chosen name, which is what the ROM test expects in
    // romPath.
    return ChosenRom{*romChoice, "/rom/" + *romChoice};
  }
  void PostPreview() override { ++previews; }

  Patch patch_ = ResetPatch();
  // Read by the form as the largest sound size; 441000 yields the reset length display of 0.75.
  int32_t maxSize = 441000;
  std::vector<std::string> messages;
  std::vector<int> importCalls;
  std::optional<uint32_t> importAnswer;
  std::optional<std::string> romChoice;
  int previews = 0;
  int steps = 0;
};

}  // namespace plim::testing
