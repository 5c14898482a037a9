/*
 * Builds the pane that groups six print-production pages behind one row of tabs. Registration
 * stores the pane's own layout and tab labels, then calls the registration functions of the pages.
 * BuildChildren creates the page objects under the pane's root view, and IsEnabled ties the pane
 * to its own tab and to four tools.
 */
#include "panels/inspector/InspectorPrepressPane.h"

#include "panels/inspector/InspectorLayouts.h"
#include "panels/inspector/InspectorPrepressPages.h"
#include "panels/inspector/InspectorPrepressSummaryPages.h"
#include "panels/inspector/InspectorTransparencyPages.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CurrentTool.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// Ids 71600 and 71602 must stay equal to kDefinition and kTabs in the class, which the constructor
// passes on.
constexpr int32_t kPane[] = {
    kClassView, 71600, kInspectorLanguage, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,
    kClassTabPages, 71602, 30, 4, 6, 6, 419, 214, 7, 1, 71602, 0,
    0};
const GStringTableEntry kTabLabels[] = {{71602, "Summary"}, {71603, "Overprint"}, {71604, "Halftone"},
                                        {71605, "OPI"},     {71606, "Duplicate"}, {71607, "Transparency"}};
}  // namespace

void RegisterPrepressPaneLayout() {
  RegisterDefinition(kPane, nullptr);
  RegisterBuiltinTable("Neutral", kTabLabels);
  RegisterPrepressSummaryPageLayouts();
  RegisterPrepressPageLayouts();
  RegisterTransparencyPageLayouts();
}

InspectorPrepressPane::InspectorPrepressPane(UIPanel& panel, UIViewObject* panelView)
    : InspectorPane(panel, panelView, kDefinition, 1, kTabs) {}

bool InspectorPrepressPane::IsEnabled(int32_t tab) {
  const int tool = GetToolState();
  return tab == 5 && (tool == kToolSelect || tool == kToolEditLine || tool == kToolEditParagraph ||
                      tool == kToolEditVertLine);
}

std::vector<UIPanel*> InspectorPrepressPane::BuildChildren() {
  // Each page is shown for its own tab number.
  UIViewObject* view = GetRootView();
  // Keep the order of kTabLabels: the summary page answers to tab 1, overprint to 2, halftone to
  // 3.
  return {new InspectorSummaryPage(*this, view),  new InspectorOverprintPage(*this, view),
          new InspectorHalftonePage(*this, view), new InspectorOPIPage(*this, view),
          new InspectorDuplicatePage(*this, view), new InspectorTransparencyPane(*this, view)};
}
