/*
 * Keeps undo and redo stacks of patch snapshots and decides when two snapshots are equal. Record
 * pushes the state from before an edit and empties the redo stack. Undo and Redo each trade the
 * caller's current snapshot for the top of one stack and push it onto the other, so Undo then Redo
 * returns to the starting state. Equality compares the envelope doubles by bit pattern, so writing
 * -0.0 over 0.0 counts as a change.
 */
#include "ui/model/patch_history.h"

#include <bit>
#include <cstdint>

namespace plim {

namespace {

// NaN equals a NaN with the same bits, and 0.0 differs from -0.0.
bool SameBits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

bool SameFilter(const FilterValues& a, const FilterValues& b) {
  if (a.lowPassOn != b.lowPassOn || a.resonance != b.resonance)
    return false;
  for (size_t i = 0; i < a.envelope.points.size(); ++i) {
    if (!SameBits(a.envelope.points[i].x, b.envelope.points[i].x) ||
        !SameBits(a.envelope.points[i].y, b.envelope.points[i].y))
      return false;
  }
  return true;
}

bool SameSource(const GeneratorSource& a, const GeneratorSource& b) {
  return a.wavePath == b.wavePath && a.romName == b.romName && a.romPath == b.romPath;
}

}  // namespace

bool SamePatchSnapshot(const PatchSnapshot& a, const PatchSnapshot& b) {
  for (size_t k = 0; k < 2; ++k) {
    if (!SameFilter(a.filters[k], b.filters[k]) || !SameSource(a.sources[k], b.sources[k]))
      return false;
  }
  return a.documentPath == b.documentPath && SameFormState(a.form, b.form);
}

void PatchHistory::Record(PatchSnapshot before) {
  redo_.clear();
  // For example, with limit_ 3 and three steps held, the oldest is dropped and the push leaves
  // three again.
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
