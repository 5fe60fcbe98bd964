// plimtone-render's export options: --format, --rate, --bits, --peak, --trim, and the format
// that -o's extension names. What can be combined is ResolveExport's (document/export_options.h).
#pragma once

#include <optional>
#include <string>

#include "document/export_options.h"

namespace plim {

// The export options as given.
struct ExportArgs {
  ExportChoice choice;
};

// Takes the export option name ("--format", "--rate", "--bits", "--peak", "--trim") with its
// value (nothing when none was given); an error text naming the valid values, or "".
std::string TakeExportArg(const std::string& name, const std::optional<std::string>& value,
                          ExportArgs& into);

// The run's export: the format --format names, else the one the file named by -o (a single
// render into a file; none for a folder) names by its extension (.wav, .flac, .ogg, .opus; any
// other name is a WAV file, as it always was). problem, when not empty, is the usage error.
ResolvedExport ResolveRunExport(const ExportArgs& args,
                                const std::optional<std::string>& outputFile);

}  // namespace plim
