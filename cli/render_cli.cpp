#include "cli/render_cli.h"

#include <unistd.h>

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
#include "document/patch_categories.h"
#include "document/patch_file.h"
#include "document/patch_making.h"
#include "document/platform.h"
#include "document/variations.h"
#include "samples/file_error.h"
#include "samples/interrupt_cleanup.h"
#include "samples/private_folder.h"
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
    "       plimtone-render --category ID [--count N] [options] [-o DIR]\n"
    "       plimtone-render --vary N [options] [-o DIR] PATCH.pl2\n"
    "       plimtone-render --list-categories\n"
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
    "      --rom-dir DIR       the one folder of sample ROM files, which must exist\n"
    "                          (default: the rom folder beside the program, then, for\n"
    "                          a name not found there, $XDG_DATA_HOME/plimtone/rom,\n"
    "                          else ~/.local/share/plimtone/rom)\n"
    "      --wave1 FILE        WAV file of generator 1's \"WaveIn\" source (as if imported in "
    "this run)\n"
    "      --wave2 FILE        the same for generator 2\n"
    "      --seed N            seed of the pseudo-random generator (default: the clock at\n"
    "                          the start of the run)\n"
    "      --dump-int32 PATH   also write the final 32-bit samples (little-endian int32);\n"
    "                          with several patches a folder of NAME.int32 files\n"
    "  -j, --jobs N            patches rendered at the same time (default and most: the\n"
    "                          number of processors; fewer when the available memory\n"
    "                          (MemAvailable, and the address-space limit) does not hold\n"
    "                          that many\n"
    "                          sets of --max-size buffers, 14 bytes a sample each).\n"
    "                          Several patches share the run's state as one run of\n"
    "                          Plimtone does; the output is the same for every N: a\n"
    "                          patch that could depend on the patches before it (one\n"
    "                          with a \"FeedBack\" generator, an empty patch file) is\n"
    "                          rendered in its turn, the others meanwhile.\n"
    "  -h, --help              show this text\n"
    "      --version           show the version\n"
    "\n"
    "New patches and variations (each one a patch file and its sound, in the folder DIR,\n"
    "made if missing; default: the current folder):\n"
    "      --list-categories   list the categories: id, a tab, the menu's caption\n"
    "      --category ID       write new patches of the category: DIR/ID-01.pl2 and\n"
    "                          DIR/ID-01.wav, ID-02, ... (more digits from 100 on)\n"
    "      --count N           how many (default 1, at most 9999). One random generator,\n"
    "                          seeded with --seed (or the clock), draws patch 1, then\n"
    "                          patch 2 from where patch 1 left it, and so on.\n"
    "      --vary N            write N variations of PATCH.pl2 (the draws of Plimtone's\n"
    "                          \"少しだけ変える\"): DIR/NAME-v01.pl2 and .wav, ... Each\n"
    "                          starts from PATCH.pl2, the generator (seeded as above)\n"
    "                          going on from one to the next; a draw that sounds like the\n"
    "                          patch or an earlier variation is drawn again.\n"
    "  Each WAV file is byte for byte what plimtone-render --seed S (the same seed, and the\n"
    "  same --max-size, --general-pitch, --rom-dir, --wave1, --wave2) writes for the patch\n"
    "  file beside it. The files replace what was there only once all are complete.\n"
    "\n"
    "Each file is written to a hidden temporary file beside it (readable by you only) and\n"
    "takes its place when complete. Interrupted (SIGINT, SIGTERM, SIGHUP), the program\n"
    "removes its temporary files and exits with 128 + the signal's number. Exit status: 0\n"
    "done, 1 a patch not rendered or a file not written (also when memory runs short:\n"
    "\"メモリが足りません。\"), 2 a usage mistake or a run that would write over its own\n"
    "inputs or twice into one file. A settings profile over 1 MiB, or one that is not a\n"
    "regular file, is not read (with a warning).\n";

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
// the end of the run, and when the run is interrupted (samples/interrupt_cleanup.h); its name
// carries the process id, so that one left by a run killed outright is removed by a later run
// (samples/private_folder.h), as the desktop program's are.
class RunFolder {
 public:
  explicit RunFolder(const std::string& root) {
    const std::string parent = root.empty() ? "/tmp" : root;
    RemoveStaleFolders(parent, kPrefix);
    std::string pattern =
        (fs::path(parent) / (std::string(kPrefix) + "-" + std::to_string(::getpid()) + "-XXXXXX"))
            .string();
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
  static constexpr const char* kPrefix = "plimtone-render";
  std::string path_;
  RemoveOnInterrupt registration_;  // released once the folder is gone
};

// The most patches one --category or --vary run makes.
constexpr int32_t kMaxGenerated = 9999;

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
    } else if (arg == "--list-categories") {
      o.listCategories = true;
    } else if (arg == "--category") {
      if (!value(v))
        return "--category needs a category id (see --list-categories)";
      o.category = v;
    } else if (arg == "--count" || arg == "--vary") {
      int32_t n = 0;
      if (!value(v) || !ParseInt(v, 1, kMaxGenerated, n))
        return arg + " needs a number from 1 to " + std::to_string(kMaxGenerated);
      (arg == "--count" ? o.count : o.vary) = n;
    } else {
      return "unknown option " + args[i];
    }
  }
  return "";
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

// A file the run reads, which no output may replace.
struct RunInput {
  std::string what;  // "the input patch", ...
  std::string path;
};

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

// One patch's name and the files it becomes.
struct PatchFiles {
  std::string patch;  // "" for the reset patch
  std::string output;
  std::string dump;  // "" without --dump-int32
  // A patch the run made (--category, --vary): its file's bytes and where they go. It is
  // rendered as a fresh run renders that file.
  std::vector<uint8_t> madeBytes;
  std::string madeOutput;
};

// Where the run looks for sample ROM files: the --rom-dir folder alone, else the rom folder
// beside the program, then the user's own, as in the desktop program.
RomFolders RunRomFolders(const RenderOptions& o, const CliEnvironment& environment) {
  if (o.romDir)
    return RomFolders{{*o.romDir}};
  return ProgramAndUserRomFolders(environment.programFolder, environment.userRomFolder);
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
        s->runFolder.path() + "/", RunRomFolders(o, environment), s->progress);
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
    const PatchFiles& f = (*files)[index];
    if (!f.madeOutput.empty())
      return OpenMade(f);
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

  // The run's shared state is the random generator and the running value of the "FeedBack"
  // waveform. Opening a patch reseeds the generator from the run's clock, one reading for
  // the whole run, and the "Phase" effect reseeds it from the same clock, so a patch's sound
  // depends on the patches before it only through "FeedBack", or when an empty file keeps
  // the previous patch's controls.
  bool DependsOnEarlierPatches(size_t index) override {
    if (!(*files)[index].madeOutput.empty())
      return false;  // opened as in a fresh run: see OpenMade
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
    if (!f.madeOutput.empty()) {
      // A made patch's sound goes into the batch beside its patch file.
      const std::optional<std::vector<uint8_t>> wav = RenderWavBytes(document());
      if (!wav) {
        log << "plimtone-render: the made patch " << f.madeOutput << " could not be rendered\n";
        return false;
      }
      try {
        WriteMadeFiles(MadeFiles{f.madeOutput, f.output}, f.madeBytes, *wav, *batch);
      } catch (const FileError& error) {
        log << "plimtone-render: " << error.what() << "\n";
        return false;
      }
      return true;
    }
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
  SafeFileBatch* batch = nullptr;  // where made patches and their sounds go
  PlimtoneDocument& document() { return *documentPtr; }

  // Opens a patch the run made from its file's bytes, as a fresh run of the program opens
  // that file: the random generator reseeded from the run's clock, and the "FeedBack"
  // waveform's running value at its start.
  bool OpenMade(const PatchFiles& f) {
    return OpenAsFreshRun(document(), f.madeBytes, f.madeOutput);
  }

 private:
  CliSession(const RenderOptions& o, const CliEnvironment& environment, std::ostream* err)
      : runFolder(environment.tempRoot), messages(err ? *err : discarded) {
    if (o.maxSize)
      settings.Override(kSectionWave, kKeyMaxSize, *o.maxSize);
    if (o.generalPitch)
      settings.Override(kSectionWave, kKeyGeneralPitch, *o.generalPitch);
  }
};

// The --wave1 / --wave2 files, imported into the main session's patch as the desktop program
// imports them; their full paths for the other sessions. False when one cannot be used (the
// message is out).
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

// A settings profile that is not read is no silent default: the user is told why. (The desktop
// program reads a profile of any size; it too leaves one that is no regular file unread.)
void WarnOfLargeProfiles(std::ostream& err) {
  for (const std::string& profile : ProfileStore::Default().TooLargeFiles())
    err << "plimtone-render: warning: the settings profile " << profile
        << " is larger than 1 MiB and was not read\n";
  for (const std::string& profile : ProfileStore::Default().NotRegularFiles())
    err << "plimtone-render: warning: the settings profile " << profile
        << " is not a regular file and was not read\n";
}

// ---- --category and --vary: patches the run makes ----

// What is wrong with the options of a --category or --vary run, or "".
std::string MadePatchesMisuse(const RenderOptions& o) {
  if (o.category && o.vary)
    return "--category and --vary cannot be combined";
  if (o.count && !o.category)
    return "--count goes with --category";
  if (o.category && !o.patches.empty())
    return "--category makes its own patches and reads none: " + o.patches.front();
  if (o.vary && o.patches.size() != 1)
    return "--vary needs exactly one patch file";
  if (o.dump)
    return "--dump-int32 cannot be used with --category or --vary";
  return "";
}

// A patch the run makes, to go to made.patch with its sound in made.wav.
PatchFiles MadePatchFiles(const MadeFiles& made) {
  PatchFiles files;
  files.output = made.wav;
  files.madeOutput = made.patch;
  return files;
}

// Refuses, before anything is made, a run whose outputs would replace one of its inputs or
// one another (a link among the files already in the folder). Returns the exit code, or 0.
int RefuseMadeCollisions(const RenderOptions& o, const RomFolders& romFolders,
                         const std::vector<PatchFiles>& files, std::ostream& err) {
  const std::vector<RunInput> inputs = InputsOfRun(o, romFolders);
  std::vector<std::string> inputPaths;
  for (const RunInput& input : inputs)
    inputPaths.push_back(input.path);
  std::vector<std::string> outputs;  // each patch file, then its WAV file
  for (const PatchFiles& f : files)
    outputs.insert(outputs.end(), {f.madeOutput, f.output});
  auto named = [&](size_t output) {
    return std::string(output % 2 == 0 ? "the patch file " : "the WAV file ") + outputs[output];
  };
  const FileClash clash = FindFileClash(inputPaths, outputs);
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
bool CommitBatch(SafeFileBatch& batch, std::ostream& err) {
  const std::vector<FileError> failures = batch.Commit();
  for (const FileError& failure : failures)
    err << "plimtone-render: " << failure.what() << "\n";
  return failures.empty();
}

// --category: patches drawn one after another from one generator seeded with the run's seed,
// each rendered (on any thread) as a fresh run renders its file.
int RunCategory(const RenderOptions& o, const CliEnvironment& environment, CliSession& main,
                uint32_t runSeconds, const std::array<std::string, 2>& wavePaths,
                std::vector<PatchFiles>& files, size_t category, std::ostream& err) {
  RandomGenerator draws;
  draws.Seed(runSeconds);
  for (PatchFiles& f : files) {
    Patch patch = ResetPatch(main.document().patch().sources);
    MakeCategoryPatch(patch, draws, category);
    f.madeBytes = EncodePatch(ToStoredPatch(patch));
  }
  SafeFileBatch batch;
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
  const bool committed = CommitBatch(batch, err);
  return failures == 0 && committed ? 0 : 1;
}

// --vary: each variation starts from the patch as opened, the generator (seeded with the run's
// seed) going on from one to the next. A variation that sounds exactly like the patch or an
// earlier variation (the same samples, but for silence at the end) is drawn again (see
// MakeVariations). Sequential: whether a draw is kept decides where the next one starts.
int RunVary(CliSession& main, std::vector<PatchFiles>& files, uint32_t runSeconds,
            const std::string& patchPath, std::ostream& err) {
  PlimtoneDocument& document = main.document();
  main.messages.Redirect(err);
  const PlimtoneDocument::OpenResult opened = document.OpenPatch(patchPath);
  if (!PlimtoneDocument::OpenSucceeded(opened)) {
    err << "plimtone-render: " << patchPath << " was not varied\n";
    return 1;
  }

  RandomGenerator draws;
  draws.Seed(runSeconds);
  SafeFileBatch batch;
  VariationRun run;
  run.count = static_cast<int32_t>(files.size());
  // Every patch, the one varied too, is rendered from its file's bytes as a fresh run renders
  // that file.
  run.render = [&](const std::vector<uint8_t>& patchFile,
                   int32_t k) -> std::optional<std::vector<uint8_t>> {
    const std::string& name = k == 0 ? patchPath : files[k - 1].madeOutput;
    if (!OpenAsFreshRun(document, patchFile, name)) {
      err << "plimtone-render: " << name
          << (k == 0 ? " could not be rendered\n" : " could not be made\n");
      return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> wav = RenderWavBytes(document);
    if (!wav)
      err << "plimtone-render: " << name << " could not be rendered\n";
    return wav;
  };
  run.take = [&](const Variation& variation) {
    const PatchFiles& f = files[variation.number - 1];
    try {
      WriteMadeFiles(MadeFiles{f.madeOutput, f.output}, variation.patchFile, variation.wav, batch);
    } catch (const FileError& error) {
      err << "plimtone-render: " << error.what() << "\n";
      return false;
    }
    return true;
  };
  const VariationsResult result = MakeVariations(document.patch(), draws, run);
  switch (result.outcome) {
    case VariationsOutcome::Made:
      return CommitBatch(batch, err) ? 0 : 1;
    case VariationsOutcome::NoNewSound:
      err << "plimtone-render: no variation of " << patchPath << " in " << kVariationDraws
          << " draws sounds unlike the patch and the variations before it; nothing was "
             "written\n";
      return 1;
    case VariationsOutcome::NotRendered:
    case VariationsOutcome::NotTaken:
    case VariationsOutcome::Cancelled:
      break;
  }
  return 1;
}

// A --category or --vary run.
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
  const int32_t count = category ? o.count.value_or(1) : *o.vary;
  std::vector<PatchFiles> files;
  for (int32_t k = 1; k <= count; ++k) {
    files.push_back(MadePatchFiles(
        category ? NumberedMadeFiles(folder, std::string(PatchCategories()[*category].id) + "-", k,
                                     count)
                 : VariationFiles(folder, OutputNameOf(o.patches.front()), k, count)));
  }
  if (const int refused = RefuseMadeCollisions(o, RunRomFolders(o, environment), files, err))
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
    return RunCategory(o, environment, *main, runSeconds, wavePaths, files, *category, err);
  return RunVary(*main, files, runSeconds, o.patches.front(), err);
}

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
  if (o.listCategories) {
    for (const PatchCategory& category : PatchCategories())
      out << category.id << "\t" << category.caption << "\n";
    return 0;
  }
  if (o.category || o.vary || o.count) {
    const std::string misuse = MadePatchesMisuse(o);
    if (!misuse.empty()) {
      err << "plimtone-render: " << misuse << "\n" << kUsage;
      return 2;
    }
    return RunMadePatches(o, environment, err);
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
    const std::string name = (patch.empty() ? std::string("reset") : OutputNameOf(patch));
    if (several)
      return (fs::path(o.output.value_or(".")) / (name + ".wav")).string();
    if (o.output && fs::is_directory(*o.output))
      return (fs::path(*o.output) / (name + ".wav")).string();
    return o.output.value_or(name + ".wav");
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
    files.push_back({patch, outputFor(patch), o.dump ? dumpFor(patch) : std::string(), {}, ""});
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
