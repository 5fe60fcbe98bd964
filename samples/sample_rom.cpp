/*
 * Writes and reads the sample ROM layout. WriteSampleRom builds the 12-byte header and the
 * little-endian samples in one buffer. ReadSampleRom reads one ReadOnlyFile front to back: the
 * signature, then the count, then the samples. Each signature check consumes the first 8 bytes of
 * its stream, so a reader calls one first and reads the count from where it stops.
 */
#include "samples/sample_rom.h"

#include <cstring>

#include "samples/safe_file.h"

namespace plim {
namespace {

void PutLittle32(unsigned char* out, uint32_t value) {
  out[0] = static_cast<unsigned char>(value);
  out[1] = static_cast<unsigned char>(value >> 8);
  out[2] = static_cast<unsigned char>(value >> 16);
  out[3] = static_cast<unsigned char>(value >> 24);
}

uint32_t GetLittle32(const unsigned char* in) {
  return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
         (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

int16_t GetLittle16(const unsigned char* in) {
  // Two's complement: the bytes FE FF give 0xFFFE, which reads as -2.
  return static_cast<int16_t>(static_cast<uint16_t>(in[0] | (in[1] << 8)));
}

}  // namespace

void WriteSampleRom(const std::string& path, const int16_t* samples, int32_t count) {
  if (count < 0 || samples == nullptr)
    count = 0;
  // The whole file is assembled in memory and written with one call.
  const size_t sampleBytes = static_cast<size_t>(count) * 2;
  std::vector<unsigned char> bytes(kRomHeaderSize + sampleBytes);
  std::memcpy(bytes.data(), kRomSignature, sizeof kRomSignature);
  // The count sits right after the 8-byte signature; with count 3 the file is 12 + 6 = 18 bytes.
  PutLittle32(bytes.data() + 8, static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // The cast to unsigned lets the shifts split the two's-complement bits, so -2 is stored low
    // byte first as FE FF.
    const uint16_t value = static_cast<uint16_t>(samples[i]);
    bytes[kRomHeaderSize + 2 * static_cast<size_t>(i)] = static_cast<unsigned char>(value);
    bytes[kRomHeaderSize + 2 * static_cast<size_t>(i) + 1] = static_cast<unsigned char>(value >> 8);
  }

  WriteFileSafely(path, bytes.data(), bytes.size());
}

bool HasSampleRomSignature(std::istream& file) {
  char head[sizeof kRomSignature];
  file.read(head, sizeof head);
  if (file.gcount() != static_cast<std::streamsize>(sizeof head))
    return false;
  return std::memcmp(head, kRomSignature, sizeof head) == 0;
}

bool HasSampleRomSignature(std::FILE* file) {
  if (file == nullptr)
    return false;
  char head[sizeof kRomSignature];
  if (std::fread(head, 1, sizeof head, file) != sizeof head)
    return false;
  return std::memcmp(head, kRomSignature, sizeof head) == 0;
}

bool HasSampleRomSignature(ReadOnlyFile& file) {
  char head[sizeof kRomSignature];
  if (file.Read(head, sizeof head) != sizeof head)
    return false;
  return std::memcmp(head, kRomSignature, sizeof head) == 0;
}

SampleRom ReadSampleRom(const std::string& path) {
  ReadOnlyFile file(path);
  SampleRom rom;
  if (!HasSampleRomSignature(file)) {
    rom.status = SampleRomStatus::BadSignature;
    return rom;
  }
  unsigned char countBytes[4];
  if (file.Read(countBytes, sizeof countBytes) != sizeof countBytes) {
    // The count itself is cut off: there is nothing to play.
    rom.status = SampleRomStatus::TooLong;
    return rom;
  }
  // A stored count with its top bit set comes out negative here and is refused below, the same way
  // as a zero count.
  const int32_t count = static_cast<int32_t>(GetLittle32(countBytes));
  if (count <= 0 || count > kRomMaxPlayableCount) {
    rom.status = SampleRomStatus::TooLong;
    return rom;
  }

  const std::vector<uint8_t> bytes = file.ReadUpTo(static_cast<uint64_t>(count) * 2);

  // Samples missing at the end of a short file are silence.
  rom.samples.assign(static_cast<size_t>(count), 0);
  // Dividing by 2 drops an odd trailing byte; with count 5 and 7 bytes left, 3 samples are read
  // and the last 2 stay 0.
  const size_t present = bytes.size() / 2;
  for (size_t i = 0; i < present; ++i)
    rom.samples[i] = GetLittle16(bytes.data() + 2 * i);
  rom.status = SampleRomStatus::Ok;
  return rom;
}

}  // namespace plim
