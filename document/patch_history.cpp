/*
 * Keeps undo and redo stacks of patch snapshots. Record stores the state before an edit and
 * empties redo. Undo and Redo each push the given current state onto the opposite stack and return
 * the popped one, or nothing when their stack is empty.
 */
#include "document/patch_history.h"

#include <cstdint>

namespace plim {

bool SamePatchSnapshot(const PatchSnapshot& a, const PatchSnapshot& b) {
  return a.documentPath == b.documentPath && SamePatch(a.patch, b.patch);
}

void PatchHistory::Record(PatchSnapshot before) {
  redo_.clear();
  // With limit_ 3 and three steps stored, the oldest is dropped before the fourth is added.
  if (undo_.size() >= limit_)
    undo_.pop_front();
  undo_.push_back(std::move(before));
}

std::optional<PatchSnapshot> PatchHistory::Undo(PatchSnapshot current) {
  if (undo_.empty())
    return std::nullopt;
  PatchSnapshot restored = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(std::move(current));
  return restored;
}

std::optional<PatchSnapshot> PatchHistory::Redo(PatchSnapshot current) {
  if (redo_.empty())
    return std::nullopt;
  PatchSnapshot restored = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(std::move(current));
  return restored;
}

void PatchHistory::RenameDocument(uint64_t document, const std::string& path) {
  // Steps on both stacks are retagged, so a later undo or redo restores the new path.
  for (auto* steps : {&undo_, &redo_}) {
    for (PatchSnapshot& step : *steps) {
      if (step.document == document)
        step.documentPath = path;
    }
  }
}

void PatchHistory::Clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace plim
