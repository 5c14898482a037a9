/*
 * Turns raw window messages into the press state that a push-like window draws from and into one
 * click for its parent. The caller passes its own UIPushFlags with each message; a press captures
 * the mouse, moves update the inside flag, and a release or cancel ends the tracking. A true
 * result means the message is used up, even when nothing changed.
 */
#include "ui/win32/UIPushTracking.h"

namespace {
void Repaint(HWND window) { InvalidateRect(window, nullptr, FALSE); }
}  // namespace

bool HandlePushMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UIPushFlags& s, bool takesClicks) {
  switch (message) {
    case BM_SETSTATE:
      s.pushed = wParam != 0;
      Repaint(window);
      return true;
    case WM_ENABLE:
      s.enabled = wParam != 0;
      Repaint(window);
      return true;
    case WM_LBUTTONDOWN:
      if (!s.enabled || !takesClicks) return true;
      SetCapture(window);
      s.tracking = s.inside = true;
      Repaint(window);
      return true;
    case WM_MOUSEMOVE: {
      if (!s.tracking) return true;
      RECT r;
      GetClientRect(window, &r);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const bool inside = p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom;
      if (inside != s.inside) {
        s.inside = inside;
        Repaint(window);
      }
      return true;
    }
    case WM_LBUTTONUP:
    case WM_CANCELMODE: {
      if (!s.tracking) return true;
      // The release point may differ from the last move, so it is run through the move case first
      // to bring the inside flag up to date.
      if (message == WM_LBUTTONUP) HandlePushMessage(window, WM_MOUSEMOVE, wParam, lParam, s, takesClicks);
      const bool clicked = message == WM_LBUTTONUP && s.inside;
      s.tracking = s.inside = false;
      if (GetCapture() == window) ReleaseCapture();
      Repaint(window);
      // Posting lets this call return before the parent acts on the click.
      if (clicked) PostMessageA(GetParent(window), WM_COMMAND, 0, reinterpret_cast<LPARAM>(window));
      return true;
    }
    default: return false;
  }
}
