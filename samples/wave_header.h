// The header check of a WAV file used as a "WaveIn" source: the 44-byte PCM layout, mono,
// 16 bits, 44100 Hz (samples/wave_format.h), with room for one short chunk (up to 20 bytes,
// e.g. a "fact" chunk) between the format chunk and the data chunk, and a message for the
// first failing check.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <optional>

#include "engine/services.h"
#include "engine/translatable.h"
#include "samples/file_read.h"

namespace plim {

inline constexpr const char* kWaveGeneralMessage = PLIM_TRANSLATABLE(
    "Messages", "フォーマットが違うか、ファイルがこわれていて、正しく読み込めません");
inline constexpr const char* kWaveNotMonoMessage =
    PLIM_TRANSLATABLE("Messages", "WaveファイルがMONOではありません");
inline constexpr const char* kWaveNot44kMessage =
    PLIM_TRANSLATABLE("Messages", "Waveファイルが44.1kHzではありません");
inline constexpr const char* kWaveNot16BitMessage =
    PLIM_TRANSLATABLE("Messages", "Waveファイルが16bitではありません。");

// Reads the header from the file's current position (its start). On success returns the data
// chunk's size in bytes and leaves the file at the first sample. On failure shows the message
// of the first failing check (warning icon) and returns nothing. A file that ends inside the
// header fails its check with the general message.
std::optional<uint32_t> CheckWaveHeader(std::istream& file, MessageSink& messages);
std::optional<uint32_t> CheckWaveHeader(std::FILE* file, MessageSink& messages);
std::optional<uint32_t> CheckWaveHeader(ReadOnlyFile& file, MessageSink& messages);

}  // namespace plim
