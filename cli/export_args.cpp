/*
 * Reads the command line's export options into an ExportChoice, one option per TakeExportArg call,
 * then ResolveRunExport settles the run's format and checks the whole choice through
 * ResolveExport. Every error is returned as text, with "" meaning no error.
 */
#include "cli/export_args.h"

#include <charconv>
#include <cmath>

namespace plim {

std::string TakeExportArg(const std::string& name, const std::optional<std::string>& value,
                          ExportArgs& into) {
  ExportChoice& c = into.choice;
  // A missing value reads as "", which every branch below refuses; --trim takes none.
  const std::string v = value.value_or("");
  if (name == "--format") {
    c.format = ParseFormatWord(v);
    if (!c.format)
      return "--format takes wav, flac, ogg or opus";
  } else if (name == "--rate") {
    int32_t rate = 0;
    // The whole value must be digits: for "44100k" end stops before 'k', so it is refused.
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), rate);
    if (!value || ec != std::errc() || end != v.data() + v.size())
      return "--rate takes 11025, 22050, 44100 or 48000 (Opus: 48000)";
    // Only the number's form is checked here; which rates are allowed is ResolveExport's to
    // decide.
    c.rate = rate;
  } else if (name == "--bits") {
    c.depth = ParseDepthWord(v);
    if (!c.depth)
      return "--bits takes 8, 16, 24 or 32f (FLAC: 16 or 24)";
  } else if (name == "--peak") {
    double db = 0;
    // "+1" is read as 1, to be refused as above full scale rather than as not a number.
    const size_t skip = !v.empty() && v[0] == '+' ? 1 : 0;
    const auto [end, ec] = std::from_chars(v.data() + skip, v.data() + v.size(), db);
    // A lone "+" leaves nothing to read, and "inf" or "nan" parse but are not finite.
    if (v.size() == skip || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(db))
      return "--peak takes a level in dBFS from -60 to 0, such as -1";
    c.peakDb = db;
  } else if (name == "--trim") {
    c.trim = true;
  }
  return "";
}

ResolvedExport ResolveRunExport(const ExportArgs& args,
                                const std::optional<std::string>& outputFile) {
  ExportChoice choice = args.choice;
  const std::optional<ExportFormat> named =
      outputFile ? FormatOfPath(*outputFile) : std::optional<ExportFormat>();
  // For example, -o out.flac with --format wav is refused before anything else is checked.
  if (choice.format && named && *named != *choice.format) {
    ResolvedExport clash;
    clash.problem = "-o " + *outputFile + " names " + FormatName(*named) +
                    " but --format asks for " + FormatName(*choice.format) +
                    "; give the file the extension " + FormatExtension(*choice.format);
    return clash;
  }
  // With no --format, the extension decides; it stays empty when there is no -o file.
  if (!choice.format)
    choice.format = named;
  ResolvedExport resolved = ResolveExport(choice);
  // A --peak out of range, such as 3 or -70, gets its own message; every other problem is
  // prefixed.
  if (!resolved.problem.empty()) {
    // The command line's words for the choices.
    if (choice.peakDb && (*choice.peakDb > kHighestPeakDb || *choice.peakDb < kLowestPeakDb))
      resolved.problem = "--peak takes a level in dBFS from -60 to 0 (0 is full scale): " +
                         DecibelText(*choice.peakDb) + " is " +
                         (*choice.peakDb > 0 ? "above full scale, which would clip" : "too low");
    else
      resolved.problem = "this export cannot be made: " + resolved.problem;
  }
  return resolved;
}

}  // namespace plim
