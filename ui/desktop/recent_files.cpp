#include "ui/desktop/recent_files.h"

#include <string>

namespace plim {

namespace {
constexpr const char* kSection = "Recent File List";
std::string KeyFor(int index) {
  return "File" + std::to_string(index + 1);
}
}  // namespace

RecentFileList::RecentFileList(SettingsSource& settings, int capacity)
    : settings_(settings), capacity_(capacity) {}

void RecentFileList::Load() {
  entries_.clear();
  for (int i = 0; i < capacity_; ++i) {
    const QString path = QString::fromStdString(settings_.ReadString(kSection, KeyFor(i), ""));
    if (!path.isEmpty() && !entries_.contains(path))
      entries_.append(path);
  }
}

void RecentFileList::Add(const QString& path) {
  if (path.isEmpty())
    return;
  entries_.removeAll(path);
  entries_.prepend(path);
  while (entries_.size() > capacity_)
    entries_.removeLast();
  Save();
}

void RecentFileList::Remove(const QString& path) {
  if (entries_.removeAll(path) > 0)
    Save();
}

void RecentFileList::Save() {
  // Written at once, so that the list survives however the program ends. Only the entries
  // that exist are written; keys left over from a longer list go.
  for (int i = 0; i < capacity_; ++i) {
    if (i < entries_.size())
      settings_.WriteString(kSection, KeyFor(i), entries_[i].toStdString());
    else
      settings_.Remove(kSection, KeyFor(i));
  }
}

QString RecentFileList::Abbreviate(const QString& path, int maxLength) {
  if (path.size() <= maxLength)
    return path;
  const qsizetype slash = path.lastIndexOf('/');
  const QString fileName = slash < 0 ? path : path.mid(slash + 1);
  // "/..." + "/" + name must fit, else the name alone stands for the file.
  if (maxLength < 5 + fileName.size() || slash < 0)
    return fileName;
  // Drop leading folders until "/..." and the rest fit.
  qsizetype cut = 0;
  while (4 + (path.size() - cut) > maxLength) {
    const qsizetype next = path.indexOf('/', cut + 1);
    if (next < 0)
      break;
    cut = next;
  }
  return QStringLiteral("/...") + path.mid(cut);
}

}  // namespace plim
