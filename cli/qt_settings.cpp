/*
 * Serves the renderer's settings from the desktop program's INI profile through QSettings, with
 * in-memory values in front of it. Override and WriteInt fill ints_, and WriteString fills
 * strings_. A read looks in its own map first, under "section/key", and only then opens the
 * profile, so nothing written here reaches the file.
 */
#include "cli/qt_settings.h"

#include <QSettings>
#include <QString>

namespace plim {

namespace {

QString KeyOf(const std::string& section, const std::string& key) {
  return QString::fromStdString(section + "/" + key);
}

// Builds a new QSettings for each lookup. IniFormat with the user scope and "plimtone" as
// organization selects the INI profile in the user's configuration folder.
QSettings Profile() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("plimtone"));
}

}  // namespace

ProfileSettings::ProfileSettings() = default;
ProfileSettings::~ProfileSettings() = default;

void ProfileSettings::Override(const std::string& section, const std::string& key, int32_t value) {
  ints_[section + "/" + key] = value;
}

int32_t ProfileSettings::ReadInt(const std::string& section, const std::string& key,
                                 int32_t defaultValue) {
  auto it = ints_.find(section + "/" + key);
  if (it != ints_.end())
    return it->second;
  QSettings profile = Profile();
  const QVariant value = profile.value(KeyOf(section, key));
  // An absent key gives an invalid QVariant.
  if (!value.isValid())
    return defaultValue;
  // Read as the desktop program reads it: a value that is no 32-bit integer counts as absent.
  bool ok = false;
  // trimmed() drops white space around the text, and toInt reads base 10, failing on any other
  // character or on a value beyond int. For example, " 42 " gives 42 and "4x2" gives the default.
  const int number = value.toString().trimmed().toInt(&ok);
  return ok ? number : defaultValue;
}

std::string ProfileSettings::ReadString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
  auto it = strings_.find(section + "/" + key);
  if (it != strings_.end())
    return it->second;
  QSettings profile = Profile();
  const QVariant value = profile.value(KeyOf(section, key));
  if (!value.isValid())
    return defaultValue;
  // A string value is returned as UTF-8, untrimmed.
  return value.toString().toStdString();
}

void ProfileSettings::WriteInt(const std::string& section, const std::string& key, int32_t value) {
  ints_[section + "/" + key] = value;
}

void ProfileSettings::WriteString(const std::string& section, const std::string& key,
                                  const std::string& value) {
  strings_[section + "/" + key] = value;
}

}  // namespace plim
