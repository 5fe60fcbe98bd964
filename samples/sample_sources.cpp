#include "samples/sample_sources.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/sample_math.h"
#include "samples/file_error.h"
#include "samples/file_read.h"
#include "samples/sample_rom.h"
#include "samples/wave_header.h"

namespace plim {
namespace {

// Only a regular file (or a link to one) counts as a source: an empty path, the rom folder
// itself, a missing file or a device/pipe (which could block a read) leave the generator silent.
bool IsRegularFile(const std::string& path) {
  if (path.empty())
    return false;
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Opens a source file, or shows the file-error message naming it and returns nothing.
std::optional<ReadOnlyFile> OpenSource(const std::string& path, MessageSink& messages) {
  std::optional<ReadOnlyFile> file;
  try {
    file.emplace(path);
  } catch (const FileError& error) {
    messages.ShowMessage(error.what(), MessageIcon::Warning);
  }
  return file;
}

// A 16-bit value in the upper half of the 32-bit sample scale.
int32_t ToSampleScale(int32_t value) {
  return WrapMul(value, 65536);
}

}  // namespace

void RenderWaveSource(const std::string& wavePath, double period, int32_t /*count*/,
                      int32_t maxSize, int32_t* out, int32_t capacity, MessageSink& messages) {
  if (!IsRegularFile(wavePath))
    return;
  std::optional<ReadOnlyFile> file = OpenSource(wavePath, messages);
  if (!file)
    return;
  const std::optional<uint32_t> dataSize = CheckWaveHeader(*file, messages);
  if (!dataSize || maxSize <= 0 || out == nullptr || capacity <= 0)
    return;

  // Read at most maxSize samples, fewer when the chunk or the file ends first. The array is
  // conceptually maxSize long and zero-filled; only the part the file fills is held, reads
  // beyond it give 0.
  const uint64_t byteLimit = std::min<uint64_t>(*dataSize, 2 * static_cast<uint64_t>(maxSize));
  const std::vector<uint8_t> bytes = file->ReadUpTo(byteLimit);
  file.reset();
  const int64_t n = static_cast<int64_t>(bytes.size() / 2);
  std::vector<int16_t> v(static_cast<size_t>(n) + 1, 0);
  for (int64_t i = 0; i < n; ++i)
    v[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  auto at = [&v, n](int64_t index) -> double { return index < n ? v[index] : 0.0; };

  const double step = (100.0 / period) / std::pow(2.0, 1.0 / 4.0);
  const double lastPosition = static_cast<double>(maxSize - 1);
  const int64_t writable = std::min<int64_t>(n, capacity);
  for (int64_t j = 0; j < writable; ++j) {
    const double pos = static_cast<double>(j) * step;
    // Also stops on NaN and on a negative position (a period that is not positive).
    if (!(pos < lastPosition) || pos < 0.0)
      break;
    const int64_t m = static_cast<int64_t>(pos);
    const double f = pos - static_cast<double>(m);
    const int32_t value = TruncWrap(at(m) * (1 - f) + at(m + 1) * f);
    out[j] = ToSampleScale(value);
  }
}

void RenderRomSource(const std::string& romPath, double period, int32_t count, int32_t* out,
                     int32_t capacity, MessageSink& messages) {
  if (!IsRegularFile(romPath))
    return;
  SampleRom rom;
  try {
    rom = ReadSampleRom(romPath);
  } catch (const FileError& error) {
    messages.ShowMessage(error.what(), MessageIcon::Warning);
    return;
  }
  if (rom.status == SampleRomStatus::BadSignature) {
    messages.ShowMessage(kRomBrokenMessage, MessageIcon::Warning);
    return;
  }
  if (rom.status != SampleRomStatus::Ok || rom.samples.empty() || out == nullptr)
    return;

  const int64_t sampleCount = static_cast<int64_t>(rom.samples.size());
  std::vector<int16_t>& a = rom.samples;
  a.push_back(a[0]);  // wrap-around guard: a[N] = a[0]
  const double n = static_cast<double>(sampleCount);
  const int32_t length = std::min(count, capacity);
  for (int32_t i = 0; i < length; ++i) {
    const double x = (static_cast<double>(i) / period) * n;
    if (!std::isfinite(x))
      continue;  // no position to play from: leave silence
    int64_t c = 0;
    double f = 0.0;
    if (std::fabs(x) < 9223372036854775808.0) {
      // The phase is truncated exactly in 64 bits, then taken modulo N.
      const int64_t whole = static_cast<int64_t>(x);
      c = whole % sampleCount;
      f = x - static_cast<double>(whole);
    } else {
      // Beyond 64 bits x is a whole number; fmod gives its exact residue.
      c = static_cast<int64_t>(std::fmod(x, n));
    }
    if (c < 0)
      c += sampleCount;  // keep a backward phase inside the table
    const int32_t value = TruncWrap(a[c] * (1 - f) + a[c + 1] * f);
    out[i] = ToSampleScale(value);
  }
}

std::optional<int32_t> ImportWaveFileChecked(const std::string& path, MessageSink& messages) {
  // Only a regular file can be imported; anything else (or an unopenable file) imports
  // nothing, without a message.
  if (!IsRegularFile(path))
    return std::nullopt;
  std::optional<ReadOnlyFile> file;
  try {
    file.emplace(path);
  } catch (const FileError&) {
    return std::nullopt;
  }
  const std::optional<uint32_t> dataSize = CheckWaveHeader(*file, messages);
  if (!dataSize)
    return std::nullopt;
  return static_cast<int32_t>(*dataSize / 2);
}

int32_t ImportWaveFile(const std::string& path, MessageSink& messages) {
  return ImportWaveFileChecked(path, messages).value_or(0);
}

}  // namespace plim
