#include "ui/desktop/platform_qt.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QProxyStyle>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "ui/qt/file_dialog_look.h"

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
namespace {

// Whether something other than a regular file stands at path (nothing there is fine).
bool NotRegularFile(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace

QtSettingsSource::QtSettingsSource()
    : fileName_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/plimtone.ini")) {
  // QSettings reads its files as soon as it is made: the check comes first.
  auto warn = [](const QString& path) {
    std::fprintf(stderr,
                 "plimtone: warning: the settings profile %s is not a regular file and was not "
                 "read\n",
                 QFile::encodeName(path).constData());
  };
  if (NotRegularFile(fileName_)) {
    ignored_ = true;
    warn(fileName_);
    return;
  }
  const QString system = QStringLiteral("/etc/xdg/plimtone.ini");
  if (NotRegularFile(system)) {
    warn(system);
    settings_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
    return;
  }
  settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                          QStringLiteral("plimtone"));
  fileName_ = settings_->fileName();
}

QtSettingsSource::~QtSettingsSource() = default;

int32_t QtSettingsSource::ReadInt(const std::string& section, const std::string& key,
                                  int32_t defaultValue) {
  const QVariant value =
      ignored_ ? memory_.value(QtKey(section, key)) : settings_->value(QtKey(section, key));
  if (!value.isValid())
    return defaultValue;
  // A value edited by hand that is no 32-bit integer counts as absent.
  bool ok = false;
  const int result = value.toString().trimmed().toInt(&ok);
  return ok ? result : defaultValue;
}

std::string QtSettingsSource::ReadString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue) {
  const QVariant value =
      ignored_ ? memory_.value(QtKey(section, key)) : settings_->value(QtKey(section, key));
  if (!value.isValid())
    return defaultValue;
  return value.toString().toStdString();
}

void QtSettingsSource::WriteInt(const std::string& section, const std::string& key, int32_t value) {
  if (ignored_) {
    memory_.insert(QtKey(section, key), value);
    return;
  }
  settings_->setValue(QtKey(section, key), value);
  settings_->sync();
}

void QtSettingsSource::WriteString(const std::string& section, const std::string& key,
                                   const std::string& value) {
  if (ignored_) {
    memory_.insert(QtKey(section, key), QString::fromStdString(value));
    return;
  }
  settings_->setValue(QtKey(section, key), QString::fromStdString(value));
  settings_->sync();
}

void QtSettingsSource::Remove(const std::string& section, const std::string& key) {
  if (ignored_) {
    memory_.remove(QtKey(section, key));
    return;
  }
  settings_->remove(QtKey(section, key));
  settings_->sync();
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

UrlOpener DesktopUrlOpener(const QString& program) {
  return [program](const QString& url, std::function<void()> failed) {
    // Owned by the application: the opener may outlive the window or dialog that asked.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({url});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Some openers stay until the browser they started closes. One still running after a
    // while has started a browser; how that browser ends later is no failure to open the page.
    auto settled = std::make_shared<bool>(false);
    auto report = [failed = std::move(failed), settled] {
      if (*settled)
        return;
      *settled = true;
      if (failed)
        failed();
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report](QProcess::ProcessError error) {
                       if (error != QProcess::FailedToStart)
                         return;  // a crash also ends in finished()
                       report();
                       process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                       if (status != QProcess::NormalExit || exitCode != 0)
                         report();
                       process->deleteLater();
                     });
    constexpr int kOpenerGraceMs = 20000;
    QTimer::singleShot(kOpenerGraceMs, process, [settled] { *settled = true; });
    process->start();
  };
}

void OpenWebPage(const QString& url, const UrlOpener& opener, MessageSink& messages) {
  auto failed = [&messages] { messages.ShowMessage(kBrowserFailedMessage, MessageIcon::Warning); };
  if (!opener) {
    failed();
    return;
  }
  opener(url, failed);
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

namespace {

// Fusion, with three things drawn the way the form's dialog-unit table assumes:
// - a group box's title sits on its frame line, so the frame starts where the table puts the
//   box and the controls inside keep clear of it;
// - check boxes and radio buttons have 12-pixel indicators (8 dialog units) and a small gap
//   before their captions;
// - push buttons keep little margin around their captions, and disabled sliders look
//   disabled (Fusion draws an empty groove and the handle the same whether enabled or not).
class DesktopStyle : public QProxyStyle {
 public:
  DesktopStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
        return 12;
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing:
        return 3;
      case PM_ButtonMargin:
        return 2;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl subControl, const QWidget* widget) const override {
    if (control != CC_GroupBox)
      return QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    const QRect r = option->rect;
    const int textHeight = option->fontMetrics.height();
    const int frameTop = textHeight / 2;
    switch (subControl) {
      case SC_GroupBoxFrame:
        return r.adjusted(0, frameTop, 0, 0);
      case SC_GroupBoxContents:
        return r.adjusted(2, textHeight + 1, -2, -2);
      case SC_GroupBoxLabel: {
        if (box == nullptr || box->text.isEmpty())
          return {};
        const int width = option->fontMetrics.horizontalAdvance(box->text) + 2 * kTitlePadding;
        return QRect(r.left() + kTitleIndent, r.top(),
                     std::min(width, r.width() - 2 * kTitleIndent), textHeight);
      }
      default:
        return {};
    }
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    if (control == CC_GroupBox) {
      DrawGroupBox(qstyleoption_cast<const QStyleOptionGroupBox*>(option), painter, widget);
      return;
    }
    if (control == CC_Slider && !(option->state & State_Enabled)) {
      painter->save();
      painter->setOpacity(0.4);
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      painter->restore();
      return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }

 private:
  static constexpr int kTitleIndent = 6;
  static constexpr int kTitlePadding = 2;

  void DrawGroupBox(const QStyleOptionGroupBox* box, QPainter* painter,
                    const QWidget* widget) const {
    if (box == nullptr)
      return;
    const QRect frame = subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);
    const QRect label = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
    painter->save();
    // An etched line: shadow, then light one pixel further in; broken where the title sits.
    QRegion clip(box->rect);
    if (!label.isEmpty())
      clip -= label;
    painter->setClipRegion(clip);
    painter->setPen(box->palette.color(QPalette::Mid));
    painter->drawRect(frame.adjusted(0, 0, -2, -2));
    painter->setPen(box->palette.color(QPalette::Light));
    painter->drawRect(frame.adjusted(1, 1, -1, -1));
    painter->restore();
    if (!label.isEmpty()) {
      drawItemText(painter, label, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                   box->state & State_Enabled, box->text, QPalette::WindowText);
    }
  }
};

}  // namespace

void ApplyDesktopLook(QApplication& app) {
  app.setStyle(new DesktopStyle);
  QFont font = app.font();
  const QString family = GothicFamily();
  if (!family.isEmpty())
    font.setFamily(family);
  font.setPixelSize(11);
  app.setFont(font);
}

QString GothicFamily() {
  return InstalledGothicFamily();
}

QFont CaptionFont() {
  QFont font;
  const QString family = GothicFamily();
  if (!family.isEmpty())
    font.setFamily(family);
  // 13-pixel lines: one text row of 8 dialog units. The Gothic faces here run wider than the
  // face the table was drawn for, so the glyphs are narrowed to make the captions fit.
  font.setPixelSize(12);
  font.setStretch(kCaptionStretch);
  return font;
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
