// The texts that belong to each command number: menu item, status-bar prompt and tool tip.
// Menus, toolbar buttons, form buttons and accelerators all issue these same numbers.
#pragma once

#include <QtGlobal>
#include <cstdint>

#include "ui/model/control_ids.h"

namespace plim {

struct CommandText {
  CommandId id;
  const char* status;   // shown in the status bar while the item is highlighted ("" none)
  const char* toolTip;  // "" none
};

inline constexpr CommandText kCommandTexts[] = {
    {ids::kCmdPreview, QT_TRANSLATE_NOOP("Commands", "プレビューします"),
     QT_TRANSLATE_NOOP("Commands", "Preview")},
    {ids::kCmdWaveOut, QT_TRANSLATE_NOOP("Commands", "Waveファイル出力をします"),
     QT_TRANSLATE_NOOP("Commands", "WaveOut")},
    {ids::kCmdWaveInG1, QT_TRANSLATE_NOOP("Commands", "WaveIn Generator1"),
     QT_TRANSLATE_NOOP("Commands", "WaveIn G1")},
    {ids::kCmdWaveInG2, QT_TRANSLATE_NOOP("Commands", "WaveIn Generator2"),
     QT_TRANSLATE_NOOP("Commands", "WaveIn G2")},
    {ids::kCmdRomG1, QT_TRANSLATE_NOOP("Commands", "ROM Generator1"),
     QT_TRANSLATE_NOOP("Commands", "ROM G1")},
    {ids::kCmdRomG2, QT_TRANSLATE_NOOP("Commands", "ROM Generator2"),
     QT_TRANSLATE_NOOP("Commands", "ROM G2")},
    {ids::kCmdReplay, QT_TRANSLATE_NOOP("Commands", "再び再生します"),
     QT_TRANSLATE_NOOP("Commands", "RePlay")},
    {ids::kCmdAssociate,
     QT_TRANSLATE_NOOP("Commands", "pl2ファイルをダブルクリックで開けるようにします。"),
     QT_TRANSLATE_NOOP("Commands", "pl2ファイルの関連付け")},
    {ids::kCmdRandomAll, QT_TRANSLATE_NOOP("Commands", "すべてのパラメタをランダマイズ"),
     QT_TRANSLATE_NOOP("Commands", "All Parameter")},
    {ids::kCmdRandomAllButLength, QT_TRANSLATE_NOOP("Commands", "Waveの長さ以外を変更"),
     QT_TRANSLATE_NOOP("Commands", "Except WaveLong")},
    {ids::kCmdFileNew, QT_TRANSLATE_NOOP("Commands", "新規にファイルを作成"),
     QT_TRANSLATE_NOOP("Commands", "新規ファイル")},
    {ids::kCmdFileOpen, QT_TRANSLATE_NOOP("Commands", "既存のファイルを開く"),
     QT_TRANSLATE_NOOP("Commands", "開く")},
    {ids::kCmdFileSave, QT_TRANSLATE_NOOP("Commands", "作業中のファイルを保存"),
     QT_TRANSLATE_NOOP("Commands", "保存")},
    {ids::kCmdFileSaveAs, QT_TRANSLATE_NOOP("Commands", "作業中のファイルに名前を付けて保存"),
     QT_TRANSLATE_NOOP("Commands", "名前をつけて保存")},
    {ids::kCmdAbout,
     QT_TRANSLATE_NOOP("Commands", "プログラムの情報、バージョンそして著作権を表示"),
     QT_TRANSLATE_NOOP("Commands", "バージョン情報")},
    {ids::kCmdAppExit,
     QT_TRANSLATE_NOOP("Commands", "アプリケーションを終了し、ファイルの保存を指示"),
     QT_TRANSLATE_NOOP("Commands", "終了")},
    {ids::kCmdHelpPage, QT_TRANSLATE_NOOP("Commands", "Plimtoneの開発情報ページを開きます。"), ""},
    {ids::kCmdEditUndo, QT_TRANSLATE_NOOP("Commands", "直前の変更を元に戻す"),
     QT_TRANSLATE_NOOP("Commands", "元に戻す")},
    {ids::kCmdEditRedo, QT_TRANSLATE_NOOP("Commands", "元に戻した変更をやり直す"),
     QT_TRANSLATE_NOOP("Commands", "やり直し")},
    {ids::kCmdVary, QT_TRANSLATE_NOOP("Commands", "今の音を少しだけ変化させる"),
     QT_TRANSLATE_NOOP("Commands", "Vary a Little")},
    {ids::kCmdVaryMore, QT_TRANSLATE_NOOP("Commands", "今の音をもう少し大きく変化させる"),
     QT_TRANSLATE_NOOP("Commands", "Vary More")},
    {ids::kCmdAutoPlay,
     QT_TRANSLATE_NOOP("Commands", "フォームで音を変えるたびに、変えた音を再生します"), ""},
    {ids::kCmdExportSettings,
     QT_TRANSLATE_NOOP(
         "Commands",
         "書き出す音の形式、サンプリング周波数、ビット数、ピークと末尾の無音を選びます"),
     QT_TRANSLATE_NOOP("Commands", "書き出しの設定")},
    {ids::kCmdWriteVariations,
     QT_TRANSLATE_NOOP("Commands",
                       "今の音を少しずつ変えた音をいくつか作り、フォルダに書き出します"),
     ""},
};

inline constexpr const char* kRecentFileStatus =
    QT_TRANSLATE_NOOP("Commands", "指定のファイルを開く");
inline constexpr const char* kIdleStatus = QT_TRANSLATE_NOOP("Commands", "レディ");
inline constexpr const char* kWindowTitle = "Plimtone by Vantrel";
inline constexpr const char* kPatchFilter = QT_TRANSLATE_NOOP("Commands", "Plimtone ﾌｧｲﾙ (*.pl2)");
inline constexpr const char* kAllFilesFilter = QT_TRANSLATE_NOOP("Commands", "すべてのﾌｧｲﾙ (*.*)");
inline constexpr const char* kPatchExtension = "pl2";
inline constexpr const char* kWaveInFilter =
    QT_TRANSLATE_NOOP("Commands", "waveﾌｧｲﾙ 16bit mono (*.wav)");

inline const CommandText* FindCommandText(CommandId id) {
  for (const CommandText& t : kCommandTexts) {
    if (t.id == id)
      return &t;
  }
  return nullptr;
}

// The nine randomize items of the "ランダマイズ(&R)" menu with their single-key accelerators.
struct RandomizeItem {
  CommandId id;
  const char* menuText;
  const char* key;  // QKeySequence text
};
inline constexpr RandomizeItem kRandomizeItems[] = {
    {ids::kCmdRandomAll, QT_TRANSLATE_NOOP("Commands", "全てのパラメータ(&A)"), "Shift+A"},
    {ids::kCmdRandomAllButLength, QT_TRANSLATE_NOOP("Commands", "Long以外のパラメータ(&L)"), "L"},
    {ids::kCmdRandomGenerator, QT_TRANSLATE_NOOP("Commands", "Generatorのみ(&G)"), "G"},
    {ids::kCmdRandomMix, QT_TRANSLATE_NOOP("Commands", "Mixのみ(&M)"), "M"},
    {ids::kCmdRandomOption, QT_TRANSLATE_NOOP("Commands", "Optionのみ(&O)"), "O"},
    {ids::kCmdRandomEdit, QT_TRANSLATE_NOOP("Commands", "Editのみ(&E"),
     "E"},  // the item's text has no closing bracket
    {ids::kCmdRandomFilter, QT_TRANSLATE_NOOP("Commands", "Filterのみ(&F)"), "F"},
    {ids::kCmdRandomAmp, QT_TRANSLATE_NOOP("Commands", "Ampのみ(&A)"), "A"},
    {ids::kCmdRandomDist, QT_TRANSLATE_NOOP("Commands", "Distのみ(&D)"), "D"},
};

// The menu of the starting points by category, right after "ランダマイズ(&R)".
inline constexpr const char* kCategoryMenuText = QT_TRANSLATE_NOOP("Commands", "音の種類(&K)");

// The tenth item of "ランダマイズ(&R)", after a separator: varies the current sound a little.
inline constexpr RandomizeItem kVaryItem = {
    ids::kCmdVary, QT_TRANSLATE_NOOP("Commands", "少しだけ変える(&V)"), "V"};
// The next item: the same with a larger step.
inline constexpr RandomizeItem kVaryMoreItem = {
    ids::kCmdVaryMore, QT_TRANSLATE_NOOP("Commands", "もう少し変える"), "Shift+V"};

// The last item of "ランダマイズ(&R)": variations of the current sound written to a folder, with
// the texts of its questions and of its progress window.
inline constexpr const char* kWriteVariationsItemText =
    QT_TRANSLATE_NOOP("Commands", "バリエーションを書き出す(&X)...");
inline constexpr const char* kVariationsTitle =
    QT_TRANSLATE_NOOP("Commands", "バリエーションを書き出す");
inline constexpr const char* kVariationsCountLabel =
    QT_TRANSLATE_NOOP("Commands", "いくつ作りますか (1～99)");
inline constexpr const char* kVariationsFolderTitle =
    QT_TRANSLATE_NOOP("Commands", "バリエーションを書き出すフォルダ");
inline constexpr const char* kVariationsProgressText =
    QT_TRANSLATE_NOOP("Commands", "バリエーションを作っています...");
// Shown in the status bar once they are written: the count and the folder.
inline constexpr const char* kVariationsWrittenStatus =
    QT_TRANSLATE_NOOP("Commands", "バリエーションを %1 個 %2 に書き出しました");
inline constexpr int kMaxVariationCount = 99;

// The "Waveファイル保存(&W)..." menu: its key on the menu bar, Alt+W, opens WaveOut's dialog at
// once, as it did before the item held a menu; a click opens the menu, which also holds
// "書き出しの設定..." (also offered after "バリエーションを書き出す(&X)...").
inline constexpr const char* kWaveOutMenuText =
    QT_TRANSLATE_NOOP("Commands", "Waveファイル保存(&W)...");
inline constexpr const char* kWaveOutItemText =
    QT_TRANSLATE_NOOP("Commands", "Waveファイル保存(&W)...");

inline constexpr int kDefaultVariationCount = 4;

// The "プレビュー再生(&P)" menu. Its key on the menu bar, Alt+P, previews at once, as it did
// before the item held a menu; a click opens the menu.
inline constexpr const char* kPreviewMenuText = QT_TRANSLATE_NOOP("Commands", "プレビュー再生(&P)");
inline constexpr const char* kPreviewItemText =
    QT_TRANSLATE_NOOP("Commands", "プレビュー(&P)\tEnter");
inline constexpr const char* kReplayItemText = QT_TRANSLATE_NOOP("Commands", "リプレイ(&R)\tShift");
inline constexpr const char* kAutoPlayItemText =
    QT_TRANSLATE_NOOP("Commands", "変更したら再生(&A)");

// The "編集(&E)" menu; Ctrl+Shift+Z redoes as well.
inline constexpr const char* kEditMenuText = QT_TRANSLATE_NOOP("Commands", "編集(&E)");
inline constexpr const char* kUndoMenuText = QT_TRANSLATE_NOOP("Commands", "元に戻す(&U)\tCtrl+Z");
inline constexpr const char* kRedoMenuText = QT_TRANSLATE_NOOP("Commands", "やり直し(&R)\tCtrl+Y");
inline constexpr const char* kUndoKey = "Ctrl+Z";
inline constexpr const char* kRedoKeys[] = {"Ctrl+Y", "Ctrl+Shift+Z"};

inline constexpr int kRecentFileCount = 9;
inline constexpr int kRecentFileDisplayLength = 30;

}  // namespace plim
