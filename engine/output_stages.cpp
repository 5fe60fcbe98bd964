#include "engine/output_stages.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/sample_math.h"

namespace plim {

namespace {
constexpr double kFull = 2147483647.0;

}  // namespace

void TurnStage::Run(int32_t* buf, int32_t begin, int32_t end) const {
  for (int32_t i = begin; i < end; ++i) {
    const int32_t x = buf[i];
    buf[i] = x > 0 ? kFullScale - x : WrapSub(kSampleMin, x);
  }
}

void SineFmStage::Run(int32_t* buf, int32_t begin, int32_t end) const {
  // Held and quantised sounds repeat values: reuse the last result then.
  int32_t lastIn = 0;
  int32_t lastOut = 0;  // sin(0) = 0
  for (int32_t i = begin; i < end; ++i) {
    const int32_t x = buf[i];
    if (x != lastIn) {
      lastIn = x;
      lastOut = TruncWrap(std::sin(x / kFull * 6.28318) * kFull);
    }
    buf[i] = lastOut;
  }
}

void SawFmStage::Run(int32_t* buf, int32_t begin, int32_t end) const {
  for (int32_t i = begin; i < end; ++i)
    buf[i] = TruncWrap((buf[i] / kFull - 0.5) * kFull);
}

void TimesZ1Stage::Run(int32_t* buf, int32_t begin, int32_t end) {
  int32_t previous = previous_;
  for (int32_t i = begin; i < end; ++i) {
    const int32_t x = buf[i];
    buf[i] = TruncWrap(static_cast<double>(x) * previous / kFull);
    previous = x;
  }
  previous_ = previous;
}

void PlusZ2Stage::Run(int32_t* buf, int32_t begin, int32_t end) {
  int32_t back1 = back1_;
  int32_t back2 = back2_;
  for (int32_t i = begin; i < end; ++i) {
    const int32_t x = buf[i];
    buf[i] = x / 2 + back2 / 2;
    back2 = back1;
    back1 = x;
  }
  back1_ = back1;
  back2_ = back2;
}

void MinusZ8Stage::Run(int32_t* buf, int32_t begin, int32_t end) {
  std::array<int32_t, 9> ring = ring_;
  int32_t write = write_;
  int32_t read = read_;
  for (int32_t i = begin; i < end; ++i) {
    const int32_t x = buf[i];
    const int32_t delayed = ring[read];
    ring[write] = x;
    buf[i] = WrapSub(x / 2, delayed / 2);
    write = read;
    read = read == 8 ? 0 : read + 1;
  }
  ring_ = ring;
  write_ = write;
  read_ = read;
}

void ChangeStage::Run(int32_t* buf, int32_t begin, int32_t end) {
  // Every odd-numbered sample repeats the even-numbered one before it.
  int32_t i = begin;
  if (i < end && (i & 1) != 0) {
    buf[i] = held_;
    ++i;
  }
  for (; i + 1 < end; i += 2)
    buf[i + 1] = buf[i];
  if (i < end)
    held_ = buf[i];  // the block ends on an even-numbered sample
}

void SmoothStage::Run(int32_t* buf, int32_t begin, int32_t end) {
  int32_t acc = acc_;
  for (int32_t i = begin; i < end; ++i) {
    const int32_t y = acc / 4;
    acc = WrapSub(WrapAdd(acc, buf[i] / 8), y);
    buf[i] = y;
  }
  acc_ = acc;
}

void OneBitStage::Run(int32_t* buf, int32_t begin, int32_t end) const {
  for (int32_t i = begin; i < end; ++i)
    buf[i] = buf[i] < 0 ? 0 : kFullScale;
}

OptionChainStages::OptionChainStages(const PatchParams& p) {
  if (p.optTurn != 0)
    turn.emplace();
  if (p.optSineFm != 0)
    sineFm.emplace();
  if (p.optSawFm != 0)
    sawFm.emplace();
  if (p.optTimesZ1 != 0)
    timesZ1.emplace();
  if (p.optPlusZ2 != 0)
    plusZ2.emplace();
  if (p.optMinusZ8 != 0)
    minusZ8.emplace();
  if (p.optChange != 0)
    change.emplace();
  if (p.optSmooth != 0)
    smooth.emplace();
  if (p.optOneBit != 0)
    oneBit.emplace();
}

void OptionChainStages::AddTo(StageList& list) {
  if (turn)
    list.Add(*turn);
  if (sineFm)
    list.Add(*sineFm);
  if (sawFm)
    list.Add(*sawFm);
  if (timesZ1)
    list.Add(*timesZ1);
  if (plusZ2)
    list.Add(*plusZ2);
  if (minusZ8)
    list.Add(*minusZ8);
  if (change)
    list.Add(*change);
  if (smooth)
    list.Add(*smooth);
  if (oneBit)
    list.Add(*oneBit);
}

namespace {

// True when a gain computed from two levels lies within [0, 1 + a few ulps]: then gain times
// any sample truncates into -2147483648..2147483647, where a plain conversion gives exactly
// what TruncWrap gives, and the loop can use packed conversions.
inline bool LevelsWithinRange(double y0, double y1) {
  return y0 >= 0.0 && y0 <= 100.0 && y1 >= 0.0 && y1 <= 100.0;
}

}  // namespace

AmpEnvelopeStage::AmpEnvelopeStage(const Envelope& envelope, int32_t n) {
  const auto& pt = envelope.points;
  int32_t t = 0;
  for (int s = 0; s < 4; ++s) {
    const int32_t len = TruncWrap((pt[s + 1].x - pt[s].x) * n / 100);
    if (len <= 0)
      continue;
    Segment& segment = segments_[static_cast<size_t>(s)];
    segment.start = t;
    segment.steps = std::min(len, n - t);
    segment.len = len;
    segment.y0 = pt[s].y;
    segment.y1 = pt[s + 1].y;
    t += segment.steps;
  }
  // Left over by the truncated segment lengths: the envelope's last level, applied like a
  // level inside a segment (a final level of 0 silences them).
  tailStart_ = t;
  last_ = pt[4].y;
}

void AmpEnvelopeStage::Run(int32_t* buf, int32_t begin, int32_t end) const {
  for (const Segment& s : segments_) {
    const int32_t from = std::max(begin, s.start) - s.start;
    const int32_t to = std::min(end, s.start + s.steps) - s.start;
    if (from >= to)
      continue;
    const int32_t len = s.len;
    const double y0 = s.y0;
    const double y1 = s.y1;
    int32_t* segment = buf + s.start;
    if (LevelsWithinRange(y0, y1)) {
      for (int32_t k = from; k < to; ++k) {
        segment[k] = static_cast<int32_t>(((len - k) * y0 / len + k * y1 / len) / 100 * segment[k]);
      }
    } else {
      for (int32_t k = from; k < to; ++k) {
        segment[k] = TruncWrap(((len - k) * y0 / len + k * y1 / len) / 100 * segment[k]);
      }
    }
  }
  for (int32_t t = std::max(begin, tailStart_); t < end; ++t)
    buf[t] = TruncWrap(last_ / 100 * buf[t]);
}

void DistortionStage::Run(int32_t* buf, int32_t begin, int32_t end) const {
  const double gain = gain_;
  const double soft = soft_;
  auto distort = [gain, soft](int32_t x) {
    const double c = std::clamp(x * gain, -2147483647.0, 2147483647.0);
    return (c + x * soft) / (1 + soft);
  };
  if (soft >= 0.0) {
    // A blend of a clipped value and the sample itself stays within -2147483648..2147483647
    // after truncation: a plain conversion gives exactly what TruncWrap gives.
    for (int32_t i = begin; i < end; ++i)
      buf[i] = static_cast<int32_t>(distort(buf[i]));
  } else {
    for (int32_t i = begin; i < end; ++i)
      buf[i] = TruncWrap(distort(buf[i]));
  }
}

void NormalizeScaleStage::Run(int32_t* buf, int32_t begin, int32_t end) const {
  // Every |sample| <= peak < 2147483647, so |sample * factor| stays below 2147483648 even
  // after rounding: a plain conversion gives exactly what TruncWrap gives.
  const double factor = factor_;
  for (int32_t i = begin; i < end; ++i)
    buf[i] = static_cast<int32_t>(buf[i] * factor);
}

void MasterVolumeStage::Run(int32_t* buf, int32_t begin, int32_t end) const {
  const int32_t volume = volume_;
  for (int32_t i = begin; i < end; ++i)
    buf[i] = WrapMul(buf[i] / 100, volume);
}

}  // namespace plim
