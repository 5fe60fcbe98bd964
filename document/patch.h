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

// A patch is sound only: every value of kPatchValues in params (the envelopes in percent)
// and the generators' sample sources. What only the view needs (the filter tab shown, the
// editors' pixels) is the form's.
struct Patch {
  PatchParams params{};
  std::array<GeneratorSource, 2> sources{};
};

// A new patch (File New): every value at its row's default, the three envelopes in the
// editors' default shape. The sample sources are kept: a new patch forgets neither the
// imported WAV files nor the chosen ROMs.
Patch ResetPatch(const std::array<GeneratorSource, 2>& keptSources = {});

// An envelope's percentages from editor points, and back (PercentToPoint, truncating).
Envelope EnvelopeOf(const EditorPoints& points);
EditorPoints PointsOf(const Envelope& envelope);
// The pixels an editor shows for an envelope: for a percentage an editor's pixel gave, that
// very pixel (PixelOfPercent); for any other, the pixel it falls on.
EditorPoints EditorPixelsOf(const Envelope& envelope);
// The envelope as an editor takes it when it shows it: each percentage becomes the pixel it
// falls on and that pixel's percentage, as a loaded or drawn envelope always did.
Envelope SnappedToEditor(const Envelope& envelope);

// Exact equality of two patches as sounds and files: every row of kPatchValues and the
// sources. Percentages compare by their bits, so a NaN read from a file equals itself.
bool SamePatch(const Patch& a, const Patch& b);

// The patch as the controls show it when filter 1's tab is shown (every value read from a
// file goes through this): each integer by its row's kind and limits (ShownValue). The two
// filters' "LpFilter" switches are kept as stored, and filter 2's resonance until its tab is
// shown and changed.
Patch ShownPatch(Patch patch);

// The patch's .pl2 values, and back. A loaded patch's amp and filter 1 envelopes come back
// as the pixels they fall on (the editors show them); filter 2's stays as stored. Its ROM
// names are reduced to file names, each found in romFolders (RomFolders::PathOf); WAV paths
// are kept from keptSources.
StoredPatch ToStoredPatch(const Patch& patch);
Patch PatchFromStored(const StoredPatch& stored, const std::array<GeneratorSource, 2>& keptSources,
                      const RomFolders& romFolders);

// The integer of row `row` of kPatchValues.
inline int32_t& IntegerOf(Patch& patch, size_t row) {
  return ValueOf(patch.params, kPatchValues[row]);
}
inline int32_t IntegerOf(const Patch& patch, size_t row) {
  return ValueOf(patch.params, kPatchValues[row]);
}

}  // namespace plim
