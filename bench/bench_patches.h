// The patches the render benchmarks share, so that the engine alone and the engine in a host
// process are measured on the same sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render.h"
#include "tests/support/editor_envelopes.h"
#include "tests/support/every_stage.h"

namespace plim::bench {

inline RenderInput ResetInput() {
  RenderInput in;
  in.patch.filter[0].envelope = testing::EditorResetEnvelope();
  in.patch.filter[1].envelope = testing::EditorResetEnvelope();
  in.patch.ampEnvelope = testing::EditorResetEnvelope();
  return in;
}

inline RenderInput TenSecondSineInput() {
  RenderInput in = ResetInput();
  in.patch.lengthPermille = 1000;
  return in;
}

inline RenderInput EveryStageInput() {
  RenderInput in = TenSecondSineInput();
  PatchParams& p = in.patch;
  // Both generators on "Sine" at different pitches, so both are computed in full; generator 2
  // is the cutoff control of the "Lpf" mix.
  p.gen1Waveform = 0;
  p.gen2Waveform = 0;
  p.gen2Pitch = -24;
  testing::SwitchEveryStageOn(p);
  p.gen1Reverse = 0;
  p.gen2Sync = 0;
  p.gen2Lfo = 0;
  p.filter[1].insert = 0;  // filter 1 inserted on generator 1, filter 2 on the mixed sound
  p.filter[0].resonance = 70;
  p.filter[1].resonance = 40;
  p.mixMode = kMixLpf;
  p.editShift = 10;
  p.editTimes = 5;
  p.editSqrtPulse = 20;
  p.editMod = 60;
  p.editIir = 140;
  p.editNazo = 80;
  p.editFirSweep = 50;
  p.editPhase = 30;
  p.highPass = 20;
  p.distAmount = 40;
  p.distHardness = 50;
  return in;
}

// bench/measure-render.sh's 10-second patch file with every switch on: "Noise" and
// "FeedBack" generators, "FM" mix, both low-pass filters with envelopes, high-pass, every edit
// effect and option, distortion. The bytes of a .pl2 file.
inline std::vector<uint8_t> EveryStagePatchFile() {
  std::vector<uint8_t> out;
  auto put32 = [&out](int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int b = 0; b < 4; ++b)
      out.push_back(static_cast<uint8_t>((u >> (8 * b)) & 0xFF));
  };
  auto putDouble = [&out](double d) {
    uint64_t u;
    static_assert(sizeof u == sizeof d);
    __builtin_memcpy(&u, &d, sizeof u);
    for (int b = 0; b < 8; ++b)
      out.push_back(static_cast<uint8_t>((u >> (8 * b)) & 0xFF));
  };
  out.reserve(400);
  const std::string signature = "Plimtone";
  out.push_back(static_cast<uint8_t>(signature.size()));
  for (char c : signature)
    out.push_back(static_cast<uint8_t>(c));
  int32_t ints[46];
  for (int32_t& v : ints)
    v = 1;
  const int32_t changes[][2] = {{3, 50},   {4, 30},  {5, 120}, {6, 80},   {8, 40},  {9, 20},
                                {12, 150}, {16, 0},  {17, 1},  {19, 60},  {21, 70}, {23, 30},
                                {24, 100}, {25, 90}, {27, 10}, {31, 40},  {35, 50}, {38, 90},
                                {39, 80},  {40, 5},  {41, 7},  {42, 1000}};
  for (const auto& c : changes)
    ints[c[0]] = c[1];
  for (int32_t v : ints)
    put32(v);
  const double envelope[5][2] = {{0, 10}, {12, 90}, {50, 20}, {70, 80}, {100, 0}};
  for (const auto& p : envelope) {
    putDouble(p[0]);
    putDouble(p[1]);
  }
  for (int32_t v : {1, 1, 60, 90})
    put32(v);
  for (int e = 0; e < 2; ++e) {
    for (const auto& p : envelope) {
      putDouble(p[0]);
      putDouble(p[1]);
    }
  }
  out.push_back(0);
  out.push_back(0);
  put32(100);
  return out;
}

}  // namespace plim::bench
