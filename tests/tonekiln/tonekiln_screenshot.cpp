// Saves a picture of Tonekiln's dialog (for the README): tonekiln_screenshot OUT.png [IN.wav]
// Run it under Xvfb (xvfb-run) or the offscreen platform. With IN.wav the dialog shows it
// loaded, its ROM file proposed beside it.
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include "tonekiln/tonekiln_dialog.h"
#include "ui/qt/language.h"

namespace {
// The WAV file of the command line, as if chosen in the open dialog.
class GivenWave : public plim::TonekilnFileDialogs {
 public:
  explicit GivenWave(QString path) : path_(std::move(path)) {}
  QString GetOpenWavePath(QWidget*) override { return path_; }
  QString GetSaveRomPath(QWidget*, const QString&, const QString&) override { return {}; }

 private:
  QString path_;
};
}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) {
    fprintf(stderr, "usage: tonekiln_screenshot OUT.png [IN.wav]\n");
    return 2;
  }
  plim::ApplyLanguage(plim::UiLanguage::Japanese, QStringLiteral("tonekiln"));
  GivenWave wave(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
  plim::CTonekilnDlg dialog(&wave);
  if (argc > 2)
    dialog.OnWaveFile();
  dialog.show();
  const QString out = QString::fromLocal8Bit(argv[1]);
  int result = 1;
  QTimer::singleShot(500, [&] {
    result = dialog.grab().save(out) ? 0 : 1;
    app.quit();
  });
  app.exec();
  return result;
}
