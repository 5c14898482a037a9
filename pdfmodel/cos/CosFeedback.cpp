/*
 * Draws selection feedback by taking page coordinates to device coordinates and passing them to
 * the drawing calls. Apart from InvertPageQuad, the public functions build a Feedback first: its
 * constructor opens the drawing, selects the colour and turns exclusive-or on, and its destructor
 * undoes this when the function returns. The two path functions walk the path data operation by
 * operation, where word 0 is the code and the operands start at word 1. Since a second identical
 * drawing erases the first, the caller has to repeat it with the same arguments and the same view
 * position.
 */
#include "pdfmodel/cos/CosFeedback.h"

#include <algorithm>

#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {

// Wrapping addition (crafted data must not overflow).
ASFixed Add(ASFixed a, ASFixed b) { return static_cast<ASFixed>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

struct DevicePoint {
  int x = 0, y = 0;
};

// One feedback drawing: the view's port held, the colour selected, XOR on.
class Feedback {
 public:
  // The view's drawing is opened before colour and mode are set. A null colour leaves the current
  // one in place.
  Feedback(AVPageView view, const FeedbackColor* color) : view_(view) {
    BeginPageViewDrawing(view);
    if (color != nullptr) SetDrawingColor(color->red, color->green, color->blue);
    BeginXorDrawing();
  }
  // Closes in reverse order: exclusive-or mode ends while the view's drawing is still open.
  ~Feedback() {
    EndXorDrawing();
    EndPageViewDrawing();
  }
  // A copy would end the same drawing twice.
  Feedback(const Feedback&) = delete;
  Feedback& operator=(const Feedback&) = delete;

  DevicePoint Device(const ASFixedPoint& p) const {
    ASInt32 x = 0, y = 0;
    PageViewPointToDevice(view_, &p, &x, &y);
    return {x, y};
  }
  // Page y grows upward and device y downward, and a rotated view can turn the sides as well. The
  // swaps make left and top the smaller values, so a result with top 700 and bottom 650 comes back
  // as 650 and 700.
  AVDevRect DeviceRect(const ASFixedRect& r) const {
    AVDevRect d{0, 0, 0, 0};
    PageViewRectToDevice(view_, &r, &d);
    if (d.left > d.right) std::swap(d.left, d.right);
    if (d.top > d.bottom) std::swap(d.top, d.bottom);
    return d;
  }
  AVDevRect Aperture() const {
    AVDevRect a{0, 0, 0, 0};
    PageViewGetAperture(view_, &a);
    return a;
  }

 private:
  AVPageView view_;
};

void MoveTo(DevicePoint p) { DrawMoveTo(p.x, p.y); }
void LineTo(DevicePoint p) { DrawLineTo(p.x, p.y); }
void Handle(DevicePoint p) { DrawHandle(p.x, p.y); }

// Outline of four corners in order, then the two diagonals.
void OutlineAndDiagonals(const DevicePoint c[4]) {
  MoveTo(c[0]);
  // Ending on index 0 closes the outline. The diagonals 0-2 and 1-3 are right just for corners
  // that run round the shape.
  for (int i : {1, 2, 3, 0}) LineTo(c[i]);
  MoveTo(c[0]), LineTo(c[2]);
  MoveTo(c[1]), LineTo(c[3]);
}

// Borrows the four-point transform for one point: the first slot carries it and the other three
// are fillers.
ASFixedPoint MapFixed(const ASFixedMatrix& m, ASFixed x, ASFixed y) {
  ASFixedPoint corner[4] = {{x, y}, {0, 0}, {0, 0}, {0, 0}};
  TransformRectCorners(m, corner);
  return corner[0];
}

}  // namespace

void PageRectToDeviceAndApply(AVPageView view, const ASFixedRect& rect, const FeedbackColor& color, bool filled) {
  Feedback f(view, &color);
  const AVDevRect d = f.DeviceRect(rect), a = f.Aperture();
  // The visible area goes in with right and bottom before left and top, the reverse of the
  // rectangle's order.
  DrawExtendedBox(d.left, d.top, d.right, d.bottom, a.right, a.bottom, a.left, a.top, filled);
}

void PageRectToDeviceAndApply2(AVPageView view, const ASFixedRect& rect, const FeedbackColor& color) {
  Feedback f(view, &color);
  const AVDevRect d = f.DeviceRect(rect);
  // The corners run round the rectangle. The order of RectCorners would not do here, since its
  // points 0 and 2 share the left side and would give a side instead of a diagonal.
  const DevicePoint c[4] = {{d.left, d.top}, {d.right, d.top}, {d.right, d.bottom}, {d.left, d.bottom}};
  OutlineAndDiagonals(c);
}

void DrawCrosshair(AVPageView view, const ASFixedPoint& point, const FeedbackColor& color) {
  Feedback f(view, &color);
  const DevicePoint p = f.Device(point);
  // The lines span the visible area, so they reach its edges however far the page extends.
  const AVDevRect a = f.Aperture();
  DrawMoveTo(a.left, p.y), DrawLineTo(a.right, p.y);
  DrawMoveTo(p.x, a.top), DrawLineTo(p.x, a.bottom);
}

void DrawMatrixBox(AVPageView view, const ASFixedMatrix& matrix, const FeedbackColor& color) {
  Feedback f(view, &color);
  const ASFixedPoint unit[4] = {{0, 0}, {fixedOne, 0}, {fixedOne, fixedOne}, {0, fixedOne}};
  DevicePoint c[4];
  // Corners are mapped one by one, so a rotated or skewed matrix shows as a parallelogram. With a
  // = 200, d = 100, h = 50, v = 60 and no skew they fall on (50,60), (250,60), (250,160) and
  // (50,160) before the view conversion.
  for (int i = 0; i < 4; ++i) c[i] = f.Device(MapFixed(matrix, unit[i].h, unit[i].v));
  OutlineAndDiagonals(c);
}

void DrawRectHandles(AVPageView view, const ASFixedRect& rect, const FeedbackColor& color, bool centre) {
  Feedback f(view, &color);
  const AVDevRect d = f.DeviceRect(rect);
  // Integer halves: from left 10 and right 21 the middle is 10 + 11 / 2 = 15.
  const int mx = d.left + (d.right - d.left) / 2, my = d.top + (d.bottom - d.top) / 2;
  for (DevicePoint p : {DevicePoint{d.left, d.top}, DevicePoint{d.right, d.top}, DevicePoint{d.right, d.bottom},
                        DevicePoint{d.left, d.bottom}, DevicePoint{mx, d.top}, DevicePoint{d.right, my},
                        DevicePoint{mx, d.bottom}, DevicePoint{d.left, my}})
    Handle(p);
  if (centre) Handle({mx, my});
}

void FillPageQuad(AVPageView view, const ASFixedPoint quad[4], const FeedbackColor& color) {
  Feedback f(view, &color);
  DevicePoint c[4];
  for (int i = 0; i < 4; ++i) c[i] = f.Device(quad[i]);
  FillQuad(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
}

void DrawQuadHandles(AVPageView view, const ASFixedPoint quad[4], const FeedbackColor& color, bool centre) {
  Feedback f(view, &color);
  // The centre is the mean of the device corners, cut to whole numbers: x values 10, 50, 50 and 13
  // add up to 123 and give 30.
  long sx = 0, sy = 0;
  for (int i = 0; i < 4; ++i) {
    const DevicePoint p = f.Device(quad[i]);
    Handle(p);
    sx += p.x, sy += p.y;
  }
  if (centre) Handle({static_cast<int>(sx / 4), static_cast<int>(sy / 4)});
}

void DrawLineHandles(AVPageView view, const ASFixedPoint& from, const ASFixedPoint& to, const FeedbackColor& color,
                     bool midpoint) {
  Feedback f(view, &color);
  const DevicePoint a = f.Device(from), b = f.Device(to);
  MoveTo(a), LineTo(b);
  Handle(a), Handle(b);
  // Halving the difference cuts toward zero, so an odd distance puts the handle nearer the start:
  // from 100 to 41 it is 100 - 29 = 71.
  if (midpoint) Handle({a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2});
}

// Needs no colour and no exclusive-or mode, so it opens and closes the view's drawing itself; the
// two calls must stay paired.
void InvertPageQuad(AVPageView view, const ASFixedPoint quad[4]) {
  BeginPageViewDrawing(view);
  DevicePoint c[4];
  for (int i = 0; i < 4; ++i) {
    ASInt32 x = 0, y = 0;
    PageViewPointToDevice(view, &quad[i], &x, &y);
    c[i] = {x, y};
  }
  InvertQuad(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
  EndPageViewDrawing();
}

// Walks the path from its beginning, counts sub-paths and draws the one whose zero-based number
// matches. Points go through the combined matrix and then to the device, while their bounds are
// gathered for the centre handle.
void DrawSubPathHandles(AVPageView view, PDEPath path, ASInt32 subPath, const ASFixedMatrix& matrix,
                        const FeedbackColor& color, bool centre) {
  PathDataBuffer d(path, 0);
  ASFixedMatrix element, m;
  PDEElementGetMatrix(path, &element);
  ASFixedMatrixConcat(&m, &element, &matrix);
  Feedback f(view, &color);
  // Maps one point, widens the bounds in page space and returns the device position. The first
  // point sets the bounds outright; growing from the zero rectangle would pull the page origin
  // into them.
  auto device = [&](ASFixed x, ASFixed y, ASFixedRect& bounds, bool& first) {
    const ASFixedPoint p = MapFixed(m, x, y);
    if (first) bounds.left = bounds.right = p.h, bounds.top = bounds.bottom = p.v, first = false;
    else GrowRectToPoint(bounds, p);
    return f.Device(p);
  };
  ASFixedRect bounds{};
  bool first = true, any = false;
  // Starting at -1 makes the first move or rectangle sub-path 0.
  ASInt32 index = -1, code = 0;
  DevicePoint start;
  // The offset counts bytes and moves on by the length of the operation just read. The walk ends
  // with the data or once a later sub-path has begun.
  for (ASUns32 off = 0; d.OpAt(off, d.Bytes(), code) && index <= subPath; off += PathOpBytes(code)) {
    // A rectangle is a sub-path of its own: move, line, rectangle, move are numbered 0, 0, 1, 2.
    if (code == kPDEMoveTo || code == kPDERect) ++index;
    if (index != subPath) continue;
    any = true;
    const ASInt32* w = d.At(off);
    switch (code) {
      case kPDEMoveTo:
        // Kept because a close operation has no operands and must draw back to this point.
        start = device(w[1], w[2], bounds, first);
        MoveTo(start), Handle(start);
        break;
      case kPDELineTo: {
        const DevicePoint p = device(w[1], w[2], bounds, first);
        LineTo(p), Handle(p);
        break;
      }
      case kPDECurveTo: {
        // Control points count toward the bounds though they get no handle, so the centre can
        // differ from that of the visible curve.
        const DevicePoint a = device(w[1], w[2], bounds, first), b = device(w[3], w[4], bounds, first),
                          c = device(w[5], w[6], bounds, first);
        DrawCurveTo(a.x, a.y, b.x, b.y, c.x, c.y), Handle(c);
        break;
      }
      // This form leaves out the first control point, which is the current point; the next case
      // leaves out the second, which is the end point.
      case kPDECurveToV: {
        const DevicePoint b = device(w[1], w[2], bounds, first), c = device(w[3], w[4], bounds, first);
        DrawCurveV(b.x, b.y, c.x, c.y), Handle(c);
        break;
      }
      case kPDECurveToY: {
        const DevicePoint a = device(w[1], w[2], bounds, first), c = device(w[3], w[4], bounds, first);
        DrawCurveY(a.x, a.y, c.x, c.y), Handle(c);
        break;
      }
      case kPDERect: {
        const ASFixed x = w[1], y = w[2], wd = w[3], h = w[4];
        // Width and height may be negative: the corners are then reached from the other side and
        // still run round the rectangle.
        const DevicePoint c[4] = {device(x, y, bounds, first), device(x, Add(y, h), bounds, first),
                                  device(Add(x, wd), Add(y, h), bounds, first), device(Add(x, wd), y, bounds, first)};
        start = c[0];
        MoveTo(c[0]);
        for (int i : {1, 2, 3, 0}) LineTo(c[i]);
        for (const DevicePoint& p : c) Handle(p);
        // Puts the pen back on the first corner after the handles, where operations that follow
        // the rectangle carry on.
        MoveTo(c[0]);
        break;
      }
      case kPDEClosePath: LineTo(start); break;
      default: break;
    }
  }
  // A sub-path number past the end of the path matched nothing, so there are no bounds to take a
  // centre from.
  if (centre && any) {
    const AVDevRect b = f.DeviceRect(bounds);
    Handle({b.left + (b.right - b.left) / 2, b.top + (b.bottom - b.top) / 2});
  }
}

// Draws all sub-paths without handles, through the element's own matrix alone.
void DrawPathOutline(AVPageView view, PDEPath* path, const FeedbackColor& color) {
  PathDataBuffer d(*path, 0);
  ASFixedMatrix m;
  PDEElementGetMatrix(*path, &m);
  Feedback f(view, &color);
  auto device = [&](ASFixed x, ASFixed y) { return f.Device(MapFixed(m, x, y)); };
  DevicePoint start;
  ASInt32 code = 0;
  for (ASUns32 off = 0; d.OpAt(off, d.Bytes(), code); off += PathOpBytes(code)) {
    const ASInt32* w = d.At(off);
    switch (code) {
      case kPDEMoveTo: start = device(w[1], w[2]), MoveTo(start); break;
      case kPDELineTo: LineTo(device(w[1], w[2])); break;
      case kPDECurveTo: {
        const DevicePoint a = device(w[1], w[2]), b = device(w[3], w[4]), c = device(w[5], w[6]);
        DrawCurveTo(a.x, a.y, b.x, b.y, c.x, c.y);
        break;
      }
      case kPDECurveToV: {
        const DevicePoint b = device(w[1], w[2]), c = device(w[3], w[4]);
        DrawCurveV(b.x, b.y, c.x, c.y);
        break;
      }
      case kPDECurveToY: {
        const DevicePoint a = device(w[1], w[2]), c = device(w[3], w[4]);
        DrawCurveY(a.x, a.y, c.x, c.y);
        break;
      }
      case kPDERect: {
        const ASFixed x = w[1], y = w[2], wd = w[3], h = w[4];
        const DevicePoint c[4] = {device(x, y), device(Add(x, wd), y), device(Add(x, wd), Add(y, h)), device(x, Add(y, h))};
        MoveTo(c[0]);
        for (int i : {1, 2, 3, 0}) LineTo(c[i]);
        // A close after the rectangle draws back to its first corner, not to that of an earlier
        // sub-path.
        start = c[0];
        break;
      }
      case kPDEClosePath: LineTo(start); break;
      default: break;
    }
  }
}
