/*
 * The Qt side of the desktop's questions and windows: file dialogs for patches, wave input, export
 * output and variation folders, yes/no/cancel boxes, the export-settings and variation-count
 * prompts, a progress window, the ROM selector and the about box, plus the drawn program icon. The
 * Ask methods build a modal dialog on the stack, run it with exec and turn its result into an
 * optional or an answer enum, where an empty optional means the user cancelled. Every file dialog
 * goes through RunFileDialog, which applies PrepareFileDialog's look just before it is shown.
 * CRomSelectDlg passes each "OK" to RomSelector, whose outcome decides whether the dialog closes,
 * drops the entry or stays open.
 */
#include "ui/desktop/dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "document/platform.h"
#include "samples/rom_selector.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/export_settings_dialog.h"
#include "ui/qt/file_dialog_look.h"

namespace plim {

namespace {

// An estimate, not a measurement: a title 200 pixels wide in the dialog's font gives 200 * 6 / 5 +
// 160 = 400 pixels.
int TitleBarWidthFor(const QWidget& dialog, const QString& title) {
  // A title bar's font is about a fifth wider than a dialog's; the icon and the buttons take
  // about 160 pixels.
  constexpr int kTitleBarButtons = 160;
  return dialog.fontMetrics().horizontalAdvance(title) * 6 / 5 + kTitleBarButtons;
}

// A result comes back only when the dialog was accepted and something was selected, and then only
// the first selected path; anything else is nullopt, which callers read as a cancel.
std::optional<QString> RunFileDialog(QFileDialog& dialog) {
  PrepareFileDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return dialog.selectedFiles().first();
}

// A QProgressDialog, modal to its window, shown at once (a task that ends quickly shows it
// briefly rather than leave the window open to the user's clicks meanwhile).
class DialogProgress : public TaskProgress {
 public:
  // A minimum duration of 0 shows the window at once instead of after Qt's delay. With auto reset
  // and auto close off, reaching the maximum neither hides nor resets the window, so it stays
  // until this object is destroyed. The final processEvents paints it before the caller's task
  // starts.
  DialogProgress(QWidget* parent, const QString& text, int maximum)
      : dialog_(parent) {  // with Qt's own cancel button
    dialog_.setLabelText(text);
    dialog_.setRange(0, maximum);
    dialog_.setWindowTitle(QString::fromUtf8(kAppTitle));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(0);
    dialog_.setAutoReset(false);
    dialog_.setAutoClose(false);
    dialog_.setValue(0);
    dialog_.show();
    QCoreApplication::processEvents();
  }
  void SetValue(int value) override {
    dialog_.setValue(value);
    // The dialog itself takes events only when its value changes; a cancel is taken at every
    // step.
    QCoreApplication::processEvents();
  }
  // Reports Qt's own cancel button, which SetValue's processEvents lets the user press between
  // steps.
  bool Cancelled() override { return dialog_.wasCanceled(); }

 private:
  // Owned by value: the window closes when the DialogProgress is destroyed.
  QProgressDialog dialog_;
};

// Room on each side of a dialog button's caption, so that no caption runs into the
// button's edges.
constexpr int kButtonTextPadding = 8;

// The minimum width is the larger of Qt's size hint and the caption plus 8 pixels each side: a
// 50-pixel caption asks for 66 pixels, but a size hint of 75 is kept.
void GiveCaptionRoom(QPushButton* button) {
  const int text = button->fontMetrics().horizontalAdvance(button->text());
  button->setMinimumWidth(std::max(button->sizeHint().width(), text + 2 * kButtonTextPadding));
}

// The ROM selector's font: the program's face with 13-pixel text (one row of the form), where
// the half-width kana of "ｷｬﾝｾﾙ" read as easily as the file names.
QFont RomDialogFont() {
  // A pixel size replaces the application font's point size, so the text is 13 pixels whatever the
  // screen's resolution.
  QFont font = QApplication::font();
  font.setPixelSize(13);
  return font;
}

}  // namespace

// ExistingFile lets only a file that exists be chosen; the patch filter comes first, so it is the
// one shown.
std::optional<QString> QtDialogs::AskOpenPatchPath(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QString::fromUtf8(kPatchFilter), QString::fromUtf8(kAllFilesFilter)});
  dialog.setDefaultSuffix(QString::fromUtf8(kPatchExtension));
  return RunFileDialog(dialog);
}

// The proposed name is preselected, and the default suffix adds ".pl2" when the user types a name
// without an extension.
std::optional<QString> QtDialogs::AskSavePatchPath(QWidget* parent, const QString& proposed) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QString::fromUtf8(kPatchFilter), QString::fromUtf8(kAllFilesFilter)});
  dialog.setDefaultSuffix(QString::fromUtf8(kPatchExtension));
  dialog.selectFile(proposed);
  return RunFileDialog(dialog);
}

std::optional<QString> QtDialogs::AskWaveInPath(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QString::fromUtf8(kWaveInFilter));
  dialog.setDefaultSuffix(QStringLiteral("wav"));
  return RunFileDialog(dialog);
}

// The filter list's order must match kExportFormats, since an index is carried between the two in
// both directions. The proposed name's extension picks the filter first shown, and an unknown
// extension falls back to WAV: "boom.flac" opens on the FLAC filter with FLAC's word as the
// default suffix.
std::optional<QString> QtDialogs::AskWaveOutPath(QWidget* parent, const QString& proposedName,
                                                 const QString& initialFolder) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt asks before a file that is there is replaced.
  // The file types in the order of kExportFormats.
  const QStringList filters = {
      QString::fromUtf8(kWaveOutFilterLabel), QString::fromUtf8(kFlacFilterLabel),
      QString::fromUtf8(kOggFilterLabel), QString::fromUtf8(kOpusFilterLabel)};
  dialog.setNameFilters(filters);
  const ExportFormat shown = FormatOfPath(proposedName.toStdString()).value_or(ExportFormat::Wav);
  const auto index = static_cast<qsizetype>(
      std::find(kExportFormats.begin(), kExportFormats.end(), shown) - kExportFormats.begin());
  dialog.selectNameFilter(filters[index]);
  dialog.setDefaultSuffix(QString::fromUtf8(FormatWord(shown)));
  // The lambda holds the dialog by reference, which holds because it runs only during exec below.
  // A filter not in the list gives indexOf -1, which max turns into 0, the first format.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, filters](const QString& filter) {
                     const qsizetype chosen = std::max<qsizetype>(0, filters.indexOf(filter));
                     const ExportFormat format = kExportFormats[static_cast<size_t>(chosen)];
                     dialog.setDefaultSuffix(QString::fromUtf8(FormatWord(format)));
                     // The name typed so far takes the new type's extension.
                     if (!dialog.selectedFiles().isEmpty()) {
                       const QFileInfo typed(dialog.selectedFiles().first());
                       // Only a name that already ends in a known export extension is renamed:
                       // "boom.wav" switched to the Ogg filter becomes "boom" plus Ogg's
                       // extension; a name with another or no extension is left as typed.
                       if (FormatOfPath(typed.fileName().toStdString()))
                         dialog.selectFile(typed.completeBaseName() +
                                           QString::fromUtf8(FormatExtension(format)));
                     }
                   });
  // With an empty folder Qt chooses where the dialog opens.
  if (!initialFolder.isEmpty())
    dialog.setDirectory(initialFolder);
  dialog.selectFile(proposedName);
  return RunFileDialog(dialog);
}

// On cancel nullopt comes back and the caller keeps its own choice unchanged.
std::optional<ExportChoice> QtDialogs::AskExportSettings(QWidget* parent,
                                                         const ExportChoice& choice) {
  ExportSettingsDialog dialog(choice, parent);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.choice();
}

// Escape or closing the box gives neither Yes nor No, so the default case makes both a Cancel.
AssociationAnswer QtDialogs::AskAssociation(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kAppTitle),
                  QString::fromUtf8(kAssociationQuestion),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return AssociationAnswer::Yes;
    case QMessageBox::No:
      return AssociationAnswer::No;
    default:
      return AssociationAnswer::Cancel;
  }
}

// Yes is the default button, so Enter saves; closing the box counts as Cancel.
SaveChangesAnswer QtDialogs::AskSaveChanges(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kAppTitle),
                  QString::fromUtf8(kSaveChangesQuestion),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Yes);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return SaveChangesAnswer::Yes;
    case QMessageBox::No:
      return SaveChangesAnswer::No;
    default:
      return SaveChangesAnswer::Cancel;
  }
}

// True only when the dialog was accepted; the choice itself is recorded by the selector, not
// returned here.
bool QtDialogs::ChooseRom(QWidget* parent, RomSelector& selector,
                          const std::vector<std::string>& romList, const RomFolders& romFolders,
                          MessageSink& messages) {
  CRomSelectDlg dialog(selector, romList, romFolders, messages, parent);
  return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::ShowAbout(QWidget* parent, const UrlOpener& opener, MessageSink& messages) {
  CAboutDlg dialog(opener, messages, parent);
  dialog.exec();
}

// The count is limited to 1 through kMaxVariationCount (99) and starts at kDefaultVariationCount
// (4).
std::optional<int> QtDialogs::AskVariationCount(QWidget* parent) {
  QInputDialog dialog(parent);
  dialog.setWindowTitle(QString::fromUtf8(kVariationsTitle));
  dialog.setLabelText(QString::fromUtf8(kVariationsCountLabel));
  dialog.setInputMode(QInputDialog::IntInput);
  dialog.setIntRange(1, kMaxVariationCount);
  dialog.setIntValue(kDefaultVariationCount);
  // Wide enough for the whole title beside the title bar's icon and buttons. The dialog's
  // layout sets its own size limits, so the room is asked of the label that spans it.
  if (auto* label = dialog.findChild<QLabel*>()) {
    // A title needing 400 pixels with 11-pixel layout margins each side gives the label a minimum
    // of 378.
    const QMargins margins =
        dialog.layout() != nullptr ? dialog.layout()->contentsMargins() : QMargins();
    label->setMinimumWidth(TitleBarWidthFor(dialog, dialog.windowTitle()) - margins.left() -
                           margins.right());
  }
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.intValue();
}

std::optional<QString> QtDialogs::AskVariationFolder(QWidget* parent,
                                                     const QString& initialFolder) {
  // The title and starting folder go through the constructor; ShowDirsOnly lists folders alone.
  QFileDialog dialog(parent, QString::fromUtf8(kVariationsFolderTitle), initialFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  return RunFileDialog(dialog);
}

// The caller owns the progress window; it stays on screen until the returned pointer is destroyed.
std::unique_ptr<TaskProgress> QtDialogs::ShowProgress(QWidget* parent, const QString& text,
                                                      int maximum) {
  return std::make_unique<DialogProgress>(parent, text, maximum);
}

// The names are shown sorted, with the first highlighted; with an empty list a label explaining
// where ROM files go takes the list's place.
CRomSelectDlg::CRomSelectDlg(RomSelector& selector, const std::vector<std::string>& romList,
                             RomFolders romFolders, MessageSink& messages, QWidget* parent)
    : QDialog(parent),
      selector_(selector),
      romFolders_(std::move(romFolders)),
      messages_(messages) {
  setWindowTitle(QStringLiteral("ROM"));
  setFont(RomDialogFont());
  list_ = new QListWidget(this);
  list_->setSortingEnabled(true);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  for (const std::string& name : romList)
    list_->addItem(QString::fromStdString(name));
  // Sorting is done once here, after all names are added, so the first row is the first name in
  // sorted order.
  list_->sortItems();
  // The first entry is highlighted: Enter or "OK" takes it at once.
  if (list_->count() > 0)
    list_->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  for (QPushButton* button : {ok, cancel})
    GiveCaptionRoom(button);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CRomSelectDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A double-click takes the same path as "OK", so the selector applies the same checks to it.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnOk(); });
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  // The list is still built and added, only hidden, so OnOk can read it; "OK" then passes an empty
  // name to the selector.
  if (romList.empty()) {
    // Nothing to choose: where ROM files go and how one is made, in the list's place.
    auto* empty = new QLabel(QString::fromUtf8(kEmptyRomFolderText)
                                 .arg(QDir::toNativeSeparators(QFile::decodeName(
                                     QByteArray::fromStdString(romFolders_.FolderForNewRoms())))),
                             this);
    empty->setObjectName(QStringLiteral("emptyRomFolderText"));
    empty->setWordWrap(true);
    empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    empty->setTextInteractionFlags(Qt::TextSelectableByMouse);
    list_->hide();
    layout->addWidget(empty, 1);
  }
  layout->addWidget(list_);
  layout->addLayout(buttons);
}

// An item that is current but not selected counts as no choice: the selector then gets an empty
// name.
void CRomSelectDlg::OnOk() {
  QListWidgetItem* item = list_->currentItem();
  const bool highlighted = item != nullptr && item->isSelected();
  const std::string name = highlighted ? item->text().toStdString() : std::string();
  switch (selector_.ConfirmHighlighted(name, romFolders_, messages_)) {
    case RomSelector::OkOutcome::Accept:
      accept();
      break;
    case RomSelector::OkOutcome::RemoveEntry:
      // takeItem hands the item over without freeing it, so it is deleted here.
      delete list_->takeItem(list_->row(item));
      // The list would move the highlight to a neighbour the user never chose; a second "OK"
      // must not pick it.
      list_->setCurrentItem(nullptr);
      list_->clearSelection();
      break;
    case RomSelector::OkOutcome::StayOpen:
      break;
  }
}

// messages is captured by reference in the home-page button's lambda, so the sink must outlive the
// dialog; opener is copied into it.
CAboutDlg::CAboutDlg(UrlOpener opener, MessageSink& messages, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Plimtone のﾊﾞｰｼﾞｮﾝ情報"));
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIconPixmap(32));
  auto* text = new QLabel(QStringLiteral("Plimtone Version 1.0\n"
                                         "Copyright (C) Vantrel\n\n"
                                         "効果音を作って、プレビューして、WAVEで保存できます。\n"
                                         "このソフトはフリーソフトです。"),
                          this);
  auto* home = new QPushButton(QStringLiteral("Vantrel ホームページ"), this);
  home->setObjectName(QStringLiteral("button1031"));
  GiveCaptionRoom(home);
  connect(home, &QPushButton::clicked, this, [opener, &messages] {
    OpenWebPage(QString::fromUtf8(kAboutHomePageUrl), opener, messages);
  });
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(text, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(home);
  buttons->addStretch();
  top->addLayout(buttons);
  setLayout(top);
}

// Drawn on a 32-unit grid scaled to the requested size: size 16 scales everything by 0.5, so one
// call serves every icon size.
QPixmap ProgramIconPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(40, 40, 120), 1.5));
  p.setBrush(QColor(200, 200, 255));
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
  // A decaying wave: what the program makes.
  QPainterPath wave;
  wave.moveTo(4, 16);
  // Twenty-five points with amplitude 11 * (1 - x / 26); the sign flips every two steps and even
  // points are drawn at 0.4 of it. x = 1 gives y = 16 - 11 * 0.962 ≈ 5.4; x = 2 gives y = 16 + 11
  // * 0.923 * 0.4 ≈ 20.1.
  for (int x = 0; x <= 24; ++x) {
    const double decay = 1.0 - x / 26.0;
    wave.lineTo(4 + x, 16 - 11 * decay * ((x % 4 < 2) ? 1 : -1) * ((x % 2) ? 1 : 0.4));
  }
  p.setPen(QPen(QColor(200, 30, 60), 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
  return pixmap;
}

}  // namespace plim
