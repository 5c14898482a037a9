#include "tools/MeasureTool.h"

#include "session/XAToolHandler.h"
#include "tools/ToolInput.h"
#include "tools/ToolReadouts.h"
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

// The Inspector's read-outs: the pointer shown as the start point (0) or
// the end point (1); the marker of a point shown after it moved; the prompt
// of the next click.
void ShowPointer(AVPageView view, int32_t point, int32_t x, int32_t y) {
  const ToolReadouts& readouts = GetToolReadouts();
  auto show = point == 0 ? readouts.measureFirstFeedback : readouts.measureSecondFeedback;
  if (show) show(view, x, y);
}
void ShowMoved(int32_t point) {
  const ToolReadouts& readouts = GetToolReadouts();
  auto show = point == 0 ? readouts.measureFirstMoved : readouts.measureSecondMoved;
  if (show) show();
}
void ShowPrompt(int32_t next) {
  if (GetToolReadouts().measurePrompt) GetToolReadouts().measurePrompt(next);
}

class MeasureTool : public XAToolHandler {
 public:
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override {
    const int32_t markers = session.MarkerCount();
    AVPageView view = SessionPageView(session);
    if (view && markers < 2) ShowPointer(view, markers, x, y);
    ShowPrompt(markers == 1 ? 2 : 1);
    SetResourceCursor(PointAt(session, x, y) >= 0 ? kOnPointCursor : kCrosshairCursor);
    return true;
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    AVPageView view = SessionPageView(session);
    if (!view) return false;
    const int32_t hit = PointAt(session, x, y);
    if (hit >= 0) {
      session.SetMeasurePoint(hit);
      ShowPrompt(hit + 1);
      DragMarker(view, *session.GetMarker(hit), x, y, [&](int32_t px, int32_t py) { ShowPointer(view, hit, px, py); });
      return true;
    }
    // A new point: after two, a new measurement.
    if (session.MarkerCount() >= 2) {
      session.ClearMarkers();
      ShowPrompt(1);
      session.SetMeasurePoint(0);
    }
    const int32_t placing = session.MarkerCount();
    int32_t endX = x, endY = y;
    PollPointer(view, x, y, [&](int32_t px, int32_t py, bool, bool) {
      endX = px, endY = py;
      ShowPointer(view, placing, px, py);
    });
    if (placing == 1) {
      session.AddMarker3(endX, endY, ColorOf(kEndColorKey));
      ShowMoved(1);
      ShowPrompt(1);
      session.SetMeasurePoint(1);
    } else {
      session.AddMarker3(endX, endY, ColorOf(kStartColorKey));
      ShowMoved(0);
      ShowPrompt(2);
      session.SetMeasurePoint(0);
    }
    return true;
  }

  bool KeyDown(XADocSession& session, ASUns16 key, ASInt16) override {
    XAMarker* point = session.GetMarker(session.GetMeasurePoint());
    if (key < kArrowLeft || key > kArrowDown || !point) return false;
    point->MoveByDevice(key == kArrowLeft ? -1 : key == kArrowRight ? 1 : 0,
                        key == kArrowUp ? -1 : key == kArrowDown ? 1 : 0);
    ShowMoved(session.GetMeasurePoint());
    return true;
  }

};

MeasureTool gMeasureTool;
}  // namespace

void RegisterMeasureTool() { RegisterToolHandler(kMeasureTool, &gMeasureTool); }

void UnregisterMeasureTool() { RegisterToolHandler(kMeasureTool, nullptr); }
