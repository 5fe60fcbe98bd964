// Byte-exact WAV and ROM files for the sample-source and Tonekiln tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plim::testsupport {

inline void Put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xff));
  out.push_back(static_cast<char>(value >> 8));
}
inline void Put32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// Every field of a WAV header, defaulting to the canonical 16-bit mono 44100 Hz layout.
struct WaveFields {
  std::string riffTag = "RIFF";
  std::string waveFmtTag = "WAVEfmt ";
  uint32_t formatSize = 16;
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t sampleRate = 44100;
  uint32_t byteRate = 88200;
  uint16_t blockAlign = 2;
  uint16_t bitsPerSample = 16;
  std::string betweenChunks;  // raw bytes after the format fields (extra fields, other chunks)
  std::string dataTag = "data";
  int64_t dataSize = -1;  // -1: 2 x the number of samples
  std::vector<int16_t> samples;
};

inline std::string WaveBytes(const WaveFields& f) {
  std::string out = f.riffTag;
  const uint32_t dataSize = f.dataSize >= 0 ? static_cast<uint32_t>(f.dataSize)
                                            : static_cast<uint32_t>(2 * f.samples.size());
  Put32(out, static_cast<uint32_t>(36 + f.betweenChunks.size() + 2 * f.samples.size()));
  out += f.waveFmtTag;
  Put32(out, f.formatSize);
  Put16(out, f.formatTag);
  Put16(out, f.channels);
  Put32(out, f.sampleRate);
  Put32(out, f.byteRate);
  Put16(out, f.blockAlign);
  Put16(out, f.bitsPerSample);
  out += f.betweenChunks;
  out += f.dataTag;
  Put32(out, dataSize);
  for (int16_t s : f.samples)
    Put16(out, static_cast<uint16_t>(s));
  return out;
}

inline std::string MonoWave(const std::vector<int16_t>& samples) {
  WaveFields fields;
  fields.samples = samples;
  return WaveBytes(fields);
}

// A sample ROM file built byte by byte (independently of the writer under test).
inline std::string RomBytes(const std::vector<int16_t>& samples, int64_t count = -1,
                            const std::string& signature = "Plim ROM") {
  std::string out = signature;
  Put32(out, static_cast<uint32_t>(count >= 0 ? count : static_cast<int64_t>(samples.size())));
  for (int16_t s : samples)
    Put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace plim::testsupport
