// The randomize commands and "少しだけ変える" pinned to the patch files they produce: the same
// starting patch and the same seed give the same file, byte for byte, through the program's
// session. The randomizer's hashes were taken from the program before it worked on patches
// without a form; the variations' were taken again when their steps became relative to each
// value ("少しだけ変える" and "もう少し変える"). They hold the draws' order and arithmetic. A
// look at filter 2's tab once rounded its envelope to the editor's pixels; it changes nothing
// now, so the files of the second-tab start whose group leaves the filters keep filter 2 as
// loaded (those twelve hashes were taken again; every draw is the same). The hashes cover the
// file's first-version bytes: a value added later draws after every other and is written in
// the extension block behind them (docs/PATCH_FILE.md), so it leaves these draws as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "document/patch_file.h"
#include "fakes.h"
#include "tests/support/golden.h"
#include "ui/model/headless_session.h"

namespace plim {
namespace {

using namespace plim::testing;

// A patch file with values a form never produces: sliders beyond their limits, a switch
// holding 5, fractional envelope times, a hidden filter with a resonance of 150 and a
// switch of 5, a "ROM" generator with a name.
std::vector<uint8_t> UnusualPatch() {
  StoredPatch stored;
  PatchParams& p = stored.params;
  p.gen1Pitch = 300;
  p.gen2Fine = -150;
  p.editIir = 250;
  p.editIirOn = 5;
  p.distOn = 1;
  p.gen1Waveform = kWaveformRom;
  p.gen2Waveform = 40;
  p.mixMode = 3;
  p.lengthPermille = 333;
  p.masterVolume = 77;
  for (int i = 0; i < 5; ++i) {
    p.ampEnvelope.points[i] = {i * 23.3, 90.0 - i * 17.7};
    p.filter[0].envelope.points[i] = {i * 21.1, 10.0 + i * 13.9};
    p.filter[1].envelope.points[i] = {i * 24.9, 95.5 - i * 11.1};
  }
  p.filter[0].lowPassOn = 1;
  p.filter[0].resonance = 42;
  p.filter[1].lowPassOn = 5;
  p.filter[1].resonance = 150;
  stored.romName = {"bell.rom", "old/kick.rom"};
  return EncodePatch(stored);
}

// A saved file up to its extension block: the master volume is its last first-version value.
std::vector<uint8_t> FirstVersionBytes(std::vector<uint8_t> bytes) {
  const char kMark[] = {'P', 'l', 'E', 'x'};
  const auto block = std::search(bytes.begin(), bytes.end(), std::begin(kMark), std::end(kMark));
  bytes.erase(block, bytes.end());
  return bytes;
}

enum class Start { Reset, Unusual, UnusualSecondTab };
enum class Action { Group, Vary, VaryThrice, VaryMore };

struct DrawCase {
  Start start;
  Action action;
  RandomizeGroup group;  // for Action::Group
  uint32_t seed;
  uint64_t fileHash;
};

constexpr RandomizeGroup kAll = RandomizeGroup::All;
constexpr DrawCase kCases[] = {
#include "patch_draws_table.inc"
};

class PatchDraws : public ::testing::Test {
 protected:
  uint64_t Run(const DrawCase& c) {
    HeadlessSession session({.tempFolder = temp / "",
                             .romFolders = {{temp / "rom"}},
                             .romList = {"a.rom", "b.rom", "c.rom"},
                             .clockSeconds = [] { return uint32_t{1234567}; }});
    session.Start();
    if (c.start != Start::Reset) {
      const std::string path = temp / "unusual.pl2";
      EXPECT_TRUE(WriteAll(path, UnusualPatch()));
      EXPECT_TRUE(session.OpenPatch(path));
    }
    if (c.start == Start::UnusualSecondTab)
      session.form().OnFilterTabSelected(1);
    session.runState().random.Seed(c.seed);
    switch (c.action) {
      case Action::Group:
        session.Randomize(c.group);
        break;
      case Action::Vary:
        session.Vary();
        break;
      case Action::VaryThrice:
        session.Vary();
        session.Vary();
        session.Vary();
        break;
      case Action::VaryMore:
        session.Vary(VaryAmount::More);
        break;
    }
    const std::string out = temp / "out.pl2";
    EXPECT_TRUE(session.SavePatch(out));
    return Fnv1a64(FirstVersionBytes(ReadAll(out)));
  }
  TempFolder temp;
};

TEST_F(PatchDraws, SameStartAndSeedGiveTheSameFile) {
  if (std::getenv("PLIM_DRAWS_PRINT") != nullptr) {
    const char* starts[] = {"Start::Reset", "Start::Unusual", "Start::UnusualSecondTab"};
    const char* actions[] = {"Action::Group", "Action::Vary", "Action::VaryThrice",
                             "Action::VaryMore"};
    const int dist = static_cast<int>(RandomizeGroup::Dist);
    for (Start start : {Start::Reset, Start::Unusual, Start::UnusualSecondTab}) {
      for (int g = 0; g <= dist + 3; ++g) {
        for (uint32_t seed : {1u, 99991u}) {
          DrawCase c{start, Action::Group, kAll, seed, 0};
          if (g <= dist)
            c.group = static_cast<RandomizeGroup>(g);
          else
            c.action = g == dist + 1   ? Action::Vary
                       : g == dist + 2 ? Action::VaryThrice
                                       : Action::VaryMore;
          std::printf("    {%s, %s, RandomizeGroup(%d), %uu, 0x%016" PRIx64 "ull},\n",
                      starts[static_cast<int>(start)], actions[static_cast<int>(c.action)],
                      static_cast<int>(c.group), seed, Run(c));
        }
      }
    }
    return;
  }
  ASSERT_GT(std::size(kCases), 1u);
  for (const DrawCase& c : kCases) {
    EXPECT_EQ(Run(c), c.fileHash) << "start " << static_cast<int>(c.start) << " action "
                                  << static_cast<int>(c.action) << " group "
                                  << static_cast<int>(c.group) << " seed " << c.seed;
  }
}

}  // namespace
}  // namespace plim
