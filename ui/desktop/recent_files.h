// The recent-file list of the File menu: up to nine patch files, newest first, kept in the
// settings profile ("Recent File List"/"File1".."File9") and shown shortened.
#pragma once

#include <QString>
#include <QStringList>

#include "engine/services.h"

namespace plim {

class RecentFileList {
 public:
  RecentFileList(SettingsSource& settings, int capacity);

  void Load();
  // Puts path first (moving it up when already listed) and writes the list to the profile.
  void Add(const QString& path);
  // Takes path off the list (a file that is gone) and writes the list to the profile.
  void Remove(const QString& path);
  const QStringList& entries() const { return entries_; }

  // A path shortened to at most maxLength characters for the menu: the whole path when it
  // fits, else "/..." followed by as many trailing folders and the file name as fit, else the
  // file name alone.
  static QString Abbreviate(const QString& path, int maxLength);

 private:
  void Save();

  SettingsSource& settings_;
  int capacity_;
  QStringList entries_;
};

}  // namespace plim
