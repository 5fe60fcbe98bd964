// The "rom" folder beside the program and the list of sample ROM files found in it at start-up;
// the user's own rom folder, where an installed program (whose folder belongs to root) keeps
// the sample ROM files a user makes.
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

// The user's own rom folder: "$XDG_DATA_HOME/plimtone/rom", or "$HOME/.local/share/plimtone/rom"
// when XDG_DATA_HOME is unset, empty or a relative path (the freedesktop base-directory rule:
// a relative path there is ignored). Empty when HOME is not an absolute path either: the user
// has no such folder then. xdgDataHome and home are the two variables' values, nullptr when
// unset. The folder may not exist yet; nothing is created here.
std::string UserRomFolderPath(const char* xdgDataHome, const char* home);
// The same from this process's environment.
std::string UserRomFolderPath();

// True when files can be made in folder: it is a folder this process may write into, or it
// does not exist yet and its parent is such a folder (it could be made). False for a file, a
// missing parent, a read-only file system or a folder without write permission.
bool FolderIsWritable(const std::string& folder);

}  // namespace plim
