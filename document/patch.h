// The patch: everything that makes one sound. The document owns one; the form shows it, the
// history keeps copies of it, the randomizer and the variation change it, and a .pl2 file
// stores it. Pure values: copying a patch copies the sound.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "document/envelope_pixels.h"
#include "document/patch_file.h"
#include "engine/patch_params.h"
#include "samples/rom_folder.h"

namespace plim {

// The sample source of one generator.
struct GeneratorSource {
  std::string wavePath;  // "WaveIn" file (full path); lives only in this run
  std::string romName;   // sample ROM file name with extension, no folder
  std::string romPath;   // rom folder joined with romName
};

using EditorPoints = std::array<PixelPoint, 5>;

struct Patch {
  // The 46 integers as their controls show them, both filters' switches and resonances, the
  // master volume and the envelope of the filter whose tab is not shown, in percent.
  // The amp envelope and the shown filter's envelope live in the editors' pixels below and
  // are converted when the patch is rendered or saved, as the editors always did: a loaded
  // percentage comes back as the pixel it falls on. Their fields here are not read.
  PatchParams params{};
  // The points of the amp editor and of the filter editor, in the editors' client pixels on
  // kEditorInnerRect.
  EditorPoints ampPoints{};
  EditorPoints filterPoints{};
  int32_t filterTab = 0;  // 0: "Filter 1" is shown in the filter editor, 1: "Filter 2"
  std::array<GeneratorSource, 2> sources{};
};

// A new patch (File New): every value at its reset, both editors in their default shape,
// the first filter tab shown. The sample sources are kept: a new patch forgets neither the
// imported WAV files nor the chosen ROMs.
Patch ResetPatch(const std::array<GeneratorSource, 2>& keptSources = {});

// An envelope's percentages from editor points, and back.
Envelope EnvelopeOf(const EditorPoints& points);
EditorPoints PointsOf(const Envelope& envelope);

// Filter f's envelope in percent: the editor's points when its tab is shown.
Envelope FilterEnvelope(const Patch& patch, int filter);

// What the engine renders and a file stores: the params with the amp envelope and the shown
// filter's envelope taken from the editors' points.
PatchParams ParamsOf(const Patch& patch);

// Exact equality of two patches as sounds and files: the params as rendered, the editors'
// points, the filter tab and the sources. Percentages compare by their bits, so a NaN read
// from a file equals itself.
bool SamePatch(const Patch& a, const Patch& b);

// The patch as the controls show it (every value read from a file goes through this): each
// integer by its row's kind and limits (ShownValue), the shown filter's resonance and the
// master volume at their sliders' nearest limits. The hidden filter's values and the switches
// "LpFilter" are kept as they are until they are shown and changed.
Patch ShownPatch(Patch patch);

// The patch's .pl2 values, and back. A loaded patch shows the first filter tab; its ROM names
// are reduced to file names, each found in romFolders (RomFolders::PathOf); WAV paths are kept
// from keptSources.
StoredPatch ToStoredPatch(const Patch& patch);
Patch PatchFromStored(const StoredPatch& stored, const std::array<GeneratorSource, 2>& keptSources,
                      const RomFolders& romFolders);

// The integer of row `row` of kPatchIntegers, and its slider position (value + storedOffset).
inline int32_t& IntegerOf(Patch& patch, size_t row) {
  return ValueOf(patch.params, kPatchIntegers[row]);
}
inline int32_t IntegerOf(const Patch& patch, size_t row) {
  return ValueOf(patch.params, kPatchIntegers[row]);
}

}  // namespace plim
