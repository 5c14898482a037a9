// Container views: a view owns child view objects and shows a scrollable
// content area of its own size (the image) through its frame. The content's
// top-left lies at the origin; the scroll position is the frame's corner
// minus the origin. Children lie in window coordinates and move with the
// content unless their bindings hold them to the view's edges.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

class View : public UIViewObject {
 public:
  // Made from a layout definition ("View", "ActionView", "SubView", and the
  // container classes built on it).
  View(int32_t classCode, const int32_t* tags, int32_t id);
  // Made by code (windows): the origin stays at the view's own corner.
  View(int32_t classCode, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new View(kClassView, tags, id); }

  int32_t GetOriginX() const override { return fOriginX; }
  int32_t GetOriginY() const override { return fOriginY; }
  void GetImageSize(int32_t& width, int32_t& height) const {
    width = fImageWidth;
    height = fImageHeight;
  }
  void GetScrollPosition(int32_t& x, int32_t& y) const {
    x = GetX() - fOriginX;
    y = GetY() - fOriginY;
  }
  void GetScrollUnits(int32_t& x, int32_t& y) const {
    x = fScrollUnitX;
    y = fScrollUnitY;
  }
  // The visible part: the frame within the parent's clip, empty when the
  // frame leaves the 16-bit range or nothing of it shows.
  UIRect16 GetClipRect() const override { return fClipRect; }
  void UpdateClipRect();
  // The offset drawing in content coordinates takes: the origin negated,
  // kept within what a device context takes.
  void GetDrawOffset(int16_t& x, int16_t& y) const {
    x = fDrawOffsetX;
    y = fDrawOffsetY;
  }
  void UpdateDrawOffset();
  void DeviceToContent(int32_t& x, int32_t& y) const {
    x += fDrawOffsetX;
    y += fDrawOffsetY;
  }
  void ContentToDevice(int32_t& x, int32_t& y) const {
    x -= fDrawOffsetX;
    y -= fDrawOffsetY;
  }

  // Scrolls the content by (dx, dy): the origin moves the other way, the
  // children follow, and the parent hears of it.
  virtual void ScrollBy(int32_t dx, int32_t dy, bool redraw);
  // Scrolls no further than leaves no gap between content and edges;
  // false when nothing could move.
  bool ScrollByClamped(int32_t dx, int32_t dy, bool redraw);
  void ScrollTo(int32_t sx, int32_t sy, bool redraw) {
    ScrollBy(sx + fOriginX - GetX(), sy + fOriginY - GetY(), redraw);
  }
  // One scroll unit towards a point outside the frame; false when it lies
  // inside or nothing could move.
  bool AutoScroll(int32_t px, int32_t py);
  void ResizeImageBy(int32_t dw, int32_t dh, bool redraw);
  void SetImageSize(int32_t width, int32_t height, bool redraw) {
    ResizeImageBy(width - fImageWidth, height - fImageHeight, redraw);
  }

  // The child with the id, found depth first, read or written; 0, an empty
  // text or nothing when there is none.
  int32_t GetChildValue(int32_t id);
  GText GetChildText(int32_t id);
  void SetChildValue(int32_t id, int32_t value);
  void SetChildText(int32_t id, const GText& text);

  void ResizeBy(int32_t dw, int32_t dh) override;
  void MoveBy(int32_t dx, int32_t dy) override;
  void ParentChanged() override;

  // A view invalidates its whole clip; its redraw draws itself, then its
  // children within the area being drawn.
  void Invalidate() override;
  void Validate(bool force) override;
  UIRect16 GetUpdateRect() const override;
  bool FocusDrawing() override;
  void Redraw(const UIRect16& area) override;
  // The view whose offset and clip the window's device context holds now;
  // cleared when it moves, scrolls, resizes or goes.
  static View* GetFocusedView();
  static void ClearFocusedView(View* view);
  ~View() override;

 protected:
  // With "atReconcileOverhang", a content that shrank scrolls back so that
  // it still reaches the view's far edges where it can.
  virtual void AfterImageResize(bool redraw);

 private:
  void ReadViewTags(const int32_t* tags);

  int32_t fImageWidth = 0, fImageHeight = 0;
  int32_t fOriginX = 0, fOriginY = 0;
  int32_t fScrollUnitX = 1, fScrollUnitY = 1;
  int16_t fDrawOffsetX = 0, fDrawOffsetY = 0;
  UIRect16 fClipRect;
  UIRect16 fUpdateRect;
  bool fReconcileOverhang = false;
};
