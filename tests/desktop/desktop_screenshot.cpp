// Saves a picture of the main window (for the README): desktop_screenshot OUT.png [PATCH.pl2]
// The patch (the reset patch without one) is previewed first. Run it under Xvfb (xvfb-run) or
// the offscreen platform. It speaks the language the program would (LANG=ja_JP.UTF-8 for the
// Japanese picture, LANG=C.UTF-8 for the English one).
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include "ui/desktop/dialogs.h"
#include "ui/desktop/main_frame.h"
#include "ui/desktop/platform_qt.h"
#include "ui/qt/language.h"

namespace {
struct StderrMessages : plim::MessageSink {
  void ShowMessage(const std::string& text, plim::MessageIcon) override {
    fprintf(stderr, "%s\n", text.c_str());
  }
};
}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  plim::ApplyDesktopLook(app);
  if (argc < 2) {
    fprintf(stderr, "usage: desktop_screenshot OUT.png [PATCH.pl2]\n");
    return 2;
  }
  plim::QtSettingsSource settings;
  plim::ApplyLanguage(plim::ResolvedLanguage(plim::LanguageFromSetting(QString::fromStdString(
                          settings.ReadString(plim::kLanguageSection, plim::kLanguageKey, "")))),
                      QStringLiteral("plimtone"));
  StderrMessages messages;
  plim::NoSound sound;
  plim::QtDialogs dialogs;
  plim::DesktopServices services;
  services.settings = &settings;
  services.messages = &messages;
  services.sound = &sound;
  services.dialogs = &dialogs;
  services.programPath = QCoreApplication::applicationFilePath();
  services.tempFolder = QDir::tempPath();
  plim::CMainFrame frame(services);
  if (argc > 2)
    frame.OpenDocumentFile(QString::fromLocal8Bit(argv[2]));
  // One preview, so that the picture under the form shows the sound, its playback line on its
  // way through it when the window is taken.
  frame.ExecuteCommand(plim::ids::kCmdPreview);
  frame.show();
  const QString out = QString::fromLocal8Bit(argv[1]);
  int result = 1;
  QTimer::singleShot(500, [&] {
    result = frame.grab().save(out) ? 0 : 1;
    app.quit();
  });
  app.exec();
  return result;
}
