// The envelope editor widget's painting and mouse input, the waveform view's picture, line and
// clicks, the ROM selector, the About box and the questions and progress window of the
// variations.
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <climits>
#include <vector>

#include "samples/rom_selector.h"
#include "samples/sample_rom.h"
#include "samples/wave_format.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/envelope_editor_widget.h"
#include "ui/desktop/main_frame.h"
#include "ui/desktop/waveform_view.h"

using namespace plim;

namespace {

struct RecordingMessages : MessageSink {
  std::vector<std::string> texts;
  void ShowMessage(const std::string& text, MessageIcon) override { texts.push_back(text); }
};

const QColor kFill(200, 200, 255);

// A WAV file in the program's own layout holding these samples.
void WriteWav(const QString& path, const std::vector<int16_t>& samples) {
  QByteArray bytes;
  auto put32 = [&](quint32 v) {
    for (int i = 0; i < 4; ++i)
      bytes.append(char((v >> (8 * i)) & 0xff));
  };
  auto put16 = [&](quint16 v) {
    bytes.append(char(v & 0xff));
    bytes.append(char(v >> 8));
  };
  const auto dataBytes = static_cast<quint32>(2 * samples.size());
  bytes.append("RIFF");
  put32(dataBytes + 36);
  bytes.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(44100);
  put32(88200);
  put16(2);
  put16(16);
  bytes.append("data");
  put32(dataBytes);
  for (const int16_t sample : samples)
    put16(static_cast<quint16>(sample));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The file's samples as the program reads what it plays.
std::vector<int16_t> ReadWav(const QString& path) {
  const auto bytes = ReadOwnWaveData(path.toStdString(), 1 << 24);
  std::vector<int16_t> samples;
  if (bytes) {
    for (size_t at = 0; at + 1 < bytes->size(); at += 2)
      samples.push_back(static_cast<int16_t>((*bytes)[at] | ((*bytes)[at + 1] << 8)));
  }
  return samples;
}

// The row of a value in the 80 rows of the picture: full scale at the top, the lowest value
// at the bottom, in proportion between, rounded down.
int RowOf(int value) {
  return static_cast<int>((32767 - int64_t{value}) * 79 / 65535);
}

// The rows of one pixel column of the picture that hold the wave's colour, top to bottom.
std::vector<int> WaveRows(const QImage& image, const QRect& plot, int column) {
  std::vector<int> rows;
  for (int y = 0; y < plot.height(); ++y) {
    if (image.pixelColor(plot.left() + column, plot.top() + y) == CWaveformView::kWave)
      rows.push_back(y);
  }
  return rows;
}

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

  void waveformViewDrawsTheExtremesOfEachColumnsSamples() {
    int64_t now = 0;
    CWaveformView view(648, nullptr, [&now] { return now; });
    const QRect plot = view.plotRect();
    QCOMPARE(plot.width(), 628);
    QCOMPARE(plot.height(), 80);
    struct Case {
      const char* name;
      int samplesPerColumn;  // 0: a sound shorter than the picture
    };
    for (const Case c : {Case{"50 samples a column", 50}, Case{"4 columns a sample", 0}}) {
      // Column x holds samples [50x, 50x + 50) when there are 50 x 628 of them; 157 samples
      // each span four columns. Each column gets its own lowest and highest value.
      const int count = c.samplesPerColumn > 0 ? 628 * c.samplesPerColumn : 157;
      std::vector<int16_t> samples(static_cast<size_t>(count));
      std::vector<std::pair<int, int>> extremes(628);  // (min, max) of each column
      for (int x = 0; x < 628; ++x) {
        const int a = static_cast<int>((x * 7919L) % 65536) - 32768;
        const int b = static_cast<int>((x * 104729L + 5) % 65536) - 32768;
        extremes[x] = {std::min(a, b), std::max(a, b)};
      }
      extremes[0] = {-32768, 32767};  // full scale both ways
      extremes[1] = {0, 0};           // silence: one row
      if (c.samplesPerColumn > 0) {
        for (int x = 0; x < 628; ++x) {
          const auto [lo, hi] = extremes[x];
          for (int k = 0; k < 50; ++k)
            samples[50 * x + k] = static_cast<int16_t>(k == 7 ? hi : k == 31 ? lo : (lo + hi) / 2);
        }
      } else {
        for (int x = 0; x < 628; ++x)
          extremes[x] = extremes[x / 4 * 4];
        for (int i = 0; i < 157; ++i)
          samples[i] = static_cast<int16_t>(extremes[4 * i].second);
        for (int x = 0; x < 628; ++x)
          extremes[x].first = extremes[x].second;  // one sample: lowest and highest alike
      }
      QTemporaryDir dir;
      WriteWav(dir.filePath("known.wav"), samples);
      view.ShowSound(ReadWav(dir.filePath("known.wav")));
      QCOMPARE(view.sampleCount(), count);
      now += 2000;  // heard to the end: no playback line in front of the columns
      QTRY_VERIFY(!view.lineColumn().has_value());
      const QImage image = view.grab().toImage();
      for (int x = 0; x < 628; ++x) {
        const auto [lo, hi] = extremes[x];
        std::vector<int> expected;
        for (int row = RowOf(hi); row <= RowOf(lo); ++row)
          expected.push_back(row);
        QVERIFY2(WaveRows(image, plot, x) == expected,
                 qPrintable(QString("%1: column %2").arg(c.name).arg(x)));
      }
      // The frame just outside the columns.
      QCOMPARE(image.pixelColor(plot.left() - 1, plot.center().y()), QColor(Qt::black));
      QCOMPARE(image.pixelColor(plot.right() + 1, plot.center().y()), QColor(Qt::black));
      QCOMPARE(image.pixelColor(plot.center().x(), plot.top() - 1), QColor(Qt::black));
      QCOMPARE(image.pixelColor(plot.center().x(), plot.bottom() + 1), QColor(Qt::black));
    }
  }

  void waveformViewMarksTheSecondsAndTheLength() {
    CWaveformView view(648);
    const QRect plot = view.plotRect();
    QCOMPARE(view.lengthText(), QString());
    view.ShowSound(std::vector<int16_t>(31400, 0));
    QCOMPARE(view.lengthText(), QString("Long: 0.712 sec"));
    // 0.1 s is 88.2 columns of 628 for 31400 samples: a tick every 0.1 s up to 0.7 s.
    const QImage image = view.grab().toImage();
    const std::vector<int> ticks = {0, 88, 176, 264, 352, 441, 529, 617};
    for (int x = 0; x < plot.width(); ++x) {
      const bool tick = std::find(ticks.begin(), ticks.end(), x) != ticks.end();
      QVERIFY2((image.pixelColor(plot.left() + x, plot.bottom() + 3) == QColor(Qt::black)) == tick,
               qPrintable(QString::number(x)));
    }
    // Nothing to show: no columns, no marks, no length.
    view.ShowSound({});
    QVERIFY(view.columns().empty());
    QCOMPARE(view.lengthText(), QString());
    QVERIFY(!view.lineColumn().has_value());
    const QImage empty = view.grab().toImage();
    for (int x = 0; x < plot.width(); ++x)
      QVERIFY(empty.pixelColor(plot.left() + x, plot.bottom() + 3) != QColor(Qt::black));
  }

  void waveformViewLineFollowsThePlaybackAndClicksAskToPlay() {
    int64_t now = 5000;
    CWaveformView view(648, nullptr, [&now] { return now; });
    const QRect plot = view.plotRect();
    auto lineColumns = [&] {
      const QImage image = view.grab().toImage();
      std::vector<int> columns;
      for (int x = 0; x < plot.width(); ++x) {
        int red = 0;
        for (int y = 0; y < plot.height(); ++y)
          red += image.pixelColor(plot.left() + x, plot.top() + y) == CWaveformView::kLine;
        if (red > 0) {
          columns.push_back(x);
          if (red != plot.height())
            return std::vector<int>{-1};  // a line across the whole height, or none
        }
      }
      return columns;
    };
    view.ShowSound(std::vector<int16_t>(44100, 1000));  // one second
    QVERIFY(view.linePolling());
    QCOMPARE(lineColumns(), std::vector<int>{0});
    now += 250;  // a quarter of the sound: 11025 of 44100 samples, column 157 of 628
    QTRY_COMPARE(view.lineColumn(), std::optional<int32_t>(157));
    QCOMPARE(lineColumns(), std::vector<int>{157});
    now += 749;  // the last millisecond: 44055 samples in, column 627
    QTRY_COMPARE(view.lineColumn(), std::optional<int32_t>(627));
    now += 1;  // the end: the line goes and the view stops asking
    QTRY_VERIFY(!view.lineColumn().has_value());
    QVERIFY(!view.linePolling());
    QCOMPARE(lineColumns(), std::vector<int>{});
    // A replay starts the line over.
    view.StartPlayback();
    QCOMPARE(view.lineColumn(), std::optional<int32_t>(0));
    QVERIFY(view.linePolling());

    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy replays(&view, &CWaveformView::replayRequested);
    QSignalSpy previews(&view, &CWaveformView::previewRequested);
    QTest::mouseClick(&view, Qt::LeftButton, {}, plot.center());
    QCOMPARE(replays.count(), 1);
    QCOMPARE(previews.count(), 0);
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(replays.count(), 1);
    QCOMPARE(previews.count(), 1);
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
    CRomSelectDlg dialog(selector, romList, RomFolders{{rom.path().toStdString()}}, messages);
    QCOMPARE(dialog.windowTitle(), QString("ROM"));
    QStringList buttons;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      buttons << b->text();
    QVERIFY(buttons.contains("OK") && buttons.contains("ｷｬﾝｾﾙ"));
    QListWidget* list = dialog.list();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QString("a.rom"));
    QCOMPARE(list->item(2)->text(), QString("broken.rom"));

    // The first entry is highlighted from the start.
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->item(0)->isSelected());
    list->clearSelection();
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
    CRomSelectDlg again(selector, romList, RomFolders{{rom.path().toStdString()}}, messages);
    QCOMPARE(again.list()->count(), 3);
  }

  void romSelectorTakesANameFromTheFirstRomFolderThatHoldsIt() {
    QTemporaryDir program;
    QTemporaryDir user;
    const std::vector<int16_t> samples = {0, 1000, -1000, 500};
    WriteSampleRom(program.filePath("both.rom").toStdString(), samples.data(), 4);
    WriteSampleRom(user.filePath("both.rom").toStdString(), samples.data(), 4);
    WriteSampleRom(user.filePath("mine.rom").toStdString(), samples.data(), 4);
    RecordingMessages messages;
    RomSelector selector;
    CRomSelectDlg dialog(selector, {"both.rom", "mine.rom"},
                         RomFolders{{program.path().toStdString(), user.path().toStdString()}},
                         messages);
    QListWidget* list = dialog.list();
    for (int row : {0, 1}) {
      list->setCurrentRow(row);
      dialog.OnOk();
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
      QCOMPARE(QString::fromStdString(selector.chosenPath),
               row == 0 ? program.filePath("both.rom") : user.filePath("mine.rom"));
    }
    QVERIFY(messages.texts.empty());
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
    CRomSelectDlg dialog(selector, {"c.rom", "b.rom", "a.rom"},
                         RomFolders{{rom.path().toStdString()}}, messages);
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

  void romSelectorTakesTheFirstEntryOnEnter() {
    QTemporaryDir rom;
    const std::vector<int16_t> samples = {0, 1000, -1000, 500};
    for (const char* name : {"kick.rom", "bell.rom"})
      WriteSampleRom(rom.filePath(name).toStdString(), samples.data(), 4);
    RecordingMessages messages;
    RomSelector selector;
    CRomSelectDlg dialog(selector, {"kick.rom", "bell.rom"}, RomFolders{{rom.path().toStdString()}},
                         messages);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(dialog.list(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(selector.chosenName, std::string("bell.rom"));
    QVERIFY(messages.texts.empty());
  }

  void romSelectorOnAnEmptyFolderSaysWhereRomFilesGoAndHowToMakeThem() {
    RecordingMessages messages;
    RomSelector selector;
    // The folder beside an installed program cannot be written: new ROM files go in the user's.
    QTemporaryDir user;
    const RomFolders folders{{"/nonexistent/plimtone/rom", user.path().toStdString()}};
    CRomSelectDlg dialog(selector, {}, folders, messages);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* text = dialog.findChild<QLabel*>(QStringLiteral("emptyRomFolderText"));
    QVERIFY(text != nullptr && text->isVisible());
    QCOMPARE(text->text(),
             QStringLiteral("Romﾌｧｲﾙがありません。\n\n"
                            "Romﾌｧｲﾙ (*.rom) は次のフォルダに置いてください。\n") +
                 user.path() +
                 QStringLiteral(
                     "\n\nRomﾌｧｲﾙは Tonekiln で Waveﾌｧｲﾙ (16bit mono 44.1kHz) から作れます。"));
    QVERIFY(!dialog.list()->isVisible());
    // With a list of files there is no such text.
    CRomSelectDlg full(selector, {"a.rom"}, folders, messages);
    QVERIFY(full.findChild<QLabel*>(QStringLiteral("emptyRomFolderText")) == nullptr);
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
        messages, QStringLiteral("https://plimtone.test/"));
    auto* home = about.findChild<QPushButton*>("button1031");
    QVERIFY(home != nullptr);
    home->click();
    QCOMPARE(urls, std::vector<QString>{QStringLiteral("https://plimtone.test/")});
    QVERIFY(messages.texts.empty());
    works = false;
    home->click();
    QCOMPARE(messages.texts, std::vector<std::string>{"ブラウザ起動に失敗しました。"});

    // The desktop opener, here a program that always fails: its exit status is seen.
    RecordingMessages seen;
    CAboutDlg real(DesktopUrlOpener(QStringLiteral("false")), seen,
                   QStringLiteral("https://plimtone.test/"));
    real.findChild<QPushButton*>("button1031")->click();
    QTRY_COMPARE(seen.texts, std::vector<std::string>{"ブラウザ起動に失敗しました。"});
    // A build without a home page names none.
    CAboutDlg none([](const QString&, std::function<void()>) {}, seen, QString());
    QVERIFY(none.findChild<QPushButton*>("button1031") == nullptr);
  }

  void variationQuestionsTakeACountAndAFolder() {
    QTemporaryDir dir;
    QWidget window;
    window.show();
    QtDialogs dialogs;
    // Each question is answered by the user once it is shown.
    auto answer = [](auto act) {
      QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
    };
    answer([](QWidget* shown) {
      auto* input = qobject_cast<QInputDialog*>(shown);
      QVERIFY(input != nullptr);
      QCOMPARE(input->windowTitle(), QString("バリエーションを書き出す"));
      QCOMPARE(input->intMinimum(), 1);
      QCOMPARE(input->intMaximum(), 99);
      QCOMPARE(input->intValue(), 4);
      input->setIntValue(12);
      input->accept();
    });
    QCOMPARE(dialogs.AskVariationCount(&window), std::optional<int>(12));
    answer([](QWidget* shown) { shown->close(); });
    QCOMPARE(dialogs.AskVariationCount(&window), std::nullopt);

    answer([&](QWidget* shown) {
      auto* files = qobject_cast<QFileDialog*>(shown);
      QVERIFY(files != nullptr);
      QCOMPARE(files->fileMode(), QFileDialog::Directory);
      QCOMPARE(files->directory().absolutePath(), dir.path());
      static_cast<QDialog*>(files)->accept();  // the folder shown
    });
    QCOMPARE(dialogs.AskVariationFolder(&window, dir.path()), std::optional<QString>(dir.path()));
  }

  void variationsProgressWindowBlocksTheWindowAndTakesACancelAtEveryStep() {
    QWidget window;
    window.show();
    QtDialogs dialogs;
    std::unique_ptr<TaskProgress> progress =
        dialogs.ShowProgress(&window, QStringLiteral("working"), 3);
    auto* dialog = window.findChild<QProgressDialog*>();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->maximum(), 3);
    QCOMPARE(dialog->labelText(), QString("working"));
    progress->SetValue(1);
    QCOMPARE(dialog->value(), 1);
    QVERIFY(!progress->Cancelled());
    // The user's click on the cancel button waits in the event queue; the next step takes it,
    // even a step that does not move the bar.
    auto* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    const QPointF at = QRectF(cancel->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QCoreApplication::postEvent(
          cancel, new QMouseEvent(type, at, cancel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier));
    }
    QVERIFY(!progress->Cancelled());
    progress->SetValue(1);
    QVERIFY(progress->Cancelled());
    progress.reset();
    QVERIFY(window.findChild<QProgressDialog*>() == nullptr);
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
