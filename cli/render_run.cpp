#include "cli/render_run.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/batch_jobs.h"
#include "cli/cli_session.h"
#include "document/variations.h"
#include "samples/safe_file.h"

namespace plim {

namespace {

namespace fs = std::filesystem;

// A file the run writes.
struct RunOutput {
  std::string kind;    // "WAV file" or "int32 dump"
  std::string source;  // the patch it comes from
  std::string path;
};

// Refuses, before anything is rendered, a run that would write into a folder that is not there
// (exit code 1), over one of its own inputs, or two outputs to one file (two patches of the
// same name into one folder, a dump on top of a WAV file; exit code 2). Files are compared by
// device and inode, so another spelling or a link is caught too; each file's identity is
// computed once, so that a batch of any size is checked in time proportional to its size.
// Returns the exit code, or 0 when the run may go on.
int RefuseCollisions(const std::vector<RunInput>& inputs, const std::vector<RunOutput>& outputs,
                     std::ostream& err) {
  for (const RunOutput& output : outputs) {
    const std::string folder = MissingFolderOf(output.path);
    if (!folder.empty()) {
      err << "plimtone-render: the output folder " << folder << " does not exist\n";
      return 1;
    }
  }

  std::vector<std::string> outputPaths;
  outputPaths.reserve(outputs.size());
  for (const RunOutput& output : outputs)
    outputPaths.push_back(output.path);
  const FileClash clash = FindFileClash(PathsOf(inputs), outputPaths);
  if (clash.kind == FileClash::Kind::None)
    return 0;
  const RunOutput& a = outputs[clash.output];
  err << "plimtone-render: ";
  if (clash.kind == FileClash::Kind::OutputOnInput) {
    const RunInput& input = inputs[clash.other];
    err << "the " << a.kind << " " << a.path << " would overwrite " << input.what << " "
        << input.path;
  } else {
    const RunOutput& b = outputs[clash.other];
    if (a.kind == b.kind)
      err << "the " << a.kind << "s of " << a.source << " and " << b.source;
    else
      err << "the " << a.kind << " of " << a.source << " and the " << b.kind << " of " << b.source;
    err << " would both be written to " << a.path;
  }
  err << "; nothing was rendered\n";
  return 2;
}

// The files of a run of patches (RefuseCollisions).
int RefuseCollidingOutputs(const RenderOptions& o, const RomFolders& romFolders,
                           const std::function<std::string(const std::string&)>& outputFor,
                           const std::function<std::string(const std::string&)>& dumpFor,
                           std::ostream& err) {
  std::vector<RunOutput> outputs;
  std::vector<std::string> patches = o.patches;
  if (patches.empty())
    patches.push_back("");
  for (const std::string& patch : patches) {
    const std::string source = patch.empty() ? std::string("the reset patch") : patch;
    outputs.push_back({"WAV file", source, outputFor(patch)});
    if (o.dump)
      outputs.push_back({"int32 dump", source, dumpFor(patch)});
  }
  return RefuseCollisions(InputsOfRun(o, romFolders), outputs, err);
}

}  // namespace

int RunPatches(const RenderOptions& o, const CliEnvironment& environment, std::ostream& err) {
  // Where each rendered sound goes.
  const bool several = o.patches.size() > 1;
  std::error_code ec;
  if (several) {
    const fs::path folder = o.output.value_or(".");
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
      err << "plimtone-render: cannot create the output folder " << folder.string() << "\n";
      return 1;
    }
    if (o.dump) {
      fs::create_directories(*o.dump, ec);
      if (!fs::is_directory(*o.dump)) {
        err << "plimtone-render: cannot create the dump folder " << *o.dump << "\n";
        return 1;
      }
    }
  }
  auto outputFor = [&](const std::string& patch) {
    const std::string name = (patch.empty() ? std::string("reset") : OutputNameOf(patch));
    // A name the program gives takes the export format's extension.
    const std::string file = name + FormatExtension(o.exportOptions.format);
    if (several)
      return (fs::path(o.output.value_or(".")) / file).string();
    if (o.output && fs::is_directory(*o.output))
      return (fs::path(*o.output) / file).string();
    return o.output.value_or(file);
  };
  auto dumpFor = [&](const std::string& patch) {
    if (several)
      return (fs::path(*o.dump) / (OutputNameOf(patch) + ".int32")).string();
    return *o.dump;
  };
  if (const int refused =
          RefuseCollidingOutputs(o, RunRomFolders(o, environment), outputFor, dumpFor, err))
    return refused;

  // One clock reading for the whole run, so that every patch sees the same seed whichever
  // thread renders it (a one-thread run of a short batch sees one second of the clock, too).
  const uint32_t runSeconds = o.seed ? *o.seed : SystemClockSeconds();
  std::unique_ptr<CliSession> mainSession = CliSession::Make(o, environment, runSeconds, {}, &err);
  if (!mainSession)
    return 1;
  PlimtoneDocument& document = mainSession->document();
  WarnOfLargeProfiles(err);

  std::array<std::string, 2> wavePaths;
  if (!ImportWaveSources(o, *mainSession, wavePaths, err))
    return 1;

  std::vector<std::string> patches = o.patches;
  if (patches.empty())
    patches.push_back("");  // the reset patch
  std::vector<PatchFiles> files;
  for (const std::string& patch : patches)
    files.push_back(
        {patch, outputFor(patch), o.dump ? dumpFor(patch) : std::string(), {}, false, 0});
  mainSession->files = &files;

  // No more sessions than processors, nor than the memory holds with their buffers filled.
  int jobs = 1;
  if (files.size() > 1) {
    const int processors = DefaultJobCount();
    jobs = LimitJobs(o.jobs.value_or(processors), processors, AvailableMemoryBytes(),
                     Renderer::BufferBytes(document.maxSize()));
  }
  // No two outputs share a file (refused above), so the order of the writes does not matter.
  const int failures = RunBatch(
      files.size(), jobs, *mainSession,
      [&]() -> std::unique_ptr<BatchSession> {
        std::unique_ptr<CliSession> worker =
            CliSession::Make(o, environment, runSeconds, wavePaths, nullptr);
        if (worker)
          worker->files = &files;
        return worker;
      },
      err);
  return failures == 0 ? 0 : 1;
}

}  // namespace plim
