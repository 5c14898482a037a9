#include "tools/TransformTools.h"

#include <cstdlib>
#include <memory>

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/XARect.h"
#include "foundation/system/GPrefs.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVChangeMatrix.h"
#include "operations/actions/XAVSelectionVisitor.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectLastAddedObjects.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XASelectionContent.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XAToolHandler.h"
#include "tools/SelectTools.h"
#include "tools/ToolInput.h"
#include "tools/ToolReadouts.h"
#include "tools/TransformGeometry.h"
#include "ui/toolkit/UICursor.h"

namespace {
enum : int32_t {
  kRotateTool = 4,
  kShearTool = 5,
  kScaleTool = 6,
  kMoveTool = 19,
};
// The edit codes: each names its undo entry (text 100000 + code).
enum : int32_t {
  kNudgeCode = 1064,
  kMoveCode = 1065,
  kScaleCode = 1066,
  kRotateCode = 1068,
  kShearCode = 1069,
  kGeneralTransformCode = 1002,
  kAddObjectCode = 1020,
};
constexpr int32_t kPlaceReferenceCursor = 3001, kTransformCursor = 3002, kOnReferenceCursor = 3013;
constexpr int32_t kReferenceColorKey = 10;
// Within this many device pixels the pointer is on the reference point.
constexpr int32_t kReferenceTolerance = 5, kDeadZone = 2;
// "Guides are magnetic".
constexpr int32_t kMagneticGuidesKey = 9;

const GStringTableEntry kEditNames[] = {
    {101064, "Nudge"}, {101065, "Move"}, {101066, "Resize"}, {101068, "Rotate"}, {101069, "Shear"},
};

// The page point of a device point.
ASFixedPoint ToPage(AVPageView view, int32_t x, int32_t y) {
  ASFixedPoint p{};
  PageViewDevicePointToPage(view, x, y, &p);
  return p;
}

ASFixedMatrix Translation(const ASFixedPoint& d) { return ASFixedMatrix{fixedOne, 0, 0, fixedOne, d.h, d.v}; }

bool SameMatrix(const ASFixedMatrix& a, const ASFixedMatrix& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.h == b.h && a.v == b.v;
}

// A transformed copy of the selection, added on top of the page, selected
// and moved by the matrix as one edit; the selected objects stay as they
// are.
void DuplicateTransformed(XADocSession& session, const double matrix[6], int32_t editCode) {
  XASelection& selection = session.GetSelection();
  if (selection.Count() == 0) return;
  selection.SelectOnPage();
  XAElementCollector selected;
  for (int32_t i = 0; i < selection.Count(); ++i)
    if (XAElement* element = selection.Item(i)) selected.Append(element);
  PDEContent copy = nullptr;
  if (RunInHostFrame([&] { copy = BuildSelectionContent(selected); }) != 0 || !copy) return;
  // The add keeps a reference of its own.
  std::unique_ptr<XAVAddObjects> add(new XAVAddObjects(copy, 1, -3, 1, kAddObjectCode, 1));
  PDERelease(copy);
  // The originals leave the selection: what the edit selects is the copy.
  selection.Clear();
  XAVActionSequence sequence(editCode, 1, -1, -1);
  sequence.Append(add.release());
  sequence.Append(new XAVSelectLastAddedObjects);
  sequence.Append(new XAVChangeMatrix(matrix, 0, kGeneralTransformCode));
  sequence.Append(new XAVSelectionVisitor);
  if (RunEditCommandFor(&sequence, &session, nullptr) != 0) sequence.Clear();
}

// The commit of a drag: the selection transformed, or with Alt held at
// the release a transformed copy added.
void CommitTransform(XADocSession& session, const double matrix[6], int32_t editCode) {
  if (AltKeyHeld()) {
    DuplicateTransformed(session, matrix, editCode);
    return;
  }
  auto* change = new XAVChangeMatrix(matrix, 0, editCode);
  if (RunActionAsEdit(change, editCode, 2, -1, -1) != 0) delete change;
}

// The device step of an arrow key (left, up, right, down); false for other
// keys.
bool ArrowStep(ASUns16 key, int32_t& dx, int32_t& dy) {
  if (key < kArrowLeft || key > kArrowDown) return false;
  dx = key == kArrowLeft ? -1 : key == kArrowRight ? 1 : 0;
  dy = key == kArrowUp ? -1 : key == kArrowDown ? 1 : 0;
  return true;
}

// The Inspector's read-outs of the transform tools.
void ShowMoveOffset(double dx, double dy) {
  if (GetToolReadouts().moveOffset) GetToolReadouts().moveOffset(dx, dy);
}
void ShowCrossHairAt(int32_t tool, AVPageView view, int32_t x, int32_t y) {
  if (GetToolReadouts().crossHairFeedback) GetToolReadouts().crossHairFeedback(tool, view, x, y);
}
void ShowCrossHairMoved(int32_t tool) {
  if (GetToolReadouts().crossHairMoved) GetToolReadouts().crossHairMoved(tool);
}
void ShowTransformValues(int32_t tool, double first, double second) {
  if (GetToolReadouts().transformValues) GetToolReadouts().transformValues(tool, first, second);
}

// ---- The move tool.

// The page-box steps of the move tool come first (its mouse-down and
// cursor); a click they decline drags the selection.
class MoveTool : public MoveToolPageBoxHandler {
 public:
  bool MouseDownFollowUp(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16) override {
    return MoveToolDrag(session, x, y);
  }
  // A nudge by one device pixel: successive nudges merge into one undo step.
  bool KeyDown(XADocSession& session, ASUns16 key, ASInt16) override {
    int32_t dx = 0, dy = 0;
    AVPageView view = SessionPageView(session);
    if (!ArrowStep(key, dx, dy) || session.GetSelection().Count() == 0 || !view) return false;
    ASFixedPoint distance{};
    PageViewDeviceDistanceToPage(view, dx, dy, distance);
    const double matrix[6] = {1, 0, 0, 1, FixedToDouble(distance.h), FixedToDouble(distance.v)};
    ShowMoveOffset(matrix[4], matrix[5]);
    auto* change = new XAVChangeMatrix(matrix, 0, kGeneralTransformCode);
    if (RunActionAsEdit(change, kNudgeCode, 2, -1, -1) != 0) delete change;
    return true;
  }
};

// ---- Rotate, scale and shear: a reference point and a drag about it.

class ReferencePointTool : public XAToolHandler {
 public:
  explicit ReferencePointTool(int32_t tool) : fTool(tool) {}

  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override {
    const bool selected = session.GetSelection().Count() > 0;
    if (session.MarkerCount() == 0) {
      if (selected) {
        double bounds[4] = {0, 0, 0, 0};
        XASelection::GetBounds(session.GetSelection(), bounds);
        session.AddMarker2(ASFixedPoint{DoubleToFixed((bounds[0] + bounds[2]) / 2),
                                        DoubleToFixed((bounds[1] + bounds[3]) / 2)},
                           ReferenceColor());
        session.SetTransformCursor(kTransformCursor);
      } else {
        session.SetTransformCursor(kPlaceReferenceCursor);
      }
    }
    const bool placing = session.GetTransformCursor() == kPlaceReferenceCursor;
    if (session.GetTransformCursor() == 0) session.SetTransformCursor(kTransformCursor);
    const bool onReference = session.HitMarkerPoint(0, x, y, kReferenceTolerance);
    if (onReference)
      SetResourceCursor(kOnReferenceCursor);
    else if (selected)
      SetResourceCursor(session.GetTransformCursor());
    else
      SetResourceCursor(kPlaceReferenceCursor);
    // While the next click places the cross hair, the Inspector follows
    // the pointer; a cross hair already placed stays shown.
    if (placing || (!onReference && !selected)) {
      if (AVPageView view = SessionPageView(session)) ShowCrossHairAt(fTool, view, x, y);
    }
    return true;
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    AVPageView view = SessionPageView(session);
    if (!view) return false;
    if (session.MarkerCount() == 0) {
      session.AddMarker3(x, y, ReferenceColor());
      ShowCrossHairAt(fTool, view, x, y);
      session.SetTransformCursor(kTransformCursor);
      return true;
    }
    XAMarker* reference = session.GetMarker(0);
    if (session.GetTransformCursor() != kTransformCursor || session.GetSelection().Count() == 0) {
      PlaceReference(session, view, *reference, x, y);
      return true;
    }
    if (session.HitMarkerPoint(0, x, y, kReferenceTolerance)) {
      DragMarker(view, *reference, x, y, [&](int32_t px, int32_t py) { ShowCrossHairAt(fTool, view, px, py); });
      return true;
    }
    // A click away from the reference point sets it there: the drag that
    // follows turns, scales or shears about it.
    if (!DragTransform(session, view, *reference, x, y)) PlaceReference(session, view, *reference, x, y);
    return true;
  }

  bool KeyDown(XADocSession& session, ASUns16 key, ASInt16) override {
    int32_t dx = 0, dy = 0;
    XAMarker* reference = session.GetMarker(0);
    if (!ArrowStep(key, dx, dy) || !reference) return false;
    reference->MoveByDevice(dx, dy);
    ShowCrossHairMoved(fTool);
    return true;
  }

 private:
  static FeedbackColor ReferenceColor() {
    FeedbackColor colour;
    GetFeedbackColor(kReferenceColorKey, colour);
    return colour;
  }

  void PlaceReference(XADocSession& session, AVPageView view, XAMarker& reference, int32_t x, int32_t y) {
    reference.MoveToDevicePoint(x, y);
    ShowCrossHairAt(fTool, view, x, y);
    session.SetTransformCursor(kTransformCursor);
    SetResourceCursor(kTransformCursor);
  }

  // False when the button came up where it went down.
  bool DragTransform(XADocSession& session, AVPageView view, const XAMarker& reference, int32_t x, int32_t y) {
    XASelection& selection = session.GetSelection();
    const ASFixedPoint start = ToPage(view, x, y);
    DragPoints points{FixedToDouble(reference.GetPoint().h), FixedToDouble(reference.GetPoint().v),
                      FixedToDouble(start.h), FixedToDouble(start.v), 0, 0};
    const double step = CachedPrefs::gAngle;
    DragRound round;
    DragResult result;
    bool transformed = false;
    ASFixedMatrix shown{fixedOne, 0, 0, fixedOne, 0, 0};
    selection.DrawTransformFeedback(shown);
    const bool moved = PollPointer(view, x, y, [&](int32_t px, int32_t py, bool shift, bool) {
      if (session.HitMarkerPoint(0, px, py, kDeadZone)) return;
      const ASFixedPoint at = ToPage(view, px, py);
      points.px = FixedToDouble(at.h);
      points.py = FixedToDouble(at.v);
      const bool changed = fTool == kRotateTool  ? RotateRound(points, shift, step, round, result)
                           : fTool == kScaleTool ? ScaleRound(points, shift, round, result)
                                                 : ShearRound(points, shift, step, round, result);
      if (!changed) return;
      transformed = true;
      ShowTransformValues(fTool, result.first, result.second);
      const ASFixedMatrix next = XAMatrixToFixed(XAMatrix::FromArray(result.matrix));
      if (SameMatrix(next, shown)) return;
      selection.DrawTransformFeedback(shown);
      shown = next;
      selection.DrawTransformFeedback(shown);
    });
    selection.DrawTransformFeedback(shown);
    if (!moved) return false;
    if (!transformed) return true;
    // The rotation stays shown until the edit repaints the page.
    if (fTool == kRotateTool) selection.DrawTransformFeedback(shown);
    CommitTransform(session, result.matrix,
                    fTool == kRotateTool ? kRotateCode : fTool == kScaleTool ? kScaleCode : kShearCode);
    return true;
  }

  int32_t fTool;
};

MoveTool gMoveTool;
ReferencePointTool gRotateTool(kRotateTool), gShearTool(kShearTool), gScaleTool(kScaleTool);

}  // namespace

void RegisterTransformTools() {
  RegisterBuiltinTable("enUS", kEditNames);
  RegisterToolHandler(kMoveTool, &gMoveTool);
  RegisterToolHandler(kRotateTool, &gRotateTool);
  RegisterToolHandler(kShearTool, &gShearTool);
  RegisterToolHandler(kScaleTool, &gScaleTool);
}

void UnregisterTransformTools() {
  for (int32_t tool : {kMoveTool, kRotateTool, kShearTool, kScaleTool}) RegisterToolHandler(tool, nullptr);
}

bool MoveToolDrag(XADocSession& session, int x, int y) {
  AVPageView view = SessionPageView(session);
  if (!view) return false;
  XASelection& selection = session.GetSelection();
  const ASFixedPoint start = ToPage(view, x, y);
  GBytes section;
  ProductShortName(section);
  const bool snapping = session.GuideCount() > 0 && GPrefs::Get(section, kMagneticGuidesKey).ToInteger() != 0;
  const int32_t rotation = session.GetPageRotation(-1);
  const bool quarterTurned = rotation == 90 || rotation == 270;
  ASFixedPoint offset{0, 0};
  selection.DrawTransformFeedback(Translation(offset));
  const bool moved = PollPointer(view, x, y, [&](int32_t px, int32_t py, bool shift, bool) {
    selection.DrawTransformFeedback(Translation(offset));
    const ASFixedPoint at = ToPage(view, px, py);
    ASFixedPoint next{at.h - start.h, at.v - start.v};
    // The selection is measured where the pointer has dragged it.
    if (snapping) {
      ASFixedPoint snapped = next;
      if (session.SnapToGuides(snapped, Translation(next))) next = snapped;
    }
    // Shift keeps the axis along which the pointer went further.
    if (shift) {
      const bool vertical = std::abs(py - y) > std::abs(px - x);
      if (vertical != quarterTurned) next.h = 0;
      else next.v = 0;
    }
    offset = next;
    ShowMoveOffset(FixedToDouble(offset.h), FixedToDouble(offset.v));
    selection.DrawTransformFeedback(Translation(offset));
  });
  selection.DrawTransformFeedback(Translation(offset));
  if (!moved) return true;
  const double matrix[6] = {1, 0, 0, 1, FixedToDouble(offset.h), FixedToDouble(offset.v)};
  CommitTransform(session, matrix, kMoveCode);
  return true;
}
