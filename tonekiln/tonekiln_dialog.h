// Tonekiln's main dialog and about box (Qt Widgets) over TonekilnSession. The file dialogs and
// message boxes go through two small interfaces so that tests can replace them.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "tonekiln/tonekiln_core.h"
#include "ui/qt/qt_helpers.h"  // InstallJapaneseQtTranslations, shared with Plimtone

class QAction;
class QApplication;
class QCheckBox;
class QFileDialog;
class QLineEdit;
class QPushButton;

namespace plim {

inline constexpr const char* kTonekilnWaveFilter = "waveﾌｧｲﾙ (*.wav)";
inline constexpr const char* kTonekilnRomFilter = "Plim Romﾌｧｲﾙ (*.rom)";
inline constexpr const char* kTonekilnAboutItem = "ﾊﾞｰｼﾞｮﾝ情報(Tonekiln) (&A)...";
inline constexpr const char* kTonekilnAboutCaption = "ﾊﾞｰｼﾞｮﾝ情報 Tonekiln";
inline constexpr const char* kTonekilnVersionText = "Tonekiln Version 1.0";

// Open and save dialogs. An empty result means the user cancelled.
class TonekilnFileDialogs {
 public:
  virtual ~TonekilnFileDialogs() = default;
  virtual QString GetOpenWavePath(QWidget* parent) = 0;
  // folder: where the dialog opens (empty: its own choice).
  virtual QString GetSaveRomPath(QWidget* parent, const QString& proposedName,
                                 const QString& folder) = 0;
};

// Message boxes captioned "Tonekiln" and the about box, all modal.
class TonekilnMessageBoxes {
 public:
  virtual ~TonekilnMessageBoxes() = default;
  virtual void ShowWarning(QWidget* parent, const QString& text) = 0;
  // What went well, with the information icon.
  virtual void ShowInformation(QWidget* parent, const QString& text) = 0;
  virtual void ShowAbout(QWidget* parent) = 0;
};

// The desktop implementations.
class QtTonekilnFileDialogs : public TonekilnFileDialogs {
 public:
  QString GetOpenWavePath(QWidget* parent) override;
  QString GetSaveRomPath(QWidget* parent, const QString& proposedName,
                         const QString& folder) override;
};
class QtTonekilnMessageBoxes : public TonekilnMessageBoxes {
 public:
  void ShowWarning(QWidget* parent, const QString& text) override;
  void ShowInformation(QWidget* parent, const QString& text) override;
  void ShowAbout(QWidget* parent) override;
};

// How the two file dialogs are set up (filter, default suffix, proposed name, no question
// about replacing a file), kept apart so that it can be checked without showing them.
void ConfigureOpenWaveDialog(QFileDialog& dialog);
void ConfigureSaveRomDialog(QFileDialog& dialog, const QString& proposedName,
                            const QString& folder);

// The program's icon, drawn in code so that the program needs no resource files.
QIcon TonekilnIcon();

// Conversions between Qt's path strings and the core's byte strings (the file system's
// encoding).
std::string ToNativePath(const QString& path);
QString FromNativePath(const std::string& path);

class CTonekilnAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CTonekilnAboutDlg(QWidget* parent = nullptr);
};

class CTonekilnDlg : public QDialog {
  Q_OBJECT
 public:
  // dialogs and boxes may be null (the desktop implementations are used); they must outlive
  // the dialog.
  explicit CTonekilnDlg(TonekilnFileDialogs* dialogs = nullptr,
                        TonekilnMessageBoxes* boxes = nullptr, QWidget* parent = nullptr);
  ~CTonekilnDlg() override;

  const TonekilnSession& session() const { return session_; }
  // Where "Auto Path" puts the ROM files (TonekilnSession::autoPathFolder): empty, the
  // default, for beside each WAV file.
  void SetAutoPathFolder(const std::string& folder) { session_.autoPathFolder = folder; }

  // The button handlers, also reachable from tests.
  void OnWaveFile();
  void OnRomFile();
  void OnMakeRom();
  void OnAbout();
  // Files dropped on the dialog (local paths).
  void OnDropFiles(const QStringList& paths);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class MessageAdapter;
  void TakeCheckBoxes();
  void ShowPaths();

  TonekilnSession session_;
  QtTonekilnFileDialogs defaultDialogs_;
  QtTonekilnMessageBoxes defaultBoxes_;
  TonekilnFileDialogs* dialogs_;
  TonekilnMessageBoxes* boxes_;
  QLineEdit* waveBox_;
  QPushButton* waveButton_;
  QLineEdit* romBox_;
  QPushButton* romButton_;
  QCheckBox* autoSearchBox_;
  QCheckBox* autoPathBox_;
  QPushButton* makeRomButton_;
  QPushButton* exitButton_;
  QAction* aboutAction_;
};

}  // namespace plim
