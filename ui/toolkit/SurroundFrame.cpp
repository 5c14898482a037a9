/*
 * Keeps a ring around another view object, and repaints and accepts points only on that ring.
 * Place works out the position from the object's current frame, so it has to run again after the
 * object moves or changes parent.
 */
#include "ui/toolkit/SurroundFrame.h"

#include "ui/toolkit/UIToolkit.h"

SurroundFrame::SurroundFrame(UIViewObject& surrounded, SurroundFrame** owner)
    : UIViewObject(kClassView, 0), fSurrounded(surrounded), fOwner(owner) {
  Place();
}

SurroundFrame::~SurroundFrame() {
  if (fOwner && *fOwner == this) *fOwner = nullptr;
}

void SurroundFrame::Place() {
  UIViewObject* parent = fSurrounded.GetParent();
  // The constructor comes through here too, so a frame made around an object without a parent
  // stays unattached until a later call.
  if (parent && GetParent() != parent) parent->AddChild(this);
  // Frames are window coordinates: the object's own frame already holds
  // its parent's scrolling.
  MoveBy(fSurrounded.GetX() - kWidth - GetX(), fSurrounded.GetY() - kWidth - GetY());
  // An object at 10, 20 of size 100 x 50 gets a frame at 7, 17 of size 106 x 56.
  ResizeBy(fSurrounded.GetWidth() + 2 * kWidth - GetWidth(), fSurrounded.GetHeight() + 2 * kWidth - GetHeight());
  UpdateLiveWindow();
}

void SurroundFrame::TakeBindings() { SetBindings(fSurrounded.GetBindings()); }

void SurroundFrame::Invalidate() {
  UIRect16 frame;
  if (!IsVisible() || !GetParent() || !GetFrameRect(frame)) return;
  const UIRect16 clip = GetParent()->GetClipRect();
  const int16_t w = kWidth;
  const UIRect16 strips[] = {
      {frame.left, frame.top, static_cast<int16_t>(frame.left + w), frame.bottom},
      {frame.left, frame.top, frame.right, static_cast<int16_t>(frame.top + w)},
      {static_cast<int16_t>(frame.right - w), frame.top, frame.right, frame.bottom},
      {frame.left, static_cast<int16_t>(frame.bottom - w), frame.right, frame.bottom},
  };
  for (const UIRect16& strip : strips) {
    const UIRect16 area = strip.Intersect(clip);
    if (!area.IsEmpty()) InvalidateRect(area);
  }
}

bool SurroundFrame::AcceptsPoint(int32_t px, int32_t py) const {
  return ContainsPoint(px, py) && !fSurrounded.ContainsPoint(px, py);
}
