/*
 * Runs a text push button from messages alone: the creating function sends the enabled state, font
 * and pushed state, and the window procedure records them in a ButtonState and repaints. The mouse
 * messages follow a press from capture to release. Paint derives the look from that state, the
 * default style bit and the window's own text, which is read afresh each time.
 */
#include "ui/win32/UITextButtonWindow.h"

#include "platform/win/WinControlDrawing.h"
#include "ui/win32/UIWindowClass.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kClassName[] = "KWEL:TextButton";

// The window only borrows the font and does not delete it, so the font must outlive its use here.
// The tracking flag lasts from press to release, while inside follows the cursor during that time;
// pushed is set separately through BM_SETSTATE.
struct ButtonState {
  HFONT font = nullptr;
  bool enabled = true;
  bool pushed = false;
  bool tracking = false;
  bool inside = false;
};

ButtonState* StateOf(HWND window) { return reinterpret_cast<ButtonState*>(GetWindowLongPtrA(window, 0)); }

void Paint(HWND window, HDC dc, const ButtonState& s) {
  RECT r;
  GetClientRect(window, &r);
  const bool pressed = s.pushed || (s.tracking && s.inside);
  // The outline takes one pixel on each side, so the face of a default button is drawn that much
  // smaller.
  if (GetWindowLongPtrA(window, GWL_STYLE) & kTextButtonDefault) {
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  // The push face, raised or sunken; r becomes its inside.
  DrawFrameControl(dc, &r, DFC_BUTTON,
                   DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0) | (s.enabled ? 0 : DFCS_INACTIVE));
  // The buffer holds 255 characters and the terminator; a longer text is cut there.
  std::vector<char> text(256, '\0');
  GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  if (!text[0]) return;
  SelectObject(dc, s.font ? s.font : GetStockObject(SYSTEM_FONT));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  SIZE extent{};
  const int length = static_cast<int>(std::strlen(text.data()));
  GetTextExtentPoint32A(dc, text.data(), length, &extent);
  const LONG x = r.left + (r.right - r.left - extent.cx) / 2;
  // With 20 pixels inside the face and text 13 high, the offset is 7 / 2 = 3, or 4 when pressed.
  // Text taller than the face would give a negative offset, which is limited to -1: 16 against 20
  // gives -2, raised to -1, so the excess runs off the bottom rather than the top.
  const LONG y = r.top + std::max<LONG>((r.bottom - r.top - extent.cy) / 2, -1) + (pressed ? 1 : 0);
  DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text.data()), static_cast<WPARAM>(length), x, y, extent.cx,
             extent.cy, DST_TEXT | (s.enabled ? DSS_NORMAL : DSS_DISABLED));
}

void Repaint(HWND window) { InvalidateRect(window, nullptr, FALSE); }

LRESULT TextButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new ButtonState));
    return 0;
  }
  ButtonState* s = StateOf(window);
  if (message == WM_DESTROY) {
    delete s;
    SetWindowLongPtrA(window, 0, 0);
    return 0;
  }
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case BM_SETSTATE:
      s->pushed = wParam != 0;
      Repaint(window);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      // The second parameter of WM_SETFONT says whether to redraw at once.
      if (lParam) Repaint(window);
      return 0;
    case WM_ENABLE:
      s->enabled = wParam != 0;
      Repaint(window);
      return 0;
    case WM_LBUTTONDOWN:
      // A press on a disabled button starts no tracking, so the moves and the release that follow
      // are ignored too.
      if (!s->enabled) return 0;
      SetCapture(window);
      s->tracking = s->inside = true;
      Repaint(window);
      return 0;
    case WM_MOUSEMOVE: {
      if (!s->tracking) return 0;
      RECT r;
      GetClientRect(window, &r);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const bool inside = p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom;
      // Repaints only when the cursor crosses the edge, not on each move.
      if (inside != s->inside) {
        s->inside = inside;
        Repaint(window);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_CANCELMODE: {
      if (!s->tracking) return 0;
      // Handles the release point as a last move, so that the click is judged by where the button
      // came up.
      if (message == WM_LBUTTONUP) SendMessageA(window, WM_MOUSEMOVE, wParam, lParam);
      const bool clicked = message == WM_LBUTTONUP && s->inside;
      // The press is ended before the parent hears of the click, so a second release or cancel
      // finds no tracking and reports nothing.
      s->tracking = s->inside = false;
      if (GetCapture() == window) ReleaseCapture();
      Repaint(window);
      // For a parent on the same thread this calls its window procedure directly, and the handler
      // may destroy this button. The state must therefore not be touched after this line.
      if (clicked) SendNotifyMessageA(GetParent(window), WM_COMMAND, 0, reinterpret_cast<LPARAM>(window));
      return 0;
    }
    case WM_ERASEBKGND: return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) Paint(window, dc, *s);
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterTextButtonClass() {
  static bool registered = false;
  return RegisterOwnDrawnClass(registered, kClassName, &TextButtonProc, 4);
}

HWND CreateTextButtonWindow(HWND parent, const char* text, const RECT& frame, int id, bool isDefault, HFONT font,
                            bool pushed) {
  if (!RegisterTextButtonClass()) return nullptr;
  // A null text becomes an empty one, for which Paint draws the face alone.
  HWND window = CreateWindowExA(0, kClassName, text ? text : "", WS_CHILD | WS_DISABLED | (isDefault ? kTextButtonDefault : 0),
                                frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  if (!window) return nullptr;
  // WM_ENABLE keeps the face's look in step with the window's state.
  SendMessageA(window, WM_ENABLE, FALSE, 0);
  // No redraw is asked for, as the window is still hidden.
  if (font) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageA(window, BM_SETSTATE, pushed, 0);
  return window;
}
