#include "cli/render_cli.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "cli/batch_jobs.h"
#include "cli/profile_settings.h"
#include "document/document.h"
#include "document/patch_file.h"
#include "document/platform.h"
#include "samples/file_error.h"
#include "samples/interrupt_cleanup.h"
#include "samples/rom_folder.h"
#include "samples/safe_file.h"
#include "samples/sample_sources.h"

#ifndef PLIMTONE_VERSION
#define PLIMTONE_VERSION "unknown"
#endif

namespace plim {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: plimtone-render [options] [PATCH.pl2 ...]\n"
    "Renders patches exactly as Plimtone previews them after opening them in a fresh run.\n"
    "\n"
    "  -o, --output PATH       WAV file to write (one patch), or a folder (several patches:\n"
    "                          each becomes NAME.wav in it). Without patches: the reset patch.\n"
    "                          Default: NAME.wav (reset.wav for the reset patch) in the\n"
    "                          current folder.\n"
    "      --max-size N        Wave/MaxSize for this run (default: the settings profile, else "
    "441000)\n"
    "      --general-pitch N   Wave/GeneralPitch for this run (default: the settings profile, "
    "else 3)\n"
    "      --rom-dir DIR       folder of sample ROM files, which must exist (default: the\n"
    "                          rom folder beside the program)\n"
    "      --wave1 FILE        WAV file of generator 1's \"WaveIn\" source (as if imported in "
    "this run)\n"
    "      --wave2 FILE        the same for generator 2\n"
    "      --seed N            seed of the pseudo-random generator (default: the clock at\n"
    "                          the start of the run)\n"
    "      --dump-int32 PATH   also write the final 32-bit samples (little-endian int32);\n"
    "                          with several patches a folder of NAME.int32 files\n"
    "  -j, --jobs N            patches rendered at the same time (default and most: the\n"
    "                          number of processors; fewer when the available memory\n"
    "                          (MemAvailable, and ulimit -v) does not hold that many\n"
    "                          sets of --max-size buffers, 14 bytes a sample each).\n"
    "                          Several patches share the run's state as one run of\n"
    "                          Plimtone does; the output is the same for every N: a\n"
    "                          patch that could depend on the patches before it (one\n"
    "                          with a \"FeedBack\" generator, an empty patch file) is\n"
    "                          rendered in its turn, the others meanwhile.\n"
    "  -h, --help              show this text\n"
    "      --version           show the version\n"
    "\n"
    "Each file is written to a hidden temporary file beside it (readable by you only) and\n"
    "takes its place when complete. Interrupted (SIGINT, SIGTERM, SIGHUP), the program\n"
    "removes its temporary files and exits with 128 + the signal's number. Exit status: 0\n"
    "done, 1 a patch not rendered or a file not written (also when memory runs short:\n"
    "\"メモリが足りません。\"), 2 a usage mistake or a run that would write over its own\n"
    "inputs or twice into one file. A settings profile over 1 MiB is not read (with a\n"
    "warning).\n";

class StderrMessages : public MessageSink {
 public:
  explicit StderrMessages(std::ostream& err) : err_(&err) {}
  void ShowMessage(const std::string& text, MessageIcon) override {
    *err_ << "plimtone-render: " << text << "\n";
    ++count;
  }
  // A batch collects each patch's messages and shows them in patch order.
  void Redirect(std::ostream& err) { err_ = &err; }
  int count = 0;

 private:
  std::ostream* err_;
};

// A private temporary folder for the run's "Plimtone.wav" and "Plimtone2.wav", so that the
// desktop program's files in the shared temporary folder are never touched. It is removed at
// the end of the run, and when the run is interrupted (samples/interrupt_cleanup.h).
class RunFolder {
 public:
  explicit RunFolder(const std::string& root) {
    std::string pattern =
        (fs::path(root.empty() ? "/tmp" : root) / "plimtone-render-XXXXXX").string();
    if (registration_.Create(pattern, RemoveOnInterrupt::Kind::Folder,
                             [&pattern] { return mkdtemp(pattern.data()) != nullptr; }))
      path_ = pattern;
  }
  ~RunFolder() {
    if (!path_.empty()) {
      std::error_code ignored;
      fs::remove_all(path_, ignored);
    }
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  RemoveOnInterrupt registration_;  // released once the folder is gone
};

bool ParseInt(const std::string& text, int64_t low, int64_t high, int32_t& value) {
  int64_t parsed = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || parsed < low ||
      parsed > high)
    return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

// The ROM folder must be there and be a folder. A generator whose ROM name is empty reads the
// folder's own path, so a regular file named here would be read as a sample ROM; a folder that
// is not there is most likely mistyped.
std::string RomDirProblem(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status))
    return "--rom-dir needs a folder: " + path + " does not exist";
  if (!fs::is_directory(status))
    return "--rom-dir needs a folder: " + path + " is not one";
  return "";
}

}  // namespace

std::string ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& o) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      o.patches.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    if (arg.compare(0, 2, "--") == 0) {
      const size_t equals = arg.find('=');
      if (equals != std::string::npos) {
        inlineValue = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
      }
    }
    if (arg == "-h" || arg == "--help") {
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    auto value = [&](std::string& into) -> bool {
      if (inlineValue) {
        into = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size())
        return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (arg == "-o" || arg == "--output") {
      if (!value(v) || v.empty())
        return arg + " needs a path";
      o.output = v;
    } else if (arg == "--max-size") {
      int32_t n = 0;
      if (!value(v) || !ParseInt(v, 1, kMaxMaxSize, n))
        return "--max-size needs an integer from 1 to " + std::to_string(kMaxMaxSize);
      o.maxSize = n;
    } else if (arg == "--general-pitch") {
      int32_t n = 0;
      if (!value(v) || !ParseInt(v, INT32_MIN, INT32_MAX, n))
        return "--general-pitch needs an integer";
      o.generalPitch = n;
    } else if (arg == "--rom-dir") {
      if (!value(v) || v.empty())
        return "--rom-dir needs a folder";
      if (const std::string problem = RomDirProblem(v); !problem.empty())
        return problem;
      o.romDir = v;
    } else if (arg == "--wave1" || arg == "--wave2") {
      if (!value(v) || v.empty())
        return arg + " needs a WAV file";
      o.wave[arg == "--wave1" ? 0 : 1] = v;
    } else if (arg == "--seed") {
      int32_t n = 0;
      if (!value(v) || !ParseInt(v, 0, UINT32_MAX, n))
        return "--seed needs an integer from 0 to 4294967295";
      o.seed = static_cast<uint32_t>(n);
    } else if (arg == "-j" || arg == "--jobs") {
      int32_t n = 0;
      if (!value(v) || !ParseInt(v, 1, 1024, n))
        return arg + " needs a number from 1 to 1024";
      o.jobs = n;
    } else if (arg == "--dump-int32") {
      if (!value(v) || v.empty())
        return "--dump-int32 needs a path";
      o.dump = v;
    } else {
      return "unknown option " + args[i];
    }
  }
  return "";
}

namespace {

std::string TitleOf(const std::string& patchPath) {
  const std::string stem = fs::path(patchPath).stem().string();
  return stem.empty() ? "patch" : stem;
}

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

// A file the run reads, which no output may replace.
struct RunInput {
  std::string what;  // "the input patch", ...
  std::string path;
};

std::vector<RunInput> InputsOfRun(const RenderOptions& o, const std::string& romFolder) {
  std::vector<RunInput> inputs;
  for (int g = 0; g < 2; ++g) {
    if (o.wave[g])
      inputs.push_back({"generator " + std::to_string(g + 1) + "'s WaveIn source", *o.wave[g]});
  }
  for (const std::string& patch : o.patches) {
    inputs.push_back({"the input patch", patch});
    // The sample ROM files a patch names are read at its render. Only regular files are
    // looked into: a pipe would block, and anything else is refused when opened.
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
          inputs.push_back({"the sample ROM", JoinRomPath(romFolder, name)});
      }
    } catch (const FileError&) {
      // Reported when the patch is opened for its render.
    }
  }
  return inputs;
}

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

  std::vector<std::string> inputPaths;
  inputPaths.reserve(inputs.size());
  for (const RunInput& input : inputs)
    inputPaths.push_back(input.path);
  std::vector<std::string> outputPaths;
  outputPaths.reserve(outputs.size());
  for (const RunOutput& output : outputs)
    outputPaths.push_back(output.path);
  const FileClash clash = FindFileClash(inputPaths, outputPaths);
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
int RefuseCollidingOutputs(const RenderOptions& o, const std::string& romFolder,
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
  return RefuseCollisions(InputsOfRun(o, romFolder), outputs, err);
}

// One patch's name and the files it becomes.
struct PatchFiles {
  std::string patch;  // "" for the reset patch
  std::string output;
  std::string dump;  // "" without --dump-int32
};

std::string RunRomFolder(const RenderOptions& o, const CliEnvironment& environment) {
  return o.romDir ? *o.romDir : RomFolderPath(environment.programFolder);
}

// One document of the program, as a run of the desktop program holds it, with its own
// temporary folder: the run's main one, or one more for a thread of a batch.
struct CliSession : BatchSession {
  // err: where the session's start-up reports go; nullptr for a batch thread's session,
  // whose every report repeats one of the main session's.
  // runSeconds: the clock of the whole run (see RunRenderCli).
  static std::unique_ptr<CliSession> Make(const RenderOptions& o, const CliEnvironment& environment,
                                          uint32_t runSeconds,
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
        s->runFolder.path() + "/", RunRomFolder(o, environment), s->progress);
    s->documentPtr->SetProgramPath(environment.programPath);
    s->document().NewPatch();
    for (int g = 0; g < 2; ++g) {
      if (!wavePaths[g].empty())
        s->document().patch().sources[g].wavePath = wavePaths[g];
    }
    return s;
  }

  bool Open(size_t index, std::ostream& log) override {
    messages.Redirect(log);
    const std::string& patch = (*files)[index].patch;
    if (patch.empty())
      return true;  // the reset patch: the document as it started
    // A folder, a pipe or a device is refused by the open itself, with the same message as in
    // the desktop program.
    const PlimtoneDocument::OpenResult opened = document().OpenPatch(patch);
    if (opened == PlimtoneDocument::OpenResult::Refused ||
        opened == PlimtoneDocument::OpenResult::Reset) {
      log << "plimtone-render: " << patch << " was not rendered\n";
      return false;
    }
    return true;
  }

  // The run's shared state is the random generator and the running value of the "FeedBack"
  // waveform. Opening a patch reseeds the generator from the run's clock, one reading for
  // the whole run, and the "Phase" effect reseeds it from the same clock, so a patch's sound
  // depends on the patches before it only through "FeedBack", or when an empty file keeps
  // the previous patch's controls.
  bool DependsOnEarlierPatches(size_t index) override {
    const std::string& patch = (*files)[index].patch;
    std::error_code ec;
    if (patch.empty() || fs::file_size(patch, ec) == 0 || ec)
      return true;
    const PatchParams& p = document().patch().params;
    return p.gen1Waveform == kWaveformFeedBack || p.gen2Waveform == kWaveformFeedBack;
  }

  bool RenderAndWrite(size_t index, std::ostream& log) override {
    messages.Redirect(log);
    const PatchFiles& f = (*files)[index];
    // The preview's render, written once, straight into the output: the same bytes as the
    // preview's file. A failure has shown its message (the file that was there stays).
    if (!document().RenderSoundTo(f.output, FileDurability::Durable))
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

  std::ostringstream discarded;
  RunFolder runFolder;
  ProfileSettings settings;
  StderrMessages messages;
  NoSound sound;
  NoSaveDialog saveDialog;
  StdFileOps fileOps;
  NoProgress progress;
  RunState runState;
  std::unique_ptr<PlimtoneDocument> documentPtr;
  const std::vector<PatchFiles>* files = nullptr;
  PlimtoneDocument& document() { return *documentPtr; }

 private:
  CliSession(const RenderOptions& o, const CliEnvironment& environment, std::ostream* err)
      : runFolder(environment.tempRoot), messages(err ? *err : discarded) {
    if (o.maxSize)
      settings.Override(kSectionWave, kKeyMaxSize, *o.maxSize);
    if (o.generalPitch)
      settings.Override(kSectionWave, kKeyGeneralPitch, *o.generalPitch);
  }
};

}  // namespace

int RunRenderCli(const std::vector<std::string>& args, const CliEnvironment& environment,
                 std::ostream& out, std::ostream& err) {
  RenderOptions o;
  const std::string error = ParseRenderOptions(args, o);
  if (!error.empty()) {
    err << "plimtone-render: " << error << "\n" << kUsage;
    return 2;
  }
  if (o.help) {
    out << kUsage;
    return 0;
  }
  if (o.version) {
    out << "plimtone-render " << PLIMTONE_VERSION << "\n";
    return 0;
  }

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
    const std::string name = (patch.empty() ? std::string("reset") : TitleOf(patch));
    if (several)
      return (fs::path(o.output.value_or(".")) / (name + ".wav")).string();
    if (o.output && fs::is_directory(*o.output))
      return (fs::path(*o.output) / (name + ".wav")).string();
    return o.output.value_or(name + ".wav");
  };
  auto dumpFor = [&](const std::string& patch) {
    if (several)
      return (fs::path(*o.dump) / (TitleOf(patch) + ".int32")).string();
    return *o.dump;
  };
  if (const int refused =
          RefuseCollidingOutputs(o, RunRomFolder(o, environment), outputFor, dumpFor, err))
    return refused;

  // One clock reading for the whole run, so that every patch sees the same seed whichever
  // thread renders it (a one-thread run of a short batch sees one second of the clock, too).
  const uint32_t runSeconds = o.seed ? *o.seed : SystemClockSeconds();
  std::unique_ptr<CliSession> mainSession = CliSession::Make(o, environment, runSeconds, {}, &err);
  if (!mainSession)
    return 1;
  PlimtoneDocument& document = mainSession->document();
  // The desktop program reads such a file as no profile, too; here the user is told.
  for (const std::string& profile : ProfileStore::Default().TooLargeFiles())
    err << "plimtone-render: warning: the settings profile " << profile
        << " is larger than 1 MiB and was not read\n";

  std::array<std::string, 2> wavePaths;
  for (int g = 0; g < 2; ++g) {
    if (!o.wave[g])
      continue;
    if (fs::exists(*o.wave[g], ec) && !fs::is_regular_file(*o.wave[g], ec)) {
      err << "plimtone-render: " << *o.wave[g] << " is not a WAV file\n";
      return 1;
    }
    const std::optional<int32_t> samples = ImportWaveFileChecked(*o.wave[g], mainSession->messages);
    if (!samples) {
      err << "plimtone-render: " << *o.wave[g] << " cannot be used as generator " << g + 1
          << "'s WaveIn source\n";
      return 1;
    }
    wavePaths[g] = fs::absolute(*o.wave[g], ec).string();
    document.patch().sources[g].wavePath = wavePaths[g];
  }

  std::vector<std::string> patches = o.patches;
  if (patches.empty())
    patches.push_back("");  // the reset patch
  std::vector<PatchFiles> files;
  for (const std::string& patch : patches)
    files.push_back({patch, outputFor(patch), o.dump ? dumpFor(patch) : std::string()});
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
