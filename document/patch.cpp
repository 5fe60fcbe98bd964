#include "document/patch.h"

#include <bit>

#include "samples/rom_folder.h"

namespace plim {

Patch ResetPatch(const std::array<GeneratorSource, 2>& keptSources) {
  Patch patch;
  patch.ampPoints = ResetShapePoints(kEditorInnerRect);
  patch.filterPoints = patch.ampPoints;
  // The reset of the filter editor copies its shape into filter 2 ("1 ⇒ 2").
  patch.params.filter[0].envelope = EnvelopeOf(patch.filterPoints);
  patch.params.filter[1].envelope = patch.params.filter[0].envelope;
  patch.params.ampEnvelope = EnvelopeOf(patch.ampPoints);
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

Envelope FilterEnvelope(const Patch& patch, int filter) {
  return filter == patch.filterTab ? EnvelopeOf(patch.filterPoints)
                                   : patch.params.filter[filter == 1 ? 1 : 0].envelope;
}

PatchParams ParamsOf(const Patch& patch) {
  PatchParams params = patch.params;
  params.ampEnvelope = EnvelopeOf(patch.ampPoints);
  params.filter[patch.filterTab == 1 ? 1 : 0].envelope = EnvelopeOf(patch.filterPoints);
  return params;
}

namespace {

bool SameBits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

bool SameEnvelope(const Envelope& a, const Envelope& b) {
  for (size_t i = 0; i < a.points.size(); ++i) {
    if (!SameBits(a.points[i].x, b.points[i].x) || !SameBits(a.points[i].y, b.points[i].y))
      return false;
  }
  return true;
}

bool SamePoints(const EditorPoints& a, const EditorPoints& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y)
      return false;
  }
  return true;
}

bool SameSource(const GeneratorSource& a, const GeneratorSource& b) {
  return a.wavePath == b.wavePath && a.romName == b.romName && a.romPath == b.romPath;
}

}  // namespace

bool SamePatch(const Patch& a, const Patch& b) {
  if (a.filterTab != b.filterTab || !SamePoints(a.ampPoints, b.ampPoints) ||
      !SamePoints(a.filterPoints, b.filterPoints))
    return false;
  for (size_t g = 0; g < a.sources.size(); ++g) {
    if (!SameSource(a.sources[g], b.sources[g]))
      return false;
  }
  const PatchParams pa = ParamsOf(a);
  const PatchParams pb = ParamsOf(b);
  for (const PatchInteger& integer : kPatchIntegers) {
    if (ValueOf(pa, integer) != ValueOf(pb, integer))
      return false;
  }
  for (size_t f = 0; f < pa.filter.size(); ++f) {
    if (pa.filter[f].lowPassOn != pb.filter[f].lowPassOn ||
        pa.filter[f].resonance != pb.filter[f].resonance ||
        !SameEnvelope(pa.filter[f].envelope, pb.filter[f].envelope))
      return false;
  }
  return pa.masterVolume == pb.masterVolume && SameEnvelope(pa.ampEnvelope, pb.ampEnvelope);
}

Patch ShownPatch(Patch patch) {
  for (size_t row = 0; row < kPatchIntegers.size(); ++row)
    IntegerOf(patch, row) = ShownValue(kPatchIntegers[row], IntegerOf(patch, row));
  patch.filterTab = patch.filterTab == 1 ? 1 : 0;
  int32_t& resonance = patch.params.filter[patch.filterTab].resonance;
  resonance = Limited(resonance, kResonanceLimits);
  patch.params.masterVolume = Limited(patch.params.masterVolume, kMasterVolumeLimits);
  return patch;
}

StoredPatch ToStoredPatch(const Patch& patch) {
  StoredPatch stored;
  stored.params = ParamsOf(patch);
  stored.romName = {patch.sources[0].romName, patch.sources[1].romName};
  stored.hasMasterVolume = true;
  return stored;
}

Patch PatchFromStored(const StoredPatch& stored, const std::array<GeneratorSource, 2>& keptSources,
                      const RomFolders& romFolders) {
  Patch patch;
  patch.params = stored.params;
  // Any percentage (NaN and infinities included) becomes a guarded pixel position.
  patch.ampPoints = PointsOf(stored.params.ampEnvelope);
  patch.filterTab = 0;
  patch.filterPoints = PointsOf(stored.params.filter[0].envelope);
  for (size_t g = 0; g < patch.sources.size(); ++g) {
    patch.sources[g].wavePath = keptSources[g].wavePath;
    patch.sources[g].romName = RomFileNameOnly(stored.romName[g]);
    patch.sources[g].romPath = romFolders.PathOf(patch.sources[g].romName);
  }
  return ShownPatch(patch);
}

}  // namespace plim
