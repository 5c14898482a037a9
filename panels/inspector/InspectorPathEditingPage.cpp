/*
 * Shows the bounds of the selected sub-paths and offers the path and anchor-point commands as
 * buttons. The panel counts the selected anchors for its header, while its one page fills the
 * coordinate rows and enables each button from the selection and from what the node editor
 * reports. A click becomes one command object handed to ApplyInspectorAction. gLineArtPanel
 * remembers the panel, so that RefreshLineArtPanel can redraw it from outside; the layout and its
 * texts are registered by RegisterPathEditingPageLayout.
 */
#include "panels/inspector/InspectorPathEditingPage.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "operations/actions/XAVMakePathnode.h"
#include "panels/inspector/InspectorLayouts.h"
#include "panels/inspector/InspectorPositionSizePage.h"
#include "pdfmodel/elements/XAPathNodeEditor.h"
#include "pdfmodel/elements/XASubPath.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CurrentTool.h"
#include "session/XASelection.h"
#include "tools/XAVPathCommands.h"
#include "tools/XAVSubpathCommands.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
constexpr int32_t kNoAnchorText = 73011, kOneAnchorText = 73012, kAnchorsText = 73013;
InspectorLineArtPanel* gLineArtPanel = nullptr;

// CAPTION here takes the text id before the style; the macro of the same name in
// InspectorPositionSizePage.cpp takes them the other way round, so rows cannot be copied between
// the two layouts as they are.
#define CAPTION(id, x, y, w, text, style) kClassCaption, id, 30, 4, x, y, w, 15, 2, 1, text, 3, 1, style, 0
#define VALUE(id, x, y) kClassCaption, id, 30, 4, x, y, 55, 15, 3, 1, 4062, 0
#define GROUP(x, y, w, h, text) kClassGroupBox, 1, 30, 4, x, y, w, h, 2, 1, text, 24, 1, 1, 25, 1, 1, 0
// A button's text id is its own control id, so a new button needs an entry with that number in
// kTexts.
#define BUTTON(id, x, y, w) kClassTextButton, id, 30, 4, x, y, w, 22, 2, 1, id, 0
// The value ids in each row run on without a gap (73105 to 73108, 73110 to 73113), because
// ShowBoxInRows reaches width and right by adding 1 and 2 to the first id. The corner and axis
// captions borrow their texts, 71711 to 71731, from the Position page's table.
constexpr int32_t kLayout[] = {
    kClassView, 73100, kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,
    GROUP(7, 5, 225, 95, 70311),
    CAPTION(73101, 28, 25, 55, 71711, 4050), CAPTION(73102, 88, 25, 55, 71712, 4050),
    CAPTION(73103, 148, 25, 57, 71713, 4050),
    CAPTION(73104, 13, 45, 12, 71721, 4050), VALUE(73105, 28, 45), VALUE(73106, 88, 45), VALUE(73107, 148, 45),
    CAPTION(73108, 208, 45, 22, 71725, 4030),
    CAPTION(73109, 13, 65, 12, 71731, 4050), VALUE(73110, 28, 65), VALUE(73111, 88, 65), VALUE(73112, 148, 65),
    CAPTION(73113, 208, 65, 22, 71725, 4030),
    GROUP(235, 5, 190, 95, 70312),
    CAPTION(73119, 245, 30, 120, 70340, 4030),
    // The units "Points" to "Millimeters" (texts 1300 to 1304).
    kClassPopupMenu, 73120, 30, 4, 260, 50, 110, 22, 18, 1, 1299, 0,
    GROUP(7, 105, 240, 115, 73101),
    BUTTON(73114, 17, 125, 105), BUTTON(73115, 130, 125, 105), BUTTON(73116, 17, 155, 105),
    BUTTON(73117, 130, 155, 105), BUTTON(73118, 17, 185, 105),
    GROUP(252, 105, 173, 115, 73121),
    BUTTON(73122, 265, 125, 145), BUTTON(73123, 265, 155, 145), BUTTON(73124, 265, 185, 145),
    0};
#undef CAPTION
#undef VALUE
#undef GROUP
#undef BUTTON

const GStringTableEntry kTexts[] = {
    {73011, "No Anchor Points Selected"}, {73012, "1 Anchor Point Selected"}, {73013, "%1 Anchor Points Selected"},
    {73101, "Path Editing"},             {73114, "Open Path"},               {73115, "Close Path"},
    {73116, "Reverse Path"},             {73117, "Combine Subpaths"},        {73118, "Split in Subpaths"},
    {73121, "Point Editing"},            {73122, "Line Point"},              {73123, "Curve Point"},
    {73124, "Smoothen Point"},
};

// The selection when it holds sub-paths only.
XASelection* SelectedSubPaths() { return XASelection::HasKind(kSubPathKind); }

// The selected anchor points of the selected sub-paths' node editors.
int32_t SelectedAnchorCount(const XASelection& selection) {
  // An object without a node editor adds nothing. Two sub-paths with 2 and 1 selected anchors give
  // 3.
  int32_t sum = 0;
  for (int32_t i = 0; i < selection.Count(); ++i)
    if (XAPathNodeEditor* editor = NodeEditorOf(*selection.Item(i))) sum += editor->GetSelectedNodeCount();
  return sum;
}
}  // namespace

void RegisterPathEditingPageLayout() {
  RegisterDefinition(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

// ---- the panel ----

InspectorLineArtPanel::InspectorLineArtPanel(UIPanel& p, UIViewObject* w)
    : InspectorToolPanel(p, w, kDefinition, {9, 10, 11, 12}) {
  gLineArtPanel = this;
}

InspectorLineArtPanel::~InspectorLineArtPanel() {
  // A newer panel may already have put itself here; only the panel still registered clears the
  // pointer.
  if (gLineArtPanel == this) gLineArtPanel = nullptr;
}

std::vector<UIPanel*> InspectorLineArtPanel::BuildChildren() {
  return {new InspectorPathEditingPage(*this, GetRootView())};
}

void InspectorLineArtPanel::Refresh() {
  // A selection of anything but sub-paths leaves the header as it was.
  XASelection* selection = SelectedSubPaths();
  if (!selection) return;
  const int32_t anchors = SelectedAnchorCount(*selection);
  GText header = GetLocalizedText(static_cast<uint32_t>(anchors == 0   ? kNoAnchorText
                                                         : anchors == 1 ? kOneAnchorText
                                                                        : kAnchorsText));
  // Only the plural text holds %1: 3 anchors give "3 Anchor Points Selected".
  if (anchors > 1) header.Format1(GText(anchors));
  SetControlText(kDefinition + 1, header);
}

void RefreshLineArtPanel() {
  if (gLineArtPanel && gLineArtPanel->IsEnabled(0)) gLineArtPanel->Activate();
}

// ---- the page ----

InspectorPathEditingPage::InspectorPathEditingPage(UIPanel& panel, UIViewObject* panelView)
    : InspectorPage(panel, panelView, kDefinition), fUnits(this) {}

void InspectorPathEditingPage::Refresh() {
  bool canOpen = false, canClose = false, several = false, line = false, curve = false, smoothen = false;
  bool reverse = false, combine = false;
  if (XASelection* selection = SelectedSubPaths()) {
    double box[4] = {0, 0, 0, 0};
    SelectionBox(*selection, box);
    ShowBoxInRows(fUnits, kLeft, kBottom, box);
    const int32_t count = selection->Count(), anchors = SelectedAnchorCount(*selection);
    // The editor is asked only when exactly one sub-path is selected; with two or more, opening,
    // closing, splitting and the three point commands stay off.
    if (XAPathNodeEditor* editor = count == 1 ? NodeEditorOf(*selection->Item(0)) : nullptr) {
      editor->GetSubpathStates(canOpen, canClose, several);
      // Line Point takes an anchor that ends a curve, Curve Point one that
      // ends a line.
      if (editor->GetSelectedNodeCount() == 1) editor->GetPathCommandStates(line, curve, smoothen);
    }
    // One selected anchor is enough to turn Reverse Path off. Two sub-paths without selected
    // anchors enable Reverse Path and Combine Subpaths and nothing else.
    reverse = count >= 1 && anchors == 0;
    combine = count > 1;
  } else {
    for (int32_t id : {kLeft, kWidth, kRight, kBottom, kHeight, kTop}) ClearControlText(id);
    // ShowBoxInRows does not run on this path, so the unit labels are written here to keep up with
    // the popup.
    fUnits.SetUnitLabel(kXUnit);
    fUnits.SetUnitLabel(kYUnit);
  }
  SetControlValue(kUnitPopup, fUnits.GetUnit());
  const std::pair<int32_t, bool> buttons[] = {
      {kOpenPath, canOpen}, {kClosePath, canClose}, {kReversePath, reverse}, {kCombineSubpaths, combine},
      {kSplitInSubpaths, several}, {kLinePoint, line}, {kCurvePoint, curve}, {kSmoothenPoint, smoothen}};
  for (const auto& [id, enabled] : buttons) EnableControl(id, enabled);
}

void InspectorPathEditingPage::OnControl(int32_t message) {
  if (message == kUnitPopup) {
    // The unit must be stored before Activate, which fills the rows again with the numbers
    // converted to it.
    fUnits.SetUnit(GetControlValue(kUnitPopup));
    Activate();
    return;
  }
  // Each button's command with the type code that names its edit.
  XAVOperation* command = nullptr;
  int32_t typeCode = 0;
  switch (message) {
    // The comma joins two assignments: the command is created and the type code set in one
    // statement.
    case kOpenPath: command = new XAVOpenPath, typeCode = 1082; break;
    case kClosePath: command = new XAVClosePath, typeCode = 1083; break;
    case kReversePath: command = new XAVReversePath, typeCode = 1084; break;
    case kCombineSubpaths: command = new XAVCombineSubpaths, typeCode = 1085; break;
    case kSplitInSubpaths: command = new XAVSplitInSubpaths, typeCode = 1086; break;
    case kLinePoint: command = new XAVMakePathnodeStraight, typeCode = 1087; break;
    case kCurvePoint: command = new XAVMakePathnodeCurved, typeCode = 1088; break;
    case kSmoothenPoint: command = new XAVSmoothenPathnode, typeCode = 1089; break;
    // Any other control leaves here, so a null command never reaches ApplyInspectorAction.
    default: return;
  }
  ApplyInspectorAction(command, typeCode);
}
