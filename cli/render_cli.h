// plimtone-render's work, apart from the process: takes the arguments apart
// (render_options.h), then runs one headless session of the program (start-up, open each
// patch, preview it) and copies each previewed WAV file to its output (render_run.h), or
// makes new patches or variations and writes them with their sounds (made_patches.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/render_options.h"

namespace plim {

struct CliEnvironment {
  std::string programPath;    // this program's file
  std::string programFolder;  // the folder that holds it; its "rom" folder is the default
  std::string tempRoot;       // the user's temporary folder
  // The user's own rom folder (UserRomFolderPath()), looked in after the "rom" folder beside
  // the program; empty: none.
  std::string userRomFolder;
};

// Exit codes: 0 success, 1 a patch could not be read or rendered or a file not written,
// 2 a usage error.
int RunRenderCli(const std::vector<std::string>& args, const CliEnvironment& environment,
                 std::ostream& out, std::ostream& err);

}  // namespace plim
