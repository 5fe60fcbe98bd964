// The two file-backed generator sources of Plimtone: a WAV file ("WaveIn", played once,
// transposed by the generator's pitch) and a sample ROM file ("ROM", one cycle per period).
// Both read their file afresh at every call; nothing is cached between renders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/services.h"
#include "engine/translatable.h"

namespace plim {

inline constexpr const char* kRomBrokenMessage =
    PLIM_TRANSLATABLE("Messages", "ファイルが壊れてます！");

// Fills out[0..] from the WAV file at wavePath. period: samples per cycle of the generator;
// count: the sound's length (a transposed file is written for its own length regardless);
// maxSize: "Wave"/"MaxSize" (at most maxSize samples are read from the file); out has room for
// capacity values and nothing is written at or beyond capacity. Entries not written keep
// their value (the render has cleared them).
// - No regular file at wavePath (empty path included): nothing is written, no message.
// - Header check failure: its message, nothing written.
// - A file that exists but cannot be opened: the file-error message naming it is shown and
//   the generator stays silent; the render carries on (no exception crosses the engine).
void RenderWaveSource(const std::string& wavePath, double period, int32_t count, int32_t maxSize,
                      int32_t* out, int32_t capacity, MessageSink& messages);

// Fills out[0..count-1] (never beyond capacity) from the sample ROM file at romPath, stretching
// its N samples over one period and repeating them.
// - No regular file at romPath (an empty name leaves romPath at the rom folder itself, which
//   is no file): silent, no message.
// - Wrong signature: "ファイルが壊れてます！", silent. Count above 100000 or below 1: silent.
// - A file that exists but cannot be opened: the file-error message, silent.
void RenderRomSource(const std::string& romPath, double period, int32_t count, int32_t* out,
                     int32_t capacity, MessageSink& messages);

// The file side of importing a WAV file for "WaveIn": opens path and checks its header.
// Returns the number of samples in its data chunk (data size / 2), or 0 when nothing can be
// imported: a file that cannot be opened gives 0 without a message, a failed header check
// gives 0 after its message. No upper limit is applied and no sample is read.
int32_t ImportWaveFile(const std::string& path, MessageSink& messages);
// The same, telling a file that passed the check but holds no sample (the import stores its
// path as the source, yet nothing is sized from it) apart from a refused one (nullopt).
std::optional<int32_t> ImportWaveFileChecked(const std::string& path, MessageSink& messages);

}  // namespace plim
