/*
 * Turns plimtone-render's argument list into a RenderOptions and holds the usage text.
 * ParseRenderOptions walks the arguments once, looking up each one that looks like an option by
 * name in the kOptions table. The option's value comes from an inline "=value" or from the next
 * argument, and the row's take function checks it and stores it, returning an error text that
 * stops the walk. Every other argument is collected as a patch path in the order given. Of the
 * file system, only the --rom-dir folder is looked at, through RomDirProblem.
 */
#include "cli/render_options.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/services.h"

namespace plim {

// One string, printed whole by --help and after each usage error. The ranges it states (--seed 0
// to 4294967295, --jobs 1 to 1024, --count at most 9999) are the ones the kOptions rows check, so
// a row's range and this text change together.
const char* const kRenderUsage =
    "Usage: plimtone-render [options] [PATCH.pl2 ...]\n"
    "       plimtone-render --category ID [--count N] [options] [-o DIR]\n"
    "       plimtone-render --vary N [options] [-o DIR] PATCH.pl2\n"
    "       plimtone-render --list-categories\n"
    "Renders patches exactly as Plimtone previews them after opening them in a fresh run.\n"
    "\n"
    "  -o, --output PATH       file to write (one patch), or a folder (several patches:\n"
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
    "      --format F          wav, flac, ogg (Ogg Vorbis) or opus (default: the extension\n"
    "                          of the file -o names, else wav); the files it names take\n"
    "                          the format's extension\n"
    "      --rate HZ           11025, 22050, 44100 (default) or 48000 (Opus: 48000 only)\n"
    "      --bits B            WAV: 8, 16 (default), 24 or 32f; FLAC: 16 or 24\n"
    "      --peak DB           scale each sound to this peak, -60 to 0 dBFS (default: as\n"
    "                          rendered; never clipped)\n"
    "      --trim              remove the end below -60 dBFS, keeping 5 ms of it\n"
    "                          (without these five, each sound is the preview's 16-bit\n"
    "                          mono 44100 Hz WAV file, byte for byte)\n"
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
    "      --amount little|more  how far each variation moves: little (default, the\n"
    "                          desktop's \"少しだけ変える\") or more (\"もう少し変える\")\n"
    "  Each WAV file is byte for byte what plimtone-render --seed S (the same seed, and the\n"
    "  same --max-size, --general-pitch, --rom-dir, --wave1, --wave2) writes for the patch\n"
    "  file beside it. The files replace what was there only once all are complete: when\n"
    "  one of them cannot be made or written, or the run is interrupted, none of the files\n"
    "  that were there is replaced.\n"
    "\n"
    "Rendering patch files: each output replaces its file on its own once complete: one that\n"
    "fails leaves its old file, and the others go on.\n"
    "Each file is written to a hidden temporary file beside it (readable by you only) and\n"
    "takes its place when complete. Interrupted (SIGINT, SIGTERM, SIGHUP), the program\n"
    "removes its temporary files and exits with 128 + the signal's number. Exit status: 0\n"
    "done, 1 a patch not rendered or a file not written (also when memory runs short:\n"
    "\"メモリが足りません。\"), 2 a usage mistake or a run that would write over its own\n"
    "inputs or twice into one file. A settings profile over 1 MiB, or one that is not a\n"
    "regular file, is not read (with a warning).\n";

namespace {

namespace fs = std::filesystem;

// text as a whole integer within low..high.
std::optional<int64_t> ParseInteger(const std::string& text, int64_t low, int64_t high) {
  int64_t parsed = 0;
  // from_chars reads base-10 digits with only an optional leading '-': no '+', no blanks and no
  // "0x". So "+5", " 5" and "5 " are all refused, and a number beyond int64_t gives
  // result_out_of_range.
  auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must be consumed and lie within the bounds. For example, "12x" stops at 'x' and
  // is refused, "" fails with invalid_argument, and "0" for --jobs (low 1) fails the range.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || parsed < low ||
      parsed > high)
    return std::nullopt;
  return parsed;
}

// The ROM folder must be there and be a folder. A generator whose ROM name is empty reads the
// folder's own path, so a regular file named here would be read as a sample ROM; a folder that
// is not there is most likely mistyped.
std::string RomDirProblem(const std::string& path) {
  std::error_code ec;
  // With an error code, fs::status does not throw. It follows links, so a link to a folder passes.
  const fs::file_status status = fs::status(path, ec);
  // When the status cannot be read for another reason (such as no permission on a parent folder),
  // its type is not known and exists() is false, so that is reported as not existing too.
  if (!fs::exists(status))
    return "--rom-dir needs a folder: " + path + " does not exist";
  // Anything else that exists, such as a regular file, a device, or a link to one, is refused
  // here.
  if (!fs::is_directory(status))
    return "--rom-dir needs a folder: " + path + " is not one";
  return "";
}

// One option of the table. `take` gets the name as typed (without "=value") and the value
// (nothing when the option takes none, or when the command line ends where its value should
// be); it stores what it read and returns an error text, or "".
struct OptionRow {
  // Only -h, -o and -j have a short form. A short name is matched whole, so "-ofile" is an unknown
  // option.
  const char* shortName;  // "-o", or nullptr
  const char* longName;   // "--output"
  bool takesValue;
  // This is a plain function pointer, so each row's lambda captures nothing. The lambdas spell
  // their returns as std::string so that every return in one lambda has the same type.
  std::string (*take)(const std::string& name, const std::optional<std::string>& value,
                      RenderOptions& o);
};

// A value that must be there and not be empty.
std::string TakePath(const std::optional<std::string>& value, std::optional<std::string>& into,
                     const std::string& problem) {
  // A missing value (the command line ends) and an empty one ("--output=") get the same error, and
  // into keeps what it held.
  if (!value || value->empty())
    return problem;
  into = *value;
  return "";
}

// A whole number within low..high.
template <typename Int>
std::string TakeNumber(const std::optional<std::string>& value, int64_t low, int64_t high,
                       std::optional<Int>& into, const std::string& problem) {
  // A missing value skips parsing and so gives the same error as a malformed one.
  const std::optional<int64_t> n = value ? ParseInteger(*value, low, high) : std::nullopt;
  if (!n)
    return problem;
  // The cast cannot narrow, because each row's bounds lie within its field's type. For example,
  // --seed's 0..UINT32_MAX fits uint32_t, and --general-pitch's INT32_MIN..INT32_MAX fits int32_t.
  into = static_cast<Int>(*n);
  return "";
}

// The export options (cli/export_args.h).
std::string TakeExportOption(const std::string& name, const std::optional<std::string>& value,
                             RenderOptions& o) {
  // One function serves all five export rows, and the name as typed tells TakeExportArg which
  // option it is. --trim takes no value, so it always passes nothing.
  return TakeExportArg(name, value, o.exportArgs);
}

// FindOption searches this table in order, so a name listed twice would only ever reach its first
// row.
const OptionRow kOptions[] = {
    {"-h", "--help", false,
     [](const std::string&, const std::optional<std::string>&, RenderOptions& o) {
       o.help = true;
       return std::string();
     }},
    {nullptr, "--version", false,
     [](const std::string&, const std::optional<std::string>&, RenderOptions& o) {
       o.version = true;
       return std::string();
     }},
    {"-o", "--output", true,
     [](const std::string& name, const std::optional<std::string>& v, RenderOptions& o) {
       // name is what was typed, -o or --output, so the error names the form the user used (for
       // example, "-o needs a path").
       return TakePath(v, o.output, name + " needs a path");
     }},
    {nullptr, "--max-size", true,
     [](const std::string&, const std::optional<std::string>& v, RenderOptions& o) {
       // The message is built from kMaxMaxSize itself, so the text and the check keep the same
       // upper bound.
       return TakeNumber(v, 1, kMaxMaxSize, o.maxSize,
                         "--max-size needs an integer from 1 to " + std::to_string(kMaxMaxSize));
     }},
    {nullptr, "--general-pitch", true,
     [](const std::string&, const std::optional<std::string>& v, RenderOptions& o) {
       // The full int32_t range is accepted, negative numbers included.
       return TakeNumber(v, INT32_MIN, INT32_MAX, o.generalPitch,
                         "--general-pitch needs an integer");
     }},
    {nullptr, "--rom-dir", true,
     [](const std::string&, const std::optional<std::string>& v, RenderOptions& o) {
       if (!v || v->empty())
         return std::string("--rom-dir needs a folder");
       // The folder is checked while parsing, so a missing or non-folder --rom-dir ends the run
       // with exit code 2 before any session starts.
       if (std::string problem = RomDirProblem(*v); !problem.empty())
         return problem;
       o.romDir = *v;
       return std::string();
     }},
    {nullptr, "--wave1", true,
     [](const std::string& name, const std::optional<std::string>& v, RenderOptions& o) {
       return TakePath(v, o.wave[0], name + " needs a WAV file");
     }},
    {nullptr, "--wave2", true,
     [](const std::string& name, const std::optional<std::string>& v, RenderOptions& o) {
       return TakePath(v, o.wave[1], name + " needs a WAV file");
     }},
    {nullptr, "--seed", true,
     [](const std::string&, const std::optional<std::string>& v, RenderOptions& o) {
       // A stored seed replaces the clock reading that the run would otherwise use.
       return TakeNumber(v, 0, UINT32_MAX, o.seed, "--seed needs an integer from 0 to 4294967295");
     }},
    {"-j", "--jobs", true,
     [](const std::string& name, const std::optional<std::string>& v, RenderOptions& o) {
       // This is only the accepted range. RunPatches may lower the count further to fit the
       // processors and the available memory.
       return TakeNumber(v, 1, 1024, o.jobs, name + " needs a number from 1 to 1024");
     }},
    {nullptr, "--dump-int32", true,
     [](const std::string&, const std::optional<std::string>& v, RenderOptions& o) {
       return TakePath(v, o.dump, "--dump-int32 needs a path");
     }},
    {nullptr, "--list-categories", false,
     [](const std::string&, const std::optional<std::string>&, RenderOptions& o) {
       o.listCategories = true;
       return std::string();
     }},
    {nullptr, "--category", true,
     [](const std::string&, const std::optional<std::string>& v, RenderOptions& o) {
       // Only a missing value is refused. An empty id ("--category=") is stored as given, and this
       // table does not check whether the id names a category.
       if (!v)
         return std::string("--category needs a category id (see --list-categories)");
       o.category = *v;
       return std::string();
     }},
    {nullptr, "--count", true,
     [](const std::string& name, const std::optional<std::string>& v, RenderOptions& o) {
       // --count and --vary share the range 1..kMaxGenerated.
       return TakeNumber(v, 1, kMaxGenerated, o.count,
                         name + " needs a number from 1 to " + std::to_string(kMaxGenerated));
     }},
    {nullptr, "--vary", true,
     [](const std::string& name, const std::optional<std::string>& v, RenderOptions& o) {
       return TakeNumber(v, 1, kMaxGenerated, o.vary,
                         name + " needs a number from 1 to " + std::to_string(kMaxGenerated));
     }},
    {nullptr, "--amount", true,
     [](const std::string&, const std::optional<std::string>& v, RenderOptions& o) {
       // The comparison is exact, so "Little" or "MORE" is refused.
       if (!v || (*v != "little" && *v != "more"))
         return std::string("--amount needs little or more");
       // Only the two words get past the check above, so anything that is not "more" is "little".
       o.amount = *v == "more" ? VaryAmount::More : VaryAmount::Little;
       return std::string();
     }},
    {nullptr, "--format", true, &TakeExportOption},
    {nullptr, "--rate", true, &TakeExportOption},
    {nullptr, "--bits", true, &TakeExportOption},
    {nullptr, "--peak", true, &TakeExportOption},
    {nullptr, "--trim", false, &TakeExportOption},
};

const OptionRow* FindOption(const std::string& name) {
  for (const OptionRow& row : kOptions) {
    // The short name is compared only where the row has one, since comparing a std::string with a
    // null pointer is undefined.
    if ((row.shortName != nullptr && name == row.shortName) || name == row.longName)
      return &row;
  }
  return nullptr;
}

}  // namespace

std::string ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& o) {
  // This flag is set by a bare "--". From then on every argument, even "-o" or "--help", is taken
  // as a patch path.
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // An empty argument, a lone "-" and anything not starting with '-' are patch paths, kept in
    // order. For example, "a.pl2 -j 2 b.pl2" gives the patches a.pl2 and b.pl2 with two jobs.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      o.patches.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    // Only long options split, at the first '='. For example, "--output=a=b.wav" gives the name
    // "--output" and the value "a=b.wav", while "-o=x" stays whole and is an unknown option.
    if (arg.compare(0, 2, "--") == 0) {
      const size_t equals = arg.find('=');
      if (equals != std::string::npos) {
        inlineValue = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
      }
    }
    const OptionRow* row = FindOption(arg);
    // The message quotes the argument as typed, with any "=value" included.
    if (row == nullptr)
      return "unknown option " + args[i];
    // An option without a value ignores one given inline.
    std::optional<std::string> value;
    // An inline value wins. Otherwise the next argument is taken whatever it looks like, so "-o
    // --help" sets the output to "--help". At the end of the list the value stays empty and the
    // row reports it as missing.
    if (row->takesValue) {
      if (inlineValue)
        value = std::move(inlineValue);
      else if (i + 1 < args.size())
        value = args[++i];
    }
    // The first error ends the parse, and options already read stay set in o.
    if (std::string error = row->take(arg, value, o); !error.empty())
      return error;
  }
  return "";
}

}  // namespace plim
