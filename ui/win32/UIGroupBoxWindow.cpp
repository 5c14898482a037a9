/*
 * Draws a group box as a frame, a panel or a horizontal line with its caption at the top.
 * GroupBoxProc keeps a GroupBoxState in the window's extra bytes from WM_CREATE to WM_DESTROY and,
 * on WM_PAINT, passes its font and look with the window's text to PaintGroupBox, which needs no
 * window and draws on the device context it is given. There CaptionX places the caption, the
 * frame, panel or line is drawn, and Caption adds the text last. CreateGroupBoxWindow stores the
 * look after creation, while the window is still hidden.
 */
#include "ui/win32/UIGroupBoxWindow.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/win/WinControlDrawing.h"
#include "platform/win/WinPenStyles.h"
#include "ui/win32/UIWindowClass.h"

namespace {

constexpr char kClassName[] = "KWEL:GroupBox";

enum : int32_t { kLine = 2 };
enum : int32_t { kSunkenBorder = 1, kSunkenPanel = 2, kRaisedBorder = 3, kRaisedPanel = 4, kDottedBorder = 5 };
enum : int32_t { kLeft = 1, kLeftIndent = 2, kCentered = 3, kRightIndent = 4, kRight = 5 };

struct GroupBoxState {
  HFONT font = nullptr;
  UIGroupBoxLook look;
};

GroupBoxState* StateOf(HWND window) { return reinterpret_cast<GroupBoxState*>(GetWindowLongPtrA(window, 0)); }

// A line from (x0, y0) up to (x1, y1), the end left out.
void Line(HDC dc, LONG x0, LONG y0, LONG x1, LONG y1, COLORREF color, bool dotted) {
  // A reversed line is dropped, which lets the callers pass empty stretches unchecked. LineTo
  // leaves out the end pixel, so edges are passed with right + 1 or bottom + 1.
  if (x1 < x0 || y1 < y0) return;
  HPEN pen = CreatePen(dotted ? PS_DOT : PS_SOLID, 0, color);
  HGDIOBJ previous = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

// The outline over the inclusive corners, its top edge open from gapFrom
// up to gapTo (no gap when they are equal).
void Outline(HDC dc, LONG left, LONG top, LONG right, LONG bottom, COLORREF color, LONG gapFrom, LONG gapTo,
             bool dotted) {
  // The clamps keep both pieces inside the frame when the caption is wider than it. With left 0,
  // right 99 and a gap from 20 to 64, pixels 0 to 19 and 64 to 99 are drawn.
  if (gapFrom < gapTo) {
    Line(dc, left, top, std::min(gapFrom, right + 1), top, color, dotted);
    Line(dc, std::max(gapTo, left), top, right + 1, top, color, dotted);
  } else {
    Line(dc, left, top, right + 1, top, color, dotted);
  }
  Line(dc, left, top, left, bottom + 1, color, dotted);
  Line(dc, right, top, right, bottom + 1, color, dotted);
  Line(dc, left, bottom, right + 1, bottom, color, dotted);
}

// For a client 200 wide from 0 and a text 60 wide, centred gives 70, right indent 120, and right
// 135 in a frame or 140 on a line. Values other than the named ones count as left.
LONG CaptionX(const RECT& r, LONG textWidth, int32_t justification, bool line) {
  const LONG margin = line ? 0 : 5;
  switch (justification) {
    case kLeftIndent: return r.left + 20;
    case kCentered: return r.left + (r.right - r.left - textWidth) / 2;
    case kRightIndent: return r.right - textWidth - 20;
    case kRight: return r.right - textWidth - margin;
    default: return r.left + margin;
  }
}

void Caption(HDC dc, const char* text, LONG x, LONG y, const SIZE& extent, COLORREF color, bool enabled) {
  // A null or empty text has zero width and returns before strlen sees it.
  if (extent.cx == 0) return;
  const COLORREF previous = SetTextColor(dc, color);
  DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), static_cast<WPARAM>(std::strlen(text)), x, y,
             extent.cx, extent.cy, DST_TEXT | (enabled ? DSS_NORMAL : DSS_DISABLED));
  SetTextColor(dc, previous);
}

LRESULT GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new GroupBoxState));
    return 0;
  }
  GroupBoxState* s = StateOf(window);
  if (message == WM_DESTROY) {
    delete s;
    SetWindowLongPtrA(window, 0, 0);
    return 0;
  }
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) {
        RECT client{};
        GetClientRect(window, &client);
        std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(window)) + 2, '\0');
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
        PaintGroupBox(dc, client, text.data(), s->font, s->look, IsWindowEnabled(window) != 0);
      }
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterGroupBoxClass() {
  static bool registered = false;
  return RegisterOwnDrawnClass(registered, kClassName, &GroupBoxProc, sizeof(LONG_PTR));
}

}  // namespace

void PaintGroupBox(HDC dc, const RECT& client, const char* text, HFONT font, const UIGroupBoxLook& look,
                   bool enabled) {
  const RECT r = client;
  // The dialog's face shows around the frame or line.
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ previousFont = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  SIZE extent{0, 0};
  const int length = text ? static_cast<int>(std::strlen(text)) : 0;
  // Without text the extent stays zero, so the frame or line starts at the very top.
  if (length > 0) GetTextExtentPoint32A(dc, text, length, &extent);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT), black = RGB(0, 0, 0);
  const int32_t feel = look.depthFeel;
  if (look.objectType == kLine) {
    const LONG x = CaptionX(r, extent.cx, look.justification, true);
    const LONG y = r.top + extent.cy / 2;
    const bool raised = feel == kRaisedBorder || feel == kRaisedPanel;
    // Left of the caption and right of it (the whole width without one).
    const LONG leftEnd = length > 0 ? x - 3 : r.right, rightStart = length > 0 ? x + extent.cx + 3 : r.right;
    // With the caption 60 wide at 70 in a width of 200, the line runs from 0 to 67 and from 133 to
    // 200. Without a caption the first piece is the whole width and the second is empty.
    for (auto [from, to] : {std::pair<LONG, LONG>{r.left, leftEnd}, std::pair<LONG, LONG>{rightStart, r.right}}) {
      if (feel == kDottedBorder) {
        Line(dc, from, y, to, y, black, true);
        continue;
      }
      Line(dc, from, y, to, y, raised ? light : shadow, false);
      Line(dc, from, y + 1, to, y + 1, raised ? shadow : light, false);
    }
    Caption(dc, text, x, r.top, extent, black, enabled);
  } else {
    const LONG x = CaptionX(r, extent.cx, look.justification, false);
    const LONG top = r.top + extent.cy / 2;
    // The gap is four pixels wider than the text, which is drawn at x + 2, so two stay free on
    // each side.
    const LONG gapFrom = length > 0 ? x : 0, gapTo = length > 0 ? x + extent.cx + 4 : 0;
    switch (feel) {
      case kSunkenPanel:
      case kRaisedPanel: {
        // A panel covers the whole client area, not from top down, and has no gap; its caption is
        // drawn over the fill.
        RECT face = r;
        const bool sunken = feel == kSunkenPanel;
        if (look.hasBackground) {
          // BF_ADJUST shrinks face to the inside of the edge, so the fill does not paint over it.
          DrawEdge(dc, &face, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_ADJUST | BF_RECT);
          HBRUSH fill = CreateSolidBrush(look.background);
          FillRect(dc, &face, fill);
          DeleteObject(fill);
        } else {
          DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (sunken ? DFCS_PUSHED : 0));
        }
        break;
      }
      case kDottedBorder:
        Outline(dc, r.left, top, r.right - 1, r.bottom - 1, black, gapFrom, gapTo, true);
        break;
      default: {
        // Etched: two outlines a pixel apart, the shadow outside when sunken.
        const bool raised = feel == kRaisedBorder;
        // The first outline stops a pixel short at right and bottom to leave room for the second:
        // 0 to 198 and 1 to 199 in a width of 200.
        Outline(dc, r.left, top, r.right - 2, r.bottom - 2, raised ? light : shadow, gapFrom, gapTo, false);
        Outline(dc, r.left + 1, top + 1, r.right - 1, r.bottom - 1, raised ? shadow : light, gapFrom, gapTo, false);
        break;
      }
    }
    Caption(dc, text, x + 2, r.top, extent, GetSysColor(COLOR_WINDOWTEXT), enabled);
  }
  SelectObject(dc, previousFont);
}

HWND CreateGroupBoxWindow(HWND parent, const char* text, const RECT& frame, int id, HFONT font,
                          const UIGroupBoxLook& look) {
  if (!RegisterGroupBoxClass()) return nullptr;
  // WS_CLIPSIBLINGS keeps the full fill of the client area off the sibling controls that lie above
  // the box.
  HWND window = CreateWindowExA(0, kClassName, text ? text : "", WS_CHILD | WS_CLIPSIBLINGS | WS_DISABLED,
                                static_cast<int16_t>(frame.left), static_cast<int16_t>(frame.top),
                                static_cast<int16_t>(frame.right - frame.left),
                                static_cast<int16_t>(frame.bottom - frame.top), parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  if (!window) return nullptr;
  StateOf(window)->look = look;
  if (font) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return window;
}
