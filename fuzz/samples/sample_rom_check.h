// Arbitrary bytes as a sample ROM file: the reader's result must match the bytes, and the ROM
// source must stay inside its table and its buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/samples/fuzz_scratch_file.h"
#include "fuzz/samples/wave_header_check.h"
#include "samples/sample_rom.h"
#include "samples/sample_sources.h"

namespace plim {

// The expected result is derived straight from the bytes, then compared with what ReadSampleRom
// returned for the same bytes written to a scratch file.
inline void CheckSampleRomBytes(const uint8_t* data, size_t size) {
  using fuzzing::Require;
  const std::string path = fuzzing::ScratchPath("rom.rom");
  fuzzing::WriteScratch(path, data, size);
  const SampleRom rom = ReadSampleRom(path);

  // Fewer than 8 bytes, or a first 8 that differ from kRomSignature, must give BadSignature with
  // no samples.
  const bool signature = size >= 8 && std::memcmp(data, kRomSignature, 8) == 0;
  if (!signature) {
    Require(rom.status == SampleRomStatus::BadSignature && rom.samples.empty());
  } else if (size < 12) {
    Require(rom.status == SampleRomStatus::TooLong && rom.samples.empty());
  } else {
    // The count is the little-endian 32-bit value at bytes 8..11, taken as signed: bytes 06 00 00
    // 00 give 6, and a set top bit gives a negative count that fails the count < 1 test.
    const int32_t count = static_cast<int32_t>(
        static_cast<uint32_t>(data[8]) | (static_cast<uint32_t>(data[9]) << 8) |
        (static_cast<uint32_t>(data[10]) << 16) | (static_cast<uint32_t>(data[11]) << 24));
    if (count < 1 || count > kRomMaxPlayableCount) {
      Require(rom.status == SampleRomStatus::TooLong && rom.samples.empty());
    } else {
      Require(rom.status == SampleRomStatus::Ok);
      Require(rom.samples.size() == static_cast<size_t>(count));
      for (size_t i = 0; i < rom.samples.size(); ++i) {
        const size_t at = 12 + 2 * i;
        // Samples the file does not hold are expected as zero; with size 13 and count 1, at is 12
        // and at + 1 is not below 13, so a lone trailing byte also expects 0.
        const int16_t expected =
            at + 1 < size
                ? static_cast<int16_t>(static_cast<uint16_t>(data[at] | (data[at + 1] << 8)))
                : int16_t{0};
        Require(rom.samples[i] == expected);
      }
    }
  }

  constexpr int32_t kCapacity = 40;
  constexpr int32_t kGuard = 0x2468ACE1;
  for (double period : {84.28, 1.0, 1e-9, 1e-300, -7.5}) {
    std::vector<int32_t> out(kCapacity + 8, kGuard);
    CountingSink sink;
    RenderRomSource(path, period, kCapacity * 2, out.data(), kCapacity, sink);
    // The 8 entries past the capacity start as kGuard and must keep it for every period, including
    // tiny and negative ones.
    for (size_t i = kCapacity; i < out.size(); ++i)
      Require(out[i] == kGuard);
    // Only a bad signature brings up a message, once per render; TooLong brings up none.
    Require(sink.messages.size() == (rom.status == SampleRomStatus::BadSignature ? 1u : 0u));
  }
  std::remove(path.c_str());
}

}  // namespace plim
