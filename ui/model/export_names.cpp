/*
 * Proposes file names for a sound export and builds the status text shown once one is written.
 * ProposedExportName uses the document's title when there is one. Otherwise NextFreeName scans the
 * folder, NumberOf reads the number from each matching name, and NumberedName formats the highest
 * number plus one.
 */
#include "ui/model/export_names.h"

#include <filesystem>
#include <system_error>

#include "document/document.h"

namespace plim {

namespace {

constexpr const char* kExportWritten = "%1 を書き出しました";

// The number of "stem-NN.extension", or 0 for any other name.
int NumberOf(const std::string& name, const std::string& stem, const std::string& extension) {
  const std::string head = stem + "-";
  const std::string tail = "." + extension;
  // A name no longer than head plus tail has no digits, so "coin-.wav" gives 0.
  if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return 0;
  const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
  if (digits.size() > 6)
    return 0;  // no export counts that far; keeps the number well inside an int
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9')
      return 0;
    // Digits are read left to right: "042" gives 0, then 4, then 42.
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

std::string NumberedName(const std::string& stem, int number, const std::string& extension) {
  std::string digits = std::to_string(number);
  // Single digits get a leading zero, so 3 becomes "03"; 123 stays "123".
  if (digits.size() < 2)
    digits.insert(0, 2 - digits.size(), '0');
  return stem + "-" + digits + "." + extension;
}

std::string NextFreeName(const std::string& folder, const std::string& stem,
                         const std::string& extension) {
  namespace fs = std::filesystem;
  int highest = 0;
  std::error_code error;
  fs::directory_iterator entries(folder.empty() ? fs::path(".") : fs::path(folder), error);
  // A failed open or step ends the scan with the highest number found so far, so an unreadable
  // folder yields "stem-01".
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const int number = NumberOf(entries->path().filename().string(), stem, extension);
    if (number > highest)
      highest = number;
  }
  return NumberedName(stem, highest + 1, extension);
}

std::string ProposedExportName(const ExportNaming& naming) {
  if (!naming.documentPath.empty())
    return FileTitleOf(naming.documentPath) + "." + naming.extension;
  const std::string stem = !naming.kind.empty() ? naming.kind : FileTitleOf(naming.programPath);
  return NextFreeName(naming.folder, stem, naming.extension);
}

std::string ExportWrittenStatus(const std::string& path) {
  std::string text = kExportWritten;
  // Only the file name replaces "%1"; the folder part of path is dropped.
  text.replace(text.find("%1"), 2, std::filesystem::path(path).filename().string());
  return text;
}

}  // namespace plim
