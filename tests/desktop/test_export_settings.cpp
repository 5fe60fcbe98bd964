// "書き出しの設定...": what each format may take is all the dialog offers, and the choice it
// gives back is what its controls show, in either language.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QtTest>

#include "ui/desktop/export_settings_dialog.h"
#include "ui/qt/language.h"

Q_DECLARE_METATYPE(plim::UiLanguage)

using namespace plim;

namespace {

void Select(QComboBox* box, const QVariant& data) {
  const int index = box->findData(data);
  QVERIFY(index >= 0);
  box->setCurrentIndex(index);
}

bool ItemEnabled(QComboBox* box, const QVariant& data) {
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  return model->item(box->findData(data))->isEnabled();
}

}  // namespace

class ExportSettings : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void cleanupTestCase() { ApplyLanguage(UiLanguage::Japanese, QStringLiteral("plimtone")); }

  // Its texts in each language the program speaks; Japanese is the program's own text.
  void showsTheKeptChoice_data() {
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("labels");  // format, rate, depth
    QTest::addColumn<QString>("peak");
    QTest::addColumn<QString>("trim");
    QTest::newRow("Japanese") << UiLanguage::Japanese << QString("書き出しの設定")
                              << QStringList({"形式:", "サンプリング周波数:", "ビット数:"})
                              << QString("ピークを揃える:")
                              << QString("末尾の無音 (-60 dB 未満) を削る");
    QTest::newRow("English") << UiLanguage::English << QString("Export Settings")
                             << QStringList({"Format:", "Sample rate:", "Bit depth:"})
                             << QString("Normalize peak to:")
                             << QString("Trim trailing silence (below -60 dB)");
  }

  void showsTheKeptChoice() {
    QFETCH(UiLanguage, language);
    QVERIFY(ApplyLanguage(language, QStringLiteral("plimtone")));
    const ExportChoice kept{ExportFormat::Wav, 11025, ExportDepth::U8, -3.5, true};
    ExportSettingsDialog dialog(kept);
    QTEST(dialog.windowTitle(), "title");
    auto* form = dialog.findChild<QFormLayout*>();
    QVERIFY(form != nullptr);
    QStringList labels;
    for (QWidget* field :
         {static_cast<QWidget*>(dialog.formatBox()), static_cast<QWidget*>(dialog.rateBox()),
          static_cast<QWidget*>(dialog.depthBox())}) {
      auto* label = qobject_cast<QLabel*>(form->labelForField(field));
      QVERIFY(label != nullptr);
      labels << label->text();
    }
    QTEST(labels, "labels");
    QTEST(dialog.peakCheck()->text(), "peak");
    QTEST(dialog.trimCheck()->text(), "trim");
    QCOMPARE(dialog.formatBox()->currentText(), QStringLiteral("WAV"));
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
    QVERIFY(!ItemEnabled(dialog.depthBox(), static_cast<int>(ExportDepth::U8)));
    QVERIFY(!ItemEnabled(dialog.depthBox(), static_cast<int>(ExportDepth::F32)));
    QCOMPARE(dialog.depthBox()->currentData().toInt(), static_cast<int>(ExportDepth::S24));

    Select(dialog.formatBox(), static_cast<int>(ExportFormat::Opus));
    QVERIFY(!dialog.rateBox()->isEnabled());
    QVERIFY(!dialog.depthBox()->isEnabled());
    QCOMPARE(dialog.rateBox()->currentData().toInt(), 48000);
    QCOMPARE(ExportOptionsFor(ExportFormat::Opus, dialog.choice()).rate, 48000);

    // Back to WAV: the rate chosen before Opus, every depth again.
    Select(dialog.formatBox(), static_cast<int>(ExportFormat::Wav));
    QVERIFY(dialog.rateBox()->isEnabled());
    QCOMPARE(dialog.rateBox()->currentData().toInt(), 22050);
    QVERIFY(ItemEnabled(dialog.depthBox(), static_cast<int>(ExportDepth::U8)));

    dialog.peakCheck()->setChecked(true);
    QVERIFY(dialog.peakBox()->isEnabled());
    QCOMPARE(dialog.peakBox()->minimum(), -60.0);
    QCOMPARE(dialog.peakBox()->maximum(), 0.0);
    dialog.peakBox()->setValue(-1.0);
    const ExportChoice choice = dialog.choice();
    QCOMPARE(choice.peakDb, std::optional<double>(-1.0));
    QVERIFY(ResolveExport(choice).problem.empty());
  }
};

QTEST_MAIN(ExportSettings)
#include "test_export_settings.moc"
