// The shape tools: Create New Rectangle (2) and Create New Ellipse (3). A
// drag tracks the shape in exclusive-or mode; the release after a movement
// adds the path on top of the page and selects it, as one undoable edit.
#include "tools/ShapeTools.h"

#include <cstdlib>
#include <memory>

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVSelectionVisitor.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectLastAddedObjects.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XASubPath.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/XAEditCommand.h"
#include "session/XAToolHandler.h"
#include "tools/ToolInput.h"
#include "tools/ToolReadouts.h"
#include "ui/toolkit/UICursor.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {
enum : int32_t { kRectangleTool = 2, kEllipseTool = 3 };
// The edit codes, which are also the undo entries' names (text 100000 +
// code).
enum : int32_t { kRectangleCode = 1075, kEllipseCode = 1076 };
constexpr int32_t kCrosshairCursor = 3001;
constexpr uint32_t kPageKind = 16;

const GStringTableEntry kEditNames[] = {
    {101075, "Create New Rectangle"},
    {101076, "Create New Ellipse"},
};

// The side of a square drag: the magnitude of one size with the sign of
// the other (a zero counts as positive).
ASFixed WithSignOf(ASFixed magnitude, ASFixed sign) {
  const ASFixed m = magnitude < 0 ? -magnitude : magnitude;
  return sign < 0 ? -m : m;
}

// The unit shape's outline under the matrix, in exclusive-or mode.
void DrawShapeXor(AVPageView view, const XASubPath& shape, const ASFixedMatrix& matrix) {
  BeginPageViewDrawing(view);
  BeginXorDrawing();
  shape.DrawHandles(view, matrix);
  EndXorDrawing();
  EndPageViewDrawing();
}

// Adds the shape at the corner with the signed size, selects it alone.
void AddShape(XADocSession& session, PathBuilder build, int32_t editCode, const ASFixedPoint& corner, ASFixed width,
              ASFixed height) {
  PDEContent content = nullptr;
  if (RunInHostFrame([&] {
        PDEPath path = build(corner.h, corner.v, width, height, false);
        content = PDEContentCreate();
        PDEContentAddElem(content, -1, reinterpret_cast<PDEElement>(path));
        PDERelease(reinterpret_cast<PDEObject>(path));
      }) != 0 ||
      !content)
    return;
  std::unique_ptr<XAVAddObjects> add(new XAVAddObjects(content, 1, -3, 1, editCode, 1));
  PDERelease(reinterpret_cast<PDEObject>(content));
  XAVActionSequence sequence(editCode, 1, -1, -1);
  sequence.Append(new XAVKindSelection(kPageKind));
  sequence.Append(add.release());
  sequence.Append(new XAVSelectLastAddedObjects);
  sequence.Append(new XAVSelectionVisitor);
  if (RunEditCommandFor(&sequence, &session, nullptr) != 0) sequence.Clear();
}

}  // namespace

TrackedShape TrackShapeDrag(AVPageView view, int32_t pageNumber, PathBuilder build, int32_t x, int32_t y, bool square,
                            void (*shown)(const ASFixedMatrix&)) {
  TrackedShape out;
  ASFixedPoint s{};
  PageViewDevicePointToPage(view, x, y, &s);
  out.corner = s;
  PDEPath unit = nullptr;
  if (RunInHostFrame([&] { unit = build(0, 0, fixedOne, fixedOne, false); }) != 0 || !unit) return out;
  // The unit shape, mapped onto the dragged one by the matrix.
  std::unique_ptr<XASubPath> shape(new XASubPath(unit, 0, pageNumber));
  PDERelease(reinterpret_cast<PDEObject>(unit));
  ASFixedMatrix matrix{fixedOne, 0, 0, fixedOne, s.h, s.v};
  DrawShapeXor(view, *shape, matrix);
  if (shown) shown(matrix);
  out.moved = PollPointer(view, x, y, [&](int32_t px, int32_t py, bool shift, bool alt) {
    DrawShapeXor(view, *shape, matrix);
    ASFixedPoint p{};
    PageViewDevicePointToPage(view, px, py, &p);
    out.corner = s;
    out.width = p.h - s.h;
    out.height = p.v - s.v;
    if (shift || square) {
      if (std::abs(px - x) < std::abs(py - y)) out.height = WithSignOf(out.width, out.height);
      else out.width = WithSignOf(out.height, out.width);
    }
    if (alt) {
      out.corner = ASFixedPoint{s.h - out.width, s.v - out.height};
      out.width *= 2;
      out.height *= 2;
    }
    matrix = ASFixedMatrix{out.width, 0, 0, out.height, out.corner.h, out.corner.v};
    DrawShapeXor(view, *shape, matrix);
    if (shown) shown(matrix);
  });
  DrawShapeXor(view, *shape, matrix);
  return out;
}

namespace {

class ShapeTool : public XAToolHandler {
 public:
  ShapeTool(PathBuilder build, int32_t editCode) : fBuild(build), fEditCode(editCode) {}

  bool MouseMove(XADocSession&, ASInt32, ASInt32) override {
    SetResourceCursor(kCrosshairCursor);
    return true;
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    AVPageView view = SessionPageView(session);
    if (!view) return false;
    session.GetSelection().Clear();
    AVPageViewDrawNow(view);
    const TrackedShape shape =
        TrackShapeDrag(view, session.GetCurrentPageNumber(), fBuild, x, y, false, GetToolReadouts().newShapeRect);
    if (shape.moved && shape.width != 0 && shape.height != 0)
      AddShape(session, fBuild, fEditCode, shape.corner, shape.width, shape.height);
    return true;
  }

 private:
  PathBuilder fBuild;
  int32_t fEditCode;
};

ShapeTool gRectangleTool(&CreateRectanglePath, kRectangleCode);
ShapeTool gEllipseTool(&CreateEllipsePath, kEllipseCode);

}  // namespace

void RegisterShapeTools() {
  RegisterBuiltinTable("enUS", kEditNames);
  RegisterToolHandler(kRectangleTool, &gRectangleTool);
  RegisterToolHandler(kEllipseTool, &gEllipseTool);
}

void UnregisterShapeTools() {
  RegisterToolHandler(kRectangleTool, nullptr);
  RegisterToolHandler(kEllipseTool, nullptr);
}
