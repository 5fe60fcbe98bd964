// plimtone-render's work, apart from the process: parses the arguments, runs one headless
// session of the program (start-up, open each patch, preview it) and copies each previewed
// WAV file to its output.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "document/patch_making.h"

namespace plim {

struct CliEnvironment {
  std::string programPath;    // this program's file
  std::string programFolder;  // the folder that holds it; its "rom" folder is the default
  std::string tempRoot;       // the user's temporary folder
  // The user's own rom folder (UserRomFolderPath()), looked in after the "rom" folder beside
  // the program; empty: none.
  std::string userRomFolder;
};

// The command line taken apart, before any file is looked at.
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
  std::optional<VaryAmount> amount;     // --amount little|more: how far each moves
  std::vector<std::string> patches;
  bool listCategories = false;
  bool help = false;
  bool version = false;
};

// Returns an error text, or "" when the arguments are fine.
std::string ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& o);

// Exit codes: 0 success, 1 a patch could not be read or rendered or a file not written,
// 2 a usage error.
int RunRenderCli(const std::vector<std::string>& args, const CliEnvironment& environment,
                 std::ostream& out, std::ostream& err);

}  // namespace plim
