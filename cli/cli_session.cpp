#include "cli/cli_session.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "document/made_batch.h"
#include "document/patch_file.h"
#include "document/variations.h"
#include "samples/file_error.h"
#include "samples/private_folder.h"
#include "samples/safe_file.h"
#include "samples/sample_sources.h"

namespace plim {

namespace fs = std::filesystem;

RunFolder::RunFolder(const std::string& root) {
  const std::string parent = root.empty() ? "/tmp" : root;
  constexpr const char* kPrefix = "plimtone-render";
  RemoveStaleFolders(parent, kPrefix);
  std::string pattern =
      (fs::path(parent) / (std::string(kPrefix) + "-" + std::to_string(::getpid()) + "-XXXXXX"))
          .string();
  if (registration_.Create(pattern, RemoveOnInterrupt::Kind::Folder,
                           [&pattern] { return mkdtemp(pattern.data()) != nullptr; }))
    path_ = pattern;
}

RunFolder::~RunFolder() {
  if (!path_.empty()) {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
}

std::vector<RunInput> InputsOfRun(const RenderOptions& o, const RomFolders& romFolders) {
  std::vector<RunInput> inputs;
  for (int g = 0; g < 2; ++g) {
    if (o.wave[g])
      inputs.push_back({"generator " + std::to_string(g + 1) + "'s WaveIn source", *o.wave[g]});
  }
  for (const std::string& patch : o.patches) {
    inputs.push_back({"the input patch", patch});
    // The sample ROM files a patch names are read at its render, each from the first rom
    // folder that holds it. Only regular patch files are looked into: a pipe would block, and
    // anything else is refused when opened.
    std::error_code ec;
    if (!fs::is_regular_file(patch, ec))
      continue;
    try {
      const PatchDecodeResult decoded = DecodePatchFile(ReadFileBytes(patch));
      if (decoded.status != PatchDecodeStatus::Ok)
        continue;
      for (const std::string& stored : decoded.patch.romName) {
        const std::string name = RomFileNameOnly(stored);
        if (!name.empty())
          inputs.push_back({"the sample ROM", romFolders.PathOf(name)});
      }
    } catch (const FileError&) {
      // Reported when the patch is opened for its render.
    }
  }
  return inputs;
}

std::vector<std::string> PathsOf(const std::vector<RunInput>& inputs) {
  std::vector<std::string> paths;
  paths.reserve(inputs.size());
  for (const RunInput& input : inputs)
    paths.push_back(input.path);
  return paths;
}

RomFolders RunRomFolders(const RenderOptions& o, const CliEnvironment& environment) {
  if (o.romDir)
    return RomFolders{{*o.romDir}};
  return ProgramAndUserRomFolders(environment.programFolder, environment.userRomFolder);
}

namespace {

// The outputs replace their files only when complete (samples/safe_file.h); a failure is
// reported with the desktop program's message for its cause and leaves the old file as it was.
bool WriteInt32Dump(const std::string& path, const int32_t* samples, int32_t count,
                    std::ostream& err) {
  try {
    SafeFileWriter file(path);
    std::vector<uint8_t> chunk;
    constexpr int32_t kChunkSamples = 16384;
    chunk.reserve(4 * kChunkSamples);
    for (int32_t i = 0; i < count; i += kChunkSamples) {
      chunk.clear();
      for (int32_t j = i; j < count && j < i + kChunkSamples; ++j) {
        const uint32_t v = static_cast<uint32_t>(samples[j]);
        chunk.insert(chunk.end(),
                     {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
                      static_cast<uint8_t>((v >> 16) & 0xFF), static_cast<uint8_t>(v >> 24)});
      }
      file.Write(chunk.data(), chunk.size());
    }
    file.Commit();
  } catch (const FileError& error) {
    err << "plimtone-render: " << error.what() << "\n";
    return false;
  }
  return true;
}

}  // namespace

CliSession::CliSession(const RenderOptions& o, const CliEnvironment& environment, std::ostream* err)
    : runFolder(environment.tempRoot), messages(err ? *err : discarded) {
  if (o.maxSize)
    settings.Override(kSectionWave, kKeyMaxSize, *o.maxSize);
  if (o.generalPitch)
    settings.Override(kSectionWave, kKeyGeneralPitch, *o.generalPitch);
}

std::unique_ptr<CliSession> CliSession::Make(const RenderOptions& o,
                                             const CliEnvironment& environment, uint32_t runSeconds,
                                             const std::array<std::string, 2>& wavePaths,
                                             std::ostream* err) {
  std::unique_ptr<CliSession> s(new CliSession(o, environment, err));
  if (s->runFolder.path().empty()) {
    (err ? *err : s->discarded) << "plimtone-render: cannot create a temporary folder in "
                                << environment.tempRoot << "\n";
    return nullptr;
  }
  s->runState.clockSeconds = [runSeconds] { return runSeconds; };
  s->documentPtr = std::make_unique<PlimtoneDocument>(
      s->settings, s->messages, s->sound, s->saveDialog, s->fileOps, s->runState,
      s->runFolder.path() + "/", RunRomFolders(o, environment), s->progress);
  s->documentPtr->SetProgramPath(environment.programPath);
  s->exportOptions = o.exportOptions;
  s->document().NewPatch();
  for (int g = 0; g < 2; ++g) {
    if (!wavePaths[g].empty())
      s->document().patch().sources[g].wavePath = wavePaths[g];
  }
  return s;
}

bool CliSession::Open(size_t index, std::ostream& log) {
  messages.Redirect(log);
  const PatchFiles& f = (*files)[index];
  if (f.made) {
    // Opened as a fresh run of the program opens that file: the random generator reseeded
    // from the run's clock, and the "FeedBack" waveform's running value at its start.
    return OpenAsFreshRun(document(), f.madeBytes, batch->files(f.madeIndex).patch);
  }
  const std::string& patch = f.patch;
  if (patch.empty())
    return true;  // the reset patch: the document as it started
  // A folder, a pipe or a device is refused by the open itself, with the same message as in
  // the desktop program.
  const PlimtoneDocument::OpenResult opened = document().OpenPatch(patch);
  // After a malformed file the run goes on from the reset patch, as it always has (an empty
  // file after it keeps that patch).
  if (opened == PlimtoneDocument::OpenResult::Malformed)
    document().NewPatch();
  if (!PlimtoneDocument::OpenSucceeded(opened)) {
    log << "plimtone-render: " << patch << " was not rendered\n";
    return false;
  }
  return true;
}

bool CliSession::DependsOnEarlierPatches(size_t index) {
  if ((*files)[index].made)
    return false;  // opened as in a fresh run: see Open
  const std::string& patch = (*files)[index].patch;
  std::error_code ec;
  if (patch.empty() || fs::file_size(patch, ec) == 0 || ec)
    return true;
  const PatchParams& p = document().patch().params;
  return p.gen1Waveform == kWaveformFeedBack || p.gen2Waveform == kWaveformFeedBack;
}

bool CliSession::RenderAndWrite(size_t index, std::ostream& log) {
  messages.Redirect(log);
  const PatchFiles& f = (*files)[index];
  if (f.made) {
    // A made patch's sound goes into the batch beside its patch file.
    const std::optional<std::vector<uint8_t>> sound = batch->RenderSoundFile(document());
    if (!sound) {
      log << "plimtone-render: the made patch " << batch->files(f.madeIndex).patch
          << " could not be rendered\n";
      return false;
    }
    try {
      batch->Write(f.madeIndex, f.madeBytes, *sound);
    } catch (const FileError& error) {
      log << "plimtone-render: " << error.what() << "\n";
      return false;
    }
    return true;
  }
  // The preview's render, written once, straight into the output: the same bytes as the
  // preview's file. A failure has shown its message (the file that was there stays).
  if (!document().RenderSoundTo(f.output, FileDurability::Durable, exportOptions))
    return false;
  if (!f.dump.empty()) {
    std::error_code ec;
    if (fs::exists(f.dump, ec) && !fs::is_regular_file(f.dump, ec)) {
      log << "plimtone-render: cannot write " << f.dump << ": not a regular file\n";
      return false;
    }
    const Renderer& renderer = document().renderer();
    if (!WriteInt32Dump(f.dump, renderer.mainBuffer(), renderer.sampleCount(), log))
      return false;
  }
  return true;
}

bool ImportWaveSources(const RenderOptions& o, CliSession& session,
                       std::array<std::string, 2>& wavePaths, std::ostream& err) {
  std::error_code ec;
  for (int g = 0; g < 2; ++g) {
    if (!o.wave[g])
      continue;
    if (fs::exists(*o.wave[g], ec) && !fs::is_regular_file(*o.wave[g], ec)) {
      err << "plimtone-render: " << *o.wave[g] << " is not a WAV file\n";
      return false;
    }
    const std::optional<int32_t> samples = ImportWaveFileChecked(*o.wave[g], session.messages);
    if (!samples) {
      err << "plimtone-render: " << *o.wave[g] << " cannot be used as generator " << g + 1
          << "'s WaveIn source\n";
      return false;
    }
    wavePaths[g] = fs::absolute(*o.wave[g], ec).string();
    session.document().patch().sources[g].wavePath = wavePaths[g];
  }
  return true;
}

void WarnOfLargeProfiles(std::ostream& err) {
  for (const std::string& profile : ProfileStore::Default().TooLargeFiles())
    err << "plimtone-render: warning: the settings profile " << profile
        << " is larger than 1 MiB and was not read\n";
  for (const std::string& profile : ProfileStore::Default().NotRegularFiles())
    err << "plimtone-render: warning: the settings profile " << profile
        << " is not a regular file and was not read\n";
}

}  // namespace plim
