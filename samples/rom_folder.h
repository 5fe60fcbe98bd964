// The "rom" folder beside the program and the list of sample ROM files found in it at start-up.
#pragma once

#include <string>
#include <vector>

namespace plim {

// programFolder joined with "rom".
std::string RomFolderPath(const std::string& programFolder);

// The full path of a ROM file: the rom folder joined with the file name. An empty name gives
// the folder itself, which no reader treats as a file.
std::string JoinRomPath(const std::string& romFolder, const std::string& romName);

// Creates programFolder/rom when missing (any failure is ignored) and returns the names (no
// folder) of the files in it whose names end in ".rom" (in any letter case, as the pattern
// "*.rom" matches on the desktop), in the order the directory enumeration returns them.
// Sub-folders are skipped; an unreadable folder gives an empty list.
std::vector<std::string> ScanRomFolder(const std::string& programFolder);

}  // namespace plim
