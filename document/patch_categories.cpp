#include "document/patch_categories.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "document/envelope_pixels.h"
#include "engine/services.h"

namespace plim {

namespace {

constexpr double kRate = 44100.0;

// Draws from the program's random generator (0..32767 a draw), one draw each.
class Draw {
 public:
  explicit Draw(RandomGenerator& random) : random_(random) {}
  // An integer from low to high, both included.
  int32_t Int(int32_t low, int32_t high) { return low + random_.Next() % (high - low + 1); }
  // A number from low to high.
  double Real(double low, double high) { return low + (high - low) * random_.Next() / 32767.0; }
  // True percent times in a hundred.
  bool Chance(int32_t percent) { return random_.Next() % 100 < percent; }
  template <typename T>
  T OneOf(std::initializer_list<T> choices) {
    return choices.begin()[random_.Next() % static_cast<int32_t>(choices.size())];
  }

 private:
  RandomGenerator& random_;
};

// ---- Setting values by what they do to the sound ----

// The length in seconds, at the default MaxSize (a thousandth of it is 10 ms).
void SetSeconds(PatchParams& p, double seconds) {
  const double permille = seconds * kRate * 1000.0 / kDefaultMaxSize;
  p.lengthPermille = std::clamp<int32_t>(static_cast<int32_t>(std::lround(permille)), 1, 1000);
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
  const int32_t total = std::clamp<int32_t>(static_cast<int32_t>(std::lround(cents)), -9700, 9700);
  pitch = std::clamp<int32_t>(static_cast<int32_t>(std::lround(total / 100.0)), -96, 96);
  fine = std::clamp<int32_t>(total - 100 * pitch, -100, 100);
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
// patch; whatever it does not set keeps its reset value.

// A coin: a bright tone that jumps up by a musical interval after a short first note. The
// "FM" mix reads generator 1 at a speed set by generator 2: "HalfSaw" stays at zero for half
// of its period (generator 1 at its own pitch), then falls steadily for one period, which
// reads generator 1 faster by a constant factor: the second, higher note. Its volume sets the
// factor; the pitch and fine of generator 2 are tuned so that the factor is the interval.
void MakeCoin(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t wave = draw.OneOf({3, 3, 1});  // Square, Saw
  SetTone(p.gen1Waveform, p.gen1Pitch, p.gen1Fine, wave, draw.Real(700.0, 1500.0));
  const int32_t semitones = draw.OneOf({5, 7, 7, 9, 12, 12});
  const double factor = std::pow(2.0, semitones / 12.0);
  const double firstNote = draw.Real(0.04, 0.09);  // seconds
  // Generator 2's period is twice the first note; the factor is 1 + shift * volume / period.
  const double wantedPeriod = 2.0 * firstNote * kRate;
  p.gen2Volume = std::clamp<int32_t>(
      static_cast<int32_t>(std::lround((factor - 1.0) * wantedPeriod / kFmShiftPerVolume)), 1, 100);
  p.gen2Waveform = 10;  // HalfSaw
  SetPeriod(p.gen2Pitch, p.gen2Fine, kFmShiftPerVolume * p.gen2Volume / (factor - 1.0));
  p.mixMode = kMixFm;
  const double first = PeriodOf(p.gen2Pitch, p.gen2Fine) / 2.0 / kRate;
  // The second note lasts up to one period of generator 2 (twice the first note).
  const double seconds = first * (1.0 + 2.0 * draw.Real(0.75, 0.95));
  SetSeconds(p, seconds);
  const double step = 100.0 * first / seconds;  // where the second note starts, in percent
  SetAmp(patch, {{{0.0, 100.0},
                  {step - 2.0, draw.Real(85.0, 100.0)},
                  {step + 2.0, 100.0},
                  {draw.Real(step + 15.0, 85.0), draw.Real(45.0, 75.0)},
                  {100.0, 0.0}}});
}

// A laser: "Plim" and "Plim2" fall in pitch by themselves (their cycles grow as the cube root
// of time), from a high start; generator 2 may add the same fall an octave lower (18
// semitones lower in pitch, as the fall goes with the pitch to the power 2/3), and a resonant
// low-pass closing over the sound adds the falling "pew".
void MakeLaser(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  p.gen1Waveform = draw.OneOf({8, 8, 11});  // Plim, Plim2
  p.gen1Pitch = p.gen1Waveform == 8 ? draw.Int(66, 84) : draw.Int(84, 96);
  p.gen1Fine = draw.Int(-50, 50);
  if (draw.Chance(40)) {
    p.mixMode = kMixAverage;
    p.gen2Waveform = p.gen1Waveform;
    p.gen2Pitch = p.gen1Pitch - 18;
    p.gen2Fine = p.gen1Fine;
    p.gen2Volume = draw.Int(20, 40);
  } else {
    p.mixMode = kMixG1;
  }
  SetSeconds(p, draw.Real(0.12, 0.35));
  FilterParams& filter = p.filter[0];
  filter.lowPassOn = 1;
  filter.resonance = draw.Int(20, 60);
  const double open = draw.Real(75.0, 88.0);
  const double closed = draw.Real(45.0, 60.0);
  SetFilter1(patch, {{{0.0, open},
                      {draw.Real(5.0, 20.0), open},
                      {draw.Real(30.0, 50.0), (open + closed) / 2.0},
                      {draw.Real(60.0, 80.0), closed + 5.0},
                      {100.0, closed}}});
  SetAmp(patch, {{{0.0, 100.0},
                  {draw.Real(5.0, 15.0), draw.Real(90.0, 100.0)},
                  {draw.Real(30.0, 50.0), draw.Real(50.0, 70.0)},
                  {draw.Real(60.0, 80.0), draw.Real(20.0, 35.0)},
                  {100.0, 0.0}}});
}

// An explosion: white noise through a low-pass that closes from a bright bang to a deep
// rumble over a second or two, the level falling all along; the "Nazo" sample-and-hold and
// distortion may add crunch.
void MakeExplosion(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  p.gen1Waveform = 5;  // Noise
  p.gen1Pitch = draw.Int(60, 96);
  p.mixMode = kMixG1;
  SetSeconds(p, draw.Real(0.9, 2.0));
  FilterParams& filter = p.filter[0];
  filter.lowPassOn = 1;
  filter.resonance = draw.Int(1, 30);
  const double bang = draw.Real(58.0, 75.0);
  const double rumble = draw.Real(15.0, 28.0);
  SetFilter1(patch, {{{0.0, bang},
                      {draw.Real(5.0, 15.0), bang - draw.Real(5.0, 12.0)},
                      {draw.Real(25.0, 45.0), (bang + rumble) / 2.0},
                      {draw.Real(55.0, 75.0), rumble + draw.Real(3.0, 8.0)},
                      {100.0, rumble}}});
  SetAmp(patch, {{{0.0, 100.0},
                  {draw.Real(2.0, 8.0), draw.Real(90.0, 100.0)},
                  {draw.Real(15.0, 30.0), draw.Real(50.0, 70.0)},
                  {draw.Real(40.0, 60.0), draw.Real(20.0, 35.0)},
                  {100.0, 0.0}}});
  if (draw.Chance(50)) {
    p.editNazoOn = 1;
    p.editNazo = draw.Int(15, 40);
  }
  if (draw.Chance(50)) {
    p.distOn = 1;
    p.distAmount = draw.Int(20, 60);
    p.distHardness = draw.Int(0, 100);
  }
}

// A power-up: a strongly resonant low-pass whose cutoff climbs over half a second to a second,
// so that its ringing is heard as a rising tone: on a slow pulse train a rising row of pings,
// on a low saw or square a whistle stepping up its harmonics.
void MakePowerup(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  if (draw.Chance(50)) {
    SetTone(p.gen1Waveform, p.gen1Pitch, p.gen1Fine, 4, draw.Real(8.0, 25.0));  // Pulse
  } else {
    SetTone(p.gen1Waveform, p.gen1Pitch, p.gen1Fine, draw.OneOf({1, 3}), draw.Real(55.0, 110.0));
  }
  p.mixMode = kMixG1;
  SetSeconds(p, draw.Real(0.45, 1.0));
  FilterParams& filter = p.filter[0];
  filter.lowPassOn = 1;
  filter.resonance = draw.Int(94, 98);
  const double low = CutoffLevel(draw.Real(350.0, 800.0));
  const double high = CutoffLevel(draw.Real(2000.0, 5000.0));
  const double rise = high - low;
  SetFilter1(patch, {{{0.0, low},
                      {draw.Real(15.0, 30.0), low + rise * draw.Real(0.15, 0.35)},
                      {draw.Real(40.0, 60.0), low + rise * draw.Real(0.4, 0.6)},
                      {draw.Real(65.0, 85.0), low + rise * draw.Real(0.65, 0.85)},
                      {100.0, high}}});
  SetAmp(patch, {{{0.0, draw.Real(70.0, 100.0)},
                  {draw.Real(10.0, 20.0), 100.0},
                  {draw.Real(40.0, 60.0), draw.Real(90.0, 100.0)},
                  {draw.Real(75.0, 90.0), draw.Real(60.0, 80.0)},
                  {100.0, 0.0}}});
}

// A hit: a burst of noise, very short, its level and brightness falling at once; a low square
// may knock under it, and distortion often roughens it.
void MakeHit(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  p.gen1Waveform = 5;  // Noise
  p.gen1Pitch = draw.Int(60, 96);
  if (draw.Chance(50)) {
    SetTone(p.gen2Waveform, p.gen2Pitch, p.gen2Fine, 3, draw.Real(80.0, 200.0));  // Square
    p.gen2Volume = draw.Int(20, 50);
    p.mixMode = kMixAverage;
  } else {
    p.mixMode = kMixG1;
  }
  SetSeconds(p, draw.Real(0.05, 0.16));
  FilterParams& filter = p.filter[0];
  filter.lowPassOn = 1;
  filter.resonance = draw.Int(1, 30);
  const double open = draw.Real(78.0, 95.0);
  const double fall = draw.Real(15.0, 30.0);
  SetFilter1(patch, {{{0.0, open},
                      {draw.Real(5.0, 15.0), open - fall * 0.4},
                      {draw.Real(20.0, 40.0), open - fall * 0.7},
                      {draw.Real(50.0, 70.0), open - fall * 0.9},
                      {100.0, open - fall}}});
  SetAmp(patch, {{{0.0, 100.0},
                  {draw.Real(2.0, 6.0), draw.Real(70.0, 90.0)},
                  {draw.Real(10.0, 20.0), draw.Real(30.0, 45.0)},
                  {draw.Real(25.0, 45.0), draw.Real(8.0, 18.0)},
                  {100.0, 0.0}}});
  if (draw.Chance(70)) {
    p.distOn = 1;
    p.distAmount = draw.Int(30, 80);
    p.distHardness = draw.Int(0, 100);
  }
}

// A jump: a tone that slides up quickly. The "FM" mix reads generator 1 at a speed of
// 1 - depth * cos(phase of generator 2), a slow sine: over the first half of its period the
// pitch climbs from (1 - depth) to (1 + depth) times generator 1's; the sound ends before the
// top.
void MakeJump(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t wave = draw.OneOf({3, 3, 1, 2});  // Square, Saw, Triangle
  SetTone(p.gen1Waveform, p.gen1Pitch, p.gen1Fine, wave, draw.Real(250.0, 600.0));
  p.gen2Waveform = 0;  // Sine
  SetPeriod(p.gen2Pitch, p.gen2Fine, draw.Real(14000.0, 22500.0));
  const double period = PeriodOf(p.gen2Pitch, p.gen2Fine);
  // depth = 2 pi * shift * volume / period
  const double perVolume = 2.0 * std::numbers::pi * kFmShiftPerVolume / period;
  p.gen2Volume =
      std::clamp<int32_t>(static_cast<int32_t>(std::lround(draw.Real(0.35, 0.6) / perVolume)), 1,
                          std::max<int32_t>(1, static_cast<int32_t>(0.7 / perVolume)));
  p.mixMode = kMixFm;
  const double phase = draw.Real(0.7, 0.95);  // of the half period
  SetSeconds(p, phase * period / 2.0 / kRate);
  SetAmp(patch, {{{0.0, draw.Real(80.0, 100.0)},
                  {draw.Real(5.0, 15.0), 100.0},
                  {draw.Real(40.0, 60.0), draw.Real(70.0, 90.0)},
                  {draw.Real(70.0, 85.0), draw.Real(30.0, 50.0)},
                  {100.0, 0.0}}});
}

// A blip: a very short steady tone, alone or with its octave.
void MakeBlip(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t wave = draw.OneOf({3, 3, 1, 2, 0});  // Square, Saw, Triangle, Sine
  const double hz = draw.Real(500.0, 1800.0);
  SetTone(p.gen1Waveform, p.gen1Pitch, p.gen1Fine, wave, hz);
  if (draw.Chance(40)) {
    SetTone(p.gen2Waveform, p.gen2Pitch, p.gen2Fine, wave, 2.0 * hz);
    p.gen2Volume = draw.Int(30, 70);
    p.mixMode = kMixAverage;
  } else {
    p.mixMode = kMixG1;
  }
  SetSeconds(p, draw.Real(0.04, 0.1));
  SetAmp(patch, {{{0.0, 100.0},
                  {draw.Real(10.0, 30.0), draw.Real(90.0, 100.0)},
                  {draw.Real(40.0, 70.0), draw.Real(70.0, 90.0)},
                  {draw.Real(75.0, 90.0), draw.Real(30.0, 50.0)},
                  {100.0, 0.0}}});
  p.optChange = draw.Chance(30) ? 1 : 0;
}

// An alarm: a tone warbling up and down a few times a second for most of a second, held at
// full level: the "FM" mix read at 1 - depth * cos(phase) of a slow sine on generator 2.
void MakeAlarm(Patch& patch, Draw& draw) {
  PatchParams& p = patch.params;
  const int32_t wave = draw.OneOf({3, 1, 2});  // Square, Saw, Triangle
  SetTone(p.gen1Waveform, p.gen1Pitch, p.gen1Fine, wave, draw.Real(450.0, 1100.0));
  p.gen2Waveform = 0;                       // Sine
  const double rate = draw.Real(3.0, 8.0);  // warbles a second
  SetPeriod(p.gen2Pitch, p.gen2Fine, kRate / rate);
  const double period = PeriodOf(p.gen2Pitch, p.gen2Fine);
  const double perVolume = 2.0 * std::numbers::pi * kFmShiftPerVolume / period;
  p.gen2Volume = std::clamp<int32_t>(
      static_cast<int32_t>(std::lround(draw.Real(0.1, 0.3) / perVolume)), 1, 100);
  p.mixMode = kMixFm;
  // At least two and a half warbles.
  SetSeconds(p, std::max(draw.Real(0.7, 1.4), 2.5 * period / kRate));
  SetAmp(patch, {{{0.0, draw.Real(80.0, 100.0)},
                  {draw.Real(2.0, 6.0), 100.0},
                  {draw.Real(40.0, 60.0), draw.Real(90.0, 100.0)},
                  {draw.Real(85.0, 95.0), draw.Real(85.0, 100.0)},
                  {100.0, 0.0}}});
}

struct Recipe {
  PatchCategory category;
  void (*make)(Patch& patch, Draw& draw);
};

constexpr std::array<Recipe, 8> kRecipes = {{
    {{"coin", "コイン(&C)"}, MakeCoin},
    {{"laser", "レーザー(&L)"}, MakeLaser},
    {{"explosion", "爆発(&E)"}, MakeExplosion},
    {{"powerup", "パワーアップ(&P)"}, MakePowerup},
    {{"hit", "ヒット(&H)"}, MakeHit},
    {{"jump", "ジャンプ(&J)"}, MakeJump},
    {{"blip", "ブリップ(&B)"}, MakeBlip},
    {{"alarm", "アラーム(&A)"}, MakeAlarm},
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
