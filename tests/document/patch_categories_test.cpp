// The categories' recipes: their list, the limits of what they draw, what they keep, and
// what they sound like, measured over many draws.
#include "document/patch_categories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/patch_file.h"
#include "document/patch_making.h"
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
  ASSERT_GE(categories.size(), 12u);
  std::set<std::string> ids, accelerators;
  for (size_t i = 0; i < categories.size(); ++i) {
    EXPECT_TRUE(ids.insert(categories[i].id).second) << categories[i].id;
    const std::string key = Accelerator(categories[i].caption);
    EXPECT_FALSE(key.empty()) << categories[i].caption;
    EXPECT_TRUE(accelerators.insert(key).second) << categories[i].caption;
    EXPECT_EQ(FindPatchCategory(categories[i].id), i);
  }
  for (const char* id : {"coin", "laser", "explosion", "powerup", "hit", "jump", "blip", "alarm",
                         "footstep", "click", "shot"})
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

// ---- What the kinds sound like, measured over many draws ----

// The five features a listener tells kinds apart by, in units that weigh them about alike:
// the length (octaves of seconds), the pitch trend (sixths of an octave, 0 when unpitched),
// the brightness (octaves of the spectral centroid), the noisiness (aperiodicity, times
// four) and the decay (the last quarter's level over the first's, times two, at most 3).
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr size_t kFeatures = 5;
using Features = std::array<double, kFeatures>;
constexpr const char* kFeatureNames[kFeatures] = {"length", "trend", "brightness", "noisiness",
                                                  "decay"};

struct Heard {
  SoundMeasures measures;
  Features features{};
  double offset = 0.0;     // |mean| over the peak
  double startStep = 0.0;  // |first sample| over the peak
  double endStep = 0.0;    // |last sample| over the peak
  double startRate = 0.0;  // zero crossings a second in the first and the second half: a
  double endRate = 0.0;    // pitch for a tone, a brightness for a noise
};

Heard Hear(const std::vector<int32_t>& samples) {
  Heard h;
  h.measures = testing::MeasureSound(samples);
  const SoundMeasures& m = h.measures;
  h.features = {
      std::log2(m.seconds),
      std::isnan(m.trendSemitones) ? 0.0 : std::clamp(m.trendSemitones, -24.0, 24.0) / 6.0,
      std::log2(std::max(m.centroidHz, 50.0)), 4.0 * m.aperiodicity, 2.0 * std::min(m.decay, 1.5)};
  double sum = 0.0, peak = 1.0;
  for (int32_t x : samples) {
    sum += x;
    peak = std::max(peak, std::fabs(static_cast<double>(x)));
  }
  h.offset = std::fabs(sum / static_cast<double>(samples.size())) / peak;
  h.startStep = std::fabs(static_cast<double>(samples.front())) / peak;
  h.endStep = std::fabs(static_cast<double>(samples.back())) / peak;
  auto rate = [&](size_t begin, size_t end) {
    double crossings = 1.0;
    for (size_t i = begin + 1; i < end; ++i)
      crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return crossings * testing::kSampleRate / static_cast<double>(end - begin);
  };
  h.startRate = rate(0, samples.size() / 2);
  h.endRate = rate(samples.size() / 2, samples.size());
  return h;
}

// Near copies: the same pitch (within half a semitone, at the start and at the end) and the
// same length (within 10 %).
bool NearCopies(const Heard& a, const Heard& b) {
  auto semitones = [](double x, double y) { return std::fabs(12.0 * std::log2(x / y)); };
  return semitones(a.startRate, b.startRate) < 0.5 && semitones(a.endRate, b.endRate) < 0.5 &&
         std::fabs(a.measures.seconds / b.measures.seconds - 1.0) < 0.1;
}

// Every kind heard over kSeeds draws, rendered once for all the tests below.
const std::vector<std::vector<Heard>>& HeardKinds() {
  static const std::vector<std::vector<Heard>> heard = [] {
    PatchListener listener;
    std::vector<std::vector<Heard>> kinds(PatchCategories().size());
    for (size_t c = 0; c < kinds.size(); ++c) {
      for (uint32_t seed = 1; seed <= kSeeds; ++seed)
        kinds[c].push_back(Hear(listener.Render(Drawn(c, seed), seed)));
    }
    return kinds;
  }();
  return heard;
}

// The features' centre and spread over a set of sounds.
struct Spread {
  Features mean{}, deviation{};
};
Spread SpreadOf(const std::vector<Features>& sounds) {
  Spread s;
  for (const Features& f : sounds) {
    for (size_t j = 0; j < kFeatures; ++j)
      s.mean[j] += f[j] / static_cast<double>(sounds.size());
  }
  for (const Features& f : sounds) {
    for (size_t j = 0; j < kFeatures; ++j)
      s.deviation[j] +=
          (f[j] - s.mean[j]) * (f[j] - s.mean[j]) / static_cast<double>(sounds.size());
  }
  for (double& d : s.deviation)
    d = std::sqrt(d);
  return s;
}

// A nearest-centroid classifier over the features, each scaled by its spread over all kinds.
class KindClassifier {
 public:
  explicit KindClassifier(const std::vector<std::vector<Heard>>& kinds) {
    std::vector<Features> all;
    for (const std::vector<Heard>& kind : kinds) {
      for (const Heard& h : kind)
        all.push_back(h.features);
    }
    scale_ = SpreadOf(all);
    for (const std::vector<Heard>& kind : kinds) {
      std::vector<Features> scaled;
      for (const Heard& h : kind)
        scaled.push_back(Scaled(h.features));
      centres_.push_back(SpreadOf(scaled).mean);
    }
  }
  size_t Kind(const Features& features) const {
    const Features f = Scaled(features);
    size_t best = 0;
    double bestDistance = kInf;
    for (size_t k = 0; k < centres_.size(); ++k) {
      double distance = 0.0;
      for (size_t j = 0; j < kFeatures; ++j)
        distance += (f[j] - centres_[k][j]) * (f[j] - centres_[k][j]);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = k;
      }
    }
    return best;
  }

 private:
  Features Scaled(const Features& f) const {
    Features s;
    for (size_t j = 0; j < kFeatures; ++j)
      s[j] = (f[j] - scale_.mean[j]) / scale_.deviation[j];
    return s;
  }
  Spread scale_;
  std::vector<Features> centres_;
};

TEST(PatchCategoriesTest, EverySoundIsCentredAndStartsAndEndsWithoutAStep) {
  for (size_t c = 0; c < PatchCategories().size(); ++c) {
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
      const Heard& h = HeardKinds()[c][seed - 1];
      SCOPED_TRACE(std::string(PatchCategories()[c].id) + " seed " + std::to_string(seed));
      EXPECT_LE(h.offset, 0.02);
      EXPECT_LE(h.startStep, 0.05);
      EXPECT_LE(h.endStep, 0.05);
    }
  }
}

TEST(PatchCategoriesTest, KindsSpreadWideYetStayRecognisableWithoutNearCopies) {
  const std::vector<std::vector<Heard>>& kinds = HeardKinds();
  const KindClassifier classifier(kinds);
  size_t recognised = 0;
  for (size_t c = 0; c < kinds.size(); ++c) {
    SCOPED_TRACE(PatchCategories()[c].id);
    std::vector<Features> features;
    size_t right = 0;
    for (const Heard& h : kinds[c]) {
      features.push_back(h.features);
      right += classifier.Kind(h.features) == c;
    }
    recognised += right;
    // Each kind on its own: nine in ten of its sounds at least are taken for it.
    EXPECT_GE(right, kSeeds * 9 / 10);
    // Wide: the deviations over the five features add up to at least 1.5 feature units. The
    // one-gesture recipes these replaced spread 1.1 to 1.8 (power-ups 2.6); the kinds now
    // spread 1.5 (click) to 3.4 (laser).
    const Spread spread = SpreadOf(features);
    double total = 0.0;
    for (double d : spread.deviation)
      total += d;
    EXPECT_GE(total, 1.5);
    int copies = 0;
    for (size_t a = 0; a < kinds[c].size(); ++a) {
      for (size_t b = a + 1; b < kinds[c].size(); ++b)
        copies += NearCopies(kinds[c][a], kinds[c][b]);
    }
    // Near copies are rare: two pairs among forty at most.
    EXPECT_LE(copies, 2);
  }
  EXPECT_GE(recognised, kinds.size() * kSeeds * 9 / 10);
}

// ---- Variations of the starting points ----

// Variations of every kind's first kVariedSeeds draws, each varied once by the amount.
constexpr uint32_t kVariedSeeds = 20;
struct Varied {
  size_t kind;
  uint32_t seed;
  Heard heard;
};
std::vector<Varied> VariedKinds(VaryAmount amount) {
  PatchListener listener;
  std::vector<Varied> varied;
  for (size_t c = 0; c < PatchCategories().size(); ++c) {
    for (uint32_t seed = 1; seed <= kVariedSeeds; ++seed) {
      Patch patch = Drawn(c, seed);
      RandomGenerator random;
      random.Seed(1000 + seed);
      VaryPatch(patch, random, amount);
      varied.push_back({c, seed, Hear(listener.Render(patch, seed))});
    }
  }
  return varied;
}

double Distance(const Features& a, const Features& b) {
  double sum = 0.0;
  for (size_t j = 0; j < kFeatures; ++j)
    sum += (a[j] - b[j]) * (a[j] - b[j]);
  return std::sqrt(sum);
}

// A variation stays clean, stays its kind, keeps its length within 1/1.5 .. 1.5 of the
// parent's (and audible), and moves, on average, less than half as far as the kind's own
// sounds lie from one another; a larger amount moves further but stays within the kind.
TEST(PatchCategoriesTest, AVariationStaysItsKindAndMovesLessThanTheKindSpreads) {
  const std::vector<std::vector<Heard>>& kinds = HeardKinds();
  const KindClassifier classifier(kinds);
  std::vector<double> kindSpread(kinds.size());
  for (size_t c = 0; c < kinds.size(); ++c) {
    // The mean distance between two sounds of the kind.
    double sum = 0.0;
    int pairs = 0;
    for (size_t a = 0; a < kinds[c].size(); ++a) {
      for (size_t b = a + 1; b < kinds[c].size(); ++b, ++pairs)
        sum += Distance(kinds[c][a].features, kinds[c][b].features);
    }
    kindSpread[c] = sum / pairs;
  }
  struct Rule {
    VaryAmount amount;
    size_t recognisedPercent;
    double ofSpread;  // the mean move over the kind's mean distance, at most
  };
  for (const Rule& rule : {Rule{VaryAmount::Little, 90, 0.5}, Rule{VaryAmount::More, 85, 0.8}}) {
    SCOPED_TRACE(rule.amount == VaryAmount::Little ? "little" : "more");
    const std::vector<Varied> varied = VariedKinds(rule.amount);
    // Of the variations of the parents that are recognised as their kind.
    size_t recognised = 0, ofRecognised = 0;
    std::vector<double> moved(kinds.size(), 0.0);
    for (const Varied& v : varied) {
      const Heard& parent = kinds[v.kind][v.seed - 1];
      SCOPED_TRACE(std::string(PatchCategories()[v.kind].id) + " seed " + std::to_string(v.seed));
      EXPECT_LE(v.heard.offset, 0.02);
      EXPECT_LE(v.heard.startStep, 0.05);
      EXPECT_LE(v.heard.endStep, 0.05);
      const double ratio = v.heard.measures.seconds / parent.measures.seconds;
      EXPECT_TRUE(ratio <= 1.5 && ratio >= 1.0 / 1.5) << ratio;
      EXPECT_GE(v.heard.measures.seconds, std::min(0.02, parent.measures.seconds));
      if (classifier.Kind(parent.features) == v.kind) {
        ++ofRecognised;
        recognised += classifier.Kind(v.heard.features) == v.kind;
      }
      moved[v.kind] += Distance(v.heard.features, parent.features) / kVariedSeeds;
    }
    EXPECT_GE(recognised * 100, ofRecognised * rule.recognisedPercent);
    for (size_t c = 0; c < kinds.size(); ++c)
      EXPECT_LT(moved[c], rule.ofSpread * kindSpread[c]) << PatchCategories()[c].id;
  }
}

// ---- The "FM" mix never wraps while a sound is heard ----

// The amp level (percent) at the first sample whose "FM" read position, p = |i - g2 / 65536|,
// reaches the end of the sound and so would wrap to its start with a tick; -1 when the mix is
// not "FM", 0 when no position wraps. Generator 2 as its waveforms give it, at its volume.
double AmpAtFmWrap(const Patch& patch) {
  const PatchParams& q = patch.params;
  if (q.mixMode != kMixFm)
    return -1.0;
  const int64_t n = int64_t{kDefaultMaxSize} * q.lengthPermille / 1000;
  const double semitones = q.gen2Pitch + kDefaultGeneralPitch + q.gen2Fine / 100.0;
  const double period = 44100.0 / (440.0 * std::pow(2.0, semitones / 12.0));
  constexpr double kFull = 2147483647.0;
  for (int64_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / period;
    // The ramp m, wrapping over the 32-bit range.
    const double ramp = std::fmod((x - 0.5) * kFull + 2147483648.0, 4294967296.0) - 2147483648.0;
    const double sine = std::sin(x * 6.28318) * kFull;
    double g2 = 0.0;
    switch (q.gen2Waveform) {
      case 0:
        g2 = sine;
        break;  // Sine
      case 2:
        g2 = 2.0 * std::fabs(ramp) - 2147483646.0;
        break;  // Triangle
      case 9:
        g2 = std::max(0.0, sine);
        break;  // HalfSine
      case 10:
        g2 = ramp > 0.0 ? -ramp : 0.0;
        break;  // HalfSaw
      default:
        ADD_FAILURE() << "no model of waveform " << q.gen2Waveform;
        return 100.0;
    }
    g2 = std::trunc(g2 / 100.0) * q.gen2Volume;
    if (std::fabs(static_cast<double>(i) - g2 / 65536.0) < static_cast<double>(n))
      continue;
    const std::array<EnvelopePoint, 5>& e = q.ampEnvelope.points;
    const double t = 100.0 * static_cast<double>(i) / static_cast<double>(n);
    for (size_t s = 0; s + 1 < e.size(); ++s) {
      if (t >= e[s].x && t <= e[s + 1].x && e[s + 1].x > e[s].x)
        return e[s].y + (e[s + 1].y - e[s].y) * (t - e[s].x) / (e[s + 1].x - e[s].x);
    }
    return 0.0;
  }
  return 0.0;
}

TEST(PatchCategoriesTest, TheFmReadPositionNeverWrapsWhileTheSoundIsHeardNorInAVariation) {
  int fm = 0;
  for (size_t c = 0; c < PatchCategories().size(); ++c) {
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
      for (int variation = 0; variation <= 4; ++variation) {
        Patch patch = Drawn(c, seed);
        if (variation > 0) {
          RandomGenerator random;
          random.Seed(7000 + seed * 5 + static_cast<uint32_t>(variation));
          VaryPatch(patch, random, variation % 2 == 0 ? VaryAmount::More : VaryAmount::Little);
        }
        const double level = AmpAtFmWrap(patch);
        if (level < 0.0)
          continue;
        ++fm;
        EXPECT_LE(level, 0.5) << PatchCategories()[c].id << " seed " << seed << " variation "
                              << variation;
      }
    }
  }
  EXPECT_GT(fm, 0);  // some kinds do use it
}

// The character of each kind, on the median of its draws.
struct Median {
  const char* what;
  double SoundMeasures::*measure;
  double low, high;
};

double MedianOf(size_t category, double SoundMeasures::*measure) {
  std::vector<double> values;
  for (const Heard& h : HeardKinds()[category])
    values.push_back(std::isnan(h.measures.*measure) ? 0.0 : h.measures.*measure);
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

TEST(PatchCategoriesTest, EachKindHasItsCharacter) {
  const Median seconds{"seconds", &SoundMeasures::seconds, 0, 0};
  const Median trend{"pitch trend", &SoundMeasures::trendSemitones, 0, 0};
  const Median noisy{"aperiodicity", &SoundMeasures::aperiodicity, 0, 0};
  const Median bright{"centroid", &SoundMeasures::centroidHz, 0, 0};
  const Median decay{"decay", &SoundMeasures::decay, 0, 0};
  const Median turns{"pitch turns", &SoundMeasures::turns, 0, 0};
  auto in = [](Median m, double low, double high) {
    m.low = low;
    m.high = high;
    return m;
  };
  const std::vector<std::pair<const char*, std::vector<Median>>> characters = {
      // Short, bright, tonal, stepping up.
      {"coin",
       {in(seconds, 0.08, 0.4), in(trend, 3, kInf), in(noisy, 0, 0.1), in(bright, 1500, kInf)}},
      // Short, tonal, falling.
      {"laser", {in(seconds, 0.1, 0.5), in(trend, -kInf, -4), in(noisy, 0, 0.2)}},
      // Noisy, dark, from a third of a second to seconds, fading.
      {"explosion",
       {in(seconds, 0.5, 2.5), in(noisy, 0.5, kInf), in(bright, 0, 1000), in(decay, 0, 0.3)}},
      // Tonal, rising far, longer than a jump.
      {"powerup", {in(seconds, 0.4, 1.2), in(trend, 6, kInf), in(noisy, 0, 0.1)}},
      // Very short, noisy, decaying at once.
      {"hit", {in(seconds, 0.04, 0.15), in(noisy, 0.2, kInf), in(decay, 0, 0.2)}},
      // Short, tonal, rising.
      {"jump", {in(seconds, 0.1, 0.4), in(trend, 6, kInf), in(noisy, 0, 0.1)}},
      // Very short, tonal, steady.
      {"blip", {in(seconds, 0.03, 0.15), in(trend, -0.5, 0.5), in(noisy, 0, 0.1)}},
      // Long, even, the pitch turning again and again.
      {"alarm", {in(seconds, 0.7, 2), in(turns, 3, kInf), in(decay, 0.6, kInf)}},
      // Very short, low, noisy.
      {"footstep", {in(seconds, 0.04, 0.15), in(noisy, 0.2, kInf), in(bright, 0, 400)}},
      // A few hundredths of a second, bright, no pitch movement.
      {"click", {in(seconds, 0.02, 0.07), in(bright, 2500, kInf), in(trend, -0.5, 0.5)}},
      // A fifth to half a second, noisy, bright, falling away at once.
      {"shot",
       {in(seconds, 0.15, 0.6), in(noisy, 0.5, kInf), in(bright, 800, kInf), in(decay, 0, 0.15)}},
      // Noisy, swelling in its middle: ends at about the level it started with.
      {"whoosh", {in(seconds, 0.2, 1.4), in(noisy, 0.2, kInf), in(decay, 0.6, kInf)}},
  };
  ASSERT_EQ(characters.size(), PatchCategories().size()) << "every kind needs its row";
  for (const auto& [id, medians] : characters) {
    const std::optional<size_t> category = FindPatchCategory(id);
    ASSERT_TRUE(category) << id;
    for (const Median& m : medians) {
      const double value = MedianOf(*category, m.measure);
      EXPECT_TRUE(value >= m.low && value <= m.high) << id << ": median " << m.what << " " << value
                                                     << " outside " << m.low << " .. " << m.high;
    }
  }
  // A power-up rises over a longer time than a jump.
  EXPECT_GT(MedianOf(*FindPatchCategory("powerup"), &SoundMeasures::seconds),
            1.5 * MedianOf(*FindPatchCategory("jump"), &SoundMeasures::seconds));
}

}  // namespace
}  // namespace plim
