/*
 * Shows the selection's box, the cross hair and the running values of four transform tools, and
 * edits the tools' preferences. A refresh unites the boxes of the selected objects, turns the
 * result to the page's rotation and resets the running values. During a drag the panels' feedback
 * entries reach their page through a file-level pointer, write its fields directly and repaint it.
 * Coordinates stay in user space until the moment they are shown. The Move page also keeps its
 * last box, so a refresh with a selection must come before the move feedback that offsets it.
 */
#include "panels/inspector/InspectorTransformPages.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GVector3.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/cos/CosFeedback.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAMarker.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/ValueControls.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
constexpr double kPi = 3.14159265358979323846;
// Each pointer is set by its page's constructor and cleared by the destructor. They own nothing,
// and the feedback entries take null to mean that there is no page to write to.
InspectorRotatePage* gRotatePage = nullptr;
InspectorShearPage* gShearPage = nullptr;
InspectorScalePage* gScalePage = nullptr;
InspectorMovePage* gMovePage = nullptr;
// The Move page's box of its last refresh, in points.
double gStoredBox[4] = {0, 0, 0, 0};

// Each control macro writes one control as a run of integers that ends in 0, with the place given
// as x, y, width and height. PAGE_VIEW has no such 0 at its end, and every page array closes with
// one more 0 after its last control.
#define CAPTION(id, x, y, w, text, style) kClassCaption, id, 30, 4, x, y, w, 15, 2, 1, text, 3, 1, style, 0
#define VALUE(id, x, y, w) kClassCaption, id, 30, 4, x, y, w, 15, 3, 1, 4062, 0
#define GROUP(x, y, w, h, text) kClassGroupBox, 1, 30, 4, x, y, w, h, 2, 1, text, 24, 1, 1, 25, 1, 1, 0
// The box rows of every page (definition id b).
#define BOX_ROWS(b)                                                                                           \
  CAPTION((b) + 2, 28, 34, 55, 71711, 4050), CAPTION((b) + 3, 88, 34, 55, 71712, 4050),                      \
      CAPTION((b) + 4, 148, 34, 57, 71713, 4050), CAPTION((b) + 5, 13, 52, 12, 71721, 4050),                  \
      VALUE((b) + 6, 28, 52, 55), VALUE((b) + 7, 88, 52, 55), VALUE((b) + 8, 148, 52, 55),                    \
      CAPTION((b) + 9, 208, 52, 22, 71725, 4030), CAPTION((b) + 10, 13, 70, 12, 71731, 4050),                 \
      VALUE((b) + 11, 28, 70, 55), VALUE((b) + 12, 88, 70, 55), VALUE((b) + 13, 148, 70, 55),                 \
      CAPTION((b) + 14, 208, 70, 22, 71725, 4030)
// The cross-hair rows (not on the Move page).
#define CROSS_HAIR_ROWS(b)                                                                                    \
  CAPTION((b) + 15, 14, 96, 95, 70325, 4030), CAPTION((b) + 16, 110, 96, 12, 71721, 4050),                    \
      VALUE((b) + 17, 125, 96, 55), CAPTION((b) + 18, 185, 96, 25, 71725, 4030),                              \
      CAPTION((b) + 19, 110, 114, 12, 71731, 4050), VALUE((b) + 20, 125, 114, 55),                            \
      CAPTION((b) + 21, 185, 114, 25, 71725, 4030)
#define ANGLE_FIELD(id, x, y) kClassEditField, id, 30, 4, x, y, 30, 22, 3, 1, 4020, 5, 1, 4, 0
#define COLOR_FIELD(id, x, y, w) kClassScreenColorField, id, 30, 4, x, y, w, 22, 6, 1, 8, 0
// The units "Points" to "Millimeters" (texts 1300 to 1304) as its entries.
#define UNIT_POPUP(id, x, y) kClassPopupMenu, id, 30, 4, x, y, 100, 22, 18, 1, 1299, 0
#define PAGE_VIEW(b) kClassView, b, kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1
// The shared rows number their controls from the page's own id: the cross-hair rows end at 70310 +
// 21 = 70331, so the controls of this page alone start at 70332. A new shared row must stay below
// that. Text ids overlap with control ids without being related: control 70312 is a box caption,
// text 70312 is "Preferences".
constexpr int32_t kRotatePage[] = {
    PAGE_VIEW(70310), GROUP(7, 5, 225, 170, 70311), BOX_ROWS(70310), CROSS_HAIR_ROWS(70310),
    CAPTION(70332, 14, 140, 65, 70332, 4030), VALUE(70333, 80, 140, 50), CAPTION(70334, 136, 140, 35, 70334, 4030),
    GROUP(235, 5, 150, 170, 70312),
    CAPTION(70335, 239, 34, 82, 70335, 4030), ANGLE_FIELD(70336, 326, 30), CAPTION(70337, 359, 34, 23, 70334, 4030),
    CAPTION(70338, 239, 77, 84, 70338, 4030), COLOR_FIELD(70339, 326, 73, 30),
    CAPTION(70340, 239, 120, 120, 70340, 4030), UNIT_POPUP(70341, 257, 136),
    0};
// This page and the two after it reuse the rotate page's texts, such as 70311, 70312 and 70340, so
// a change to one of those shows on all four pages.
constexpr int32_t kShearPage[] = {
    PAGE_VIEW(70360), GROUP(7, 5, 225, 188, 70311), BOX_ROWS(70360), CROSS_HAIR_ROWS(70360),
    CAPTION(70382, 14, 140, 85, 70382, 4030), VALUE(70383, 100, 140, 50), CAPTION(70384, 156, 140, 35, 70334, 4030),
    CAPTION(70392, 14, 158, 85, 70392, 4030), VALUE(70393, 100, 158, 50), CAPTION(70394, 156, 158, 35, 70334, 4030),
    GROUP(235, 5, 150, 188, 70312),
    CAPTION(70385, 239, 34, 82, 70335, 4030), ANGLE_FIELD(70386, 326, 30), CAPTION(70387, 359, 34, 23, 70334, 4030),
    CAPTION(70388, 239, 86, 82, 70338, 4030), COLOR_FIELD(70389, 326, 82, 30),
    CAPTION(70390, 239, 138, 120, 70340, 4030), UNIT_POPUP(70391, 257, 154),
    0};
constexpr int32_t kScalePage[] = {
    PAGE_VIEW(70410), GROUP(7, 5, 225, 188, 70311), BOX_ROWS(70410), CROSS_HAIR_ROWS(70410),
    CAPTION(70432, 14, 140, 60, 70432, 4030), VALUE(70433, 75, 140, 50),
    CAPTION(70442, 14, 158, 60, 70442, 4030), VALUE(70443, 75, 158, 50),
    GROUP(235, 5, 150, 188, 70312),
    CAPTION(70438, 241, 34, 82, 70338, 4030), COLOR_FIELD(70439, 328, 30, 35),
    CAPTION(70440, 241, 86, 120, 70340, 4030), UNIT_POPUP(70441, 257, 104),
    0};
// With no cross-hair rows, the ids from 70475 to 70489 stay unused on this page.
constexpr int32_t kMovePage[] = {
    PAGE_VIEW(70460), GROUP(7, 5, 225, 104, 70311), BOX_ROWS(70460),
    GROUP(235, 5, 150, 104, 70312),
    CAPTION(70490, 241, 34, 120, 70340, 4030), UNIT_POPUP(70491, 257, 50),
    0};
#undef CAPTION
#undef VALUE
#undef GROUP
#undef BOX_ROWS
#undef CROSS_HAIR_ROWS
#undef ANGLE_FIELD
#undef COLOR_FIELD
#undef UNIT_POPUP
#undef PAGE_VIEW

const GStringTableEntry kTexts[] = {
    {70311, "Numeric Feedback"}, {70312, "Preferences"},    {70325, "Cross Hair Position:"},
    {70332, "Rotate Angle:"},    {70334, "deg"},            {70335, "Constrain Angle:"},
    {70338, "Cross Hair Color:"}, {70340, "Measurements Units:"}, {70382, "Shear Alfa:"},
    {70392, "Shear Beta:"},      {70432, "Scale X:"},       {70442, "Scale Y:"},
};

// The current record when it is an editing session.
XADocSession* CurrentSession() {
  // Only an ordinary document may be cast to a session; any other record counts as having none.
  XADocumentRecord* record = GetCurrentDocumentRecord();
  return record && record->GetKind() == kOrdinaryDocument ? static_cast<XADocSession*>(record) : nullptr;
}

// The rotation of the session's current page and the extent of its crop
// box (W, H); 0 without a session.
int32_t ScreenTurn(double& w, double& h) {
  // The extents are cleared first so that the early return leaves them defined. Rotation 0 then
  // makes the callers show coordinates unturned, and they do not read the extents.
  w = h = 0;
  XADocSession* session = CurrentSession();
  ASFixedRect crop;
  if (!session || !session->CurrentCropBox(crop)) return 0;
  // The crop box is in 16.16 fixed point, so a stored width of 40108032 is 612 points. The
  // absolute value keeps the extent positive whichever way round the edges are. Both extents are
  // those of the page before rotation.
  w = std::fabs(crop.right - crop.left) / 65536.0;
  h = std::fabs(crop.top - crop.bottom) / 65536.0;
  return session->GetPageRotation(-1);
}
}  // namespace

void RegisterTransformPageLayouts() {
  RegisterDefinition(kRotatePage, nullptr);
  RegisterDefinition(kShearPage, nullptr);
  RegisterDefinition(kScalePage, nullptr);
  RegisterDefinition(kMovePage, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

// ---- the shared page ----

InspectorTransformPage::InspectorTransformPage(UIPanel& panel, UIViewObject* panelView, const Controls& controls)
    : InspectorPage(panel, panelView, controls.definition), fControls(controls), fUnits(this) {}

// The box is zeroed even when the result is false, so callers must go by the result and not by the
// numbers. Boxes are joined edge by edge: {10, 10, 20, 20} and {15, 5, 40, 18} give {10, 5, 40,
// 20}.
bool InspectorTransformPage::SelectionBox(double box[4]) {
  XASelection* selection = XASelection::HasKind(kGraphicObjectKind);
  box[0] = box[1] = box[2] = box[3] = 0;
  if (!selection) return false;
  for (int32_t i = 0; i < selection->Count(); ++i) {
    double b[4];
    selection->Item(i)->GetBoundingBox(b);
    // An empty running box is replaced whole, so that a first object whose
    // box is all zero takes no part.
    if (box[0] == 0 && box[1] == 0 && box[2] == 0 && box[3] == 0) {
      for (int k = 0; k < 4; ++k) box[k] = b[k];
      continue;
    }
    box[0] = std::min(box[0], b[0]);
    box[1] = std::min(box[1], b[1]);
    box[2] = std::max(box[2], b[2]);
    box[3] = std::max(box[3], b[3]);
  }
  return true;
}

void InspectorTransformPage::ShowBox(const double box[4], bool edgesOnly) {
  double left = box[0], bottom = box[1], right = box[2], top = box[3], w = 0, h = 0;
  switch (ScreenTurn(w, h)) {
    // Where an axis is reversed, the least shown edge comes from the greatest stored one, which
    // keeps left below right and bottom below top. With a page width of 612, the box {100, 200,
    // 150, 300} turned by 90 becomes left 200, bottom 612 - 150 = 462, right 300, top 612 - 100 =
    // 512. Its shown width is then 100 and its height 50, the reverse of user space.
    case 90: left = box[1], bottom = w - box[2], right = box[3], top = w - box[0]; break;
    case 180: left = w - box[2], bottom = h - box[3], right = w - box[0], top = h - box[1]; break;
    case 270: left = h - box[3], bottom = box[0], right = h - box[1], top = box[2]; break;
    default: break;
  }
  fUnits.SetPoints(Id(6), left, 0, false);
  // In a full update the last argument is true just for the fields that stand directly before a
  // unit caption: b+8 before b+9 here, b+13 before b+14 below.
  fUnits.SetPoints(Id(8), right, 0, !edgesOnly);
  fUnits.SetPoints(Id(11), bottom, 0, false);
  fUnits.SetPoints(Id(13), top, 0, !edgesOnly);
  // A move shifts opposite edges by the same amount, so width and height from the last full update
  // still hold.
  if (edgesOnly) return;
  fUnits.SetPoints(Id(7), right - left, 0, false);
  fUnits.SetPoints(Id(12), top - bottom, 0, false);
}

void InspectorTransformPage::ClearBox() {
  for (int32_t offset : {6, 7, 8, 11, 12, 13}) ClearControlText(Id(offset));
  // The unit captions are set even though the numbers are gone, so they follow a change of unit
  // while nothing is selected.
  fUnits.SetUnitLabel(Id(9));
  fUnits.SetUnitLabel(Id(14));
}

// Turns a point by the same rule as ShowBox, and the two switches must stay in step or box and
// cross hair would disagree. At 270 with a page height of 792, the point (100, 200) is shown as
// (592, 100).
void InspectorTransformPage::ShowCrossHairPoint(double x, double y) {
  double w = 0, h = 0, shownX = x, shownY = y;
  switch (ScreenTurn(w, h)) {
    case 90: shownX = y, shownY = w - x; break;
    case 180: shownX = w - x, shownY = h - y; break;
    case 270: shownX = h - y, shownY = x; break;
    default: break;
  }
  fUnits.SetPoints(Id(17), shownX, 0, true);
  fUnits.SetPoints(Id(20), shownY, 0, true);
}

void InspectorTransformPage::ShowCrossHair() {
  XADocSession* session = CurrentSession();
  // Marker 0 is the cross hair, here and in OnControl.
  XAMarker* crossHair = session ? session->GetMarker(0) : nullptr;
  if (!crossHair) {
    ClearControlText(Id(17));
    ClearControlText(Id(20));
    fUnits.SetUnitLabel(Id(18));
    fUnits.SetUnitLabel(Id(21));
    return;
  }
  const ASFixedPoint& at = crossHair->GetPoint();
  // The marker's point is in 16.16 fixed point: 98304 / 65536 is 1.5 points.
  ShowCrossHairPoint(at.h / 65536.0, at.v / 65536.0);
}

void InspectorTransformPage::Refresh() {
  double box[4];
  if (SelectionBox(box))
    ShowBox(box, false);
  else
    ClearBox();
  // Without a session the cross-hair fields keep what they showed.
  if (fControls.crossHair && CurrentSession()) ShowCrossHair();
  // Each page puts its own running values back to rest here, so a refresh in the middle of a drag
  // wipes them until the next feedback call.
  ResetLiveValues();
  if (fControls.constrainAngle) SetControlReal(fControls.constrainAngle, CachedPrefs::gAngle, -2);
  if (fControls.color) {
    const GVector3& c = CachedPrefs::gColors[10];
    const double rgb[3] = {c.x, c.y, c.z};
    // The cast gives null both for an absent control and for one of another class, and the colour
    // is then not shown.
    if (auto* field = dynamic_cast<ScreenColorField*>(GetControl(fControls.color))) field->SetColor(rgb);
  }
  if (fControls.unitPopup) SetControlValue(fControls.unitPopup, fUnits.GetUnit());
}

void InspectorTransformPage::OnControl(int32_t message) {
  // An id of 0 in fControls marks a control the page lacks. Without this test, message 0 on the
  // Move page would match constrainAngle and overwrite the stored angle.
  if (message == 0) return;
  if (message == fControls.constrainAngle) {
    CachedPrefs::SetAngle(GetControlReal(message));
  } else if (message == fControls.color) {
    double rgb[3];
    GetControlColor(message, rgb);
    CachedPrefs::SetPref10(GVector3(rgb[0], rgb[1], rgb[2]));
    XADocSession* session = CurrentSession();
    // The preference alone would leave a cross hair that is already placed in its old colour, so
    // the marker is recoloured too.
    if (XAMarker* crossHair = session ? session->GetMarker(0) : nullptr)
      crossHair->SetColor(FeedbackColor{rgb[0], rgb[1], rgb[2]});
  } else if (message == fControls.unitPopup) {
    fUnits.SetUnit(GetControlValue(message));
  } else {
    return;
  }
  // Reached only after one of the three preferences was handled; other messages have returned
  // above.
  Activate();
}

// ---- the four pages ----

InspectorRotatePage::InspectorRotatePage(UIPanel& panel, UIViewObject* panelView)
    : InspectorTransformPage(panel, panelView, {kDefinition, true, 70336, 70339, 70341}) {
  gRotatePage = this;
}
InspectorRotatePage::~InspectorRotatePage() {
  // A newer page may have registered itself before this one is destroyed, and its pointer must
  // then survive. The other three destructors test for the same reason.
  if (gRotatePage == this) gRotatePage = nullptr;
}
InspectorRotatePage* InspectorRotatePage::Live() { return gRotatePage; }
void InspectorRotatePage::ResetLiveValues() { SetControlReal(kAngle, 0, 0); }

InspectorShearPage::InspectorShearPage(UIPanel& panel, UIViewObject* panelView)
    : InspectorTransformPage(panel, panelView, {kDefinition, true, 70386, 70389, 70391}) {
  gShearPage = this;
}
InspectorShearPage::~InspectorShearPage() {
  if (gShearPage == this) gShearPage = nullptr;
}
InspectorShearPage* InspectorShearPage::Live() { return gShearPage; }
void InspectorShearPage::ResetLiveValues() {
  SetControlReal(kAlpha, 0, 0);
  SetControlReal(kBeta, 0, 0);
}

InspectorScalePage::InspectorScalePage(UIPanel& panel, UIViewObject* panelView)
    : InspectorTransformPage(panel, panelView, {kDefinition, true, 0, 70439, 70441}) {
  gScalePage = this;
}
InspectorScalePage::~InspectorScalePage() {
  if (gScalePage == this) gScalePage = nullptr;
}
InspectorScalePage* InspectorScalePage::Live() { return gScalePage; }
void InspectorScalePage::ResetLiveValues() {
  // The neutral value of a factor is 1, where the angles of the other pages rest at 0.
  SetControlReal(kFactorX, 1, 0);
  SetControlReal(kFactorY, 1, 0);
}

// The two zeros say that there is no constrain angle and no colour field; false leaves out the
// cross hair.
InspectorMovePage::InspectorMovePage(UIPanel& panel, UIViewObject* panelView)
    : InspectorTransformPage(panel, panelView, {kDefinition, false, 0, 0, 70491}) {
  gMovePage = this;
}
InspectorMovePage::~InspectorMovePage() {
  if (gMovePage == this) gMovePage = nullptr;
}
InspectorMovePage* InspectorMovePage::Live() { return gMovePage; }
const double* InspectorMovePage::StoredBox() { return gStoredBox; }

void InspectorMovePage::Refresh() {
  double box[4];
  // The box is stored before any turn, because the move feedback adds user-space offsets to it and
  // leaves the turning to ShowBox. Without a transformable selection the old box stays.
  if (SelectionBox(box))
    for (int k = 0; k < 4; ++k) gStoredBox[k] = box[k];
  InspectorTransformPage::Refresh();
}

// ---- the panels and their feedback entries ----

void InspectorTransformPanel::Refresh() {
  GText summary;
  XASelection::SummaryText(summary);
  // The summary goes to the control one above the panel's definition id, so that id must be kept
  // for it in the panel's layout.
  SetControlText(GetPanelDefinitionId() + 1, summary);
}

namespace {
template <class Page>
void ShowPointer(Page* page, AVPageView view, int32_t x, int32_t y) {
  // Without a session the rotation would read as 0 and the point would be shown unturned, so
  // nothing is written in that case.
  if (!page || !view || !CurrentSession()) return;
  ASFixedPoint at{};
  PageViewDevicePointToPage(view, x, y, &at);
  page->ShowCrossHairPoint(at.h / 65536.0, at.v / 65536.0);
  // Feedback writes the fields outside a refresh, so the view is repainted here to bring the new
  // values to the screen.
  RepaintInspectorView(page->View());
}
template <class Page>
void ShowCrossHairOf(Page* page) {
  if (!page) return;
  page->ShowCrossHair();
  RepaintInspectorView(page->View());
}
template <class Page>
void ShowReals(Page* page, int32_t first, double a, int32_t second, double b) {
  if (!page) return;
  page->SetControlReal(first, a, 0);
  // A second id of 0 means that the tool has one value only, as with the rotate angle.
  if (second) page->SetControlReal(second, b, 0);
  RepaintInspectorView(page->View());
}
}  // namespace

std::vector<UIPanel*> InspectorRotatePanel::BuildChildren() { return {new InspectorRotatePage(*this, GetRootView())}; }
void InspectorRotatePanel::ShowFeedback(AVPageView view, int32_t x, int32_t y) {
  ShowPointer(InspectorRotatePage::Live(), view, x, y);
}
void InspectorRotatePanel::ShowCrossHair() { ShowCrossHairOf(InspectorRotatePage::Live()); }
void InspectorRotatePanel::ShowAngle(double angle) {
  // Angles above 180 are shown as negative turns: 270 becomes -90, while 180 itself stays 180.
  // Angles below that pass unchanged.
  ShowReals(InspectorRotatePage::Live(), InspectorRotatePage::kAngle, angle > 180 ? angle - 360 : angle, 0, 0);
}

std::vector<UIPanel*> InspectorShearPanel::BuildChildren() { return {new InspectorShearPage(*this, GetRootView())}; }
void InspectorShearPanel::ShowFeedback(AVPageView view, int32_t x, int32_t y) {
  ShowPointer(InspectorShearPage::Live(), view, x, y);
}
void InspectorShearPanel::ShowCrossHair() { ShowCrossHairOf(InspectorShearPage::Live()); }
void InspectorShearPanel::ShowAngles(double fx, double fy) {
  // A shear factor is the tangent of its angle, so 1 shows as 45 degrees and -1 as -45. The result
  // stays between -90 and 90.
  ShowReals(InspectorShearPage::Live(), InspectorShearPage::kAlpha, std::atan2(fx, 1.0) * 180 / kPi,
            InspectorShearPage::kBeta, std::atan2(fy, 1.0) * 180 / kPi);
}

std::vector<UIPanel*> InspectorScalePanel::BuildChildren() { return {new InspectorScalePage(*this, GetRootView())}; }
void InspectorScalePanel::ShowFeedback(AVPageView view, int32_t x, int32_t y) {
  ShowPointer(InspectorScalePage::Live(), view, x, y);
}
void InspectorScalePanel::ShowCrossHair() { ShowCrossHairOf(InspectorScalePage::Live()); }
void InspectorScalePanel::ShowFactors(double sx, double sy) {
  ShowReals(InspectorScalePage::Live(), InspectorScalePage::kFactorX, sx, InspectorScalePage::kFactorY, sy);
}

std::vector<UIPanel*> InspectorMovePanel::BuildChildren() { return {new InspectorMovePage(*this, GetRootView())}; }
// The offsets count from the box of the last refresh and not from the previous call, as the stored
// box is never advanced here. With {100, 200, 150, 300} stored, dx 10 and dy -20 give {110, 180,
// 160, 280}.
void InspectorMovePanel::ShowFeedback(double dx, double dy) {
  InspectorMovePage* page = InspectorMovePage::Live();
  if (!page) return;
  double box[4];
  // The stored box can outlast the selection it was taken from, so the selection is tested again
  // before the box is used.
  if (XASelection::HasKind(kGraphicObjectKind)) {
    const double* stored = InspectorMovePage::StoredBox();
    const double moved[4] = {stored[0] + dx, stored[1] + dy, stored[2] + dx, stored[3] + dy};
    for (int k = 0; k < 4; ++k) box[k] = moved[k];
    page->ShowBox(box, true);
  } else {
    page->ClearBox();
  }
  RepaintInspectorView(page->View());
}
