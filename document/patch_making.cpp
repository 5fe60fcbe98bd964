#include "document/patch_making.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "engine/sample_math.h"

namespace plim {

namespace {

class Draws {
 public:
  explicit Draws(RandomGenerator& random) : random_(random) {}
  // A fresh draw modulo n (0..n-1).
  int32_t r(int32_t n) {
    const int32_t draw = random_.Next();
    return n > 0 ? draw % n : 0;
  }
  // A fresh draw that counts as on when it is odd.
  int32_t coin() { return random_.Next() % 2 == 1 ? 1 : 0; }

 private:
  RandomGenerator& random_;
};

// A slider's limits and position: the value's limits and the value plus storedOffset.
struct SliderLimits {
  int32_t min, max;
};
constexpr SliderLimits SliderLimitsOf(const PatchValue& value) {
  return {value.min + value.storedOffset, value.max + value.storedOffset};
}

// Both filters' envelopes, point by point: each time r(20 (i + 1) - prev + 1) after the
// previous time cut to a whole number, each level r(101). Filter 1 is shown in the editor
// afterwards and takes the pixels its percentages fall on.
void RandomizeFilterEnvelopes(PatchParams& p, Draws& d) {
  Envelope* envs[2] = {&p.filter[0].envelope, &p.filter[1].envelope};
  for (Envelope* env : envs)
    env->points[0].x = 0.0;
  for (Envelope* env : envs)
    env->points[0].y = d.r(101);
  for (int i = 1; i <= 3; ++i) {
    for (Envelope* env : envs) {
      const int32_t prev = TruncOrMin(env->points[i - 1].x);
      env->points[i].x = prev + d.r(20 * (i + 1) - prev + 1);
    }
    for (Envelope* env : envs)
      env->points[i].y = d.r(101);
  }
  for (Envelope* env : envs)
    env->points[4].x = 100.0;
  for (Envelope* env : envs)
    env->points[4].y = d.r(101);
  p.filter[0].envelope = SnappedToEditor(p.filter[0].envelope);
}

// The amp editor's points, drawn on its pixels.
void RandomizeAmp(Envelope& envelope, Draws& d) {
  const PixelRect& inner = kEditorInnerRect;
  EditorPoints amp;
  // Point 0 on the left edge, at a random level.
  amp[0] = PixelPoint{inner.left, PercentToPoint(inner, EnvelopePoint{0.0, double(d.r(101))}).y};
  const double width = static_cast<double>(int64_t{inner.left} - inner.right);
  for (int i = 1; i <= 3; ++i) {
    // The previous point's time percentage cut to a whole number.
    int32_t prev = 0;
    if (width != 0.0)
      prev = TruncOrMin(100.0 * static_cast<double>(int64_t{inner.left} - amp[i - 1].x) / width);
    const double xPercent = prev + d.r(20 * (i + 1) - prev + 1);
    const double level = d.r(101);
    amp[i] = PercentToPoint(inner, EnvelopePoint{xPercent, level});
  }
  // The amplitude always ends at zero on the right edge.
  amp[4] = PixelPoint{inner.right, inner.bottom};
  envelope = EnvelopeOf(amp);
}

// The groups of the form a randomize command draws.
bool CommandDraws(RandomizeGroup command, ParamGroup group) {
  switch (command) {
    case RandomizeGroup::All:
      return true;
    case RandomizeGroup::AllButLength:
      return group != ParamGroup::Length;
    case RandomizeGroup::Generator:
      return group == ParamGroup::Generator;
    case RandomizeGroup::Mix:
      return group == ParamGroup::Mix;
    case RandomizeGroup::Option:
      return group == ParamGroup::Option;
    case RandomizeGroup::Edit:
      return group == ParamGroup::Edit;
    case RandomizeGroup::Filter:
      return group == ParamGroup::Filter;
    case RandomizeGroup::Amp:
      return group == ParamGroup::Amp;
    case RandomizeGroup::Dist:
      return group == ParamGroup::Dist;
  }
  return false;
}

// The rows of kPatchValues that are drawn, in the order of their draws.
constexpr std::array<size_t, kPatchValueCount> RowsInDrawOrder() {
  std::array<size_t, kPatchValueCount> rows{};
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i] = i;
  // An insertion sort: the table is small and this runs at compile time.
  for (size_t i = 1; i < rows.size(); ++i) {
    for (size_t j = i;
         j > 0 && kPatchValues[rows[j]].draw.order < kPatchValues[rows[j - 1]].draw.order; --j) {
      const size_t t = rows[j];
      rows[j] = rows[j - 1];
      rows[j - 1] = t;
    }
  }
  return rows;
}
constexpr std::array<size_t, kPatchValueCount> kRowsInDrawOrder = RowsInDrawOrder();

// ---- "少しだけ変える" ----

// One value on a coin: off leaves it as it is (no more draws); on draws the amount
// r(maxStep) + 1, then a coin for the direction (on: up, off: down), and clamps the result to
// min..max. True when the value was drawn.
bool VaryValue(int32_t& value, int32_t min, int32_t max, int32_t maxStep, Draws& d) {
  if (d.coin() == 0)
    return false;
  const int32_t amount = d.r(maxStep) + 1;
  const bool up = d.coin() == 1;
  int64_t moved = std::clamp<int64_t>(value, min, max) + (up ? amount : -int64_t{amount});
  value = static_cast<int32_t>(std::clamp<int64_t>(moved, min, max));
  return true;
}

// A step of at most a twentieth of the range, at least one.
int32_t VaryStep(int32_t min, int32_t max) {
  return std::max<int32_t>(1, static_cast<int32_t>((int64_t{max} - min) / 20));
}

// An amount moves as its slider's position would.
void VaryAmount(PatchParams& p, int32_t PatchParams::*member, Draws& d) {
  const PatchValue& integer = kPatchValues[RowOf(member)];
  const SliderLimits slider = SliderLimitsOf(integer);
  int32_t position = WrapAdd(p.*member, integer.storedOffset);
  if (VaryValue(position, slider.min, slider.max, VaryStep(slider.min, slider.max), d))
    p.*member = WrapSub(position, integer.storedOffset);
}

constexpr int32_t kEnvelopeStep = 5;  // percentage points

// The same for a percentage: r(5) + 1 points up or down, clamped to low..high.
bool VaryPercent(double& value, double low, double high, Draws& d) {
  if (d.coin() == 0)
    return false;
  const int32_t amount = d.r(kEnvelopeStep) + 1;
  const bool up = d.coin() == 1;
  double moved = value + (up ? amount : -amount);
  if (moved < low)
    moved = low;
  if (moved > high)
    moved = high;
  value = moved;
  return true;
}

// A time moves between its neighbours: it never passes a neighbour it was not already past
// (equal is allowed, as when dragging). Points out of order, as a file may hold them, stay
// on their side.
template <typename T>
void TimeBounds(T before, T at, T after, T& low, T& high) {
  if (at >= before)
    low = before;
  if (at <= after)
    high = after;
}

// An envelope held as percentages (the filter whose tab is not shown).
void VaryPercentEnvelope(Envelope& env, Draws& d) {
  for (int i = 0; i < 5; ++i) {
    VaryPercent(env.points[i].y, 0.0, 100.0, d);
    if (i >= 1 && i <= 3) {
      double low = -std::numeric_limits<double>::infinity();
      double high = std::numeric_limits<double>::infinity();
      TimeBounds(env.points[i - 1].x, env.points[i].x, env.points[i + 1].x, low, high);
      VaryPercent(env.points[i].x, low, high, d);
    }
  }
}

// An envelope shown by an editor is worked on its pixels: the moved percentage goes back to a
// whole pixel, which then stays between the neighbours' pixels (truncation could otherwise
// pass one) and inside the rectangle. A point whose coins are off keeps its pixels exactly.
void VaryEditorPoints(EditorPoints& points, Draws& d) {
  const PixelRect& inner = kEditorInnerRect;
  for (int i = 0; i < 5; ++i) {
    PixelPoint& point = points[i];
    EnvelopePoint percent = PointToPercent(inner, point);
    if (VaryPercent(percent.y, 0.0, 100.0, d)) {
      const int32_t y = PercentToPoint(inner, percent).y;
      point.y = std::clamp(y, std::min(inner.top, inner.bottom), std::max(inner.top, inner.bottom));
    }
    if (i < 1 || i > 3)
      continue;
    // The percentage stays between the neighbours' percentages, and the pixel it gives back
    // between their pixels (the truncation could otherwise pass one).
    double lowPercent = -std::numeric_limits<double>::infinity();
    double highPercent = std::numeric_limits<double>::infinity();
    TimeBounds(PointToPercent(inner, points[i - 1]).x, percent.x,
               PointToPercent(inner, points[i + 1]).x, lowPercent, highPercent);
    int32_t low = INT32_MIN;
    int32_t high = INT32_MAX;
    TimeBounds(points[i - 1].x, point.x, points[i + 1].x, low, high);
    if (VaryPercent(percent.x, lowPercent, highPercent, d))
      point.x = std::clamp(PercentToPoint(inner, percent).x, low, high);
  }
}

void VaryEditorEnvelope(Envelope& envelope, Draws& d) {
  EditorPoints points = EditorPixelsOf(envelope);
  VaryEditorPoints(points, d);
  envelope = EnvelopeOf(points);
}

// The shown filter's resonance as its "Reso" slider shows it.
void ShowResonance(Patch& patch, int shownFilter) {
  int32_t& resonance = patch.params.filter[shownFilter == 1 ? 1 : 0].resonance;
  resonance = Limited(resonance, kResonanceLimits);
}

}  // namespace

bool DrawsFilters(RandomizeGroup group) {
  return CommandDraws(group, ParamGroup::Filter);
}

void RandomizePatch(Patch& patch, RandomGenerator& random, RandomizeGroup group,
                    const RomChoices& roms, int shownFilter) {
  Draws d(random);
  PatchParams& p = patch.params;
  for (size_t row : kRowsInDrawOrder) {
    const PatchValue& value = kPatchValues[row];
    if (value.draw.kind == DrawKind::None || !CommandDraws(group, value.group))
      continue;
    switch (value.draw.kind) {
      case DrawKind::None:
        break;
      case DrawKind::Coin:
        ValueOf(p, value) = d.coin();
        break;
      case DrawKind::Uniform:
        ValueOf(p, value) = d.r(value.draw.high - value.draw.low + 1) + value.draw.low;
        break;
      case DrawKind::FilterEnvelopes:
        RandomizeFilterEnvelopes(p, d);
        break;
      case DrawKind::AmpEnvelope:
        RandomizeAmp(p.ampEnvelope, d);
        break;
    }
    if (value.draw.romsAfter && roms.count >= 1 && roms.choose) {
      roms.choose(d.r(roms.count), patch.sources[0]);
      roms.choose(d.r(roms.count), patch.sources[1]);
    }
  }
  // Drawn filters show filter 1 in the editor.
  ShowResonance(patch, DrawsFilters(group) ? 0 : shownFilter);
}

// Draws, in this order (r(n): a draw modulo n; coin: on when odd):
//  1. Amounts, each one coin; off: unchanged, no more draws; on: amount = r(m) + 1 with
//     m = max(1, (slider max - min) / 20) in integers, then a coin for the direction (on: up,
//     off: down), and the slider position moves by the amount, clamped to the slider's
//     limits. Order: length (m 49); generator 1 pitch (9), fine (10), volume (5); generator 2
//     pitch (9), fine (10), volume (5); the edit amounts Shift (5), n Times (5),
//     Sqrt - Pulse (5), Mod (4), 1Step IIR (10), Nazo Filter (4), FIR Sweep (4), Phase (4);
//     HPF (5); the resonance of filter 1, then of filter 2 (1..99, m 4).
//  2. The envelopes of filter 1, filter 2 and the amp, in that order; in each, points 0..4:
//     the level takes a coin; on: r(5) + 1 percentage points, a coin for the direction, the
//     level clamped to 0..100. Points 1..3 then do the same for their time, clamped between
//     the times of the points before and after (equal is allowed, as when dragging). An
//     envelope shown in an editor is worked on its pixels through PointToPercent and
//     PercentToPoint; the filter whose tab is hidden is worked on its percentages.
//  3. Dist amount (m 4), Hard - Soft (5), as in 1.
void VaryPatch(Patch& patch, RandomGenerator& random, int shownFilter) {
  Draws d(random);
  PatchParams& p = patch.params;
  ShowResonance(patch, shownFilter);
  for (int32_t PatchParams::*member :
       {&PatchParams::lengthPermille, &PatchParams::gen1Pitch, &PatchParams::gen1Fine,
        &PatchParams::gen1Volume, &PatchParams::gen2Pitch, &PatchParams::gen2Fine,
        &PatchParams::gen2Volume, &PatchParams::editShift, &PatchParams::editTimes,
        &PatchParams::editSqrtPulse, &PatchParams::editMod, &PatchParams::editIir,
        &PatchParams::editNazo, &PatchParams::editFirSweep, &PatchParams::editPhase,
        &PatchParams::highPass})
    VaryAmount(p, member, d);

  const int32_t resoStep = VaryStep(kResonanceLimits.min, kResonanceLimits.max);
  for (FilterParams& filter : p.filter)
    VaryValue(filter.resonance, kResonanceLimits.min, kResonanceLimits.max, resoStep, d);

  for (int f = 0; f < 2; ++f) {
    if (f == shownFilter)
      VaryEditorEnvelope(p.filter[f].envelope, d);
    else
      VaryPercentEnvelope(p.filter[f].envelope, d);
  }
  VaryEditorEnvelope(p.ampEnvelope, d);

  VaryAmount(p, &PatchParams::distAmount, d);
  VaryAmount(p, &PatchParams::distHardness, d);
}

}  // namespace plim
