// The settings profile the desktop program writes ($XDG_CONFIG_HOME/plimtone.ini, falling back
// to the system-wide /etc/xdg/plimtone.ini for a key the user's file does not have), read
// without a toolkit so that the command-line renderer starts in a few milliseconds. Values
// given on the command line take precedence; nothing is written back to the profile: writes
// are kept for this run only.
//
// The profile is an INI file in the desktop toolkit's own dialect, and it is read the way the
// desktop program reads it, down to that dialect's corner cases: "[Section]" lines, "key=value"
// lines, ';' comments, %XX / %UXXXX escapes in names, quoted values with C-style escapes,
// unquoted commas making a list (which reads as no number), "@"-typed values, the last of
// repeated keys or sections winning, and the order in which sections are looked into.
// One kind of value is not decoded: a serialised "@Variant(…)" / "@DateTime(…)", which the
// desktop program never writes for these keys, reads as no value.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services.h"

namespace plim {

// One INI file as the desktop program reads it. Sections are parsed when a key is first
// looked up in them, as the desktop's reader does; this decides which of several sections with
// similar names are looked into, so lookups go through this object in the order they happen.
class ProfileFile {
 public:
  struct Value {
    bool valid = false;   // false: the key is there with no value ("@Invalid()")
    std::u16string text;  // the value as text; empty for a list or a typed value
  };

  explicit ProfileFile(std::string_view bytes);
  // The file's bytes, or an empty profile when it cannot be read or is no regular file.
  static ProfileFile Load(const std::string& path);

  // The value of "Section/key", if the file has it.
  std::optional<Value> Find(const std::u16string& key);

 private:
  void ParseSection(const std::u16string& name, std::string_view data);

  std::map<std::u16string, std::string> unparsed_;  // section name ("" or "Name/") -> lines
  std::map<std::u16string, Value> parsed_;          // "Section/key" -> value
};

// The number a value reads as: surrounding white space is ignored, then an optional sign and
// decimal digits that fit 32 bits, up to a NUL character if there is one; anything else is no
// number.
std::optional<int32_t> ProfileNumber(const std::u16string& text);

std::u16string Utf16FromUtf8(std::string_view bytes);
std::string Utf8FromUtf16(const std::u16string& text);

// The files of a profile, the user's first, read once and shared by every session of a run as
// the desktop program shares its one reading of the file. A key the first file lacks is
// looked for in the next.
class ProfileStore {
 public:
  explicit ProfileStore(std::vector<std::string> paths);
  // The user's profile and the system-wide one.
  static ProfileStore& Default();
  static std::vector<std::string> DefaultPaths();

  std::optional<ProfileFile::Value> Find(const std::string& section, const std::string& key);

 private:
  std::mutex mutex_;
  std::vector<std::string> paths_;
  std::vector<ProfileFile> files_;  // read at the first lookup
  bool loaded_ = false;
};

class ProfileSettings : public SettingsSource {
 public:
  explicit ProfileSettings(ProfileStore& store = ProfileStore::Default());
  ~ProfileSettings() override;

  void Override(const std::string& section, const std::string& key, int32_t value);

  int32_t ReadInt(const std::string& section, const std::string& key,
                  int32_t defaultValue) override;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  void WriteInt(const std::string& section, const std::string& key, int32_t value) override;
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) override;

 private:
  ProfileStore& store_;
  std::map<std::string, int32_t> ints_;
  std::map<std::string, std::string> strings_;
};

}  // namespace plim
