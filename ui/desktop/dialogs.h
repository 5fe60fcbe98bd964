// The program's modal dialogs behind one interface, so that tests replace them: file dialogs
// for patches and WAV files, the association question, the ROM selector, the About box, and the
// questions and progress window of "バリエーションを書き出す".
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/export_options.h"
#include "engine/services.h"
#include "samples/rom_folder.h"
#include "ui/desktop/platform_qt.h"

class QListWidget;
class QListWidgetItem;

namespace plim {

class RomSelector;

enum class AssociationAnswer { Yes, No, Cancel };
enum class SaveChangesAnswer { Yes, No, Cancel };
inline constexpr const char* kSaveChangesQuestion = "変更を保存しますか?";

// A window that shows how far a long task has got, with a button that cancels it. It blocks the
// main window while it is there and goes when the object does.
class TaskProgress {
 public:
  virtual ~TaskProgress() = default;
  // How far the task has got, from 0 to the maximum it was shown with. Lets the window take
  // the user's clicks meanwhile.
  virtual void SetValue(int value) = 0;
  // Whether the user has cancelled the task.
  virtual bool Cancelled() = 0;
};

class DesktopDialogs {
 public:
  virtual ~DesktopDialogs() = default;
  // "Plimtone ﾌｧｲﾙ (*.pl2)"; ".pl2" is appended to a name given without extension.
  virtual std::optional<QString> AskOpenPatchPath(QWidget* parent) = 0;
  virtual std::optional<QString> AskSavePatchPath(QWidget* parent, const QString& proposed) = 0;
  // "waveﾌｧｲﾙ 16bit mono (*.wav)".
  virtual std::optional<QString> AskWaveInPath(QWidget* parent) = 0;
  // "Waveﾌｧｲﾙ (*.wav)", then FLAC, Ogg Vorbis and Opus; the proposed name (its extension, if
  // any, chooses the file type shown first), initial folder (empty: the dialog's own); a file
  // that is there is replaced only once the user has said so. The name takes the extension of
  // the file type chosen.
  virtual std::optional<QString> AskWaveOutPath(QWidget* parent, const QString& proposedName,
                                                const QString& initialFolder) = 0;
  virtual AssociationAnswer AskAssociation(QWidget* parent) = 0;
  // kSaveChangesQuestion with Yes, No and Cancel, before a changed patch is closed.
  virtual SaveChangesAnswer AskSaveChanges(QWidget* parent) = 0;
  // The ROM selector over romList; true on OK (the selector holds the choice).
  virtual bool ChooseRom(QWidget* parent, RomSelector& selector,
                         const std::vector<std::string>& romList, const RomFolders& romFolders,
                         MessageSink& messages) = 0;
  virtual void ShowAbout(QWidget* parent, const UrlOpener& opener, MessageSink& messages) = 0;
  // "バリエーションを書き出す": how many variations (1 to 99), then the folder they go to, first
  // showing initialFolder (empty: the dialog's own). Nothing when the user cancels.
  virtual std::optional<int> AskVariationCount(QWidget* parent) = 0;
  virtual std::optional<QString> AskVariationFolder(QWidget* parent,
                                                    const QString& initialFolder) = 0;
  // The progress window of a long task over parent, from 0 to maximum.
  virtual std::unique_ptr<TaskProgress> ShowProgress(QWidget* parent, const QString& text,
                                                     int maximum) = 0;
  // "書き出しの設定..." showing the kept choice; the new one on OK.
  virtual std::optional<ExportChoice> AskExportSettings(QWidget*, const ExportChoice&) {
    return std::nullopt;
  }
};

// The real dialogs.
class QtDialogs : public DesktopDialogs {
 public:
  std::optional<QString> AskOpenPatchPath(QWidget* parent) override;
  std::optional<QString> AskSavePatchPath(QWidget* parent, const QString& proposed) override;
  std::optional<QString> AskWaveInPath(QWidget* parent) override;
  std::optional<QString> AskWaveOutPath(QWidget* parent, const QString& proposedName,
                                        const QString& initialFolder) override;
  AssociationAnswer AskAssociation(QWidget* parent) override;
  SaveChangesAnswer AskSaveChanges(QWidget* parent) override;
  bool ChooseRom(QWidget* parent, RomSelector& selector, const std::vector<std::string>& romList,
                 const RomFolders& romFolders, MessageSink& messages) override;
  void ShowAbout(QWidget* parent, const UrlOpener& opener, MessageSink& messages) override;
  std::optional<int> AskVariationCount(QWidget* parent) override;
  std::optional<QString> AskVariationFolder(QWidget* parent, const QString& initialFolder) override;
  std::unique_ptr<TaskProgress> ShowProgress(QWidget* parent, const QString& text,
                                             int maximum) override;
  std::optional<ExportChoice> AskExportSettings(QWidget* parent,
                                                const ExportChoice& choice) override;
};

// What the ROM selector says in place of the list when the rom folders hold no ROM file; %1 is
// the folder new ROM files go in.
inline constexpr const char* kEmptyRomFolderText =
    "Romﾌｧｲﾙがありません。\n\n"
    "Romﾌｧｲﾙ (*.rom) は次のフォルダに置いてください。\n%1\n\n"
    "Romﾌｧｲﾙは Tonekiln で Waveﾌｧｲﾙ (16bit mono 44.1kHz) から作れます。";

// "ROM": the sample ROM files of the rom folders, sorted, the first one highlighted; OK or a
// double click takes the highlighted one once its signature checks out, a broken file leaves
// the list for this showing. An empty folder is explained in the list's place.
class CRomSelectDlg : public QDialog {
  Q_OBJECT
 public:
  CRomSelectDlg(RomSelector& selector, const std::vector<std::string>& romList,
                RomFolders romFolders, MessageSink& messages, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  void OnOk();

 private:
  RomSelector& selector_;
  RomFolders romFolders_;
  MessageSink& messages_;
  QListWidget* list_;
};

// The About box: program name, version, copyright and the maker's home page button (1031).
class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  CAboutDlg(UrlOpener opener, MessageSink& messages, QWidget* parent = nullptr);
};

// The program's icon, drawn at the size asked for (window, About box, form).
QPixmap ProgramIconPixmap(int size);

}  // namespace plim
