#include "tools/MeasureTool.h"

#include "session/XAToolHandler.h"
#include "tools/ToolInput.h"
#include "ui/toolkit/UICursor.h"

namespace {
constexpr int32_t kMeasureTool = 16;
constexpr int32_t kCrosshairCursor = 3001, kOnPointCursor = 3013;
// Within this many device pixels the pointer is on a measure point.
constexpr int32_t kPointTolerance = 5;
// The colours of the start and the end point.
constexpr int32_t kStartColorKey = 11, kEndColorKey = 12;

FeedbackColor ColorOf(int32_t key) {
  FeedbackColor colour;
  GetFeedbackColor(key, colour);
  return colour;
}

// The measure point within reach of the device point: 0 the start, 1 the
// end, -1 neither.
int32_t PointAt(const XADocSession& session, int32_t x, int32_t y) {
  for (int32_t i = 0; i < 2; ++i)
    if (session.HitMarkerPoint(i, x, y, kPointTolerance)) return i;
  return -1;
}

class MeasureTool : public XAToolHandler {
 public:
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override {
    SetResourceCursor(PointAt(session, x, y) >= 0 ? kOnPointCursor : kCrosshairCursor);
    return true;
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    AVPageView view = SessionPageView(session);
    if (!view) return false;
    const int32_t hit = PointAt(session, x, y);
    if (hit >= 0) {
      session.SetMeasurePoint(hit);
      DragMarker(view, *session.GetMarker(hit), x, y);
      return true;
    }
    // A new point: after two, a new measurement.
    if (session.MarkerCount() >= 2) {
      session.ClearMarkers();
      session.SetMeasurePoint(0);
    }
    int32_t endX = x, endY = y;
    PollPointer(view, x, y, [&](int32_t px, int32_t py, bool, bool) { endX = px, endY = py; });
    if (session.MarkerCount() == 1) {
      session.AddMarker3(endX, endY, ColorOf(kEndColorKey));
      session.SetMeasurePoint(1);
    } else {
      session.AddMarker3(endX, endY, ColorOf(kStartColorKey));
      session.SetMeasurePoint(0);
    }
    return true;
  }

  bool KeyDown(XADocSession& session, ASUns16 key, ASInt16) override {
    XAMarker* point = session.GetMarker(session.GetMeasurePoint());
    if (key < kArrowLeft || key > kArrowDown || !point) return false;
    point->MoveByDevice(key == kArrowLeft ? -1 : key == kArrowRight ? 1 : 0,
                        key == kArrowUp ? -1 : key == kArrowDown ? 1 : 0);
    return true;
  }

};

MeasureTool gMeasureTool;
}  // namespace

void RegisterMeasureTool() { RegisterToolHandler(kMeasureTool, &gMeasureTool); }

void UnregisterMeasureTool() { RegisterToolHandler(kMeasureTool, nullptr); }
