// The header of a WAV file in the one layout the programs read: a RIFF file with a 16-byte PCM
// format chunk, mono, 16 bits, 44100 Hz, then the data chunk. Reading it tells which check
// failed first; each program words and handles the failure in its own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "samples/file_read.h"

namespace plim {

enum class WaveHeaderStatus {
  Ok,
  Broken,    // not this layout, or the file ends inside the header
  NotMono,   // the layout, but not one channel
  Not44k,    // mono, but not 44100 Hz
  Not16Bit,  // mono 44100 Hz, but not 16 bits
};

// Where the data chunk may start.
enum class DataChunkPlacement {
  // Directly after the format chunk: the 44-byte header and nothing else.
  Adjacent,
  // Within the next 21 bytes, found by its first letter 'd' (then "ata" must follow at once),
  // so that one short chunk (a 12-byte "fact" chunk, say) may sit in between.
  AfterShortChunk,
};

// How a header whose samples are not 16-bit integers is told apart from a broken one.
enum class SampleFormatCheck {
  // The rates are checked before the bits: only a 16-byte PCM format chunk with the rates of
  // 16-bit samples but other bits is Not16Bit; float samples, or 8 bits with their own rates,
  // are Broken.
  RatesFirst,
  // The sample format is named: integer samples of another size and float samples, in a
  // 16-, 18- or 40-byte format chunk (PCM, float or extensible), are Not16Bit once the file is
  // mono at 44100 Hz, whatever their rates. Only 16-bit PCM in the 16-byte chunk with its own
  // rates is read on.
  NamesTheFormat,
};

struct WaveHeader {
  WaveHeaderStatus status = WaveHeaderStatus::Broken;
  uint32_t dataSize = 0;  // in bytes, as stored (the file may hold fewer); 0 unless Ok
};

// Reads up to size bytes into buffer and returns how many arrived.
using WaveByteSource = std::function<size_t(void* buffer, size_t size)>;

// Reads the header field by field from the source's current position (the file's start) and
// stops at the first failing check. On success the source stands at the first sample. The
// RIFF size is not checked. A source that ends inside a field is Broken, whatever the field
// would have said.
WaveHeader ReadWaveHeader(const WaveByteSource& read, DataChunkPlacement placement,
                          SampleFormatCheck check = SampleFormatCheck::RatesFirst);
inline WaveHeader ReadWaveHeader(ReadOnlyFile& file, DataChunkPlacement placement,
                                 SampleFormatCheck check = SampleFormatCheck::RatesFirst) {
  return ReadWaveHeader([&file](void* buffer, size_t size) { return file.Read(buffer, size); },
                        placement, check);
}

// The sample bytes of a WAV file in the layout the programs write (the 44-byte header:
// DataChunkPlacement::Adjacent), little-endian 16-bit samples, as the desktop plays and shows
// the sound: a data size larger than the file holds is cut to what is there, and to limitBytes;
// an odd last byte is no sample. Nothing for any other layout, for a file that cannot be read,
// and for anything but a regular file (a pipe or device is never read: it could wait forever).
std::optional<std::vector<uint8_t>> ReadOwnWaveData(const std::string& path, uint64_t limitBytes);

}  // namespace plim
