/*
 * Turns the numbers and buttons of the page into moves and matrix edits of the selected graphic
 * objects. Refresh measures the selection and writes its box and, for a single text run or image,
 * its ratio and angle. OnControl measures it again, works out what the entry asks for against the
 * current value, and goes through the Scale, Flip and Rotate methods to ApplyMatrix, or directly
 * to a position change for the four edges. SelectionBox and ShowBoxInRows also serve the path
 * editing page, so a change to them shows there too.
 */
#include "panels/inspector/InspectorPositionSizePage.h"

#include <cmath>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GOSVersion.h"
#include "operations/actions/XAVChangeMatrix.h"
#include "operations/actions/XAVChangePosition.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CurrentTool.h"
#include "session/XADocumentRecord.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
constexpr double kPi = 3.14159265358979323846;
// Type codes of the runs, which name the edits in the undo menu.
constexpr int32_t kMoveCode = 2003, kResizeCode = 1066, kFlipCode = 1067, kRotateCode = 1068;
// The commands' own undo-text codes.
constexpr int32_t kScaleCommand = 1066, kTransformCommand = 1002, kRotateCommand = 1068;

#define CAPTION(id, x, y, w, style, text) kClassCaption, id, 30, 4, x, y, w, 15, 2, 1, text, 3, 1, style, 0
#define FIELD(id, x, y, w, filter) kClassEditField, id, 30, 4, x, y, w, 22, 3, 1, 4020, 5, 1, filter, 0
#define BOX(id, x, y, w, h) kClassGroupBox, id, 30, 4, x, y, w, h, 2, 1, id, 24, 1, 1, 25, 1, 1, 0
#define LINE(id, x, y, w) kClassGroupBox, id, 30, 4, x, y, w, 2, 24, 1, 2, 25, 1, 1, 0
// The second number of an icon button is its id less 64000: 71771 gives 7771. Renumbering a button
// therefore changes both.
#define ICON(id, x, y) kClassIconButton, id, 30, 4, x, y, 24, 24, 8, 1, (id) - 64000, 6, 1, 8, 0
constexpr int32_t kLayout[] = {
    kClassView, 71700, kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,
    BOX(71701, 5, 9, 225, 97),
    CAPTION(71711, 25, 28, 55, 4040, 71711), CAPTION(71712, 85, 28, 55, 4040, 71712),
    CAPTION(71713, 145, 28, 58, 4040, 71713),
    CAPTION(71721, 10, 50, 12, 4050, 71721), FIELD(71722, 25, 46, 55, 5), FIELD(71723, 85, 46, 55, 5),
    FIELD(71724, 145, 46, 55, 5), CAPTION(71725, 205, 50, 18, 4030, 71725),
    CAPTION(71731, 10, 77, 12, 4050, 71731), FIELD(71732, 25, 73, 55, 5), FIELD(71733, 85, 73, 55, 5),
    FIELD(71734, 145, 73, 55, 5), CAPTION(71735, 205, 77, 18, 4030, 71725),
    BOX(71741, 5, 115, 225, 90),
    CAPTION(71751, 25, 145, 75, 4050, 71751), FIELD(71752, 105, 141, 55, 6),
    CAPTION(71761, 25, 173, 75, 4050, 71761), FIELD(71762, 105, 169, 55, 5), CAPTION(71763, 167, 173, 40, 4030, 71763),
    BOX(71770, 235, 9, 190, 196),
    ICON(71771, 248, 29),
    kClassEditField, 71772, 30, 4, 278, 30, 50, 22, 2, 1, 71772, 3, 1, 4020, 5, 1, 6, 0,
    CAPTION(71773, 333, 34, 15, 4030, 71773),
    ICON(71774, 248, 59), CAPTION(71775, 280, 64, 50, 4030, 71775),
    ICON(71776, 338, 59), CAPTION(71777, 370, 64, 42, 4030, 71777),
    LINE(71780, 240, 90, 180),
    ICON(71781, 248, 99),
    kClassEditField, 71782, 30, 4, 278, 100, 50, 22, 2, 1, 71782, 3, 1, 4020, 5, 1, 5, 0,
    CAPTION(71783, 333, 104, 60, 4030, 71783),
    ICON(71784, 248, 129), CAPTION(71785, 278, 134, 56, 4030, 71785),
    ICON(71786, 338, 129), CAPTION(71787, 368, 134, 55, 4030, 71787),
    LINE(71790, 240, 160, 180),
    ICON(71791, 248, 169), CAPTION(71792, 278, 174, 56, 4030, 71792),
    ICON(71793, 338, 169), CAPTION(71794, 368, 174, 55, 4030, 71794),
    0};
#undef CAPTION
#undef FIELD
#undef BOX
#undef LINE
#undef ICON

// Texts 71772 and 71782 are the starting entries "100" and "0" of the percent and rotation fields;
// Refresh does not write those two fields, so it leaves a typed value alone. Undo names sit at
// 100000 plus the type code: kFlipCode 1067 finds 101067.
const GStringTableEntry kTexts[] = {
    {71701, "Position & Size"}, {71711, "Lower Left"}, {71712, "Size"},  {71713, "Upper Right"},
    {71721, "X:"},              {71725, "mm"},         {71731, "Y:"},    {71741, "Aspect Ratio & Angle"},
    {71751, "Aspect Ratio:"},   {71761, "Angle:"},     {71763, "deg"},   {71770, "Numeric Transforms"},
    {71772, "100"},             {71773, "%"},          {71775, "200%"},  {71777, "50%"},
    {71782, "0"},               {71783, "deg"},        {71785, "left"},  {71787, "right"},
    {71792, "horiz"},           {71794, "vert"},
    // The names of the page's edits in the undo menu.
    {101066, "Resize"},         {101067, "Flip"},      {101068, "Rotate"},
};

// The selection when every selected object can be transformed.
XASelection* Transformable() { return XASelection::HasKind(kGraphicObjectKind); }

// The matrix of the one selected text run or image; false for any other
// selection.
bool SingleRunOrImageMatrix(const XASelection& selection, double m[6]) {
  if (selection.Count() != 1) return false;
  const XAElement& element = *selection.Item(0);
  if (!element.IsKindOf(kTextRunKind) && !element.IsKindOf(kImageKind)) return false;
  // The identity stands in m before the call, in case it writes nothing. When the function returns
  // false m is left unset, so callers test the result first.
  m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1, m[4] = 0, m[5] = 0;
  element.GetMatrixDoubles(m);
  return true;
}

// The aspect ratio of a matrix, not a number when its first column is
// empty.
double AspectRatio(const double m[6]) {
  // The lengths of the two axis vectors are compared, so turning the object does not alter the
  // ratio: {2, 0, 0, 3} gives 3 / 2 = 1.5, and so does the same matrix turned by 90 degrees, {0,
  // 2, -3, 0}.
  const double across = std::hypot(m[0], m[1]);
  return across != 0 ? std::hypot(m[2], m[3]) / across : std::nan("");
}
// The direction of the x axis in degrees, between -180 and 180: {0, 1, -1, 0} gives 90.
double AngleOf(const double m[6]) { return std::atan2(m[1], m[0]) * 180 / kPi; }

void ApplyMatrix(const double m[6], int32_t command, int32_t typeCode) {
  // All six numbers are tested before the command is created, so an overflow or a not-a-number
  // entry ends in a beep and no edit.
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(m[i])) {
      GBeep();
      return;
    }
  ApplyInspectorAction(new XAVChangeMatrix(m, 1, command), typeCode);
}

// A scale by (sx, sy) that leaves (cx, cy) where it is.
void ApplyScale(double sx, double sy, double cx, double cy, int32_t command, int32_t typeCode) {
  // The shift cancels what the scale does to the fixed point. With sx = 2 and cx = 100 it is -100,
  // so x = 100 stays and x = 150 goes to 200. A factor of 1 makes the shift 0, which is why
  // callers pass 0 for the coordinate that does not matter.
  const double m[6] = {sx, 0, 0, sy, (1 - sx) * cx, (1 - sy) * cy};
  ApplyMatrix(m, command, typeCode);
}
}  // namespace

void RegisterPositionSizePageLayout() {
  RegisterDefinition(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

// (The page-content bounds are in the page's top-down default space, which
// the user does not see.)
void SelectionBox(const XASelection& selection, double box[4]) {
  // The zeros stay when there is no record or it is of another kind; width and height are then 0
  // and OnControl refuses a resize.
  box[0] = box[1] = box[2] = box[3] = 0;
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (record && record->GetKind() == kOrdinaryDocument) XASelection::GetBounds(selection, box);
}

void ShowBoxInRows(UnitField& units, int32_t xRow, int32_t yRow, const double box[4]) {
  units.SetPoints(xRow, box[0], 0, false);
  units.SetPoints(yRow, box[1], 0, false);
  // The size is worked out from the edges: the box {10, 20, 110, 70} shows 10, 100, 110 in the X
  // row and 20, 50, 70 in the Y row.
  units.SetPoints(xRow + 1, box[2] - box[0], 0, false);
  units.SetPoints(yRow + 1, box[3] - box[1], 0, false);
  units.SetPoints(xRow + 2, box[2], 0, true);
  units.SetPoints(yRow + 2, box[3], 0, true);
}

InspectorPositionSizePage::InspectorPositionSizePage(UIPanel& panel, UIViewObject* panelView)
    : InspectorPage(panel, panelView, kDefinition), fUnits(this) {}

bool InspectorPositionSizePage::IsEnabled(int32_t tab) { return tab == 6 && GetToolState() == kToolSelect; }

void InspectorPositionSizePage::Refresh() {
  // The captions name the unit the values are in, shown or not: the
  // layout's own text is not that unit.
  fUnits.SetUnitLabel(kXUnit);
  fUnits.SetUnitLabel(kYUnit);
  XASelection* selection = Transformable();
  if (!selection) {
    for (int32_t id : {kLeft, kBottom, kWidth, kHeight, kRight, kTop, kRatio, kAngle}) ClearControlText(id);
    return;
  }
  double box[4];
  SelectionBox(*selection, box);
  ShowBoxInRows(fUnits, kLeft, kBottom, box);
  double m[6];
  const double ratio = SingleRunOrImageMatrix(*selection, m) ? AspectRatio(m) : std::nan("");
  // A matrix without extent has no ratio to show.
  if (std::isfinite(ratio)) {
    SetControlReal(kRatio, ratio, 1);
    SetControlReal(kAngle, AngleOf(m), 0);
  } else {
    ClearControlText(kRatio);
    ClearControlText(kAngle);
  }
}

void InspectorPositionSizePage::Refuse() {
  GBeep();
  Activate();
}

void InspectorPositionSizePage::OnControl(int32_t message) {
  XASelection* selection = Transformable();
  if (!selection) return;
  double box[4];
  SelectionBox(*selection, box);
  const double left = box[0], bottom = box[1], right = box[2], top = box[3];
  const double cx = (left + right) / 2, cy = (bottom + top) / 2;
  const double width = right - left, height = top - bottom;
  auto move = [](double dx, double dy) { ApplyInspectorAction(new XAVChangePosition(dx, dy), kMoveCode); };
  double m[6];
  switch (message) {
    // The edge fields move by the difference: left at 72 and an entry of 100 give dx = 28.
    case kLeft: move(fUnits.GetPoints(kLeft) - left, 0); return;
    case kRight: move(fUnits.GetPoints(kRight) - right, 0); return;
    case kBottom: move(0, fUnits.GetPoints(kBottom) - bottom); return;
    case kTop: move(0, fUnits.GetPoints(kTop) - top); return;
    case kWidth: {
      // A selection without width (a vertical line) cannot be resized to one.
      const double wanted = fUnits.GetPoints(kWidth);
      // Written as !(a > b) so that a not-a-number entry is refused too, as it fails each
      // comparison.
      if (!(wanted > 0.001) || !(width > 0.001)) return Refuse();
      // The left edge is the fixed point: a width of 50 with 100 wanted scales by 2 to the right.
      ScaleSelection(wanted / width, 1, left, 0);
      return;
    }
    case kHeight: {
      const double wanted = fUnits.GetPoints(kHeight);
      if (!(wanted > 0.001) || !(height > 0.001)) return Refuse();
      ScaleSelection(1, wanted / height, 0, bottom);
      return;
    }
    case kRatio: {
      const double entry = GetControlReal(kRatio);
      if (!SingleRunOrImageMatrix(*selection, m) || !(entry > 0.001 && entry < 1000)) return Refuse();
      // Only the vertical scale changes. A matrix {2, 0, 0, 3} has ratio 1.5, so an entry of 3
      // gives the factor 2. A ratio of zero or not a number makes the factor non-finite, which the
      // next test refuses.
      const double factor = entry / AspectRatio(m);
      if (!std::isfinite(factor) || !(std::fabs(factor) > 0.001)) return Refuse();
      ScaleSelection(1, factor, 0, cy);
      return;
    }
    case kAngle: {
      const double entry = GetControlReal(kAngle);
      if (!SingleRunOrImageMatrix(*selection, m) || !(std::fabs(entry) <= 3600)) return Refuse();
      RotateSelection(entry - AngleOf(m), cx, cy);
      return;
    }
    case kScale: {
      const double k = GetControlReal(kScalePercent) * 0.01;
      // A negative percent passes and mirrors as well: -100 gives k = -1. Refusal is only a beep,
      // because this field shows no value of the selection that would have to be put back.
      if (!(std::fabs(k) > 0.001 && std::fabs(k) < 1000)) return GBeep();
      ScaleSelection(k, k, cx, cy);
      return;
    }
    case kDouble: ScaleSelection(2, 2, cx, cy); return;
    case kHalve: ScaleSelection(0.5, 0.5, cx, cy); return;
    case kRotate: {
      const double angle = GetControlReal(kRotateAngle);
      if (!(std::fabs(angle) <= 3600)) return GBeep();
      RotateSelection(angle, cx, cy);
      return;
    }
    case kRotateLeft: RotateSelection(90, cx, cy); return;
    case kRotateRight: RotateSelection(-90, cx, cy); return;
    case kFlipHorizontally: FlipSelection(-1, 1, cx, 0); return;
    case kFlipVertically: FlipSelection(1, -1, 0, cy); return;
    default: return;
  }
}

void InspectorPositionSizePage::ScaleSelection(double sx, double sy, double cx, double cy) {
  ApplyScale(sx, sy, cx, cy, kScaleCommand, kResizeCode);
}

void InspectorPositionSizePage::FlipSelection(double sx, double sy, double cx, double cy) {
  ApplyScale(sx, sy, cx, cy, kTransformCommand, kFlipCode);
}

void InspectorPositionSizePage::RotateSelection(double angle, double cx, double cy) {
  const double r = angle * kPi / 180, c = std::cos(r), s = std::sin(r);
  // The last two numbers keep (cx, cy) in place. For 90 degrees about (100, 50) they are 150 and
  // -50, and the point comes out as 0 - 50 + 150 = 100 and 100 + 0 - 50 = 50.
  const double m[6] = {c, s, -s, c, cx - cx * c + cy * s, cy - cx * s - cy * c};
  ApplyMatrix(m, kRotateCommand, kRotateCode);
}
