// Measuring a rendered sound, for tests that judge what a patch sounds like rather than its
// exact bytes: its length, how its pitch moves, how noise-like it is, how it decays.
//
// The sound is cut into frames of 1024 samples, every 256 samples or, for a long sound, about
// fifty of them. A frame counts as loud when its RMS is at least a tenth (-20 dB) of the
// loudest frame's; the pitch and noise measures read loud frames only, so a fade-out's quiet
// tail does not decide them.
//  - Pitch: YIN's cumulative mean normalised difference over lags 10..512 (4410 Hz down to
//    86 Hz) with a 512-sample window; the first dip under 0.15 (or, failing that, the deepest
//    dip) gives the period, refined by a parabola through its neighbours. A frame is voiced
//    when its dip is under 0.3.
//  - Aperiodicity: the dip's depth itself, 0 for a steady periodic sound, near 1 for noise.
//  - Flatness: the spectral flatness of the Hann-windowed frame (geometric over arithmetic
//    mean of the power spectrum, DC left out): near 0 for a few harmonics, about 0.5 for
//    white noise.
//  - Centroid: the power spectrum's centre of mass in Hz, a measure of brightness.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/patch.h"
#include "document/platform.h"
#include "engine/services.h"

namespace plim::testing {

inline constexpr double kSampleRate = 44100.0;

struct SoundMeasures {
  double seconds = 0.0;
  // Median pitch (Hz) of the voiced loud frames in the first and in the last third of the
  // loud span (NaN when a third has none), and the move between them in semitones.
  double startHz = std::numeric_limits<double>::quiet_NaN();
  double endHz = std::numeric_limits<double>::quiet_NaN();
  double trendSemitones = std::numeric_limits<double>::quiet_NaN();
  // Largest minus smallest voiced pitch in semitones over the loud span.
  double spreadSemitones = std::numeric_limits<double>::quiet_NaN();
  // How often the voiced pitch turns from rising to falling or back, counting only moves of
  // at least a semitone.
  double turns = 0.0;
  double voicedFraction = 0.0;  // of the loud frames
  double aperiodicity = 1.0;    // median over the loud frames
  double flatness = 0.0;        // median over the loud frames
  double centroidHz = 0.0;      // median over the loud frames
  // RMS of the last quarter of the sound over the RMS of its first quarter.
  double decay = 0.0;
  // Seconds from the first loud frame to the last one.
  double loudSeconds = 0.0;
};

namespace measures_detail {

// An in-place iterative radix-2 FFT of a fixed size (a power of two) on separate real and
// imaginary parts, with its twiddle factors computed once.
class Fft {
 public:
  explicit Fft(size_t n) : n_(n), cos_(n / 2), sin_(n / 2) {
    for (size_t k = 0; k < n / 2; ++k) {
      cos_[k] = std::cos(2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
      sin_[k] = std::sin(2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
    }
  }
  size_t size() const { return n_; }

  // The forward transform (e^-i) or, unscaled, the inverse one (e^+i).
  void Run(std::vector<double>& re, std::vector<double>& im, bool inverse) const {
    for (size_t i = 1, j = 0; i < n_; ++i) {
      size_t bit = n_ >> 1;
      for (; (j & bit) != 0; bit >>= 1)
        j ^= bit;
      j ^= bit;
      if (i < j) {
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
      }
    }
    const double sign = inverse ? 1.0 : -1.0;
    for (size_t length = 2; length <= n_; length <<= 1) {
      const size_t half = length / 2;
      const size_t stride = n_ / length;
      for (size_t start = 0; start < n_; start += length) {
        for (size_t k = 0; k < half; ++k) {
          const double wr = cos_[k * stride];
          const double wi = sign * sin_[k * stride];
          const size_t a = start + k;
          const size_t b = a + half;
          const double tr = re[b] * wr - im[b] * wi;
          const double ti = re[b] * wi + im[b] * wr;
          re[b] = re[a] - tr;
          im[b] = im[a] - ti;
          re[a] += tr;
          im[a] += ti;
        }
      }
    }
  }

 private:
  size_t n_;
  std::vector<double> cos_, sin_;
};

inline double Median(std::vector<double> values) {
  if (values.empty())
    return std::numeric_limits<double>::quiet_NaN();
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                   values.end());
  return values[middle];
}

inline double Rms(const std::vector<double>& x, size_t begin, size_t end) {
  if (end <= begin)
    return 0.0;
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i)
    sum += x[i] * x[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}

constexpr size_t kFrame = 1024;
constexpr size_t kWindow = 512;  // YIN's integration window
constexpr size_t kMinLag = 10;
constexpr size_t kMaxLag = 512;
constexpr double kYinThreshold = 0.15;
constexpr double kVoicedDip = 0.3;

struct FramePitch {
  double hz;   // NaN when unvoiced
  double dip;  // the normalised difference at the chosen lag
};

// YIN on x[start .. start + kWindow + kMaxLag).
inline FramePitch YinPitch(const std::vector<double>& x, size_t start) {
  // Cross term c(tau) = sum_j x[j] x[j + tau] for j < kWindow: the inverse transform of
  // conj(A) B, where A holds the window and B the window with the lags after it. Both real
  // inputs go through one complex transform (A as the real part, B as the imaginary part).
  static const Fft fft(kFrame);
  std::vector<double> re(kFrame, 0.0), im(kFrame, 0.0);
  for (size_t j = 0; j < kWindow; ++j)
    re[j] = x[start + j];
  for (size_t j = 0; j < kWindow + kMaxLag && j < kFrame; ++j)
    im[j] = x[start + j];
  fft.Run(re, im, false);
  // Split Z = A + iB: A[k] = (Z[k] + conj(Z[-k])) / 2, B[k] = (Z[k] - conj(Z[-k])) / 2i; then
  // the product conj(A[k]) B[k].
  std::vector<double> pr(kFrame), pi(kFrame);
  for (size_t k = 0; k < kFrame; ++k) {
    const size_t m = (kFrame - k) % kFrame;
    const double ar = 0.5 * (re[k] + re[m]), ai = 0.5 * (im[k] - im[m]);
    const double br = 0.5 * (im[k] + im[m]), bi = -0.5 * (re[k] - re[m]);
    pr[k] = ar * br + ai * bi;
    pi[k] = ar * bi - ai * br;
  }
  fft.Run(pr, pi, true);
  // Energies of the window and of the window moved by tau, from prefix sums.
  std::vector<double> prefix(kWindow + kMaxLag + 1, 0.0);
  for (size_t j = 0; j < kWindow + kMaxLag; ++j)
    prefix[j + 1] = prefix[j] + x[start + j] * x[start + j];
  std::vector<double> d(kMaxLag + 1, 1.0);
  double running = 0.0;
  for (size_t tau = 1; tau <= kMaxLag; ++tau) {
    const double cross = pr[tau] / static_cast<double>(kFrame);
    const double difference = prefix[kWindow] + (prefix[tau + kWindow] - prefix[tau]) - 2.0 * cross;
    running += difference;
    d[tau] = running > 0.0 ? difference * static_cast<double>(tau) / running : 1.0;
  }
  size_t best = 0;
  for (size_t tau = kMinLag; tau < kMaxLag; ++tau) {
    if (d[tau] < kYinThreshold) {
      while (tau + 1 < kMaxLag && d[tau + 1] < d[tau])
        ++tau;
      best = tau;
      break;
    }
  }
  if (best == 0) {
    best = kMinLag;
    for (size_t tau = kMinLag; tau < kMaxLag; ++tau) {
      if (d[tau] < d[best])
        best = tau;
    }
  }
  const double dip = d[best];
  if (dip >= kVoicedDip || best <= kMinLag || best >= kMaxLag - 1)
    return {std::numeric_limits<double>::quiet_NaN(), dip};
  const double left = d[best - 1], middle = d[best], right = d[best + 1];
  const double curvature = left - 2.0 * middle + right;
  const double shift = curvature > 0.0 ? 0.5 * (left - right) / curvature : 0.0;
  return {kSampleRate / (static_cast<double>(best) + shift), dip};
}

struct FrameSpectrum {
  double flatness;
  double centroidHz;
};

inline FrameSpectrum Spectrum(const std::vector<double>& x, size_t start) {
  static const Fft fft(kFrame);
  std::vector<double> re(kFrame), im(kFrame, 0.0);
  for (size_t j = 0; j < kFrame; ++j) {
    const double hann =
        0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(j) / kFrame);
    re[j] = x[start + j] * hann;
  }
  fft.Run(re, im, false);
  double logSum = 0.0, sum = 0.0, weighted = 0.0;
  const size_t bins = kFrame / 2;
  for (size_t k = 1; k < bins; ++k) {
    const double power = re[k] * re[k] + im[k] * im[k] + 1e-300;
    logSum += std::log(power);
    sum += power;
    weighted += power * static_cast<double>(k) * kSampleRate / kFrame;
  }
  const double count = static_cast<double>(bins - 1);
  return {std::exp(logSum / count) / (sum / count), sum > 0.0 ? weighted / sum : 0.0};
}

// Direction changes of a pitch track (Hz), with a semitone's hysteresis: the track must move a
// semitone away from its last extreme before a new direction counts.
inline int PitchTurns(const std::vector<double>& hz) {
  double turns = 0.0;
  int direction = 0;            // +1 rising, -1 falling, 0 not yet known
  double extreme = hz.front();  // the highest pitch since rising, the lowest since falling
  for (double f : hz) {
    const double fromExtreme = 12.0 * std::log2(f / extreme);
    if (direction * fromExtreme > 0.0) {
      extreme = f;  // further the same way
    } else if (std::fabs(fromExtreme) >= 1.0) {
      if (direction != 0)
        ++turns;
      direction = fromExtreme > 0.0 ? 1 : -1;
      extreme = f;
    }
  }
  return turns;
}

}  // namespace measures_detail

// The measures of a sound of 44100 samples a second.
inline SoundMeasures MeasureSound(const std::vector<int32_t>& samples) {
  using namespace measures_detail;
  SoundMeasures m;
  const size_t n = samples.size();
  m.seconds = static_cast<double>(n) / kSampleRate;
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i)
    x[i] = samples[i] / 2147483648.0;
  const double firstQuarter = Rms(x, 0, n / 4);
  m.decay = firstQuarter > 0.0 ? Rms(x, n - n / 4, n) / firstQuarter : 0.0;
  if (n < kFrame)
    return m;

  // About fifty frames at most, at least every 256 samples.
  const size_t hop = std::max<size_t>(256, (n - kFrame) / 50);
  std::vector<size_t> starts;
  for (size_t s = 0; s + kFrame <= n; s += hop)
    starts.push_back(s);
  std::vector<double> rms(starts.size());
  double loudest = 0.0;
  for (size_t f = 0; f < starts.size(); ++f) {
    rms[f] = Rms(x, starts[f], starts[f] + kFrame);
    loudest = std::max(loudest, rms[f]);
  }
  if (loudest <= 0.0)
    return m;
  std::vector<size_t> loud;
  for (size_t f = 0; f < starts.size(); ++f) {
    if (rms[f] >= 0.1 * loudest)
      loud.push_back(f);
  }
  const size_t firstLoud = starts[loud.front()];
  const size_t lastLoud = starts[loud.back()];
  m.loudSeconds = static_cast<double>(lastLoud + kFrame - firstLoud) / kSampleRate;

  std::vector<double> dips, flatness, centroid, early, late, voiced;
  const double span = static_cast<double>(lastLoud - firstLoud);
  for (size_t f : loud) {
    const FramePitch pitch = YinPitch(x, starts[f]);
    const FrameSpectrum spectrum = Spectrum(x, starts[f]);
    dips.push_back(pitch.dip);
    flatness.push_back(spectrum.flatness);
    centroid.push_back(spectrum.centroidHz);
    if (std::isnan(pitch.hz))
      continue;
    voiced.push_back(pitch.hz);
    const double at = span > 0.0 ? static_cast<double>(starts[f] - firstLoud) / span : 0.5;
    if (at <= 1.0 / 3.0)
      early.push_back(pitch.hz);
    if (at >= 2.0 / 3.0)
      late.push_back(pitch.hz);
  }
  m.aperiodicity = Median(dips);
  m.flatness = Median(flatness);
  m.centroidHz = Median(centroid);
  m.voicedFraction = static_cast<double>(voiced.size()) / static_cast<double>(loud.size());
  m.startHz = Median(early);
  m.endHz = Median(late);
  m.trendSemitones = 12.0 * std::log2(m.endHz / m.startHz);
  if (!voiced.empty()) {
    const auto [low, high] = std::minmax_element(voiced.begin(), voiced.end());
    m.spreadSemitones = 12.0 * std::log2(*high / *low);
    m.turns = PitchTurns(voiced);
  }
  return m;
}

// Renders a patch as plimtone-render renders it after opening it in a fresh run with the
// given seed (default settings unless maxSize is given), and returns the final samples.
class PatchListener {
 public:
  explicit PatchListener(int32_t maxSize = kDefaultMaxSize) : settings_(maxSize) {
    std::string pattern = (std::filesystem::temp_directory_path() / "plim-listen-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      std::abort();
    folder_ = pattern;
    document_ = std::make_unique<PlimtoneDocument>(settings_, messages_, sound_, dialog_, fileOps_,
                                                   runState_, folder_ + "/",
                                                   RomFolders{{folder_ + "/rom"}}, progress_);
  }
  ~PatchListener() {
    document_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PatchListener(const PatchListener&) = delete;
  PatchListener& operator=(const PatchListener&) = delete;

  std::vector<int32_t> Render(const Patch& patch, uint32_t seed) {
    document_->patch() = patch;
    runState_.random.Seed(seed);
    runState_.feedbackState = 0;
    runState_.clockSeconds = [seed] { return seed; };
    if (!document_->RenderSound())
      return {};
    const Renderer& renderer = document_->renderer();
    return std::vector<int32_t>(renderer.mainBuffer(),
                                renderer.mainBuffer() + renderer.sampleCount());
  }

  SoundMeasures Measure(const Patch& patch, uint32_t seed) {
    return MeasureSound(Render(patch, seed));
  }

 private:
  class MaxSizeSettings : public DefaultSettings {
   public:
    explicit MaxSizeSettings(int32_t maxSize) : maxSize_(maxSize) {}
    int32_t ReadInt(const std::string& section, const std::string& key, int32_t fallback) override {
      return section == kSectionWave && key == kKeyMaxSize ? maxSize_ : fallback;
    }

   private:
    int32_t maxSize_;
  };

  std::string folder_;
  MaxSizeSettings settings_;
  NoMessages messages_;
  NoSound sound_;
  NoSaveDialog dialog_;
  StdFileOps fileOps_;
  NoProgress progress_;
  RunState runState_;
  std::unique_ptr<PlimtoneDocument> document_;
};

}  // namespace plim::testing
