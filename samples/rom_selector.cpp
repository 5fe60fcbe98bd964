/*
 * Applies the ROM selector's two choice rules. Both resolve a name through RomFolders::PathOf and
 * check the file through CheckRomFile, which opens it, tests its signature and reports any problem
 * to the MessageSink. ConfirmHighlighted turns the check into an outcome for the dialog, while
 * SelectRomByIndex keeps its pick whatever the check finds.
 */
#include "samples/rom_selector.h"

#include <filesystem>
#include <optional>

#include "samples/file_error.h"
#include "samples/file_read.h"
#include "samples/rom_folder.h"
#include "samples/sample_rom.h"
#include "samples/sample_sources.h"

namespace plim {
namespace {

enum class SignatureCheck { Good, Broken, Unopenable };

// Opens path and tests its signature; an unopenable file shows its file-error message, a
// broken one "ファイルが壊れてます！".
SignatureCheck CheckRomFile(const std::string& path, MessageSink& messages) {
  // optional lets the try cover construction only, and the file closes when the function returns.
  std::optional<ReadOnlyFile> file;
  try {
    file.emplace(path);
  } catch (const FileError& error) {
    messages.ShowMessage(error.what(), MessageIcon::Warning);
    return SignatureCheck::Unopenable;
  }
  if (!HasSampleRomSignature(*file)) {
    messages.ShowMessage(kRomBrokenMessage, MessageIcon::Warning);
    return SignatureCheck::Broken;
  }
  return SignatureCheck::Good;
}

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

RomSelector::OkOutcome RomSelector::ConfirmHighlighted(const std::string& highlightedName,
                                                       const RomFolders& romFolders,
                                                       MessageSink& messages) {
  if (highlightedName.empty())
    return OkOutcome::StayOpen;
  chosenPath = romFolders.PathOf(highlightedName);
  const SignatureCheck check = CheckRomFile(chosenPath, messages);
  // chosenPath already holds the new path here, while chosenName keeps its earlier value.
  if (check == SignatureCheck::Unopenable)
    return OkOutcome::StayOpen;
  chosenName = FileNameOf(chosenPath);
  return check == SignatureCheck::Broken ? OkOutcome::RemoveEntry : OkOutcome::Accept;
}

bool RomSelector::SelectRomByIndex(int64_t k, const std::vector<std::string>& romList,
                                   const RomFolders& romFolders, MessageSink& messages) {
  // The comparison stays in int64_t, so a negative k is rejected before the cast.
  if (k < 0 || k >= static_cast<int64_t>(romList.size()))
    return false;
  chosenPath = romFolders.PathOf(romList[static_cast<size_t>(k)]);
  chosenName = FileNameOf(chosenPath);
  CheckRomFile(chosenPath, messages);  // the results stand whatever the check says
  return true;
}

}  // namespace plim
