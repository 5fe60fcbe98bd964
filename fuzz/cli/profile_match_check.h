// plimtone-render reads the settings profile without the desktop toolkit; this compares what
// it reads with what the toolkit's own reader (the desktop program's) gives for the same file.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/profile_settings.h"

namespace plim::fuzz {

// What the desktop program reads for the keys the renderer uses, and what the renderer reads,
// as "MaxSize GeneralPitch" with -1 for absent or no number.
struct ProfileReadings {
  std::string desktop;
  std::string renderer;
};

// `folder` holds plimtone.ini. The keys are read in the order a run reads them. QSettings
// keeps every file it has read in a process-wide cache keyed by name, so each comparison needs
// a folder of its own.
inline ProfileReadings ReadProfileBothWays(const std::string& folder) {
  const QString path = QString::fromStdString(folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, path);
  ProfileStore store({folder + "/plimtone.ini"});
  ProfileSettings renderer(store);
  ProfileReadings readings;
  for (const char* key : {"MaxSize", "GeneralPitch"}) {
    QSettings desktop(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("plimtone"));
    const QVariant value = desktop.value(QStringLiteral("Wave/") + QLatin1String(key));
    bool ok = false;
    const int number = value.isValid() ? value.toString().trimmed().toInt(&ok) : 0;
    readings.desktop += std::to_string(ok ? number : -1) + " ";
    readings.renderer += std::to_string(renderer.ReadInt("Wave", key, -1)) + " ";
  }
  return readings;
}

// Whether the profile stays within what plimtone-render reads as the desktop program does
// (cli/profile_settings.h), so that the two readings must agree: at most 1 MiB, no '@' (typed
// values), no "%U" (wide escapes in names), no NUL byte, nothing but UTF-8 and no byte order
// mark after the start, and line by line no quote left open, no backslash at the end or before
// a character code, no section name with a backslash or '/' (sub-sections).
inline bool WithinTheRenderersReading(std::string_view text) {
  if (text.size() > (size_t{1} << 20) ||
      text.find_first_of(std::string_view("@\0", 2)) != text.npos || text.find("%U") != text.npos ||
      text.find("\xEF\xBB\xBF", 1) != text.npos)
    return false;
  size_t follow = 0;  // UTF-8 continuation bytes still due
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (follow > 0 && (b & 0xC0) != 0x80)
      return false;
    if (follow > 0)
      --follow;
    else if (b >= 0x80 && (b < 0xC0 || b >= 0xF8))
      return false;
    else if (b >= 0x80)
      follow = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  }
  if (follow > 0)
    return false;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    const size_t first = line.find_first_not_of(" \t");
    if (first == line.npos || line[first] == ';')
      continue;
    const bool section = line[first] == '[';
    if (section && (line.find('/') != line.npos || line.find("%2F") != line.npos ||
                    line.find("%2f") != line.npos))
      return false;
    bool inQuotes = false;
    for (size_t i = first; i < line.size() && (inQuotes || line[i] != ';'); ++i) {
      if (line[i] == '"') {
        inQuotes = !inQuotes;
      } else if (line[i] == '\\') {
        if (section || ++i == line.size() || line[i] == 'x' || (line[i] >= '0' && line[i] <= '7'))
          return false;
      }
    }
    if (inQuotes)
      return false;
  }
  return true;
}

}  // namespace plim::fuzz
