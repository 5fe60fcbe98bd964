/*
 * Runs one invocation of plimtone-render, from its arguments to its exit code. It parses the
 * options, then answers --help, --version and --list-categories without rendering anything. Next
 * it settles the export format, and then hands over either to the patch-making run or to the run
 * that renders patch files. Each usage problem prints its message and the usage text to err and
 * returns 2.
 */
#include "cli/render_cli.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/export_args.h"
#include "cli/made_patches.h"
#include "cli/render_run.h"
#include "document/patch_categories.h"

#ifndef PLIMTONE_VERSION
// Used when the build defines no version.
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
  // Checked in this order, so --help wins when several of these options are given.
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
  // The export format, known before anything is written: the file -o names for one sound may
  // name it by its extension.
  std::error_code ec;
  std::optional<std::string> outputFile;
  // Only one sound written to a named file lets -o's extension choose the format. A path that does
  // not exist yet counts as a file, and ec keeps is_directory from throwing.
  if (!MakesPatches(o) && o.patches.size() <= 1 && o.output &&
      !std::filesystem::is_directory(*o.output, ec))
    outputFile = o.output;
  const ResolvedExport exportFormat = ResolveRunExport(o.exportArgs, outputFile);
  if (!exportFormat.problem.empty()) {
    err << "plimtone-render: " << exportFormat.problem << "\n" << kRenderUsage;
    return 2;
  }
  o.exportOptions = exportFormat.options;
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
