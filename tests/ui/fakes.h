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
#include "document/platform.h"
#include "engine/services.h"
#include "tests/support/core_fakes.h"
#include "ui/model/form_model.h"

namespace plim::testing {

class FakeSound : public SoundOutput {
 public:
  void Play(const std::string& path) override { played.push_back(path); }
  void Stop() override {}
  std::vector<std::string> played;
};

class FakeSaveDialog : public SaveFileDialog {
 public:
  std::optional<std::string> AskWaveOutPath(const std::string&, const std::string&) override {
    return answer;
  }
  std::optional<std::string> answer;
};

// A form host with plain fields: the document's filter values, ROM names and the answers of
// the dialogs, recording every call that matters.
class FakeHost : public FormHost {
 public:
  FilterValues& DocumentFilter(int filter) override { return filters[filter]; }
  std::string RomName(int generator) override { return romNames[generator]; }
  void SetRom(int generator, const std::string& name) override {
    romNames[generator] = name;
    romPaths[generator] = "/rom/" + name;
  }
  int32_t MaxSizeSetting() override { return maxSize; }
  void ShowWarning(const std::string& text) override { messages.push_back(text); }
  uint32_t ImportWave(int generator) override {
    importCalls.push_back(generator);
    return importAnswer;
  }
  bool ChooseRom(int generator) override {
    if (!romChoice)
      return false;
    romNames[generator] = *romChoice;
    romPaths[generator] = "/rom/" + *romChoice;
    return true;
  }
  RandomGenerator& Random() override { return random; }
  const std::vector<std::string>& RomList() override { return romList; }
  std::string SelectRomByIndex(int32_t k) override {
    selectedIndexes.push_back(k);
    return romList.at(k);
  }
  void PostPreview() override { ++previews; }

  std::array<FilterValues, 2> filters{};
  std::array<std::string, 2> romNames{};
  std::array<std::string, 2> romPaths{};
  int32_t maxSize = 441000;
  std::vector<std::string> messages;
  std::vector<int> importCalls;
  uint32_t importAnswer = 0;
  std::optional<std::string> romChoice;
  RandomGenerator random;
  std::vector<std::string> romList;
  std::vector<int32_t> selectedIndexes;
  int previews = 0;
};

// A fresh temporary folder, removed at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plimform-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (made == nullptr)
      throw std::runtime_error("mkdtemp failed");
    path_ = made;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace plim::testing
