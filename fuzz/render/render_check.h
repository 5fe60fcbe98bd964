// Load-then-render of arbitrary bytes: one fresh run of the program's session with a small
// MaxSize opens the bytes as a patch file and, when the open succeeds, previews it, shows the
// second filter tab and previews again, then saves the patch. Shared by the libFuzzer target
// and the test that replays the committed corpus in every build.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "document/patch.h"
#include "document/patch_file.h"
#include "ui/model/headless_session.h"

namespace plim::fuzz {

class QuietMessages : public MessageSink {
 public:
  void ShowMessage(const std::string&, MessageIcon) override { ++count; }
  int count = 0;
};

class SmallSettings : public SettingsSource {
 public:
  int32_t ReadInt(const std::string& section, const std::string& key, int32_t fallback) override {
    if (section == kSectionWave && key == kKeyMaxSize)
      return 2205;  // 50 ms: the whole render chain at a fuzzing pace
    return fallback;
  }
  std::string ReadString(const std::string&, const std::string&,
                         const std::string& fallback) override {
    return fallback;
  }
  void WriteInt(const std::string&, const std::string&, int32_t) override {}
  void WriteString(const std::string&, const std::string&, const std::string&) override {}
};

class CountingSound : public SoundOutput {
 public:
  void Play(const std::string&) override { ++plays; }
  void Stop() override {}
  int plays = 0;
};

// The clock every run of a check reads, so that a crashing input crashes again.
inline uint32_t FixedClock() {
  return 20240101;
}

// A temporary folder for the run's WAV files, made once per process and removed at its end.
class RunFolder {
 public:
  RunFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "plim-fuzz-render-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
      path_ = pattern + "/";
  }
  ~RunFolder() {
    std::error_code ignored;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline const std::string& RunTempFolder() {
  static const RunFolder folder;
  return folder.path();
}

// The services of a check's session: its own settings, messages and sound, the run's
// temporary folder with a ROM folder in it, no program folder, the fixed clock.
inline HeadlessServices CheckServices(SettingsSource& settings, MessageSink& messages,
                                      SoundOutput& sound) {
  return {.settings = &settings,
          .messages = &messages,
          .sound = &sound,
          .tempFolder = RunTempFolder(),
          .romFolders = {{RunTempFolder() + "rom"}},
          .programPath = "/nonexistent/plimtone",
          .clockSeconds = FixedClock};
}

// Previews the opened patch once with each filter's tab shown: two plays of a sound of 1 to
// 2205 samples (MaxSize 2205).
inline bool PreviewsWithEitherFilterShown(HeadlessSession& session, const CountingSound& sound) {
  session.Preview();
  session.form().OnFilterTabSelected(1);
  session.Preview();
  const int32_t count = session.document().renderer().sampleCount();
  return sound.plays == 2 && count >= 1 && count <= 2205;
}

// Returns false when a property fails (the fuzzer then aborts).
inline bool LoadThenRender(const uint8_t* data, size_t size) {
  SmallSettings settings;
  QuietMessages messages;
  CountingSound sound;
  HeadlessSession session(CheckServices(settings, messages, sound));
  session.Start();
  FileBytes file;
  file.bytes.assign(data, data + size);
  if (!session.OpenPatchData(file, "fuzz.pl2"))
    return messages.count > 0;  // every refusal is reported
  if (!PreviewsWithEitherFilterShown(session, sound))
    return false;
  // What the document saves always reads back.
  std::vector<uint8_t> saved = EncodePatch(ToStoredPatch(session.document().patch()));
  return DecodePatch(saved).status == PatchDecodeStatus::Ok;
}

}  // namespace plim::fuzz
