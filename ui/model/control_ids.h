// Numbers of the form's controls and of the commands the program routes. The form model, the
// desktop widgets, the menus, the toolbar and the accelerators all use these same numbers.
#pragma once

#include <array>
#include <cstdint>

namespace plim {

// A control of the form and a command of the menus, the toolbar and the accelerators: two
// kinds of number that must not be mixed up. ToInt gives the number where one is wanted.
enum class ControlId : int32_t {};
enum class CommandId : int32_t {};

constexpr int32_t ToInt(ControlId id) {
  return static_cast<int32_t>(id);
}
constexpr int32_t ToInt(CommandId id) {
  return static_cast<int32_t>(id);
}

}  // namespace plim

namespace plim::ids {

// Form controls.
inline constexpr ControlId kProgressBar{1000};
inline constexpr ControlId kAmpEditor{1001};
inline constexpr ControlId kMasterVolume{1003};  // slider "Volume" (bottom left)
inline constexpr ControlId kFilterEditor{1004};
inline constexpr ControlId kLpFilter{1008};    // check box "LpFilter" (shown filter)
inline constexpr ControlId kHpfSlider{1009};   // slider "HPF"
inline constexpr ControlId kResoSlider{1010};  // slider "Reso" (shown filter)
inline constexpr ControlId kFilterTab{1012};   // tabs "Filter 1", "Filter 2"
// Mix radio buttons, in the order of their index (mixMode 0..7).
inline constexpr ControlId kMixPlus{1014};
inline constexpr ControlId kMixFm{1015};
inline constexpr ControlId kMixProduct{1016};
inline constexpr ControlId kMixRemainder{1017};
inline constexpr ControlId kMixG1{1021};
inline constexpr ControlId kMixG2{1054};
inline constexpr ControlId kMixSweep{1068};
inline constexpr ControlId kMixLpf{1075};
inline constexpr std::array<ControlId, 8> kMixButtons = {
    kMixPlus, kMixFm, kMixProduct, kMixRemainder, kMixG1, kMixG2, kMixSweep, kMixLpf};
inline constexpr const char* kMixCaptions[8] = {"+", "FM", "x", "%", "G1", "G2", "Sw", "Lpf"};

inline constexpr ControlId kGen1Waveform{1018};  // drop-down list
inline constexpr ControlId kGen2Waveform{1019};
inline constexpr ControlId kGen2Sync{1020};  // check box "Sync"
inline constexpr ControlId kGen1PitchSlider{1022};
inline constexpr ControlId kGen1PitchEdit{1023};
inline constexpr ControlId kGen1FineSlider{1024};
inline constexpr ControlId kGen1FineEdit{1025};
inline constexpr ControlId kGen1Volume{1026};
inline constexpr ControlId kGen2PitchSlider{1027};
inline constexpr ControlId kGen2PitchEdit{1028};
inline constexpr ControlId kGen2FineSlider{1029};
inline constexpr ControlId kGen2FineEdit{1030};
inline constexpr ControlId kGen2Volume{1031};
inline constexpr ControlId kLengthSlider{1032};    // "Long(sec) :"
inline constexpr ControlId kHpFilter{1033};        // check box "HpFilter"
inline constexpr ControlId kCopyFilter1To2{1034};  // button "1 ⇒ 2"
inline constexpr ControlId kReverseFilter{1035};   // button "Rev"
inline constexpr ControlId kResetFilter{1036};     // button "Reset"
inline constexpr ControlId kShiftSlider{1037};
inline constexpr ControlId kShiftOn{1038};
inline constexpr ControlId kTimesOn{1039};
inline constexpr ControlId kTimesSlider{1040};
inline constexpr ControlId kLengthDisplay{1041};  // read-only edit, seconds
inline constexpr ControlId kSqrtPulseOn{1042};
inline constexpr ControlId kSqrtPulseSlider{1043};
inline constexpr ControlId kModOn{1044};
inline constexpr ControlId kModSlider{1045};
inline constexpr ControlId kDistOn{1046};  // "Dist :"
inline constexpr ControlId kInsertG1{1047};
inline constexpr ControlId kDistAmount{1048};
inline constexpr ControlId kOptTurn{1049};
inline constexpr ControlId kIirOn{1050};
inline constexpr ControlId kIirSlider{1051};
inline constexpr ControlId kGen1SourceButton{1052};
inline constexpr ControlId kGen2SourceButton{1053};
inline constexpr ControlId kNazoOn{1055};
inline constexpr ControlId kNazoSlider{1056};
inline constexpr ControlId kFirSweepOn{1057};
inline constexpr ControlId kFirSweepSlider{1058};
inline constexpr ControlId kPhaseOn{1059};
inline constexpr ControlId kPhaseSlider{1060};
inline constexpr ControlId kDistHardness{1061};  // "Hard - Soft :"
inline constexpr ControlId kInsertG2{1062};
inline constexpr ControlId kGen1Reverse{1063};    // "Rev"
inline constexpr ControlId kGen2Lfo{1064};        // "LFO"
inline constexpr ControlId kOptInsertEdit{1065};  // push-like toggle
inline constexpr ControlId kOptSineFm{1066};
inline constexpr ControlId kOptSawFm{1067};
inline constexpr ControlId kOptPlusZ2{1069};
inline constexpr ControlId kOptMinusZ8{1070};
inline constexpr ControlId kOptChange{1071};
inline constexpr ControlId kOptTimesZ1{1072};
inline constexpr ControlId kOptSmooth{1073};
inline constexpr ControlId kOptOneBit{1074};

// Commands.
inline constexpr CommandId kCmdPreview{32771};
inline constexpr CommandId kCmdWaveOut{32772};
inline constexpr CommandId kCmdWaveInG1{32781};
inline constexpr CommandId kCmdWaveInG2{32782};
inline constexpr CommandId kCmdRomG1{32783};
inline constexpr CommandId kCmdRomG2{32784};
inline constexpr CommandId kCmdReplay{32787};
inline constexpr CommandId kCmdAssociate{32788};
inline constexpr CommandId kCmdRandomAll{32790};
inline constexpr CommandId kCmdRandomAllButLength{32793};
inline constexpr CommandId kCmdRandomGenerator{32795};
inline constexpr CommandId kCmdRandomMix{32796};
inline constexpr CommandId kCmdRandomOption{32797};
inline constexpr CommandId kCmdRandomEdit{32798};
inline constexpr CommandId kCmdRandomFilter{32799};
inline constexpr CommandId kCmdRandomAmp{32800};
inline constexpr CommandId kCmdRandomDist{32801};
inline constexpr CommandId kCmdHomePage{32804};
inline constexpr CommandId kCmdVary{32805};       // "少しだけ変える(&V)"
inline constexpr CommandId kCmdVaryMore{32806};   // "もう少し変える"
inline constexpr CommandId kCmdCategory1{32810};  // ... 32825: see CategoryCommand
inline constexpr CommandId kCmdAutoPlay{32830};   // "変更したら再生(&A)", a check item
// "バリエーションを書き出す(&X)...": variations of the current sound written to a folder.
inline constexpr CommandId kCmdWriteVariations{32850};
// "書き出しの設定...": the format, rate, depth, peak and trimming of exported sounds.
inline constexpr CommandId kCmdExportSettings{32851};
inline constexpr CommandId kCmdFileNew{57600};
inline constexpr CommandId kCmdFileOpen{57601};
inline constexpr CommandId kCmdFileSave{57603};
inline constexpr CommandId kCmdFileSaveAs{57604};
inline constexpr CommandId kCmdRecentFile1{57616};  // ... 57631: see RecentFileCommand
inline constexpr CommandId kCmdEditUndo{57643};
inline constexpr CommandId kCmdEditRedo{57644};
inline constexpr CommandId kCmdAbout{57664};
inline constexpr CommandId kCmdAppExit{57665};
inline constexpr CommandId kCmdHelpPage{57670};
inline constexpr CommandId kCmdNextPane{57680};
inline constexpr CommandId kCmdPrevPane{57681};

// The starting points by category are numbered one after another: category `index` (from 0)
// of PatchCategories(), up to sixteen of them.
inline constexpr int32_t kMaxCategoryCommands = 16;
constexpr CommandId CategoryCommand(size_t index) {
  return CommandId{ToInt(kCmdCategory1) + static_cast<int32_t>(index)};
}
// The category a command makes, or -1 when it is not a category command.
constexpr int32_t CategoryIndex(CommandId command, size_t categoryCount) {
  const int64_t index = int64_t{ToInt(command)} - ToInt(kCmdCategory1);
  return index >= 0 && index < kMaxCategoryCommands && index < static_cast<int64_t>(categoryCount)
             ? static_cast<int32_t>(index)
             : -1;
}

// The form's buttons that issue a command carry its number: "1 ⇒ 2" (which the filter editor's
// reset sends too), "PreView" and "WaveOut".
inline constexpr CommandId kCmdCopyFilter1To2{ToInt(kCopyFilter1To2)};
inline constexpr ControlId kPreviewButton{ToInt(kCmdPreview)};
inline constexpr ControlId kWaveOutButton{ToInt(kCmdWaveOut)};

// The recent-file commands are numbered one after another: entry `index` (from 0) of the list.
constexpr CommandId RecentFileCommand(int32_t index) {
  return CommandId{ToInt(kCmdRecentFile1) + index};
}
// The entry a command opens, or -1 when it is not a recent-file command.
constexpr int32_t RecentFileIndex(CommandId command, int32_t entryCount) {
  const int64_t index = int64_t{ToInt(command)} - ToInt(kCmdRecentFile1);
  return index >= 0 && index < entryCount ? static_cast<int32_t>(index) : -1;
}

}  // namespace plim::ids
