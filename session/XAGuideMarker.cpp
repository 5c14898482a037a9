/*
 * Keeps one point in page space and turns it into a device line each time it draws or erases.
 * Drawing and invalidation both go through LineThrough, which stretches the point to the edges of
 * the media box and converts both ends to device pixels. Erasing means invalidating the band the
 * line covers now, so a change of point or orientation has to invalidate before and after the
 * member is written. Without a session or page view the drawing, erasing and moving calls do
 * nothing.
 */
#include "session/XAGuideMarker.h"

#include <algorithm>

#include "binding/ViewCalls.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/HostVersion.h"
#include "session/RecordPageView.h"
#include "session/XADocSession.h"
#include "ui/win32/UIPageViewDrawing.h"
#include "pdfmodel/cos/CosUtilities.h"

XAGuideMarker::XAGuideMarker(XADocSession* session, const ASFixedPoint& point, const FeedbackColor& color,
                             int32_t orientation)
    : fSession(session), fPoint(point), fColor(color), fOrientation(orientation) {}

XAGuideMarker::XAGuideMarker(XADocSession* session, int32_t x, int32_t y, const FeedbackColor& color,
                             int32_t orientation)
    : fSession(session), fColor(color), fOrientation(orientation) {
  if (AVPageView view = View()) PageViewDevicePointToPage(view, x, y, &fPoint);
}

// The session pointer must still be valid or null here, because Invalidate asks the session for
// its page view.
XAGuideMarker::~XAGuideMarker() { Invalidate(); }

AVPageView XAGuideMarker::View() const {
  return fSession ? PageViewOf(*fSession) : nullptr;
}

void XAGuideMarker::GetDevicePoint(int32_t& x, int32_t& y) const {
  x = y = 0;
  if (AVPageView view = View()) PageViewPointToDevice(view, &fPoint, &x, &y);
}

void XAGuideMarker::SetColor(const FeedbackColor& color) {
  fColor = color;
  Invalidate();
  Draw();
}

void XAGuideMarker::MoveToDevicePoint(int32_t x, int32_t y) {
  AVPageView view = View();
  if (!view) return;
  ASFixedPoint point{};
  PageViewDevicePointToPage(view, x, y, &point);
  SetPoint(point);
}

void XAGuideMarker::SetPoint(const ASFixedPoint& point) {
  Invalidate();
  fPoint = point;
  Invalidate();
}

void XAGuideMarker::SetOrientation(int32_t orientation) {
  Invalidate();
  fOrientation = orientation;
  Invalidate();
}

void XAGuideMarker::MoveByDevice(int32_t dx, int32_t dy) {
  AVPageView view = View();
  if (!view) return;
  ASFixedPoint distance{};
  PageViewDeviceDistanceToPage(view, dx, dy, distance);
  // Fixed values hold 16 fraction bits: 98304 / 65536 is 1.5, and with a distance of 16384 (0.25)
  // the sum is 1.75. Both coordinates move, also the one that does not shift the line, since
  // SetOrientation turns the guide about this point.
  const double x = fPoint.h / 65536.0 + distance.h / 65536.0;
  const double y = fPoint.v / 65536.0 + distance.v / 65536.0;
  SetPoint(ASFixedPoint{DoubleToFixed(x), DoubleToFixed(y)});
}

bool XAGuideMarker::LineThrough(const ASFixedPoint& point, int32_t& x0, int32_t& y0, int32_t& x1,
                                int32_t& y1) const {
  AVPageView view = View();
  ASFixedRect box{};
  // A view exists only with a session, so testing it first also protects the use of fSession.
  if (!view || !fSession->GetPageMediaBox(-1, box)) return false;
  // The ends on the page's edges in page space; on a turned page they land
  // on the device's other axis, which the conversion takes care of.
  ASFixedPoint from = point, to = point;
  // Any value other than kHorizontal counts as vertical.
  if (fOrientation == kHorizontal)
    from.h = box.left, to.h = box.right;
  else
    from.v = box.bottom, to.v = box.top;
  PageViewPointToDevice(view, &from, &x0, &y0);
  PageViewPointToDevice(view, &to, &x1, &y1);
  // Equal device y means a line that lies flat on the screen, whatever fOrientation says. Ends at
  // x 600 and 0 are swapped to 0 and 600, then widened to -1 and 601.
  if (y0 == y1) {
    if (x0 > x1) std::swap(x0, x1);
    --x0, ++x1;
  } else {
    if (y0 > y1) std::swap(y0, y1);
    x1 = x0;
    --y0, ++y1;
  }
  return true;
}

void XAGuideMarker::DrawXorAt(const ASFixedPoint& point) const { DrawLine(point, true); }

void XAGuideMarker::Draw() const { DrawLine(fPoint, false); }

void XAGuideMarker::DrawLine(const ASFixedPoint& point, bool xorMode) const {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!LineThrough(point, x0, y0, x1, y1)) return;
  BeginPageViewDrawing(View());
  if (xorMode) BeginXorDrawing();
  SetDrawingColor(fColor.red, fColor.green, fColor.blue);
  DrawMoveTo(x0, y0);
  DrawLineTo(x1, y1);
  if (xorMode) EndXorDrawing();
  EndPageViewDrawing();
}

void XAGuideMarker::Invalidate() const {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // A flat line from -1 to 601 at y 40 gives the band -2, 38, 602, 41.
  if (!LineThrough(fPoint, x0, y0, x1, y1)) return;
  // Lines land a pixel higher than their device y; the band covers that.
  const AVDevRect band{x0 - 1, y0 - 2, x1 + 1, y1 + 1};
  PageViewInvalidateRect(View(), &band);
}
