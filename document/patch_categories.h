// Starting points by kind of sound: each category is a recipe that draws a new patch of that
// kind (a coin, a laser, ...) from ranges chosen for its character, so that every use gives
// another sound of the same kind. The desktop's menu and plimtone-render --category use the
// same recipes with the random generator they are given.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "document/patch.h"
#include "engine/render.h"

namespace plim {

struct PatchCategory {
  const char* id;       // "coin": plimtone-render's name and the output files' prefix
  const char* caption;  // the menu's Japanese text with its accelerator, "コイン(&C)"
};

// The categories in menu order (Ctrl+1, Ctrl+2, ... in this order).
std::span<const PatchCategory> PatchCategories();

// The index of the category with this id, if there is one.
std::optional<size_t> FindPatchCategory(std::string_view id);

// A new patch of the category drawn from `random`: every value of the sound comes from the
// recipe; the master volume and the sample sources of `patch` are kept; the first filter tab
// is shown. The envelopes are drawn as the editors hold them, in whole pixels that a saved
// and reopened patch gives back unchanged. The recipes are tuned for the default
// Wave/MaxSize (441000) and Wave/GeneralPitch (3); other settings stretch or transpose them.
// A category index outside PatchCategories() leaves the patch as it is.
void MakeCategoryPatch(Patch& patch, RandomGenerator& random, size_t category);

}  // namespace plim
