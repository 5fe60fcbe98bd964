// plimtone-render reads the settings profile without the desktop toolkit; this compares what
// it reads with what the toolkit's own reader (the desktop program's) gives for the same file.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <string>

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

}  // namespace plim::fuzz
