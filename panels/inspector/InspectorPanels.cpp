/*
 * Runs the edits that pages ask for and decides which panel and which tab page shows. Edits pass
 * through runners whose non-zero result means the operations were not taken and are freed here. A
 * tool panel shows by the current tool, and the object and colour retouch panels also by the layer
 * case. Inside a pane the owner data picks the page: a tab click writes the owner data, and a
 * change of the owner data sets the tab.
 */
#include "panels/inspector/InspectorPanels.h"

#include <algorithm>

#include "foundation/base/GText.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVLightOperation.h"
#include "operations/framework/XAVOperation.h"
#include "panels/inspector/InspectorColorPage.h"
#include "panels/inspector/InspectorFillStrokePage.h"
#include "panels/inspector/InspectorFontPage.h"
#include "panels/inspector/InspectorImagePages.h"
#include "panels/inspector/InspectorPositionSizePage.h"
#include "panels/inspector/InspectorPrepressPane.h"
#include "panels/inspector/InspectorStatisticsPage.h"
#include "pdfmodel/elements/XANode.h"
#include "platform/hostapi/HostError.h"
#include "plugin/services/CurrentTool.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"
#include "session/XASelection.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/UIViewObject.h"

// A value set over the same one changes nothing and is no undo step.
void ApplyInspectorAction(XAVOperation* action, int32_t typeCode) {
  XANoStepForUnchangedEdits noStep;
  // The action must come from new, and the caller gives it up in either case: on 0 it is no longer
  // deleted here, otherwise it is deleted at once.
  if (RunActionAsEdit(action, typeCode, 2, -1, -1) != 0) delete action;
}

void ApplyInspectorLightAction(XAVLightOperation* action) {
  XANoStepForUnchangedEdits noStep;
  if (RunLightActionAsEdit(action, 0, 2, -1, -1) != 0) delete action;
}

void RepaintInspectorView(UIViewObject* view) {
  if (!view) return;
  view->Invalidate();
  view->Redraw(UIRect16{});
}

void ShowSharedColor(UIPanel& page, int32_t field, bool same, const XAColor& color) {
  // A missing control, or one that is no colour field, is passed over.
  auto* colorField = dynamic_cast<ColorField*>(page.GetControl(field));
  if (!colorField) return;
  if (same)
    colorField->SetColor(color);
  else
    colorField->SetNoColor();
}

void RunInspectorSequence(XAVActionSequence& sequence) {
  // Only a HostError ends here; other exceptions go on to the caller.
  try {
    // A busy edit library runs nothing; the operations stay the sequence's.
    XANoStepForUnchangedEdits noStep;
    if (RunEditCommandFor(&sequence, GetCurrentDocumentSession(), nullptr) != 0) sequence.Clear();
  } catch (const HostError&) {
    // The host refused to read or write the page: the edit did not happen.
  }
}

// ---- panes ----

InspectorPane::~InspectorPane() = default;

void InspectorPane::OnViewCreated() {
  const std::vector<UIPanel*> children = BuildChildren();
  if (children.empty()) return;
  // The child list ends with a null pointer, hence the extra slot: seven pages take eight entries.
  // The array is handed to SetChildObjects and not freed here.
  auto** list = new UIPanel*[children.size() + 1];
  std::copy(children.begin(), children.end(), list);
  list[children.size()] = nullptr;
  SetChildObjects(list);
}

void InspectorPane::OnControl(int32_t message) {
  // A pane without tabs has control id 0 and ignores each message here, as a tabbed pane does for
  // its other controls.
  if (fTabControl == 0 || message != fTabControl) return;
  // The picked tab's page shows at once, without waiting for a change of
  // the selection.
  SetOwnerData(GetControlValue(fTabControl) + 1, false);
  // Must follow the new owner data, which selects the page to show. The control counts from 0: the
  // third tab reads 2 and gives owner data 3.
  Activate();
}

void InspectorPane::OnOwnerDataChanged(int32_t value) {
  // The reverse step: owner data 3 sets the control to 2. Without the test, 0 would set it to -1.
  if (fTabControl != 0 && value != 0) SetControlValue(fTabControl, value - 1);
}

// ---- top-level panels ----

bool InspectorToolPanel::IsToolOfPanel(int tool) const {
  return std::find(fTools.begin(), fTools.end(), tool) != fTools.end();
}

bool InspectorToolPanel::IsEnabled(int32_t) { return IsToolOfPanel(GetToolState()); }

InspectorNoToolPanel::InspectorNoToolPanel(UIPanel& palette, UIViewObject* window)
    : InspectorHandler(&palette, window, 70200, nullptr) {}

bool InspectorNoToolPanel::IsEnabled(int32_t) { return GetToolState() == 0; }

bool IsInspectorLayerCase() {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (!record || record->GetKind() != kOrdinaryDocument) return false;
  // A selection settles the answer alone; the document's own layer elements count only when
  // nothing is selected.
  if (XASelection::GetCurrent()) return XASelection::HasKind(kLayerKind) != nullptr;
  // The cast relies on the kind test above, which must stay ahead of it.
  return static_cast<XADocSession*>(record)->HasLayerElements();
}

bool InspectorColorRetouchPanel::IsEnabled(int32_t) { return IsToolOfPanel(GetToolState()) && IsInspectorLayerCase(); }

InspectorObjectPanel::InspectorObjectPanel(UIPanel& palette, UIViewObject* window)
    : InspectorToolPanel(palette, window, kDefinition, {1, 7, 8, 22}) {}

bool InspectorObjectPanel::IsEnabled(int32_t value) {
  // Tool 1 belongs to this panel and to the colour retouch panel; the opposite layer tests let
  // just one of them show. For tools 7, 8 and 22 in the layer case, neither does.
  return InspectorToolPanel::IsEnabled(value) && !IsInspectorLayerCase();
}

std::vector<UIPanel*> InspectorObjectPanel::BuildPages() {
  // The pages need this view as their parent, so they are built from OnViewCreated and not in the
  // constructor.
  UIViewObject* view = GetRootView();
  return {new InspectorColorPage(*this, view), new InspectorFillStrokePage(*this, view),
          new InspectorFontPage(*this, view), new InspectorImagePane(*this, view),
          new InspectorPrepressPane(*this, view), new InspectorPositionSizePage(*this, view),
          new InspectorStatisticsPage(*this, view)};
}

void InspectorObjectPanel::Refresh() {
  // A fresh text at each refresh, so nothing of an earlier selection's summary is carried over.
  GText summary;
  XASelection::SummaryText(summary);
  SetControlText(kHeader, summary);
}
