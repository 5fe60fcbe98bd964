// The picture of a sound, without widgets: which samples each pixel column of a waveform view
// shows and the lowest and highest of them, where the playback line stands, and the marks of
// the time scale. The desktop's waveform view paints what these give.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plim {

inline constexpr int32_t kSoundSampleRate = 44100;

// The samples a column shows: [begin, end), never empty while there are samples.
struct ColumnSamples {
  int64_t begin = 0;
  int64_t end = 0;
  bool operator==(const ColumnSamples&) const = default;
};

// Of count samples drawn over width columns, column c (0 <= c < width) spans the time from
// c x count / width to (c + 1) x count / width, counted in samples. It shows the samples that
// start within that span: ceil(c x count / width) up to but not including
// ceil((c + 1) x count / width), so that each sample lies in exactly one column and the columns
// share the samples out as evenly as whole samples allow. When no sample starts within the
// span (a sound with fewer samples than the picture has columns), the column shows the one
// sample playing at its left edge, floor(c x count / width): each sample then spans one or
// more neighbouring columns. The products are taken in 128 bits: nothing overflows for any
// count and width.
ColumnSamples SamplesOfColumn(int64_t count, int32_t width, int32_t column);

struct WaveformColumn {
  int16_t min = 0;
  int16_t max = 0;
  bool operator==(const WaveformColumn&) const = default;
};

// The lowest and highest sample of every column, width entries (none when there are no
// samples or width is not positive).
std::vector<WaveformColumn> WaveformColumns(std::span<const int16_t> samples, int32_t width);

// The column whose span holds the start of a sample (or of a playback position, in
// samples): floor(sample x width / count). A position before the start gives 0, one at or past
// the end width (beyond the picture).
int32_t ColumnOfSample(int64_t sample, int64_t count, int32_t width);

// The row of a value in a picture rows high: 32767 on row 0, -32768 on row rows - 1, the
// rows between in proportion, rounded down: row = floor((32767 - value) x (rows - 1) / 65535).
int32_t RowOfValue(int32_t value, int32_t rows);

// The marks of a time scale under a picture of count samples over width columns: a mark every
// step seconds, step the smallest of 0.001, 0.002, 0.005, 0.01, 0.02, ... seconds that keeps
// the marks at least minSpacing columns apart; the first at 0, the last at or before the end
// of the sound.
struct TimeMark {
  int32_t column = 0;  // the column whose span holds the mark's time (width at the very end)
  int64_t milliseconds = 0;
  std::string label;  // the time in seconds, with as many decimals as the step needs
  bool operator==(const TimeMark&) const = default;
};
std::vector<TimeMark> TimeScale(int64_t count, int32_t width, int32_t minSpacing);

// The length of count samples as the view writes it: seconds with three decimals ("0.750").
std::string LengthText(int64_t count);

}  // namespace plim
