/*
 * Builds the Measure and Guides panels, shows what their tools report and stores the settings made
 * on them. A tool calls a function pointer from ToolReadouts, which forwards to the live page
 * through a file-level pointer; the page turns the point into the displayed orientation and writes
 * it through fUnits in the chosen unit. In the other direction, OnControl writes a changed setting
 * to the preferences and, for colours, also to the markers or guides of the current document.
 * Points stay in page coordinates until they are shown. Refresh rebuilds the controls from the
 * session and the preferences.
 */
#include "panels/inspector/InspectorMeasureGuidesPages.h"

#include <cmath>
#include <cstdlib>

#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/cos/HostVersion.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "session/XADocSession.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/ValueControls.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
constexpr double kPi = 3.14159265358979323846;
// The product's section keys of the magnetic guides.
constexpr int32_t kMagneticKey = 9, kMagneticAreaKey = 10;

// Each macro writes one control record that closes with a 0, and the layout closes with a further
// 0. The macros put no comma after the record, so the tables separate them.
#define CAPTION(id, x, y, w, style, text) kClassCaption, id, 30, 4, x, y, w, 15, 2, 1, text, 3, 1, style, 0
#define VALUE(id, x, y, w) kClassCaption, id, 30, 4, x, y, w, 15, 3, 1, 4062, 0
#define BOX(id, text, x, y, w, h) kClassGroupBox, id, 30, 4, x, y, w, h, 2, 1, text, 24, 1, 1, 25, 1, 1, 0
#define ICON(id, x, y, image) kClassIconButton, id, 30, 4, x, y, 24, 24, 8, 1, image, 6, 1, 8, 0
#define COLOR(id, x, y) kClassScreenColorField, id, 30, 4, x, y, 40, 18, 0
#define UNITS(id, x, y) kClassPopupMenu, id, 30, 4, x, y, 110, 22, 7, 1, 1300, 0
// A distance row of the Measure page: its icon, value and unit.
#define DISTANCE(icon, y, image) \
  ICON(icon, 12, y, image), VALUE((icon) + 1, 42, (y) + 5, 90), CAPTION((icon) + 2, 137, (y) + 5, 40, 4030, 76103)
// A point row: its name, then X and Y each with value and unit.
#define POINT(name, text, x, y, row)                                                                   \
  CAPTION(name, 225, row, 60, 4030, text), CAPTION(x, 225, (row) + 20, 14, 4050, 71721),                 \
      VALUE((x) + 1, 240, (row) + 20, 55), CAPTION((x) + 2, 298, (row) + 20, 20, 4030, 71725),          \
      CAPTION(y, 322, (row) + 20, 14, 4050, 71731), VALUE((y) + 1, 337, (row) + 20, 55),                \
      CAPTION((y) + 2, 395, (row) + 20, 20, 4030, 71725)

// The code relies on the numbering of the rows: a value is followed by its unit caption.
// DISTANCE(76101, ...) makes icon 76101, value 76102 and unit 76103; POINT with x = 76151 and y =
// 76154 makes values 76152 and 76155 with units 76153 and 76156. ClearPoint, ClearResults and the
// unit labels reach the unit as value id + 1. The view is 225 high and its lowest box ends at 135
// + 88 = 223.
constexpr int32_t kMeasureLayout[] = {
    kClassView, 76100, kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,
    BOX(76180, 76161, 5, 5, 205, 125),
    DISTANCE(76101, 22, 7101), DISTANCE(76104, 48, 7104), DISTANCE(76107, 74, 7107),
    ICON(76110, 12, 100, 7110), VALUE(76111, 42, 105, 90), CAPTION(76112, 137, 105, 40, 4030, 76112),
    BOX(76150, 76150, 215, 5, 210, 125),
    POINT(76170, 76211, 76151, 76154, 22),
    POINT(76160, 76213, 76161, 76164, 72),
    BOX(76181, 70312, 5, 135, 420, 88),
    CAPTION(76201, 15, 152, 110, 4030, 76201), UNITS(76202, 130, 148),
    CAPTION(76203, 15, 177, 110, 4030, 76203),
    kClassRadioButton, 76204, 30, 4, 130, 175, 72, 18, 2, 1, 76205, 0,
    kClassRadioButton, 76206, 30, 4, 204, 175, 106, 18, 2, 1, 76207, 0,
    kClassRadioButton, 76208, 30, 4, 312, 175, 112, 18, 2, 1, 76209, 0,
    CAPTION(76210, 15, 201, 110, 4030, 76210),
    CAPTION(76211, 130, 201, 45, 4030, 76211), COLOR(76212, 178, 199),
    CAPTION(76213, 232, 201, 45, 4030, 76213), COLOR(76214, 280, 199),
    0};

// The feedback rows are numbered label, value, unit, as in 77121, 77122, 77123. Refresh and
// ShowGuides are given the label and count on from it, so the three ids must stay consecutive.
constexpr int32_t kGuidesLayout[] = {
    kClassView, 77100, kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,
    BOX(77101, 77101, 5, 5, 420, 40),
    kClassTextButton, 77102, 30, 4, 15, 17, 190, 23, 2, 1, 77102, 0,
    kClassTextButton, 77103, 30, 4, 225, 17, 190, 23, 2, 1, 77103, 0,
    BOX(77104, 77104, 5, 52, 420, 100),
    CAPTION(77105, 15, 68, 90, 4030, 77105),
    CAPTION(77106, 110, 68, 65, 4030, 77106), COLOR(77107, 178, 66),
    CAPTION(77108, 232, 68, 60, 4030, 77108), COLOR(77109, 295, 66),
    kClassCheckBox, 77111, 30, 4, 15, 92, 16, 16, 0, CAPTION(77112, 35, 93, 160, 4030, 77112),
    kClassCheckBox, 77113, 30, 4, 215, 92, 16, 16, 0, CAPTION(77114, 235, 93, 160, 4030, 77114),
    CAPTION(77115, 15, 124, 90, 4030, 77115),
    kClassEditField, 77116, 30, 4, 110, 120, 60, 22, 3, 1, 4020, 5, 1, 5, 0,
    CAPTION(77117, 175, 124, 30, 4030, 71725),
    CAPTION(77118, 211, 124, 95, 4030, 76201), UNITS(77119, 308, 120),
    BOX(77120, 77120, 5, 159, 420, 64),
    CAPTION(77121, 15, 177, 110, 4030, 77121), VALUE(77122, 130, 177, 70), CAPTION(77123, 205, 177, 30, 4030, 71725),
    CAPTION(77124, 15, 199, 110, 4030, 77124), VALUE(77125, 130, 199, 70), CAPTION(77126, 205, 199, 30, 4030, 71725),
    0};
#undef CAPTION
#undef VALUE
#undef BOX
#undef ICON
#undef COLOR
#undef UNITS
#undef DISTANCE
#undef POINT

// Text ids do not have to match the control that shows them: text 76161 titles box 76180, while
// control 76161 is the X caption of the second point. Texts 76211 and 76213 serve twice, as names
// of the point rows and beside the colour fields.
const GStringTableEntry kTexts[] = {
    {76103, "mm"},
    {76112, "deg"},
    {76150, "Cross Hair Positions"},
    {76161, "Measurements"},
    {76201, "Measurement units:"},
    {76203, "Measurement axes:"},
    {76205, "No sign"},
    {76207, "Y axis points up"},
    {76209, "Y axis points down"},
    {76210, "Cross Hair colors:"},
    {76211, "Point 1:"},
    {76213, "Point 2:"},
    {77001, "No Guide Selected"},
    {77004, "One Horizontal Guide Selected"},
    {77005, "One Vertical Guide Selected"},
    {77006, "One Horizontal and One Vertical Guide Selected"},
    {77101, "New Guides"},
    {77102, "New Horizontal Guide"},
    {77103, "New Vertical Guide"},
    {77104, "Preferences"},
    {77105, "Guide colors:"},
    {77106, "Horizontal:"},
    {77108, "Vertical:"},
    {77112, "Guides are shown"},
    {77114, "Guides are magnetic"},
    {77115, "Magnetic Area:"},
    {77120, "Feedback"},
    {77121, "Horizontal Guide:"},
    {77124, "Vertical Guide:"},
};
// The units' names, a list the pop-ups read from the neutral table.
const GStringTableEntry kUnitNames[] = {
    {1300, "Points"}, {1301, "Picas"}, {1302, "Inches"}, {1303, "Centimeters"}, {1304, "Millimeters"},
};

// The tool callbacks carry no page, so they find it here. A page enters itself in its constructor
// and leaves in its destructor; while the pointer is null, a report is dropped.
InspectorMeasurePage* gMeasurePage = nullptr;
InspectorGuidesPage* gGuidesPage = nullptr;

// A page point in the orientation the page is displayed in, in points:
// turned by the page's rotation within its media box.
void Displayed(const XADocSession& session, const ASFixedPoint& p, double& x, double& y) {
  ASFixedRect box{};
  session.GetPageMediaBox(-1, box);
  // Width and height are those of the page before it is turned; the cases below swap the axes
  // where needed.
  const ASFixed w = box.right - box.left, h = box.top - box.bottom;
  ASFixed dx = p.h, dy = p.v;
  // Adding 360 between the two remainders brings a negative angle into 0 to 359: -90 stays -90
  // after the first, becomes 270 and remains 270. An angle that is not a quarter turn leaves the
  // point unturned.
  switch (((session.GetPageRotation(-1) % 360) + 360) % 360) {
    // On a page 612 wide, the point (100, 200) is shown at x = 200, y = 612 - 100 = 512.
    case 90: dx = p.v, dy = w - p.h; break;
    case 180: dx = w - p.h, dy = h - p.v; break;
    case 270: dx = h - p.v, dy = p.h; break;
    default: break;
  }
  // ASFixed holds 16 fraction bits, so 65536 is one point and 98304 gives 1.5.
  x = dx / 65536.0;
  y = dy / 65536.0;
}

void SetScreenColor(UIPanel& page, int32_t id, const GVector3& color) {
  // If the control is absent or of another class, the cast gives null and nothing is set.
  if (auto* field = dynamic_cast<ScreenColorField*>(page.GetControl(id))) {
    const double rgb[3] = {color.x, color.y, color.z};
    field->SetColor(rgb);
  }
}
GVector3 ScreenColor(UIPanel& page, int32_t id) {
  double rgb[3] = {0, 0, 0};
  page.GetControlColor(id, rgb);
  return GVector3(rgb[0], rgb[1], rgb[2]);
}
FeedbackColor AsFeedbackColor(const GVector3& c) { return FeedbackColor{c.x, c.y, c.z}; }

// The tools' read-outs, which reach the pages while they exist.
void MeasureFirstFeedback(AVPageView view, int32_t x, int32_t y) {
  if (gMeasurePage) gMeasurePage->ShowFeedback(view, x, y);
}
void MeasureSecondFeedback(AVPageView view, int32_t x, int32_t y) {
  if (gMeasurePage) gMeasurePage->ShowSecondPointFeedback(view, x, y);
}
void MeasureFirstMoved() {
  if (gMeasurePage) gMeasurePage->ShowFirstPointMoved();
}
void MeasureSecondMoved() {
  if (gMeasurePage) gMeasurePage->ShowSecondPointMoved();
}
void GuidesShown(int32_t horizontal, int32_t vertical) {
  if (gGuidesPage) gGuidesPage->ShowGuide(horizontal, vertical);
}
void GuidesDragged(int32_t horizontal, int32_t vertical, const ASFixedPoint& point) {
  if (gGuidesPage) gGuidesPage->ShowGuideDrag(horizontal, vertical, point);
}
}  // namespace

void RegisterMeasureGuidesPageLayouts() {
  RegisterDefinition(kMeasureLayout, nullptr);
  RegisterDefinition(kGuidesLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kUnitNames);
}

// The pointers lead to free functions that look up the page at each call, so the filled structure
// remains usable when a page is destroyed and built anew.
void FillMeasureGuidesReadouts(ToolReadouts& readouts) {
  readouts.measureFirstFeedback = &MeasureFirstFeedback;
  readouts.measureSecondFeedback = &MeasureSecondFeedback;
  readouts.measureFirstMoved = &MeasureFirstMoved;
  readouts.measureSecondMoved = &MeasureSecondMoved;
  readouts.measurePrompt = [](int32_t point) {
    if (gMeasurePage) gMeasurePage->ShowPrompt(point);
  };
  readouts.guidesShown = &GuidesShown;
  readouts.guidesDragged = &GuidesDragged;
}

// ---- Measure ----

std::vector<UIPanel*> InspectorMeasurePanel::BuildChildren() { return {new InspectorMeasurePage(*this, GetRootView())}; }

void InspectorMeasurePanel::Refresh() {
  XADocSession* session = GetCurrentDocumentSession();
  // Only exactly one marker asks for the second point. With no document, no marker or both markers
  // set, the prompt starts over at point 1.
  ShowPrompt(session && session->MarkerCount() == 1 ? 2 : 1);
}

// Only 1 and 2 are valid here, giving texts 76001 and 76002.
void InspectorMeasurePanel::ShowPrompt(int32_t point) { SetControlText(kHeader, GetLocalizedText(76000 + point)); }

InspectorMeasurePage::InspectorMeasurePage(InspectorMeasurePanel& panel, UIViewObject* panelView)
    : InspectorPage(panel, panelView, kDefinition), fPanel(panel), fUnits(this) {
  gMeasurePage = this;
}

InspectorMeasurePage::~InspectorMeasurePage() {
  // A newer page may have entered itself before this one goes; the comparison keeps its pointer
  // from being cleared.
  if (gMeasurePage == this) gMeasurePage = nullptr;
}

InspectorMeasurePage* InspectorMeasurePage::Current() { return gMeasurePage; }

// k counts from 0, so 0 is the page's "Point 1" and 1 its "Point 2", matching the marker indexes
// of the session.
void InspectorMeasurePage::ShowPointValues(int32_t k, const ASFixedPoint& point) {
  XADocSession* session = GetCurrentDocumentSession();
  if (!session) return;
  double x = 0, y = 0;
  Displayed(*session, point, x, y);
  fUnits.SetPoints(k == 0 ? kX1 : kX2, x, 0, true);
  fUnits.SetPoints(k == 0 ? kY1 : kY2, y, 0, true);
}

void InspectorMeasurePage::ClearPoint(int32_t k) {
  for (int32_t id : {k == 0 ? kX1 : kX2, k == 0 ? kY1 : kY2}) {
    ClearControlText(id);
    // The unit caption is set even though the value is empty, so it follows the unit now chosen.
    fUnits.SetUnitLabel(id + 1);
  }
}

// Differences are taken after both points are turned, so they run along the axes the user sees.
// The order of the arguments matters: the signs tell the way from the first to the second point.
void InspectorMeasurePage::ShowResults(const ASFixedPoint& first, const ASFixedPoint& second) {
  XADocSession* session = GetCurrentDocumentSession();
  if (!session) return;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Displayed(*session, first, x1, y1);
  Displayed(*session, second, x2, y2);
  double dx = x2 - x1, dy = y2 - y1;
  // The sign setting: 0 drops the signs, 1 counts Y downwards, and the remaining values count it
  // upwards as the page does. From (10, 20) to (40, 60), dx is 30 and dy is 40, or -40 with Y
  // pointing down.
  switch (CachedPrefs::gTriState) {
    case 0: dx = std::fabs(dx), dy = std::fabs(dy); break;
    case 1: dy = -dy; break;
    default: break;
  }
  fUnits.SetPoints(kDx, dx, 0, true);
  fUnits.SetPoints(kDy, dy, 0, true);
  // The signs cancel out here, so the distance is the same in all settings: 50 for 30 and 40.
  fUnits.SetPoints(kDistance, std::hypot(dx, dy), 0, true);
  // The angle uses the adjusted differences: 30 and 40 give about 53.13 degrees, and with Y
  // pointing down about -53.13. Without signs it stays between 0 and 90; otherwise it lies between
  // -180 and 180. Two equal points give zero.
  SetControlReal(kAngle, std::atan2(dy, dx) * 180 / kPi, -1);
}

void InspectorMeasurePage::ClearResults() {
  for (int32_t id : {kDx, kDy, kDistance, kAngle}) ClearControlText(id);
  // The angle is left out because it is always in degrees and has no unit to follow.
  for (int32_t id : {kDx, kDy, kDistance}) fUnits.SetUnitLabel(id + 1);
}

// Point k shown at the page point; the results against the other point's
// marker. Point 1 without a second marker empties point 2's fields; the
// results keep what they showed.
void InspectorMeasurePage::ShowPoint(int32_t k, const ASFixedPoint& point, bool clearMissingSecond) {
  XADocSession* session = GetCurrentDocumentSession();
  if (session) {
    // The point comes from the caller, not from marker k, so a position can be shown before that
    // marker is set.
    ShowPointValues(k, point);
    const XAMarker* other = session->GetMarker(1 - k);
    // Whichever point is moving, point 1 is passed first, so the signs of the results do not flip.
    // Without the other marker there is nothing to measure against; the flag, passed as true for
    // point 1 only, then decides whether point 2 is emptied.
    if (other)
      ShowResults(k == 0 ? point : other->GetPoint(), k == 0 ? other->GetPoint() : point);
    else if (clearMissingSecond)
      ClearPoint(1);
  }
}

void InspectorMeasurePage::ShowFeedback(AVPageView view, int32_t x, int32_t y) {
  ASFixedPoint point{};
  // The tool reports device coordinates of the page view; everything after this works in page
  // coordinates.
  PageViewDevicePointToPage(view, x, y, &point);
  ShowPoint(0, point, true);
}

void InspectorMeasurePage::ShowSecondPointFeedback(AVPageView view, int32_t x, int32_t y) {
  ASFixedPoint point{};
  PageViewDevicePointToPage(view, x, y, &point);
  ShowPoint(1, point, false);
}

void InspectorMeasurePage::ShowFirstPointMoved() {
  XADocSession* session = GetCurrentDocumentSession();
  // Unlike the feedback calls, a move carries no position, so it is read from the marker itself.
  // With no document or no such marker the page stays as it is.
  if (const XAMarker* marker = session ? session->GetMarker(0) : nullptr) ShowPoint(0, marker->GetPoint(), true);
}

void InspectorMeasurePage::ShowSecondPointMoved() {
  XADocSession* session = GetCurrentDocumentSession();
  if (const XAMarker* marker = session ? session->GetMarker(1) : nullptr) ShowPoint(1, marker->GetPoint(), false);
}

void InspectorMeasurePage::Refresh() {
  XADocSession* session = GetCurrentDocumentSession();
  const XAMarker* first = session ? session->GetMarker(0) : nullptr;
  const XAMarker* second = session ? session->GetMarker(1) : nullptr;
  if (first) ShowPointValues(0, first->GetPoint()); else ClearPoint(0);
  if (second) ShowPointValues(1, second->GetPoint()); else ClearPoint(1);
  // Results need both markers. This also empties results that ShowPoint left standing when the
  // second marker was missing.
  if (first && second) ShowResults(first->GetPoint(), second->GetPoint()); else ClearResults();
  const int32_t mode = CachedPrefs::gTriState;
  SetControlValue(kNoSign, mode == 0 ? 1 : 0);
  SetControlValue(kYDown, mode == 1 ? 1 : 0);
  // Any setting other than 0 and 1 counts as Y up, as it does in ShowResults, so exactly one of
  // the three buttons is on.
  SetControlValue(kYUp, mode != 0 && mode != 1 ? 1 : 0);
  SetScreenColor(*this, kColor1, CachedPrefs::gColors[CachedPrefs::kMeasurePoint1ColorKey]);
  SetScreenColor(*this, kColor2, CachedPrefs::gColors[CachedPrefs::kMeasurePoint2ColorKey]);
  SetControlValue(kUnitPopup, fUnits.GetUnit());
}

void InspectorMeasurePage::OnControl(int32_t message) {
  XADocSession* session = GetCurrentDocumentSession();
  switch (message) {
    case kUnitPopup: fUnits.SetUnit(GetControlValue(kUnitPopup)); break;
    case kNoSign: CachedPrefs::SetTriState(0); break;
    case kYUp: CachedPrefs::SetTriState(2); break;
    case kYDown: CachedPrefs::SetTriState(1); break;
    case kColor1:
    case kColor2: {
      // The message is the id of the control that was used, so it also serves to read the colour
      // from it.
      const GVector3 colour = ScreenColor(*this, message);
      const int32_t point = message == kColor1 ? 0 : 1;
      if (point == 0) CachedPrefs::SetPref11(colour); else CachedPrefs::SetPref12(colour);
      // The preference alone would leave a marker already on the page in its old colour, so that
      // marker is recoloured too.
      if (XAMarker* marker = session ? session->GetMarker(point) : nullptr) marker->SetColor(AsFeedbackColor(colour));
      break;
    }
    // A message the page does not handle ends here and does not activate the panel.
    default: return;
  }
  fPanel.Activate();
}

// ---- Guides ----

std::vector<UIPanel*> InspectorGuidesPanel::BuildChildren() { return {new InspectorGuidesPage(*this, GetRootView())}; }

void InspectorGuidesPanel::ShowStatus(int32_t textId) { SetControlText(kHeader, GetLocalizedText(textId)); }

InspectorGuidesPage::InspectorGuidesPage(InspectorGuidesPanel& panel, UIViewObject* panelView)
    : InspectorPage(panel, panelView, kDefinition), fPanel(panel), fUnits(this) {
  gGuidesPage = this;
}

InspectorGuidesPage::~InspectorGuidesPage() {
  if (gGuidesPage == this) gGuidesPage = nullptr;
}

InspectorGuidesPage* InspectorGuidesPage::Current() { return gGuidesPage; }

void InspectorGuidesPage::Refresh() {
  SetScreenColor(*this, kHorizontalColor, CachedPrefs::gColors[CachedPrefs::kHorizontalGuideColorKey]);
  SetScreenColor(*this, kVerticalColor, CachedPrefs::gColors[CachedPrefs::kVerticalGuideColorKey]);
  SetControlValue(kShown, CachedPrefs::gFlag18 ? 1 : 0);
  // The magnetic settings are read from the preferences section directly, while colours and
  // visibility come from CachedPrefs.
  const bool magnetic = GPrefs::Get(ProductPrefsSection(), kMagneticKey).ToInteger() != 0;
  SetControlValue(kMagnetic, magnetic ? 1 : 0);
  // The area has a meaning only for magnetic guides, so its label, field and unit are switched
  // together.
  for (int32_t id : {kAreaLabel, kArea, kAreaUnit}) EnableControl(id, magnetic);
  if (magnetic) {
    // The preference holds points whatever unit is shown; fUnits converts it for the field.
    fUnits.SetPoints(kArea, GPrefs::Get(ProductPrefsSection(), kMagneticAreaKey).ToDouble(), 0, true);
  } else {
    ClearControlText(kArea);
    fUnits.SetUnitLabel(kAreaUnit);
  }
  SetControlValue(kUnitPopup, fUnits.GetUnit());
  // A feedback row that shows no guide yet: disabled, in the current unit.
  for (int32_t label : {kHorizontalLabel, kVerticalLabel}) {
    GText shown;
    GetControlText(label + 1, shown);
    // A row with a value belongs to the last report of the Guides tool and is left alone, so
    // refreshing the page does not wipe it.
    if (!shown.IsEmpty()) continue;
    for (int32_t id : {label, label + 1, label + 2}) EnableControl(id, false);
    fUnits.SetUnitLabel(label + 2);
  }
}

void InspectorGuidesPage::OnControl(int32_t message) {
  XADocSession* session = GetCurrentDocumentSession();
  switch (message) {
    case kNewHorizontal:
    case kNewVertical:
      if (session)
        session->AddGuideAtCenter(message == kNewHorizontal ? XAGuideMarker::kHorizontal : XAGuideMarker::kVertical);
      // Making a guide changes no setting, so this leaves without activating the panel, as the
      // visibility box does below.
      return;
    case kHorizontalColor:
    case kVerticalColor: {
      const GVector3 colour = ScreenColor(*this, message);
      const int32_t orientation = message == kHorizontalColor ? XAGuideMarker::kHorizontal : XAGuideMarker::kVertical;
      if (orientation == XAGuideMarker::kHorizontal) CachedPrefs::SetPref13(colour); else CachedPrefs::SetPref14(colour);
      // Guides of the other orientation keep their colour; without a document only the preference
      // changes.
      if (session)
        for (int32_t i = 0; i < session->GuideCount(); ++i)
          if (XAGuideMarker* guide = session->GetGuideEntry(i); guide->GetOrientation() == orientation)
            guide->SetColor(AsFeedbackColor(colour));
      break;
    }
    case kShown:
      // The flag is stored before the guides are redrawn, so drawing code that reads it finds the
      // new state.
      CachedPrefs::SetFlag18(GetControlValue(kShown) != 0);
      if (session)
        for (const XAGuideMarker& guide : session->Guides()) guide.Redraw();
      return;
    case kMagnetic:
      // Stored as a number in text form, which Refresh reads back with ToInteger and compares with
      // zero.
      GPrefs::Set(kUserPrefsStore, ProductPrefsSection(), kMagneticKey, GText(GetControlValue(kMagnetic)));
      break;
    case kArea: {
      const double points = fUnits.GetPoints(kArea);
      // An entry that gives no finite number is not stored, so the previous area stays in the
      // preferences.
      if (!std::isfinite(points)) return;
      // Written in points, not in the shown unit, so a later change of unit does not alter the
      // stored area.
      GPrefs::Set(kUserPrefsStore, ProductPrefsSection(), kMagneticAreaKey, GText(points, GBytes("%f")));
      break;
    }
    case kUnitPopup: {
      // The shown positions stay where they are, in the new unit.
      const bool horizontal = IsControlEnabled(kHorizontalValue), vertical = IsControlEnabled(kVerticalValue);
      // The fields hold text in the old unit, so the positions must be read before SetUnit. One
      // inch is read as 72 points and written back as 25.4 in millimetres; read afterwards, the 1
      // would be taken as a millimetre. A row is enabled only while it shows a guide, so a
      // disabled one gets just its new unit label.
      const double h = horizontal ? fUnits.GetPoints(kHorizontalValue) : 0;
      const double v = vertical ? fUnits.GetPoints(kVerticalValue) : 0;
      fUnits.SetUnit(GetControlValue(kUnitPopup));
      if (horizontal) fUnits.SetPoints(kHorizontalValue, h, 0, true); else fUnits.SetUnitLabel(kHorizontalUnit);
      if (vertical) fUnits.SetPoints(kVerticalValue, v, 0, true); else fUnits.SetUnitLabel(kVerticalUnit);
      break;
    }
    default: return;
  }
  fPanel.Activate();
}

// Without a position, each row shows the place its guide now has in the session.
void InspectorGuidesPage::ShowGuide(int32_t horizontal, int32_t vertical) { ShowGuides(horizontal, vertical, nullptr); }

void InspectorGuidesPage::ShowGuideDrag(int32_t horizontal, int32_t vertical, const ASFixedPoint& position) {
  ShowGuides(horizontal, vertical, &position);
}

// The indexes refer to the session's guide entries, and a negative one means that no guide of that
// orientation is concerned. One drag position serves both rows, each taking the coordinate it
// needs.
void InspectorGuidesPage::ShowGuides(int32_t horizontal, int32_t vertical, const ASFixedPoint* position) {
  if (XADocSession* session = GetCurrentDocumentSession()) {
    ASFixedRect box{};
    session->GetPageMediaBox(-1, box);
    const ASFixed w = box.right - box.left, h = box.top - box.bottom;
    const int32_t rotation = ((session->GetPageRotation(-1) % 360) + 360) % 360;
    // Each guide's distance from the bottom or left edge of the page as it
    // is displayed.
    auto show = [&](int32_t index, bool isHorizontal) {
      const int32_t label = isHorizontal ? kHorizontalLabel : kVerticalLabel;
      const XAGuideMarker* guide = session->GetGuideEntry(index);
      // During a drag the position is enough; otherwise the guide entry must exist to supply one.
      const bool known = index >= 0 && (position || guide);
      // The enabled state also records that the row holds a position, which the unit pop-up checks
      // before converting it.
      for (int32_t id : {label, label + 1, label + 2}) EnableControl(id, known);
      if (!known) {
        ClearControlText(label + 1);
        fUnits.SetUnitLabel(label + 2);
        return;
      }
      const ASFixedPoint p = position ? *position : guide->GetPoint();
      ASFixed shown = 0;
      // The same turning as in Displayed: a horizontal guide takes the displayed y, a vertical one
      // the displayed x. At 270 degrees on a page 792 high, the point (100, 200) gives 100 for a
      // horizontal guide and 792 - 200 = 592 for a vertical one. At an angle that is no quarter
      // turn the value is left as it was.
      switch (rotation) {
        case 0: shown = isHorizontal ? p.v : p.h; break;
        case 90: shown = isHorizontal ? w - p.h : p.v; break;
        case 180: shown = isHorizontal ? h - p.v : w - p.h; break;
        case 270: shown = isHorizontal ? p.h : h - p.v; break;
        default: return;
      }
      fUnits.SetPoints(label + 1, shown / 65536.0, 0, true);
    };
    show(horizontal, true);
    show(vertical, false);
  }
  // The header depends on the indexes alone and is set even without a document. Indexes 3 and -1
  // give text 77004, -1 and -1 give 77001.
  const bool h = horizontal >= 0, v = vertical >= 0;
  ShowStatus(h && v ? 77006 : h ? 77004 : v ? 77005 : 77001);
}
