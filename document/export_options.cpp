/*
 * Turns an export choice into checked options and moves it between words, file extensions, user
 * text and the settings profile. ResolveExport is the single place where format, rate, depth and
 * peak are checked against each other; it stops at the first conflict with a message that lists
 * the valid values. ReadExportSettings and WriteExportSettings keep a choice in the Export
 * section. ExportOptionsFor adapts a kept choice to a file type before resolving it, and falls
 * back to that format's defaults. Parsing and writing share the same word tables, so a written
 * word always parses back.
 */
#include "document/export_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/services.h"

namespace plim {

namespace {

// Joins kExportRates for messages, with commas between and " or " before the last, so the four
// rates read "11025, 22050, 44100 or 48000".
std::string RateList() {
  std::string list;
  for (size_t i = 0; i < kExportRates.size(); ++i) {
    if (i > 0)
      list += i + 1 == kExportRates.size() ? " or " : ", ";
    list += std::to_string(kExportRates[i]);
  }
  return list;
}

}  // namespace

std::string DecibelText(double db) {
  // The shortest text that reads back as the same number, whatever the locale; -0 is 0.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, db == 0.0 ? 0.0 : db);
  return std::string(text, result.ptr);
}

const char* FormatName(ExportFormat format) {
  switch (format) {
    case ExportFormat::Wav:
      return "WAV";
    case ExportFormat::Flac:
      return "FLAC";
    case ExportFormat::OggVorbis:
      return "Ogg Vorbis";
    case ExportFormat::Opus:
      return "Opus";
  }
  // Reached only for a value outside the four enumerators, such as one cast from an integer; the
  // other switches fall back the same way.
  return "WAV";
}

const char* FormatExtension(ExportFormat format) {
  switch (format) {
    case ExportFormat::Wav:
      return ".wav";
    case ExportFormat::Flac:
      return ".flac";
    case ExportFormat::OggVorbis:
      return ".ogg";
    case ExportFormat::Opus:
      return ".opus";
  }
  return ".wav";
}

const char* FormatWord(ExportFormat format) {
  // Skips the extension's leading dot, so the word is the extension itself: ".flac" + 1 is "flac",
  // still pointing into the same literal.
  return FormatExtension(format) + 1;
}

const char* DepthWord(ExportDepth depth) {
  switch (depth) {
    case ExportDepth::U8:
      return "8";
    case ExportDepth::S16:
      return "16";
    case ExportDepth::S24:
      return "24";
    case ExportDepth::F32:
      return "32f";
  }
  return "16";
}

std::optional<ExportFormat> ParseFormatWord(std::string_view word) {
  for (ExportFormat format : kExportFormats) {
    // The match is exact and case-sensitive, so "FLAC" or " wav" find nothing.
    if (word == FormatWord(format))
      return format;
  }
  return std::nullopt;
}

std::optional<ExportDepth> ParseDepthWord(std::string_view word) {
  for (ExportDepth depth : kExportDepths) {
    if (word == DepthWord(depth))
      return depth;
  }
  return std::nullopt;
}

std::optional<ExportFormat> FormatOfPath(const std::string& path) {
  // The extension is the last dot's suffix, dot included: "kick.Final.FLAC" gives ".FLAC",
  // lowercased to ".flac"; a name with no dot gives an empty extension and so no format.
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (ExportFormat format : kExportFormats) {
    if (extension == FormatExtension(format))
      return format;
  }
  return std::nullopt;
}

bool IsLossless(ExportFormat format) {
  return format == ExportFormat::Wav || format == ExportFormat::Flac;
}

ResolvedExport ResolveExport(const ExportChoice& choice) {
  ResolvedExport resolved;
  ExportOptions& o = resolved.options;
  // Checks run in a fixed order (rate, depth, peak), and the first problem returns at once with
  // the later fields of options left at their defaults, so callers must test problem first.
  o.format = choice.format.value_or(ExportFormat::Wav);
  const std::string name = FormatName(o.format);

  if (o.format == ExportFormat::Opus) {
    // An unset Opus rate becomes 48000, and any other explicit rate is refused, even a listed
    // 44100.
    o.rate = choice.rate.value_or(kOpusRate);
    if (o.rate != kOpusRate) {
      resolved.problem =
          "Opus is written at 48000 Hz only (the other formats take " + RateList() + " Hz)";
      return resolved;
    }
  } else {
    o.rate = choice.rate.value_or(kOwnRate);
    if (std::find(kExportRates.begin(), kExportRates.end(), o.rate) == kExportRates.end()) {
      resolved.problem = "the sample rate is one of " + RateList() + " Hz";
      return resolved;
    }
  }

  if (IsLossless(o.format)) {
    // WAV takes every depth, but FLAC takes only S16 and S24, so FLAC with F32 reports "not 32f".
    o.depth = choice.depth.value_or(ExportDepth::S16);
    if (o.format == ExportFormat::Flac && o.depth != ExportDepth::S16 &&
        o.depth != ExportDepth::S24) {
      resolved.problem = std::string("FLAC takes 16 or 24 bits, not ") + DepthWord(o.depth) +
                         " (WAV takes 8, 16, 24 or 32f)";
      return resolved;
    }
  } else if (choice.depth) {
    resolved.problem = name + " has no bit depth (WAV takes 8, 16, 24 or 32f bits, FLAC 16 or 24)";
    return resolved;
  }

  if (choice.peakDb) {
    const double peak = *choice.peakDb;
    // The range is inclusive: -60 and 0 pass, while -60.5, 0.1 and NaN fail.
    if (!std::isfinite(peak) || peak > kHighestPeakDb || peak < kLowestPeakDb) {
      resolved.problem = "the peak is a level from -60 to 0 dBFS (0 is full scale)";
      return resolved;
    }
    o.peakDb = peak;
  }
  o.trim = choice.trim;
  return resolved;
}

std::string RateText(int32_t rate) {
  const std::string digits = std::to_string(rate);
  // Thousands apart by a space, as the program writes its rates.
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A space goes where the remaining digits are a multiple of three, but never right after a
    // minus: 44100 becomes "44 100", -44100 "-44 100", and -100 stays "-100".
    if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-')
      text += ' ';
    text += digits[i];
  }
  return text + " Hz";
}

std::string DescribeExport(const ExportOptions& options) {
  std::string text = FormatName(options.format);
  if (IsLossless(options.format)) {
    // The depth is named only for WAV and FLAC; a lossy format's S16 is its unused default and is
    // left out.
    switch (options.depth) {
      case ExportDepth::U8:
        text += " 8-bit";
        break;
      case ExportDepth::S16:
        text += " 16-bit";
        break;
      case ExportDepth::S24:
        text += " 24-bit";
        break;
      case ExportDepth::F32:
        text += " 32-bit float";
        break;
    }
  }
  text += ", " + RateText(options.rate);
  return text;
}

ExportChoice ReadExportSettings(SettingsSource& settings) {
  ExportChoice choice;
  choice.format = ParseFormatWord(settings.ReadString(kSectionExport, "Format", "wav"));
  // A rate outside kExportRates, like 96000, is left unset rather than refused, so it resolves to
  // the format's default.
  const int32_t rate = settings.ReadInt(kSectionExport, "Rate", kOwnRate);
  if (std::find(kExportRates.begin(), kExportRates.end(), rate) != kExportRates.end())
    choice.rate = rate;
  // A missing Bits key reads as "16", so a lossy profile also comes back with S16 set;
  // ExportOptionsFor drops it for those formats.
  choice.depth = ParseDepthWord(settings.ReadString(kSectionExport, "Bits", "16"));
  const std::string peak = settings.ReadString(kSectionExport, "Peak", "");
  if (!peak.empty()) {
    double db = 0.0;
    // The whole text must parse and fall in range: "-3" is kept, while "-3dB", "1" or "inf" leave
    // the peak unset, meaning the level as rendered.
    const auto [end, error] = std::from_chars(peak.data(), peak.data() + peak.size(), db);
    if (error == std::errc() && end == peak.data() + peak.size() && std::isfinite(db) &&
        db <= kHighestPeakDb && db >= kLowestPeakDb)
      choice.peakDb = db;
  }
  choice.trim = settings.ReadInt(kSectionExport, "Trim", 0) != 0;
  return choice;
}

void WriteExportSettings(SettingsSource& settings, const ExportChoice& choice) {
  // Unset fields are written as their defaults, so reading the profile back yields every field but
  // the peak set.
  settings.WriteString(kSectionExport, "Format",
                       FormatWord(choice.format.value_or(ExportFormat::Wav)));
  settings.WriteInt(kSectionExport, "Rate", choice.rate.value_or(kOwnRate));
  settings.WriteString(kSectionExport, "Bits", DepthWord(choice.depth.value_or(ExportDepth::S16)));
  settings.WriteString(kSectionExport, "Peak", choice.peakDb ? DecibelText(*choice.peakDb) : "");
  settings.WriteInt(kSectionExport, "Trim", choice.trim ? 1 : 0);
}

ExportOptions ExportOptionsFor(ExportFormat format, const ExportChoice& choice) {
  ExportChoice adapted = choice;
  adapted.format = format;
  // An Opus file always gets 48000 Hz. FLAC takes its nearest depth, U8 to S16 and F32 to S24, so
  // a 32f choice gives FLAC 24-bit.
  if (format == ExportFormat::Opus)
    adapted.rate = kOpusRate;
  if (!IsLossless(format)) {
    adapted.depth.reset();
  } else if (format == ExportFormat::Flac && adapted.depth) {
    if (*adapted.depth == ExportDepth::U8)
      adapted.depth = ExportDepth::S16;
    else if (*adapted.depth == ExportDepth::F32)
      adapted.depth = ExportDepth::S24;
  }
  const ResolvedExport resolved = ResolveExport(adapted);
  // The fallback keeps only the format, so the kept peak and trim are dropped as well as the
  // offending field.
  if (!resolved.problem.empty()) {
    // Only a choice no dialog offers gets here (a profile edited by hand): the format at its
    // defaults.
    ExportChoice plain;
    plain.format = format;
    return ResolveExport(plain).options;
  }
  return resolved.options;
}

}  // namespace plim
