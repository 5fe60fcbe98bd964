/*
 * Reads and stores the chosen interface language in a settings profile, resolves "follow the
 * system" against the user's locale list, and installs the matching catalogues. ApplyLanguage
 * keeps every translator it installs in a function-local static list, so that a later call can
 * take them out of the application before installing new ones. A second static holds the last
 * language it was given, which AppliedLanguage reads. Catalogue and manual folders are looked up
 * from the running program's folder: first beside it, then in share folders one or two levels up.
 */
#include "ui/qt/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>
#include <memory>
#include <vector>

namespace plim {

namespace {

// The translators are owned here for as long as they are installed, while the application is given
// only raw pointers. They must therefore be removed from the application before this list is
// cleared.
std::vector<std::unique_ptr<QTranslator>>& InstalledTranslators() {
  static std::vector<std::unique_ptr<QTranslator>> translators;
  return translators;
}

UiLanguage& Applied() {
  static UiLanguage language = UiLanguage::Japanese;
  return language;
}

bool Install(const QString& name, const QString& folder) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(name, folder))
    return false;
  QCoreApplication::installTranslator(translator.get());
  InstalledTranslators().push_back(std::move(translator));
  return true;
}

// The program's folder: the application's when there is one (it resolves the link
// /usr/bin/plimtone to the program itself).
QString ProgramFolder() {
  return QCoreApplication::applicationDirPath();
}

// Forms "Settings/Language", the QSettings path of the group and key.
QString SettingKey() {
  return QLatin1String(kLanguageSection) + '/' + QLatin1String(kLanguageKey);
}

}  // namespace

// Any other value, including an empty or absent one, means System.
UiLanguage LanguageFromSetting(const QString& value) {
  if (value == QLatin1String("ja"))
    return UiLanguage::Japanese;
  if (value == QLatin1String("en"))
    return UiLanguage::English;
  return UiLanguage::System;
}

// System gives an empty string; StoreChosenLanguage removes the key instead of writing this.
QString SettingOfLanguage(UiLanguage language) {
  switch (language) {
    case UiLanguage::Japanese:
      return QStringLiteral("ja");
    case UiLanguage::English:
      return QStringLiteral("en");
    case UiLanguage::System:
      break;
  }
  return {};
}

UiLanguage ChosenLanguage(QSettings& profile) {
  return LanguageFromSetting(profile.value(SettingKey()).toString());
}

void StoreChosenLanguage(QSettings& profile, UiLanguage language) {
  if (language == UiLanguage::System)
    profile.remove(SettingKey());
  else
    profile.setValue(SettingKey(), SettingOfLanguage(language));
  // Writes the change to storage at once rather than when the profile is destroyed.
  profile.sync();
}

// Only the first entry counts. For example, {"en-US", "ja-JP"} gives English, and an empty list
// gives English too.
UiLanguage ResolvedLanguage(UiLanguage chosen, const QStringList& uiLanguages) {
  if (chosen != UiLanguage::System)
    return chosen;
  // The first of the user's languages decides ("ja-JP", "ja"; "C" for the C locale).
  if (!uiLanguages.isEmpty() && QLocale(uiLanguages.first()).language() == QLocale::Japanese)
    return UiLanguage::Japanese;
  return UiLanguage::English;
}

// Every language but English, System included, gives "ja".
QString LanguageCode(UiLanguage language) {
  return language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("ja");
}

// When no candidate folder exists, the path beside the program is still returned, and loading from
// it simply fails. For a program in /usr/lib/plimtone, the second candidate cleans to
// /usr/share/plimtone/translations.
QString TranslationsFolder() {
  const QString beside = ProgramFolder() + QStringLiteral("/translations");
  if (QFileInfo(beside).isDir())
    return beside;
  // Installed: <prefix>/lib/plimtone/<program> or <prefix>/bin/<program>, the catalogues in
  // <prefix>/share/plimtone/translations.
  for (const char* up : {"/../share/plimtone/translations", "/../../share/plimtone/translations"}) {
    const QString folder = QDir::cleanPath(ProgramFolder() + QLatin1String(up));
    if (QFileInfo(folder).isDir())
      return folder;
  }
  return beside;
}

QStringList DocumentFolders(const QString& programFolder) {
  const QString folder = programFolder.isEmpty() ? ProgramFolder() : programFolder;
  return {folder + QStringLiteral("/doc"),
          QDir::cleanPath(folder + QStringLiteral("/../share/doc/plimtone")),
          QDir::cleanPath(folder + QStringLiteral("/../../share/doc/plimtone"))};
}

// A Japanese install takes only Qt's catalogue and an English one only the program's. Any value
// other than English, System included, takes the Japanese path, although Applied stores the value
// as given.
bool ApplyLanguage(UiLanguage language, const QString& program) {
  for (auto& translator : InstalledTranslators())
    QCoreApplication::removeTranslator(translator.get());
  InstalledTranslators().clear();
  Applied() = language;
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (language == UiLanguage::English) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Qt's own texts are English already.
    return Install(program + QStringLiteral("_en"), TranslationsFolder());
  }
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  // "qt_ja" gathers the catalogues of every Qt module. The program's texts are Japanese.
  return Install(QStringLiteral("qt_ja"), qtFolder);
}

UiLanguage AppliedLanguage() {
  return Applied();
}

// In each folder in turn, the language's own manual is tried before the generic one. For example,
// plimtone in English tries doc/plimtone.en.html and then doc/plimtone.html before moving to the
// next folder.
QString ManualPath(const QString& program, UiLanguage language, const QString& programFolder) {
  for (const QString& folder : DocumentFolders(programFolder)) {
    for (const QString& name : {program + '.' + LanguageCode(language) + QStringLiteral(".html"),
                                program + QStringLiteral(".html")}) {
      const QString path = folder + '/' + name;
      if (QFileInfo(path).isFile())
        return QFileInfo(path).absoluteFilePath();
    }
  }
  return {};
}

}  // namespace plim
