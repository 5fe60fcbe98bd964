// The sound measures used to judge the categories' recipes, on signals whose length, pitch
// course, noise and decay are known from how they are made.
#include "tests/support/sound_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace plim {
namespace {

using testing::MeasureSound;
using testing::SoundMeasures;

constexpr double kRate = 44100.0;
constexpr double kLevel = 0.5 * 2147483647.0;

// A tone whose frequency (Hz) and amplitude (0..1) follow functions of time in seconds; the
// phase is the sum of the frequency, so the pitch is exactly what hz says at every sample.
std::vector<int32_t> Tone(double seconds, const std::function<double(double)>& hz,
                          const std::function<double(double)>& amplitude) {
  std::vector<int32_t> samples(static_cast<size_t>(seconds * kRate));
  double phase = 0.0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    samples[i] = static_cast<int32_t>(kLevel * amplitude(t) * std::sin(phase));
    phase += 2.0 * std::numbers::pi * hz(t) / kRate;
  }
  return samples;
}

double Full(double) {
  return 1.0;
}

// Uniform white noise from a fixed linear congruential sequence.
std::vector<int32_t> WhiteNoise(double seconds) {
  std::vector<int32_t> samples(static_cast<size_t>(seconds * kRate));
  uint32_t state = 12345;
  for (int32_t& sample : samples) {
    state = state * 1664525u + 1013904223u;
    sample = static_cast<int32_t>(state) / 2;
  }
  return samples;
}

struct Bound {
  const char* what;
  double SoundMeasures::*measure;
  double low, high;
};

struct SignalCase {
  const char* name;
  std::vector<int32_t> samples;
  std::vector<Bound> bounds;
};

TEST(SoundMeasuresTest, ReadLengthPitchCourseNoiseAndDecayOfKnownSignals) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double up = 16.0;  // 300 -> 1200 Hz exponentially: the thirds' medians lie 2/3 apart
  const SignalCase cases[] = {
      {"steady 440 Hz",
       Tone(
           0.5, [](double) { return 440.0; }, Full),
       {{"seconds", &SoundMeasures::seconds, 0.4999, 0.5001},
        {"startHz", &SoundMeasures::startHz, 436.0, 444.0},
        {"endHz", &SoundMeasures::endHz, 436.0, 444.0},
        {"spread", &SoundMeasures::spreadSemitones, 0.0, 0.1},
        {"turns", &SoundMeasures::turns, 0.0, 0.0},
        {"voiced", &SoundMeasures::voicedFraction, 0.99, 1.0},
        {"aperiodicity", &SoundMeasures::aperiodicity, 0.0, 0.02},
        {"flatness", &SoundMeasures::flatness, 0.0, 0.02},
        {"centroid", &SoundMeasures::centroidHz, 400.0, 480.0},
        {"decay", &SoundMeasures::decay, 0.95, 1.05}}},
      {"rising two octaves",
       Tone(
           0.6, [](double t) { return 300.0 * std::pow(4.0, t / 0.6); }, Full),
       {{"trend", &SoundMeasures::trendSemitones, up - 1.5, up + 1.5},
        {"spread", &SoundMeasures::spreadSemitones, 20.0, 24.5},
        {"turns", &SoundMeasures::turns, 0.0, 0.0},
        {"voiced", &SoundMeasures::voicedFraction, 0.95, 1.0}}},
      {"falling two octaves",
       Tone(
           0.6, [](double t) { return 1200.0 * std::pow(0.25, t / 0.6); }, Full),
       {{"trend", &SoundMeasures::trendSemitones, -up - 1.5, -up + 1.5},
        {"turns", &SoundMeasures::turns, 0.0, 0.0},
        {"voiced", &SoundMeasures::voicedFraction, 0.95, 1.0}}},
      {"a fifth up after a tenth of a second",
       Tone(
           0.3, [](double t) { return t < 0.1 ? 800.0 : 1200.0; }, Full),
       {{"startHz", &SoundMeasures::startHz, 790.0, 810.0},
        {"endHz", &SoundMeasures::endHz, 1185.0, 1215.0},
        {"trend", &SoundMeasures::trendSemitones, 6.8, 7.2}}},
      {"warbling four times a second",
       Tone(
           1.0,
           [](double t) {
             return 600.0 * std::pow(2.0, 2.0 / 12.0 * std::sin(2.0 * std::numbers::pi * 4.0 * t));
           },
           Full),
       // Four cycles over a second: up, down, up... seven or eight turns; four semitones.
       {{"turns", &SoundMeasures::turns, 6.0, 8.0},
        {"spread", &SoundMeasures::spreadSemitones, 3.0, 4.2},
        {"voiced", &SoundMeasures::voicedFraction, 0.95, 1.0}}},
      {"white noise",
       WhiteNoise(0.5),
       {{"voiced", &SoundMeasures::voicedFraction, 0.0, 0.05},
        {"aperiodicity", &SoundMeasures::aperiodicity, 0.8, kInf},
        {"flatness", &SoundMeasures::flatness, 0.45, 0.65},
        {"centroid", &SoundMeasures::centroidHz, 9000.0, 13000.0},
        {"decay", &SoundMeasures::decay, 0.9, 1.1}}},
      {"decaying with a tenth of a second's time constant",
       Tone(
           0.8, [](double) { return 440.0; }, [](double t) { return std::exp(-t / 0.1); }),
       // RMS over [0.6, 0.8] against [0, 0.2]: e^-6 = 0.0025. The frames stay loud while the
       // level is above a tenth, for 0.1 ln 10 = 0.23 s, plus one frame.
       {{"decay", &SoundMeasures::decay, 0.002, 0.003},
        {"loudSeconds", &SoundMeasures::loudSeconds, 0.2, 0.27},
        {"startHz", &SoundMeasures::startHz, 436.0, 444.0}}},
  };
  for (const SignalCase& c : cases) {
    const SoundMeasures m = MeasureSound(c.samples);
    for (const Bound& bound : c.bounds) {
      const double value = m.*bound.measure;
      EXPECT_TRUE(value >= bound.low && value <= bound.high)
          << c.name << ": " << bound.what << " " << value << " outside " << bound.low << " .. "
          << bound.high;
    }
  }
}

TEST(SoundMeasuresTest, ASilentOrTooShortSoundHasNoPitch) {
  for (const std::vector<int32_t>& samples :
       {std::vector<int32_t>(4410, 0), Tone(
                                           0.01, [](double) { return 440.0; }, Full)}) {
    const SoundMeasures m = MeasureSound(samples);
    EXPECT_TRUE(std::isnan(m.startHz));
    EXPECT_EQ(m.voicedFraction, 0.0);
  }
}

}  // namespace
}  // namespace plim
