/*
 * Paints edges, push-button faces, normal or disabled text and bitmaps, and focus outlines in
 * system colours. DrawFrameControl gets a button's face from DrawEdge, which lays borders from the
 * outside in, each shrinking a working rectangle the next one starts from. DrawStateA sorts its
 * request to a text or a bitmap helper, and the disabled look of both is two passes, highlight
 * first and shadow over it. Nothing is kept between calls.
 */
#include "platform/win/WinControlDrawing.h"

#include <cstring>
#include <vector>

namespace {

void Fill(HDC dc, LONG left, LONG top, LONG right, LONG bottom, int color) {
  const RECT r{left, top, right, bottom};
  // An empty or inverted rectangle paints nothing. The brush belongs to the system, so it is not
  // deleted here.
  if (right > left && bottom > top) FillRect(dc, &r, GetSysColorBrush(color));
}

// One border of one pixel along the sides the flags name; the rectangle
// shrinks by it on those sides.
void Border(HDC dc, RECT& r, int light, int dark, UINT sides) {
  if (sides & BF_TOP) Fill(dc, r.left, r.top, r.right, r.top + 1, light);
  if (sides & BF_LEFT) Fill(dc, r.left, r.top, r.left + 1, r.bottom, light);
  // The dark sides come after the light ones and so take the two shared corners: for 0,0,10,10
  // these are pixels (0,9) and (9,0).
  if (sides & BF_BOTTOM) Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, dark);
  if (sides & BF_RIGHT) Fill(dc, r.right - 1, r.top, r.right, r.bottom, dark);
  // Shrinking waits until all four sides are painted, since each is placed from the full
  // rectangle; 0,0,10,10 becomes 1,1,9,9.
  if (sides & BF_TOP) ++r.top;
  if (sides & BF_LEFT) ++r.left;
  if (sides & BF_BOTTOM) --r.bottom;
  if (sides & BF_RIGHT) --r.right;
}

// The marks of a bitmap: its pixels other than white and the face colour.
bool IsMark(COLORREF pixel) { return pixel != RGB(255, 255, 255) && pixel != GetSysColor(COLOR_BTNFACE); }

BOOL DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int cx, int cy, bool disabled) {
  BITMAP info{};
  // Checked before the memory context exists, so this early return has nothing to release.
  if (GetObjectA(bitmap, sizeof info, &info) == 0) return FALSE;
  if (cx == 0) cx = info.bmWidth;
  if (cy == 0) cy = info.bmHeight;
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, bitmap);
  BOOL done = TRUE;
  if (!disabled) {
    done = BitBlt(dc, x, y, cx, cy, source, 0, 0, SRCCOPY);
  } else {
    // The marks are gathered first because the passes must not mix: with marks at (3,3) and (4,4),
    // the highlight of the first falls on the second, and the shadow pass then covers it. Pixels
    // that are not marks leave the target as it was.
    std::vector<POINT> marks;
    for (int row = 0; row < cy; ++row)
      for (int col = 0; col < cx; ++col)
        if (IsMark(GetPixel(source, col, row))) marks.push_back(POINT{col, row});
    for (const POINT& p : marks) SetPixel(dc, x + p.x + 1, y + p.y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    for (const POINT& p : marks) SetPixel(dc, x + p.x, y + p.y, GetSysColor(COLOR_BTNSHADOW));
  }
  // The bitmap must leave the context before the context is deleted, so that its owner can select
  // or delete it again.
  SelectObject(source, old);
  DeleteDC(source);
  return done;
}

BOOL DrawText(HDC dc, const char* text, int length, int x, int y, int cx, int cy, bool disabled) {
  if (text == nullptr) return FALSE;
  if (length <= 0) length = static_cast<int>(std::strlen(text));
  // The text is measured only when a size is missing; a size the caller gives is kept.
  if (cx == 0 || cy == 0) {
    SIZE size{};
    if (!GetTextExtentPoint32A(dc, text, length, &size)) return FALSE;
    if (cx == 0) cx = size.cx;
    if (cy == 0) cy = size.cy;
  }
  const UINT format = DT_LEFT | DT_SINGLELINE;
  if (!disabled) {
    RECT area{x, y, x + cx, y + cy};
    DrawTextA(dc, text, length, &area, format);
    return TRUE;
  }
  // The old text colour is kept here and put back after both passes, so the caller's context comes
  // out with the colour it had.
  const COLORREF previous = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  RECT shifted{x + 1, y + 1, x + cx + 1, y + cy + 1};
  DrawTextA(dc, text, length, &shifted, format);
  SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  RECT area{x, y, x + cx, y + cy};
  DrawTextA(dc, text, length, &area, format);
  SetTextColor(dc, previous);
  return TRUE;
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (dc == nullptr || rect == nullptr) return FALSE;
  // The borders shrink this copy; the caller's rectangle changes only with BF_ADJUST.
  RECT r = *rect;
  const UINT sides = flags & BF_RECT;
  // The soft look swaps the two lights and the two shadows between the
  // borders, so that the brightest and darkest lie outside.
  const bool soft = (flags & BF_SOFT) != 0;
  const int light = soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, innerLight = soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT;
  const int shadow = soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, innerShadow = soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW;
  // When both raised and sunken are set for a border, raised wins.
  if (edge & BDR_RAISEDOUTER) Border(dc, r, light, COLOR_3DDKSHADOW, sides);
  else if (edge & BDR_SUNKENOUTER) Border(dc, r, shadow, COLOR_BTNHIGHLIGHT, sides);
  if (edge & BDR_RAISEDINNER) Border(dc, r, innerLight, COLOR_BTNSHADOW, sides);
  else if (edge & BDR_SUNKENINNER) Border(dc, r, innerShadow, COLOR_3DLIGHT, sides);
  // By now the rectangle has shrunk past the borders drawn, so the face colour does not cover
  // them.
  if (flags & BF_MIDDLE) Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT kind, UINT state) {
  if (dc == nullptr || rect == nullptr || kind != DFC_BUTTON || (state & DFCS_BUTTONPUSH) == 0) return FALSE;
  RECT r = *rect;
  // Two borders on four sides take two pixels from each: 0,0,75,23 becomes 2,2,73,21. The copy
  // takes that change, and the caller sees it only with DFCS_ADJUSTRECT.
  DrawEdge(dc, &r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE | BF_ADJUST);
  if (state & DFCS_ADJUSTRECT) *rect = r;
  return TRUE;
}

BOOL DrawStateA(HDC dc, HBRUSH, DRAWSTATEPROC, LPARAM data, WPARAM wData, int x, int y, int cx, int cy, UINT flags) {
  if (dc == nullptr) return FALSE;
  const bool disabled = (flags & DSS_DISABLED) != 0;
  // The low four bits hold the kind and DSS_DISABLED lies above them: 0x24 is a disabled bitmap.
  switch (flags & 0xF) {
    case DST_TEXT:
      return DrawText(dc, reinterpret_cast<const char*>(data), static_cast<int>(wData), x, y, cx, cy, disabled);
    case DST_BITMAP: return DrawBitmap(dc, reinterpret_cast<HBITMAP>(data), x, y, cx, cy, disabled);
    default: return FALSE;
  }
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (!dc || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return FALSE;
  auto invert = [dc](int x, int y) {
    const COLORREF c = GetPixel(dc, x, y);
    // Flipping all 24 colour bits twice gives the first colour back. CLR_INVALID marks a pixel
    // that could not be read, which is left alone.
    if (c != CLR_INVALID) SetPixel(dc, x, y, c ^ 0xFFFFFF);
  };
  const int right = rect->right - 1, bottom = rect->bottom - 1;
  for (int x = rect->left; x <= right; x += 2) {
    invert(x, rect->top);
    // In a rectangle one pixel high both rows are the same, and a second inversion would undo the
    // first.
    if (bottom != rect->top) invert(x, bottom);
  }
  // The rows have already done the corners, so the columns start two pixels down and stop before
  // the bottom row. For 0,0,5,5 the rows take x 0, 2 and 4, the columns only y 2.
  for (int y = rect->top + 2; y < bottom; y += 2) {
    invert(rect->left, y);
    if (right != rect->left) invert(right, y);
  }
  return TRUE;
}
