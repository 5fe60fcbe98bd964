// The one WAV layout the program writes: the canonical 44-byte RIFF header for PCM, mono,
// 16 bits, 44100 samples per second, followed by the samples.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "samples/safe_file.h"

namespace plim {

inline constexpr int kWaveHeaderBytes = 44;
inline constexpr uint32_t kWaveSampleRate = 44100;

// The 44 header bytes for a file of sampleCount 16-bit samples.
std::array<uint8_t, kWaveHeaderBytes> MakeWaveHeader(uint32_t sampleCount);

// Writes the first count samples of main to path, each reduced to its upper 16 bits (an
// arithmetic shift right by 16, no rounding, no clipping). outputBuffer is working space for
// the 16-bit samples, 8192 at a time, and must hold at least count values; nothing outside
// main[0..count) and outputBuffer[0..count) is touched. A count below 0 writes an empty sound.
// The samples go to a temporary file that replaces path only when complete
// (samples/safe_file.h).
// Throws FileError (samples/file_error.h) naming path when the file cannot be created or
// written; the previous file at path is then unchanged and no partial file is left.
void WriteWaveFile(const std::string& path, const int32_t* main, int32_t count,
                   int16_t* outputBuffer, FileDurability durability = FileDurability::Durable);

// The same into the scratch file name of the private folder open as folderFd
// (OpenPrivateFolder); shownPath names it in messages.
void WriteScratchWaveFile(int folderFd, const std::string& name, const std::string& shownPath,
                          const int32_t* main, int32_t count, int16_t* outputBuffer);

}  // namespace plim
