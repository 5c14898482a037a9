#include "panels/InspectorPalette.h"

#include "panels/inspector/InspectorEyeDropperPage.h"
#include "panels/inspector/InspectorLayouts.h"
#include "panels/inspector/InspectorMeasureGuidesPages.h"
#include "panels/inspector/InspectorNewShapePage.h"
#include "panels/inspector/InspectorPanels.h"
#include "panels/inspector/InspectorPathEditingPage.h"
#include "panels/inspector/InspectorTransformPages.h"
#include "plugin/services/CurrentTool.h"
#include "plugin/services/GModuleRegistry.h"
#include "ui/toolkit/UIDefinitionStore.h"

namespace {
// The Inspector's module object: its layouts and texts at plug-in start.
InspectorPalette* gPalette = nullptr;
// The read-outs of the transform, shape and path tools: each panel's entry
// does nothing while its page is not shown.
void FillTransformReadouts(ToolReadouts& readouts) {
  readouts.moveOffset = &InspectorMovePanel::ShowFeedback;
  readouts.crossHairFeedback = [](int32_t tool, AVPageView view, int32_t x, int32_t y) {
    if (tool == kToolRotate) InspectorRotatePanel::ShowFeedback(view, x, y);
    if (tool == kToolShear) InspectorShearPanel::ShowFeedback(view, x, y);
    if (tool == kToolScale) InspectorScalePanel::ShowFeedback(view, x, y);
  };
  readouts.crossHairMoved = [](int32_t tool) {
    if (tool == kToolRotate) InspectorRotatePanel::ShowCrossHair();
    if (tool == kToolShear) InspectorShearPanel::ShowCrossHair();
    if (tool == kToolScale) InspectorScalePanel::ShowCrossHair();
  };
  readouts.transformValues = [](int32_t tool, double first, double second) {
    if (tool == kToolRotate) InspectorRotatePanel::ShowAngle(first);
    if (tool == kToolShear) InspectorShearPanel::ShowAngles(first, second);
    if (tool == kToolScale) InspectorScalePanel::ShowFactors(first, second);
  };
  readouts.newShapeRect = &InspectorNewShapePage::ShowRect;
  readouts.nodeSelection = &RefreshLineArtPanel;
}
// The tools' read-outs reach the pages from the start.
void StartInspector() {
  RegisterInspectorResources();
  ToolReadouts readouts;
  FillMeasureGuidesReadouts(readouts);
  FillEyeDropperReadouts(readouts);
  FillTransformReadouts(readouts);
  SetToolReadouts(readouts);
}
void CloseInspector() {
  SetToolReadouts(ToolReadouts{});
  if (gPalette) gPalette->Close();
}
GPluginModule gInspectorModule(&StartInspector, &CloseInspector);
}  // namespace

InspectorPalette& InspectorPalette::Instance() {
  // Kept while the plug-in is loaded; closing deletes only the window.
  if (!gPalette) gPalette = new InspectorPalette;
  return *gPalette;
}

InspectorPalette::InspectorPalette() : UIDialog(kDefinition, 0) {}

InspectorPalette::~InspectorPalette() {
  // The listener leaves the broadcaster before the window and panels go.
  fListener.reset();
  Close();
}

UIViewObject* InspectorPalette::CreateWindowView() {
  // The layouts are there whenever the toolkit runs, also when it started
  // after the module's init.
  if (!FindDefinition(kDefinition)) RegisterInspectorResources();
  UIViewObject* window = UIDialog::CreateWindowView();
  if (window) BuildPanels(window);
  return window;
}

void InspectorPalette::BuildPanels(UIViewObject* window) {
  fPanels = new UIPanel*[15]{
      new InspectorNoToolPanel(*this, window),      new InspectorObjectPanel(*this, window),
      new InspectorLineArtPanel(*this, window),     new InspectorCopyPastePanel(*this, window),
      new InspectorEyeDropperPanel(*this, window),  new InspectorMeasurePanel(*this, window),
      new InspectorGuidesPanel(*this, window),      new InspectorColorRetouchPanel(*this, window),
      new InspectorRotatePanel(*this, window),      new InspectorShearPanel(*this, window),
      new InspectorScalePanel(*this, window),       new InspectorMovePanel(*this, window),
      new InspectorNewShapePanel(*this, window),    new InspectorSelectSimilarPanel(*this, window),
      nullptr};
  SetChildObjects(fPanels);
  fListener = std::make_unique<Listener>(*this);
  fListener->ListenCoalesced(kBroadcastTool);
  fListener->ListenCoalesced(kBroadcastSelection);
}

void InspectorPalette::Refresh() { ShowPanelsForValue(fPanels, 0); }

void InspectorPalette::OnClosing() {
  fListener.reset();
  fPanels = nullptr;
}

void InspectorPalette::OnBroadcast(int32_t, intptr_t) {
  // After a close the notifications find no panels.
  if (HasWindow()) Activate();
}
