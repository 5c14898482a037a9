/*
 * Describes the Inspector's floating window and its top-level panels as integer tables and hands
 * them to the toolkit. A panel table holds just the frame: a header box, a header caption and,
 * where there are tabs, a tab strip. The pages behind the tabs come from the page files, whose
 * registration functions are called at the end of the one public function here. Tables and texts
 * are joined by number alone, so an id changed in a layout has to be changed in the text tables
 * and in the code that addresses the control as well.
 */
#include "panels/inspector/InspectorLayouts.h"

#include "foundation/base/GLocalizedText.h"
#include "panels/inspector/InspectorAttributeChoicePages.h"
#include "panels/inspector/InspectorColorPage.h"
#include "panels/inspector/InspectorColorRetouch.h"
#include "panels/inspector/InspectorEyeDropperPage.h"
#include "panels/inspector/InspectorFillStrokePage.h"
#include "panels/inspector/InspectorFontPage.h"
#include "panels/inspector/InspectorImagePages.h"
#include "panels/inspector/InspectorMeasureGuidesPages.h"
#include "panels/inspector/InspectorNewShapePage.h"
#include "panels/inspector/InspectorPathEditingPage.h"
#include "panels/inspector/InspectorPositionSizePage.h"
#include "panels/inspector/InspectorPrepressPane.h"
#include "panels/inspector/InspectorStatisticsPage.h"
#include "panels/inspector/InspectorTransformPages.h"
#include "plugin/services/BuiltinStrings.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
constexpr int32_t kBold = 4060;

// The floating palette window.
constexpr int32_t kPaletteWindow[] = {kClassWindow, 70000, kEnglish, 30, 4, 100, 100, 440, 280, 2, 1, 70000,
                                      48, 1, 2, 0};

// A top-level panel: its view covers the window and starts hidden; the
// sunken header box, the header caption (base + 1, bold) and the tab strip
// (base + 2) whose labels start at the text `labels`.
#define HEADER_BOX kClassGroupBox, 1, 30, 4, 3, 3, 435, 20, 24, 1, 1, 25, 1, 1, 0
// The panel's base id fixes the ids of its parts. TOOL_PANEL(71000, 71002) gives view 71000,
// caption 71001 and tab strip 71002, whose labels start at text 71002. The size 440 by 280 equals
// that of the palette window, so a panel at 0, 0 fills it. The tab strip starts at y 27 and is 251
// high, ending at 278, just inside the panel.
#define TOOL_PANEL(b, labels)                                                               \
  {kClassView, b, kEnglish, 30, 4, 0, 0, 440, 280, 34, 1, 2, 1,                              \
   HEADER_BOX,                                                                               \
   kClassCaption, (b) + 1, 30, 4, 8, 6, 425, 15, 3, 1, kBold, 0,                             \
   kClassTabPages, (b) + 2, 30, 4, 3, 27, 435, 251, 7, 1, labels, 0,                         \
   0}
// The same with a first text in the header.
#define TOOL_PANEL_WITH_STATE(b, labels, state)                                             \
  {kClassView, b, kEnglish, 30, 4, 0, 0, 440, 280, 34, 1, 2, 1,                              \
   HEADER_BOX,                                                                               \
   kClassCaption, (b) + 1, 30, 4, 8, 6, 425, 15, 3, 1, kBold, 2, 1, state, 0,                \
   kClassTabPages, (b) + 2, 30, 4, 3, 27, 435, 251, 7, 1, labels, 0,                         \
   0}

// No tool of the plug-in: the message alone.
constexpr int32_t kNoToolPanel[] = {kClassView, 70200, kEnglish, 30, 4, 0, 0, 440, 280, 34, 1, 2, 1,
                                    HEADER_BOX,
                                    kClassCaption, 70201, 30, 4, 8, 6, 425, 15, 3, 1, kBold, 2, 1, 70201, 0,
                                    0};
constexpr int32_t kRotatePanel[] = TOOL_PANEL(70300, 70302);
constexpr int32_t kShearPanel[] = TOOL_PANEL(70350, 70352);
constexpr int32_t kScalePanel[] = TOOL_PANEL(70400, 70402);
constexpr int32_t kMovePanel[] = TOOL_PANEL(70450, 70452);
// The seven labels 71002 to 71008 belong to this strip. Their ids run without a gap, and their
// order in the numbering is the order of the tabs.
constexpr int32_t kObjectPanel[] = TOOL_PANEL(71000, 71002);
constexpr int32_t kNewShapePanel[] = TOOL_PANEL(71900, 71902);
constexpr int32_t kLineArtPanel[] = TOOL_PANEL_WITH_STATE(73000, 73002, 73011);
constexpr int32_t kCopyPastePanel[] = TOOL_PANEL_WITH_STATE(74000, 74002, 74001);
// Takes the same header text, 74001, as the Copy and Paste panel, so a change to that text shows
// in both.
constexpr int32_t kSelectSimilarPanel[] = TOOL_PANEL_WITH_STATE(74200, 74202, 74001);
constexpr int32_t kEyeDropperPanel[] = TOOL_PANEL(75000, 75002);
// The labels start at 76003 although the strip itself is control 76002, because text 76002 is
// already the prompt for the second point. Control ids and text ids are separate numberings that
// often, but not always, agree.
constexpr int32_t kMeasurePanel[] = TOOL_PANEL_WITH_STATE(76000, 76003, 76001);
constexpr int32_t kGuidesPanel[] = TOOL_PANEL_WITH_STATE(77000, 77002, 77001);
// Here the labels start at 78020, since 78002 and 78003 are taken by the texts for the selected
// area.
constexpr int32_t kColorRetouchPanel[] = TOOL_PANEL_WITH_STATE(78000, 78020, 78001);
#undef TOOL_PANEL
#undef TOOL_PANEL_WITH_STATE
#undef HEADER_BOX

// InspectorMeasurePanel::ShowPrompt computes its text id as 76000 plus the point number, so 76001
// and 76002 must keep these numbers.
const GStringTableEntry kTexts[] = {
    {70000, "Tarlemo Dorvane Inspector"},
    {70201, "Currently selected tool is not a Dorvane tool"},
    {76001, "Click to Set Point 1"},
    {76002, "Click to Set Point 2"},
    {78001, "No area selected"},
    {78002, "Rectangle area selected"},
    {78003, "Polygon area selected"},
};
// The tab strips' labels: lists of consecutive ids, read from the neutral
// table.
const GStringTableEntry kTabLabels[] = {
    {70302, "Rotate"},
    {70352, "Shear"},
    {70402, "Scale"},
    {70452, "Move"},
    {71002, "Color"},
    {71003, "Fill/Stroke"},
    {71004, "Text"},
    {71005, "Image"},
    {71006, "Prepress"},
    {71007, "Position"},
    {71008, "Statistics"},
    {71902, "Position"},
    {73002, "Line-art Editing"},
    {74002, "Copy and Paste"},
    {74202, "Select Similar"},
    {75002, "EyeDropper"},
    {76003, "Measure"},
    {77002, "Guides"},
    {78020, "Color Retouch"},
    {78021, "Position"},
};
}  // namespace

// A new panel needs its table above, a line here and its labels in the neutral table; a table that
// is not registered here stays unknown to the toolkit.
void RegisterInspectorResources() {
  RegisterDefinition(kPaletteWindow, nullptr);
  RegisterDefinition(kNoToolPanel, nullptr);
  RegisterDefinition(kRotatePanel, nullptr);
  RegisterDefinition(kShearPanel, nullptr);
  RegisterDefinition(kScalePanel, nullptr);
  RegisterDefinition(kMovePanel, nullptr);
  RegisterDefinition(kObjectPanel, nullptr);
  RegisterDefinition(kNewShapePanel, nullptr);
  RegisterDefinition(kLineArtPanel, nullptr);
  RegisterDefinition(kCopyPastePanel, nullptr);
  RegisterDefinition(kSelectSimilarPanel, nullptr);
  RegisterDefinition(kEyeDropperPanel, nullptr);
  RegisterDefinition(kMeasurePanel, nullptr);
  RegisterDefinition(kGuidesPanel, nullptr);
  RegisterDefinition(kColorRetouchPanel, nullptr);
  // The table names "enUS" and "Neutral" are used again by page functions such as
  // RegisterMeasureGuidesPageLayouts, so a new text id should be checked against their tables too.
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kTabLabels);
  RegisterColorPageLayouts();
  RegisterFillStrokePageLayout();
  RegisterFontPageLayout();
  RegisterImagePageLayouts();
  RegisterPositionSizePageLayout();
  RegisterStatisticsPageLayout();
  RegisterNewShapePageLayouts();
  RegisterTransformPageLayouts();
  RegisterPathEditingPageLayout();
  RegisterAttributeChoicePageLayouts();
  RegisterColorRetouchLayouts();
  RegisterMeasureGuidesPageLayouts();
  RegisterEyeDropperPageLayout();
  RegisterPrepressPaneLayout();
}
