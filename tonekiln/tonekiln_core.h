// Tonekiln without its widgets: reading a WAV file with Tonekiln's own rules, normalising it to
// full scale, trimming it to zero crossings and writing it as a sample ROM file, plus the state
// of the main dialog (paths, check boxes, loaded sample). The dialog and tonekiln-convert both
// drive this one model. Pure C++; shares only the sample ROM module, the file reading and the
// WAV header reader of samples/ with Plimtone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/translatable.h"

namespace plim {

inline constexpr const char* kTonekilnTitle = "Tonekiln";
inline constexpr const char* kTonekilnGeneralMessage = PLIM_TRANSLATABLE(
    "Messages", "フォーマットが違うか、ファイルがこわれていて、正しく読み込めません");
inline constexpr const char* kTonekilnNotMonoMessage =
    PLIM_TRANSLATABLE("Messages", "WaveファイルがMONOではありません");
inline constexpr const char* kTonekilnNot44kMessage =
    PLIM_TRANSLATABLE("Messages", "Waveファイルが44.1kHzではありません");
inline constexpr const char* kTonekilnNot16BitMessage =
    PLIM_TRANSLATABLE("Messages", "Waveファイルが16bitではありません。");
inline constexpr const char* kTonekilnTooLargeMessage =
    PLIM_TRANSLATABLE("Messages", "Waveファイルが大きすぎます。");
inline constexpr const char* kTonekilnOutOfMemoryMessage =
    PLIM_TRANSLATABLE("Messages", "メモリが足りません。");
inline constexpr int32_t kTonekilnMaxSamples = 500000;
inline constexpr const char* kTonekilnInitialRomName = "new.rom";
// "&Make Rom" never writes over the WAV file it converts, nor tries to write a folder; %1 is
// the ROM path.
inline constexpr const char* kTonekilnRomIsSourceMessage = PLIM_TRANSLATABLE(
    "Messages", "%1 は変換元のWaveファイルです。別のRomファイルを指定してください。");
inline constexpr const char* kTonekilnRomIsFolderMessage =
    PLIM_TRANSLATABLE("Messages", "%1 はフォルダです。Romファイルの名前を指定してください。");
// "&Make Rom" with no sample loaded (none yet, or the last WAV file was refused), and with no
// ROM file named ("Auto Path" off and nothing chosen with "&Rom File").
inline constexpr const char* kTonekilnNoSampleMessage = PLIM_TRANSLATABLE(
    "Messages", "Waveファイルが読み込まれていないので、Romファイルを作れません。");
inline constexpr const char* kTonekilnNoRomPathMessage =
    PLIM_TRANSLATABLE("Messages",
                      "Romファイルが指定されていないので、Romファイルを作れません。"
                      "「Rom File」ボタンで保存先を指定してください。");
// Said after "&Make Rom" wrote the ROM file; %1 is its path.
inline constexpr const char* kTonekilnRomWrittenMessage =
    PLIM_TRANSLATABLE("Messages", "Romファイルを作りました。\n%1");

// Where Tonekiln's messages go: a message box captioned "Tonekiln" with an OK button on the
// desktop, a line on stderr for tonekiln-convert.
class TonekilnMessages {
 public:
  virtual ~TonekilnMessages() = default;
  virtual void ShowWarning(const std::string& text) = 0;
};

// Reads a WAV file with Tonekiln's rules: the 44-byte PCM layout, mono, 16 bits, 44100 Hz, the
// data chunk directly after the format chunk, at most 500000 samples. Shows the message of the
// first failing check and returns nothing; 8-bit, 24-bit, 32-bit and float samples get the
// 16-bit message once the file is mono at 44100 Hz. A file that cannot be opened shows the
// file-error message naming it. A data chunk that claims more bytes than the file holds loads the
// samples that are present (a recording cut short is still worth converting); the 500000 limit
// applies to the claimed size, and an odd last byte is not a sample. No sample is ever made up. The
// samples are returned as stored, not normalised.
std::optional<std::vector<int16_t>> ReadTonekilnWave(const std::string& path,
                                                     TonekilnMessages& messages);

// Scales the samples so that the loudest has magnitude 32767 (rounding toward zero), unless a
// sample already reaches 32767 or -32768. All-zero samples stay zero.
void NormalizePeak(std::vector<int16_t>& samples);

// The run between the first and the last zero crossing: a crossing is an index i (1..N-1)
// with s[i-1] * s[i] <= 0. start is the first crossing (0 without one), the run ends before
// the last crossing (at N-1 without one). The length is never negative: an empty input gives
// an empty run.
struct SampleRun {
  int32_t start = 0;
  int32_t length = 0;
};
SampleRun TrimToZeroCrossings(const int16_t* samples, int32_t count);

// The text with its last four characters replaced by ".rom". Characters are counted as UTF-8
// code points. A file name shorter than four characters gets ".rom" appended instead, so that
// nothing of a folder name is ever cut off.
std::string ReplaceLastFourWithRom(const std::string& path);
// The ROM file tonekiln-convert writes for a WAV file by default: a ".wav" ending, in any case,
// replaced by ".rom", and ".rom" appended to any other name ("kick" -> "kick.rom",
// "Voice.WAV" -> "Voice.rom", ".wav" -> ".wav.rom"), so that no name becomes a hidden ".rom".
std::string ConvertedRomPath(const std::string& wavePath);
// The file name of path without its extension, followed by ".rom".
std::string RomNameFromStem(const std::string& path);
// The ROM path "Auto Path" proposes for a loaded WAV file: ReplaceLastFourWithRom, unless
// that is the WAV file itself (a WAV file named voice.rom, or a link to it); then ".rom" is
// appended to the whole path instead, so the proposal never writes over its source.
std::string RomPathBesideWave(const std::string& wavePath);
// The same name in folder instead of beside the WAV file (folder empty: beside it, as
// RomPathBesideWave).
std::string AutoRomPath(const std::string& wavePath, const std::string& folder);

// Where "Auto Path" puts its ROM files, for a Tonekiln whose executable is in programFolder.
// Empty (beside each WAV file) when the rom folder beside the program can be written or made
// (FolderIsWritable), as in a build tree or a folder of one's own; otherwise, as for a
// program installed under /usr, userRomFolder (UserRomFolderPath()), where Plimtone's users
// keep their sample ROMs. Empty as well when there is no user folder, or when programFolder
// is empty (the program could not find itself).
std::string TonekilnAutoPathFolder(const std::string& programFolder,
                                   const std::string& userRomFolder);

// kTonekilnRomWrittenMessage for the ROM file at romPath.
std::string RomWrittenMessage(const std::string& romPath);

// The main dialog's state and actions.
class TonekilnSession {
 public:
  // "Auto Serch" and "Auto Path": both on at every start, never stored.
  bool autoSearch = true;
  bool autoPath = true;
  // Where "Auto Path" targets the ROM (TonekilnAutoPathFolder): empty for beside the WAV file.
  // "&Make Rom" creates this folder (and its parents) when "Auto Path" chose it and it is
  // missing.
  std::string autoPathFolder;

  // Discards the loaded sample, reads and normalises the file. False after a message.
  bool LoadWave(const std::string& path, TonekilnMessages& messages);

  // "&Wave File" after the open dialog returned path: load, then take over the path, propose
  // NAME.rom and, with "Auto Path", target the ROM beside the WAV file (or in autoPathFolder).
  bool OpenWave(const std::string& path, TonekilnMessages& messages);

  // Files dropped on the dialog: only the first is used; any name is accepted.
  bool DropFiles(const std::vector<std::string>& paths, TonekilnMessages& messages);

  // "&Rom File" after the save dialog returned path.
  void ChooseRomPath(const std::string& path) {
    targetRomPath_ = path;
    targetFolderToMake_.clear();
  }

  enum class MakeRomResult {
    Written,
    NothingToDo,  // no sample is loaded, or no ROM path: nothing written, its message shown
    Failed,       // the file could not be created or written: its file-error message shown
  };
  // "&Make Rom": writes the loaded sample (trimmed with "Auto Serch") to the target path,
  // replacing any file there once the new one is complete. A target that is the loaded WAV
  // file itself (by device and inode, whatever the spelling) or a folder is refused with its
  // message and nothing is written. The loaded sample itself is not changed.
  MakeRomResult MakeRom(TonekilnMessages& messages);

  const std::string& sourceWavePath() const { return sourceWavePath_; }
  const std::string& targetRomPath() const { return targetRomPath_; }
  const std::string& defaultRomName() const { return defaultRomName_; }
  bool hasLoadedSample() const { return loaded_.has_value(); }
  const std::vector<int16_t>& loadedSamples() const;

 private:
  void TargetAutoPath(const std::string& wavePath);

  std::string sourceWavePath_;
  std::string targetRomPath_;
  // The folder "Auto Path" chose for targetRomPath_, made by "&Make Rom" when missing; empty
  // for a path beside the WAV file or one the user chose.
  std::string targetFolderToMake_;
  std::string defaultRomName_ = kTonekilnInitialRomName;
  std::optional<std::vector<int16_t>> loaded_;
};

}  // namespace plim
