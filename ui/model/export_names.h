// The names a sound export proposes, and what the window says once a file is written. The
// extension is a parameter: another file type names its files the same way.
#pragma once

#include <string>

namespace plim {

// "coin-03.wav": stem, a hyphen, the number in at least two digits, the extension.
std::string NumberedName(const std::string& stem, int number, const std::string& extension);

// The numbered name one past the highest number that stem already has in folder with this
// extension ("coin-01.wav" in a folder without any, "coin-04.wav" after "coin-03.wav"). A
// folder that cannot be read counts as empty. folder "" is the working folder.
std::string NextFreeName(const std::string& folder, const std::string& stem,
                         const std::string& extension);

// What a sound export's dialog proposes: the patch's own file name with the extension
// ("drum.pl2" -> "drum.wav"); untitled, the starting point's kind with the next free number
// in folder ("coin-01.wav"); without a kind, the program's name numbered the same way.
struct ExportNaming {
  std::string documentPath;  // "" while untitled
  std::string kind;          // the starting point's id ("coin"), "" when none
  std::string programPath;   // the program's own file
  std::string folder;        // where the dialog starts
  std::string extension;     // "wav"
};
std::string ProposedExportName(const ExportNaming& naming);

// The status line after an export wrote path: "coin-03.wav を書き出しました".
std::string ExportWrittenStatus(const std::string& path);

}  // namespace plim
