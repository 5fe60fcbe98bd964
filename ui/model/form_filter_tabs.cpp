// The filter tabs: which filter the shared controls and the filter editor show, and the
// "1 ⇒ 2", "Rev" and "Reset" buttons.
#include "ui/model/form_model.h"

namespace plim {

void FormModel::PutFilterEditorInto(int filter) {
  patch().params.filter[filter].envelope = EnvelopeOf(patch().filterPoints);
}

void FormModel::OnFilterTabSelected(int tab) {
  if ((tab != 0 && tab != 1) || tab == activeFilterTab_)
    return;
  const int shown = 1 - tab;
  CheckTypedNumbers();
  TakeEditorPoints();
  Patch& p = patch();
  // The tab that goes keeps its switch as shown and its envelope in percent; the tab that
  // comes shows its envelope in the editor.
  p.params.filter[shown].lowPassOn = p.params.filter[shown].lowPassOn != 0 ? 1 : 0;
  p.params.filter[shown].resonance = slider(ids::kResoSlider).position;
  PutFilterEditorInto(shown);
  p.filterPoints = PointsOf(p.params.filter[tab].envelope);
  p.filterTab = tab;
  ShowPatch();
}

void FormModel::OnCopyFilter1To2() {
  const Step step(*this);
  // An editor's own reset sends this before it repaints: take its points first.
  TakeEditorPoints();
  Patch& p = patch();
  if (activeFilterTab_ == 1)
    p.filterPoints = PointsOf(p.params.filter[0].envelope);
  PutFilterEditorInto(1);
  ShowPatch();
}

void FormModel::OnReverseFilter() {
  const Step step(*this);
  TakeEditorPoints();
  Patch& p = patch();
  const Envelope shown = EnvelopeOf(p.filterPoints);
  for (int i = 0; i < 5; ++i) {
    const EnvelopePoint& source = shown.points[4 - i];
    p.filterPoints[i] = PercentToPoint(kEditorInnerRect, EnvelopePoint{100.0 - source.x, source.y});
  }
  ShowPatch();
}

void FormModel::OnResetFilter() {
  const Step step(*this);
  // The editor's reset copies its new shape into filter 2 ("1 ⇒ 2") as it always did.
  filterEditor.ResetShape();
  filterEditor.Repaint();
}

}  // namespace plim
