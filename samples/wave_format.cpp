/*
 * Parses a WAV header from any byte source in strict field order and stops at the first check that
 * fails. It also reads the sample bytes of files in the 44-byte layout. FieldReader turns the byte
 * source into all-or-nothing reads of tags and little-endian integers. ReadWaveHeader walks the
 * fields with it, so each read advances the source and the data size is the last field taken.
 * ReadOwnWaveData checks the header with the data chunk adjacent, then reads the samples from
 * where the header left off.
 */
#include "samples/wave_format.h"

#include <algorithm>
#include <cstring>

#include "samples/file_error.h"

namespace plim {
namespace {

class FieldReader {
 public:
  explicit FieldReader(const WaveByteSource& read) : read_(read) {}

  // Each read either delivers all its bytes or fails (the file ended inside the header).
  bool Bytes(void* out, size_t size) { return read_(out, size) == size; }
  bool Tag(const char* expected, size_t size) {
    // Sized for the longest tag, "WAVEfmt "; size must be at most 8.
    char buffer[8];
    return Bytes(buffer, size) && std::memcmp(buffer, expected, size) == 0;
  }
  bool U16(uint16_t& value) {
    unsigned char b[2];
    if (!Bytes(b, 2))
      return false;
    value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool U32(uint32_t& value) {
    unsigned char b[4];
    if (!Bytes(b, 4))
      return false;
    value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
            (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }

 private:
  const WaveByteSource& read_;
};

// Skips to just past the data chunk's first letter 'd' among the next 21 bytes.
bool FindDataChunkStart(FieldReader& in) {
  // Looking at 21 bytes lets a chunk of up to 20 bytes sit before the data (a 12-byte "fact" chunk
  // puts 'd' 13th). The first 'd' seen ends the search, and the caller's "ata" check then decides.
  for (int examined = 0; examined < 21; ++examined) {
    char c = 0;
    if (!in.Bytes(&c, 1))
      return false;
    if (c == 'd')
      return true;
  }
  return false;
}

}  // namespace

WaveHeader ReadWaveHeader(const WaveByteSource& read, DataChunkPlacement placement,
                          SampleFormatCheck check) {
  auto fail = [](WaveHeaderStatus status) { return WaveHeader{status, 0}; };
  const WaveHeader broken = fail(WaveHeaderStatus::Broken);
  FieldReader in(read);
  uint32_t riffSize = 0, formatSize = 0, sampleRate = 0, byteRate = 0, dataSize = 0;
  uint16_t formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
  constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
  const bool namesFormat = check == SampleFormatCheck::NamesTheFormat;

  // The WAVE id and the format chunk id are adjacent, so they are matched as one 8-byte tag.
  if (!in.Tag("RIFF", 4) || !in.U32(riffSize) || !in.Tag("WAVEfmt ", 8))
    return broken;
  if (!in.U32(formatSize) || !in.U16(formatTag))
    return broken;
  // The one layout read to its samples: 16-bit PCM in a 16-byte format chunk.
  const bool plainPcm = formatSize == 16 && formatTag == kPcm;
  const bool namedFormat = (formatSize == 16 || formatSize == 18 || formatSize == 40) &&
                           (formatTag == kPcm || formatTag == kFloat || formatTag == kExtensible);
  // Under RatesFirst only the plain PCM layout passes; NamesTheFormat lets the other named layouts
  // on so that their bits can be reported.
  if (!plainPcm && !(namesFormat && namedFormat))
    return broken;
  if (!in.U16(channels))
    return broken;
  if (channels != 1)
    return fail(WaveHeaderStatus::NotMono);
  if (!in.U32(sampleRate))
    return broken;
  if (sampleRate != 44100)
    return fail(WaveHeaderStatus::Not44k);
  if (!in.U32(byteRate) || !in.U16(blockAlign) || !in.U16(bitsPerSample))
    return broken;
  // Named, the bits or the float tag tell the format before the rates are looked at.
  if (namesFormat && (bitsPerSample != 16 || formatTag == kFloat))
    return fail(WaveHeaderStatus::Not16Bit);
  // 88200 is 44100 samples of 2 bytes, and a blockAlign of 2 is one 2-byte channel; under
  // RatesFirst an 8-bit file with its own rates stops here as Broken.
  if (!plainPcm || byteRate != 88200 || blockAlign != 2)
    return broken;
  if (bitsPerSample != 16)
    return fail(WaveHeaderStatus::Not16Bit);

  const bool dataTag = placement == DataChunkPlacement::Adjacent
                           ? in.Tag("data", 4)
                           : FindDataChunkStart(in) && in.Tag("ata", 3);
  if (!dataTag || !in.U32(dataSize))
    return broken;
  return {WaveHeaderStatus::Ok, dataSize};
}

std::optional<std::vector<uint8_t>> ReadOwnWaveData(const std::string& path, uint64_t limitBytes) {
  try {
    ReadOnlyFile file(path);
    if (!file.IsRegularFile())
      return std::nullopt;
    const WaveHeader header = ReadWaveHeader(file, DataChunkPlacement::Adjacent);
    if (header.status != WaveHeaderStatus::Ok)
      return std::nullopt;
    std::vector<uint8_t> bytes = file.ReadUpTo(std::min<uint64_t>(header.dataSize, limitBytes));
    // Clearing the low bit drops an odd last byte: 7 bytes become 6.
    bytes.resize(bytes.size() & ~size_t{1});
    return bytes;
  } catch (const FileError&) {
    return std::nullopt;
  }
}

}  // namespace plim
