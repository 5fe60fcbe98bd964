#include "document/wav_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "samples/safe_file.h"

namespace plim {
namespace {

void PutU16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value & 0xFFu);
  out[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFFu);
  }
}

}  // namespace

std::array<uint8_t, kWaveHeaderBytes> MakeWaveHeader(uint32_t sampleCount) {
  // The data size is 2 bytes per sample; the RIFF size counts everything after its field.
  const uint32_t dataBytes = sampleCount * 2u;
  std::array<uint8_t, kWaveHeaderBytes> header{};
  uint8_t* p = header.data();
  std::memcpy(p + 0, "RIFF", 4);
  PutU32(p + 4, dataBytes + 36u);
  std::memcpy(p + 8, "WAVE", 4);
  std::memcpy(p + 12, "fmt ", 4);
  PutU32(p + 16, 16);  // format chunk size
  PutU16(p + 20, 1);   // PCM
  PutU16(p + 22, 1);   // mono
  PutU32(p + 24, kWaveSampleRate);
  PutU32(p + 28, kWaveSampleRate * 2u);  // bytes per second
  PutU16(p + 32, 2);                     // block alignment
  PutU16(p + 34, 16);                    // bits per sample
  std::memcpy(p + 36, "data", 4);
  PutU32(p + 40, dataBytes);
  return header;
}

namespace {

void WriteWaveInto(SafeFileWriter& file, const int32_t* main, int32_t count,
                   int16_t* outputBuffer) {
  const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0u;

  const auto header = MakeWaveHeader(n);
  file.Write(header.data(), header.size());

  // The samples go out in pieces converted into the start of outputBuffer: a long sound then
  // touches a few pages of it rather than all of them (fresh memory costs a page fault each).
  constexpr uint32_t kPiece = 8192;
  for (uint32_t start = 0; start < n; start += kPiece) {
    const uint32_t length = std::min(kPiece, n - start);
    for (uint32_t i = 0; i < length; ++i) {
      // Arithmetic shift: the upper 16 bits as a signed value (C++20 defines >> on negatives).
      auto sample = static_cast<int16_t>(main[start + i] >> 16);
      if constexpr (std::endian::native == std::endian::big) {
        const auto bits = static_cast<uint16_t>(sample);
        sample = static_cast<int16_t>(static_cast<uint16_t>((bits << 8) | (bits >> 8)));
      }
      outputBuffer[i] = sample;
    }
    file.Write(outputBuffer, size_t{length} * sizeof(int16_t));
  }

  file.Commit();
}

}  // namespace

void WriteWaveFile(const std::string& path, const int32_t* main, int32_t count,
                   int16_t* outputBuffer, FileDurability durability) {
  // A program reading the previous file meanwhile keeps reading it whole: the new file takes
  // its name only when complete.
  SafeFileWriter file(path, durability);
  WriteWaveInto(file, main, count, outputBuffer);
}

void WriteScratchWaveFile(int folderFd, const std::string& name, const std::string& shownPath,
                          const int32_t* main, int32_t count, int16_t* outputBuffer) {
  SafeFileWriter file(folderFd, name, shownPath);
  WriteWaveInto(file, main, count, outputBuffer);
}

}  // namespace plim
