/*
 * Keeps a control's value within its limits and turns a mouse press into a hot spot's action.
 * OnMouseDown stores the point and passes the event to the base, which calls HandleClick; that
 * finds the hot spot, lets TrackHotSpot follow the pointer through StillDown, and runs
 * HotSpotAction after a release inside. Derived controls supply the hot spots, highlighting and
 * actions by overriding the hooks.
 */
#include "ui/toolkit/UIValueControl.h"

#include "ui/win32/UINativeState.h"

namespace {
enum : int32_t { kTagValue = 16, kTagValueMessage = 17, kTagMinValue = 18, kTagMaxValue = 19 };
}  // namespace

UIValueControl::UIValueControl(int32_t classCode, const int32_t* tags, int32_t id)
    : UIViewObject(classCode, tags, id) {
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    switch (entry.Tag()) {
      case kTagValue:
        // Stored as read, without clamping, since the limits may come later in the list.
        fValue = entry.Value(0);
        break;
      case kTagValueMessage:
        fValueMessage = entry.Value(0);
        break;
      case kTagMinValue:
        fMinValue = entry.Value(0);
        break;
      case kTagMaxValue:
        fMaxValue = entry.Value(0);
        break;
      default:
        break;
    }
  }
  // 0 stands for no message given.
  if (fValueMessage == 0) fValueMessage = id;
  fPressX = GetX() + GetWidth() / 2;
  fPressY = GetY() + GetHeight() / 2;
}

UIValueControl::UIValueControl(int32_t classCode, int32_t id) : UIViewObject(classCode, id) {
  Hide();
  fValueMessage = id;
}

void UIValueControl::SetValue(int32_t value) {
  if (value < fMinValue)
    value = fMinValue;
  else if (value > fMaxValue)
    value = fMaxValue;
  fValue = value;
  // The hook runs before the repaint is asked for, so the drawing can use what it updates.
  ValueChanged();
  Invalidate();
}

void UIValueControl::SetMinValue(int32_t value) {
  fMinValue = value;
  // Raising the minimum to 20 over a value of 10 moves the value to 20 through SetValue, hooks
  // included.
  if (fValue < value)
    SetValue(value);
  else
    Invalidate();
}

void UIValueControl::SetMaxValue(int32_t value) {
  fMaxValue = value;
  if (value < fValue)
    SetValue(value);
  else
    Invalidate();
}

void UIValueControl::BroadcastValueMessage() {
  int32_t value = GetValue();
  // Listeners get the address of a local, good only during this call.
  BroadcastMessage(fValueMessage, &value);
}

void UIValueControl::OnMouseDown(const UIKeyMessage& event) {
  // Stored first, because the base call below can run HandleClick before it returns.
  fPressX = event.x;
  fPressY = event.y;
  UIViewObject::OnMouseDown(event);
}

void UIValueControl::HandleClick() {
  if (!IsEnabled()) return;
  // A press that came without a point (the native button's click) lies
  // inside the control.
  if (!ContainsPoint(fPressX, fPressY)) {
    fPressX = GetX() + GetWidth() / 2;
    fPressY = GetY() + GetHeight() / 2;
  }
  const int32_t hotSpot = FindHotSpot(fPressX, fPressY);
  if (hotSpot > 0 && TrackHotSpot(hotSpot, fPressX, fPressY)) HotSpotAction(hotSpot);
  fPressX = GetX() + GetWidth() / 2;
  fPressY = GetY() + GetHeight() / 2;
}

bool UIValueControl::TrackHotSpot(int32_t hotSpot, int32_t x, int32_t y) {
  HiliteHotSpot(hotSpot, true, false);
  bool inside = true;
  while (StillDown(*this, x, y)) {
    const bool now = PointInHotSpot(x, y, hotSpot);
    HiliteHotSpot(hotSpot, now, inside);
    inside = now;
  }
  const bool released = PointInHotSpot(x, y, hotSpot);
  // Skipped only when the pointer was inside and is released inside; the highlight is then still
  // on when HotSpotAction runs.
  if (inside != released || !released) HiliteHotSpot(hotSpot, released, inside);
  return released;
}

void UIValueControl::SimulateClick(int32_t hotSpot) {
  if (!IsEnabled()) return;
  HiliteHotSpot(hotSpot, true, false);
  HiliteHotSpot(hotSpot, false, true);
  HotSpotAction(hotSpot);
}

bool StillDown(UIViewObject&, int32_t& x, int32_t& y) {
  // One step of the drag the window follows; the points are the window's
  // client coordinates, in which the controls lie.
  POINT point{x, y};
  // On false x and y keep the last point, which TrackHotSpot tests for the release.
  if (!PumpMessages(point)) return false;
  x = point.x;
  y = point.y;
  return true;
}
