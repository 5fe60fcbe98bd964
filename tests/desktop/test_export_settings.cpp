// "書き出しの設定...": what each format may take is all the dialog offers, and the choice it
// gives back is what its controls show.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QStandardItemModel>
#include <QtTest>

#include "ui/desktop/export_settings_dialog.h"

using namespace plim;

namespace {

// Makes current the entry whose item data equals data, so the tests pick formats and depths by
// enum value instead of by displayed text.
void Select(QComboBox* box, const QVariant& data) {
  const int index = box->findData(data);
  QVERIFY(index >= 0);
  box->setCurrentIndex(index);
}

bool ItemEnabled(QComboBox* box, const QVariant& data) {
  // QComboBox's default model is a QStandardItemModel; the enabled flag of an item tells whether
  // the dialog still offers that depth or format.
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  return model->item(box->findData(data))->isEnabled();
}

}  // namespace

class ExportSettings : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void showsTheKeptChoice() {
    // A kept choice with every field set, including a peak level, so that each field's round trip
    // through the controls is checked.
    const ExportChoice kept{ExportFormat::Wav, 11025, ExportDepth::U8, -3.5, true};
    ExportSettingsDialog dialog(kept);
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("書き出しの設定"));
    QCOMPARE(dialog.formatBox()->currentText(), QStringLiteral("WAV"));
    // The kept rate is shown with its digits grouped by a space and a unit, while currentData
    // holds the number.
    QCOMPARE(dialog.rateBox()->currentText(), QStringLiteral("11 025 Hz"));
    QCOMPARE(dialog.depthBox()->currentData().toInt(), static_cast<int>(ExportDepth::U8));
    QVERIFY(dialog.peakCheck()->isChecked());
    QCOMPARE(dialog.peakBox()->value(), -3.5);
    QVERIFY(dialog.trimCheck()->isChecked());
    const ExportChoice back = dialog.choice();
    QCOMPARE(back.format, kept.format);
    QCOMPARE(back.rate, kept.rate);
    QCOMPARE(back.depth, kept.depth);
    QCOMPARE(back.peakDb, kept.peakDb);
    QCOMPARE(back.trim, kept.trim);
  }

  void eachFormatOffersWhatItTakes() {
    ExportSettingsDialog dialog(
        ExportChoice{ExportFormat::Wav, 22050, ExportDepth::F32, std::nullopt, false});
    QVERIFY(!dialog.peakBox()->isEnabled());

    Select(dialog.formatBox(), static_cast<int>(ExportFormat::Flac));
    // FLAC takes neither 8-bit nor float samples, so the F32 kept at the start gives way to S24 as
    // the current depth.
    QVERIFY(!ItemEnabled(dialog.depthBox(), static_cast<int>(ExportDepth::U8)));
    QVERIFY(!ItemEnabled(dialog.depthBox(), static_cast<int>(ExportDepth::F32)));
    QCOMPARE(dialog.depthBox()->currentData().toInt(), static_cast<int>(ExportDepth::S24));

    Select(dialog.formatBox(), static_cast<int>(ExportFormat::Opus));
    QVERIFY(!dialog.rateBox()->isEnabled());
    QVERIFY(!dialog.depthBox()->isEnabled());
    QCOMPARE(dialog.rateBox()->currentData().toInt(), 48000);
    // Opus fixes rate and depth; both boxes are disabled, and ExportOptionsFor also gives 48000
    // for the returned choice.
    QCOMPARE(ExportOptionsFor(ExportFormat::Opus, dialog.choice()).rate, 48000);

    // Back to WAV: the rate chosen before Opus, every depth again.
    Select(dialog.formatBox(), static_cast<int>(ExportFormat::Wav));
    QVERIFY(dialog.rateBox()->isEnabled());
    // The rate chosen before Opus, 22050, comes back once the rate box is enabled again.
    QCOMPARE(dialog.rateBox()->currentData().toInt(), 22050);
    QVERIFY(ItemEnabled(dialog.depthBox(), static_cast<int>(ExportDepth::U8)));

    dialog.peakCheck()->setChecked(true);
    // Ticking the peak check enables its box, ranging from -60 to 0 dB.
    QVERIFY(dialog.peakBox()->isEnabled());
    QCOMPARE(dialog.peakBox()->minimum(), -60.0);
    QCOMPARE(dialog.peakBox()->maximum(), 0.0);
    dialog.peakBox()->setValue(-1.0);
    const ExportChoice choice = dialog.choice();
    QCOMPARE(choice.peakDb, std::optional<double>(-1.0));
    // A choice made in the dialog resolves with no problem text.
    QVERIFY(ResolveExport(choice).problem.empty());
  }
};

// QTEST_MAIN builds the application object and runs each private slot as a test case.
QTEST_MAIN(ExportSettings)
#include "test_export_settings.moc"
