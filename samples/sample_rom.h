// The sample ROM file: the 8 bytes "Plim ROM", a little-endian signed 32-bit sample count N,
// then N little-endian signed 16-bit samples. Shared by Plimtone and Tonekiln; depends on
// nothing but the standard library.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

#include "samples/file_read.h"

namespace plim {

inline constexpr char kRomSignature[8] = {'P', 'l', 'i', 'm', ' ', 'R', 'O', 'M'};
inline constexpr int32_t kRomHeaderSize = 12;
// Plimtone plays at most this many samples; a longer ROM is ignored by the generator.
inline constexpr int32_t kRomMaxPlayableCount = 100000;

// Writes the signature, count and the samples to path, replacing any file of that name only
// once the new one is complete (samples/safe_file.h). A negative count is written as 0.
// Throws FileError (samples/file_error.h) naming path when the file cannot be created or
// written completely; the previous file is then unchanged.
void WriteSampleRom(const std::string& path, const int16_t* samples, int32_t count);

// Reads the next 8 bytes of an opened file and tells whether they are the signature. A file
// with fewer than 8 bytes left gives false.
bool HasSampleRomSignature(std::istream& file);
bool HasSampleRomSignature(std::FILE* file);
bool HasSampleRomSignature(ReadOnlyFile& file);

enum class SampleRomStatus {
  Ok,            // samples holds exactly N values
  BadSignature,  // the first 8 bytes are not the signature (or the file is shorter)
  TooLong,       // the count is unusable: above 100000, or 0 or less, or cut off
};

struct SampleRom {
  SampleRomStatus status = SampleRomStatus::BadSignature;
  std::vector<int16_t> samples;  // empty unless status is Ok
};

// Reads a sample ROM file in one pass without seeking. A count of 0 or less cannot be played
// (one cycle needs at least one sample), so it is ignored the same way as a count above
// 100000. When the file ends before N samples, the samples that are present are read and the
// missing ones are silence (0). Memory grows only with the bytes actually read, plus the zero
// padding up to N (at most 100000 samples). Throws FileError when the file cannot be opened.
SampleRom ReadSampleRom(const std::string& path);

}  // namespace plim
