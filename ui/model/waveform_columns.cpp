#include "ui/model/waveform_columns.h"

#include <algorithm>
#include <cstdio>

namespace plim {

namespace {

// a x b / c rounded down and up, for a, b >= 0 and c > 0, the product taken in 128 bits.
int64_t FloorMulDiv(int64_t a, int64_t b, int64_t c) {
  return static_cast<int64_t>(static_cast<__int128>(a) * b / c);
}
int64_t CeilMulDiv(int64_t a, int64_t b, int64_t c) {
  return static_cast<int64_t>((static_cast<__int128>(a) * b + c - 1) / c);
}

}  // namespace

ColumnSamples SamplesOfColumn(int64_t count, int32_t width, int32_t column) {
  if (count <= 0 || width <= 0 || column < 0 || column >= width)
    return {};
  const int64_t begin = CeilMulDiv(column, count, width);
  const int64_t end = CeilMulDiv(int64_t{column} + 1, count, width);
  if (begin < end)
    return {begin, end};
  // No sample starts within the column's span: the one playing at its left edge.
  const int64_t playing = FloorMulDiv(column, count, width);
  return {playing, playing + 1};
}

std::vector<WaveformColumn> WaveformColumns(std::span<const int16_t> samples, int32_t width) {
  std::vector<WaveformColumn> columns;
  const auto count = static_cast<int64_t>(samples.size());
  if (count == 0 || width <= 0)
    return columns;
  columns.resize(static_cast<size_t>(width));
  for (int32_t c = 0; c < width; ++c) {
    const ColumnSamples range = SamplesOfColumn(count, width, c);
    const auto first = samples.begin() + range.begin;
    const auto last = samples.begin() + range.end;
    // Two plain reductions: the compiler turns each into vector minimum / maximum.
    int16_t low = *first;
    int16_t high = *first;
    for (auto it = first; it != last; ++it) {
      low = std::min(low, *it);
      high = std::max(high, *it);
    }
    columns[static_cast<size_t>(c)] = {low, high};
  }
  return columns;
}

int32_t ColumnOfSample(int64_t sample, int64_t count, int32_t width) {
  if (count <= 0 || width <= 0 || sample <= 0)
    return 0;
  if (sample >= count)
    return width;
  return static_cast<int32_t>(FloorMulDiv(sample, width, count));
}

int32_t RowOfValue(int32_t value, int32_t rows) {
  if (rows <= 1)
    return 0;
  const int32_t clamped = std::clamp(value, -32768, 32767);
  return static_cast<int32_t>(FloorMulDiv(32767 - clamped, rows - 1, 65535));
}

std::vector<TimeMark> TimeScale(int64_t count, int32_t width, int32_t minSpacing) {
  std::vector<TimeMark> marks;
  if (count <= 0 || width <= 0)
    return marks;
  // Mark times in milliseconds; a mark at ms milliseconds is at sample ms x 44100 / 1000, in
  // the column floor(ms x 44.1 x width / count), all in integers.
  auto columnOf = [&](int64_t ms) {
    return static_cast<int32_t>(FloorMulDiv(ms * kSoundSampleRate, width, count * 1000));
  };
  int64_t step = 1;
  for (int64_t decade = 1;; decade *= 10) {
    bool found = false;
    for (int64_t factor : {1, 2, 5}) {
      step = factor * decade;
      if (columnOf(step) >= minSpacing || step * kSoundSampleRate >= count * 1000) {
        found = true;
        break;
      }
    }
    if (found)
      break;
  }
  const int decimals = step % 1000 == 0 ? 0 : step % 100 == 0 ? 1 : step % 10 == 0 ? 2 : 3;
  for (int64_t ms = 0; ms * kSoundSampleRate <= count * 1000; ms += step) {
    char text[32];
    if (decimals == 0) {
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(ms / 1000));
    } else {
      int64_t fraction = ms % 1000;
      for (int d = 3; d > decimals; --d)
        fraction /= 10;
      std::snprintf(text, sizeof text, "%lld.%0*lld", static_cast<long long>(ms / 1000), decimals,
                    static_cast<long long>(fraction));
    }
    marks.push_back({columnOf(ms), ms, text});
  }
  return marks;
}

std::string LengthText(int64_t count) {
  const int64_t ms = count <= 0 ? 0 : (count * 1000 + kSoundSampleRate / 2) / kSoundSampleRate;
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return text;
}

}  // namespace plim
