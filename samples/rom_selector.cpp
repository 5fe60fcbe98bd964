#include "samples/rom_selector.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "samples/file_error.h"
#include "samples/rom_folder.h"
#include "samples/sample_rom.h"
#include "samples/sample_sources.h"

namespace plim {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

enum class SignatureCheck { Good, Broken, Unopenable };

// Opens path and tests its signature; an unopenable file shows its file-error message, a
// broken one "ファイルが壊れてます！".
SignatureCheck CheckRomFile(const std::string& path, MessageSink& messages) {
  errno = 0;
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    messages.ShowMessage(FileError::FromErrno(errno, path).what(), MessageIcon::Warning);
    return SignatureCheck::Unopenable;
  }
  if (!HasSampleRomSignature(file.get())) {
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
                                                       const std::string& romFolder,
                                                       MessageSink& messages) {
  if (highlightedName.empty())
    return OkOutcome::StayOpen;
  chosenPath = JoinRomPath(romFolder, highlightedName);
  errno = 0;
  FilePtr file(std::fopen(chosenPath.c_str(), "rb"));
  if (!file) {
    messages.ShowMessage(FileError::FromErrno(errno, chosenPath).what(), MessageIcon::Warning);
    return OkOutcome::StayOpen;
  }
  chosenName = FileNameOf(chosenPath);
  if (!HasSampleRomSignature(file.get())) {
    messages.ShowMessage(kRomBrokenMessage, MessageIcon::Warning);
    return OkOutcome::RemoveEntry;
  }
  return OkOutcome::Accept;
}

bool RomSelector::SelectRomByIndex(int64_t k, const std::vector<std::string>& romList,
                                   const std::string& romFolder, MessageSink& messages) {
  if (k < 0 || k >= static_cast<int64_t>(romList.size()))
    return false;
  chosenPath = JoinRomPath(romFolder, romList[static_cast<size_t>(k)]);
  chosenName = FileNameOf(chosenPath);
  CheckRomFile(chosenPath, messages);  // the results stand whatever the check says
  return true;
}

}  // namespace plim
