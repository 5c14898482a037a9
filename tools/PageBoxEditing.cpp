/*
 * Turns pointer positions into page-box rectangles for three tools while a session is in page-box
 * editing. The tools' steps first choose a box and an edge; a drag then loops until the button is
 * up, computes the rectangle from the box as it was at the press, shows XOR lines and posts the
 * rectangle. Listeners receive the address of one of three static arrays, which the next drag of
 * that sort overwrites. Boxes are held as left, bottom, right, top in points, while hits and
 * feedback work in device pixels.
 */
#include "tools/PageBoxEditing.h"

#include <algorithm>
#include <cstdlib>

#include "binding/ViewCalls.h"
#include "foundation/base/XARect.h"
#include "pdfmodel/cos/HostVersion.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "ui/toolkit/UICursor.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {
constexpr int32_t kEdgeReach = 5;
constexpr int32_t kNewBoxKind = 6;
constexpr int32_t kAreaCursor = 3010, kMoveCursor = 3014;

// The rectangles last dragged, one per tool step; their addresses go with
// the events.
double gEdgeRect[4] = {0, 0, 0, 0};
double gMoveRect[4] = {0, 0, 0, 0};
double gNewRect[4] = {0, 0, 0, 0};

ASFixed ToFixed(double v) { return static_cast<ASFixed>(v * 65536.0 + 0.5); }

AVPageView ViewOf(XADocSession& session) {
  AVDoc doc = session.GetView();
  return doc ? AVDocGetPageView(doc) : nullptr;
}

// ASFixedRect takes left, top, right, bottom, so box[3] goes second. The result is sorted because
// a turned page can map the left edge to the right or the bottom; callers count on left <= right
// and top <= bottom.
AVDevRect DeviceRect(AVPageView view, const double box[4]) {
  const ASFixedRect fixed{ToFixed(box[0]), ToFixed(box[3]), ToFixed(box[2]), ToFixed(box[1])};
  AVDevRect d{};
  PageViewRectToDevice(view, &fixed, &d);
  return AVDevRect{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right),
                   std::max(d.top, d.bottom)};
}

void PageRectOf(AVPageView view, const AVDevRect& device, double out[4]) {
  ASFixedRect r{};
  PageViewDeviceRectToPage(view, &device, &r);
  out[0] = std::min(r.left, r.right) / 65536.0, out[1] = std::min(r.top, r.bottom) / 65536.0;
  out[2] = std::max(r.left, r.right) / 65536.0, out[3] = std::max(r.top, r.bottom) / 65536.0;
}

// The event carries only the address, so the rectangle must outlive the call; the callers pass the
// static arrays and never a local.
void Post(int32_t event, double* rect) { XABroadcaster::Post(event, reinterpret_cast<intptr_t>(rect)); }

// The box the tools act on at the point: the new box when the point is on
// one of its edges, else the box in front; its kind (0 when none), its
// rectangle and the edge code.
int32_t ChooseBox(XADocSession& session, int32_t x, int32_t y, double box[4], int32_t& code) {
  AVPageView view = ViewOf(session);
  code = kNoPageBoxEdge;
  if (!view || !session.IsPageBoxEditing()) return 0;
  // The new box is tried first, so it wins where its edges lie on those of the front box. On a
  // miss its rectangle is overwritten below, so that box matches the kind returned.
  if (session.HasNewPageBox()) {
    session.GetPageBoxRect(kNewBoxKind, box);
    code = HitPageBoxEdge(view, x, y, box);
    if (code != kNoPageBoxEdge) return kNewBoxKind;
  }
  const int32_t front = session.GetFrontPageBox();
  session.GetPageBoxRect(front, box);
  code = HitPageBoxEdge(view, x, y, box);
  return code != kNoPageBoxEdge ? front : 0;
}

// Lines across the visible part of the page view, in XOR.
void XorLines(AVPageView view, int32_t x, int32_t y, bool vertical, bool horizontal) {
  AVDevRect a{};
  PageViewGetAperture(view, &a);
  BeginPageViewDrawing(view);
  BeginXorDrawing();
  SetDrawingColor(0, 0, 0);
  if (vertical) {
    DrawMoveTo(x, a.top);
    DrawLineTo(x, a.bottom);
  }
  if (horizontal) {
    DrawMoveTo(a.left, y);
    DrawLineTo(a.right, y);
  }
  EndXorDrawing();
  EndPageViewDrawing();
}

// A top or bottom edge (1, 6) shows one horizontal line, a left or right edge (3, 4) one vertical
// line, a corner both. The same call with the same point erases them again.
void DrawEdgeFeedback(AVPageView view, int32_t code, int32_t x, int32_t y) {
  XorLines(view, x, y, code != 1 && code != 6, code != 3 && code != 4);
}

// The lines through the moved box's edges across the view and its outline
// inset by one pixel.
void DrawBoxMoveFeedback(AVPageView view, const AVDevRect& r) {
  AVDevRect a{};
  PageViewGetAperture(view, &a);
  BeginPageViewDrawing(view);
  BeginXorDrawing();
  SetDrawingColor(0, 0, 0);
  for (int32_t x : {r.left, r.right}) {
    DrawMoveTo(x, a.top);
    DrawLineTo(x, a.bottom);
  }
  for (int32_t y : {r.top, r.bottom}) {
    DrawMoveTo(a.left, y);
    DrawLineTo(a.right, y);
  }
  DrawRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, false);
  EndXorDrawing();
  EndPageViewDrawing();
}

// Repaints are held back while a tool drags and always let go after it.
class HeldRepaint {
 public:
  // The destructor sets false and does not bring back an earlier state, so two of these must not
  // overlap for one session.
  explicit HeldRepaint(XADocSession& session) : fSession(session) { fSession.SetSuppressRepaint(true); }
  ~HeldRepaint() { fSession.SetSuppressRepaint(false); }
  HeldRepaint(const HeldRepaint&) = delete;
  HeldRepaint& operator=(const HeldRepaint&) = delete;

 private:
  XADocSession& fSession;
};

bool RunEdgeDrag(XADocSession& session, int32_t code, const double box[4], int32_t x, int32_t y) {
  AVPageView view = ViewOf(session);
  HeldRepaint held(session);
  const int32_t rotation = session.GetPageRotation(-1);
  int32_t lastX = x, lastY = y;
  bool moved = false;
  while (AVSysMouseIsStillDown()) {
    int32_t px = lastX, py = lastY;
    PageViewGetMousePosition(view, &px, &py);
    const bool counts = (code == 1 || code == 6)   ? py != lastY
                        : (code == 3 || code == 4) ? px != lastX
                                                   : (px != lastX || py != lastY);
    if (!counts) continue;
    if (moved) DrawEdgeFeedback(view, code, lastX, lastY);
    lastX = px, lastY = py, moved = true;
    ASFixedPoint p{};
    PageViewDevicePointToPage(view, px, py, &p);
    // Works from the box at the press and not from the last result, so an edge pulled past its
    // opposite and back again returns to the old shape.
    DragPageBoxEdge(code, rotation, box, p.h / 65536.0, p.v / 65536.0, gEdgeRect);
    DrawEdgeFeedback(view, code, px, py);
    Post(kBroadcastDrag, gEdgeRect);
  }
  if (moved) {
    Post(kBroadcastDragEnded, gEdgeRect);
    DrawEdgeFeedback(view, code, lastX, lastY);
  }
  return true;
}

bool SetEdgeCursor(int32_t code) {
  switch (code) {
    case 0: case 7: SetResourceCursor(3021); return true;
    case 1: case 6: SetResourceCursor(3019); return true;
    case 2: case 5: SetResourceCursor(3020); return true;
    case 3: case 4: SetResourceCursor(3018); return true;
    default: return false;
  }
}
}  // namespace

int32_t HitPageBoxEdge(AVPageView view, int32_t x, int32_t y, const double box[4]) {
  if (!view) return kNoPageBoxEdge;
  const AVDevRect d = DeviceRect(view, box);
  // Both bounds are exclusive: an edge at 100 answers for 96 to 104. On a box so small that two
  // edges are in reach, left is taken before right and bottom before top.
  auto near = [](int32_t edge, int32_t v) { return edge - kEdgeReach < v && v < edge + kEdgeReach; };
  const int32_t h = near(d.left, x) ? 0 : near(d.right, x) ? 1 : -1;  // left, right
  const int32_t v = near(d.bottom, y) ? 0 : near(d.top, y) ? 1 : -1;  // bottom, top
  if (h == 0) return v == 1 ? 0 : v == 0 ? 5 : 3;
  if (h == 1) return v == 1 ? 2 : v == 0 ? 7 : 4;
  if (v == 1) return 1;
  if (v == 0) return 6;
  return kNoPageBoxEdge;
}

int32_t RotateEdgeCode(int32_t code, int32_t rotation) {
  // Each row is a further clockwise quarter turn. On a page turned by 90 the page's left edge is
  // on top, so device code 1 gives kTurned[1][1] = 3. The rows for 90 and 270 undo each other,
  // which is a way to check a change: kTurned[3][3] is 1 again.
  static constexpr int32_t kTurned[4][8] = {
      {0, 1, 2, 3, 4, 5, 6, 7}, {5, 3, 0, 6, 1, 7, 4, 2}, {7, 6, 5, 4, 3, 2, 1, 0}, {2, 4, 7, 1, 6, 0, 3, 5}};
  if (code < 0 || code > 7) return kNoPageBoxEdge;
  int32_t row = -1;
  switch (rotation) {
    case 0: row = 0; break;
    case 90: case -270: row = 1; break;
    case 180: case -180: row = 2; break;
    case 270: case -90: row = 3; break;
    default: return kNoPageBoxEdge;
  }
  return kTurned[row][code];
}

void DragPageBoxEdge(int32_t code, int32_t rotation, const double box[4], double x, double y, double out[4]) {
  const double L = box[0], B = box[1], R = box[2], T = box[3];
  const int32_t c = RotateEdgeCode(code, rotation);
  if (c == kNoPageBoxEdge) {
    std::copy(box, box + 4, out);
    return;
  }
  XARect r{};
  r.Clear();
  auto take = [&](double px, double py) { r.ExtendToXY(px, py); };
  // Each case spans the dragged point and the corner or edge that stays. For an edge the other
  // coordinate is the middle of the box, which lies between the fixed corners and adds nothing.
  // With box 0, 0, 100, 200 and the top edge (1) dragged to y = -50 the result is 0, -50, 100, 0.
  switch (c) {
    case 0: take(x, y), take(R, B); break;
    case 1: take((L + R) / 2, y), take(L, B), take(R, B); break;
    case 2: take(x, y), take(L, B); break;
    case 3: take(x, (B + T) / 2), take(R, B), take(R, T); break;
    case 4: take(x, (B + T) / 2), take(L, B), take(L, T); break;
    case 5: take(x, y), take(R, T); break;
    case 6: take((L + R) / 2, y), take(L, T), take(R, T); break;
    default: take(x, y), take(L, T); break;
  }
  out[0] = r.left, out[1] = r.bottom, out[2] = r.right, out[3] = r.top;
}

bool PageBoxEdgeDrag(XADocSession& session, int32_t x, int32_t y) {
  double box[4];
  int32_t code = kNoPageBoxEdge;
  if (ChooseBox(session, x, y, box, code) == 0) return false;
  return RunEdgeDrag(session, code, box, x, y);
}

bool PageBoxMove(XADocSession& session, int32_t x, int32_t y) {
  double box[4];
  int32_t code = kNoPageBoxEdge;
  if (ChooseBox(session, x, y, box, code) == 0) return false;
  AVPageView view = ViewOf(session);
  HeldRepaint held(session);
  const AVDevRect start = DeviceRect(view, box);
  AVDevRect shown = start;
  int32_t lastX = x, lastY = y;
  bool moved = false;
  while (AVSysMouseIsStillDown()) {
    int32_t px = lastX, py = lastY;
    PageViewGetMousePosition(view, &px, &py);
    if (px == lastX && py == lastY) continue;
    if (moved) DrawBoxMoveFeedback(view, shown);
    lastX = px, lastY = py, moved = true;
    // The offset is taken from the press point, not the last position, so errors do not add up and
    // the box keeps its size in pixels. From a press at 200, 300 to 210, 295 the box shifts by 10,
    // -5.
    const int32_t dx = px - x, dy = py - y;
    shown = AVDevRect{start.left + dx, start.top + dy, start.right + dx, start.bottom + dy};
    PageRectOf(view, shown, gMoveRect);
    DrawBoxMoveFeedback(view, shown);
    Post(kBroadcastDrag, gMoveRect);
  }
  if (moved) {
    Post(kBroadcastDragEnded, gMoveRect);
    DrawBoxMoveFeedback(view, shown);
  }
  return true;
}

bool PageBoxNewBox(XADocSession& session, int32_t x, int32_t y) {
  // ChooseBox answers 0 both when editing is off and when no edge is hit, so the mode is tested
  // first; otherwise a press outside page-box editing would draw a box.
  if (!session.IsPageBoxEditing()) return false;
  double box[4];
  int32_t code = kNoPageBoxEdge;
  if (ChooseBox(session, x, y, box, code) != 0) return RunEdgeDrag(session, code, box, x, y);
  AVPageView view = ViewOf(session);
  if (!view) return false;
  AVDevRect band{x, y, x, y};
  PageViewDragOutNewRect(view, x, y, &band);
  PageRectOf(view, band, gNewRect);
  Post(kBroadcastDragEnded, gNewRect);
  return true;
}

bool PageBoxEdgeCursor(XADocSession& session, int32_t x, int32_t y) {
  double box[4];
  int32_t code = kNoPageBoxEdge;
  return ChooseBox(session, x, y, box, code) != 0 && SetEdgeCursor(code);
}

bool PageBoxAreaCursor(XADocSession& session, int32_t x, int32_t y) {
  if (!session.IsPageBoxEditing()) return false;
  if (!PageBoxEdgeCursor(session, x, y)) SetResourceCursor(kAreaCursor);
  return true;
}

bool PageBoxMoveCursor(XADocSession& session, int32_t x, int32_t y) {
  double box[4];
  int32_t code = kNoPageBoxEdge;
  if (ChooseBox(session, x, y, box, code) == 0) return false;
  SetResourceCursor(kMoveCursor);
  return true;
}
