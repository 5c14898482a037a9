/*
 * Shows part of a larger image through a frame, with child views on top. The origin is where the
 * image's corner stands in the window, so the frame's corner minus the origin is the scroll
 * position; scrolling moves the origin alone, moving the view moves origin and frame together. The
 * draw offset follows from the origin, the clip rectangle from the frame and the parent's clip.
 * One pointer shared by all views remembers whose drawing state is set; a view that moves, scrolls
 * or resizes drops itself from it, and the next FocusDrawing sets the state again.
 */
#include "ui/toolkit/View.h"

#include <algorithm>
#include <cstdlib>

namespace {
enum : int32_t { kTagAttributes = 6, kTagImageSize = 46, kTagScrollInfo = 47, kReconcileOverhang = 0x1000 };

// A draw offset a device context can take.
int16_t DrawOffsetOf(int32_t origin) {
  const int32_t value = -origin;
  // A large offset is wrapped and not cut off: origin -20000 gives 20000 & 0x3FFF = 3616. Very
  // negative ones stop at -32768.
  if (value > 0x4000) return static_cast<int16_t>(value & 0x3FFF);
  if (value < -32768) return -32768;
  return static_cast<int16_t>(value);
}
}  // namespace

View::View(int32_t classCode, const int32_t* tags, int32_t id) : UIViewObject(classCode, tags, id) {
  ReadViewTags(tags);
}

View::View(int32_t classCode, int32_t id) : UIViewObject(classCode, id) {
  fOriginX = GetX();
  fOriginY = GetY();
  UpdateDrawOffset();
  UpdateClipRect();
}

namespace {
View* gFocusedView = nullptr;
}  // namespace

View::~View() {
  // Children go first, while this view is still whole; after that the shared pointer must not keep
  // pointing at a deleted view.
  DeleteAllChildren();
  ClearFocusedView(this);
}

View* View::GetFocusedView() { return gFocusedView; }

void View::ClearFocusedView(View* view) {
  if (!view || gFocusedView == view) gFocusedView = nullptr;
}

void View::Invalidate() {
  if (IsVisible()) InvalidateRect(fClipRect);
}

void View::Validate(bool force) {
  if (IsVisible() || force) ValidateRect(fClipRect);
}

UIRect16 View::GetUpdateRect() const {
  UIRect16 area = fUpdateRect;
  if (area.IsEmpty()) return area;
  // From window to image coordinates: with the origin at 100 the offset is -100, and a left edge
  // of 110 becomes 10.
  area.left = static_cast<int16_t>(area.left + fDrawOffsetX);
  area.right = static_cast<int16_t>(area.right + fDrawOffsetX);
  area.top = static_cast<int16_t>(area.top + fDrawOffsetY);
  area.bottom = static_cast<int16_t>(area.bottom + fDrawOffsetY);
  return area;
}

bool View::FocusDrawing() {
  if (gFocusedView != this) {
    if (SetDrawingState(fDrawOffsetX, fDrawOffsetY, fClipRect))
      gFocusedView = this;
    else
      gFocusedView = nullptr;
  }
  return fClipRect.right - fClipRect.left > 0;
}

void View::Redraw(const UIRect16& area) {
  if (!IsVisible() || !FocusDrawing()) return;
  fUpdateRect = area.IsEmpty() ? fClipRect : fClipRect.Intersect(area);
  // An empty rectangle must not reach the children, as Redraw takes it to mean the whole clip
  // area.
  if (!fUpdateRect.IsEmpty()) {
    Draw();
    const UIRect16 update = fUpdateRect;
    for (int i = 0; i < CountChildren(); ++i) ChildAt(i)->Redraw(update);
  }
  fUpdateRect = UIRect16{};
}

void View::ReadViewTags(const int32_t* tags) {
  int32_t sx = 0, sy = 0;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    switch (entry.Tag()) {
      case kTagImageSize:
        fImageWidth = entry.Value(0) * GetScaleX() / 100;
        fImageHeight = entry.Value(1) * GetScaleY() / 100;
        break;
      case kTagScrollInfo:
        sx = entry.Value(0);
        sy = entry.Value(1);
        // At least 1, or AutoScroll could not move the image.
        fScrollUnitX = std::max(1, entry.Value(2));
        fScrollUnitY = std::max(1, entry.Value(3));
        break;
      case kTagAttributes:
        fReconcileOverhang = entry.Value(0) & kReconcileOverhang;
        break;
      default:
        break;
    }
  }
  // The origin starts at (0, 0); scrolling to the start position puts it
  // at the corner minus that position.
  ScrollBy(sx - GetX(), sy - GetY(), false);
  UpdateClipRect();
}

void View::UpdateDrawOffset() {
  fDrawOffsetX = DrawOffsetOf(fOriginX);
  fDrawOffsetY = DrawOffsetOf(fOriginY);
}

void View::UpdateClipRect() {
  UIRect16 frame;
  if (!GetFrameRect(frame)) {
    fClipRect = UIRect16{};
    return;
  }
  // The parent's clip must be current, which is why ParentChanged works from the parent down.
  fClipRect = GetParent() ? frame.Intersect(GetParent()->GetClipRect()) : frame;
}

void View::ParentChanged() {
  UpdateClipRect();
  for (int i = 0; i < CountChildren(); ++i) ChildAt(i)->ParentChanged();
}

void View::ResizeBy(int32_t dw, int32_t dh) {
  if (dw == 0 && dh == 0) return;
  ClearFocusedView(this);
  UIViewObject::ResizeBy(dw, dh);
  ParentChanged();
  AfterImageResize(true);
}

void View::MoveBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  ClearFocusedView(this);
  // The origin moves with the frame, which keeps the scroll position as it was.
  fOriginX += dx;
  fOriginY += dy;
  UpdateDrawOffset();
  UIViewObject::MoveBy(dx, dy);
  ParentChanged();
}

void View::ScrollBy(int32_t dx, int32_t dy, bool redraw) {
  if (redraw) Invalidate();
  fOriginX -= dx;
  fOriginY -= dy;
  UpdateDrawOffset();
  ClearFocusedView(this);
  for (int i = 0; i < CountChildren(); ++i) ChildAt(i)->FollowParentScroll(dx, dy);
  if (GetParent()) GetParent()->OnChildScrolled(this);
}

namespace {
// One axis of a clamped scroll: no gap may open at either edge.
int32_t ClampScroll(int32_t d, int32_t origin, int32_t edge, int32_t size, int32_t image) {
  if (d == 0) return 0;
  const int32_t o = origin - d;
  // A step past the near edge is cut to land on it: edge 0, origin -5 and d -20 give -5, so the
  // origin ends at 0. If a gap is already open, a step that widens it becomes 0 and one that
  // narrows it passes unchanged.
  if (o > edge) {
    if (origin <= edge) return origin - edge;
    return d < 0 ? 0 : d;
  }
  // The far edge works likewise: edge 0, size 100, image 150, origin -40 and d 30 give 10, which
  // puts the image's end at 100.
  if (o + image < edge + size) {
    if (origin + image >= edge + size) return image - size - edge + origin;
    return d > 0 ? 0 : d;
  }
  return d;
}
}  // namespace

bool View::ScrollByClamped(int32_t dx, int32_t dy, bool redraw) {
  dx = ClampScroll(dx, fOriginX, GetX(), GetWidth(), fImageWidth);
  dy = ClampScroll(dy, fOriginY, GetY(), GetHeight(), fImageHeight);
  if (dx == 0 && dy == 0) return false;
  ScrollBy(dx, dy, redraw);
  return true;
}

bool View::AutoScroll(int32_t px, int32_t py) {
  int32_t dx = 0, dy = 0;
  if (px < GetX()) dx = -fScrollUnitX;
  if (px >= GetX() + GetWidth()) dx = fScrollUnitX;
  if (py < GetY()) dy = -fScrollUnitY;
  if (py >= GetY() + GetHeight()) dy = fScrollUnitY;
  if (dx == 0 && dy == 0) return false;
  return ScrollByClamped(dx, dy, true);
}

void View::ResizeImageBy(int32_t dw, int32_t dh, bool redraw) {
  fImageWidth += dw;
  fImageHeight += dh;
  AfterImageResize(redraw);
  if (GetParent()) GetParent()->OnChildScrolled(this);
}

void View::AfterImageResize(bool redraw) {
  if (!fReconcileOverhang) return;
  int32_t x = 0, y = 0;
  GetScrollPosition(x, y);
  // Each axis pulls the image back if it ends inside the frame. With the frame at 0 and 100 high,
  // an image now 150 high and position 120, the image ends at 30, so newY is 50; ScrollBy gets
  // -120 + 50 - 0 = -70 and the origin becomes -50.
  const int32_t newY = GetY() + GetHeight() > fOriginY + fImageHeight ? std::max(0, fImageHeight - GetHeight()) : y;
  const int32_t newX = GetX() + GetWidth() > fOriginX + fImageWidth ? std::max(0, fImageWidth - GetWidth()) : x;
  if (newX != x || newY != y) ScrollBy(fOriginX + newX - GetX(), fOriginY + newY - GetY(), redraw);
}

int32_t View::GetChildValue(int32_t id) {
  UIViewObject* child = FindById(id);
  // 0 also stands for a missing child, so callers cannot tell the two apart.
  return child ? child->GetValue() : 0;
}

GText View::GetChildText(int32_t id) {
  UIViewObject* child = FindById(id);
  return child ? child->GetText() : GText();
}

void View::SetChildValue(int32_t id, int32_t value) {
  if (UIViewObject* child = FindById(id)) child->SetValue(value);
}

void View::SetChildText(int32_t id, const GText& text) {
  if (UIViewObject* child = FindById(id)) child->SetText(text);
}
