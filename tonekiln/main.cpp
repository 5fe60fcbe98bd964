// Tonekiln: converts a 16-bit mono 44100 Hz WAV file into a sample ROM file. The program is its
// dialog; it ends when the dialog closes.
#include <QApplication>

#include "tonekiln/tonekiln_dialog.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tonekiln"));
  QApplication::setWindowIcon(plim::TonekilnIcon());
  plim::InstallJapaneseQtTranslations(app);
  plim::CTonekilnDlg dialog;
  dialog.exec();
  return 0;
}
