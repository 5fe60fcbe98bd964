#include "cli/profile_settings.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

#include "samples/file_error.h"
#include "samples/file_read.h"

namespace plim {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsLineSpace(char c) {  // what may stand before a line's first character
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view TrimAscii(std::string_view s) {
  while (!s.empty() && IsAsciiSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsAsciiSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

int HexDigit(char16_t c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

int OctalDigit(char c) {
  return c >= '0' && c <= '7' ? c - '0' : -1;
}

// UTF-8 to UTF-16. Each malformed or unfinished sequence becomes one replacement character,
// except that a decoder kept across pieces of one value (`stateful`) holds an unfinished
// sequence at the end of a piece for the next one, and drops it if none comes.
class Utf8Decoder {
 public:
  explicit Utf8Decoder(bool stateful) : stateful_(stateful) {}

  void Decode(std::string_view bytes, std::u16string& out) {
    for (const char ch : bytes) {
      const auto b = static_cast<unsigned char>(ch);
      if (need_ > 0) {
        if (b >= lower_ && b <= upper_) {
          code_ = (code_ << 6) | (b & 0x3Fu);
          lower_ = 0x80;
          upper_ = 0xBF;
          ++taken_;
          if (--need_ == 0)
            Emit(out);
          continue;
        }
        // The sequence broke off: its lead byte and each continuation byte taken so far count
        // as one malformed byte each; this byte starts afresh.
        Abandon(out);
      }
      Start(b, out);
    }
    if (!stateful_)
      Finish(out);
  }

  void Finish(std::u16string& out) {
    if (need_ > 0)
      Abandon(out);
  }

 private:
  void Abandon(std::u16string& out) {
    out.append(static_cast<size_t>(taken_) + 1, kReplacement);
    need_ = 0;
  }

  void Start(unsigned char b, std::u16string& out) {
    taken_ = 0;
    lower_ = 0x80;
    upper_ = 0xBF;
    if (b < 0x80) {
      out.push_back(b);
    } else if (b >= 0xC2 && b <= 0xDF) {
      need_ = 1;
      code_ = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need_ = 2;
      code_ = b & 0x0Fu;
      if (b == 0xE0)
        lower_ = 0xA0;  // no overlong forms
      else if (b == 0xED)
        upper_ = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need_ = 3;
      code_ = b & 0x07u;
      if (b == 0xF0)
        lower_ = 0x90;
      else if (b == 0xF4)
        upper_ = 0x8F;  // nothing beyond U+10FFFF
    } else {
      out.push_back(kReplacement);
    }
  }

  void Emit(std::u16string& out) {
    if (code_ < 0x10000) {
      out.push_back(static_cast<char16_t>(code_));
    } else {
      const uint32_t v = code_ - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
  }

  bool stateful_;
  int need_ = 0;   // continuation bytes still to come
  int taken_ = 0;  // continuation bytes of the current sequence so far
  uint32_t code_ = 0;
  unsigned char lower_ = 0x80;
  unsigned char upper_ = 0xBF;
};

// An unsigned hexadecimal number as the toolkit reads one: white space around it, an optional
// '+', an optional "0x", then hexadecimal digits only.
std::optional<uint32_t> ParseHex(std::u16string_view s) {
  auto space = [](char16_t c) { return c < 0x80 && IsAsciiSpace(static_cast<char>(c)); };
  while (!s.empty() && space(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && space(s.back()))
    s.remove_suffix(1);
  if (!s.empty() && s.front() == u'+')
    s.remove_prefix(1);
  if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X'))
    s.remove_prefix(2);
  if (s.empty())
    return std::nullopt;
  uint32_t value = 0;
  for (const char16_t c : s) {
    const int d = HexDigit(c);
    if (d < 0)
      return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return value;
}

// A section or key name: UTF-8, '\' standing for '/', %XX and %UXXXX for other characters.
std::u16string UnescapeName(std::string_view bytes) {
  const std::u16string decoded = Utf16FromUtf8(bytes);
  std::u16string name;
  size_t i = 0;
  while (i < decoded.size()) {
    const char16_t c = decoded[i];
    if (c == u'\\') {
      name.push_back(u'/');
      ++i;
      continue;
    }
    if (c != u'%' || i + 1 == decoded.size()) {
      name.push_back(c);
      ++i;
      continue;
    }
    const size_t digits = decoded[i + 1] == u'U' ? 4 : 2;
    const size_t first = i + 1 + (digits == 4 ? 1 : 0);
    const std::optional<uint32_t> code =
        first + digits <= decoded.size()
            ? ParseHex(std::u16string_view(decoded).substr(first, digits))
            : std::nullopt;
    if (!code || *code > 0xFFFF) {
      name.push_back(u'%');
      ++i;
      continue;
    }
    name.push_back(static_cast<char16_t>(*code));
    i = first + digits;
  }
  return name;
}

void ChopTrailingBlanks(std::u16string& s, size_t limit) {
  while (s.size() > limit && (s.back() == u' ' || s.back() == u'\t'))
    s.pop_back();
}

// The text right of '=': white space around unquoted parts dropped, quotes removed, C-style
// escapes (\n, \x41, \101, ...) resolved, and unquoted commas splitting it into a list.
// Returns whether it is a list; `text` is the value when it is not.
bool UnescapeValue(std::string_view s, std::u16string& text) {
  bool isList = false;
  bool chopAtEnd = true;  // a value ending in a lone '\' or "\x" keeps its trailing blanks
  bool inQuotes = false;
  bool quoted = false;
  Utf8Decoder decoder(true);
  size_t i = 0;
  size_t chopLimit = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
      ++i;
    chopLimit = text.size();
  };
  // A numeric escape: digits accumulate into one UTF-16 unit (wrapping as it does there).
  auto numericEscape = [&](int base, char16_t first) {
    char16_t value = first;
    while (i < s.size()) {
      const int d = base == 8 ? OctalDigit(s[i]) : HexDigit(static_cast<unsigned char>(s[i]));
      if (d < 0)
        break;
      value = static_cast<char16_t>(value * base + d);
      ++i;
    }
    text.push_back(value);
    chopLimit = text.size();
  };

  skipBlanks();
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\\') {
      if (++i >= s.size()) {
        chopAtEnd = false;
        break;
      }
      const char e = s[i++];
      static constexpr std::pair<char, char> kSimple[] = {
          {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'},  {'t', '\t'},
          {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'},
      };
      bool simple = false;
      for (const auto& [letter, meaning] : kSimple) {
        if (e == letter) {
          text.push_back(static_cast<unsigned char>(meaning));
          simple = true;
          break;
        }
      }
      if (simple) {
        chopLimit = text.size();
      } else if (e == 'x') {
        if (i >= s.size()) {
          chopAtEnd = false;
          break;
        }
        if (HexDigit(static_cast<unsigned char>(s[i])) >= 0)
          numericEscape(16, 0);
        else
          chopLimit = text.size();  // "\x" without digits is dropped
      } else if (OctalDigit(e) >= 0) {
        numericEscape(8, static_cast<char16_t>(OctalDigit(e)));
      } else {
        // An escaped line end continues the value on the next line; any other escaped
        // character is dropped.
        if ((e == '\n' || e == '\r') && i < s.size() && (s[i] == '\n' || s[i] == '\r') && s[i] != e)
          ++i;
        chopLimit = text.size();
      }
    } else if (c == '"') {
      ++i;
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes)
        skipBlanks();
    } else if (c == ',' && !inQuotes) {
      if (!quoted)
        ChopTrailingBlanks(text, chopLimit);
      isList = true;
      text.clear();  // a list reads as no text: its items are not kept
      quoted = false;
      ++i;
      skipBlanks();
    } else {
      size_t j = i + 1;
      while (j < s.size() && s[j] != '\\' && s[j] != '"' && s[j] != ',')
        ++j;
      decoder.Decode(s.substr(i, j - i), text);
      i = j;
    }
  }
  if (!quoted && chopAtEnd)
    ChopTrailingBlanks(text, chopLimit);
  return isList;
}

// The arguments of "@Rect(1 2 3 4)" and its kind: split at blanks, and at any ')'.
size_t TypedArgumentCount(const std::u16string& s, size_t open) {
  size_t count = 0;
  for (size_t k = open + 1; k < s.size(); ++k) {
    if (s[k] == u')' || s[k] == u' ')
      ++count;
  }
  return count;
}

bool StartsWith(const std::u16string& s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && std::u16string_view(s).substr(0, prefix.size()) == prefix;
}

// Values beginning with '@' carry a type: "@ByteArray(…)", "@String(…)", "@Invalid()",
// geometry, serialised values; "@@" escapes a plain '@'.
ProfileFile::Value TypedValue(std::u16string s) {
  if (s.empty() || s.front() != u'@')
    return {true, std::move(s)};
  if (s.back() == u')') {
    if (StartsWith(s, u"@ByteArray(")) {
      // Read back as bytes, one per character (characters beyond Latin-1 become '?'), and
      // those bytes read as UTF-8 text.
      std::string bytes;
      for (size_t k = 11; k + 1 < s.size(); ++k)
        bytes.push_back(s[k] <= 0xFF ? static_cast<char>(s[k]) : '?');
      return {true, Utf16FromUtf8(bytes)};
    }
    if (StartsWith(s, u"@String("))
      return {true, s.substr(8, s.size() - 9)};
    if (StartsWith(s, u"@Variant(") || StartsWith(s, u"@DateTime("))
      return {false, {}};  // serialised data: not decoded here (see the header)
    if ((StartsWith(s, u"@Rect(") && TypedArgumentCount(s, 5) == 4) ||
        (StartsWith(s, u"@Size(") && TypedArgumentCount(s, 5) == 2) ||
        (StartsWith(s, u"@Point(") && TypedArgumentCount(s, 6) == 2))
      return {true, {}};  // geometry reads as no text
    if (s == u"@Invalid()")
      return {false, {}};
  }
  if (StartsWith(s, u"@@"))
    return {true, s.substr(1)};
  return {true, std::move(s)};
}

// Splits the file into logical lines: one "key=value" may run over several physical lines
// inside quotes or after a backslash; ';' starts a comment at the beginning of a line and
// ends the line elsewhere outside quotes. Returns false at the end; `equals` is the first '='
// outside quotes, or npos.
bool NextLine(std::string_view data, size_t& pos, size_t& start, size_t& length, size_t& equals) {
  bool inQuotes = false;
  equals = std::string_view::npos;
  start = pos;
  while (start < data.size() && IsLineSpace(data[start]))
    ++start;
  size_t i = start;
  while (i < data.size()) {
    const char ch = data[i++];
    if (ch == '=') {
      if (!inQuotes && equals == std::string_view::npos)
        equals = i - 1;
    } else if (ch == '\n' || ch == '\r') {
      if (i == start + 1) {
        ++start;
      } else if (!inQuotes) {
        --i;
        break;
      }
    } else if (ch == '\\') {
      if (i < data.size()) {
        const char next = data[i++];
        if (i < data.size() &&
            ((next == '\n' && data[i] == '\r') || (next == '\r' && data[i] == '\n')))
          ++i;
      }
    } else if (ch == '"') {
      inQuotes = !inQuotes;
    } else if (ch == ';') {
      if (i == start + 1) {
        while (i < data.size() && data[i] != '\n' && data[i] != '\r')
          ++i;
        while (i < data.size() && IsLineSpace(data[i]))
          ++i;
        start = i;
      } else if (!inQuotes) {
        --i;
        break;
      }
    }
  }
  pos = i;
  length = i - start;
  return length > 0;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t k = 0; k < a.size(); ++k) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[k]) != lower(b[k]))
      return false;
  }
  return true;
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view bytes) {
  std::u16string out;
  Utf8Decoder(false).Decode(bytes, out);
  return out;
}

std::string Utf8FromUtf16(const std::u16string& text) {
  std::string out;
  for (size_t k = 0; k < text.size(); ++k) {
    uint32_t c = text[k];
    if (c >= 0xD800 && c <= 0xDBFF && k + 1 < text.size() && text[k + 1] >= 0xDC00 &&
        text[k + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[k + 1] - 0xDC00);
      ++k;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;  // a lone half of a pair
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::optional<int32_t> ProfileNumber(const std::u16string& text) {
  auto isSpace = [](char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
  };
  std::u16string_view s(text);
  while (!s.empty() && isSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back()))
    s.remove_suffix(1);
  // The number ends at a NUL character ("9\0x" reads as 9), and blanks before it are ignored.
  s = s.substr(0, s.find(u'\0'));
  auto isAsciiSpace = [](char16_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; };
  while (!s.empty() && isAsciiSpace(s.back()))
    s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == u'+' || s.front() == u'-')) {
    negative = s.front() == u'-';
    s.remove_prefix(1);
  }
  if (s.empty())
    return std::nullopt;
  int64_t magnitude = 0;
  for (const char16_t c : s) {
    if (c < u'0' || c > u'9')
      return std::nullopt;
    magnitude = magnitude * 10 + (c - u'0');
    if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1)
      return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

ProfileFile::ProfileFile(std::string_view data) {
  if (data.substr(0, 3) == "\xEF\xBB\xBF")
    data.remove_prefix(3);
  // Sections are cut apart now and parsed when first looked into; a repeated section's lines
  // are joined to the earlier ones.
  std::u16string section;
  size_t sectionStart = 0;
  size_t pos = 0;
  size_t start = 0;
  size_t length = 0;
  size_t equals = 0;
  auto flush = [&] {
    std::string& lines = unparsed_[section];
    if (!lines.empty())
      lines.push_back('\n');
    lines.append(data.substr(sectionStart, start - sectionStart));
  };
  while (NextLine(data, pos, start, length, equals)) {
    const std::string_view line = data.substr(start, length);
    if (line.front() != '[')
      continue;
    flush();
    const size_t close = line.find(']');
    const std::string_view name =
        TrimAscii(line.substr(1, (close == std::string_view::npos ? line.size() : close) - 1));
    if (EqualsIgnoringAsciiCase(name, "general")) {
      section.clear();
    } else {
      section = EqualsIgnoringAsciiCase(name, "%general") ? Utf16FromUtf8(name.substr(1))
                                                          : UnescapeName(name);
      section.push_back(u'/');
    }
    sectionStart = pos;
  }
  flush();
}

ProfileFile ProfileFile::Load(const std::string& path) {
  // A profile that cannot be read counts as empty, as for the desktop program. Only a regular
  // file is read: a pipe or device in the profile's place would block the run. The usual case,
  // no file, is answered without an exception: a program's first exception costs as much as a
  // short render.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return ProfileFile(std::string_view());
  try {
    ReadOnlyFile file(path);
    if (!file.IsRegularFile())
      return ProfileFile(std::string_view());
    const std::vector<uint8_t> bytes = file.ReadUpTo(UINT64_MAX);
    if (file.readError() != 0)
      return ProfileFile(std::string_view());
    return ProfileFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const FileError&) {
    return ProfileFile(std::string_view());
  }
}

void ProfileFile::ParseSection(const std::u16string& name, std::string_view data) {
  size_t pos = 0;
  size_t start = 0;
  size_t length = 0;
  size_t equals = 0;
  while (NextLine(data, pos, start, length, equals)) {
    if (equals == std::string_view::npos)
      continue;
    const std::string_view line = data.substr(start, length);
    const size_t at = equals - start;
    std::u16string key = name + UnescapeName(TrimAscii(line.substr(0, at)));
    std::u16string text;
    const bool isList = UnescapeValue(line.substr(at + 1), text);
    parsed_[std::move(key)] = isList ? Value{true, {}} : TypedValue(std::move(text));
  }
}

std::optional<ProfileFile::Value> ProfileFile::Find(const std::u16string& key) {
  // A key with a section is looked for in the greatest section name not after it, and only if
  // that name is a prefix of the key; a key without one in the unnamed section.
  if (!unparsed_.empty()) {
    auto it = unparsed_.end();
    if (key.find(u'/') != std::u16string::npos) {
      auto candidate = unparsed_.upper_bound(key);
      if (candidate != unparsed_.begin()) {
        --candidate;
        if (!candidate->first.empty() && StartsWith(key, candidate->first))
          it = candidate;
      }
    } else if (unparsed_.begin()->first.empty()) {
      it = unparsed_.begin();
    }
    if (it != unparsed_.end()) {
      ParseSection(it->first, it->second);
      unparsed_.erase(it);
    }
  }
  auto found = parsed_.find(key);
  if (found == parsed_.end())
    return std::nullopt;
  return found->second;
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

std::optional<ProfileFile::Value> ProfileStore::Find(const std::string& section,
                                                     const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!loaded_) {
    for (const std::string& path : paths_)
      files_.push_back(ProfileFile::Load(path));
    loaded_ = true;
  }
  const std::u16string name = Utf16FromUtf8(section + "/" + key);
  for (ProfileFile& file : files_) {
    if (auto value = file.Find(name))
      return value;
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
  if (!value || !value->valid)
    return defaultValue;
  return ProfileNumber(value->text).value_or(defaultValue);
}

std::string ProfileSettings::ReadString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
  auto it = strings_.find(section + "/" + key);
  if (it != strings_.end())
    return it->second;
  const std::optional<ProfileFile::Value> value = store_.Find(section, key);
  if (!value || !value->valid)
    return defaultValue;
  return Utf8FromUtf16(value->text);
}

void ProfileSettings::WriteInt(const std::string& section, const std::string& key, int32_t value) {
  ints_[section + "/" + key] = value;
}

void ProfileSettings::WriteString(const std::string& section, const std::string& key,
                                  const std::string& value) {
  strings_[section + "/" + key] = value;
}

}  // namespace plim
