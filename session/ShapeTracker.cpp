/*
 * Keeps an area outline as 16.16 page points and converts them to device pixels each time it
 * draws, so the outline follows zoom and scroll. Mouse input takes the opposite way: device
 * positions become page points before they are stored. The page view is asked of the session on
 * each use, and without one drawing and invalidating do nothing. When points move, the old area is
 * invalidated while the old points are still stored, then the new points go in.
 */
#include "session/ShapeTracker.h"

#include <algorithm>
#include <cstdlib>

#include "binding/ViewCalls.h"
#include "pdfmodel/cos/HostVersion.h"
#include "session/RecordPageView.h"
#include "session/XADocSession.h"
#include "session/XAToolHandler.h"
#include "ui/toolkit/UICursor.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {
constexpr int32_t kGrow = 3;
constexpr int32_t kHitReach = 4;
constexpr int32_t kPointCursor = 3002;
// "Selected object color".
constexpr int32_t kSelectedObjectColor = 1;

// Sorts the edges first, since a converted rectangle may arrive flipped: left 10, top 50, right
// 30, bottom 20 gives 7, 17, 33, 53.
AVDevRect Grown(const AVDevRect& r) {
  return {std::min(r.left, r.right) - kGrow, std::min(r.top, r.bottom) - kGrow, std::max(r.left, r.right) + kGrow,
          std::max(r.top, r.bottom) + kGrow};
}
}  // namespace

// The points still exist here, but the session is used too: its pointer must be null or valid when
// the tracker goes. GetFixedBounds resolves to this class's version, as derived parts are already
// destroyed.
ShapeTracker::~ShapeTracker() { InvalidateBounds(); }

AVPageView ShapeTracker::View() const {
  return fSession ? PageViewOf(*fSession) : nullptr;
}

bool ShapeTracker::SetCursorIfOnPoint(int32_t x, int32_t y) {
  if (HitPoint(x, y) < 0) return false;
  SetResourceCursor(kPointCursor);
  return true;
}

ASFixedRect ShapeTracker::GetFixedBounds() const {
  ASFixedRect r{0, 0, 0, 0};
  for (size_t i = 0; i < fPoints.size(); ++i) {
    const ASFixedPoint& p = fPoints[i];
    // The first point seeds the box; starting from the zero rectangle would stretch it to the page
    // origin.
    if (i == 0) {
      r = ASFixedRect{p.h, p.v, p.h, p.v};
      continue;
    }
    r.left = std::min(r.left, p.h), r.right = std::max(r.right, p.h);
    r.bottom = std::min(r.bottom, p.v), r.top = std::max(r.top, p.v);
  }
  return r;
}

int32_t ShapeTracker::HitPoint(int32_t x, int32_t y) const {
  AVPageView view = View();
  if (!view) return -1;
  // The reach is set in pixels and then converted, so it stays the same on screen at any zoom.
  const AVDevRect square{x - kHitReach, y - kHitReach, x + kHitReach, y + kHitReach};
  ASFixedRect area{};
  PageViewDeviceRectToPage(view, &square, &area);
  const ASFixed left = std::min(area.left, area.right), right = std::max(area.left, area.right);
  const ASFixed bottom = std::min(area.bottom, area.top), top = std::max(area.bottom, area.top);
  // Where points overlap, the lowest index wins.
  for (size_t i = 0; i < fPoints.size(); ++i) {
    const ASFixedPoint& p = fPoints[i];
    if (p.h > left && p.h < right && p.v > bottom && p.v < top) return static_cast<int32_t>(i);
  }
  return -1;
}

void ShapeTracker::AddDevicePoint(int32_t x, int32_t y) {
  ASFixedPoint p{};
  // Without a page view the point is still appended, as (0, 0).
  if (AVPageView view = View()) PageViewDevicePointToPage(view, x, y, &p);
  fPoints.push_back(p);
}

void ShapeTracker::Close() {
  if (fClosed) return;
  // Set before the call, because PolygonTracker's OnClosed draws and needs the flag for the
  // closing segment.
  fClosed = true;
  OnClosed();
}

void ShapeTracker::GetBounds(double out[4]) const {
  const ASFixedRect r = GetFixedBounds();
  // 16.16 to points: 4751360 / 65536 = 72.5.
  out[0] = r.left / 65536.0, out[1] = r.bottom / 65536.0, out[2] = r.right / 65536.0, out[3] = r.top / 65536.0;
}

std::vector<double> ShapeTracker::GetPolygon() const {
  std::vector<double> out;
  if (fPoints.empty()) return out;
  for (const ASFixedPoint& p : fPoints) out.insert(out.end(), {p.h / 65536.0, p.v / 65536.0});
  out.insert(out.end(), {fPoints[0].h / 65536.0, fPoints[0].v / 65536.0});
  return out;
}

// Covers the point and its neighbours, hence both segments that meet there. The ends wrap only on
// a closed outline: with five points, point 0 takes points 4 and 1 when closed, but only point 1
// when open.
void ShapeTracker::InvalidateAroundPoint(int32_t i) const {
  const int32_t n = static_cast<int32_t>(fPoints.size());
  AVPageView view = View();
  if (!view || i < 0 || i >= n) return;
  ASFixedRect r{fPoints[i].h, fPoints[i].v, fPoints[i].h, fPoints[i].v};
  auto take = [&](int32_t k) {
    const ASFixedPoint& p = fPoints[static_cast<size_t>(k)];
    r.left = std::min(r.left, p.h), r.right = std::max(r.right, p.h);
    r.bottom = std::min(r.bottom, p.v), r.top = std::max(r.top, p.v);
  };
  if (i > 0) take(i - 1);
  else if (fClosed) take(n - 1);
  if (i < n - 1) take(i + 1);
  else if (fClosed) take(0);
  InvalidateBounds(&r);
}

void ShapeTracker::InvalidateBounds(const ASFixedRect* rect) const {
  AVPageView view = View();
  if (!view) return;
  const ASFixedRect r = rect ? *rect : GetFixedBounds();
  AVDevRect device{};
  PageViewRectToDevice(view, &r, &device);
  // Grown after the conversion, so the margin is 3 pixels whatever the zoom.
  const AVDevRect grown = Grown(device);
  PageViewInvalidateRect(view, &grown);
}

void ShapeTracker::Draw() { DrawSegments(0, static_cast<int32_t>(fPoints.size()) - 1, fClosed); }

void ShapeTracker::DrawRun(int32_t first, int32_t last) { DrawSegments(first, last, false); }

void ShapeTracker::DrawSegments(int32_t first, int32_t last, bool closing) {
  AVPageView view = View();
  const int32_t n = static_cast<int32_t>(fPoints.size());
  // Clamping lets callers pass a range that runs over the ends. An empty outline gives last = -1
  // and returns; a single point gets its handle and no segment.
  first = std::max(first, 0);
  last = std::min(last, n - 1);
  if (!view || first > last) return;
  FeedbackColor color{};
  GetFeedbackColor(kSelectedObjectColor, color);
  auto device = [&](int32_t i, int& x, int& y) {
    int32_t dx = 0, dy = 0;
    PageViewPointToDevice(view, &fPoints[static_cast<size_t>(i)], &dx, &dy);
    x = dx, y = dy;
  };
  BeginPageViewDrawing(view);
  SetDrawingColor(color.red, color.green, color.blue);
  int x = 0, y = 0;
  device(first, x, y);
  DrawMoveTo(x, y);
  DrawHandle(x, y);
  for (int32_t i = first + 1; i <= last; ++i) {
    device(i, x, y);
    DrawLineTo(x, y);
    DrawHandle(x, y);
  }
  if (closing) {
    device(first, x, y);
    DrawLineTo(x, y);
  }
  EndPageViewDrawing();
}

RectTracker::RectTracker(XADocSession* session, const AVDevRect& rect) : ShapeTracker(session) {
  SetFromDeviceRect(rect);
  Close();
  Draw();
}

// Corners 0 and 2 must stay opposite each other, as TrackClick rebuilds the rectangle from these
// two.
void RectTracker::SetFromDeviceRect(const AVDevRect& rect) {
  ASFixedRect r{};
  if (AVPageView view = View()) PageViewDeviceRectToPage(view, &rect, &r);
  std::vector<ASFixedPoint>& points = MutablePoints();
  points.assign({{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}});
}

void RectTracker::TrackClick(int32_t x, int32_t y, int32_t) {
  AVPageView view = View();
  const std::vector<ASFixedPoint>& points = Points();
  if (!view || points.size() < 4) return;
  int32_t x0 = 0, y0 = 0, x2 = 0, y2 = 0;
  PageViewPointToDevice(view, &points[0], &x0, &y0);
  PageViewPointToDevice(view, &points[2], &x2, &y2);
  const AVDevRect start{std::min(x0, x2), std::min(y0, y2), std::max(x0, x2), std::max(y0, y2)};
  // The corner nearest the click; ties go to the right and the bottom.
  const bool left = std::abs(start.left - x) < std::abs(start.right - x);
  const bool top = std::abs(start.top - y) < std::abs(start.bottom - y);
  // With edges at 100 and 200, a click at x = 110 is 10 from the left and 90 from the right, so a
  // left corner is dragged.
  const int32_t corner = top ? (left ? kAVDragTopLeft : kAVDragTopRight) : (left ? kAVDragBottomLeft : kAVDragBottomRight);
  AVDevRect result = start;
  PageViewDragRect(view, x, y, &start, &result, corner, nullptr);
  // Must come before the new corners are stored, since it takes the bounds from the current
  // points; afterwards the old outline would stay on screen.
  InvalidateBounds();
  SetFromDeviceRect(result);
  Draw();
}

PolygonTracker::PolygonTracker(XADocSession* session, int32_t x, int32_t y) : ShapeTracker(session) {
  AddDevicePoint(x, y);
  Draw();
}

// A second call with the same arguments erases the first. The dragged vertex's place is passed in
// because the stored point does not change until the drag ends. Neighbours wrap round even while
// the polygon is open.
void PolygonTracker::DrawDraggedVertex(int32_t i, int32_t x, int32_t y) {
  AVPageView view = View();
  const std::vector<ASFixedPoint>& points = Points();
  const int32_t n = static_cast<int32_t>(points.size());
  if (!view || i < 0 || i >= n) return;
  auto device = [&](int32_t k, int32_t& dx, int32_t& dy) { PageViewPointToDevice(view, &points[static_cast<size_t>(k)], &dx, &dy); };
  int32_t px = 0, py = 0, nx = 0, ny = 0;
  device(i == 0 ? n - 1 : i - 1, px, py);
  device(i == n - 1 ? 0 : i + 1, nx, ny);
  FeedbackColor color{};
  GetFeedbackColor(kSelectedObjectColor, color);
  BeginPageViewDrawing(view);
  BeginXorDrawing();
  SetDrawingColor(color.red, color.green, color.blue);
  DrawMoveTo(px, py);
  DrawLineTo(x, y);
  DrawLineTo(nx, ny);
  DrawHandle(px, py);
  DrawHandle(x, y);
  DrawHandle(nx, ny);
  EndXorDrawing();
  EndPageViewDrawing();
}

void PolygonTracker::TrackClick(int32_t x, int32_t y, int32_t clicks) {
  if (clicks >= 2) {
    Close();
    return;
  }
  // A miss adds a vertex. AcceptsClick refuses a miss on a closed polygon, so callers that ask it
  // first add vertices only to an open one.
  const int32_t i = HitPoint(x, y);
  if (i < 0) {
    AddDevicePoint(x, y);
    const int32_t n = static_cast<int32_t>(Points().size());
    // Draws just the new segment: with three points, from 1 to 2.
    DrawRun(n - 2, n - 1);
    return;
  }
  AVPageView view = View();
  if (!view) return;
  int32_t sx = x, sy = y;
  PageViewGetMousePosition(view, &sx, &sy);
  int32_t lastX = sx, lastY = sy;
  bool moved = false;
  // The first XOR image; from here on exactly one is on screen, at lastX, lastY.
  DrawDraggedVertex(i, lastX, lastY);
  while (AVSysMouseIsStillDown()) {
    int32_t px = lastX, py = lastY;
    PageViewGetMousePosition(view, &px, &py);
    // From (100, 100) to (130, 110) the moves are 30 and 10, so y goes back to 100; a tie also
    // keeps the horizontal move.
    if (IsShiftKeyDown()) {
      // One axis only: the one of the larger movement from the start.
      if (std::abs(sx - px) < std::abs(sy - py)) px = sx;
      else py = sy;
    }
    if (px == lastX && py == lastY) continue;
    moved = true;
    // Erases the image at the old place before the next is drawn at the new one.
    DrawDraggedVertex(i, lastX, lastY);
    lastX = px, lastY = py;
    DrawDraggedVertex(i, lastX, lastY);
  }
  // Removes the last image, also when the mouse never moved.
  DrawDraggedVertex(i, lastX, lastY);
  if (!moved) return;
  // Called on both sides of the store: first for the segments at the old place, then for those at
  // the new.
  InvalidateAroundPoint(i);
  ASFixedPoint p{};
  PageViewDevicePointToPage(view, lastX, lastY, &p);
  MutablePoints()[static_cast<size_t>(i)] = p;
  InvalidateAroundPoint(i);
}
