// The undo history of the patch: copies of the document's patch with its file name, taken
// before each change the user makes. A step is a copy of values (about a kilobyte), never of
// rendered sound, so hundreds of steps stay cheap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "document/patch.h"

namespace plim {

struct PatchSnapshot {
  Patch patch;
  std::string documentPath;  // "" while untitled; the title follows from it
  // Which document the patch belonged to: File New and Open start another one. Saving names
  // every step of the current document, so undoing an edit after a save keeps the name.
  uint64_t document = 0;
};

// Exact equality of the patch and its file name (not of the document number); envelope percentages
// compare by their bits, so a NaN read from a file equals itself and an unchanged patch is never
// taken for a changed one.
bool SamePatchSnapshot(const PatchSnapshot& a, const PatchSnapshot& b);

class PatchHistory {
 public:
  static constexpr size_t kDefaultLimit = 200;

  explicit PatchHistory(size_t limit = kDefaultLimit) : limit_(limit > 0 ? limit : 1) {}

  // A new step: before is the patch as it was before the change. The redo steps go, and the
  // oldest step goes when the limit is reached.
  void Record(PatchSnapshot before);
  // Undo gives the patch to restore and keeps current for a redo; Redo the other way round.
  // Nothing when there is no step to undo or redo.
  std::optional<PatchSnapshot> Undo(PatchSnapshot current);
  std::optional<PatchSnapshot> Redo(PatchSnapshot current);
  void Clear();
  // The document was saved under path: every step of it takes that name.
  void RenameDocument(uint64_t document, const std::string& path);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  size_t undoCount() const { return undo_.size(); }
  size_t redoCount() const { return redo_.size(); }
  size_t limit() const { return limit_; }

 private:
  size_t limit_;
  std::deque<PatchSnapshot> undo_;  // oldest first
  std::deque<PatchSnapshot> redo_;  // the next redo last
};

}  // namespace plim
