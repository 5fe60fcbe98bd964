/*
 * Builds, converts and compares patches. Envelopes move between stored percentages and editor
 * pixels through PointsOf and EnvelopeOf, and SnappedToEditor chains the two so that a loaded
 * envelope equals one an editor would produce. Loading turns a StoredPatch into a Patch through
 * snapping and ShownPatch; storing keeps the params and only the ROM file names. SamePatch
 * compares the sources and every row of kPatchValues exactly.
 */
#include "document/patch.h"

#include <bit>

#include "samples/rom_folder.h"

namespace plim {

Patch ResetPatch(const std::array<GeneratorSource, 2>& keptSources) {
  Patch patch;
  const Envelope reset = ResetEnvelope();
  for (const PatchValue& value : kPatchValues) {
    // Each row is either an integer, which gets its default, or an envelope, which gets the reset
    // shape; the sources are copied afterwards so they survive.
    if (IsInteger(value))
      ValueOf(patch.params, value) = value.defaultValue;
    else
      EnvelopeOfValue(patch.params, value) = reset;
  }
  patch.sources = keptSources;
  return patch;
}

Envelope EnvelopeOf(const EditorPoints& points) {
  Envelope envelope;
  for (size_t i = 0; i < points.size(); ++i)
    envelope.points[i] = PointToPercent(kEditorInnerRect, points[i]);
  return envelope;
}

EditorPoints PointsOf(const Envelope& envelope) {
  EditorPoints points;
  for (size_t i = 0; i < points.size(); ++i)
    points[i] = PercentToPoint(kEditorInnerRect, envelope.points[i]);
  return points;
}

EditorPoints EditorPixelsOf(const Envelope& envelope) {
  EditorPoints points;
  for (size_t i = 0; i < points.size(); ++i)
    points[i] = PixelOfPercent(kEditorInnerRect, envelope.points[i]);
  return points;
}

Envelope SnappedToEditor(const Envelope& envelope) {
  return EnvelopeOf(PointsOf(envelope));
}

namespace {

bool SameBits(double a, double b) {
  // Unlike ==, a bit comparison counts a NaN equal to an identical NaN and tells 0.0 from -0.0.
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

bool SameEnvelope(const Envelope& a, const Envelope& b) {
  for (size_t i = 0; i < a.points.size(); ++i) {
    if (!SameBits(a.points[i].x, b.points[i].x) || !SameBits(a.points[i].y, b.points[i].y))
      return false;
  }
  return true;
}

bool SameSource(const GeneratorSource& a, const GeneratorSource& b) {
  return a.wavePath == b.wavePath && a.romName == b.romName && a.romPath == b.romPath;
}

// The switch "LpFilter" and "Reso" are one control each for both filters; what a file holds
// for them is kept until the filter's tab is shown and the control changed (the first filter
// shows its resonance at once).
bool KeptAsStored(const PatchValue& value) {
  return value.field == ValueField::FilterLowPass ||
         (value.field == ValueField::FilterResonance && value.filter != 0);
}

}  // namespace

bool SamePatch(const Patch& a, const Patch& b) {
  for (size_t g = 0; g < a.sources.size(); ++g) {
    if (!SameSource(a.sources[g], b.sources[g]))
      return false;
  }
  for (const PatchValue& value : kPatchValues) {
    // Integers compare by value and envelopes by bits, and the first difference ends the check.
    const bool same = IsInteger(value) ? ValueOf(a.params, value) == ValueOf(b.params, value)
                                       : SameEnvelope(EnvelopeOfValue(a.params, value),
                                                      EnvelopeOfValue(b.params, value));
    if (!same)
      return false;
  }
  return true;
}

Patch ShownPatch(Patch patch) {
  for (const PatchValue& value : kPatchValues) {
    // Envelopes are left as they are; only integers pass through ShownValue, except the rows
    // KeptAsStored names.
    if (IsInteger(value) && !KeptAsStored(value))
      ValueOf(patch.params, value) = ShownValue(value, ValueOf(patch.params, value));
  }
  return patch;
}

StoredPatch ToStoredPatch(const Patch& patch) {
  StoredPatch stored;
  stored.params = patch.params;
  // Only the ROM file names are stored: wavePath and romPath are dropped, and hasMasterVolume is
  // always set.
  stored.romName = {patch.sources[0].romName, patch.sources[1].romName};
  stored.hasMasterVolume = true;
  return stored;
}

Patch PatchFromStored(const StoredPatch& stored, const std::array<GeneratorSource, 2>& keptSources,
                      const RomFolders& romFolders) {
  Patch patch;
  patch.params = stored.params;
  // Any percentage (NaN and infinities included) becomes a guarded pixel position.
  patch.params.ampEnvelope = SnappedToEditor(stored.params.ampEnvelope);
  // Filter 2's envelope (filter[1]) is not snapped and stays as stored.
  patch.params.filter[0].envelope = SnappedToEditor(stored.params.filter[0].envelope);
  for (size_t g = 0; g < patch.sources.size(); ++g) {
    patch.sources[g].wavePath = keptSources[g].wavePath;
    // A stored ROM name is cut to its file name before it is looked up in romFolders, so any
    // folder it was saved with plays no part.
    patch.sources[g].romName = RomFileNameOnly(stored.romName[g]);
    patch.sources[g].romPath = romFolders.PathOf(patch.sources[g].romName);
  }
  // ShownPatch runs last, so every loaded integer is brought to what its control shows before the
  // patch is used.
  return ShownPatch(patch);
}

}  // namespace plim
