#include "cli/render_cli.h"

#include "cli/made_patches.h"
#include "cli/render_run.h"
#include "document/patch_categories.h"

#ifndef PLIMTONE_VERSION
#define PLIMTONE_VERSION "unknown"
#endif

namespace plim {

int RunRenderCli(const std::vector<std::string>& args, const CliEnvironment& environment,
                 std::ostream& out, std::ostream& err) {
  RenderOptions o;
  const std::string error = ParseRenderOptions(args, o);
  if (!error.empty()) {
    err << "plimtone-render: " << error << "\n" << kRenderUsage;
    return 2;
  }
  if (o.help) {
    out << kRenderUsage;
    return 0;
  }
  if (o.version) {
    out << "plimtone-render " << PLIMTONE_VERSION << "\n";
    return 0;
  }
  if (o.listCategories) {
    for (const PatchCategory& category : PatchCategories())
      out << category.id << "\t" << category.caption << "\n";
    return 0;
  }
  if (MakesPatches(o)) {
    const std::string misuse = MadePatchesMisuse(o);
    if (!misuse.empty()) {
      err << "plimtone-render: " << misuse << "\n" << kRenderUsage;
      return 2;
    }
    return RunMadePatches(o, environment, err);
  }
  return RunPatches(o, environment, err);
}

}  // namespace plim
