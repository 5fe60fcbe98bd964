/*
 * The Qt face of Tonekiln: a fixed-size dialog laid out in dialog units whose buttons, check boxes
 * and file drops drive a TonekilnSession, together with the Qt file dialogs, message boxes, about
 * box and drawn icon it uses when nothing else is injected. Each action first copies the check
 * boxes into the session, asks the file-dialog object for a path when it needs one, runs the
 * session call with a MessageAdapter that turns its warnings into message boxes, and on success
 * refreshes the two read-only path boxes from the session. Paths cross between QString and the
 * session only through ToNativePath and FromNativePath.
 */
#include "tonekiln/tonekiln_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QUrl>
#include <cmath>

#include "ui/qt/file_dialog_look.h"
#include "ui/qt/qt_helpers.h"

namespace plim {
namespace {

// The caption and message constants are UTF-8 C strings, so they are decoded as UTF-8 here.
QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Only local-file URLs count: a drag carrying only web links gives an empty list, which the drag
// handlers take as a refusal. A null mime object also gives an empty list.
QStringList LocalFiles(const QMimeData* mime) {
  QStringList paths;
  if (mime == nullptr || !mime->hasUrls())
    return paths;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile())
      paths.append(url.toLocalFile());
  }
  return paths;
}

// The dialog's one font: a proportional Gothic face with 13-pixel lines (8 dialog units).
// The Gothic faces here run wider than the face the layout was drawn for, so the glyphs are
// narrowed to make the captions fit their boxes.
QFont DialogFont() {
  QFont font(QStringLiteral("IPAPGothic"));
  // When the named face is not installed, the SansSerif hint steers Qt's substitution toward a
  // sans face, so the narrowed captions still fit.
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  font.setStretch(80);
  return font;
}

}  // namespace

// Routes the session's messages to the injected message boxes, parented to the dialog.
class CTonekilnDlg::MessageAdapter : public TonekilnMessages {
 public:
  MessageAdapter(TonekilnMessageBoxes& boxes, QWidget* parent) : boxes_(boxes), parent_(parent) {}
  void ShowWarning(const std::string& text) override {
    boxes_.ShowWarning(parent_, QString::fromStdString(text));
  }

 private:
  // The dialog's box object, held by reference: each adapter is built on the stack inside one
  // action and never outlives the dialog.
  TonekilnMessageBoxes& boxes_;
  QWidget* parent_;
};

void ConfigureOpenWaveDialog(QFileDialog& dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFile lets the dialog accept only one file that already exists.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({Text(kTonekilnWaveFilter)});
  dialog.setDefaultSuffix(QStringLiteral("wav"));
  PrepareFileDialog(dialog);  // Plimtone's font, columns shown whole
}

void ConfigureSaveRomDialog(QFileDialog& dialog, const QString& proposedName,
                            const QString& folder) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({Text(kTonekilnRomFilter)});
  dialog.setDefaultSuffix(QStringLiteral("rom"));  // added when the name has no extension
  // No overwrite question here: MakeRom replaces an existing file only once the new one is
  // complete.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // With no folder, the dialog keeps its own starting directory. The proposed name is selected
  // after the directory is set, so it is offered in that folder.
  if (!folder.isEmpty())
    dialog.setDirectory(folder);
  dialog.selectFile(proposedName);
  PrepareFileDialog(dialog);
}

QString QtTonekilnFileDialogs::GetOpenWavePath(QWidget* parent) {
  QFileDialog dialog(parent);
  ConfigureOpenWaveDialog(dialog);
  // An empty string means cancelled; every caller returns early on it and leaves the session
  // untouched.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().front();
}

QString QtTonekilnFileDialogs::GetSaveRomPath(QWidget* parent, const QString& proposedName,
                                              const QString& folder) {
  QFileDialog dialog(parent);
  ConfigureSaveRomDialog(dialog, proposedName, folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().front();
}

void QtTonekilnMessageBoxes::ShowWarning(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, Text(kTonekilnTitle), text, QMessageBox::Ok, parent);
  box.exec();
}

void QtTonekilnMessageBoxes::ShowInformation(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Information, Text(kTonekilnTitle), text, QMessageBox::Ok, parent);
  box.exec();
}

void QtTonekilnMessageBoxes::ShowAbout(QWidget* parent) {
  CTonekilnAboutDlg about(parent);
  about.exec();
}

// Drawn at 16, 32 and 48 pixels, so each use picks a matching size. For size 32 the wave has 33
// points over 22.4 pixels (a 4.8-pixel margin on each side), swings 8.96 pixels about the middle,
// and is stroked 2.67 pixels wide; at size 16 the stroke is 1.33 pixels wide.
QIcon TonekilnIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xb0, 0x4a, 0x1e));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 6.0, size / 6.0);
    // One cycle of a wave, the shape a ROM file holds.
    QPainterPath wave;
    const double margin = size * 0.15;
    const double width = size - 2 * margin;
    for (int i = 0; i <= 32; ++i) {
      const double t = i / 32.0;
      const QPointF point(margin + t * width,
                          size / 2.0 - std::sin(t * 2 * 3.141592653589793) * size * 0.28);
      if (i == 0)
        wave.moveTo(point);
      else
        wave.lineTo(point);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xff, 0xe8, 0xc0), std::max(1.0, size / 12.0)));
    painter.drawPath(wave);
    // The painter is ended before the pixmap goes into the icon, so the icon receives the finished
    // drawing.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// QFile::encodeName gives the file-system bytes of a name, and FromNativePath reverses it, so the
// session holds paths exactly as the file system spells them.
std::string ToNativePath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

QString FromNativePath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// No layout manager is used: every child is placed at fixed dialog-unit geometry, and the box is
// fixed to the size that holds them.
CTonekilnAboutDlg::CTonekilnAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("aboutDialog"));
  setWindowTitle(Text(kTonekilnAboutCaption));
  setFont(DialogFont());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* iconLabel = new QLabel(this);
  iconLabel->setPixmap(TonekilnIcon().pixmap(32, 32));
  iconLabel->setGeometry(DialogUnitsToPixels(11, 17, 20, 20));
  auto* versionLabel = new QLabel(Text(kTonekilnVersionText), this);
  versionLabel->setObjectName(QStringLiteral("versionLabel"));
  versionLabel->setGeometry(DialogUnitsToPixels(40, 10, 119, 8));
  auto* okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setObjectName(QStringLiteral("okButton"));
  okButton->setGeometry(DialogUnitsToPixels(178, 7, 50, 14));
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(DialogUnitsToPixels(0, 0, 235, 55).size());
}

// Either pointer may be null; the dialog then falls back to its own default file-dialog and
// message-box members.
CTonekilnDlg::CTonekilnDlg(TonekilnFileDialogs* dialogs, TonekilnMessageBoxes* boxes,
                           QWidget* parent)
    : QDialog(parent),
      dialogs_(dialogs != nullptr ? dialogs : &defaultDialogs_),
      boxes_(boxes != nullptr ? boxes : &defaultBoxes_) {
  setObjectName(QStringLiteral("tonekilnDialog"));
  setWindowTitle(Text(kTonekilnTitle));
  setWindowIcon(TonekilnIcon());
  setFont(DialogFont());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setAcceptDrops(true);

  auto makePathBox = [this](const char* name, QRect geometry) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    // Without this, a drop on the line edit would be handled by the line edit instead of reaching
    // dropEvent.
    box->setAcceptDrops(false);  // files dropped on it go to the dialog
    box->setGeometry(geometry);
    return box;
  };
  auto makeButton = [this](const char* name, const char* caption, QRect geometry) {
    auto* button = new QPushButton(Text(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
  };
  auto makeCheckBox = [this](const char* name, const char* caption, QRect geometry) {
    auto* box = new QCheckBox(Text(caption), this);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    // Both boxes start checked, matching the session's autoSearch and autoPath defaults.
    box->setChecked(true);
    return box;
  };

  waveBox_ = makePathBox("waveBox", DialogUnitsToPixels(7, 7, 175, 14));
  waveButton_ = makeButton("waveButton", "&Wave File", DialogUnitsToPixels(189, 7, 50, 14));
  romBox_ = makePathBox("romBox", DialogUnitsToPixels(7, 27, 175, 14));
  romButton_ = makeButton("romButton", "&Rom File", DialogUnitsToPixels(189, 27, 50, 14));
  autoSearchBox_ = makeCheckBox("autoSearchBox", "Auto Serch", DialogUnitsToPixels(8, 52, 44, 10));
  autoPathBox_ = makeCheckBox("autoPathBox", "Auto Path", DialogUnitsToPixels(57, 52, 45, 10));
  // Check boxes as the layout assumes them: a 12-pixel box (8 dialog units) and a small gap
  // before the caption, whatever the style's own sizes.
  for (QCheckBox* box : {autoSearchBox_, autoPathBox_}) {
    box->setStyleSheet(QStringLiteral(
        "QCheckBox { spacing: 3px; } QCheckBox::indicator { width: 12px; height: 12px; }"));
  }
  makeRomButton_ = makeButton("makeRomButton", "&Make Rom", DialogUnitsToPixels(102, 50, 80, 14));
  makeRomButton_->setDefault(true);  // Enter presses it
  exitButton_ = makeButton("exitButton", "&Exit", DialogUnitsToPixels(189, 50, 50, 14));
  setFixedSize(DialogUnitsToPixels(0, 0, 246, 71).size());
  waveButton_->setFocus();

  connect(waveButton_, &QPushButton::clicked, this, &CTonekilnDlg::OnWaveFile);
  connect(romButton_, &QPushButton::clicked, this, &CTonekilnDlg::OnRomFile);
  connect(makeRomButton_, &QPushButton::clicked, this, &CTonekilnDlg::OnMakeRom);
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);

  // Linux window managers keep the window menu to themselves: the about item lives in the
  // dialog's context menu and on F1.
  aboutAction_ = new QAction(Text(kTonekilnAboutItem), this);
  aboutAction_->setObjectName(QStringLiteral("aboutAction"));
  aboutAction_->setShortcut(QKeySequence(Qt::Key_F1));
  aboutAction_->setShortcutContext(Qt::WindowShortcut);
  connect(aboutAction_, &QAction::triggered, this, &CTonekilnDlg::OnAbout);
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  addAction(separator);
  addAction(aboutAction_);
  // A right click shows the separator and then the About item.
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

CTonekilnDlg::~CTonekilnDlg() = default;

// The session reads these flags only when an action runs, not when a box is toggled. That is why
// OnWaveFile, OnMakeRom and OnDropFiles call this first.
void CTonekilnDlg::TakeCheckBoxes() {
  session_.autoSearch = autoSearchBox_->isChecked();
  session_.autoPath = autoPathBox_->isChecked();
}

// An empty target path leaves the ROM box empty.
void CTonekilnDlg::ShowPaths() {
  waveBox_->setText(FromNativePath(session_.sourceWavePath()));
  romBox_->setText(FromNativePath(session_.targetRomPath()));
}

// A failed open already shows its message and leaves the boxes unrefreshed. The session has
// dropped its sample by then, so a later Make Rom reports that no sample is loaded.
void CTonekilnDlg::OnWaveFile() {
  TakeCheckBoxes();
  const QString path = dialogs_->GetOpenWavePath(this);
  if (path.isEmpty())
    return;
  MessageAdapter messages(*boxes_, this);
  if (session_.OpenWave(ToNativePath(path), messages))
    ShowPaths();
}

// Without a loaded WAV file the save dialog opens in its default directory with the session's
// default name, "new.rom" at first. A chosen path replaces any Auto Path target and clears the
// folder Auto Path would have made.
void CTonekilnDlg::OnRomFile() {
  // The ROM usually goes beside its WAV file: the dialog opens in that file's folder.
  QString folder;
  if (!session_.sourceWavePath().empty())
    folder = QFileInfo(FromNativePath(session_.sourceWavePath())).absolutePath();
  const QString path =
      dialogs_->GetSaveRomPath(this, FromNativePath(session_.defaultRomName()), folder);
  if (path.isEmpty())
    return;
  session_.ChooseRomPath(ToNativePath(path));
  ShowPaths();
}

// Auto Serch as checked now decides the trim. Auto Path has no effect here: the target was fixed
// when the WAV file was opened or dropped, or by Rom File.
void CTonekilnDlg::OnMakeRom() {
  TakeCheckBoxes();
  MessageAdapter messages(*boxes_, this);
  // Without a sample or a ROM path the session says why nothing is written; a written ROM is
  // announced with the place it went to.
  if (session_.MakeRom(messages) == TonekilnSession::MakeRomResult::Written)
    boxes_->ShowInformation(this, FromNativePath(RomWrittenMessage(session_.targetRomPath())));
}

void CTonekilnDlg::OnAbout() {
  boxes_->ShowAbout(this);
}

// Dropping goes through DropFiles, whose proposed name replaces the last four characters of the
// file name, while OpenWave uses the stem. For example "take.flac" proposes "take..rom" when
// dropped and "take.rom" when opened.
void CTonekilnDlg::OnDropFiles(const QStringList& paths) {
  TakeCheckBoxes();
  if (paths.isEmpty())
    return;
  MessageAdapter messages(*boxes_, this);
  // Only the first file is used; the others are ignored.
  if (session_.DropFiles({ToNativePath(paths.front())}, messages))
    ShowPaths();
}

void CTonekilnDlg::dragEnterEvent(QDragEnterEvent* event) {
  // An event left unaccepted keeps the cursor showing that nothing can be dropped.
  if (!LocalFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void CTonekilnDlg::dragMoveEvent(QDragMoveEvent* event) {
  // The check is repeated on each move, so the drop stays accepted anywhere over the dialog.
  if (!LocalFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void CTonekilnDlg::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  if (paths.isEmpty())
    return;
  // The drop is accepted before the session runs. A file that is then refused reports through a
  // message box, not through the drag.
  event->acceptProposedAction();
  OnDropFiles(paths);
}

}  // namespace plim
