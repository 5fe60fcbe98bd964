#include "ui/desktop/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <new>
#include <span>

#include "document/patch_categories.h"
#include "samples/rom_folder.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/export_settings_dialog.h"
#include "ui/desktop/form_view.h"
#include "ui/desktop/sound_output_qt.h"
#include "ui/desktop/waveform_view.h"
#include "ui/model/export_names.h"
#include "ui/model/randomizer.h"
#include "ui/model/session.h"

namespace plim {

namespace {

QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// How long an export's report stays on the status line.
constexpr int kExportStatusMs = 10000;

// The WaveOut save dialog of the document, shown through the program's dialogs.
class DialogSaveFile : public SaveFileDialog {
 public:
  DialogSaveFile(DesktopDialogs* dialogs, QWidget* parent) : dialogs_(dialogs), parent_(parent) {}
  std::optional<std::string> AskWaveOutPath(const std::string& proposedName,
                                            const std::string& initialFolder) override {
    if (dialogs_ == nullptr)
      return std::nullopt;
    const auto path = dialogs_->AskWaveOutPath(parent_, QString::fromStdString(proposedName),
                                               QString::fromStdString(initialFolder));
    if (!path)
      return std::nullopt;
    return path->toStdString();
  }

 private:
  DesktopDialogs* dialogs_;
  QWidget* parent_;
};

// The menu bar, whose keys for "プレビュー再生(&P)" and "Waveファイル保存(&W)..." preview and
// open WaveOut's dialog at once instead of opening those menus.
class MenuBarWithPreviewKey : public QMenuBar {
 public:
  using QMenuBar::QMenuBar;
  std::function<void()> onPreviewKey;
  std::function<void()> onWaveOutKey;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Shortcut) {
      const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
      if (onPreviewKey && key == QKeySequence::mnemonic(QString::fromUtf8(kPreviewMenuText))) {
        onPreviewKey();
        return true;
      }
      if (onWaveOutKey && key == QKeySequence::mnemonic(QString::fromUtf8(kWaveOutMenuText))) {
        onWaveOutKey();
        return true;
      }
    }
    return QMenuBar::event(event);
  }
};

// Toolbar images, 16 x 15 pixels, drawn rather than shipped.
QIcon ToolIcon(CommandId command) {
  QPixmap pixmap(16, 15);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  auto letters = [&p](const QString& text, const QColor& color) {
    p.fillRect(QRect(0, 1, 16, 13), color);
    p.drawRect(QRect(0, 1, 15, 12));
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 1, 16, 13), Qt::AlignCenter, text);
  };
  switch (command) {
    case ids::kCmdFileNew:
      p.setBrush(Qt::white);
      p.drawPolygon(
          QPolygon({QPoint(3, 0), QPoint(9, 0), QPoint(12, 3), QPoint(12, 14), QPoint(3, 14)}));
      p.drawLine(9, 0, 9, 3);
      p.drawLine(9, 3, 12, 3);
      break;
    case ids::kCmdFileOpen:
      p.setBrush(QColor(240, 200, 60));
      p.drawPolygon(QPolygon({QPoint(0, 3), QPoint(5, 3), QPoint(6, 5), QPoint(14, 5),
                              QPoint(14, 13), QPoint(0, 13)}));
      break;
    case ids::kCmdFileSave:
      p.setBrush(QColor(60, 90, 200));
      p.drawRect(QRect(1, 1, 13, 13));
      p.fillRect(QRect(4, 2, 7, 5), Qt::white);
      p.fillRect(QRect(5, 10, 5, 4), QColor(200, 200, 200));
      break;
    case ids::kCmdWaveInG1:
      letters(QStringLiteral("W1"), QColor(255, 230, 200));
      break;
    case ids::kCmdRomG1:
      letters(QStringLiteral("R1"), QColor(210, 240, 210));
      break;
    case ids::kCmdWaveInG2:
      letters(QStringLiteral("W2"), QColor(255, 230, 200));
      break;
    case ids::kCmdRomG2:
      letters(QStringLiteral("R2"), QColor(210, 240, 210));
      break;
    case ids::kCmdAbout:
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(QColor(255, 255, 200));
      p.drawEllipse(QRect(1, 0, 13, 13));
      letters(QString(), Qt::transparent);
      p.drawText(QRect(1, 0, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
      break;
    default:
      break;
  }
  return QIcon(pixmap);
}

}  // namespace

void ProgressBarSink::SetProgress(int position) {
  if (bar_ == nullptr)
    return;
  const auto now = clock_();
  if (!lastPaint_ || now - *lastPaint_ >= kFrame) {
    // setValue paints the bar at once whenever the change shows.
    bar_->setValue(position);
    lastPaint_ = now;
    return;
  }
  // Updates off: the value changes (and is signalled) without a paint; turning them on again
  // asks for one from the event loop.
  bar_->setUpdatesEnabled(false);
  bar_->setValue(position);
  bar_->setUpdatesEnabled(true);
}

CMainFrame::CMainFrame(const DesktopServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services), recentFiles_(*services.settings, kRecentFileCount) {
  saveDialog_ = std::make_unique<DialogSaveFile>(services_.dialogs, this);

  const QString programFolder = QFileInfo(services_.programPath).absolutePath();
  RomFolders romFolders =
      ProgramAndUserRomFolders(programFolder.toStdString(), services_.userRomFolder);
  std::vector<std::string> romList = ScanRomFolders(romFolders);
  QString temp = services_.tempFolder;
  if (!temp.endsWith('/'))
    temp += '/';
  SessionServices sessionServices{.settings = *services_.settings,
                                  .messages = *services_.messages,
                                  .sound = *services_.sound,
                                  .saveDialog = *saveDialog_,
                                  .fileOps = fileOps_,
                                  .progress = progress_,
                                  .tempFolder = temp.toStdString(),
                                  .romFolders = std::move(romFolders),
                                  .programPath = services_.programPath.toStdString(),
                                  .romList = std::move(romList)};
  session_ = std::make_unique<PlimtoneSession>(std::move(sessionServices));
  session_->askWaveInPath = [this](int) -> std::optional<std::string> {
    const auto path = services_.dialogs->AskWaveInPath(this);
    if (!path)
      return std::nullopt;
    return path->toStdString();
  };
  session_->chooseRom = [this](RomSelector& selector, const std::vector<std::string>& romList,
                               const RomFolders& romFolders) {
    return services_.dialogs->ChooseRom(this, selector, romList, romFolders, *services_.messages);
  };
  // A posted preview runs once the operation that posted it has returned.
  session_->onPreviewPosted = [this] {
    QMetaObject::invokeMethod(
        this, [this] { session_->RunPostedPreview(); }, Qt::QueuedConnection);
  };

  // A step made, undone or redone: the Edit menu follows, and the title (Open and New are
  // steps too).
  session_->onHistoryChanged = [this] {
    UpdateCommandStates();
    UpdateTitle();
  };

  // The form, and the picture of the sound under it.
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  view_ = new CPlimtoneView(session_->form(), central);
  waveform_ = new CWaveformView(CPlimtoneView::kWidth, central);
  column->addWidget(view_);
  column->addWidget(waveform_);
  setCentralWidget(central);
  progress_.setBar(view_->progressBar());
  connect(view_, &CPlimtoneView::commandIssued, this,
          [this](CommandId command) { ExecuteCommand(command); });
  connect(view_, &CPlimtoneView::modelChanged, this, &CMainFrame::UpdateCommandStates);
  // Every sound that starts is shown; a click on the picture plays it again.
  // The picture follows from the event loop, once the sound has been handed to the output:
  // the sound never waits for it.
  session_->onSoundStarted = [this] {
    if (waveformPosted_)
      return;
    waveformPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          waveformPosted_ = false;
          waveform_->ShowSound(session_->playedSamples());
        },
        Qt::QueuedConnection);
  };
  connect(waveform_, &CWaveformView::replayRequested, this,
          [this] { ExecuteCommand(ids::kCmdReplay); });
  connect(waveform_, &CWaveformView::previewRequested, this,
          [this] { ExecuteCommand(ids::kCmdPreview); });

  // Exit comes back when the sound ends (the File menu also asks when it opens).
  if (auto* output = dynamic_cast<QtSoundOutput*>(services_.sound)) {
    connect(output, &QtSoundOutput::finished, this, &CMainFrame::UpdateCommandStates);
    // A sound that cannot be heard is said on the status line until one is heard again.
    // Queued: the message box waits until the command that played has returned.
    connect(
        output, &QtSoundOutput::unheard, this,
        [this] {
          statusBar()->showMessage(Q(PlimtoneSession::kSoundUnheardText));
          session_->SoundUnheard();
        },
        Qt::QueuedConnection);
    connect(output, &QtSoundOutput::heard, this, [this] {
      if (statusBar()->currentMessage() == Q(PlimtoneSession::kSoundUnheardText))
        statusBar()->clearMessage();
    });
  }

  recentFiles_.Load();
  CreateMenus();
  CreateToolBar();
  CreateAccelerators();
  idleLabel_ = new QLabel(Q(kIdleStatus));
  statusBar()->addWidget(idleLabel_, 1);
  statusBar()->setSizeGripEnabled(false);

  session_->Start();
  UpdateTitle();
  UpdateCommandStates();

  setWindowIcon(QIcon(ProgramIconPixmap(32)));
  setAcceptDrops(true);
  // The toolbar stays: no menu for hiding it.
  setContextMenuPolicy(Qt::NoContextMenu);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // No sizing border and no maximising: the window fits the form exactly.
  adjustSize();
  setFixedSize(sizeHint());
}

CMainFrame::~CMainFrame() {
  // The form's model goes with the session; the view must not call it any more.
  session_->form().onChanged = nullptr;
  session_->form().onFocusRequest = nullptr;
  session_->onHistoryChanged = nullptr;
  session_->onSoundStarted = nullptr;
}

QAction* CMainFrame::MakeAction(CommandId command, const QString& text,
                                const QList<QKeySequence>& keys) {
  auto* action = new QAction(text, this);
  if (!keys.isEmpty()) {
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
  }
  if (const CommandText* t = FindCommandText(command)) {
    action->setStatusTip(Q(t->status));
    if (t->toolTip[0] != '\0')
      action->setToolTip(Q(t->toolTip));
  }
  connect(action, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
  actions_[command] = action;
  return action;
}

QAction* CMainFrame::action(CommandId command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::CreateMenus() {
  auto* bar = new MenuBarWithPreviewKey(this);
  bar->onPreviewKey = [this] { ExecuteCommand(ids::kCmdPreview); };
  bar->onWaveOutKey = [this] { ExecuteCommand(ids::kCmdWaveOut); };
  setMenuBar(bar);
  fileMenu_ = menuBar()->addMenu(Q("ファイル(&F)"));
  // An item whose text names its key after a tab shows that text, not the key's own name.
  fileMenu_->addAction(MakeAction(ids::kCmdFileNew, Q("新規作成(&N)\tCtrl+N"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_N)}));
  fileMenu_->addAction(MakeAction(ids::kCmdFileOpen, Q("開く(&O)...\tCtrl+O"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_O)}));
  fileMenu_->addAction(MakeAction(ids::kCmdFileSave, Q("上書き保存(&S)\tCtrl+S"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_S)}));
  fileMenu_->addAction(MakeAction(ids::kCmdFileSaveAs, Q("名前を付けて保存(&A)...")));
  recentSeparator_ = fileMenu_->addSeparator();
  fileMenu_->addSeparator();
  fileMenu_->addAction(MakeAction(ids::kCmdAssociate, Q("pl2ファイルの関連付け(&B)...")));
  fileMenu_->addSeparator();
  fileMenu_->addAction(MakeAction(ids::kCmdAppExit, Q("終了(&X)")));
  connect(fileMenu_, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  UpdateRecentMenu();

  QMenu* edit = menuBar()->addMenu(Q(kEditMenuText));
  QList<QKeySequence> redoKeys;
  for (const char* key : kRedoKeys)
    redoKeys << QKeySequence(QString::fromLatin1(key));
  edit->addAction(MakeAction(ids::kCmdEditUndo, Q(kUndoMenuText),
                             {QKeySequence(QString::fromLatin1(kUndoKey))}));
  edit->addAction(MakeAction(ids::kCmdEditRedo, Q(kRedoMenuText), redoKeys));
  connect(edit, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);

  QMenu* waveOut = menuBar()->addMenu(Q(kWaveOutMenuText));
  waveOut->addAction(MakeAction(ids::kCmdWaveOut, Q(kWaveOutItemText)));
  QAction* exportSettings = MakeAction(ids::kCmdExportSettings, Q(kExportSettingsItemText));
  waveOut->addAction(exportSettings);
  QMenu* preview = menuBar()->addMenu(Q(kPreviewMenuText));
  preview->addAction(MakeAction(ids::kCmdPreview, Q(kPreviewItemText)));
  preview->addAction(MakeAction(ids::kCmdReplay, Q(kReplayItemText)));
  preview->addSeparator();
  QAction* autoPlay = MakeAction(ids::kCmdAutoPlay, Q(kAutoPlayItemText));
  autoPlay->setCheckable(true);
  autoPlay->setChecked(session_->autoPlay());
  preview->addAction(autoPlay);

  // Each randomize item names its key after a tab, in the menu's key column; the key itself
  // belongs to an action of its own (CreateAccelerators).
  auto withKey = [](const RandomizeItem& item) {
    return Q(item.menuText) + QStringLiteral("\t") +
           QKeySequence(QString::fromLatin1(item.key)).toString(QKeySequence::NativeText);
  };
  QMenu* random = menuBar()->addMenu(Q("ランダマイズ(&R)"));
  for (const RandomizeItem& item : kRandomizeItems)
    random->addAction(MakeAction(item.id, withKey(item)));
  random->addSeparator();
  random->addAction(MakeAction(kVaryItem.id, withKey(kVaryItem)));
  random->addAction(MakeAction(kVaryMoreItem.id, withKey(kVaryMoreItem)));
  random->addAction(MakeAction(ids::kCmdWriteVariations, Q(kWriteVariationsItemText)));
  random->addAction(exportSettings);

  // The starting points by category, Ctrl+1 ... Ctrl+9 and Ctrl+0 for the first ten in menu
  // order, the menu for all. The keys are window shortcuts, so they act from every control.
  // (The toolbar has no room for a dozen named buttons beside the sample sources; the menu
  // and the keys are the way in.)
  QMenu* kinds = menuBar()->addMenu(Q(kCategoryMenuText));
  const std::span<const PatchCategory> categories = PatchCategories();
  for (size_t k = 0; k < categories.size() && k < size_t{ids::kMaxCategoryCommands}; ++k) {
    QString text = Q(categories[k].caption);
    QList<QKeySequence> keys;
    if (k < 10) {
      const QKeySequence key(
          Qt::CTRL | static_cast<Qt::Key>(k == 9 ? Qt::Key_0 : Qt::Key_1 + static_cast<int>(k)));
      text += QStringLiteral("\t") + key.toString(QKeySequence::NativeText);
      keys << key;
    }
    kinds->addAction(MakeAction(ids::CategoryCommand(k), text, keys));
  }

  QMenu* help = menuBar()->addMenu(Q("ヘルプ(&H)"));
  help->addAction(MakeAction(ids::kCmdHelpPage, Q("オンラインヘルプ(&H)...")));
  help->addSeparator();
  help->addAction(MakeAction(ids::kCmdHomePage, Q("Vantrel ホームページ(&C)...")));
  help->addSeparator();
  help->addAction(MakeAction(ids::kCmdAbout, Q("バージョン情報(&V)...")));
}

void CMainFrame::CreateToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Standard"));
  bar->setObjectName(QStringLiteral("toolbar128"));
  bar->setIconSize(QSize(16, 15));
  bar->setMovable(true);  // shows the gripper
  bar->setFloatable(false);
  bar->setAllowedAreas(Qt::TopToolBarArea);
  for (CommandId command : {ids::kCmdFileNew, ids::kCmdFileOpen, ids::kCmdFileSave})
    action(command)->setIcon(ToolIcon(command));
  bar->addAction(action(ids::kCmdFileNew));
  bar->addAction(action(ids::kCmdFileOpen));
  bar->addAction(action(ids::kCmdFileSave));
  bar->addSeparator();
  auto source = [this, bar](CommandId command) {
    QAction* a = MakeAction(command, Q(FindCommandText(command)->toolTip));
    a->setIcon(ToolIcon(command));
    a->setCheckable(true);  // shown pressed while its generator has that source selected
    bar->addAction(a);
  };
  source(ids::kCmdWaveInG1);
  source(ids::kCmdRomG1);
  bar->addSeparator();
  source(ids::kCmdWaveInG2);
  source(ids::kCmdRomG2);
  bar->addSeparator();
  action(ids::kCmdAbout)->setIcon(ToolIcon(ids::kCmdAbout));
  bar->addAction(action(ids::kCmdAbout));
  // Menu items keep their texts only; icons belong to the toolbar.
  for (CommandId command : {ids::kCmdFileNew, ids::kCmdFileOpen, ids::kCmdFileSave, ids::kCmdAbout})
    action(command)->setIconVisibleInMenu(false);
}

void CMainFrame::CreateAccelerators() {
  // The randomize keys: each has an action of its own that issues the item's command. The
  // menu items only name their keys: a key set on an item as well would make it ambiguous.
  std::vector<RandomizeItem> keys(std::begin(kRandomizeItems), std::end(kRandomizeItems));
  keys.push_back(kVaryItem);
  keys.push_back(kVaryMoreItem);
  for (const RandomizeItem& item : keys) {
    auto* accel = new QAction(this);
    accel->setShortcuts({QKeySequence(QString::fromLatin1(item.key))});
    accel->setShortcutContext(Qt::WindowShortcut);
    const CommandId command = item.id;
    connect(accel, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
    addAction(accel);
  }
}

void CMainFrame::UpdateTitle() {
  // A leading "*" while the patch has changes that are not in its file.
  setWindowTitle(QString::fromLatin1(session_->Modified() ? "*" : "") + Q(kWindowTitle) +
                 QStringLiteral(" - ") + QString::fromStdString(session_->document().title()));
}

void CMainFrame::UpdateRecentMenu() {
  for (QAction* a : recentActions_) {
    fileMenu_->removeAction(a);
    a->deleteLater();
  }
  for (int i = 0; i < kRecentFileCount; ++i)
    actions_.erase(ids::RecentFileCommand(i));
  recentActions_.clear();
  const QStringList& entries = recentFiles_.entries();
  QAction* before = nullptr;
  {
    // The recent entries sit right after the separator that follows "Save As".
    const auto list = fileMenu_->actions();
    const qsizetype at = list.indexOf(recentSeparator_);
    before = at >= 0 && at + 1 < list.size() ? list[at + 1] : nullptr;
  }
  if (entries.isEmpty()) {
    auto* placeholder = new QAction(Q("最新のファイル"), this);
    placeholder->setEnabled(false);
    fileMenu_->insertAction(before, placeholder);
    recentActions_.push_back(placeholder);
    return;
  }
  for (int i = 0; i < entries.size(); ++i) {
    QString shown = RecentFileList::Abbreviate(entries[i], kRecentFileDisplayLength);
    shown.replace('&', QStringLiteral("&&"));
    const CommandId command = ids::RecentFileCommand(i);
    QAction* a = MakeAction(command, QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    a->setStatusTip(Q(kRecentFileStatus));
    fileMenu_->insertAction(before, a);
    recentActions_.push_back(a);
  }
}

void CMainFrame::UpdateCommandStates() {
  if (QAction* exit = action(ids::kCmdAppExit))
    exit->setEnabled(session_->ExitEnabled());
  if (QAction* undo = action(ids::kCmdEditUndo))
    undo->setEnabled(session_->CanUndo());
  if (QAction* redo = action(ids::kCmdEditRedo))
    redo->setEnabled(session_->CanRedo());
  if (QAction* autoPlay = action(ids::kCmdAutoPlay))
    autoPlay->setChecked(session_->autoPlay());
  for (CommandId command : {ids::kCmdWaveInG1, ids::kCmdWaveInG2, ids::kCmdRomG1, ids::kCmdRomG2}) {
    if (QAction* a = action(command))
      a->setChecked(session_->form().IsSourceCommandChecked(command));
  }
}

QString CMainFrame::statusText() const {
  const QString message = statusBar()->currentMessage();
  return message.isEmpty() ? idleLabel_->text() : message;
}

bool CMainFrame::ExecuteCommand(CommandId command) {
  // Short of memory, a command says so and the program goes on: the render keeps its buffers
  // and a command that found no memory changed nothing it had not finished.
  try {
    return RunCommand(command);
  } catch (const std::bad_alloc&) {
    writingVariations_ = false;
    services_.messages->ShowMessage(kMsgOutOfMemory, MessageIcon::Warning);
    UpdateCommandStates();
    return true;
  }
}

bool CMainFrame::RunCommand(CommandId command) {
  RandomizeGroup group;
  if (RandomizeGroupForCommand(command, group)) {
    session_->Randomize(group);
  } else if (const int32_t category = ids::CategoryIndex(command, PatchCategories().size());
             category >= 0) {
    session_->MakeCategory(static_cast<size_t>(category));
  } else if (const int32_t recent =
                 ids::RecentFileIndex(command, static_cast<int32_t>(recentFiles_.entries().size()));
             recent >= 0) {
    OpenRecentFile(recent);
  } else {
    switch (command) {
      case ids::kCmdFileNew:
        session_->NewDocument();
        UpdateTitle();
        break;
      case ids::kCmdFileOpen:
        if (const auto path = services_.dialogs->AskOpenPatchPath(this))
          OpenDocumentFile(*path);
        break;
      case ids::kCmdFileSave:
        SaveDocument(false);
        break;
      case ids::kCmdFileSaveAs:
        SaveDocument(true);
        break;
      case ids::kCmdAssociate:
        Associate();
        break;
      case ids::kCmdAppExit:
        if (session_->ExitEnabled())
          close();
        break;
      case ids::kCmdEditUndo:
        session_->Undo();
        break;
      case ids::kCmdEditRedo:
        session_->Redo();
        break;
      case ids::kCmdVary:
        session_->Vary();
        break;
      case ids::kCmdVaryMore:
        session_->Vary(VaryAmount::More);
        break;
      case ids::kCmdWriteVariations:
        WriteVariations();
        break;
      case ids::kCmdPreview:
        session_->Preview();
        break;
      case ids::kCmdReplay:
        session_->Replay();
        break;
      case ids::kCmdAutoPlay:
        session_->SetAutoPlay(!session_->autoPlay());
        break;
      case ids::kCmdWaveOut:
        if (const auto written = session_->WaveOut()) {
          // "coin-01.ogg を書き出しました (Ogg Vorbis, 22 050 Hz)"
          statusBar()->showMessage(
              QString::fromStdString(ExportWrittenStatus(written->path) + " (" +
                                     DescribeExport(written->options) + ")"),
              kExportStatusMs);
        }
        break;
      case ids::kCmdExportSettings:
        ChooseExportSettings();
        break;
      case ids::kCmdWaveInG1:
      case ids::kCmdWaveInG2:
      case ids::kCmdRomG1:
      case ids::kCmdRomG2:
        session_->form().OnSourceCommand(command);
        break;
      case ids::kCmdHelpPage:
        OpenWebPage(Q(kInfoPageUrl), services_.urlOpener, *services_.messages);
        break;
      case ids::kCmdHomePage:
        OpenWebPage(Q(kHomePageUrl), services_.urlOpener, *services_.messages);
        break;
      case ids::kCmdAbout:
        services_.dialogs->ShowAbout(this, services_.urlOpener, *services_.messages);
        break;
      default:
        return false;
    }
  }
  UpdateCommandStates();
  return true;
}

bool CMainFrame::OpenDocumentFile(const QString& path) {
  return PlimtoneDocument::OpenSucceeded(OpenFile(path));
}

void CMainFrame::OpenRecentFile(int index) {
  const QString path = recentFiles_.entries()[index];
  if (OpenFile(path) != PlimtoneDocument::OpenResult::Missing)
    return;
  recentFiles_.Remove(path);
  UpdateRecentMenu();
}

PlimtoneDocument::OpenResult CMainFrame::OpenFile(const QString& path) {
  const QString fullPath = QFileInfo(path).absoluteFilePath();
  const PlimtoneDocument::OpenResult result = session_->OpenPatchFile(fullPath.toStdString());
  if (!PlimtoneDocument::OpenSucceeded(result))
    return result;  // the patch and its title stay
  recentFiles_.Add(fullPath);
  UpdateRecentMenu();
  UpdateTitle();
  return result;
}

QString CMainFrame::CommandLinePath(const QStringList& arguments) {
  QString text = arguments.join(' ');
  if (text.size() >= 2) {
    if (text.startsWith('"'))
      text.remove(0, 1);
    if (text.endsWith('"'))
      text.chop(1);
  }
  return text;
}

void CMainFrame::OpenCommandLine(const QStringList& arguments) {
  const QString path = CommandLinePath(arguments);
  if (!path.isEmpty())
    OpenDocumentFile(path);
}

bool CMainFrame::SaveDocument(bool askName) {
  QString path = QString::fromStdString(session_->document().documentPath());
  if (askName || path.isEmpty()) {
    QString proposed = path;
    if (proposed.isEmpty())
      proposed = QString::fromStdString(session_->document().title()) + QStringLiteral(".pl2");
    const auto chosen = services_.dialogs->AskSavePatchPath(this, proposed);
    if (!chosen)
      return false;
    path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
      path += QStringLiteral(".pl2");
  }
  const QString fullPath = QFileInfo(path).absoluteFilePath();
  if (!session_->SavePatch(fullPath.toStdString()))
    return false;
  recentFiles_.Add(fullPath);
  UpdateRecentMenu();
  UpdateTitle();
  return true;
}

void CMainFrame::Associate() {
  const AssociationAnswer answer = services_.dialogs->AskAssociation(this);
  if (answer == AssociationAnswer::Cancel)
    return;
  FileAssociation association(services_.dataHome, services_.programPath, services_.processRunner);
  if (answer == AssociationAnswer::Yes)
    association.Associate();
  else
    association.RemoveExtensionMapping();
}

void CMainFrame::ChooseExportSettings() {
  if (services_.settings == nullptr)
    return;
  const std::optional<ExportChoice> choice =
      services_.dialogs->AskExportSettings(this, ReadExportSettings(*services_.settings));
  if (choice)
    WriteExportSettings(*services_.settings, *choice);
}

void CMainFrame::WriteVariations() {
  if (writingVariations_)
    return;
  const std::optional<int> count = services_.dialogs->AskVariationCount(this);
  if (!count)
    return;
  // The folder starts where the last export went (WaveOut's or these), else beside the patch.
  const std::string& documentPath = session_->document().documentPath();
  QString initialFolder = QString::fromStdString(session_->document().ExportFolder());
  if (initialFolder.isEmpty() && !documentPath.empty())
    initialFolder = QFileInfo(QString::fromStdString(documentPath)).absolutePath();
  const std::optional<QString> folder = services_.dialogs->AskVariationFolder(this, initialFolder);
  if (!folder)
    return;
  const int32_t variations = std::clamp(*count, 1, kMaxVariationCount);
  writingVariations_ = true;
  std::atomic<bool> cancel{false};
  std::unique_ptr<TaskProgress> progress =
      services_.dialogs->ShowProgress(this, Q(kVariationsProgressText), variations);
  const PlimtoneSession::ExportResult result = session_->WriteVariations(
      folder->toStdString(), variations,
      [&](int32_t found, int32_t) {
        progress->SetValue(found);
        if (progress->Cancelled())
          cancel = true;
      },
      &cancel);
  progress.reset();
  writingVariations_ = false;
  if (result == PlimtoneSession::ExportResult::Written) {
    session_->document().RememberExportFolder(QDir(*folder).absolutePath().toStdString() + "/");
    statusBar()->showMessage(Q(kVariationsWrittenStatus).arg(variations).arg(*folder),
                             kExportStatusMs);
  }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A number typed and not yet taken counts as for every other command: it may be what makes
  // the patch differ from its file.
  session_->TakeTypedNumbers();
  // A changed patch is not lost without asking: Yes saves it (naming an untitled one), and a
  // save that does not happen keeps the window open.
  if (session_->Modified()) {
    const SaveChangesAnswer answer = services_.dialogs->AskSaveChanges(this);
    if (answer == SaveChangesAnswer::Cancel ||
        (answer == SaveChangesAnswer::Yes && !SaveDocument(false))) {
      event->ignore();
      return;
    }
  }
  if (!session_->ExitEnabled())
    services_.sound->Stop();
  event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    for (const QUrl& url : event->mimeData()->urls()) {
      if (url.isLocalFile()) {
        event->acceptProposedAction();
        return;
      }
    }
  }
}

void CMainFrame::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile())
      paths.append(url.toLocalFile());
  }
  event->acceptProposedAction();
  activateWindow();
  // One after the other, as if each had been opened in turn.
  for (const QString& path : paths)
    OpenDocumentFile(path);
}

}  // namespace plim
