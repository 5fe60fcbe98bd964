// tonekiln-convert: "&Make Rom" from the command line, with "Auto Path" and "Auto Serch" on.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "samples/rom_folder.h"
#include "tonekiln/tonekiln_core.h"

namespace {

class StderrMessages : public plim::TonekilnMessages {
 public:
  void ShowWarning(const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    ++count;
  }
  int count = 0;
};

// The folder holding this program's own file, through the link the kernel keeps for it.
std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

constexpr const char* kUsage =
    "usage: tonekiln-convert IN.wav [-o OUT.rom] [--no-trim]\n"
    "Converts a 16-bit mono 44100 Hz WAV file into a sample ROM file.\n"
    "  -o, --output OUT.rom  ROM file to write (default: IN with its last four characters,\n"
    "                        the \".wav\", replaced by \".rom\"; IN.rom when that is IN).\n"
    "                        When the rom folder beside this program cannot be written,\n"
    "                        as for an installed program, that name goes in the user's\n"
    "                        rom folder, $XDG_DATA_HOME/plimtone/rom\n"
    "      --no-trim         keep the whole sample (default: trim to the first and last\n"
    "                        zero crossing)\n"
    "  -h, --help, --version\n";

}  // namespace

int main(int argc, char** argv) {
  std::string input;
  std::string output;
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
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        std::fprintf(stderr, "tonekiln-convert: %s needs a file name\n%s", arg.c_str(), kUsage);
        return 2;
      }
      output = argv[++i];
    } else if (arg.rfind("--output=", 0) == 0) {
      output = arg.substr(std::strlen("--output="));
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "tonekiln-convert: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else if (input.empty()) {
      input = arg;
    } else {
      std::fprintf(stderr, "tonekiln-convert: only one input file is taken\n%s", kUsage);
      return 2;
    }
  }
  if (input.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  StderrMessages messages;
  plim::TonekilnSession session;
  session.autoPath = true;
  session.autoSearch = trim;
  if (output.empty())
    session.autoPathFolder =
        plim::TonekilnAutoPathFolder(ProgramFolder(), plim::UserRomFolderPath());
  if (!session.OpenWave(input, messages))
    return 1;
  if (!output.empty())
    session.ChooseRomPath(output);
  switch (session.MakeRom(messages)) {
    case plim::TonekilnSession::MakeRomResult::Written:
      // A ROM that did not go beside its WAV file is looked for there first: say where it is.
      if (!session.autoPathFolder.empty())
        std::fprintf(stderr, "tonekiln-convert: wrote %s\n", session.targetRomPath().c_str());
      return 0;
    case plim::TonekilnSession::MakeRomResult::NothingToDo:
      std::fprintf(stderr, "tonekiln-convert: nothing was written\n");
      return 1;
    case plim::TonekilnSession::MakeRomResult::Failed:
      break;
  }
  return 1;
}
