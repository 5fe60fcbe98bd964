// Numbers of the form's controls and of the commands the program routes. The form model, the
// desktop widgets, the menus, the toolbar and the accelerators all use these same numbers.
#pragma once

#include <array>
#include <cstdint>

namespace plim::ids {

// Form controls.
inline constexpr int32_t kProgressBar = 1000;
inline constexpr int32_t kAmpEditor = 1001;
inline constexpr int32_t kMasterVolume = 1003;  // slider "Volume" (bottom left)
inline constexpr int32_t kFilterEditor = 1004;
inline constexpr int32_t kLpFilter = 1008;    // check box "LpFilter" (shown filter)
inline constexpr int32_t kHpfSlider = 1009;   // slider "HPF"
inline constexpr int32_t kResoSlider = 1010;  // slider "Reso" (shown filter)
inline constexpr int32_t kFilterTab = 1012;   // tabs "Filter 1", "Filter 2"
// Mix radio buttons, in the order of their index (mixMode 0..7).
inline constexpr int32_t kMixPlus = 1014;
inline constexpr int32_t kMixFm = 1015;
inline constexpr int32_t kMixProduct = 1016;
inline constexpr int32_t kMixRemainder = 1017;
inline constexpr int32_t kMixG1 = 1021;
inline constexpr int32_t kMixG2 = 1054;
inline constexpr int32_t kMixSweep = 1068;
inline constexpr int32_t kMixLpf = 1075;
inline constexpr std::array<int32_t, 8> kMixButtons = {kMixPlus, kMixFm, kMixProduct, kMixRemainder,
                                                       kMixG1,   kMixG2, kMixSweep,   kMixLpf};
inline constexpr const char* kMixCaptions[8] = {"+", "FM", "x", "%", "G1", "G2", "Sw", "Lpf"};

inline constexpr int32_t kGen1Waveform = 1018;  // drop-down list
inline constexpr int32_t kGen2Waveform = 1019;
inline constexpr int32_t kGen2Sync = 1020;  // check box "Sync"
inline constexpr int32_t kGen1PitchSlider = 1022;
inline constexpr int32_t kGen1PitchEdit = 1023;
inline constexpr int32_t kGen1FineSlider = 1024;
inline constexpr int32_t kGen1FineEdit = 1025;
inline constexpr int32_t kGen1Volume = 1026;
inline constexpr int32_t kGen2PitchSlider = 1027;
inline constexpr int32_t kGen2PitchEdit = 1028;
inline constexpr int32_t kGen2FineSlider = 1029;
inline constexpr int32_t kGen2FineEdit = 1030;
inline constexpr int32_t kGen2Volume = 1031;
inline constexpr int32_t kLengthSlider = 1032;    // "Long(sec) :"
inline constexpr int32_t kHpFilter = 1033;        // check box "HpFilter"
inline constexpr int32_t kCopyFilter1To2 = 1034;  // button "1 ⇒ 2"
inline constexpr int32_t kReverseFilter = 1035;   // button "Rev"
inline constexpr int32_t kResetFilter = 1036;     // button "Reset"
inline constexpr int32_t kShiftSlider = 1037;
inline constexpr int32_t kShiftOn = 1038;
inline constexpr int32_t kTimesOn = 1039;
inline constexpr int32_t kTimesSlider = 1040;
inline constexpr int32_t kLengthDisplay = 1041;  // read-only edit, seconds
inline constexpr int32_t kSqrtPulseOn = 1042;
inline constexpr int32_t kSqrtPulseSlider = 1043;
inline constexpr int32_t kModOn = 1044;
inline constexpr int32_t kModSlider = 1045;
inline constexpr int32_t kDistOn = 1046;  // "Dist :"
inline constexpr int32_t kInsertG1 = 1047;
inline constexpr int32_t kDistAmount = 1048;
inline constexpr int32_t kOptTurn = 1049;
inline constexpr int32_t kIirOn = 1050;
inline constexpr int32_t kIirSlider = 1051;
inline constexpr int32_t kGen1SourceButton = 1052;
inline constexpr int32_t kGen2SourceButton = 1053;
inline constexpr int32_t kNazoOn = 1055;
inline constexpr int32_t kNazoSlider = 1056;
inline constexpr int32_t kFirSweepOn = 1057;
inline constexpr int32_t kFirSweepSlider = 1058;
inline constexpr int32_t kPhaseOn = 1059;
inline constexpr int32_t kPhaseSlider = 1060;
inline constexpr int32_t kDistHardness = 1061;  // "Hard - Soft :"
inline constexpr int32_t kInsertG2 = 1062;
inline constexpr int32_t kGen1Reverse = 1063;    // "Rev"
inline constexpr int32_t kGen2Lfo = 1064;        // "LFO"
inline constexpr int32_t kOptInsertEdit = 1065;  // push-like toggle
inline constexpr int32_t kOptSineFm = 1066;
inline constexpr int32_t kOptSawFm = 1067;
inline constexpr int32_t kOptPlusZ2 = 1069;
inline constexpr int32_t kOptMinusZ8 = 1070;
inline constexpr int32_t kOptChange = 1071;
inline constexpr int32_t kOptTimesZ1 = 1072;
inline constexpr int32_t kOptSmooth = 1073;
inline constexpr int32_t kOptOneBit = 1074;

// Commands.
inline constexpr int32_t kCmdPreview = 32771;
inline constexpr int32_t kCmdWaveOut = 32772;
inline constexpr int32_t kCmdWaveInG1 = 32781;
inline constexpr int32_t kCmdWaveInG2 = 32782;
inline constexpr int32_t kCmdRomG1 = 32783;
inline constexpr int32_t kCmdRomG2 = 32784;
inline constexpr int32_t kCmdReplay = 32787;
inline constexpr int32_t kCmdAssociate = 32788;
inline constexpr int32_t kCmdRandomAll = 32790;
inline constexpr int32_t kCmdRandomAllButLength = 32793;
inline constexpr int32_t kCmdRandomGenerator = 32795;
inline constexpr int32_t kCmdRandomMix = 32796;
inline constexpr int32_t kCmdRandomOption = 32797;
inline constexpr int32_t kCmdRandomEdit = 32798;
inline constexpr int32_t kCmdRandomFilter = 32799;
inline constexpr int32_t kCmdRandomAmp = 32800;
inline constexpr int32_t kCmdRandomDist = 32801;
inline constexpr int32_t kCmdHomePage = 32804;
inline constexpr int32_t kCmdVary = 32805;  // "少しだけ変える(&V)"
inline constexpr int32_t kCmdFileNew = 57600;
inline constexpr int32_t kCmdFileOpen = 57601;
inline constexpr int32_t kCmdFileSave = 57603;
inline constexpr int32_t kCmdFileSaveAs = 57604;
inline constexpr int32_t kCmdRecentFile1 = 57616;  // ... 57631
inline constexpr int32_t kCmdEditUndo = 57643;
inline constexpr int32_t kCmdEditRedo = 57644;
inline constexpr int32_t kCmdAbout = 57664;
inline constexpr int32_t kCmdAppExit = 57665;
inline constexpr int32_t kCmdHelpPage = 57670;
inline constexpr int32_t kCmdNextPane = 57680;
inline constexpr int32_t kCmdPrevPane = 57681;

}  // namespace plim::ids
