// Qt implementations of the small platform services the core asks for: the settings profile,
// message boxes, web pages and the association of patch files with the program.
#pragma once

#include <QFont>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>

#include "engine/services.h"
#include "ui/qt/qt_helpers.h"  // InstallJapaneseQtTranslations, shared with Tonekiln

class QApplication;
class QWidget;

namespace plim {

// The program's caption on every message box.
inline constexpr const char* kAppTitle = "Plimtone";

// The settings profile: $XDG_CONFIG_HOME/plimtone.ini, sections and keys as the program names
// them ("Wave"/"MaxSize", "String"/"FileFolder", "Recent File List"/"File1".."File9").
// The settings profile through QSettings. A pipe, device or folder where the user's profile
// should be is never opened (reading a pipe would wait for a writer): the run warns on stderr,
// takes the defaults and keeps what it writes in memory. One where the system-wide profile
// should be is likewise skipped.
class QtSettingsSource : public SettingsSource {
 public:
  QtSettingsSource();
  ~QtSettingsSource() override;
  int32_t ReadInt(const std::string& section, const std::string& key,
                  int32_t defaultValue) override;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  void WriteInt(const std::string& section, const std::string& key, int32_t value) override;
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) override;
  void Remove(const std::string& section, const std::string& key) override;
  QString fileName() const { return fileName_; }
  // The user's profile was left unread and is not written.
  bool profileIgnored() const { return ignored_; }

 private:
  QString fileName_;
  std::unique_ptr<QSettings> settings_;  // none when the profile is ignored
  bool ignored_ = false;
  QMap<QString, QVariant> memory_;  // the run's settings when the profile is ignored
};

// A modal message box captioned "Plimtone" with an OK button.
class QtMessageSink : public MessageSink {
 public:
  explicit QtMessageSink(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  void ShowMessage(const std::string& text, MessageIcon icon) override;

 private:
  QWidget* parent_;
};

// The maker's pages. The hosts are placeholders under the reserved .example domain.
inline constexpr const char* kInfoPageUrl = "https://www.vantrel.example/dev/?Plimtone";
inline constexpr const char* kHomePageUrl = "https://www.vantrel.example/";
inline constexpr const char* kAboutHomePageUrl = "https://vantrel.example/";
inline constexpr const char* kBrowserFailedMessage = "ブラウザ起動に失敗しました。";

// Opens a web page in the user's browser. failed() runs when the page could not be opened:
// at once when the opener cannot be started, or later, when it ends with an error.
// Replaceable so that tests need no browser.
using UrlOpener = std::function<void(const QString& url, std::function<void()> failed)>;
// The desktop's opener program, run without a shell with the address as its only argument.
// Its exit status tells whether a browser was started; the window does not wait for it.
UrlOpener DesktopUrlOpener(const QString& program = QStringLiteral("xdg-open"));
// Opens url; when that fails, shows "ブラウザ起動に失敗しました。". messages must outlive the
// opener's report.
void OpenWebPage(const QString& url, const UrlOpener& opener, MessageSink& messages);

// The freedesktop association of *.pl2 files: a shared-mime-info package with the glob and a
// desktop entry under the user's data folder, then update-mime-database and xdg-mime.
inline constexpr const char* kPatchMimeType = "application/x-plimtone";
inline constexpr const char* kDesktopEntryName = "plimtone.desktop";
inline constexpr const char* kAssociationQuestion =
    "pl2ファイルの関連付けをしますか？\n（連続してファイルから立ち上げると\n複数起動してしまいま"
    "すが。）";

// Runs a helper program with a fixed argument list (no shell); failures are ignored.
using ProcessRunner = std::function<void(const QString& program, const QStringList& args)>;
ProcessRunner DefaultProcessRunner();

class FileAssociation {
 public:
  // dataHome: the user's data folder ($XDG_DATA_HOME or ~/.local/share).
  FileAssociation(QString dataHome, QString executablePath, ProcessRunner runner);

  // Registers the MIME type with its *.pl2 glob and the desktop entry, and makes the program
  // the default for the type. Every failure is silent.
  void Associate();
  // Removes the extension mapping (the MIME package); the desktop entry stays.
  void RemoveExtensionMapping();

  QString mimePackagePath() const;
  QString desktopEntryPath() const;
  static QString MimePackageText();
  QString DesktopEntryText() const;

 private:
  QString dataHome_;
  QString executablePath_;
  ProcessRunner runner_;
};

// The user's data folder as the freedesktop rules define it.
QString UserDataHome();

// One look on every desktop: the Fusion style adjusted to the form's dialog-unit layout
// (group titles on their frame lines, small check-box indicators) and a Japanese-capable
// Gothic font for menus and dialogs.
void ApplyDesktopLook(QApplication& app);
// The installed Japanese-capable Gothic face ("" when none is).
QString GothicFamily();
// The one font of every caption on the form.
inline constexpr int kCaptionStretch = 80;
QFont CaptionFont();

}  // namespace plim
