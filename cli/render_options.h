// plimtone-render's command line taken apart, before any file is looked at but the --rom-dir
// folder. Each option is one row of a table (render_options.cpp) and one entry of the usage
// text: an option is added there and nowhere else in the parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/export_args.h"
#include "document/patch_making.h"

namespace plim {

struct RenderOptions {
  std::optional<std::string> output;
  std::optional<int32_t> maxSize;
  std::optional<int32_t> generalPitch;
  std::optional<std::string> romDir;
  std::optional<std::string> wave[2];
  std::optional<uint32_t> seed;
  std::optional<std::string> dump;
  std::optional<int32_t> jobs;
  std::optional<std::string> category;  // --category ID: new patches of a kind
  std::optional<int32_t> count;         // --count N: how many of them
  std::optional<int32_t> vary;          // --vary N: variations of the one patch given
  std::optional<VaryAmount> amount;     // --amount little|more: how far each one moves
  ExportArgs exportArgs;                // --format, --rate, --bits, --peak, --trim as given
  // The export they and -o make (ResolveRunExport), set before the run writes anything.
  ExportOptions exportOptions;
  std::vector<std::string> patches;
  bool listCategories = false;
  bool help = false;
  bool version = false;
};

// The most patches one --category or --vary run makes.
inline constexpr int32_t kMaxGenerated = 9999;

// The text of --help, also printed after a usage mistake.
extern const char* const kRenderUsage;

// Returns an error text, or "" when the arguments are fine. Options and patch files may come
// in any order; "--" ends the options; a long option takes its value as "--name=value" too; an
// option given twice keeps its last value.
std::string ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& o);

}  // namespace plim
