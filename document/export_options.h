// What a sound is exported as: the format, the sample rate, the depth, the peak level and the
// trimming of its silent end. The default is the program's own file (16-bit mono 44 100 Hz
// WAV through WriteWaveFile, its bytes pinned); every other choice goes through
// document/sound_export.h. The command line, the desktop's settings dialog and its settings
// profile all reach the options through ResolveExport, so one set of rules says what can be
// combined.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plim {

class SettingsSource;  // engine/services.h

enum class ExportFormat { Wav, Flac, OggVorbis, Opus };
enum class ExportDepth { U8, S16, S24, F32 };

inline constexpr std::array<ExportFormat, 4> kExportFormats = {
    ExportFormat::Wav, ExportFormat::Flac, ExportFormat::OggVorbis, ExportFormat::Opus};
inline constexpr std::array<int32_t, 4> kExportRates = {11025, 22050, 44100, 48000};
inline constexpr std::array<ExportDepth, 4> kExportDepths = {ExportDepth::U8, ExportDepth::S16,
                                                             ExportDepth::S24, ExportDepth::F32};
inline constexpr int32_t kOwnRate = 44100;  // the rate every render has
inline constexpr int32_t kOpusRate = 48000;
// The peak a sound may be scaled to, in dBFS: at most full scale (no clipping), and not so low
// that the whole sound falls under the silence that trimming removes.
inline constexpr double kLowestPeakDb = -60.0;
inline constexpr double kHighestPeakDb = 0.0;
// Trimming removes the end that stays below this level, keeping kTrimTailMs of it.
inline constexpr double kTrimSilenceDb = -60.0;
inline constexpr int32_t kTrimTailMs = 5;

// A complete, valid choice (see ResolveExport).
struct ExportOptions {
  ExportFormat format = ExportFormat::Wav;
  int32_t rate = kOwnRate;
  ExportDepth depth = ExportDepth::S16;  // S16 for the lossy formats, which have none
  std::optional<double> peakDb;          // none: the level as rendered
  bool trim = false;

  // The program's own 16-bit 44 100 Hz WAV file, byte for byte what it always wrote.
  bool IsDefault() const {
    return format == ExportFormat::Wav && rate == kOwnRate && depth == ExportDepth::S16 &&
           !peakDb && !trim;
  }
  friend bool operator==(const ExportOptions&, const ExportOptions&) = default;
};

// What the user asked for; what is missing takes the format's default (WAV; 44 100 Hz, Opus
// 48 000 Hz; 16 bits for WAV and FLAC).
struct ExportChoice {
  std::optional<ExportFormat> format;
  std::optional<int32_t> rate;
  std::optional<ExportDepth> depth;
  std::optional<double> peakDb;
  bool trim = false;
};

// The options, or (problem not empty) why the choice cannot be made, naming the valid choices.
struct ResolvedExport {
  ExportOptions options;
  std::string problem;
};
ResolvedExport ResolveExport(const ExportChoice& choice);

// Names: "WAV", "FLAC", "Ogg Vorbis", "Opus"; the file extension ".wav", ".flac", ".ogg",
// ".opus"; the command line's word "wav", "flac", "ogg", "opus"; the depth's "8", "16",
// "24", "32f".
const char* FormatName(ExportFormat format);
const char* FormatExtension(ExportFormat format);
const char* FormatWord(ExportFormat format);
const char* DepthWord(ExportDepth depth);
std::optional<ExportFormat> ParseFormatWord(std::string_view word);
std::optional<ExportDepth> ParseDepthWord(std::string_view word);
// The format a file name's extension names (any case); none for any other name.
std::optional<ExportFormat> FormatOfPath(const std::string& path);
// Whether the format keeps every sample (WAV, FLAC) and has a depth.
bool IsLossless(ExportFormat format);

// For the user: "WAV 16-bit, 44 100 Hz", "FLAC 24-bit, 48 000 Hz", "WAV 32-bit float,
// 22 050 Hz", "Ogg Vorbis, 22 050 Hz".
std::string DescribeExport(const ExportOptions& options);
// "22 050 Hz"
std::string RateText(int32_t rate);
// "-1", "-0.5", "0": a level in dB as the program writes it, whatever the locale.
std::string DecibelText(double db);

// ---- The desktop's choice, kept in the settings profile ----

// Section "Export": "Format" (wav, flac, ogg, opus), "Rate" (Hz), "Bits" (8, 16, 24, 32f),
// "Peak" (dBFS, empty for the level as rendered) and "Trim" (0 or 1). A key missing or not
// understood reads as the default, so an old profile exports as the program always did.
inline constexpr const char* kSectionExport = "Export";
ExportChoice ReadExportSettings(SettingsSource& settings);
void WriteExportSettings(SettingsSource& settings, const ExportChoice& choice);

// The options for a file of the format, from the kept choice: what the format cannot take is
// adapted rather than refused, as the desktop offers every file type whatever the rate and
// depth chosen (Opus at 48 000 Hz; FLAC at 16 bits for 8, at 24 for 32-bit float; the lossy
// formats without a depth).
ExportOptions ExportOptionsFor(ExportFormat format, const ExportChoice& choice);

}  // namespace plim
