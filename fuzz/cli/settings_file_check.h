// A settings profile (plimtone.ini) of arbitrary bytes: huge numbers, text where numbers
// belong, missing or repeated sections, broken lines. It is read through plimtone-render's
// profile reader and the desktop's recent-file list, then one session starts, previews and
// asks for a WaveOut with it. What plimtone-render reads from it must be what the desktop
// program reads, unless the profile uses what plimtone-render leaves alone. Shared by the
// libFuzzer target and the replay test.
#pragma once

#include <QSettings>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "cli/profile_settings.h"
#include "fuzz/cli/profile_match_check.h"
#include "fuzz/render/render_check.h"
#include "tests/support/files.h"
#include "ui/desktop/recent_files.h"

namespace plim::fuzz {

inline void RequireSettings(bool condition) {
  if (!condition)
    __builtin_trap();
}

// The profile as read, with MaxSize held to the fuzzing pace: a value that would give more
// than 2205 samples (a large one, or one the program replaces by the default 441000: zero,
// negative, beyond the limit) becomes 2205; a smaller one passes unchanged.
class CappedSettings : public SettingsSource {
 public:
  explicit CappedSettings(SettingsSource& profile) : profile_(profile) {}
  int32_t ReadInt(const std::string& section, const std::string& key, int32_t fallback) override {
    const int32_t value = profile_.ReadInt(section, key, fallback);
    if (section == kSectionWave && key == kKeyMaxSize && SanitizedMaxSize(value) > kCap)
      return kCap;
    return value;
  }
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) override {
    return profile_.ReadString(section, key, fallback);
  }
  void WriteInt(const std::string& section, const std::string& key, int32_t value) override {
    profile_.WriteInt(section, key, value);
  }
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) override {
    profile_.WriteString(section, key, value);
  }
  static constexpr int32_t kCap = 2205;

 private:
  SettingsSource& profile_;
};

// Writes the profile into a folder of its own for this input (see ReadProfileBothWays).
inline std::string InstallProfile(const uint8_t* data, size_t size) {
  static unsigned serial = 0;
  const std::filesystem::path root = RunTempFolder() + "config";
  std::error_code ignored;
  std::filesystem::remove_all(root / std::to_string(serial), ignored);
  ++serial;
  const std::filesystem::path folder = root / std::to_string(serial);
  std::filesystem::create_directories(folder, ignored);
  testing::WriteAll((folder / "plimtone.ini").string(), data, size);
  return folder.string();
}

inline void CheckSettingsFileBytes(const uint8_t* data, size_t size) {
  const std::string folder = InstallProfile(data, size);
  // The renderer reads the numbers the desktop program reads, where the profile keeps to what
  // the renderer reads. (That leaves out serialised values too, whose decoding in the toolkit
  // may allocate whatever size the bytes claim.)
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (WithinTheRenderersReading(text)) {
    const ProfileReadings readings = ReadProfileBothWays(folder);
    RequireSettings(readings.renderer == readings.desktop);
  }
  ProfileStore store({folder + "/plimtone.ini"});
  ProfileSettings profile(store);

  // The recent-file list: at most nine distinct names, each shortened to fit the menu.
  RecentFileList recent(profile, 9);
  recent.Load();
  RequireSettings(recent.entries().size() <= 9);
  for (const QString& entry : recent.entries()) {
    RequireSettings(!entry.isEmpty() && recent.entries().count(entry) == 1);
    const QString shown = RecentFileList::Abbreviate(entry, 40);
    RequireSettings(shown == entry || shown.size() <= 40 || !shown.contains('/'));
  }

  CappedSettings settings(profile);
  QuietMessages messages;
  CountingSound sound;
  HeadlessSession session(CheckServices(settings, messages, sound));
  session.Start();
  session.Preview();
  RequireSettings(sound.plays == 1);
  const int32_t count = session.document().renderer().sampleCount();
  // MaxSize x length / 1000 samples: a tiny MaxSize gives an empty sound, which still plays.
  RequireSettings(count >= 0 && count <= CappedSettings::kCap);
  session.WaveOut();  // reads the dialog's folder from the profile; the dialog cancels
  RequireSettings(messages.count == 0);
}

}  // namespace plim::fuzz
