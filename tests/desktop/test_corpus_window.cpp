// Every patch of the committed fuzz corpora opened in the real main window and painted, both
// filter tabs, with a press, drag and double click on each envelope editor. Patches from the
// corpora carry NaN, infinite and huge envelope percentages, out-of-range integers and broken
// layouts; in the sanitizer build any undefined behaviour on the way aborts the run.
#include <QDirIterator>
#include <QImage>
#include <QTabWidget>
#include <algorithm>

#include "desktop_harness.h"
#include "samples/sample_rom.h"
#include "ui/desktop/envelope_editor_widget.h"

using namespace plim;
using namespace plim::testing;

namespace {

// The patch files of every corpus under fuzz/: anything named *.pl2.
QStringList CorpusPatches() {
  QStringList files;
  QDirIterator it(QStringLiteral(PLIM_FUZZ_DIR), {QStringLiteral("*.pl2")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(QStringLiteral("/corpus/")))
      files << path;
  }
  // A fuzzing run's own output can be opened the same way: every file under the folder
  // named by PLIM_WINDOW_CORPUS, whatever its name.
  const QString extra = qEnvironmentVariable("PLIM_WINDOW_CORPUS");
  if (!extra.isEmpty()) {
    QDirIterator more(extra, QDir::Files, QDirIterator::Subdirectories);
    while (more.hasNext())
      files << more.next();
  }
  std::sort(files.begin(), files.end());
  return files;
}

void PressDragAndDoubleClick(CEnvelopeEditor* editor) {
  const QPoint points[] = {{8, 100}, {20, 7}, {100, 55}, {199, 100}};
  for (const QPoint& p : points) {
    QTest::mousePress(editor, Qt::LeftButton, {}, p);
    QTest::mouseMove(editor, p + QPoint(3, -40));
    QTest::mouseMove(editor, p + QPoint(-5, 400));
    QTest::mouseRelease(editor, Qt::LeftButton, {}, p);
  }
  QTest::mouseDClick(editor, Qt::LeftButton, {}, QPoint(8, 100));
}

}  // namespace

class CorpusWindow : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyCorpusPatchOpensPaintsAndEdits() {
    Harness h;
    // The ROM files that the patch-and-ROM corpus names, so that its patches find them.
    QDir().mkpath(h.path("program/rom"));
    const std::vector<int16_t> bell = {0, 12000, 32767, -32768, -12000, 5};
    WriteSampleRom(h.path("program/rom/bell.rom").toStdString(), bell.data(), 6);
    const std::vector<int16_t> one = {-32768};
    WriteSampleRom(h.path("program/rom/one.rom").toStdString(), one.data(), 1);
    h.Restart();  // the rom folder is scanned at start-up
    h.ShowActive();
    auto* tabs = h.control<QTabWidget>(ids::kFilterTab);
    QVERIFY(tabs != nullptr);

    const QStringList files = CorpusPatches();
    QVERIFY2(files.size() >= 30, qPrintable(QString::number(files.size())));
    int opened = 0;
    for (const QString& file : files) {
      h.messages.texts.clear();
      if (h.frame->OpenDocumentFile(file))
        ++opened;
      else
        QVERIFY2(!h.messages.texts.empty(), qPrintable(file));  // a refusal says why
      for (int tab : {0, 1, 0}) {
        tabs->setCurrentIndex(tab);
        const QImage image = h.frame->grab().toImage();
        QVERIFY2(!image.isNull(), qPrintable(file));
      }
      PressDragAndDoubleClick(h.view()->ampEditor());
      PressDragAndDoubleClick(h.view()->filterEditor());
      QVERIFY2(!h.frame->grab().toImage().isNull(), qPrintable(file));
    }
    // Most of the corpora are patches the program opens; the rest are refused with a message.
    QVERIFY2(opened >= files.size() / 2, qPrintable(QString::number(opened)));
  }
};

QTEST_MAIN(CorpusWindow)
#include "test_corpus_window.moc"
