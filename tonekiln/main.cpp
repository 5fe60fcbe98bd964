// Tonekiln: converts a 16-bit mono 44100 Hz WAV file into a sample ROM file. The program is its
// dialog; it ends when the dialog closes.
#include <QApplication>
#include <QSettings>

#include "samples/rom_folder.h"
#include "tonekiln/tonekiln_dialog.h"
#include "ui/qt/language.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tonekiln"));
  QApplication::setWindowIcon(plim::TonekilnIcon());
  {
    // The language chosen in Tonekiln's profile, else the system's: taken once, at start.
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tonekiln"));
    plim::ApplyLanguage(plim::ResolvedLanguage(plim::ChosenLanguage(profile)),
                        QStringLiteral("tonekiln"));
  }
  plim::CTonekilnDlg dialog;
  // Installed under /usr, the rom folder beside the program is root's: "Auto Path" then puts
  // the ROM files in the user's own rom folder.
  dialog.SetAutoPathFolder(plim::TonekilnAutoPathFolder(
      plim::ToNativePath(QCoreApplication::applicationDirPath()), plim::UserRomFolderPath()));
  dialog.exec();
  return 0;
}
