/*
 * Lays out and fills the bounding box read-out of the rectangle and ellipse tools. The numbers
 * come from two sources: a refresh takes the selection's box, and the static ShowRect takes the
 * matrix of a shape while it is dragged. Both end in ShowBox, which writes the rows through the
 * page's unit field. ShowRect finds its page through a file-level pointer that the page's
 * constructor sets and its destructor clears.
 */
#include "panels/inspector/InspectorNewShapePage.h"

#include <algorithm>

#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "panels/inspector/InspectorLayouts.h"
#include "panels/inspector/InspectorPositionSizePage.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CurrentTool.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
constexpr int32_t kRectangleHeader = 71905, kEllipseHeader = 71906;
// Not an owner: the page constructed last, or null when that page is gone.
InspectorNewShapePage* gNewShapePage = nullptr;

#define CAPTION(id, x, y, w, style, text) kClassCaption, id, 30, 4, x, y, w, 15, 2, 1, text, 3, 1, style, 0
#define VALUE(id, x, y, w) kClassCaption, id, 30, 4, x, y, w, 15, 3, 1, 4062, 0
constexpr int32_t kHandlerPage[] = {
    kClassView, 71950, kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,
    CAPTION(71950, 3, 3, 100, 4030, 71950),
    0};
// The columns start at x 32, 87 and 152 (32 + 55 = 87, 87 + 65 = 152) in the heading line and in
// both value rows. The value ids must stay equal to the page's enum, since the code fills the
// controls by those ids.
constexpr int32_t kShapePage[] = {
    kClassView, 71910, kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,
    kClassGroupBox, 71911, 30, 4, 5, 4, 255, 104, 2, 1, 71911, 24, 1, 1, 25, 1, 1, 0,
    CAPTION(71912, 32, 30, 55, 4050, 71912), CAPTION(71913, 87, 30, 65, 4050, 71913),
    CAPTION(71914, 152, 30, 65, 4050, 71914),
    kClassGroupBox, 71915, 30, 4, 15, 46, 233, 2, 24, 1, 2, 0,
    kClassGroupBox, 71916, 30, 4, 30, 30, 2, 65, 24, 1, 1, 0,
    CAPTION(71917, 18, 56, 9, 4030, 71917), VALUE(71918, 32, 56, 55), VALUE(71919, 87, 56, 65),
    VALUE(71920, 152, 56, 65), kClassCaption, 71921, 30, 4, 227, 56, 15, 15, 3, 1, 4030, 0,
    CAPTION(71922, 18, 75, 9, 4030, 71922), VALUE(71923, 32, 75, 55), VALUE(71924, 87, 75, 65),
    VALUE(71925, 152, 75, 65), kClassCaption, 71926, 30, 4, 227, 75, 15, 15, 3, 1, 4030, 0,
    0};
#undef CAPTION
#undef VALUE

const GStringTableEntry kTexts[] = {
    {71905, "New rectangle"}, {71906, "New Ellipse"}, {71911, "Bounding Box"}, {71912, "Low.Left"},
    {71913, "Size"},          {71914, "Up.Right"},    {71917, "X"},            {71922, "Y"},
    {71950, "---Attributes Handler ---"},
};
}  // namespace

void RegisterNewShapePageLayouts() {
  RegisterDefinition(kHandlerPage, nullptr);
  RegisterDefinition(kShapePage, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

// ---- the panel ----

std::vector<UIPanel*> InspectorNewShapePanel::BuildChildren() {
  UIViewObject* view = GetRootView();
  return {new InspectorAttributesHandlerPage(*this, view), new InspectorNewShapePage(*this, view)};
}

// Under a tool other than these two the header keeps its last text.
void InspectorNewShapePanel::Refresh() {
  const int tool = GetToolState();
  if (tool == kToolRectangle || tool == kToolEllipse)
    SetControlText(kDefinition + 1,
                   GetLocalizedText(static_cast<uint32_t>(tool == kToolRectangle ? kRectangleHeader : kEllipseHeader)));
}

// ---- the pages ----

InspectorAttributesHandlerPage::InspectorAttributesHandlerPage(UIPanel& panel, UIViewObject* panelView)
    : InspectorPage(panel, panelView, kDefinition) {}

InspectorNewShapePage::InspectorNewShapePage(UIPanel& panel, UIViewObject* panelView)
    : InspectorPage(panel, panelView, kDefinition), fUnits(this) {
  gNewShapePage = this;
}

InspectorNewShapePage::~InspectorNewShapePage() {
  // A newer page may have registered before this one goes; the test keeps its entry.
  if (gNewShapePage == this) gNewShapePage = nullptr;
}

void InspectorNewShapePage::ShowBox(double left, double bottom, double right, double top) {
  const double box[4] = {left, bottom, right, top};
  // Only the four edges and the first id of each row are passed on; no size is worked out here.
  ShowBoxInRows(fUnits, kLeft, kBottom, box);
}

void InspectorNewShapePage::Refresh() {
  // With no selection these zeros are shown, so an earlier box does not linger.
  double box[4] = {0, 0, 0, 0};
  if (XASelection* selection = XASelection::GetCurrent()) SelectionBox(*selection, box);
  ShowBox(box[0], box[1], box[2], box[3]);
}

// The shape is dragged in the page's own space, which the page shows.
void InspectorNewShapePage::ShowRect(const ASFixedMatrix& shape) {
  InspectorNewShapePage* page = gNewShapePage;
  // The page can exist while its view does not.
  if (!page || !page->GetRootView()) return;
  const double x0 = shape.h / 65536.0, y0 = shape.v / 65536.0;
  const double x1 = x0 + shape.a / 65536.0, y1 = y0 + shape.d / 65536.0;
  // A drag to the left or downwards makes a or d negative. With h at 100 points and a at -40, x0
  // is 100 and x1 is 60, so left becomes 60 and right 100.
  page->ShowBox(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
  RepaintInspectorView(page->GetRootView());
}
