// The "rom" folder beside the program and the list of sample ROM files found in it at start-up;
// the user's own rom folder, where an installed program (whose folder belongs to root) keeps
// the sample ROM files a user makes; and the two together, the folders a ROM name is looked
// up in.
#pragma once

#include <string>
#include <vector>

namespace plim {

// programFolder joined with "rom".
std::string RomFolderPath(const std::string& programFolder);

// The full path of a ROM file: the rom folder joined with the file name. An empty name gives
// the folder itself, which no reader treats as a file.
std::string JoinRomPath(const std::string& romFolder, const std::string& romName);

// The names (no folder) of the files in folder whose names end in ".rom" (in any letter case,
// as the pattern "*.rom" matches on the desktop), in the order the directory enumeration
// returns them. Sub-folders are skipped; a missing or unreadable folder gives an empty list.
// Nothing is created.
std::vector<std::string> ListRomFolder(const std::string& folder);

// Creates programFolder/rom when missing (any failure is ignored) and lists it (ListRomFolder).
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

// The folders a run reads sample ROM files from, in the order they are looked in. A patch and
// the ROM selector know a ROM by its file name only; the file is the one of that name in the
// first folder that holds it.
struct RomFolders {
  std::vector<std::string> folders;

  // The path of romName: the file of that name in the first folder that holds one (a folder
  // of that name does not count). A name no folder holds is joined with the first folder, so
  // that reading it reports the file missing where the program looks first; an empty name
  // gives the first folder itself (JoinRomPath). Without any folder, the name alone.
  std::string PathOf(const std::string& romName) const;

  // The names of the sample ROM files of every folder (ListRomFolder), the first folder's
  // first; a name found in an earlier folder is not listed again. Nothing is created.
  std::vector<std::string> ListNames() const;

  // The folder new sample ROM files go in, as Tonekiln's "Auto Path" chooses it: the first one
  // files can be made in (FolderIsWritable), else the first; empty without any folder.
  std::string FolderForNewRoms() const;
};

// Where Plimtone and plimtone-render look for a ROM: the "rom" folder beside the program,
// then the user's own rom folder (UserRomFolderPath), left out when empty (no such folder).
RomFolders ProgramAndUserRomFolders(const std::string& programFolder,
                                    const std::string& userRomFolder);

// Start-up's rom list: creates the first folder when missing, as ScanRomFolder does for the
// folder beside the program (any failure is ignored; the others are never made here: only
// Tonekiln makes the user's), then lists them all (RomFolders::ListNames).
std::vector<std::string> ScanRomFolders(const RomFolders& romFolders);

}  // namespace plim
