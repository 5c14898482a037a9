/*
 * Draws lines, boxes, curves, fills and labels with GDI on a device context borrowed from the
 * host's page view. BeginPageViewDrawing acquires the port into gDraw, the drawing calls reach it
 * through Dc(), and the outermost EndPageViewDrawing drops pen and brush and returns it.
 * SetDrawingColor makes the pen at once, while the brush is made on first use. Exclusive-or mode
 * has its own count and must end while the port is still held, because its end restores the raster
 * operation there.
 */
#include "ui/win32/UIPageViewDrawing.h"

#include "binding/ViewCalls.h"
#include "foundation/base/GNumeric.h"
#include "platform/win/Windows.h"
#include "ui/win32/UITextStyles.h"

namespace {

struct DrawingState {
  int depth = 0;
  AVPageView view = nullptr;
  AVPlatformPort* port = nullptr;
  double red = 0, green = 0, blue = 0;
  HPEN ourPen = nullptr;       // selected while set
  HGDIOBJ previousPen = nullptr;
  HBRUSH brush = nullptr;
  int xorDepth = 0;
  int savedRop = 0;
};
DrawingState gDraw;

HDC Dc() { return gDraw.port != nullptr ? static_cast<HDC>(gDraw.port->deviceContext) : nullptr; }
COLORREF Current() {
  // Clamps to 0..1 and cuts off the fraction: 0.5 becomes 127, not 128.
  auto byte = [](double v) { return static_cast<BYTE>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255); };
  return RGB(byte(gDraw.red), byte(gDraw.green), byte(gDraw.blue));
}
HBRUSH Brush() {
  if (gDraw.brush == nullptr) gDraw.brush = CreateSolidBrush(Current());
  return gDraw.brush;
}
// The pen has to leave the device context before it is deleted and before the port goes back to
// the host. The brush is selected only inside FillQuad and FillPolygon, which take it out again.
void DropPenAndBrush() {
  if (gDraw.ourPen != nullptr) {
    SelectObject(Dc(), gDraw.previousPen);
    DeleteObject(gDraw.ourPen);
  }
  if (gDraw.brush != nullptr) DeleteObject(gDraw.brush);
  gDraw.ourPen = gDraw.brush = nullptr;
  gDraw.previousPen = nullptr;
}

}  // namespace

void BeginPageViewDrawing(AVPageView view) {
  // A nested begin only counts; its view is ignored and drawing goes on in the first one.
  if (++gDraw.depth > 1) return;
  gDraw.view = view;
  try {
    gDraw.port = AVPageViewAcquireMachinePort(view);
  } catch (...) {
    // A failed acquire undoes the count, so that the next begin tries again and no end is owed.
    gDraw.depth = 0;
    gDraw.view = nullptr;
    throw;
  }
  gDraw.ourPen = gDraw.brush = nullptr;
  gDraw.previousPen = nullptr;
}

void EndPageViewDrawing() {
  if (gDraw.depth <= 0) return;
  if (--gDraw.depth > 0) return;
  DropPenAndBrush();
  if (gDraw.port != nullptr) AVPageViewReleaseMachinePort(gDraw.view, gDraw.port);
  gDraw.view = nullptr;
  gDraw.port = nullptr;
}

void* PageViewDrawingContext() { return Dc(); }

void SetDrawingColor(double red, double green, double blue) {
  // The stored colour outlives a drawing but the pen does not, so the first call of a drawing gets
  // past this test even for the same colour.
  if (gDraw.ourPen != nullptr && NearlyEqual(red, gDraw.red, FoundationTolerance) &&
      NearlyEqual(green, gDraw.green, FoundationTolerance) && NearlyEqual(blue, gDraw.blue, FoundationTolerance))
    return;
  gDraw.red = red, gDraw.green = green, gDraw.blue = blue;
  if (gDraw.ourPen != nullptr) {
    SelectObject(Dc(), gDraw.previousPen);
    DeleteObject(gDraw.ourPen);
    gDraw.ourPen = nullptr;
  }
  if (gDraw.brush != nullptr) DeleteObject(gDraw.brush);
  gDraw.brush = nullptr;
  gDraw.ourPen = CreatePen(PS_SOLID, 0, Current());
  gDraw.previousPen = SelectObject(Dc(), gDraw.ourPen);
}

void BeginXorDrawing() {
  if (gDraw.xorDepth++ == 0) {
    gDraw.savedRop = GetROP2(Dc());
    // This operation yields NOT (pen XOR screen), so the same line drawn twice brings back the old
    // pixel. A black pen inverts, a white one changes nothing.
    SetROP2(Dc(), R2_NOTXORPEN);
  }
}
void EndXorDrawing() {
  if (gDraw.xorDepth <= 0) return;
  if (gDraw.xorDepth-- == 1) SetROP2(Dc(), gDraw.savedRop);
}

void DrawMoveTo(int x, int y) { MoveToEx(Dc(), x, y - 1, nullptr); }
void DrawLineTo(int x, int y) { LineTo(Dc(), x, y - 1); }

void DrawRect(int left, int top, int right, int bottom, bool filled) {
  if (gDraw.xorDepth > 0) {
    // Rectangle fills and frames ignore the raster operation: lines do not.
    if (filled) {
      for (int y = top; y <= bottom; ++y) DrawMoveTo(left, y), DrawLineTo(right, y);
    } else {
      // LineTo leaves out its end pixel, so each corner of a box with width and height is painted
      // by one line only; painted twice it would cancel itself out.
      DrawMoveTo(left, top);
      DrawLineTo(left, bottom);
      DrawLineTo(right, bottom);
      DrawLineTo(right, top);
      DrawLineTo(left, top);
    }
    return;
  }
  // GDI excludes the right and bottom edges: DrawRect(10, 20, 14, 24) covers columns 10 to 14 and,
  // one pixel higher, rows 19 to 23.
  const RECT r{left, top - 1, right + 1, bottom};
  if (filled) FillRect(Dc(), &r, Brush());
  else FrameRect(Dc(), &r, Brush());
}

void DrawHandle(int x, int y) {
  DrawRect(x - 2, y - 2, x + 2, y + 2, true);
  DrawMoveTo(x, y);
}

void DrawExtendedBox(int left, int top, int right, int bottom, int xEnd, int yEnd, int xStart, int yStart,
                     bool filled) {
  DrawMoveTo(left, yStart), DrawLineTo(left, yEnd);
  DrawMoveTo(right, yStart), DrawLineTo(right, yEnd);
  DrawMoveTo(xStart, top), DrawLineTo(xEnd, top);
  DrawMoveTo(xStart, bottom), DrawLineTo(xEnd, bottom);
  DrawRect(left + 1, top + 1, right - 1, bottom - 1, filled);
}

void DrawCurveTo(int x1, int y1, int x2, int y2, int x3, int y3) {
  const POINT p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  PolyBezierTo(Dc(), p, 3);
}
void DrawCurveV(int x2, int y2, int x3, int y3) {
  POINT current{0, 0};
  // The position is read by moving it away, and the second move puts it back. It then serves as
  // the first control point too.
  MoveToEx(Dc(), 0, 0, &current);
  MoveToEx(Dc(), current.x, current.y, nullptr);
  const POINT p[3] = {current, {x2, y2}, {x3, y3}};
  PolyBezierTo(Dc(), p, 3);
}
void DrawCurveY(int x1, int y1, int x3, int y3) {
  const POINT p[3] = {{x1, y1}, {x3, y3}, {x3, y3}};
  PolyBezierTo(Dc(), p, 3);
}

void FillQuad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
  const POINT p[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
  HGDIOBJ previousBrush = SelectObject(Dc(), Brush());
  // Combines colour and screen with AND, so the fill can only clear bits: black text under a
  // yellow quad stays black, and a white quad leaves the page as it is. It also replaces the
  // exclusive-or operation for this call.
  const int previousRop = SetROP2(Dc(), R2_MASKPEN);
  const int previousFill = SetPolyFillMode(Dc(), ALTERNATE);
  Polygon(Dc(), p, 4);
  SetPolyFillMode(Dc(), previousFill);
  SetROP2(Dc(), previousRop);
  SelectObject(Dc(), previousBrush);
}

void FillPolygon(int count, const POINT* points) {
  if (count < 3 || points == nullptr) return;
  HGDIOBJ previousBrush = SelectObject(Dc(), Brush());
  const int previousRop = SetROP2(Dc(), R2_MASKPEN);
  const int previousFill = SetPolyFillMode(Dc(), ALTERNATE);
  Polygon(Dc(), points, count);
  SetPolyFillMode(Dc(), previousFill);
  SetROP2(Dc(), previousRop);
  SelectObject(Dc(), previousBrush);
}

namespace {
constexpr int32_t kCaptionStyle = 4030;  // tsCaptionLeft
constexpr int kLabelInset = 3;
// The system's text flags that the platform layer does not name: the text
// is taken as it stands and may run past its rectangle.
constexpr UINT kNoClip = 0x100;
constexpr UINT kNoPrefix = 0x800;
}  // namespace

RECT MeasureLabelBox(int x, int y, const char* text) {
  HFONT font = nullptr;
  GetTextStyleFont(kCaptionStyle, font);
  SIZE size{0, 0};
  MeasureText(Dc(), font, text, size);
  return RECT{x, y, x + size.cx + 2 * kLabelInset, y + size.cy + 2 * kLabelInset};
}

void DrawLabelBox(int x, int y, const char* text, const double fill[3], const double frame[3],
                  const double third[3]) {
  const RECT box = MeasureLabelBox(x, y, text);
  SetDrawingColor(fill[0], fill[1], fill[2]);
  DrawRect(box.left, box.top, box.right, box.bottom, true);
  SetDrawingColor(frame[0], frame[1], frame[2]);
  DrawRect(box.left, box.top, box.right, box.bottom, false);
  SetDrawingColor(third[0], third[1], third[2]);
  // The third colour is already set here, so it stays current for an empty text too.
  if (text == nullptr || *text == 0) return;
  HFONT font = nullptr;
  GetTextStyleFont(kCaptionStyle, font);
  HGDIOBJ previousFont = SelectObject(Dc(), font);
  RECT inside{box.left + kLabelInset, box.top + kLabelInset, box.right - kLabelInset, box.bottom - kLabelInset};
  // The text is drawn over the filled box, whose colour is its background.
  DrawTextA(Dc(), text, -1, &inside, kNoPrefix | kNoClip | DT_WORDBREAK);
  SelectObject(Dc(), previousFont);
}

void InvertQuad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
  const POINT p[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
  HRGN region = CreatePolygonRgn(p, 4, ALTERNATE);
  // Flips the pixels of the region whatever the current colour is, so a second call with the same
  // points restores them.
  InvertRgn(Dc(), region);
  if (region != nullptr) DeleteObject(region);
}
