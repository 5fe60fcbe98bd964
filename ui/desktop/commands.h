// The texts that belong to each command number: menu item, status-bar prompt and tool tip.
// Menus, toolbar buttons, form buttons and accelerators all issue these same numbers.
#pragma once

#include <cstdint>

#include "ui/model/control_ids.h"

namespace plim {

struct CommandText {
  CommandId id;
  const char* status;   // shown in the status bar while the item is highlighted ("" none)
  const char* toolTip;  // "" none
};

inline constexpr CommandText kCommandTexts[] = {
    {ids::kCmdPreview, "プレビューします", "Preview"},
    {ids::kCmdWaveOut, "Waveファイル出力をします", "WaveOut"},
    {ids::kCmdWaveInG1, "WaveIn Generator1", "WaveIn G1"},
    {ids::kCmdWaveInG2, "WaveIn Generator2", "WaveIn G2"},
    {ids::kCmdRomG1, "ROM Generator1", "ROM G1"},
    {ids::kCmdRomG2, "ROM Generator2", "ROM G2"},
    {ids::kCmdReplay, "再び再生します", "RePlay"},
    {ids::kCmdAssociate, "pl2ファイルをダブルクリックで開けるようにします。",
     "pl2ファイルの関連付け"},
    {ids::kCmdRandomAll, "すべてのパラメタをランダマイズ", "All Parameter"},
    {ids::kCmdRandomAllButLength, "Waveの長さ以外を変更", "Except WaveLong"},
    {ids::kCmdFileNew, "新規にファイルを作成", "新規ファイル"},
    {ids::kCmdFileOpen, "既存のファイルを開く", "開く"},
    {ids::kCmdFileSave, "作業中のファイルを保存", "保存"},
    {ids::kCmdFileSaveAs, "作業中のファイルに名前を付けて保存", "名前をつけて保存"},
    {ids::kCmdAbout, "プログラムの情報、バージョンそして著作権を表示", "バージョン情報"},
    {ids::kCmdAppExit, "アプリケーションを終了し、ファイルの保存を指示", "終了"},
    {ids::kCmdHelpPage, "Plimtoneの開発情報ページを開きます。", ""},
    {ids::kCmdEditUndo, "直前の変更を元に戻す", "元に戻す"},
    {ids::kCmdEditRedo, "元に戻した変更をやり直す", "やり直し"},
    {ids::kCmdVary, "今の音を少しだけ変化させる", "Vary a Little"},
    {ids::kCmdVaryMore, "今の音をもう少し大きく変化させる", "Vary More"},
    {ids::kCmdAutoPlay, "フォームで音を変えるたびに、変えた音を再生します", ""},
    {ids::kCmdExportSettings,
     "書き出す音の形式、サンプリング周波数、ビット数、ピークと末尾の無音を選びます",
     "書き出しの設定"},
    {ids::kCmdWriteVariations, "今の音を少しずつ変えた音をいくつか作り、フォルダに書き出します",
     ""},
};

inline constexpr const char* kRecentFileStatus = "指定のファイルを開く";
inline constexpr const char* kIdleStatus = "レディ";
inline constexpr const char* kWindowTitle = "Plimtone by Vantrel";
inline constexpr const char* kPatchFilter = "Plimtone ﾌｧｲﾙ (*.pl2)";
inline constexpr const char* kAllFilesFilter = "すべてのﾌｧｲﾙ (*.*)";
inline constexpr const char* kPatchExtension = "pl2";
inline constexpr const char* kWaveInFilter = "waveﾌｧｲﾙ 16bit mono (*.wav)";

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
    {ids::kCmdRandomAll, "全てのパラメータ(&A)", "Shift+A"},
    {ids::kCmdRandomAllButLength, "Long以外のパラメータ(&L)", "L"},
    {ids::kCmdRandomGenerator, "Generatorのみ(&G)", "G"},
    {ids::kCmdRandomMix, "Mixのみ(&M)", "M"},
    {ids::kCmdRandomOption, "Optionのみ(&O)", "O"},
    {ids::kCmdRandomEdit, "Editのみ(&E", "E"},  // the item's text has no closing bracket
    {ids::kCmdRandomFilter, "Filterのみ(&F)", "F"},
    {ids::kCmdRandomAmp, "Ampのみ(&A)", "A"},
    {ids::kCmdRandomDist, "Distのみ(&D)", "D"},
};

// The menu of the starting points by category, right after "ランダマイズ(&R)".
inline constexpr const char* kCategoryMenuText = "音の種類(&K)";

// The tenth item of "ランダマイズ(&R)", after a separator: varies the current sound a little.
inline constexpr RandomizeItem kVaryItem = {ids::kCmdVary, "少しだけ変える(&V)", "V"};
// The next item: the same with a larger step.
inline constexpr RandomizeItem kVaryMoreItem = {ids::kCmdVaryMore, "もう少し変える", "Shift+V"};

// The last item of "ランダマイズ(&R)": variations of the current sound written to a folder, with
// the texts of its questions and of its progress window.
inline constexpr const char* kWriteVariationsItemText = "バリエーションを書き出す(&X)...";
inline constexpr const char* kVariationsTitle = "バリエーションを書き出す";
inline constexpr const char* kVariationsCountLabel = "いくつ作りますか (1～99)";
inline constexpr const char* kVariationsFolderTitle = "バリエーションを書き出すフォルダ";
inline constexpr const char* kVariationsProgressText = "バリエーションを作っています...";
// Shown in the status bar once they are written: the count and the folder.
inline constexpr const char* kVariationsWrittenStatus =
    "バリエーションを %1 個 %2 に書き出しました";
inline constexpr int kMaxVariationCount = 99;

// The "Waveファイル保存(&W)..." menu: its key on the menu bar, Alt+W, opens WaveOut's dialog at
// once, as it did before the item held a menu; a click opens the menu, which also holds
// "書き出しの設定..." (also offered after "バリエーションを書き出す(&X)...").
inline constexpr const char* kWaveOutMenuText = "Waveファイル保存(&W)...";
inline constexpr const char* kWaveOutItemText = "Waveファイル保存(&W)...";

inline constexpr int kDefaultVariationCount = 4;

// The "プレビュー再生(&P)" menu. Its key on the menu bar, Alt+P, previews at once, as it did
// before the item held a menu; a click opens the menu.
inline constexpr const char* kPreviewMenuText = "プレビュー再生(&P)";
inline constexpr const char* kPreviewItemText = "プレビュー(&P)\tEnter";
inline constexpr const char* kReplayItemText = "リプレイ(&R)\tShift";
inline constexpr const char* kAutoPlayItemText = "変更したら再生(&A)";

// The "編集(&E)" menu; Ctrl+Shift+Z redoes as well.
inline constexpr const char* kEditMenuText = "編集(&E)";
inline constexpr const char* kUndoMenuText = "元に戻す(&U)\tCtrl+Z";
inline constexpr const char* kRedoMenuText = "やり直し(&R)\tCtrl+Y";
inline constexpr const char* kUndoKey = "Ctrl+Z";
inline constexpr const char* kRedoKeys[] = {"Ctrl+Y", "Ctrl+Shift+Z"};

inline constexpr int kRecentFileCount = 9;
inline constexpr int kRecentFileDisplayLength = 30;

}  // namespace plim
