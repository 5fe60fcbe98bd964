// The main window as a reader sees it, in the program's own look: every caption fits its
// control, the controls keep clear of each other and of the group frames, the frames sit
// where the dialog-unit table puts them and a disabled slider looks disabled. CTest runs it
// in each language under each locale (LANG, and PLIM_TEST_LANGUAGE=ja|en for the language
// the program speaks): the locale decides the names fonts are listed under, the language
// the captions.
#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include "desktop_harness.h"
#include "layout_checks.h"
#include "samples/rom_selector.h"
#include "ui/desktop/export_settings_dialog.h"
#include "ui/model/control_ids.h"
#include "ui/qt/file_dialog_look.h"
#include "ui/qt/language.h"

using namespace plim;
using namespace plim::testing;

class Layout : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    const QByteArray language = qgetenv("PLIM_TEST_LANGUAGE");
    QVERIFY(ApplyLanguage(language == "en" ? UiLanguage::English : UiLanguage::Japanese,
                          QStringLiteral("plimtone")));
    qInfo("LANG=%s, speaking %s", qgetenv("LANG").constData(),
          language.isEmpty() ? "ja" : language.constData());
    ApplyDesktopLook(*qobject_cast<QApplication*>(QCoreApplication::instance()));
  }

  // The proportional Gothic face, whatever name the locale lists it under ("IPAPGothic",
  // "IPA Pゴシック"): without it the captions fall back to a monospaced face and run over.
  void theGothicFaceIsFoundUnderEveryLocale() {
    QVERIFY(QFontDatabase::hasFamily(QStringLiteral("IPAPGothic")));
    const QString family = GothicFamily();
    QVERIFY(QFontDatabase::families().contains(family));
    QFont font(family);
    font.setStyleHint(QFont::SansSerif, QFont::NoFontMerging);
    QCOMPARE(QFontInfo(font).family(), family);
    QVERIFY(!QFontInfo(font).fixedPitch());
    QVERIFY(!QFontInfo(QApplication::font()).fixedPitch());
    QCOMPARE(QFontInfo(CaptionFont()).family(), family);
  }

  // Every menu of the menu bar is on it: none is pushed into the bar's overflow button.
  void theMenuBarHoldsEveryMenu() {
    Harness h;
    h.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.frame.get()));
    QMenuBar* bar = h.frame->menuBar();
    for (QAction* menu : bar->actions()) {
      const QRect item = bar->actionGeometry(menu);
      QVERIFY2(!item.isEmpty() && bar->rect().contains(item), qPrintable(menu->text()));
    }
    auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(overflow == nullptr || !overflow->isVisible());
  }

  void captionsFitAndNothingOverlapsOnEitherTab() {
    Harness h;
    h.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.frame.get()));
    auto* tabs = h.control<QTabWidget>(ids::kFilterTab);
    for (int tab : {0, 1}) {
      tabs->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      const QStringList findings =
          CaptionsThatDoNotFit(h.view()) +
          Overlaps(h.view(), [](const QWidget*, const QWidget*) { return false; });
      for (const QString& finding : findings)
        qWarning("tab %d: %s", tab, qPrintable(finding));
      QVERIFY(findings.isEmpty());
    }
  }

  void bothGeneratorsKeepTheirRowsAtOneHeight() {
    Harness h;
    const std::pair<ControlId, ControlId> rows[] = {
        {ids::kGen1Waveform, ids::kGen2Waveform},
        {ids::kGen1SourceButton, ids::kGen2SourceButton},
        {ids::kGen1PitchSlider, ids::kGen2PitchSlider},
        {ids::kGen1PitchEdit, ids::kGen2PitchEdit},
        {ids::kGen1FineSlider, ids::kGen2FineSlider},
        {ids::kGen1FineEdit, ids::kGen2FineEdit},
        {ids::kGen1Volume, ids::kGen2Volume},
    };
    for (const auto& [one, two] : rows)
      QCOMPARE(h.view()->control(two)->y(), h.view()->control(one)->y());
    // The captions above the sliders too.
    QList<int> pitch, fine, volume;
    for (const QLabel* label : h.view()->findChildren<QLabel*>()) {
      if (label->text().startsWith(QStringLiteral("Pitch")))
        pitch << label->y();
      else if (label->text().startsWith(QStringLiteral("Fine")))
        fine << label->y();
      else if (label->text() == QStringLiteral("Volume") && label->y() < 300)  // not the master
        volume << label->y();
    }
    QCOMPARE(pitch.size(), 2);
    QCOMPARE(pitch[0], pitch[1]);
    QCOMPARE(fine[0], fine[1]);
    QCOMPARE(volume.size(), 2);
    QCOMPARE(volume[0], volume[1]);
  }

  // The captions that name a range read character for character as they always have in
  // Japanese, and naturally in English, now that the range comes from the value's row.
  void rangeCaptionsReadAsBefore_data() {
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QStringList>("expected");  // sorted
    QTest::newRow("Japanese") << UiLanguage::Japanese
                              << QStringList({QString::fromUtf8("Fine (-100 \xEF\xBD\x9E 100)"),
                                              QString::fromUtf8("Fine (-100 \xEF\xBD\x9E 100)"),
                                              QString::fromUtf8("Pitch (-96 \xEF\xBD\x9E 96)"),
                                              QString::fromUtf8("Pitch (-96 \xEF\xBD\x9E 96)")});
    QTest::newRow("English") << UiLanguage::English
                             << QStringList({"Fine (-100 to 100)", "Fine (-100 to 100)",
                                             "Pitch (-96 to 96)", "Pitch (-96 to 96)"});
  }

  void rangeCaptionsReadAsBefore() {
    QFETCH(UiLanguage, language);
    const UiLanguage spoken = AppliedLanguage();
    QVERIFY(ApplyLanguage(language, QStringLiteral("plimtone")));
    QStringList shown;
    {
      Harness h;
      for (const QLabel* label : h.view()->findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("Pitch (")) ||
            label->text().startsWith(QStringLiteral("Fine (")))
          shown << label->text();
      }
    }
    QVERIFY(ApplyLanguage(spoken, QStringLiteral("plimtone")));
    shown.sort();
    QTEST(shown, "expected");
  }

  void tabEntersTheMixButtonsAtTheCheckedOne() {
    Harness h;
    h.ShowActive();
    for (int mix : {3, 6}) {
      h.control<QRadioButton>(ids::kMixButtons[mix])->click();
      QCOMPARE(h.form().mixSelection(), mix);
      h.view()->control(ids::kGen1Reverse)->setFocus();
      QTRY_VERIFY(h.view()->control(ids::kGen1Reverse)->hasFocus());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), h.view()->control(ids::kMixButtons[mix]));
      // The next Tab leaves the group.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      for (ControlId id : ids::kMixButtons)
        QVERIFY(QApplication::focusWidget() != h.view()->control(id));
    }
  }

  void dialogButtonsGiveTheirCaptionsRoom() {
    RecordingMessages messages;
    CAboutDlg about([](const QString&, std::function<void()>) {}, messages,
                    QStringLiteral("https://plimtone.test/"));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    RomSelector selector;
    CRomSelectDlg rom(selector, {"a.rom"}, RomFolders{{"/tmp"}}, messages);
    rom.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rom));
    ExportSettingsDialog exportSettings(
        ExportChoice{ExportFormat::Wav, 22050, ExportDepth::F32, -1.0, true});
    exportSettings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&exportSettings));
    for (QWidget* dialog : {static_cast<QWidget*>(&about), static_cast<QWidget*>(&rom),
                            static_cast<QWidget*>(&exportSettings)}) {
      const QStringList findings = ButtonCaptionsWithoutRoom(dialog, 6);
      for (const QString& finding : findings)
        qWarning("%s", qPrintable(finding));
      QVERIFY(findings.isEmpty());
    }
    // The export settings' labels and check boxes show whole beside their fields.
    const QStringList findings = CaptionsThatDoNotFit(&exportSettings);
    for (const QString& finding : findings)
      qWarning("%s", qPrintable(finding));
    QVERIFY(findings.isEmpty());
    // The half-width kana of "ｷｬﾝｾﾙ" are drawn as tall as a row of the form's text.
    QPushButton* cancel = nullptr;
    for (QPushButton* b : rom.findChildren<QPushButton*>()) {
      if (b->text() == QCoreApplication::translate("plim::CRomSelectDlg", "ｷｬﾝｾﾙ"))
        cancel = b;
    }
    QVERIFY(cancel != nullptr);
    QCOMPARE(QFontInfo(cancel->font()).pixelSize(), 13);
    if (AppliedLanguage() == UiLanguage::Japanese)
      QVERIFY(QFontMetrics(cancel->font()).tightBoundingRect(cancel->text()).height() >= 12);
  }

  void fileDialogsShowTheirColumnsWhole() {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("a-rather-long-name-for-a-sample.wav")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(30000, 'x'));
    file.close();
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("samples")));
    QFileDialog dialog;
    dialog.setDirectory(folder.path());
    PrepareFileDialog(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(tree != nullptr);
    QTRY_COMPARE(tree->model()->rowCount(tree->rootIndex()), 2);
    const QFontMetrics fm(tree->font());
    QHeaderView* header = tree->header();
    int columns = 0;
    for (int column = 0; column < 4; ++column) {
      QVERIFY(!header->isSectionHidden(column));
      columns += header->sectionSize(column);
      QStringList texts{tree->model()->headerData(column, Qt::Horizontal).toString()};
      for (int row = 0; row < 2; ++row)
        texts << tree->model()->index(row, column, tree->rootIndex()).data().toString();
      for (const QString& text : texts) {
        // The name column also holds the file's icon.
        const int needed = fm.horizontalAdvance(text) + (column == 0 ? 24 : 8);
        QVERIFY2(needed <= header->sectionSize(column),
                 qPrintable(QStringLiteral("%1 in column %2").arg(text).arg(column)));
      }
    }
    QVERIFY(columns <= tree->viewport()->width());
    // The side bar's places show whole too.
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    QVERIFY(sidebar != nullptr);
    for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
      const QModelIndex index = sidebar->model()->index(row, 0);
      QVERIFY2(QFontMetrics(sidebar->font()).horizontalAdvance(index.data().toString()) + 16 <
                   sidebar->viewport()->width(),
               qPrintable(index.data().toString()));
    }
    // Plimtone's font: the Gothic face at 11 pixels.
    QCOMPARE(QFontInfo(dialog.font()).family(), GothicFamily());
    QCOMPARE(QFontInfo(dialog.font()).pixelSize(), 11);
  }

  void everyCaptionHasTheOneFont() {
    Harness h;
    const QFont expected = h.view()->font();
    for (QWidget* w : h.view()->findChildren<QWidget*>()) {
      if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
          !qobject_cast<QGroupBox*>(w) && !qobject_cast<QTabBar*>(w))
        continue;
      const QFontInfo info(w->font());
      QVERIFY2(info.pixelSize() == QFontInfo(expected).pixelSize() &&
                   info.family() == QFontInfo(expected).family() &&
                   w->font().stretch() == expected.stretch(),
               qPrintable(Describe(w)));
    }
    // One text row of the table is 8 dialog units, 13 pixels: the caption font fills it.
    QVERIFY(QFontMetrics(expected).height() <= 13);
  }

  void groupTitlesSitOnTheirFrameLines() {
    Harness h;
    const auto groups = h.view()->findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 6);
    for (const QGroupBox* group : groups) {
      const Frame frame = FrameOf(group);
      QCOMPARE(frame.heads.size(), size_t{1});
      const QRect title = frame.heads[0];
      // The title's top is the box's top from the table; the line runs through its middle.
      QCOMPARE(title.top(), group->y());
      QVERIFY2(std::abs(title.center().y() - frame.outer.top()) <= 1, qPrintable(group->title()));
    }
  }

  void disabledHighPassSliderLooksDisabled() {
    Harness h;
    h.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.frame.get()));
    auto* hpf = h.control<QSlider>(ids::kHpfSlider);
    QCOMPARE(hpf->value(), 0);
    const QImage enabled = hpf->grab().toImage();
    h.control<QTabWidget>(ids::kFilterTab)->setCurrentIndex(1);
    QVERIFY(!hpf->isEnabled());
    const QImage disabled = hpf->grab().toImage();
    QCOMPARE(disabled.size(), enabled.size());
    QVERIFY(disabled != enabled);
  }
};

QTEST_MAIN(Layout)
#include "test_layout.moc"
