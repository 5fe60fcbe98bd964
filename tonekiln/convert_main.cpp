// tonekiln-convert: "&Make Rom" from the command line, with "Auto Serch" on, for one or more
// WAV files.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "samples/interrupt_cleanup.h"
#include "samples/rom_folder.h"
#include "samples/safe_file.h"
#include "tonekiln/tonekiln_core.h"

namespace {

// The dialog's messages, each on a line naming the program and the WAV file it is about: with
// several inputs, the line alone tells which one failed.
class StderrMessages : public plim::TonekilnMessages {
 public:
  explicit StderrMessages(std::string input) : input_(std::move(input)) {}
  void ShowWarning(const std::string& text) override {
    std::fprintf(stderr, "tonekiln-convert: %s: %s\n", input_.c_str(), text.c_str());
  }

 private:
  std::string input_;
};

// The folder holding this program's own file, through the link the kernel keeps for it.
std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

constexpr const char* kUsage =
    "usage: tonekiln-convert IN.wav [IN.wav ...] [-o OUT.rom] [--no-trim]\n"
    "Converts 16-bit mono 44100 Hz WAV files into sample ROM files.\n"
    "  -o, --output OUT.rom  ROM file to write, for one input file (default: IN with its\n"
    "                        \".wav\" ending, in any case, replaced by \".rom\"; IN.rom when\n"
    "                        it has no such ending). When the rom folder beside this\n"
    "                        program cannot be written, as for an installed program, that\n"
    "                        name goes in the user's rom folder, $XDG_DATA_HOME/plimtone/rom\n"
    "      --no-trim         keep the whole sample (default: trim to the first and last\n"
    "                        zero crossing)\n"
    "  -h, --help, --version\n"
    "Nothing is written when an output folder is missing, when a ROM file would replace one\n"
    "of the input files or two ROM files would land on one file. Each output replaces its\n"
    "file on its own once complete: one that fails leaves its old file, and the others go\n"
    "on; each message names its input (tonekiln-convert: IN.wav: ...). Each ROM file goes to a\n"
    "hidden temporary file beside it (readable by you only) and takes its place when complete;\n"
    "interrupted (SIGINT, SIGTERM, SIGHUP), the program removes it and exits with 128 + the\n"
    "signal's number. Exit status: 0 done, 1 a file not converted or written, 2 a usage\n"
    "mistake or a refused run.\n";

int UsageMistake(const std::string& text) {
  std::fprintf(stderr, "tonekiln-convert: %s\n%s", text.c_str(), kUsage);
  return 2;
}

// Refuses, before anything is written, ROM files whose folder is missing (1), a ROM file that
// would replace another input of the run, and two ROM files on one file (2). A ROM file on its
// own WAV file is left to the conversion, which refuses it with the dialog's message. Returns
// the exit code, or 0.
int RefuseUnwritableOutputs(const std::vector<std::string>& inputs,
                            const std::vector<std::string>& outputs) {
  for (const std::string& output : outputs) {
    const std::string folder = plim::MissingFolderOf(output);
    if (!folder.empty()) {
      std::fprintf(stderr, "tonekiln-convert: the output folder %s does not exist\n",
                   folder.c_str());
      return 1;
    }
  }
  // Each file's identity once, the clashes through hash tables.
  std::unordered_map<plim::FileIdentity, size_t, plim::FileIdentityHash> inputAt;
  for (size_t i = 0; i < inputs.size(); ++i)
    inputAt.emplace(plim::IdentityOfFile(inputs[i]), i);
  std::unordered_map<plim::FileIdentity, size_t, plim::FileIdentityHash> outputAt;
  for (size_t o = 0; o < outputs.size(); ++o) {
    const plim::FileIdentity identity = plim::IdentityOfFile(outputs[o]);
    const auto input = inputAt.find(identity);
    if (input != inputAt.end() && input->second != o) {
      std::fprintf(stderr,
                   "tonekiln-convert: the ROM file %s of %s would overwrite the input %s; "
                   "nothing was written\n",
                   outputs[o].c_str(), inputs[o].c_str(), inputs[input->second].c_str());
      return 2;
    }
    const auto [earlier, isNew] = outputAt.emplace(identity, o);
    if (!isNew) {
      std::fprintf(stderr,
                   "tonekiln-convert: the ROM files of %s and %s would both be written to %s; "
                   "nothing was written\n",
                   inputs[earlier->second].c_str(), inputs[o].c_str(), outputs[o].c_str());
      return 2;
    }
  }
  return 0;
}

int Convert(int argc, char** argv) {
  std::vector<std::string> inputs;
  std::string output;
  bool hasOutput = false;
  bool trim = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::puts("Tonekiln Version 1.0");
      return 0;
    }
    if (arg == "--no-trim") {
      trim = false;
    } else if (arg == "-o" || arg == "--output" || arg.rfind("--output=", 0) == 0) {
      const bool inlineValue = arg.rfind("--output=", 0) == 0;
      if (!inlineValue && i + 1 >= argc)
        return UsageMistake(arg + " needs a file name");
      output = inlineValue ? arg.substr(std::strlen("--output=")) : argv[++i];
      if (output.empty())
        return UsageMistake((inlineValue ? std::string("--output") : arg) + " needs a file name");
      hasOutput = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageMistake("unknown option " + arg);
    } else {
      inputs.push_back(arg);
    }
  }
  if (inputs.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (hasOutput && inputs.size() > 1)
    return UsageMistake("-o takes one input file");

  // An installed program's own rom folder belongs to root: the ROM files then go into the
  // user's rom folder, made when missing, under the names they would have beside their WAV
  // files.
  std::string romFolder;
  if (!hasOutput) {
    romFolder = plim::TonekilnAutoPathFolder(ProgramFolder(), plim::UserRomFolderPath());
    std::error_code ignored;
    if (!romFolder.empty())
      std::filesystem::create_directories(romFolder, ignored);
  }
  std::vector<std::string> outputs;
  for (const std::string& input : inputs) {
    const std::string beside = plim::ConvertedRomPath(input);
    outputs.push_back(hasOutput           ? output
                      : romFolder.empty() ? beside
                                          : (std::filesystem::path(romFolder) /
                                             std::filesystem::path(beside).filename())
                                                .string());
  }
  if (const int refused = RefuseUnwritableOutputs(inputs, outputs))
    return refused;

  int failures = 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    StderrMessages messages(inputs[i]);
    plim::TonekilnSession session;
    session.autoSearch = trim;
    if (!session.OpenWave(inputs[i], messages)) {
      ++failures;
      continue;
    }
    session.ChooseRomPath(outputs[i]);
    switch (session.MakeRom(messages)) {
      case plim::TonekilnSession::MakeRomResult::Written:
        // A ROM that did not go beside its WAV file is looked for there first: say where.
        if (!romFolder.empty())
          std::fprintf(stderr, "tonekiln-convert: wrote %s\n", outputs[i].c_str());
        break;
      case plim::TonekilnSession::MakeRomResult::NothingToDo:
        std::fprintf(stderr, "tonekiln-convert: %s: nothing was written\n", inputs[i].c_str());
        ++failures;
        break;
      case plim::TonekilnSession::MakeRomResult::Failed:
        ++failures;
        break;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is written: an interrupted run removes its temporary file.
  plim::RemoveLeftoversOnInterrupt();
  try {
    return Convert(argc, argv);
  } catch (const std::bad_alloc&) {
    // The temporary file of a write under way went with the unwinding.
    std::fprintf(stderr, "tonekiln-convert: %s\n", plim::kTonekilnOutOfMemoryMessage);
    return 1;
  }
}
