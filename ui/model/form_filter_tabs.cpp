// The filter tabs: which filter the shared controls and the filter editor show, and the
// "1 ⇒ 2", "Rev" and "Reset" buttons.
#include "ui/model/form_model.h"

namespace plim {

void FormModel::SelectFilterTab(int tab) {
  activeFilterTab_ = tab == 1 ? 1 : 0;
}

void FormModel::OnFilterTabSelected(int tab) {
  if ((tab != 0 && tab != 1) || tab == activeFilterTab_)
    return;
  // A look at the other filter is no change of the sound: the patch stays as it is (an
  // editor's points that were not yet taken are taken first, as any gesture's).
  CheckTypedNumbers();
  TakeEditorPoints();
  SelectFilterTab(tab);
  ShowPatch();
}

void FormModel::OnCopyFilter1To2() {
  const Step step(*this);
  // An editor's own reset sends this before it repaints: take its points first.
  TakeEditorPoints();
  Patch& p = patch();
  // Filter 1's envelope as the filter editor shows it: its own pixels when its tab is shown,
  // else the pixels its percentages fall on.
  p.params.filter[1].envelope = activeFilterTab_ == 1 ? SnappedToEditor(p.params.filter[0].envelope)
                                                      : EnvelopeOf(filterEditor.points);
  ShowPatch();
}

void FormModel::OnReverseFilter() {
  const Step step(*this);
  TakeEditorPoints();
  const Envelope shown = EnvelopeOf(filterEditor.points);
  EditorPoints reversed;
  for (int i = 0; i < 5; ++i) {
    const EnvelopePoint& source = shown.points[4 - i];
    reversed[i] = PercentToPoint(kEditorInnerRect, EnvelopePoint{100.0 - source.x, source.y});
  }
  patch().params.filter[activeFilterTab_].envelope = EnvelopeOf(reversed);
  ShowPatch();
}

void FormModel::OnResetFilter() {
  const Step step(*this);
  // The editor's reset copies its new shape into filter 2 ("1 ⇒ 2") as it always did.
  filterEditor.ResetShape();
  filterEditor.Repaint();
}

}  // namespace plim
