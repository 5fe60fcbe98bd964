// What plimtone-render spends on one patch beyond the engine's own render: the session's
// open of the patch file, the form's read, the render, the WAV file and its rename. Compare
// with plimtone-bench (the engine alone) for the same patches. The process start is measured
// by bench/measure-render.sh.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "document/patch_file.h"
#include "tests/support/every_stage.h"
#include "ui/model/headless_session.h"

namespace plim {
namespace {

namespace fs = std::filesystem;

struct Run {
  Run() {
    std::string pattern = (fs::temp_directory_path() / "plim-render-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : "/tmp";
    session =
        std::make_unique<HeadlessSession>(HeadlessServices{.tempFolder = folder + "/",
                                                           .romFolders = {{folder + "/rom"}},
                                                           .programPath = folder + "/plimtone",
                                                           .clockSeconds = [] { return 1u; }});
    session->Start();
  }
  ~Run() {
    session.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  std::string folder;
  std::unique_ptr<HeadlessSession> session;
};

// The engine benchmark's every-stage patch, as a file: 10 seconds, every switch on.
std::string WriteEveryStagePatch(Run& run) {
  PatchParams& p = run.session->document().patch().params;
  testing::SwitchEveryStageOn(p);
  p.gen2Lfo = 0;
  p.mixMode = 1;
  p.gen1Waveform = 1;
  p.gen2Waveform = 3;
  p.lengthPermille = 1000;
  p.editShift = p.editTimes = p.editSqrtPulse = p.editFirSweep = p.distAmount = p.distHardness = 40;
  p.filter[0].lowPassOn = 1;
  p.filter[1].lowPassOn = 1;
  const std::string path = run.folder + "/every.pl2";
  run.session->SavePatch(path);
  run.session->NewDocument();
  return path;
}

void BM_OpenAndPreviewResetPatch(benchmark::State& bench) {
  Run run;
  const std::string path = run.folder + "/reset.pl2";
  run.session->SavePatch(path);
  for (auto _ : bench) {
    run.session->OpenPatch(path);
    run.session->Preview();
  }
}

void BM_OpenAndPreviewTenSecondEveryStage(benchmark::State& bench) {
  Run run;
  const std::string path = WriteEveryStagePatch(run);
  for (auto _ : bench) {
    run.session->OpenPatch(path);
    run.session->Preview();
  }
}

// A fresh run: the document's buffers and filter tables, then the reset patch's preview.
void BM_FreshRunResetPatch(benchmark::State& bench) {
  for (auto _ : bench) {
    Run run;
    run.session->Preview();
  }
}

BENCHMARK(BM_OpenAndPreviewResetPatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndPreviewTenSecondEveryStage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshRunResetPatch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plim

BENCHMARK_MAIN();
