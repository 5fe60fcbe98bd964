#include "cli/profile_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "samples/file_error.h"
#include "samples/file_read.h"

namespace plim {

namespace {

// A profile holds a dozen short lines; a file far larger is something else.
constexpr uint64_t kLargestProfile = uint64_t{1} << 20;

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kAsciiSpace = " \t\n\v\f\r";

std::string_view Trim(std::string_view s, std::string_view chars) {
  const size_t first = s.find_first_not_of(chars);
  if (first == std::string_view::npos)
    return {};
  return s.substr(first, s.find_last_not_of(chars) - first + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// A section or key name: "%XX" stands for the character XX (hexadecimal).
std::string DecodeName(std::string_view s) {
  std::string name;
  for (size_t i = 0; i < s.size(); ++i) {
    const int high = s[i] == '%' && i + 2 < s.size() ? HexDigit(s[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(s[i + 2]) : -1;
    if (low < 0) {
      name.push_back(s[i]);
    } else {
      name.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    }
  }
  return name;
}

// The text right of '=': blanks before it and, unless it is quoted, after it dropped, quotes
// removed, escapes resolved. Values the reader leaves alone (see the header) are not readable.
ProfileFile::Value ReadValue(std::string_view s) {
  static constexpr std::pair<char, char> kEscapes[] = {
      {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'},  {'t', '\t'},
      {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'},
  };
  const ProfileFile::Value unreadable;
  std::string text;
  size_t kept = 0;  // text[0, kept) ends in an escaped character: its blanks stay
  bool quoted = false;
  bool inQuotes = false;
  size_t i = std::min(s.find_first_not_of(kBlanks), s.size());
  while (i < s.size()) {
    const char c = s[i++];
    if (c == '\\') {
      if (i == s.size())
        return unreadable;  // a continuation line
      const char e = s[i++];
      if (e == 'x' || (e >= '0' && e <= '7') || static_cast<unsigned char>(e) >= 0x80)
        return unreadable;  // a character code, or a character beyond ASCII
      for (const auto& [letter, meaning] : kEscapes) {
        if (e == letter)
          text.push_back(meaning);
      }
      kept = text.size();  // any other escaped character is dropped
    } else if (c == '"') {
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes)
        i = std::min(s.find_first_not_of(kBlanks, i), s.size());
    } else if (c == ',' && !inQuotes) {
      return unreadable;  // a list
    } else {
      text.push_back(c);
    }
  }
  if (inQuotes)
    return unreadable;  // a value over several lines
  if (!quoted) {
    while (text.size() > kept && kBlanks.find(text.back()) != std::string_view::npos)
      text.pop_back();
  }
  if (!text.empty() && text[0] == '@') {
    if (text.size() < 2 || text[1] != '@')
      return unreadable;  // a typed value
    text.erase(0, 1);
  }
  return {true, std::move(text)};
}

// White space around a number, in UTF-8: ASCII white space, U+0085, U+00A0 (no-break space),
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and U+3000 (ideographic space).
constexpr std::string_view kSpaces[] = {
    " ",
    "\t",
    "\n",
    "\v",
    "\f",
    "\r",
    "\xC2\x85",
    "\xC2\xA0",
    "\xE1\x9A\x80",
    "\xE2\x80\x80",
    "\xE2\x80\x81",
    "\xE2\x80\x82",
    "\xE2\x80\x83",
    "\xE2\x80\x84",
    "\xE2\x80\x85",
    "\xE2\x80\x86",
    "\xE2\x80\x87",
    "\xE2\x80\x88",
    "\xE2\x80\x89",
    "\xE2\x80\x8A",
    "\xE2\x80\xA8",
    "\xE2\x80\xA9",
    "\xE2\x80\xAF",
    "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

bool DropSpace(std::string_view& s, bool front) {
  for (const std::string_view space : kSpaces) {
    if (front && s.starts_with(space)) {
      s.remove_prefix(space.size());
      return true;
    }
    if (!front && s.ends_with(space)) {
      s.remove_suffix(space.size());
      return true;
    }
  }
  return false;
}

// The number a value reads as: white space around it is ignored, then an optional sign and
// decimal digits that fit 32 bits; anything else is no number.
std::optional<int32_t> ReadNumber(std::string_view s) {
  while (DropSpace(s, true)) {
  }
  while (DropSpace(s, false)) {
  }
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty())
    return std::nullopt;
  int64_t magnitude = 0;
  for (const char c : s) {
    if (c < '0' || c > '9')
      return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1)
      return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

ProfileFile::ProfileFile(std::string_view data) {
  if (data.starts_with("\xEF\xBB\xBF"))
    data.remove_prefix(3);
  std::string section;
  size_t pos = 0;
  while (pos < data.size()) {
    const size_t end = std::min(data.find_first_of("\r\n", pos), data.size());
    std::string_view line = data.substr(pos, end - pos);
    pos = end + 1;
    const size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos || line[first] == ';')
      continue;
    line.remove_prefix(first);
    // A ';' outside quotes ends the line, the first '=' outside quotes the key; a backslash
    // escapes the character after it.
    size_t equals = std::string_view::npos;
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\') {
        ++i;
      } else if (line[i] == '"') {
        inQuotes = !inQuotes;
      } else if (!inQuotes && line[i] == '=' && equals == std::string_view::npos) {
        equals = i;
      } else if (!inQuotes && line[i] == ';') {
        line = line.substr(0, i);
        break;
      }
    }
    if (line.front() == '[') {
      const size_t close = line.find(']');
      const size_t length = close == std::string_view::npos ? line.size() - 1 : close - 1;
      section = DecodeName(Trim(line.substr(1, length), kAsciiSpace));
    } else if (equals != std::string_view::npos) {
      // Of a key given twice, the last one counts.
      values_[{section, DecodeName(Trim(line.substr(0, equals), kBlanks))}] =
          ReadValue(line.substr(equals + 1));
    }
  }
}

ProfileFile ProfileFile::Load(const std::string& path) {
  // A profile that cannot be read counts as empty, as for the desktop program. Only a regular
  // file is read: a pipe or device in the profile's place would block the run. The usual case,
  // no file, is answered without an exception: a program's first exception costs as much as a
  // short render.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    return ProfileFile(std::string_view());
  if (!S_ISREG(status.st_mode)) {
    ProfileFile ignored{std::string_view()};
    ignored.notRegular_ = true;
    return ignored;
  }
  try {
    ReadOnlyFile file(path);
    if (!file.IsRegularFile())
      return ProfileFile(std::string_view());
    const std::vector<uint8_t> bytes = file.ReadUpTo(kLargestProfile + 1);
    if (file.readError() != 0)
      return ProfileFile(std::string_view());
    if (bytes.size() > kLargestProfile) {
      ProfileFile tooLarge{std::string_view()};
      tooLarge.tooLarge_ = true;
      return tooLarge;
    }
    return ProfileFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const FileError&) {
    return ProfileFile(std::string_view());
  }
}

const ProfileFile::Value* ProfileFile::Find(const std::string& section,
                                            const std::string& key) const {
  const auto found = values_.find({section, key});
  return found == values_.end() ? nullptr : &found->second;
}

ProfileStore::ProfileStore(std::vector<std::string> paths) : paths_(std::move(paths)) {}

ProfileStore& ProfileStore::Default() {
  static ProfileStore store(DefaultPaths());
  return store;
}

std::vector<std::string> ProfileStore::DefaultPaths() {
  std::string folder;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config != '\0') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home != nullptr ? home : "") + "/.config";
  }
  // The system-wide profile lives where the desktop toolkit keeps system settings.
  return {folder + "/plimtone.ini", "/etc/xdg/plimtone.ini"};
}

void ProfileStore::LoadOnce() {
  if (!loaded_) {
    for (const std::string& path : paths_)
      files_.push_back(ProfileFile::Load(path));
    loaded_ = true;
  }
}

std::vector<std::string> ProfileStore::TooLargeFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  LoadOnce();
  std::vector<std::string> paths;
  for (size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].tooLarge())
      paths.push_back(paths_[i]);
  }
  return paths;
}

std::vector<std::string> ProfileStore::NotRegularFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  LoadOnce();
  std::vector<std::string> paths;
  for (size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].notRegular())
      paths.push_back(paths_[i]);
  }
  return paths;
}

std::optional<ProfileFile::Value> ProfileStore::Find(const std::string& section,
                                                     const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  LoadOnce();
  for (const ProfileFile& file : files_) {
    if (const ProfileFile::Value* value = file.Find(section, key))
      return *value;
  }
  return std::nullopt;
}

ProfileSettings::ProfileSettings(ProfileStore& store) : store_(store) {}
ProfileSettings::~ProfileSettings() = default;

void ProfileSettings::Override(const std::string& section, const std::string& key, int32_t value) {
  ints_[section + "/" + key] = value;
}

int32_t ProfileSettings::ReadInt(const std::string& section, const std::string& key,
                                 int32_t defaultValue) {
  auto it = ints_.find(section + "/" + key);
  if (it != ints_.end())
    return it->second;
  // Read as the desktop program reads it: a value that is no 32-bit integer counts as absent.
  const std::optional<ProfileFile::Value> value = store_.Find(section, key);
  if (!value || !value->readable)
    return defaultValue;
  return ReadNumber(value->text).value_or(defaultValue);
}

std::string ProfileSettings::ReadString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
  auto it = strings_.find(section + "/" + key);
  if (it != strings_.end())
    return it->second;
  const std::optional<ProfileFile::Value> value = store_.Find(section, key);
  if (!value || !value->readable)
    return defaultValue;
  return value->text;
}

void ProfileSettings::WriteInt(const std::string& section, const std::string& key, int32_t value) {
  ints_[section + "/" + key] = value;
}

void ProfileSettings::WriteString(const std::string& section, const std::string& key,
                                  const std::string& value) {
  strings_[section + "/" + key] = value;
}

}  // namespace plim
