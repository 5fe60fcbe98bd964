#include "document/patch_categories.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>

#include "document/envelope_pixels.h"
#include "engine/services.h"
#include "engine/translatable.h"

namespace plim {

namespace {

constexpr double kRate = 44100.0;

// A recipe's draws. The program's generator gives 15 bits a draw, and generators seeded a few
// apart give nearly the same draws at some places in their sequence (seeds 11 apart agree on
// their first and third draws): two such seeds would make the same coin. Three of its draws
// (45 bits) seed a 64-bit mixer instead, whose every output depends on all of them, so that
// each seed draws a sound of its own; a recipe always takes exactly these three.
class Draw {
 public:
  explicit Draw(RandomGenerator& random) {
    for (int i = 0; i < 3; ++i)
      state_ = (state_ << 15) | static_cast<uint64_t>(random.Next());
  }
  // An integer from low to high, both included.
  int32_t Int(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(Next() % static_cast<uint32_t>(high - low + 1));
  }
  // A number from low to high.
  double Real(double low, double high) { return low + (high - low) * (Next() / 4294967295.0); }
  // True percent times in a hundred.
  bool Chance(int32_t percent) { return Next() % 100u < static_cast<uint32_t>(percent); }
  template <typename T>
  T OneOf(std::initializer_list<T> choices) {
    return choices.begin()[Next() % static_cast<uint32_t>(choices.size())];
  }

 private:
  // SplitMix64: a 64-bit counter through a bijective mixer; the high half of each output.
  uint32_t Next() {
    state_ += 0x9E3779B97F4A7C15u;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  }
  uint64_t state_ = 0;
};

// ---- Setting values by what they do to the sound ----

// The limits the recipes keep to, from the values' rows (a recipe's own narrower ranges are
// its sound; a generator it sets up is never silent, so its volume starts at 1).
constexpr ValueLimits kLengthLimits = LimitsOf(&PatchParams::lengthPermille);
constexpr ValueLimits kPitchLimits = LimitsOf(&PatchParams::gen1Pitch);
constexpr ValueLimits kFineLimits = LimitsOf(&PatchParams::gen1Fine);
constexpr int32_t kVolumeMax = LimitsOf(&PatchParams::gen2Volume).max;

// The length in seconds, at the default MaxSize (a thousandth of it is 10 ms).
void SetSeconds(PatchParams& p, double seconds) {
  const double permille = seconds * kRate * 1000.0 / kDefaultMaxSize;
  p.lengthPermille = Limited(static_cast<int32_t>(std::lround(permille)), kLengthLimits);
}

// The waveforms built on the ramp that wraps once every two periods: they sound an octave
// below the sine of the same pitch.
bool OctaveLow(int32_t waveform) {
  switch (waveform) {
    case 1:   // Saw
    case 2:   // Triangle
    case 3:   // Square
    case 4:   // Pulse
    case 6:   // Super Saw
    case 10:  // HalfSaw
      return true;
    default:
      return false;
  }
}

// Pitch and fine (cents) that give a generator a phase period of `period` samples at the
// default GeneralPitch: period = 44100 / (440 * 2^((pitch + 3 + fine / 100) / 12)).
void SetPeriod(int32_t& pitch, int32_t& fine, double period) {
  const double cents = 1200.0 * std::log2(kRate / (440.0 * period)) - 100.0 * kDefaultGeneralPitch;
  // As far as pitch and fine reach together: the highest pitch and the highest fine above it.
  const ValueLimits reach{100 * kPitchLimits.min + kFineLimits.min,
                          100 * kPitchLimits.max + kFineLimits.max};
  const int32_t total = Limited(static_cast<int32_t>(std::lround(cents)), reach);
  pitch = Limited(static_cast<int32_t>(std::lround(total / 100.0)), kPitchLimits);
  fine = Limited(total - 100 * pitch, kFineLimits);
}

// The phase period a generator's pitch and fine give, as the engine computes it.
double PeriodOf(int32_t pitch, int32_t fine) {
  const double semitones = static_cast<double>(pitch + kDefaultGeneralPitch) + fine / 100.0;
  return kRate / (440.0 * std::pow(2.0, semitones / 12.0));
}

// A generator sounding at hz with the waveform.
void SetTone(int32_t& waveform, int32_t& pitch, int32_t& fine, int32_t wave, double hz) {
  waveform = wave;
  SetPeriod(pitch, fine, kRate / (OctaveLow(wave) ? 2.0 * hz : hz));
}

// How far the "FM" mix moves generator 1's read position for a full-scale generator 2 at
// volume 1: 2^31 / 100 / 65536 samples.
constexpr double kFmShiftPerVolume = 2147483647.0 / 100.0 * 0.0000152587890625;

// ---- Envelopes as the editors hold them ----

using Shape = std::array<EnvelopePoint, 5>;  // time and level in percent

// The pixel a percentage falls on, moved until reading it back as a percentage and converting
// again gives the same pixel, so that a saved patch reopens with the very same points. The
// conversion is monotonic, so the order of the points is kept.
PixelPoint SettledPixel(const EnvelopePoint& percent) {
  const EnvelopePoint clamped{std::clamp(percent.x, 0.0, 100.0), std::clamp(percent.y, 0.0, 100.0)};
  PixelPoint pixel = PercentToPoint(kEditorInnerRect, clamped);
  for (int i = 0; i < 8; ++i) {
    const PixelPoint again =
        PercentToPoint(kEditorInnerRect, PointToPercent(kEditorInnerRect, pixel));
    if (again.x == pixel.x && again.y == pixel.y)
      break;
    pixel = again;
  }
  return pixel;
}

// Editor points of a shape: the times are made non-decreasing, the first on the left edge
// and the last on the right edge.
EditorPoints PointsOfShape(Shape shape) {
  shape[0].x = 0.0;
  shape[4].x = 100.0;
  for (size_t i = 1; i < shape.size(); ++i)
    shape[i].x = std::max(shape[i].x, shape[i - 1].x);
  EditorPoints points;
  for (size_t i = 0; i < shape.size(); ++i)
    points[i] = SettledPixel(shape[i]);
  return points;
}

void SetAmp(Patch& patch, const Shape& shape) {
  patch.params.ampEnvelope = EnvelopeOf(PointsOfShape(shape));
}

// Filter 1's cutoff envelope, shown in the filter editor (the first tab).
void SetFilter1(Patch& patch, const Shape& shape) {
  patch.params.filter[0].envelope = EnvelopeOf(PointsOfShape(shape));
}

// A filter's cutoff level for a frequency: 125 Hz * 2^((level - 25) / 10).
double CutoffLevel(double hz) {
  return 25.0 + 10.0 * std::log2(hz / 125.0);
}

// ---- The recipes ----
// Lengths and pitches are as heard at the default settings. Each recipe starts from the reset
// patch; whatever it does not set keeps its reset value. Each kind first draws one of its
// gestures (a zap or a long pew, a thud or a rumble...), then that gesture's ranges, so that
// forty draws of a kind spread over its whole family of sounds.
//
// Every sound is centred on zero and starts and ends without a step: a waveform that starts
// away from zero fades in over a few milliseconds, the amp always ends at zero, and the
// one-sided waveforms (Square, Pulse) only play through the high-pass, which takes their
// offset away within a few cycles (they start at zero, so the high-pass's first input does
// not leave an offset of its own).

// The length actually rendered, in seconds, once the length has been set.
double SecondsOf(const PatchParams& p) {
  return static_cast<double>(p.lengthPermille) * kDefaultMaxSize / 1000.0 / kRate;
}

// The time, in percent of the sound, that `ms` milliseconds take; at least one editor pixel.
double Ms(const PatchParams& p, double ms) {
  return std::clamp(100.0 * ms / 1000.0 / SecondsOf(p), 0.6, 100.0);
}

// The high-pass that centres a one-sided waveform: 55 to 110 Hz, well under any tone the
// recipes play with it.
void CentreWithHighPass(PatchParams& p, Draw& draw) {
  p.highPassOn = 1;
  p.highPass = draw.Int(10, 20);
}

// A tonal waveform for generator 1: two-sided ones as they are, Square through the high-pass.
void SetCentredTone(PatchParams& p, Draw& draw, int32_t wave, double hz) {
  SetTone(p.gen1Waveform, p.gen1Pitch, p.gen1Fine, wave, hz);
  if (wave == 3 || wave == 4)
    CentreWithHighPass(p, draw);
}

// A coin: a bright tone that jumps up by a musical interval after a short first note. The
// two notes are the two generators, mixed ("+"), each through its own low-pass inserted on it
// whose cutoff is open while its note sounds and shut (about 22 Hz, 60 dB and more below a
// tone) otherwise: generator 1 sounds until the step, generator 2 from it. Each filter's
// output is brought back to full scale by itself, so the notes are equally loud, and a closing
// filter ends its note within a few milliseconds: the step is clean, and it stays clean
// however a variation moves the lengths, pitches and points.
void MakeTwoNoteCoin(Patch& patch, Draw& draw, double firstLow, double firstHigh,
                     std::initializer_list<int32_t> intervals) {
  PatchParams& p = patch.params;
  const int32_t wave = draw.OneOf({0, 2, 2, 1, 3});  // Sine, Triangle, Saw, Square
  const double hz = draw.Real(700.0, 2000.0);
  SetCentredTone(p, draw, wave, hz);
  if (wave == 3)  // a coin is short: the square's offset must go within a millisecond
    p.highPass = draw.Int(30, 40);
  const int32_t semitones = draw.OneOf(intervals);
  SetTone(p.gen2Waveform, p.gen2Pitch, p.gen2Fine, wave, hz * std::pow(2.0, semitones / 12.0));
  p.mixMode = kMixAverage;
  const double first = draw.Real(firstLow, firstHigh);  // seconds
  SetSeconds(p, first * draw.Real(2.2, 3.9));
  const double step = 100.0 * first / SecondsOf(p);  // where the second note starts, in percent
  const double open = draw.Real(85.0, 98.0);
  for (FilterParams& filter : p.filter) {
    filter.lowPassOn = 1;
    filter.insert = 1;
    filter.resonance = 1;
  }
  // Over 6 ms each cutoff sweeps past its tone: a note snapped off would leave the filter's
  // last value to die away slowly, a thump off centre.
  const double sweep = Ms(p, 6.0);
  SetFilter1(patch,
             {{{0.0, open}, {step - sweep, open}, {step, 0.0}, {step + sweep, 0.0}, {100.0, 0.0}}});
  p.filter[1].envelope = EnvelopeOf(PointsOfShape(
      {{{0.0, 0.0}, {step - sweep, 0.0}, {step, open}, {step + sweep, open}, {100.0, open}}}));
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, 2.0), draw.Real(80.0, 100.0)},
                  {step + 1.0, 100.0},
                  {draw.Real(step + 15.0, 85.0), draw.Real(35.0, 65.0)},
                  {100.0, 0.0}}});
}

// A single bright ping: a high tone struck and ringing away.
void MakePingCoin(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  SetCentredTone(p, draw, draw.OneOf({0, 0, 2}), draw.Real(1300.0, 2600.0));
  p.mixMode = kMixG1;
  SetSeconds(p, draw.Real(0.12, 0.5));
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, 1.5), 100.0},
                  {draw.Real(8.0, 18.0), draw.Real(55.0, 75.0)},
                  {draw.Real(35.0, 55.0), draw.Real(18.0, 32.0)},
                  {100.0, 0.0}}});
}

void MakeCoin(Patch& patch, Draw& draw) {
  switch (draw.Int(0, 2)) {
    case 0:  // the classic pair of notes
      MakeTwoNoteCoin(patch, draw, 0.045, 0.09, {5, 7, 7, 12});
      break;
    case 1:  // a quick grace note leaping far up
      MakeTwoNoteCoin(patch, draw, 0.022, 0.04, {12, 12, 16, 19, 24});
      break;
    default:
      MakePingCoin(patch, draw);
      break;
  }
}

// A laser: "Plim" and "Plim2" fall in pitch by themselves (their cycles grow as the cube root
// of time), from a high start; generator 2 may add the same fall an octave lower (18
// semitones lower in pitch, as the fall goes with the pitch to the power 2/3), and a resonant
// low-pass closing over the sound adds the falling "pew". Three gestures: a fast zap, a
// longer pew whose filter drops early and then hangs, and a sweep with a vibrato (the "FM"
// mix reading the falling tone at a speed that wobbles with a sine).
void MakeLaser(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t gesture = draw.Int(0, 2);
  p.gen1Waveform = draw.OneOf({8, 8, 11});  // Plim, Plim2
  p.gen1Pitch = p.gen1Waveform == 8 ? draw.Int(62, 88) : draw.Int(80, 96);
  p.gen1Fine = draw.Int(-50, 50);
  p.mixMode = kMixG1;
  FilterParams& filter = p.filter[0];
  filter.lowPassOn = 1;
  filter.resonance = draw.Int(20, 70);
  double open = draw.Real(75.0, 90.0);
  double closed = draw.Real(45.0, 60.0);
  if (gesture == 0) {  // zap
    SetSeconds(p, draw.Real(0.08, 0.17));
    SetFilter1(patch, {{{0.0, open},
                        {draw.Real(5.0, 15.0), open - 4.0},
                        {draw.Real(25.0, 45.0), (open + closed) / 2.0},
                        {draw.Real(55.0, 75.0), closed + 3.0},
                        {100.0, closed}}});
    SetAmp(patch, {{{0.0, 0.0},
                    {Ms(p, 1.0), 100.0},
                    {draw.Real(20.0, 40.0), draw.Real(60.0, 80.0)},
                    {draw.Real(55.0, 75.0), draw.Real(20.0, 35.0)},
                    {100.0, 0.0}}});
    return;
  }
  if (gesture == 1) {  // pew: the filter drops at once, then hangs low and rings
    SetSeconds(p, draw.Real(0.2, 0.5));
    p.gen1Pitch = std::max(56, p.gen1Pitch - draw.Int(0, 8));
    filter.resonance = draw.Int(55, 85);
    closed = draw.Real(38.0, 50.0);
    SetFilter1(patch, {{{0.0, open},
                        {draw.Real(4.0, 10.0), closed + draw.Real(8.0, 14.0)},
                        {draw.Real(20.0, 35.0), closed + draw.Real(3.0, 6.0)},
                        {draw.Real(60.0, 80.0), closed},
                        {100.0, closed - 3.0}}});
    SetAmp(patch, {{{0.0, 0.0},
                    {Ms(p, 1.5), 100.0},
                    {draw.Real(10.0, 25.0), draw.Real(75.0, 95.0)},
                    {draw.Real(50.0, 75.0), draw.Real(35.0, 55.0)},
                    {100.0, 0.0}}});
    return;
  }
  // sweep with vibrato
  SetSeconds(p, draw.Real(0.3, 0.55));
  p.gen2Waveform = 0;                         // Sine
  const double rate = draw.Real(10.0, 18.0);  // wobbles a second
  SetPeriod(p.gen2Pitch, p.gen2Fine, kRate / rate);
  const double period = PeriodOf(p.gen2Pitch, p.gen2Fine);
  const double perVolume = 2.0 * std::numbers::pi * kFmShiftPerVolume / period;
  p.gen2Volume = std::clamp<int32_t>(
      static_cast<int32_t>(std::lround(draw.Real(0.02, 0.05) / perVolume)), 1, kVolumeMax);
  p.mixMode = kMixFm;
  SetFilter1(patch, {{{0.0, open},
                      {draw.Real(15.0, 30.0), open - draw.Real(3.0, 8.0)},
                      {draw.Real(40.0, 60.0), (open + closed) / 2.0},
                      {draw.Real(70.0, 85.0), closed + 4.0},
                      {100.0, closed}}});
  // The vibrato reads ahead of the sound by up to its full-scale shift: silent over three
  // times that before the end, so that the read position never wraps to the start while the
  // sound is heard (as for the alarms).
  const double ahead = kFmShiftPerVolume * p.gen2Volume;
  const double silent = 100.0 - 100.0 * 3.0 * ahead / (SecondsOf(p) * kRate);
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, 3.0), 100.0},
                  {silent * draw.Real(0.75, 0.9), draw.Real(40.0, 60.0)},
                  {silent, 0.0},
                  {100.0, 0.0}}});
}

// An explosion: white noise through a low-pass that closes from a bright bang to a deep
// rumble, the level falling all along. A short thud (a quarter to half a second, dark from
// the start), a crackle (the "Nazo" sample-and-hold and distortion breaking it into grit), or
// a long rumble of one to two and a half seconds.
void MakeExplosion(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t gesture = draw.Int(0, 2);
  p.gen1Waveform = 5;  // Noise
  p.gen1Pitch = draw.Int(60, 96);
  p.mixMode = kMixG1;
  FilterParams& filter = p.filter[0];
  filter.lowPassOn = 1;
  filter.resonance = draw.Int(1, 30);
  double bang = draw.Real(52.0, 68.0);
  double rumble = draw.Real(12.0, 24.0);
  if (gesture == 0) {  // thud
    CentreWithHighPass(p, draw);
    p.highPass = draw.Int(0, 8);
    SetSeconds(p, draw.Real(0.3, 0.5));
    bang = draw.Real(44.0, 56.0);
    rumble = draw.Real(10.0, 18.0);
  } else if (gesture == 1) {  // crackle
    SetSeconds(p, draw.Real(0.5, 1.2));
    p.editNazoOn = 1;
    p.editNazo = draw.Int(20, 40);
    CentreWithHighPass(p, draw);
    p.distOn = 1;
    p.distAmount = draw.Int(40, 90);
    p.distHardness = draw.Int(0, 60);
    bang = draw.Real(65.0, 80.0);
    rumble = draw.Real(25.0, 38.0);
  } else {  // rumble
    SetSeconds(p, draw.Real(1.2, 2.5));
    if (draw.Chance(40)) {
      p.distOn = 1;
      p.distAmount = draw.Int(20, 50);
      p.distHardness = draw.Int(0, 100);
    }
  }
  SetFilter1(patch, {{{0.0, bang},
                      {draw.Real(5.0, 15.0), bang - draw.Real(5.0, 12.0)},
                      {draw.Real(25.0, 45.0), (bang + rumble) / 2.0},
                      {draw.Real(55.0, 75.0), rumble + draw.Real(3.0, 8.0)},
                      {100.0, rumble}}});
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, 2.0), 100.0},
                  {draw.Real(15.0, 30.0), draw.Real(50.0, 70.0)},
                  {draw.Real(40.0, 60.0), draw.Real(20.0, 35.0)},
                  {100.0, 0.0}}});
}

// A power-up: a strongly resonant low-pass whose cutoff climbs, so that its ringing is heard
// as a rising tone. A rising row of pings (a slow pulse train ringing the filter at every
// pulse), a bright harmonic sweep (a low saw whose harmonics the filter walks up quickly), or
// a repeated rise (the cutoff climbs, falls back and climbs again higher).
void MakePowerup(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t gesture = draw.Int(0, 2);
  p.mixMode = kMixG1;
  FilterParams& filter = p.filter[0];
  filter.lowPassOn = 1;
  filter.resonance = draw.Int(94, 98);
  if (gesture == 0) {
    SetCentredTone(p, draw, 4, draw.Real(7.0, 30.0));  // Pulse
    SetSeconds(p, draw.Real(0.45, 1.3));
  } else if (gesture == 1) {
    // A deep saw: the ringing filter walks up its harmonics one after another.
    SetCentredTone(p, draw, draw.OneOf({1, 1, 6}), draw.Real(40.0, 80.0));  // Saw, Super Saw
    SetSeconds(p, draw.Real(0.4, 0.75));
  } else {
    SetCentredTone(p, draw, draw.OneOf({1, 4}), draw.Real(15.0, 90.0));  // Saw, Pulse
    SetSeconds(p, draw.Real(0.5, 1.3));
  }
  const double low = CutoffLevel(draw.Real(350.0, 800.0));
  const double high = CutoffLevel(draw.Real(2000.0, 5000.0));
  const double rise = high - low;
  if (gesture == 2) {
    const double middle = draw.Real(40.0, 55.0);
    SetFilter1(patch, {{{0.0, low},
                        {middle, low + rise * draw.Real(0.5, 0.7)},
                        {middle + 1.0, low + rise * draw.Real(0.1, 0.25)},
                        {draw.Real(92.0, 97.0), high},
                        {100.0, high}}});
  } else {
    SetFilter1(patch, {{{0.0, low},
                        {draw.Real(15.0, 30.0), low + rise * draw.Real(0.15, 0.35)},
                        {draw.Real(40.0, 60.0), low + rise * draw.Real(0.4, 0.6)},
                        {draw.Real(65.0, 85.0), low + rise * draw.Real(0.65, 0.85)},
                        {100.0, high}}});
  }
  // The row of pings holds its level to the top; the others ease off near the end.
  const bool holds = gesture == 0;
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, 3.0), draw.Real(70.0, 100.0)},
                  {draw.Real(40.0, 60.0), draw.Real(90.0, 100.0)},
                  {draw.Real(75.0, 92.0), holds ? draw.Real(85.0, 100.0) : draw.Real(55.0, 75.0)},
                  {100.0, 0.0}}});
}

// A hit: very short, its level and brightness falling at once. A noise burst, a low tonal thud (a
// sine or triangle, clipped a little), or a crunch (noise ringing a resonant low-pass, clipped
// hard).
void MakeHit(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t gesture = draw.Int(0, 2);
  FilterParams& filter = p.filter[0];
  filter.lowPassOn = 1;
  filter.resonance = draw.Int(1, 30);
  double open = draw.Real(52.0, 66.0);
  double fall = draw.Real(15.0, 30.0);
  p.gen1Waveform = 5;  // Noise
  p.gen1Pitch = draw.Int(60, 96);
  p.mixMode = kMixG1;
  CentreWithHighPass(p, draw);
  if (gesture == 0) {  // noise burst
    SetSeconds(p, draw.Real(0.03, 0.1));
    open = draw.Real(60.0, 74.0);
    if (draw.Chance(60)) {
      p.distOn = 1;
      p.distAmount = draw.Int(30, 80);
      p.distHardness = draw.Int(0, 100);
    }
  } else if (gesture == 1) {  // tonal thud
    SetSeconds(p, draw.Real(0.08, 0.2));
    SetCentredTone(p, draw, draw.OneOf({0, 2}), draw.Real(160.0, 360.0));  // Sine, Triangle
    // The filter stays above the tone, which would otherwise seem to fall with it.
    open = draw.Real(66.0, 76.0);
    fall = draw.Real(5.0, 12.0);
    // Clipped hard, so that its knock has an edge.
    p.distOn = 1;
    p.distAmount = draw.Int(50, 90);
    p.distHardness = draw.Int(0, 40);
  } else {  // crunch: clipped hard, a resonant bump in the middle of its noise
    SetSeconds(p, draw.Real(0.06, 0.15));
    // The resonance rings at one place: a falling cutoff would be heard as a falling pitch.
    filter.resonance = draw.Int(60, 80);
    open = draw.Real(58.0, 66.0);
    fall = draw.Real(2.0, 6.0);
    p.distOn = 1;
    p.distAmount = draw.Int(70, 100);
    p.distHardness = draw.Int(0, 30);
  }
  SetFilter1(patch, {{{0.0, open},
                      {draw.Real(5.0, 15.0), open - fall * 0.4},
                      {draw.Real(20.0, 40.0), open - fall * 0.7},
                      {draw.Real(50.0, 70.0), open - fall * 0.9},
                      {100.0, open - fall}}});
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, 1.0), 100.0},
                  {draw.Real(10.0, 20.0), draw.Real(40.0, 70.0)},
                  {draw.Real(25.0, 45.0), draw.Real(8.0, 25.0)},
                  {100.0, 0.0}}});
}

// A jump: a tone that slides up. The "FM" mix reads generator 1 at a speed of
// 1 - depth * cos(phase of generator 2), a slow "HalfSine": over the first half of its period
// the pitch climbs from (1 - depth) to (1 + depth) times generator 1's. A quick hop ends
// before the top; a long leap takes its time and ends near it; a springy jump climbs fast to
// the top. The half sine never goes below zero, so the read position never runs ahead of the
// sound and never wraps to its start with a tick, however far a variation lengthens it (a
// sine would read ahead over the second half of its period).
void MakeJump(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t gesture = draw.Int(0, 2);
  const int32_t wave = draw.OneOf({0, 2, 2, 1, 3});  // Sine, Triangle, Saw, Square
  // Generator 2's period is at most about 22600 samples (its lowest pitch): half of it, a
  // quarter of a second, is the longest climb.
  double periodLow = 12000.0, periodHigh = 17000.0, hzLow = 220.0, hzHigh = 800.0;
  double phaseLow = 0.7, phaseHigh = 0.95;
  if (gesture == 1) {
    periodLow = 17000.0, periodHigh = 22500.0, hzLow = 140.0, hzHigh = 450.0;
    phaseLow = 0.8, phaseHigh = 1.0;
  } else if (gesture == 2) {
    periodLow = 7000.0, periodHigh = 12000.0, hzLow = 320.0, hzHigh = 950.0;
    phaseLow = 0.85, phaseHigh = 1.0;
  }
  SetCentredTone(p, draw, wave, draw.Real(hzLow, hzHigh));
  p.gen2Waveform = 9;  // HalfSine
  SetPeriod(p.gen2Pitch, p.gen2Fine, draw.Real(periodLow, periodHigh));
  const double period = PeriodOf(p.gen2Pitch, p.gen2Fine);
  // depth = 2 pi * shift * volume / period
  const double perVolume = 2.0 * std::numbers::pi * kFmShiftPerVolume / period;
  p.gen2Volume =
      std::clamp<int32_t>(static_cast<int32_t>(std::lround(draw.Real(0.35, 0.6) / perVolume)), 1,
                          std::max<int32_t>(1, static_cast<int32_t>(0.7 / perVolume)));
  p.mixMode = kMixFm;
  const double phase = draw.Real(phaseLow, phaseHigh);  // of the half period
  SetSeconds(p, phase * period / 2.0 / kRate);
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, 2.0), draw.Real(80.0, 100.0)},
                  {draw.Real(40.0, 60.0), draw.Real(70.0, 90.0)},
                  {draw.Real(70.0, 85.0), draw.Real(30.0, 50.0)},
                  {100.0, 0.0}}});
}

// A blip: a short steady tone. A tick (a few hundredths of a second), a blip alone or with its
// octave, or a longer beep held at its level.
void MakeBlip(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t gesture = draw.Int(0, 2);
  const int32_t wave = draw.OneOf({3, 3, 2, 0, 6, 6});  // Square, Triangle, Sine, Super Saw
  const double hz = draw.Real(420.0, 2500.0);
  SetTone(p.gen1Waveform, p.gen1Pitch, p.gen1Fine, wave, hz);
  // A blip is over in a moment: the part cycle its waveform starts with, or a one-sided
  // square, would leave it off centre. A high-pass at 310 to 620 Hz centres every waveform
  // within a millisecond, while the amp is still fading in. (No plain saw: the high-pass
  // doubles each step of its half-level input in 32 bits, which a full-scale saw's fall from
  // top to bottom overflows; the fall is lost and the output drifts away. The super saw's
  // falls are an eighth as large.)
  p.highPassOn = 1;
  p.highPass = draw.Int(35, 45);
  p.mixMode = kMixG1;
  double sustain = draw.Real(70.0, 90.0);
  if (gesture == 0) {
    SetSeconds(p, draw.Real(0.025, 0.06));
  } else if (gesture == 1) {
    SetSeconds(p, draw.Real(0.05, 0.12));
    SetTone(p.gen2Waveform, p.gen2Pitch, p.gen2Fine, wave == 3 ? 2 : wave, 2.0 * hz);
    p.gen2Volume = draw.Int(30, 70);
    p.mixMode = kMixAverage;
  } else {
    SetSeconds(p, draw.Real(0.1, 0.2));
    sustain = draw.Real(85.0, 100.0);
  }
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, 1.5), 100.0},
                  {draw.Real(30.0, 60.0), sustain},
                  {draw.Real(75.0, 92.0), sustain * draw.Real(0.5, 0.9)},
                  {100.0, 0.0}}});
  p.optChange = draw.Chance(30) ? 1 : 0;
}

// An alarm: a tone held at full level for most of a second or more, its pitch moving again
// and again. A warble (the "FM" mix read at 1 - depth * cos(phase) of a slow sine on generator
// 2), a two-tone siren (a "Triangle" on generator 2 reads generator 1 faster and slower by
// turns: high and low notes), or a beeping (generator 1 switched on and off by a slow square
// through the "x" mix). While generator 2 is below zero the "FM" mix reads ahead, by at most
// its full-scale shift; near the end that would pass the end of the sound and wrap to its
// start with a tick. The amp is silent over three times that shift before the end, which
// still covers it when a variation moves the length, the volume or the points.
void MakeAlarm(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t gesture = draw.Int(0, 2);
  const int32_t wave = draw.OneOf({2, 1, 0, 6});  // Triangle, Saw, Sine, Super Saw
  SetCentredTone(p, draw, wave, draw.Real(300.0, 1500.0));
  if (gesture == 2) {
    p.gen2Waveform = 3;  // Square: 0 or full scale
    const double rate = draw.Real(4.0, 10.0);
    // The ramp-based square turns on and off once in two of its periods.
    SetPeriod(p.gen2Pitch, p.gen2Fine, kRate / rate / 2.0);
    p.mixMode = kMixProduct;
    SetSeconds(p, std::max(draw.Real(0.6, 1.4), 3.5 / rate));
  } else if (gesture == 1) {
    p.gen2Waveform = 2;                       // Triangle
    const double rate = draw.Real(1.5, 4.0);  // high-low pairs a second
    SetPeriod(p.gen2Pitch, p.gen2Fine, kRate / rate / 2.0);
    const double period = PeriodOf(p.gen2Pitch, p.gen2Fine);
    // The triangle moves by twice full scale over one period: speed 1 +- 2 * shift / period.
    const double depth = draw.Real(0.08, 0.2);
    p.gen2Volume = std::clamp<int32_t>(
        static_cast<int32_t>(std::lround(depth * period / (2.0 * kFmShiftPerVolume))), 1,
        kVolumeMax);
    p.mixMode = kMixFm;
    // Ending while the triangle is high, the read position lags behind and never passes the
    // end: an odd number of half notes, at least three pairs.
    const double cycles = std::max<double>(3.0, std::round(draw.Real(0.7, 1.6) * rate));
    SetSeconds(p, (2.0 * cycles + 1.0) * period / kRate);
  } else {
    p.gen2Waveform = 0;                       // Sine
    const double rate = draw.Real(3.0, 8.0);  // warbles a second
    SetPeriod(p.gen2Pitch, p.gen2Fine, kRate / rate);
    const double period = PeriodOf(p.gen2Pitch, p.gen2Fine);
    const double perVolume = 2.0 * std::numbers::pi * kFmShiftPerVolume / period;
    p.gen2Volume = std::clamp<int32_t>(
        static_cast<int32_t>(std::lround(draw.Real(0.1, 0.3) / perVolume)), 1, kVolumeMax);
    p.mixMode = kMixFm;
    // At least two and a half warbles.
    SetSeconds(p, std::max(draw.Real(0.7, 1.6), 2.5 * period / kRate));
  }
  const double ahead = p.mixMode == kMixFm ? kFmShiftPerVolume * p.gen2Volume : 0.0;
  const double silent = 100.0 - 100.0 * 3.0 * ahead / (SecondsOf(p) * kRate);
  // Even to the fade, which takes the last 5 to 15 % before the silence.
  const double fade = silent * draw.Real(0.85, 0.95);
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, 5.0), 100.0},
                  {fade, draw.Real(85.0, 100.0)},
                  {silent, 0.0},
                  {100.0, 0.0}}});
}

// A footstep: very short, low, noisy, with a soft attack. A soft step (dark noise, as on
// grass or carpet), a hard heel (shorter and brighter, as on wood or stone), or
// gravel (noise broken into grains by the sample-and-hold).
void MakeFootstep(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t gesture = draw.Int(0, 2);
  p.gen1Waveform = 5;  // Noise
  p.gen1Pitch = draw.Int(50, 80);
  p.mixMode = kMixG1;
  FilterParams& filter = p.filter[0];
  filter.lowPassOn = 1;
  filter.resonance = draw.Int(1, 40);
  CentreWithHighPass(p, draw);
  double open = draw.Real(30.0, 42.0);
  if (gesture == 0) {
    SetSeconds(p, draw.Real(0.06, 0.14));
  } else if (gesture == 1) {
    SetSeconds(p, draw.Real(0.04, 0.09));
    open = draw.Real(38.0, 45.0);
  } else {
    SetSeconds(p, draw.Real(0.08, 0.16));
    p.editNazoOn = 1;
    p.editNazo = draw.Int(8, 16);
    open = draw.Real(35.0, 45.0);
  }
  SetFilter1(patch, {{{0.0, open - 4.0},
                      {draw.Real(10.0, 25.0), open},
                      {draw.Real(35.0, 55.0), open - 6.0},
                      {draw.Real(65.0, 85.0), open - 10.0},
                      {100.0, open - 12.0}}});
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, draw.Real(6.0, 15.0)), 100.0},
                  {draw.Real(30.0, 45.0), draw.Real(45.0, 65.0)},
                  {draw.Real(55.0, 75.0), draw.Real(12.0, 25.0)},
                  {100.0, 0.0}}});
}

// A click, as a menu's select: a hundredth of a second or two, bright, no pitch movement. A
// noise tick, a tonal tick (a high short tone), or a double click (two ticks close together).
void MakeClick(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t gesture = draw.Int(0, 2);
  p.mixMode = kMixG1;
  p.gen1Waveform = 5;  // Noise
  p.gen1Pitch = draw.Int(80, 96);
  CentreWithHighPass(p, draw);
  p.highPass = draw.Int(60, 75);  // 1.8 to 4.4 kHz: a thin tick
  // A few hundred samples of noise can lean to one side; "-Z-8" takes each sample minus the
  // one eight before, which leaves no two neighbouring stretches the same sign for long.
  p.optMinusZ8 = 1;
  if (gesture == 1) {  // a tock: the noise rings a resonant low-pass
    FilterParams& filter = p.filter[0];
    filter.lowPassOn = 1;
    filter.resonance = draw.Int(40, 70);
    const double ring = CutoffLevel(draw.Real(1000.0, 5000.0));
    SetFilter1(patch, {{{0.0, ring}, {25.0, ring}, {50.0, ring}, {75.0, ring}, {100.0, ring}}});
  }
  if (gesture == 2) {
    SetSeconds(p, draw.Real(0.045, 0.09));
    const double gap = draw.Real(35.0, 55.0);
    SetAmp(patch, {{{0.0, 0.0},
                    {Ms(p, 0.5), 100.0},
                    {gap, 0.0},
                    {gap + Ms(p, 0.5), draw.Real(50.0, 90.0)},
                    {100.0, 0.0}}});
    return;
  }
  SetSeconds(p, draw.Real(0.025, 0.05));
  if (gesture == 0) {  // the tick's top, from dull to glassy
    FilterParams& filter = p.filter[0];
    filter.lowPassOn = 1;
    filter.resonance = draw.Int(1, 30);
    const double top = CutoffLevel(draw.Real(4000.0, 16000.0));
    SetFilter1(patch, {{{0.0, top}, {25.0, top}, {50.0, top}, {75.0, top}, {100.0, top - 5.0}}});
  }
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, 0.5), 100.0},
                  {draw.Real(15.0, 35.0), draw.Real(40.0, 70.0)},
                  {draw.Real(50.0, 75.0), draw.Real(10.0, 25.0)},
                  {100.0, 0.0}}});
}

// A shot: a bright crack of noise that falls at once into a darker tail. A pistol (short,
// clipped), a rifle (a longer crack and tail), or a shotgun (coarser noise, a longer tail).
void MakeShot(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t gesture = draw.Int(0, 2);
  p.gen1Waveform = 5;  // Noise
  p.gen1Pitch = draw.Int(60, 96);
  p.mixMode = kMixG1;
  FilterParams& filter = p.filter[0];
  filter.lowPassOn = 1;
  filter.resonance = draw.Int(1, 40);
  double crack = draw.Real(80.0, 98.0);
  double tail = draw.Real(40.0, 62.0);
  p.distOn = 1;
  p.distAmount = draw.Int(40, 90);
  p.distHardness = draw.Int(0, 50);
  CentreWithHighPass(p, draw);
  p.highPass += 10;  // its tail is short: a higher cut centres it in time
  if (gesture == 0) {
    SetSeconds(p, draw.Real(0.18, 0.32));
  } else if (gesture == 1) {
    SetSeconds(p, draw.Real(0.3, 0.6));
    tail = draw.Real(42.0, 52.0);
  } else {  // shotgun: coarser grain, a long tail
    SetSeconds(p, draw.Real(0.45, 0.8));
    p.gen1Pitch = draw.Int(50, 70);
    crack = draw.Real(90.0, 98.0);
  }
  SetFilter1(patch, {{{0.0, crack},
                      {draw.Real(3.0, 8.0), crack - draw.Real(8.0, 15.0)},
                      {draw.Real(15.0, 30.0), tail + draw.Real(5.0, 10.0)},
                      {draw.Real(50.0, 70.0), tail},
                      {100.0, tail - 5.0}}});
  SetAmp(patch, {{{0.0, 0.0},
                  {Ms(p, 0.5), 100.0},
                  {draw.Real(4.0, 10.0), draw.Real(45.0, 65.0)},
                  {draw.Real(25.0, 45.0), draw.Real(10.0, 22.0)},
                  {100.0, 0.0}}});
}

// A whoosh: air going by, noise that swells and fades while a resonant band sweeps up and
// down with it. A swish (a fifth of a second), a pass (half a second, the band rising and
// falling), or a gust (a second or more, slow and ringing).
void MakeWhoosh(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t gesture = draw.Int(0, 2);
  p.gen1Waveform = 5;  // Noise
  p.gen1Pitch = draw.Int(60, 96);
  p.mixMode = kMixG1;
  FilterParams& filter = p.filter[0];
  filter.lowPassOn = 1;
  filter.resonance = draw.Int(30, 75);
  CentreWithHighPass(p, draw);
  p.highPass = draw.Int(20, 40);  // 110 to 440 Hz: air, no rumble
  double low = draw.Real(36.0, 52.0);
  double high = draw.Real(58.0, 76.0);
  if (gesture == 0) {
    SetSeconds(p, draw.Real(0.18, 0.3));
    filter.resonance = draw.Int(20, 45);
  } else if (gesture == 1) {
    SetSeconds(p, draw.Real(0.4, 0.7));
  } else {
    SetSeconds(p, draw.Real(0.8, 1.4));
    filter.resonance = draw.Int(45, 65);
  }
  const double peak = draw.Real(42.0, 58.0);
  SetFilter1(patch, {{{0.0, low},
                      {peak * draw.Real(0.5, 0.8), (low + high) / 2.0},
                      {peak, high},
                      {peak + (100.0 - peak) * draw.Real(0.4, 0.7), (low + high) / 2.0},
                      {100.0, low - 3.0}}});
  SetAmp(patch, {{{0.0, 0.0},
                  {peak * draw.Real(0.4, 0.7), draw.Real(50.0, 75.0)},
                  {peak, 100.0},
                  {peak + (100.0 - peak) * draw.Real(0.4, 0.6), draw.Real(40.0, 60.0)},
                  {100.0, 0.0}}});
}

struct Recipe {
  PatchCategory category;
  void (*make)(Patch& patch, Draw& draw);
};

constexpr std::array<Recipe, 12> kRecipes = {{
    {{"coin", PLIM_TRANSLATABLE("Categories", "コイン(&C)")}, MakeCoin},
    {{"laser", PLIM_TRANSLATABLE("Categories", "レーザー(&L)")}, MakeLaser},
    {{"explosion", PLIM_TRANSLATABLE("Categories", "爆発(&E)")}, MakeExplosion},
    {{"powerup", PLIM_TRANSLATABLE("Categories", "パワーアップ(&P)")}, MakePowerup},
    {{"hit", PLIM_TRANSLATABLE("Categories", "ヒット(&H)")}, MakeHit},
    {{"jump", PLIM_TRANSLATABLE("Categories", "ジャンプ(&J)")}, MakeJump},
    {{"blip", PLIM_TRANSLATABLE("Categories", "ブリップ(&B)")}, MakeBlip},
    {{"alarm", PLIM_TRANSLATABLE("Categories", "アラーム(&A)")}, MakeAlarm},
    {{"footstep", PLIM_TRANSLATABLE("Categories", "足音(&F)")}, MakeFootstep},
    {{"click", PLIM_TRANSLATABLE("Categories", "クリック(&K)")}, MakeClick},
    {{"shot", PLIM_TRANSLATABLE("Categories", "銃声(&G)")}, MakeShot},
    {{"whoosh", PLIM_TRANSLATABLE("Categories", "風切り音(&W)")}, MakeWhoosh},
}};

constexpr std::array<PatchCategory, kRecipes.size()> CategoriesOf() {
  std::array<PatchCategory, kRecipes.size()> categories{};
  for (size_t i = 0; i < kRecipes.size(); ++i)
    categories[i] = kRecipes[i].category;
  return categories;
}
constexpr std::array<PatchCategory, kRecipes.size()> kCategories = CategoriesOf();

}  // namespace

std::span<const PatchCategory> PatchCategories() {
  return kCategories;
}

std::optional<size_t> FindPatchCategory(std::string_view id) {
  for (size_t i = 0; i < kCategories.size(); ++i) {
    if (id == kCategories[i].id)
      return i;
  }
  return std::nullopt;
}

void MakeCategoryPatch(Patch& patch, RandomGenerator& random, size_t category) {
  if (category >= kRecipes.size())
    return;
  Patch made = ResetPatch(patch.sources);
  made.params.masterVolume = patch.params.masterVolume;
  Draw draw(random);
  kRecipes[category].make(made, draw);
  patch = made;
}

}  // namespace plim
