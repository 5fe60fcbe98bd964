// Making patches: the randomize commands and "少しだけ変える" work on a Patch with the random
// generator they are given, with no form, so the desktop program and plimtone-render make
// the same patch from the same patch and seed.
#pragma once

#include <cstdint>
#include <functional>

#include "document/patch.h"
#include "engine/render.h"

namespace plim {

// The randomize commands: everything, everything but the length, or one group of the form.
enum class RandomizeGroup { All, AllButLength, Generator, Mix, Option, Edit, Filter, Amp, Dist };

// The sample ROMs a randomized generator may take: how many there are, and entry k as a
// source (its name and path; a broken file may show its message and give an empty name).
struct RomChoices {
  int32_t count = 0;
  std::function<void(int32_t index, GeneratorSource& source)> choose;
};

// Draws the values of the group, each from random, in the order of their rows' draws
// (PatchValue::draw, engine/patch_params.h), the sample ROMs right after generator 1's
// "Reverse". shownFilter is the filter whose tab the form shows: its resonance is then shown
// within its limits. When the filters are drawn (DrawsFilters), the form shows filter 1
// afterwards, whose envelope takes the editor's pixels.
void RandomizePatch(Patch& patch, RandomGenerator& random, RandomizeGroup group,
                    const RomChoices& roms = {}, int shownFilter = 0);
bool DrawsFilters(RandomizeGroup group);

// How far a variation moves: "少しだけ変える" (V) or "もう少し変える" (Shift+V).
enum class VaryAmount { Little, More };

// A variation of the sound: the lengths, pitches, volumes and amounts of the Long, Generator,
// Edit, Filter and Dist groups and the points of the three envelopes move, each on a coin, by
// a step relative to its range and to what it is now (a length by a fraction of itself, a
// pitch by a few semitones, the shapes slightly). Switches, waveforms, the mix mode, options,
// sources, ROM names and the master volume stay. The amp envelope and the envelope of the
// filter whose tab is shown (shownFilter) move on the editors' pixels, the other filter's on
// its percentages.
void VaryPatch(Patch& patch, RandomGenerator& random, VaryAmount amount = VaryAmount::Little,
               int shownFilter = 0);

}  // namespace plim
