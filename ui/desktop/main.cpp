// Plimtone: the desktop sound-effect synthesiser.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QStyleFactory>

#include "ui/desktop/dialogs.h"
#include "ui/desktop/main_frame.h"
#include "ui/desktop/platform_qt.h"
#include "ui/desktop/sound_output_qt.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  plim::ApplyDesktopLook(app);
  plim::InstallJapaneseQtTranslations(app);

  plim::QtSettingsSource settings;
  plim::QtMessageSink messages;
  plim::QtSoundOutput sound;
  plim::QtDialogs dialogs;
  plim::DesktopServices services;
  services.settings = &settings;
  services.messages = &messages;
  services.sound = &sound;
  services.dialogs = &dialogs;
  services.urlOpener = plim::DesktopUrlOpener();
  services.processRunner = plim::DefaultProcessRunner();
  services.programPath = QCoreApplication::applicationFilePath();
  services.tempFolder = QDir::tempPath();
  services.dataHome = plim::UserDataHome();

  plim::CMainFrame frame(services);
  messages.setParent(&frame);
  // The form's first update opens the file named on the command line, then the window shows.
  frame.OpenCommandLine(app.arguments().mid(1));
  frame.show();
  return app.exec();
}
