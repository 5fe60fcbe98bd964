// What the window says and proposes around its files and its sound, through the real widgets
// under the offscreen platform: WaveOut's names, question and report, the export folder the
// variations share with it, the reasons and hints the window gives, and a sound output that
// cannot be heard.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>

#include "desktop_harness.h"
#include "document/patch_categories.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/waveform_view.h"

using namespace plim;
using namespace plim::testing;

namespace {

void Touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("x");
}

QString Folder(const QString& path) {
  QDir().mkpath(path);
  return path + "/";
}

}  // namespace

class Exports : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void waveOutAsksBeforeReplacingAFile() {
    QTemporaryDir dir;
    const QString existing = dir.filePath("coin-01.wav");
    Touch(existing);
    for (const bool replace : {false, true}) {
      bool asked = false;
      QString question;
      QTimer::singleShot(50, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (files == nullptr)
          return;
        QTimer::singleShot(50, [&] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (box == nullptr)
            return;
          asked = true;
          question = box->text();
          box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        static_cast<QDialog*>(files)->accept();  // the proposed name, which is there
        if (files->isVisible())
          files->reject();  // the user said no: the dialog stays, and is then cancelled
      });
      QtDialogs dialogs;
      const std::optional<QString> chosen =
          dialogs.AskWaveOutPath(nullptr, "coin-01.wav", dir.path());
      QVERIFY(asked);
      QVERIFY2(question.contains("coin-01.wav"), qPrintable(question));
      QCOMPARE(chosen.has_value(), replace);
      if (replace)
        QCOMPARE(QFileInfo(*chosen).canonicalFilePath(), QFileInfo(existing).canonicalFilePath());
    }
  }

  void waveOutProposesAFreeNameAndSaysWhatItWrote() {
    Harness h;
    const QString folder = Folder(h.path("sounds"));
    QAction* waveOut = h.frame->action(ids::kCmdWaveOut);
    // Untitled, made by no starting point: the program's name, numbered.
    h.dialogs.waveOutPaths.push_back(folder + "plimtone-01.wav");
    waveOut->trigger();
    QCOMPARE(h.dialogs.waveOutProposed, QString("plimtone-01.wav"));
    QVERIFY(QFileInfo(folder + "plimtone-01.wav").size() > 44);
    QCOMPARE(h.frame->statusText(),
             QString("plimtone-01.wav を書き出しました (WAV 16-bit, 44 100 Hz)"));
    waveOut->trigger();  // cancelled: the next number, in the folder of the last one
    QCOMPARE(h.dialogs.waveOutProposed, QString("plimtone-02.wav"));
    QCOMPARE(h.dialogs.waveOutFolder, folder);

    // A starting point: its kind, after the highest number of that kind in the folder.
    Touch(folder + "coin-01.wav");
    Touch(folder + "coin-07.wav");
    Touch(folder + "laser-09.wav");
    h.frame->ExecuteCommand(ids::CategoryCommand(0));
    QCOMPARE(QString(PatchCategories()[0].id), QString("coin"));
    h.dialogs.waveOutPaths.push_back(folder + "coin-08.wav");
    waveOut->trigger();
    QCOMPARE(h.dialogs.waveOutProposed, QString("coin-08.wav"));
    QCOMPARE(h.frame->statusText(),
             QString("coin-08.wav を書き出しました (WAV 16-bit, 44 100 Hz)"));
    h.frame->ExecuteCommand(ids::kCmdVary);  // still a coin
    waveOut->trigger();
    QCOMPARE(h.dialogs.waveOutProposed, QString("coin-09.wav"));
    h.frame->ExecuteCommand(ids::kCmdRandomAll);  // no longer one
    waveOut->trigger();
    QCOMPARE(h.dialogs.waveOutProposed, QString("plimtone-02.wav"));

    // A patch with a file: its name.
    h.dialogs.savePaths.push_back(h.path("drum.pl2"));
    h.frame->ExecuteCommand(ids::kCmdFileSaveAs);
    waveOut->trigger();
    QCOMPARE(h.dialogs.waveOutProposed, QString("drum.wav"));
  }

  void theVariationsStartInTheLastExportFolderAndShareIt() {
    Harness h;
    const QString sounds = Folder(h.path("sounds"));
    const QString batch = Folder(h.path("batch"));
    h.dialogs.savePaths.push_back(h.path("patches/p.pl2"));
    QDir().mkpath(h.path("patches"));
    h.frame->ExecuteCommand(ids::kCmdFileSaveAs);  // a patch beside which nothing was exported
    h.dialogs.waveOutPaths.push_back(sounds + "one.wav");
    h.frame->ExecuteCommand(ids::kCmdWaveOut);
    h.dialogs.variationCounts.push_back(1);  // the folder question is then cancelled
    h.frame->ExecuteCommand(ids::kCmdWriteVariations);
    QCOMPARE(QDir(h.dialogs.variationFolderShown).absolutePath(), QDir(sounds).absolutePath());

    h.Restart();  // remembered from run to run
    h.dialogs.variationCounts.push_back(1);
    h.dialogs.variationFolders.push_back(batch);
    h.frame->ExecuteCommand(ids::kCmdWriteVariations);
    QCOMPARE(QDir(h.dialogs.variationFolderShown).absolutePath(), QDir(sounds).absolutePath());
    QVERIFY(QFileInfo::exists(batch + "plimtone-v1.wav") ||
            QFileInfo::exists(batch + "plimtone-v01.wav"));
    h.frame->ExecuteCommand(ids::kCmdWaveOut);  // WaveOut follows the variations' folder
    QCOMPARE(QDir(h.dialogs.waveOutFolder).absolutePath(), QDir(batch).absolutePath());
  }

  void theVariationCountDialogHasRoomForItsTitle() {
    int width = 0, titleWidth = 0;
    QTimer::singleShot(50, [&] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      width = dialog->width();
      titleWidth = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
      dialog->reject();
    });
    QtDialogs dialogs;
    QVERIFY(!dialogs.AskVariationCount(nullptr));
    QVERIFY(titleWidth > 0);
    // The title beside a title bar's icon and three buttons (about 30 pixels each).
    QVERIFY2(width >= titleWidth + 120, qPrintable(QString("%1 %2").arg(width).arg(titleWidth)));
  }

  void noVariationOfASilentPatchSaysWhy() {
    Harness h;
    h.ShowActive();
    h.control<QSlider>(ids::kMasterVolume)->setValue(0);
    h.dialogs.variationCounts.push_back(1);
    h.dialogs.variationFolders.push_back(Folder(h.path("batch")));
    h.frame->ExecuteCommand(ids::kCmdWriteVariations);
    QCOMPARE(h.messages.texts.size(), size_t{1});
    const QString text = QString::fromStdString(h.messages.texts[0]);
    QVERIFY2(text.contains("マスターの Volume が 0 なので、どう変えても音が出ません。"),
             qPrintable(text));
    QVERIFY(text.endsWith("バリエーションは書き出しませんでした。"));
  }

  void anEmptyPatchFileIsRefusedLikeATruncatedOne() {
    Harness h;
    h.dialogs.savePaths.push_back(h.path("good.pl2"));
    h.frame->ExecuteCommand(ids::kCmdFileSaveAs);
    h.control<QSlider>(ids::kGen1Volume)->setValue(42);
    const QString title = h.frame->windowTitle();
    const QStringList recent = h.frame->recentFiles().entries();
    QFile empty(h.path("empty.pl2"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    h.messages.texts.clear();
    QVERIFY(!h.frame->OpenDocumentFile(h.path("empty.pl2")));
    QCOMPARE(h.messages.texts, std::vector<std::string>{"予期しないファイル形式です。"});
    QCOMPARE(h.frame->windowTitle(), title);
    QCOMPARE(h.frame->recentFiles().entries(), recent);
    QCOMPARE(h.form().slider(ids::kGen1Volume).position, 42);
    QCOMPARE(h.session().document().documentPath(), h.path("good.pl2").toStdString());
  }

  void theEmptyPictureSaysHowToFillIt() {
    Harness h;
    h.ShowActive();
    CWaveformView* picture = h.frame->waveform();
    QCOMPARE(picture->hintText(), QString("プレビューするとここに波形が出ます"));
    // Something is drawn in the empty plot: the hint.
    const QImage image = picture->grab().toImage();
    const QRect plot = picture->plotRect();
    int marked = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
      for (int x = plot.left(); x <= plot.right(); ++x)
        marked += image.pixelColor(x, y) != CWaveformView::kBackground ? 1 : 0;
    }
    QVERIFY(marked > 20);
    h.frame->ExecuteCommand(ids::kCmdPreview);
    QTRY_VERIFY(picture->sampleCount() > 0);
    QCOMPARE(picture->hintText(), QString());
  }

  void theLengthBoxLooksReadOnly() {
    Harness h;
    h.ShowActive();
    auto background = [](QLineEdit* edit) {
      const QImage image = edit->grab().toImage();
      return image.pixelColor(4, image.height() / 2);
    };
    QLineEdit* length = h.control<QLineEdit>(ids::kLengthDisplay);
    QLineEdit* pitch = h.control<QLineEdit>(ids::kGen1PitchEdit);
    QVERIFY(length->isReadOnly());
    QCOMPARE(background(length), h.view()->palette().color(QPalette::Window));
    QVERIFY(background(length) != background(pitch));
  }

  void aSoundThatCannotBeHeardIsSaidAndTheFilesAreStillMade() {
    Harness h(AutoPlay::Off, Sound::NoDevice);
    h.ShowActive();
    const QString unheard =
        "音を出せませんでした。サウンドサーバーが動いているか、出力デバイスがつながっているかを"
        "確かめてください。";
    h.frame->ExecuteCommand(ids::kCmdPreview);
    QTRY_COMPARE(h.frame->statusText(), unheard);
    QCOMPARE(h.messages.texts, std::vector<std::string>{unheard.toStdString()});
    // The render was made: its picture and its play file.
    QTRY_VERIFY(h.frame->waveform()->sampleCount() > 0);
    QVERIFY(QFileInfo(QString::fromStdString(h.session().document().playWavPath())).size() > 44);
    // Again: the status line says so, the message box does not come back.
    h.frame->statusBar()->clearMessage();
    h.frame->ExecuteCommand(ids::kCmdReplay);
    QTRY_COMPARE(h.frame->statusText(), unheard);
    h.frame->ExecuteCommand(ids::kCmdPreview);
    QTest::qWait(50);
    QCOMPARE(h.messages.texts.size(), size_t{1});
    // WaveOut still writes the sound.
    h.dialogs.waveOutPaths.push_back(h.path("out.wav"));
    h.frame->ExecuteCommand(ids::kCmdWaveOut);
    QVERIFY(QFileInfo(h.path("out.wav")).size() > 44);
  }
};

QTEST_MAIN(Exports)
#include "test_exports.moc"
