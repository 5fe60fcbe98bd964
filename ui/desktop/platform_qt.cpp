#include "ui/desktop/platform_qt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QUrl>

namespace plim {

namespace {

QString QtKey(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + '/' + QString::fromStdString(key);
}

}  // namespace

// QSettings already writes plimtone.ini the way every other file of the program is written:
// Qt 6.4 saves the INI file through QSaveFile, a temporary file in the same folder that is
// flushed and renamed over plimtone.ini only when complete (an unnamed O_TMPFILE, linked and
// renamed, under Linux), so a full disk leaves the previous settings as they were and sync()
// reports QSettings::AccessError.
QtSettingsSource::QtSettingsSource()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("plimtone")) {}

int32_t QtSettingsSource::ReadInt(const std::string& section, const std::string& key,
                                  int32_t defaultValue) {
  const QVariant value = settings_.value(QtKey(section, key));
  if (!value.isValid())
    return defaultValue;
  // A value edited by hand that is no 32-bit integer counts as absent.
  bool ok = false;
  const int result = value.toString().trimmed().toInt(&ok);
  return ok ? result : defaultValue;
}

std::string QtSettingsSource::ReadString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue) {
  const QVariant value = settings_.value(QtKey(section, key));
  if (!value.isValid())
    return defaultValue;
  return value.toString().toStdString();
}

void QtSettingsSource::WriteInt(const std::string& section, const std::string& key, int32_t value) {
  settings_.setValue(QtKey(section, key), value);
  settings_.sync();
}

void QtSettingsSource::WriteString(const std::string& section, const std::string& key,
                                   const std::string& value) {
  settings_.setValue(QtKey(section, key), QString::fromStdString(value));
  settings_.sync();
}

void QtSettingsSource::Remove(const std::string& section, const std::string& key) {
  settings_.remove(QtKey(section, key));
  settings_.sync();
}

void QtMessageSink::ShowMessage(const std::string& text, MessageIcon icon) {
  QMessageBox::Icon boxIcon = QMessageBox::Warning;
  if (icon == MessageIcon::Question)
    boxIcon = QMessageBox::Question;
  else if (icon == MessageIcon::Information)
    boxIcon = QMessageBox::Information;
  QMessageBox box(boxIcon, QString::fromUtf8(kAppTitle), QString::fromStdString(text),
                  QMessageBox::Ok, parent_);
  box.exec();
}

UrlOpener DesktopUrlOpener() {
  return [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
}

void OpenWebPage(const QString& url, const UrlOpener& opener, MessageSink& messages) {
  if (!opener || !opener(url))
    messages.ShowMessage(kBrowserFailedMessage, MessageIcon::Warning);
}

ProcessRunner DefaultProcessRunner() {
  return [](const QString& program, const QStringList& args) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (process.waitForStarted(5000))
      process.waitForFinished(20000);
  };
}

void ApplyDesktopLook(QApplication& app) {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    app.setStyle(fusion);
  QFont font = app.font();
  const QStringList families = QFontDatabase::families();
  for (const char* family : {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP"}) {
    if (families.contains(QString::fromLatin1(family))) {
      font.setFamily(QString::fromLatin1(family));
      break;
    }
  }
  font.setPixelSize(11);
  app.setFont(font);
}

QString UserDataHome() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

FileAssociation::FileAssociation(QString dataHome, QString executablePath, ProcessRunner runner)
    : dataHome_(std::move(dataHome)),
      executablePath_(std::move(executablePath)),
      runner_(std::move(runner)) {}

QString FileAssociation::mimePackagePath() const {
  return dataHome_ + QStringLiteral("/mime/packages/plimtone.xml");
}

QString FileAssociation::desktopEntryPath() const {
  return dataHome_ + QStringLiteral("/applications/") + QString::fromUtf8(kDesktopEntryName);
}

QString FileAssociation::MimePackageText() {
  return QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"application/x-plimtone\">\n"
      "    <comment>Plimtone Document</comment>\n"
      "    <icon name=\"application-x-plimtone\"/>\n"
      "    <glob pattern=\"*.pl2\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n");
}

namespace {

// One argument of an Exec line: quoted, with the characters that are special inside quotes
// escaped, then the string-level escaping of the key file (backslashes doubled) and field
// code protection (% doubled).
QString ExecQuoted(const QString& argument) {
  QString quoted;
  for (const QChar ch : argument) {
    if (ch == '"' || ch == '`' || ch == '$' || ch == '\\')
      quoted += '\\';
    quoted += ch;
  }
  quoted = '"' + quoted + '"';
  quoted.replace('\\', QStringLiteral("\\\\"));
  quoted.replace('%', QStringLiteral("%%"));
  return quoted;
}

bool WriteWholeFile(const QString& path, const QString& text) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(text.toUtf8());
  return file.commit();
}

}  // namespace

QString FileAssociation::DesktopEntryText() const {
  // The desktop passes the chosen file as one argument (%f), the way a quoted "%1" arrives
  // on other desktops; a field code may not itself stand inside quotes in an Exec line.
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Plimtone\n"
             "Comment=Sound effect synthesiser\n"
             "Exec=") +
         ExecQuoted(executablePath_) +
         QStringLiteral(
             " %f\n"
             "Icon=plimtone\n"
             "Terminal=false\n"
             "MimeType=application/x-plimtone;\n"
             "Categories=AudioVideo;Audio;\n");
}

void FileAssociation::Associate() {
  if (dataHome_.isEmpty())
    return;
  const bool mimeWritten = WriteWholeFile(mimePackagePath(), MimePackageText());
  const bool entryWritten = WriteWholeFile(desktopEntryPath(), DesktopEntryText());
  // The program's and the document's icons, for desktops where the program is not installed.
  for (const auto& [resource, target] :
       {std::pair{"plimtone.svg", "apps/plimtone.svg"},
        std::pair{"application-x-plimtone.svg", "mimetypes/application-x-plimtone.svg"}}) {
    QFile icon(QStringLiteral(":/icons/") + QString::fromLatin1(resource));
    if (icon.open(QIODevice::ReadOnly)) {
      WriteWholeFile(
          dataHome_ + QStringLiteral("/icons/hicolor/scalable/") + QString::fromLatin1(target),
          QString::fromUtf8(icon.readAll()));
    }
  }
  if (!runner_)
    return;
  if (mimeWritten)
    runner_(QStringLiteral("update-mime-database"), {dataHome_ + QStringLiteral("/mime")});
  if (entryWritten) {
    runner_(QStringLiteral("update-desktop-database"),
            {dataHome_ + QStringLiteral("/applications")});
    runner_(QStringLiteral("xdg-mime"),
            {QStringLiteral("default"), QString::fromUtf8(kDesktopEntryName),
             QString::fromUtf8(kPatchMimeType)});
  }
}

void FileAssociation::RemoveExtensionMapping() {
  if (dataHome_.isEmpty())
    return;
  QFile::remove(mimePackagePath());
  if (runner_)
    runner_(QStringLiteral("update-mime-database"), {dataHome_ + QStringLiteral("/mime")});
}

}  // namespace plim
