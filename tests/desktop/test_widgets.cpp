// The envelope editor widget's painting and mouse input, the ROM selector and the About box.
#include <QImage>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <climits>
#include <vector>

#include "samples/rom_selector.h"
#include "samples/sample_rom.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/envelope_editor_widget.h"
#include "ui/desktop/main_frame.h"

using namespace plim;

namespace {

struct RecordingMessages : MessageSink {
  std::vector<std::string> texts;
  void ShowMessage(const std::string& text, MessageIcon) override { texts.push_back(text); }
};

const QColor kFill(200, 200, 255);

struct PaintCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      ++count;
    return false;
  }
};

}  // namespace

class Widgets : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void editorPaintsFillFrameHandlesAndLine() {
    EnvelopeEditorModel model;
    model.ResetShape();
    CEnvelopeEditor editor(model);
    QCOMPARE(editor.size(), QSize(207, 110));
    // Reset points on the inner rectangle (6, 6, 201, 104).
    QCOMPARE(model.points[2].x, 60);
    QCOMPARE(model.points[2].y, 34);
    const QImage image = editor.grab().toImage();
    QCOMPARE(image.size(), QSize(207, 110));
    struct Pixel {
      int x, y;
      QColor color;
      const char* what;
    };
    const Pixel pixels[] = {
        {1, 1, kFill, "fill outside the frame"},
        {120, 50, kFill, "fill inside the frame"},
        {6, 50, Qt::black, "frame, left"},
        {200, 50, Qt::black, "frame, right (right - 1)"},
        {201, 50, kFill, "beyond the frame's right"},
        {100, 6, Qt::black, "frame, top"},
        {120, 103, Qt::black, "frame, bottom (bottom - 1)"},
        {120, 104, kFill, "beyond the frame's bottom"},
        {57, 37, Qt::white, "inside the handle of point 2"},
        {54, 34, Qt::black, "outline of the handle of point 2"},
        {40, 20, Qt::black, "the line from point 1 to point 2"},
    };
    for (const Pixel& p : pixels)
      QVERIFY2(image.pixelColor(p.x, p.y) == p.color, p.what);
  }

  void editorPaintsPointsFarOutsideAlongTheirLines() {
    // Points a patch file can give: at the ends of the 32-bit range.
    EnvelopeEditorModel model;
    model.ResetShape();
    model.points = {PixelPoint{6, 104}, PixelPoint{20, 50}, PixelPoint{INT_MAX, 50},
                    PixelPoint{INT_MIN, INT_MIN}, PixelPoint{201, 104}};
    CEnvelopeEditor editor(model);
    const QImage image = editor.grab().toImage();
    // From (20, 50) straight to the right edge.
    QCOMPARE(image.pixelColor(150, 50), QColor(Qt::black));
    QCOMPARE(image.pixelColor(206, 50), QColor(Qt::black));
    // From far up-left down to (201, 104): a slope of one, so y = x - 97 on screen.
    QCOMPARE(image.pixelColor(120, 23), QColor(Qt::black));
    QCOMPARE(image.pixelColor(180, 83), QColor(Qt::black));
    QCOMPARE(image.pixelColor(150, 76), kFill);  // where a line clamped to the corner would run
    // The stored points are untouched; a drag still works on the visible ones.
    QCOMPARE(model.points[2].x, INT_MAX);
    model.MouseDown(20, 50);
    model.MouseMove(30, 60);
    QCOMPARE(model.points[1].x, 30);
  }

  void editorDragsWithTheMouseAndFlattensOnDoubleClick() {
    EnvelopeEditorModel model;
    model.ResetShape();
    CEnvelopeEditor editor(model);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTest::mousePress(&editor, Qt::LeftButton, {}, QPoint(62, 36));  // near point 2
    QCOMPARE(model.selectedPoint, 2);
    QTest::mouseMove(&editor, QPoint(70, 50));
    QCOMPARE(model.points[2].x, 70);
    QCOMPARE(model.points[2].y, 50);
    QTest::mouseMove(&editor, QPoint(75, 300));  // below the control: pinned to the bottom
    QCOMPARE(model.points[2].y, 104);
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, QPoint(75, 300));
    QVERIFY(!model.dragging);
    QTest::mouseMove(&editor, QPoint(30, 30));  // no drag without the button
    QCOMPARE(model.points[2].x, 75);

    QTest::mouseDClick(&editor, Qt::LeftButton, {}, QPoint(8, 100));  // near point 0
    for (int i = 1; i < 5; ++i)
      QCOMPARE(model.points[i].y, model.points[0].y);
  }

  void romSelectorListsSortedAndDropsABrokenFile() {
    QTemporaryDir rom;
    const std::vector<int16_t> samples = {0, 1000, -1000, 500};
    WriteSampleRom(rom.filePath("b.rom").toStdString(), samples.data(), 4);
    WriteSampleRom(rom.filePath("a.rom").toStdString(), samples.data(), 4);
    QFile broken(rom.filePath("broken.rom"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a sample rom at all");
    broken.close();

    RecordingMessages messages;
    RomSelector selector;
    const std::vector<std::string> romList = {"b.rom", "broken.rom", "a.rom"};
    CRomSelectDlg dialog(selector, romList, rom.path().toStdString(), messages);
    QCOMPARE(dialog.windowTitle(), QString("ROM"));
    QStringList buttons;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      buttons << b->text();
    QVERIFY(buttons.contains("OK") && buttons.contains("ｷｬﾝｾﾙ"));
    QListWidget* list = dialog.list();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QString("a.rom"));
    QCOMPARE(list->item(2)->text(), QString("broken.rom"));

    dialog.OnOk();  // nothing highlighted: nothing happens
    QVERIFY(messages.texts.empty());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    list->setCurrentRow(2);
    dialog.OnOk();
    QCOMPARE(messages.texts, std::vector<std::string>{"ファイルが壊れてます！"});
    QCOMPARE(list->count(), 2);  // gone for this showing
    QVERIFY(!dialog.isVisible() || dialog.result() != QDialog::Accepted);
    QVERIFY(list->selectedItems().isEmpty());

    // After the removal nothing is highlighted: "OK" again picks nothing.
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(list->currentItem() == nullptr);
    dialog.OnOk();
    QCOMPARE(messages.texts.size(), size_t{1});
    QVERIFY(dialog.result() != QDialog::Accepted);

    // A double click is OK.
    dialog.show();
    QListWidgetItem* b = list->item(1);
    list->setCurrentItem(b);
    Q_EMIT list->itemDoubleClicked(b);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(selector.chosenName, std::string("b.rom"));
    QCOMPARE(QString::fromStdString(selector.chosenPath), rom.filePath("b.rom"));

    // The next showing starts again from the whole list.
    CRomSelectDlg again(selector, romList, rom.path().toStdString(), messages);
    QCOMPARE(again.list()->count(), 3);
  }

  void romSelectorHighlightsNothingAfterRemovingABrokenFileInTheMiddle() {
    QTemporaryDir rom;
    const std::vector<int16_t> samples = {0, 1000, -1000, 500};
    WriteSampleRom(rom.filePath("a.rom").toStdString(), samples.data(), 4);
    WriteSampleRom(rom.filePath("c.rom").toStdString(), samples.data(), 4);
    QFile broken(rom.filePath("b.rom"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("no signature");
    broken.close();
    RecordingMessages messages;
    RomSelector selector;
    CRomSelectDlg dialog(selector, {"c.rom", "b.rom", "a.rom"}, rom.path().toStdString(), messages);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget* list = dialog.list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QCOMPARE(list->currentItem()->text(), QString("b.rom"));
    QTest::keyClick(list, Qt::Key_Return);  // the default button: "OK"
    QCOMPARE(messages.texts, std::vector<std::string>{"ファイルが壊れてます！"});
    QCOMPARE(list->count(), 2);
    QVERIFY(list->selectedItems().isEmpty());
    QTest::keyClick(list, Qt::Key_Return);  // OK again: nothing is chosen
    QVERIFY(dialog.isVisible());
    QVERIFY(selector.chosenName != "c.rom");
    QCOMPARE(messages.texts.size(), size_t{1});
  }

  void aboutBoxOpensTheHomePage() {
    RecordingMessages messages;
    std::vector<QString> urls;
    bool works = true;
    CAboutDlg about(
        [&](const QString& url, std::function<void()> failed) {
          urls.push_back(url);
          if (!works)
            failed();
        },
        messages);
    auto* home = about.findChild<QPushButton*>("button1031");
    QVERIFY(home != nullptr);
    home->click();
    QCOMPARE(urls.size(), size_t{1});
    QVERIFY(QUrl(urls[0]).host().endsWith(".example"));
    QVERIFY(messages.texts.empty());
    works = false;
    home->click();
    QCOMPARE(messages.texts, std::vector<std::string>{"ブラウザ起動に失敗しました。"});

    // The desktop opener, here a program that always fails: its exit status is seen.
    RecordingMessages seen;
    CAboutDlg real(DesktopUrlOpener(QStringLiteral("false")), seen);
    real.findChild<QPushButton*>("button1031")->click();
    QTRY_COMPARE(seen.texts, std::vector<std::string>{"ブラウザ起動に失敗しました。"});
  }

  void progressStepsArePaintedAtMostOncePerFrame() {
    QProgressBar bar;
    bar.resize(200, 16);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    PaintCounter paints;
    bar.installEventFilter(&paints);
    const int steps[] = {10, 20, 40, 50, 60, 65, 70, 75, 80, 90, 100, 0};
    struct Case {
      int millisecondsPerStep;
      int paintsDuringRender;
    };
    // A render of a dozen milliseconds: its first step is painted, the others wait for the
    // event loop. A slow one: every step when it comes.
    for (const Case c : {Case{1, 1}, Case{20, 12}}) {
      QCoreApplication::processEvents();
      auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
      ProgressBarSink sink([&] { return now += std::chrono::milliseconds(c.millisecondsPerStep); });
      sink.setBar(&bar);
      paints.count = 0;
      for (const int step : steps) {
        sink.SetProgress(step);
        QCOMPARE(bar.value(), step);  // the bar holds every step, painted or not
      }
      QCOMPARE(paints.count, c.paintsDuringRender);
      if (c.paintsDuringRender < 12)
        QTRY_VERIFY(paints.count > c.paintsDuringRender);  // the event loop shows the rest
    }
  }
};

QTEST_MAIN(Widgets)
#include "test_widgets.moc"
