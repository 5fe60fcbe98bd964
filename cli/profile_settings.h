// The settings profile ($XDG_CONFIG_HOME/plimtone.ini, falling back to the system-wide
// /etc/xdg/plimtone.ini for a key the user's file does not have), read without a toolkit so
// that the command-line renderer starts in a few milliseconds. Values given on the command line
// take precedence; nothing is written back to the profile: writes are kept for this run only.
//
// The profile is the INI file the desktop program writes ([Wave] MaxSize and GeneralPitch,
// [String] FileFolder, [Recent%20File%20List] File1..File9), perhaps edited by hand. Read here,
// as the desktop program reads it:
//   - "[Section]" and "key=value" lines; blanks around names and values are ignored, a UTF-8
//     byte order mark at the start is skipped, lines end in LF, CRLF or CR;
//   - lines beginning with ';' are comments, and a ';' outside quotes ends a line; a line
//     beginning with '#' serves as a comment too, as its key begins with '#';
//   - "%XX" in names stands for one ASCII character ("Recent%20File%20List");
//   - a value may be quoted ("..."), and a backslash escapes '\', '"' and the C letters
//     (\t, \n, ...); any other escaped ASCII character is dropped;
//   - of a key given twice, the last one counts;
//   - a number is an optional sign and decimal digits that fit 32 bits, with white space around
//     it (Unicode spaces too).
// Left alone, so that the default applies (the desktop reads some of these in its own way):
//   - a value with a "\x.." or "\0.." character code, a backslash before a character beyond
//     ASCII or at the line's end (a continuation line), a quote left open at the line's end (a
//     value over several lines), a comma outside quotes (a list), or a type ("@Type(...)";
//     "@@" stands for a plain '@');
//   - names are taken as they stand but for "%XX": "%UXXXX" is no escape, and a backslash makes
//     no sub-section ("[Wave\Hold]" is a section of its own);
//   - text is taken as the UTF-8 bytes it is: a broken character, or a byte order mark inside a
//     value, makes it no number;
//   - a file larger than 1 MiB is no profile (read as empty; plimtone-render warns of it), and
//     so is a pipe, device or folder in the profile's place (never read, so never waited on;
//     both programs warn of it).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services.h"

namespace plim {

// One INI file: every key's value, by section and name.
class ProfileFile {
 public:
  struct Value {
    bool readable = false;  // false: the key is there with a value not read here (see above)
    std::string text;       // UTF-8
  };

  explicit ProfileFile(std::string_view bytes);
  // The file's bytes, or an empty profile when it cannot be read, is no regular file or is
  // larger than 1 MiB (then tooLarge() tells so). Reading stops past 1 MiB.
  static ProfileFile Load(const std::string& path);

  // The value of the key, nullptr where the file does not have it.
  const Value* Find(const std::string& section, const std::string& key) const;

  // The file was larger than 1 MiB, and so read as empty.
  bool tooLarge() const { return tooLarge_; }
  // Something that is no regular file (a pipe, a device, a folder) stood in the file's place
  // and was not read.
  bool notRegular() const { return notRegular_; }

 private:
  std::map<std::pair<std::string, std::string>, Value> values_;
  bool tooLarge_ = false;
  bool notRegular_ = false;
};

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

  // The files read as empty for being larger than 1 MiB (reads the files if not done yet).
  std::vector<std::string> TooLargeFiles();
  // The paths where something other than a regular file stood, not read.
  std::vector<std::string> NotRegularFiles();

 private:
  void LoadOnce();  // with mutex_ held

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
