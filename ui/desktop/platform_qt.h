// Qt implementations of the small platform services the core asks for: the settings profile,
// message boxes, web pages and the association of patch files with the program.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "engine/services.h"

class QApplication;
class QWidget;

namespace plim {

// The program's caption on every message box.
inline constexpr const char* kAppTitle = "Plimtone";

// The settings profile: $XDG_CONFIG_HOME/plimtone.ini, sections and keys as the program names
// them ("Wave"/"MaxSize", "String"/"FileFolder", "Recent File List"/"File1".."File9").
class QtSettingsSource : public SettingsSource {
 public:
  QtSettingsSource();
  int32_t ReadInt(const std::string& section, const std::string& key,
                  int32_t defaultValue) override;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  void WriteInt(const std::string& section, const std::string& key, int32_t value) override;
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) override;
  void Remove(const std::string& section, const std::string& key);
  QString fileName() const { return settings_.fileName(); }

 private:
  QSettings settings_;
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

// Opens a web page in the user's browser; when the desktop cannot, tells the user.
// The opener is replaceable so that tests need no browser.
using UrlOpener = std::function<bool(const QString& url)>;
UrlOpener DesktopUrlOpener();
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

// One look on every desktop: the Fusion style and a Japanese-capable Gothic font of the
// form's size, so that the captions fit their dialog-unit boxes.
void ApplyDesktopLook(QApplication& app);

}  // namespace plim
