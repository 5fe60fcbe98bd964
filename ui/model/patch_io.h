// Moving a patch between the form (with the document's per-filter values and sample ROM
// names) and the values a .pl2 file stores, in the order loading and saving take them.
#pragma once

#include "document/document.h"
#include "document/patch_file.h"
#include "ui/model/form_model.h"

namespace plim {

// The patch's 46 integers as the form holds them (kPatchControls): check boxes from the form
// values, sliders from their positions, the lists' selections and the mix mode.
void ReadPatchIntegers(const FormModel& form, PatchParams& patch);
// And back: form values, slider positions (clamped to the limits), list selections (outside
// the list: none) and the mix mode. The controls show them once the form is written.
void ShowPatchIntegers(const PatchParams& patch, FormModel& form);

// Saving: reads the form (a refused edit shows its message and saving goes on), takes the
// integers from the form values, slider positions and list selections, the amp envelope by
// PointToPercent, stores the Reso slider and the filter editor into the active filter, and
// gathers both filters and both ROM names from the document.
StoredPatch CollectStoredPatch(FormModel& form, PlimtoneDocument& document);

// Loading: applies the values to the form and the document (sliders clamp, a list index
// outside the list leaves no selection, the amp points by PercentToPoint, filter 1 through
// the filter editor, filter 2 as stored, ROM names reduced and their paths rebuilt), then
// shows the "Filter 1" tab without storing, writes the form, focuses the master volume,
// syncs the value displays and updates the source buttons.
void ApplyStoredPatch(const StoredPatch& stored, FormModel& form, PlimtoneDocument& document);

}  // namespace plim
