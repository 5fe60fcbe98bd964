// plimtone-render --category and --vary: patches the run makes, each written with its sound
// through the batch writer the desktop's variations export uses (document/made_batch.h).
#pragma once

#include <ostream>
#include <string>

#include "cli/render_cli.h"
#include "cli/render_options.h"

namespace plim {

// Whether the options ask for made patches.
inline bool MakesPatches(const RenderOptions& o) {
  return o.category || o.vary || o.count || o.amount;
}

// What is wrong with the options of a --category or --vary run, or "".
std::string MadePatchesMisuse(const RenderOptions& o);

// A --category or --vary run whose options are fine. Returns the exit code (see RunRenderCli).
int RunMadePatches(const RenderOptions& o, const CliEnvironment& environment, std::ostream& err);

}  // namespace plim
