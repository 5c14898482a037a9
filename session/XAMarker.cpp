/*
 * Draws and erases a small crosshair at a point kept in page space. The point is converted to
 * device pixels at each use, so the crosshair keeps its pixel size and follows the page when the
 * view scrolls or zooms. Moves by device point or device distance end in SetPoint, which
 * invalidates the square round the old point and then round the new one. Without a session or page
 * view nothing is drawn, invalidated or moved by device values.
 */
#include "session/XAMarker.h"

#include <cmath>

#include "binding/ViewCalls.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/HostVersion.h"
#include "session/RecordPageView.h"
#include "session/XADocSession.h"
#include "ui/win32/UIPageViewDrawing.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {
// Half the side of the square a marker covers, in device pixels.
constexpr int32_t kMarkerReach = 8;
}  // namespace

XAMarker::XAMarker(XADocSession* session, const ASFixedPoint& point, const FeedbackColor& color)
    : fSession(session), fColor(color), fPoint(point) {}

XAMarker::XAMarker(XADocSession* session, int32_t x, int32_t y, const FeedbackColor& color)
    : fSession(session), fColor(color) {
  if (AVPageView view = View()) PageViewDevicePointToPage(view, x, y, &fPoint);
}

// Reads the page view through the session, so the session must still exist or have been set to
// null.
XAMarker::~XAMarker() { InvalidateAround(fPoint); }

AVPageView XAMarker::View() const {
  return fSession ? PageViewOf(*fSession) : nullptr;
}

void XAMarker::GetDevicePoint(int32_t& x, int32_t& y) const {
  x = y = 0;
  if (AVPageView view = View()) PageViewPointToDevice(view, &fPoint, &x, &y);
}

// The place stays the same, so one invalidation is enough; nothing is drawn here directly.
void XAMarker::SetColor(const FeedbackColor& color) {
  fColor = color;
  InvalidateAround(fPoint);
}

void XAMarker::MoveToDevicePoint(int32_t x, int32_t y) {
  AVPageView view = View();
  if (!view) return;
  ASFixedPoint point{};
  PageViewDevicePointToPage(view, x, y, &point);
  SetPoint(point);
}

void XAMarker::SetPoint(const ASFixedPoint& point) {
  InvalidateAround(fPoint);
  fPoint = point;
  InvalidateAround(fPoint);
}

void XAMarker::MoveByDevice(int32_t dx, int32_t dy) {
  AVPageView view = View();
  if (!view) return;
  ASFixedPoint distance{};
  PageViewDeviceDistanceToPage(view, dx, dy, distance);
  // The sum is formed in floating point from 16.16 fixed values, where 65536 stands for 1.0, and
  // converted back for SetPoint.
  const double x = fPoint.h / 65536.0 + distance.h / 65536.0;
  const double y = fPoint.v / 65536.0 + distance.v / 65536.0;
  SetPoint(ASFixedPoint{DoubleToFixed(x), DoubleToFixed(y)});
}

void XAMarker::InvalidateAround(const ASFixedPoint& point) const {
  AVPageView view = View();
  if (!view) return;
  int32_t x = 0, y = 0;
  PageViewPointToDevice(view, &point, &x, &y);
  // The arms reach 7 pixels from the centre, so a reach of 8 leaves a pixel to spare. For a centre
  // at 100, 50 the square is 92, 42, 108, 58. Longer arms need a larger kMarkerReach, or their
  // tips stay on the screen after a move.
  const AVDevRect square{x - kMarkerReach, y - kMarkerReach, x + kMarkerReach, y + kMarkerReach};
  PageViewInvalidateRect(view, &square);
}

void XAMarker::DrawXorAt(const ASFixedPoint& point) const { DrawCrosshair(point, true); }

void XAMarker::Draw() const { DrawCrosshair(fPoint, false); }

// Four arms with a gap of two pixels round the centre.
void XAMarker::DrawCrosshair(const ASFixedPoint& point, bool xorMode) const {
  AVPageView view = View();
  if (!view) return;
  int32_t cx = 0, cy = 0;
  PageViewPointToDevice(view, &point, &cx, &cy);
  BeginPageViewDrawing(view);
  if (xorMode) BeginXorDrawing();
  SetDrawingColor(fColor.red, fColor.green, fColor.blue);
  // With cx at 100 the left arm runs from 93 to 98 and the right one from 102 to 107.
  const int arms[4][4] = {{cx - 7, cy, cx - 2, cy}, {cx + 2, cy, cx + 7, cy}, {cx, cy - 7, cx, cy - 2}, {cx, cy + 2, cx, cy + 7}};
  for (const auto& arm : arms) {
    DrawMoveTo(arm[0], arm[1]);
    DrawLineTo(arm[2], arm[3]);
  }
  if (xorMode) EndXorDrawing();
  EndPageViewDrawing();
}
