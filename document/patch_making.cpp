#include "document/patch_making.h"

#include <algorithm>
#include <climits>
#include <cmath>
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

// ---- "少しだけ変える" and "もう少し変える" ----

// How far one press moves a value, by amount.
struct VarySteps {
  double length;       // largest fraction of itself a length moves by
  int32_t semitones;   // largest move of a pitch
  int32_t cents;       // largest move of a fine tuning
  double relative;     // largest fraction of itself a volume or an amp level moves by
  int32_t rangeParts;  // an amount moves by at most its range over this
  int32_t percent;     // largest move of a filter level, and of a time (of the room it has)
};
constexpr VarySteps kLittle{0.12, 2, 15, 0.1, 50, 2};
constexpr VarySteps kMore{0.35, 4, 50, 0.3, 15, 7};
const VarySteps& StepsOf(VaryAmount amount) {
  return amount == VaryAmount::More ? kMore : kLittle;
}

// The shortest length a variation makes: 20 ms at the default MaxSize, or the length itself
// when it was shorter.
constexpr int32_t kAudiblePermille = 2;

// The row of an amount and its limits.
const PatchInteger& RowFor(int32_t PatchParams::*member) {
  return kPatchIntegers[RowOf(member)];
}

// A fraction in (0, largest], drawn in hundredths: r(100 * largest) + 1 hundredths.
double DrawFraction(double largest, Draws& d) {
  const int32_t hundredths =
      std::max<int32_t>(1, static_cast<int32_t>(std::lround(largest * 100.0)));
  return (d.r(hundredths) + 1) / 100.0;
}

// One value on a coin: off leaves it (no more draws); on draws a step of 1..maxStep, then a
// coin for the direction (on: up, off: down), and clamps to min..max.
bool VaryBy(int32_t& value, int32_t min, int32_t max, int32_t maxStep, Draws& d) {
  if (d.coin() == 0)
    return false;
  const int32_t amount = d.r(std::max<int32_t>(1, maxStep)) + 1;
  const bool up = d.coin() == 1;
  const int64_t moved = std::clamp<int64_t>(value, min, max) + (up ? amount : -int64_t{amount});
  value = static_cast<int32_t>(std::clamp<int64_t>(moved, min, max));
  return true;
}

// A value that moves by a fraction of itself: up times (1 + f), down divided by it, so that
// a press never more than doubles nor halves it; it keeps at least `floor` (or what it was,
// when less) and stays within min..max.
bool VaryRelative(int32_t& value, int32_t min, int32_t max, double largest, int32_t floor,
                  Draws& d) {
  if (d.coin() == 0)
    return false;
  const double f = DrawFraction(largest, d);
  const bool up = d.coin() == 1;
  const int32_t now = std::clamp(value, min, max);
  const double moved = up ? now * (1.0 + f) : now / (1.0 + f);
  const int32_t lowest = std::max(min, std::min(now, floor));
  value = std::clamp<int32_t>(static_cast<int32_t>(std::lround(moved)), lowest, max);
  return true;
}

// An amount of the table: a step of at most its range over rangeParts.
void VaryAmountRow(PatchParams& p, int32_t PatchParams::*member, const VarySteps& steps, Draws& d) {
  const PatchInteger& row = RowFor(member);
  VaryBy(p.*member, row.min, row.max,
         static_cast<int32_t>((int64_t{row.max} - row.min) / steps.rangeParts), d);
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

// A point's time on a coin: it moves toward a neighbour by a fraction (at most
// steps.percent / 20, so 10 % or 35 %) of the room between them, so that a point close to
// the start or to another stays close to it.
bool VaryTime(double& x, double low, double high, const VarySteps& steps, Draws& d) {
  if (d.coin() == 0)
    return false;
  const double f = DrawFraction(steps.percent / 20.0, d);
  const bool later = d.coin() == 1;
  if (later && std::isfinite(high))
    x += f * std::max(0.0, high - x);
  else if (!later && std::isfinite(low))
    x -= f * std::max(0.0, x - low);
  return true;
}

// A level on a coin: an amp level moves by a fraction of itself (a silence stays silent, full
// level may fall), a cutoff level by a few points.
bool VaryLevel(double& y, bool amp, const VarySteps& steps, Draws& d) {
  if (d.coin() == 0)
    return false;
  if (amp) {
    const double f = DrawFraction(steps.relative, d);
    y = d.coin() == 1 ? y * (1.0 + f) : y / (1.0 + f);
  } else {
    const int32_t points = d.r(steps.percent) + 1;
    y += d.coin() == 1 ? points : -points;
  }
  y = std::clamp(y, 0.0, 100.0);
  return true;
}

// An envelope held as percentages (the filter whose tab is not shown).
void VaryPercentEnvelope(Envelope& env, const VarySteps& steps, Draws& d) {
  for (int i = 0; i < 5; ++i) {
    VaryLevel(env.points[i].y, false, steps, d);
    if (i >= 1 && i <= 3) {
      double low = -std::numeric_limits<double>::infinity();
      double high = std::numeric_limits<double>::infinity();
      TimeBounds(env.points[i - 1].x, env.points[i].x, env.points[i + 1].x, low, high);
      VaryTime(env.points[i].x, low, high, steps, d);
    }
  }
}

// An envelope held by an editor in pixels: the moved percentage goes back to a whole pixel,
// which then stays between the neighbours' pixels (truncation could otherwise pass one) and
// inside the rectangle. A point whose coins are off keeps its pixels exactly.
void VaryEditorPoints(EditorPoints& points, bool amp, const VarySteps& steps, Draws& d) {
  const PixelRect& inner = kEditorInnerRect;
  for (int i = 0; i < 5; ++i) {
    PixelPoint& point = points[i];
    EnvelopePoint percent = PointToPercent(inner, point);
    if (VaryLevel(percent.y, amp, steps, d)) {
      const int32_t y = PercentToPoint(inner, percent).y;
      point.y = std::clamp(y, std::min(inner.top, inner.bottom), std::max(inner.top, inner.bottom));
    }
    if (i < 1 || i > 3)
      continue;
    double lowPercent = -std::numeric_limits<double>::infinity();
    double highPercent = std::numeric_limits<double>::infinity();
    TimeBounds(PointToPercent(inner, points[i - 1]).x, percent.x,
               PointToPercent(inner, points[i + 1]).x, lowPercent, highPercent);
    int32_t low = INT32_MIN;
    int32_t high = INT32_MAX;
    TimeBounds(points[i - 1].x, point.x, points[i + 1].x, low, high);
    if (VaryTime(percent.x, lowPercent, highPercent, steps, d))
      point.x = std::clamp(PercentToPoint(inner, percent).x, low, high);
  }
}

// An envelope shown by an editor: its pixels from the percentages, varied there, and back.
void VaryEditorEnvelope(Envelope& envelope, bool amp, const VarySteps& steps, Draws& d) {
  EditorPoints points = EditorPixelsOf(envelope);
  VaryEditorPoints(points, amp, steps, d);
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

// Draws, in this order (r(n): a draw modulo n; coin: on when odd). Every value takes a coin
// first; off leaves it with no more draws. The steps are those of the amount (little / more):
//  1. The length: a fraction f = (r(12 / 35) + 1) / 100, a coin for the direction; up
//     multiplies by 1 + f, down divides by it; never under 20 ms (2 thousandths, or the length
//     itself when shorter).
//  2. Generator 1's pitch, fine and volume, then generator 2's: a pitch r(2 / 4) + 1
//     semitones, a fine r(15 / 50) + 1 cents, each then a coin for the direction; a volume as
//     the length, f up to 10 / 30 hundredths, never under 1 when it was not 0.
//  3. The edit amounts (Shift, n Times, Sqrt - Pulse, Mod, 1Step IIR, Nazo Filter, FIR Sweep,
//     Phase), HPF, the resonance of filter 1 and of filter 2: a step r(range / 50 or / 15) + 1,
//     then the direction; all clamped to their limits.
//  4. The envelopes of filter 1, filter 2 and the amp, in that order; in each, points 0..4:
//     the level takes a coin: a cutoff level moves r(2 / 7) + 1 points, an amp level by a
//     fraction up to 10 / 30 hundredths of itself (silence stays silent); points 1..3 then
//     their time: a fraction up to 10 / 35 hundredths of the room toward the neighbour it
//     moves to (a coin: on, later). An envelope shown in an editor (the amp's, and the
//     filter's whose tab is shown, shownFilter) is worked on its pixels (EditorPixelsOf)
//     through PointToPercent and PercentToPoint and goes back to percentages (EnvelopeOf);
//     the hidden filter is worked on its percentages.
//  5. Dist amount and Hard - Soft, as in 3.
// Switches, waveforms, the mix mode, options, sources and the master volume stay.
void VaryPatch(Patch& patch, RandomGenerator& random, VaryAmount amount, int shownFilter) {
  Draws d(random);
  const VarySteps& steps = StepsOf(amount);
  PatchParams& p = patch.params;
  ShowResonance(patch, shownFilter);
  const PatchInteger& length = RowFor(&PatchParams::lengthPermille);
  VaryRelative(p.lengthPermille, length.min, length.max, steps.length, kAudiblePermille, d);
  for (int g = 0; g < 2; ++g) {
    int32_t& pitch = g == 0 ? p.gen1Pitch : p.gen2Pitch;
    int32_t& fine = g == 0 ? p.gen1Fine : p.gen2Fine;
    int32_t& volume = g == 0 ? p.gen1Volume : p.gen2Volume;
    const PatchInteger& pitchRow =
        RowFor(g == 0 ? &PatchParams::gen1Pitch : &PatchParams::gen2Pitch);
    const PatchInteger& fineRow = RowFor(g == 0 ? &PatchParams::gen1Fine : &PatchParams::gen2Fine);
    const PatchInteger& volumeRow =
        RowFor(g == 0 ? &PatchParams::gen1Volume : &PatchParams::gen2Volume);
    VaryBy(pitch, pitchRow.min, pitchRow.max, steps.semitones, d);
    VaryBy(fine, fineRow.min, fineRow.max, steps.cents, d);
    VaryRelative(volume, volumeRow.min, volumeRow.max, steps.relative, 1, d);
  }

  for (int32_t PatchParams::*member :
       {&PatchParams::editShift, &PatchParams::editTimes, &PatchParams::editSqrtPulse,
        &PatchParams::editMod, &PatchParams::editIir, &PatchParams::editNazo,
        &PatchParams::editFirSweep, &PatchParams::editPhase, &PatchParams::highPass})
    VaryAmountRow(p, member, steps, d);

  const int32_t resoStep = std::max<int32_t>(
      1, static_cast<int32_t>((int64_t{kResonanceLimits.max} - kResonanceLimits.min) /
                              steps.rangeParts));
  for (FilterParams& filter : p.filter)
    VaryBy(filter.resonance, kResonanceLimits.min, kResonanceLimits.max, resoStep, d);

  for (int f = 0; f < 2; ++f) {
    if (f == shownFilter)
      VaryEditorEnvelope(p.filter[f].envelope, false, steps, d);
    else
      VaryPercentEnvelope(p.filter[f].envelope, steps, d);
  }
  VaryEditorEnvelope(p.ampEnvelope, true, steps, d);

  VaryAmountRow(p, &PatchParams::distAmount, steps, d);
  VaryAmountRow(p, &PatchParams::distHardness, steps, d);
}

}  // namespace plim
