#include "cli/made_patches.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "cli/batch_jobs.h"
#include "cli/cli_session.h"
#include "document/made_batch.h"
#include "document/patch_categories.h"
#include "document/patch_file.h"
#include "document/patch_making.h"
#include "document/variations.h"

namespace plim {

namespace fs = std::filesystem;

std::string MadePatchesMisuse(const RenderOptions& o) {
  if (o.category && o.vary)
    return "--category and --vary cannot be combined";
  if (o.count && !o.category)
    return "--count goes with --category";
  if (o.amount && !o.vary)
    return "--amount goes with --vary";
  if (o.category && !o.patches.empty())
    return "--category makes its own patches and reads none: " + o.patches.front();
  if (o.vary && o.patches.size() != 1)
    return "--vary needs exactly one patch file";
  if (o.dump)
    return "--dump-int32 cannot be used with --category or --vary";
  return "";
}

namespace {

// Refuses, before anything is made, a run whose outputs would replace one of its inputs or
// one another (a link among the files already in the folder). Returns the exit code, or 0.
int RefuseMadeCollisions(const RenderOptions& o, const RomFolders& romFolders,
                         const MadeBatch& batch, std::ostream& err) {
  const std::vector<RunInput> inputs = InputsOfRun(o, romFolders);
  const std::vector<std::string> outputs = batch.outputs();
  auto named = [&](size_t output) {
    return std::string(output % 2 == 0 ? "the patch file " : "the WAV file ") + outputs[output];
  };
  const FileClash clash = batch.FindClash(PathsOf(inputs));
  if (clash.kind == FileClash::Kind::None)
    return 0;
  err << "plimtone-render: " << named(clash.output);
  if (clash.kind == FileClash::Kind::OutputOnInput)
    err << " would overwrite " << inputs[clash.other].what << " " << inputs[clash.other].path;
  else
    err << " and " << named(clash.other) << " would be written to one file";
  err << "; nothing was rendered\n";
  return 2;
}

// Reports the files a batch could not replace; true when there were none.
bool CommitBatch(MadeBatch& batch, std::ostream& err) {
  const std::vector<FileError> failures = batch.Commit();
  for (const FileError& failure : failures)
    err << "plimtone-render: " << failure.what() << "\n";
  return failures.empty();
}

// --category: patches drawn one after another from one generator seeded with the run's seed,
// each rendered (on any thread) as a fresh run renders its file.
int RunCategory(const RenderOptions& o, const CliEnvironment& environment, CliSession& main,
                uint32_t runSeconds, const std::array<std::string, 2>& wavePaths, MadeBatch& batch,
                size_t category, std::ostream& err) {
  RandomGenerator draws;
  draws.Seed(runSeconds);
  std::vector<PatchFiles> files(batch.size());
  for (size_t k = 0; k < files.size(); ++k) {
    Patch patch = ResetPatch(main.document().patch().sources);
    MakeCategoryPatch(patch, draws, category);
    files[k].madeBytes = EncodePatch(ToStoredPatch(patch));
    files[k].made = true;
    files[k].madeIndex = k;
  }
  main.files = &files;
  main.batch = &batch;
  const int processors = DefaultJobCount();
  const int jobs = LimitJobs(o.jobs.value_or(processors), processors, AvailableMemoryBytes(),
                             Renderer::BufferBytes(main.document().maxSize()));
  const int failures = RunBatch(
      files.size(), jobs, main,
      [&]() -> std::unique_ptr<BatchSession> {
        std::unique_ptr<CliSession> worker =
            CliSession::Make(o, environment, runSeconds, wavePaths, nullptr);
        if (worker) {
          worker->files = &files;
          worker->batch = &batch;
        }
        return worker;
      },
      err);
  // Whole or untouched: a patch that was not made leaves every old file as it was.
  const bool committed = failures == 0 && CommitBatch(batch, err);
  return committed ? 0 : 1;
}

// --vary's news on stderr.
class VaryReport : public MadeBatchReport {
 public:
  VaryReport(const std::string& patchPath, std::ostream& err) : patchPath_(patchPath), err_(err) {}
  void NotRendered(const std::string& name, int32_t variation, bool opened) override {
    err_ << "plimtone-render: " << name
         << (variation == 0 || opened ? " could not be rendered\n" : " could not be made\n");
  }
  void FileFailed(const FileError& error) override {
    err_ << "plimtone-render: " << error.what() << "\n";
  }
  void NoNewSound() override {
    err_ << "plimtone-render: no variation of " << patchPath_ << " in " << kVariationDraws
         << " draws sounds unlike the patch and the variations before it; nothing was "
            "written\n";
  }

 private:
  const std::string& patchPath_;
  std::ostream& err_;
};

// --vary: each variation starts from the patch as opened, the generator (seeded with the run's
// seed) going on from one to the next. A variation that sounds exactly like the patch or an
// earlier variation (the same samples, but for silence at the end) is drawn again (see
// MakeVariations). Sequential: whether a draw is kept decides where the next one starts.
int RunVary(CliSession& main, MadeBatch& batch, uint32_t runSeconds, const std::string& patchPath,
            VaryAmount amount, std::ostream& err) {
  PlimtoneDocument& document = main.document();
  main.messages.Redirect(err);
  const PlimtoneDocument::OpenResult opened = document.OpenPatch(patchPath);
  if (!PlimtoneDocument::OpenSucceeded(opened)) {
    err << "plimtone-render: " << patchPath << " was not varied\n";
    return 1;
  }
  RandomGenerator draws;
  draws.Seed(runSeconds);
  VaryReport report(patchPath, err);
  const VariationsWritten result = WriteVariations(document, document.patch(), patchPath, draws,
                                                   batch, report, {}, nullptr, amount);
  return result.written ? 0 : 1;
}

}  // namespace

int RunMadePatches(const RenderOptions& o, const CliEnvironment& environment, std::ostream& err) {
  std::optional<size_t> category;
  if (o.category) {
    category = FindPatchCategory(*o.category);
    if (!category) {
      err << "plimtone-render: unknown category \"" << *o.category << "\"; the categories are:\n";
      for (const PatchCategory& c : PatchCategories())
        err << "  " << c.id << "\n";
      return 2;
    }
  }
  const std::string folder = o.output.value_or(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    err << "plimtone-render: cannot create the output folder " << folder << "\n";
    return 1;
  }
  MadeBatch batch =
      category ? MadeBatch::Numbered(folder, std::string(PatchCategories()[*category].id) + "-",
                                     o.count.value_or(1), o.exportOptions)
               : MadeBatch::Variations(folder, OutputNameOf(o.patches.front()), *o.vary,
                                       o.exportOptions);
  if (const int refused = RefuseMadeCollisions(o, RunRomFolders(o, environment), batch, err))
    return refused;

  const uint32_t runSeconds = o.seed ? *o.seed : SystemClockSeconds();
  std::unique_ptr<CliSession> main = CliSession::Make(o, environment, runSeconds, {}, &err);
  if (!main)
    return 1;
  WarnOfLargeProfiles(err);
  std::array<std::string, 2> wavePaths;
  if (!ImportWaveSources(o, *main, wavePaths, err))
    return 1;
  if (category)
    return RunCategory(o, environment, *main, runSeconds, wavePaths, batch, *category, err);
  return RunVary(*main, batch, runSeconds, o.patches.front(), o.amount.value_or(VaryAmount::Little),
                 err);
}

}  // namespace plim
