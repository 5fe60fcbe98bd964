// "少しだけ変える" and "もう少し変える" on the patch's values: each moves by a step relative to its
// range and to what it is now, and what a variation keeps stays exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/patch_categories.h"
#include "document/patch_making.h"

namespace plim {
namespace {

// The largest move of each kind of value, by amount.
struct Limits {
  VaryAmount amount;
  const char* name;
  double length;       // a length moves by at most this fraction of itself
  int32_t semitones;   // a pitch
  int32_t cents;       // a fine tuning
  double relative;     // a volume, an amp level: a fraction of itself
  int32_t rangeParts;  // an amount: its range over this
};
constexpr Limits kAmounts[] = {
    {VaryAmount::Little, "little", 0.12, 2, 15, 0.10, 50},
    {VaryAmount::More, "more", 0.35, 4, 50, 0.30, 15},
};

// The patches varied: starting points of every kind, and randomized ones.
std::vector<Patch> Parents() {
  std::vector<Patch> parents;
  for (size_t c = 0; c < PatchCategories().size(); ++c) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      RandomGenerator random;
      random.Seed(seed);
      Patch patch = ResetPatch();
      MakeCategoryPatch(patch, random, c);
      parents.push_back(patch);
    }
  }
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    RandomGenerator random;
    random.Seed(seed);
    Patch patch = ResetPatch();
    RandomizePatch(patch, random, RandomizeGroup::All);
    parents.push_back(patch);
  }
  return parents;
}

const PatchInteger& Row(int32_t PatchParams::*member) {
  return *std::find_if(kPatchIntegers.begin(), kPatchIntegers.end(),
                       [member](const PatchInteger& row) { return row.member == member; });
}

TEST(VaryPatch, EachValueMovesByAStepRelativeToItselfAndWhatIsKeptStays) {
  const std::vector<Patch> parents = Parents();
  std::vector<double> meanLengthMove;
  for (const Limits& limits : kAmounts) {
    SCOPED_TRACE(limits.name);
    double lengthMoves = 0.0;
    int lengthsMoved = 0, draws = 0;
    for (size_t k = 0; k < parents.size(); ++k) {
      for (uint32_t seed = 1; seed <= 10; ++seed, ++draws) {
        const Patch& before = parents[k];
        Patch after = before;
        RandomGenerator random;
        random.Seed(seed * 7919 + static_cast<uint32_t>(k));
        VaryPatch(after, random, limits.amount);
        SCOPED_TRACE("parent " + std::to_string(k) + " seed " + std::to_string(seed));
        const PatchParams& a = before.params;
        const PatchParams& b = after.params;

        // The length: a fraction of itself (a thousandth of rounding), never under 20 ms.
        const double ratio = static_cast<double>(b.lengthPermille) / a.lengthPermille;
        EXPECT_LE(b.lengthPermille, std::lround(a.lengthPermille * (1.0 + limits.length)));
        EXPECT_GE(b.lengthPermille, std::lround(a.lengthPermille / (1.0 + limits.length)));
        EXPECT_GE(b.lengthPermille, std::min(a.lengthPermille, 2));
        lengthMoves += std::fabs(std::log(ratio));
        lengthsMoved += b.lengthPermille != a.lengthPermille;

        // Pitches by a few semitones, fines by some cents, volumes by a fraction of themselves.
        EXPECT_LE(std::abs(b.gen1Pitch - a.gen1Pitch), limits.semitones);
        EXPECT_LE(std::abs(b.gen2Pitch - a.gen2Pitch), limits.semitones);
        EXPECT_LE(std::abs(b.gen1Fine - a.gen1Fine), limits.cents);
        EXPECT_LE(std::abs(b.gen2Fine - a.gen2Fine), limits.cents);
        for (auto [was, is] :
             {std::pair{a.gen1Volume, b.gen1Volume}, {a.gen2Volume, b.gen2Volume}}) {
          EXPECT_LE(is, std::lround(was * (1.0 + limits.relative)));
          EXPECT_GE(is, std::min<int32_t>(was, std::lround(was / (1.0 + limits.relative))));
          EXPECT_EQ(is == 0, was == 0);
        }
        // Every other amount by at most its range over rangeParts.
        for (int32_t PatchParams::*member :
             {&PatchParams::editShift, &PatchParams::editTimes, &PatchParams::editSqrtPulse,
              &PatchParams::editMod, &PatchParams::editIir, &PatchParams::editNazo,
              &PatchParams::editFirSweep, &PatchParams::editPhase, &PatchParams::highPass,
              &PatchParams::distAmount, &PatchParams::distHardness}) {
          const PatchInteger& row = Row(member);
          EXPECT_LE(std::abs(b.*member - a.*member),
                    std::max(1, (row.max - row.min) / limits.rangeParts))
              << row.name;
        }
        // Switches, lists and mix buttons, the master volume and the sources stay.
        for (size_t row = 0; row < kPatchIntegers.size(); ++row) {
          if (kPatchIntegers[row].kind != ValueKind::Amount) {
            EXPECT_EQ(IntegerOf(after, row), IntegerOf(before, row)) << kPatchIntegers[row].name;
          }
        }
        EXPECT_EQ(b.masterVolume, a.masterVolume);
        // An amp level moves by a fraction of itself: a silence stays silent (a pixel of
        // rounding aside, a percent), so a sound that starts or ends at zero still does.
        const Envelope& ampBefore = before.params.ampEnvelope;
        const Envelope& ampAfter = after.params.ampEnvelope;
        for (size_t i = 0; i < 5; ++i) {
          const double was = ampBefore.points[i].y, is = ampAfter.points[i].y;
          EXPECT_LE(is, std::min(100.0, was * (1.0 + limits.relative) + 1.1)) << "amp " << i;
          EXPECT_GE(is, was / (1.0 + limits.relative) - 1.1) << "amp " << i;
          if (was == 0.0) {
            EXPECT_EQ(is, 0.0) << "amp " << i;
          }
        }
      }
    }
    // It does move: most lengths change, by more with the larger amount.
    EXPECT_GT(lengthsMoved * 3, draws);
    meanLengthMove.push_back(lengthMoves / draws);
  }
  EXPECT_GT(meanLengthMove[1], 2.0 * meanLengthMove[0]);
}

}  // namespace
}  // namespace plim
