// The categories' recipes: their list, the limits of what they draw, what they keep, and
// what they sound like, measured over many draws.
#include "document/patch_categories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/patch_file.h"
#include "tests/support/sound_measures.h"

namespace plim {
namespace {

using testing::PatchListener;
using testing::SoundMeasures;

constexpr uint32_t kSeeds = 40;

Patch Drawn(size_t category, uint32_t seed, Patch patch = ResetPatch()) {
  RandomGenerator random;
  random.Seed(seed);
  MakeCategoryPatch(patch, random, category);
  return patch;
}

std::string Accelerator(const char* caption) {
  const std::string text = caption;
  const size_t amp = text.find('&');
  return amp == std::string::npos || amp + 1 >= text.size() ? "" : text.substr(amp + 1, 1);
}

TEST(PatchCategoriesTest, ListsEveryKindOnceWithItsOwnAccelerator) {
  const std::span<const PatchCategory> categories = PatchCategories();
  ASSERT_GE(categories.size(), 8u);
  std::set<std::string> ids, accelerators;
  for (size_t i = 0; i < categories.size(); ++i) {
    EXPECT_TRUE(ids.insert(categories[i].id).second) << categories[i].id;
    const std::string key = Accelerator(categories[i].caption);
    EXPECT_FALSE(key.empty()) << categories[i].caption;
    EXPECT_TRUE(accelerators.insert(key).second) << categories[i].caption;
    EXPECT_EQ(FindPatchCategory(categories[i].id), i);
  }
  for (const char* id : {"coin", "laser", "explosion", "powerup", "hit", "jump", "blip"})
    EXPECT_TRUE(ids.count(id)) << id;
  EXPECT_EQ(FindPatchCategory("Coin"), std::nullopt);
  EXPECT_EQ(FindPatchCategory(""), std::nullopt);
}

bool InsideEditor(const PixelPoint& p) {
  const PixelRect& r = kEditorInnerRect;
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The time and level of every point in 0..100 %, times in order from the left edge to the
// right edge.
std::string EnvelopeFault(const Envelope& envelope) {
  for (size_t i = 0; i < envelope.points.size(); ++i) {
    const EnvelopePoint& point = envelope.points[i];
    if (!(point.x >= 0.0 && point.x <= 100.0 && point.y >= 0.0 && point.y <= 100.0))
      return "point " + std::to_string(i) + " outside 0..100";
    if (i > 0 && point.x < envelope.points[i - 1].x)
      return "point " + std::to_string(i) + " before the one before it";
  }
  if (envelope.points.front().x != 0.0 || envelope.points.back().x != 100.0)
    return "does not span the sound";
  return "";
}

TEST(PatchCategoriesTest, DrawsStayWithinEveryLimitAndReopenAsTheSamePatch) {
  for (size_t c = 0; c < PatchCategories().size(); ++c) {
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
      const Patch patch = Drawn(c, seed);
      SCOPED_TRACE(std::string(PatchCategories()[c].id) + " seed " + std::to_string(seed));
      for (size_t row = 0; row < kPatchIntegers.size(); ++row) {
        const PatchInteger& integer = kPatchIntegers[row];
        const int32_t value = IntegerOf(patch, row);
        EXPECT_GE(value, integer.min) << integer.name;
        EXPECT_LE(value, integer.max) << integer.name;
      }
      const PatchParams& params = patch.params;
      for (const FilterParams& filter : params.filter) {
        EXPECT_GE(filter.resonance, kResonanceLimits.min);
        EXPECT_LE(filter.resonance, kResonanceLimits.max);
        EXPECT_EQ(EnvelopeFault(filter.envelope), "");
      }
      EXPECT_EQ(EnvelopeFault(params.ampEnvelope), "");
      for (const Envelope* envelope : {&params.ampEnvelope, &params.filter[0].envelope}) {
        for (const PixelPoint& point : EditorPixelsOf(*envelope))
          EXPECT_TRUE(InsideEditor(point)) << point.x << "," << point.y;
      }
      // A computed waveform on both generators (never a sample source).
      EXPECT_LT(params.gen1Waveform, kWaveformRom);
      EXPECT_LT(params.gen2Waveform, kWaveformRom);
      // Saved and opened again, it is the very same patch, points and all.
      const Patch reopened =
          PatchFromStored(DecodePatch(EncodePatch(ToStoredPatch(patch))).patch, patch.sources, {});
      EXPECT_TRUE(SamePatch(reopened, patch));
    }
  }
}

TEST(PatchCategoriesTest, KeepsTheMasterVolumeAndTheSampleSourcesAndTakesEverythingElse) {
  Patch before = ResetPatch({GeneratorSource{"/music/a.wav", "bell.rom", "/rom/bell.rom"},
                             GeneratorSource{"", "drum.rom", "/rom/drum.rom"}});
  before.params.masterVolume = 37;
  before.params.editShiftOn = 1;  // nothing of the patch before survives but what is kept
  before.params.highPassOn = 1;
  before.params.filter[1].lowPassOn = 1;
  for (size_t c = 0; c < PatchCategories().size(); ++c) {
    const Patch made = Drawn(c, 7, before);
    SCOPED_TRACE(PatchCategories()[c].id);
    EXPECT_EQ(made.params.masterVolume, 37);
    EXPECT_EQ(made.sources[0].wavePath, "/music/a.wav");
    EXPECT_EQ(made.sources[1].romPath, "/rom/drum.rom");
    // The same draw from the reset patch gives the same sound, but for the kept values.
    Patch fromReset = Drawn(c, 7, ResetPatch(before.sources));
    fromReset.params.masterVolume = 37;
    EXPECT_TRUE(SamePatch(made, fromReset));
  }
  // An index past the list changes nothing.
  Patch untouched = before;
  RandomGenerator random;
  MakeCategoryPatch(untouched, random, PatchCategories().size());
  EXPECT_TRUE(SamePatch(untouched, before));
}

TEST(PatchCategoriesTest, EverySeedDrawsAnotherPatchOfTheKind) {
  for (size_t c = 0; c < PatchCategories().size(); ++c) {
    std::set<std::vector<uint8_t>> files;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed)
      files.insert(EncodePatch(ToStoredPatch(Drawn(c, seed))));
    EXPECT_EQ(files.size(), kSeeds) << PatchCategories()[c].id;
  }
}

// ---- What each kind sounds like ----

struct Bound {
  const char* what;
  double SoundMeasures::*measure;
  double low, high;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
Bound Seconds(double low, double high) {
  return {"seconds", &SoundMeasures::seconds, low, high};
}
Bound Trend(double low, double high) {
  return {"pitch trend (semitones)", &SoundMeasures::trendSemitones, low, high};
}
Bound Voiced(double low) {
  return {"voiced fraction", &SoundMeasures::voicedFraction, low, 1.0};
}

struct Character {
  const char* id;
  std::vector<Bound> bounds;  // held by every one of the kSeeds draws
};

// The thresholds leave a margin around what the recipes gave when they were designed (the
// report of a failure prints each measure's minimum, median and maximum over the seeds).
const std::vector<Character>& Characters() {
  static const std::vector<Character> characters = {
      // Short, bright, clearly pitched, stepping up.
      {"coin",
       {Seconds(0.05, 0.5),
        Trend(3.0, kInf),
        Voiced(0.9),
        {"start pitch (Hz)", &SoundMeasures::startHz, 600.0, kInf},
        {"centroid (Hz)", &SoundMeasures::centroidHz, 1000.0, kInf},
        {"aperiodicity", &SoundMeasures::aperiodicity, 0.0, 0.2}}},
      // Short, pitched, falling.
      {"laser", {Seconds(0.05, 0.5), Trend(-kInf, -4.0), Voiced(0.7)}},
      // Noise-like, a second or more, fading out.
      {"explosion",
       {Seconds(0.85, kInf),
        {"aperiodicity", &SoundMeasures::aperiodicity, 0.45, kInf},
        {"voiced fraction", &SoundMeasures::voicedFraction, 0.0, 0.2},
        {"decay", &SoundMeasures::decay, 0.0, 0.4}}},
      // Pitched, rising over a longer time than a jump.
      {"powerup", {Seconds(0.4, 1.5), Trend(6.0, kInf), Voiced(0.75)}},
      // Very short, noisy, decaying fast.
      {"hit",
       {Seconds(0.02, 0.2),
        {"aperiodicity", &SoundMeasures::aperiodicity, 0.35, kInf},
        {"decay", &SoundMeasures::decay, 0.0, 0.3}}},
      // Short, pitched, rising quickly.
      {"jump", {Seconds(0.05, 0.3), Trend(4.0, kInf), Voiced(0.9)}},
      // Very short, pitched, steady.
      {"blip",
       {Seconds(0.02, 0.12),
        Voiced(0.95),
        Trend(-0.5, 0.5),
        {"pitch spread (semitones)", &SoundMeasures::spreadSemitones, 0.0, 1.0}}},
      // Most of a second or more at an even level, the pitch turning up and down again and
      // again.
      {"alarm",
       {Seconds(0.6, 2.0),
        Voiced(0.9),
        {"pitch turns", &SoundMeasures::turns, 3.0, kInf},
        {"decay", &SoundMeasures::decay, 0.5, kInf}}},
  };
  return characters;
}

// Minimum, median and maximum of one measure over the draws.
std::string Distribution(const std::vector<SoundMeasures>& measured, double SoundMeasures::*m) {
  std::vector<double> values;
  int undefined = 0;
  for (const SoundMeasures& s : measured) {
    if (std::isnan(s.*m))
      ++undefined;
    else
      values.push_back(s.*m);
  }
  std::ostringstream text;
  if (!values.empty()) {
    std::sort(values.begin(), values.end());
    text << values.front() << " / " << values[values.size() / 2] << " / " << values.back();
  }
  if (undefined > 0)
    text << " (" << undefined << " undefined)";
  return text.str();
}

TEST(PatchCategoriesTest, EachCategorySoundsLikeItsKindForEverySeed) {
  PatchListener listener;
  ASSERT_EQ(Characters().size(), PatchCategories().size()) << "every category needs its row";
  std::vector<double> longest(PatchCategories().size(), 0.0);
  std::vector<double> shortest(PatchCategories().size(), kInf);
  for (const Character& character : Characters()) {
    const std::optional<size_t> category = FindPatchCategory(character.id);
    ASSERT_TRUE(category) << character.id;
    std::vector<SoundMeasures> measured;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed)
      measured.push_back(listener.Measure(Drawn(*category, seed), seed));
    for (const Bound& bound : character.bounds) {
      int outside = 0;
      std::string first;
      for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const double value = measured[seed - 1].*bound.measure;
        if (value >= bound.low && value <= bound.high)
          continue;
        if (outside++ == 0)
          first = "seed " + std::to_string(seed) + ": " + std::to_string(value);
      }
      EXPECT_EQ(outside, 0) << character.id << ": " << bound.what << " outside " << bound.low
                            << " .. " << bound.high << " for " << outside << " seeds (" << first
                            << "); min / median / max " << Distribution(measured, bound.measure);
    }
    for (const SoundMeasures& m : measured) {
      longest[*category] = std::max(longest[*category], m.seconds);
      shortest[*category] = std::min(shortest[*category], m.seconds);
    }
  }
  // A power-up rises over a longer time than any jump.
  const size_t powerup = *FindPatchCategory("powerup");
  const size_t jump = *FindPatchCategory("jump");
  EXPECT_GT(shortest[powerup], longest[jump]);
}

}  // namespace
}  // namespace plim
