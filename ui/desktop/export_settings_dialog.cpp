/*
 * Builds the "書き出しの設定" dialog from a kept ExportChoice and reads its controls back as a new one.
 * The constructor fills the format, rate and depth boxes from the export tables, each item
 * carrying its enum value or rate as item data. It then sets every control from the resolved
 * options and calls FollowFormat, which also runs on each format change, so the rate and depth
 * boxes offer only what the format takes. chosenRate_ keeps the user's last picked rate while Opus
 * forces its own, and choice() reports it.
 */
#include "ui/desktop/export_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace plim {

namespace {

QString Q(const char* text) {
  return QString::fromUtf8(text);
}

// Only the 8-bit and float captions come from named constants; a value outside the four cases gets
// an empty caption.
QString DepthCaption(ExportDepth depth) {
  switch (depth) {
    case ExportDepth::U8:
      return Q(kExportDepthU8);
    case ExportDepth::S16:
      return QStringLiteral("16 bit");
    case ExportDepth::S24:
      return QStringLiteral("24 bit");
    case ExportDepth::F32:
      return Q(kExportDepthF32);
  }
  return {};
}

// Greys out one item of a combo box's list; does nothing when the box's model is not a
// QStandardItemModel or the index has no item, such as the -1 that findData returns for missing
// data.
void EnableItem(QComboBox* box, int index, bool enabled) {
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  if (model != nullptr && model->item(index) != nullptr)
    model->item(index)->setEnabled(enabled);
}

}  // namespace

ExportSettingsDialog::ExportSettingsDialog(const ExportChoice& choice, QWidget* parent)
    : QDialog(parent),
      format_(new QComboBox(this)),
      rate_(new QComboBox(this)),
      depth_(new QComboBox(this)),
      peakOn_(new QCheckBox(Q(kExportPeakCheck), this)),
      peak_(new QDoubleSpinBox(this)),
      trim_(new QCheckBox(Q(kExportTrimCheck), this)) {
  setWindowTitle(Q(kExportSettingsTitle));
  for (ExportFormat format : kExportFormats)
    format_->addItem(QString::fromUtf8(FormatName(format)), static_cast<int>(format));
  for (int32_t rate : kExportRates)
    rate_->addItem(QString::fromStdString(RateText(rate)), rate);
  for (ExportDepth depth : kExportDepths)
    depth_->addItem(DepthCaption(depth), static_cast<int>(depth));
  peak_->setRange(kLowestPeakDb, kHighestPeakDb);
  peak_->setDecimals(1);
  peak_->setSingleStep(0.5);
  peak_->setSuffix(QStringLiteral(" dBFS"));

  // When ResolveExport reports a problem, the controls show ExportOptionsFor the choice's format
  // instead, or WAV when the choice names none.
  const ExportOptions shown = [&choice] {
    const ResolvedExport resolved = ResolveExport(choice);
    return resolved.problem.empty()
               ? resolved.options
               : ExportOptionsFor(choice.format.value_or(ExportFormat::Wav), choice);
  }();
  // Taken from the choice, not from shown.rate, so that leaving Opus later restores the rate the
  // user kept rather than 48 000 Hz.
  chosenRate_ = choice.rate.value_or(kOwnRate);
  format_->setCurrentIndex(format_->findData(static_cast<int>(shown.format)));
  rate_->setCurrentIndex(rate_->findData(shown.rate));
  // The choice's own depth wins; shown.depth is used only when the choice leaves the depth unset.
  depth_->setCurrentIndex(depth_->findData(static_cast<int>(choice.depth.value_or(shown.depth))));
  peakOn_->setChecked(shown.peakDb.has_value());
  // With no peak set, the disabled box holds -1.0, so ticking the check starts at -1 dBFS.
  peak_->setValue(shown.peakDb.value_or(-1.0));
  peak_->setEnabled(shown.peakDb.has_value());
  trim_->setChecked(shown.trim);

  auto* form = new QFormLayout;
  form->addRow(Q(kExportFormatLabel), format_);
  form->addRow(Q(kExportRateLabel), rate_);
  form->addRow(Q(kExportDepthLabel), depth_);
  form->addRow(peakOn_, peak_);
  form->addRow(trim_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(peakOn_, &QCheckBox::toggled, peak_, &QWidget::setEnabled);
  connect(format_, &QComboBox::currentIndexChanged, this, [this] { FollowFormat(); });
  // activated fires only on a user's pick, never on setCurrentIndex, so FollowFormat's switch to
  // the Opus rate does not overwrite chosenRate_.
  connect(rate_, &QComboBox::activated, this,
          [this] { chosenRate_ = rate_->currentData().toInt(); });
  // The format was set before the connection above existed, so the rate and depth boxes are
  // matched to it here once.
  FollowFormat();
}

void ExportSettingsDialog::FollowFormat() {
  const auto format = static_cast<ExportFormat>(format_->currentData().toInt());
  if (format == ExportFormat::Opus) {
    rate_->setCurrentIndex(rate_->findData(kOpusRate));
    rate_->setEnabled(false);
  } else {
    rate_->setCurrentIndex(rate_->findData(chosenRate_));
    rate_->setEnabled(true);
  }
  depth_->setEnabled(IsLossless(format));
  const bool flac = format == ExportFormat::Flac;
  EnableItem(depth_, depth_->findData(static_cast<int>(ExportDepth::U8)), !flac);
  EnableItem(depth_, depth_->findData(static_cast<int>(ExportDepth::F32)), !flac);
  // FLAC takes only 16 and 24 bits: 8 bit moves up to 16 bit and float moves down to 24 bit.
  if (flac) {
    const auto depth = static_cast<ExportDepth>(depth_->currentData().toInt());
    if (depth == ExportDepth::U8)
      depth_->setCurrentIndex(depth_->findData(static_cast<int>(ExportDepth::S16)));
    else if (depth == ExportDepth::F32)
      depth_->setCurrentIndex(depth_->findData(static_cast<int>(ExportDepth::S24)));
  }
}

ExportChoice ExportSettingsDialog::choice() const {
  ExportChoice c;
  c.format = static_cast<ExportFormat>(format_->currentData().toInt());
  // The rate chosen for the other formats is kept while Opus is shown.
  c.rate = chosenRate_;
  c.depth = static_cast<ExportDepth>(depth_->currentData().toInt());
  // An unticked check leaves peakDb unset rather than storing the box's value.
  if (peakOn_->isChecked())
    c.peakDb = peak_->value();
  c.trim = trim_->isChecked();
  return c;
}

}  // namespace plim
