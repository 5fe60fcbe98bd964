// A plimtone-render run of patch files (or of the reset patch): where each sound goes, the
// refusal of outputs that would land on an input or on one another, and the batch that renders
// them on several threads with the bytes of a one-thread run.
#pragma once

#include <ostream>

#include "cli/render_cli.h"
#include "cli/render_options.h"

namespace plim {

// Renders o.patches (none: the reset patch) into their WAV files (and --dump-int32 files).
// Returns the exit code (see RunRenderCli).
int RunPatches(const RenderOptions& o, const CliEnvironment& environment, std::ostream& err);

}  // namespace plim
