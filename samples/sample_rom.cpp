#include "samples/sample_rom.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "samples/file_error.h"
#include "samples/safe_file.h"

namespace plim {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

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
  PutLittle32(bytes.data() + 8, static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i) {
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

SampleRom ReadSampleRom(const std::string& path) {
  errno = 0;
  std::FILE* raw = std::fopen(path.c_str(), "rb");
  if (raw == nullptr)
    throw FileError::FromErrno(errno, path);
  FilePtr file(raw);

  SampleRom rom;
  if (!HasSampleRomSignature(file.get())) {
    rom.status = SampleRomStatus::BadSignature;
    return rom;
  }
  unsigned char countBytes[4];
  if (std::fread(countBytes, 1, sizeof countBytes, file.get()) != sizeof countBytes) {
    // The count itself is cut off: there is nothing to play.
    rom.status = SampleRomStatus::TooLong;
    return rom;
  }
  const int32_t count = static_cast<int32_t>(GetLittle32(countBytes));
  if (count <= 0 || count > kRomMaxPlayableCount) {
    rom.status = SampleRomStatus::TooLong;
    return rom;
  }

  // Read in chunks so that the buffer only grows with the bytes the file really holds.
  const size_t wanted = static_cast<size_t>(count) * 2;
  std::vector<unsigned char> bytes;
  constexpr size_t kChunk = 65536;
  while (bytes.size() < wanted) {
    const size_t step = std::min(kChunk, wanted - bytes.size());
    const size_t before = bytes.size();
    bytes.resize(before + step);
    const size_t got = std::fread(bytes.data() + before, 1, step, file.get());
    bytes.resize(before + got);
    if (got < step)
      break;
  }

  // Samples missing at the end of a short file are silence.
  rom.samples.assign(static_cast<size_t>(count), 0);
  const size_t present = bytes.size() / 2;
  for (size_t i = 0; i < present; ++i)
    rom.samples[i] = GetLittle16(bytes.data() + 2 * i);
  rom.status = SampleRomStatus::Ok;
  return rom;
}

}  // namespace plim
