// Logic of the ROM selector dialog ("ROM") without its widgets: the two results and the rules
// for accepting a highlighted entry or an entry picked by the randomizer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/services.h"
#include "samples/rom_folder.h"

namespace plim {

class RomSelector {
 public:
  // What the dialog does after "OK" (or a double-click) on a highlighted entry.
  enum class OkOutcome {
    Accept,       // close the dialog with OK; chosenName/chosenPath hold the choice
    StayOpen,     // keep the dialog open (nothing highlighted, or the file could not be opened)
    RemoveEntry,  // broken signature: drop the highlighted entry for this showing, stay open
  };

  // The "OK" rule. An empty highlightedName means nothing is highlighted: nothing happens.
  // Otherwise chosenPath becomes the name's file in romFolders (the first folder that holds it)
  // and the file is opened; a file that cannot be opened shows its file-error message
  // (StayOpen). chosenName becomes the file name, then the signature is tested: a mismatch
  // shows "ファイルが壊れてます！".
  OkOutcome ConfirmHighlighted(const std::string& highlightedName, const RomFolders& romFolders,
                               MessageSink& messages);

  // The randomizer's pick of entry k of romList. An index outside the list is a caller's
  // mistake: it is rejected (false) and the results are left untouched. Otherwise the results
  // are set from entry k even when the file is broken ("ファイルが壊れてます！" is shown) or
  // cannot be opened (its file-error message is shown; the render then finds no file and
  // stays silent), and the result is true.
  bool SelectRomByIndex(int64_t k, const std::vector<std::string>& romList,
                        const RomFolders& romFolders, MessageSink& messages);

  std::string chosenName;  // file name with extension, no folder
  std::string chosenPath;  // chosenName's file in the rom folders
};

}  // namespace plim
