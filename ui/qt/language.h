// The language the desktop programs speak. Japanese is the source language of every text;
// English comes from the program's own catalogue (<program>_en.qm). The choice is kept in the
// program's settings profile; "follow the system" takes Japanese for a ja* locale, English for
// every other. Qt's own texts (file dialogs, standard buttons) and the locale's formats (dates,
// sizes) follow the same language.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;
class QSettings;

namespace plim {

enum class UiLanguage { System, Japanese, English };

// Where the choice is kept: "Settings"/"Language" = "ja", "en", or absent (the system's).
inline constexpr const char* kLanguageSection = "Settings";
inline constexpr const char* kLanguageKey = "Language";

// The menu that chooses: bilingual, so that a reader of either language finds it whatever the
// program speaks. Its items are not translated for the same reason.
#define PLIM_BILINGUAL(text) text
inline constexpr const char* kLanguageMenuText = PLIM_BILINGUAL("言語 / Language");
inline constexpr const char* kLanguageJapaneseText = PLIM_BILINGUAL("日本語");
inline constexpr const char* kLanguageEnglishText = "English";
inline constexpr const char* kLanguageSystemText =
    PLIM_BILINGUAL("システムに従う / Follow the system");
// Shown once a different language is chosen: it takes effect at the next start.
inline constexpr const char* kLanguageNextStartText = PLIM_BILINGUAL(
    "次回の起動から、選んだ言語で表示します。\n"
    "The chosen language takes effect the next time the program starts.");

UiLanguage LanguageFromSetting(const QString& value);
QString SettingOfLanguage(UiLanguage language);

// The language chosen in the profile (System when none is).
UiLanguage ChosenLanguage(QSettings& profile);
void StoreChosenLanguage(QSettings& profile, UiLanguage language);

// Japanese or English: chosen, or the system's when System (Japanese for ja*, else English).
UiLanguage ResolvedLanguage(UiLanguage chosen,
                            const QStringList& uiLanguages = QLocale::system().uiLanguages());

// The folders the program's catalogues and manuals are looked for in: beside the program
// (programFolder, the running program's when empty) in the build tree, then where the package
// installs them.
QString TranslationsFolder();
QStringList DocumentFolders(const QString& programFolder = {});

// Makes the application speak language (Japanese or English): removes the catalogues an
// earlier call installed, installs the program's own English catalogue (program "plimtone"
// reads plimtone_en.qm) and Qt's own for that language, and sets the default locale. False
// when a catalogue the language needs is not found (the texts it holds stay in the source
// language).
bool ApplyLanguage(UiLanguage language, const QString& program);
// The language the last ApplyLanguage set (Japanese before any).
UiLanguage AppliedLanguage();

// "ja" or "en": the suffix of catalogues and manuals of a resolved language.
QString LanguageCode(UiLanguage language);

// The program's manual (<program>.<code>.html, else <program>.html) in the document folders;
// empty when none is installed.
QString ManualPath(const QString& program, UiLanguage language, const QString& programFolder = {});

}  // namespace plim
