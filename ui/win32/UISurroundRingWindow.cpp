/*
 * Draws a hollow rectangle in the system highlight colour and swallows the basic left-button and
 * move messages. The strip width is the window's only state: it sits in the extra bytes as a plain
 * number, stored after creation and read at each paint.
 */
#include "ui/win32/UISurroundRingWindow.h"

#include "ui/win32/UIWindowClass.h"

namespace {

constexpr char kClassName[] = "KWEL:SurroundFrame";

// For a 100 by 50 client area and a width of 3, the right strip spans x 97 to 100 and the bottom
// one y 47 to 50. The strips overlap at the corners, which does no harm in a single colour. The
// system owns the brush, so it is not deleted.
void Paint(HWND window, HDC dc) {
  RECT r;
  GetClientRect(window, &r);
  const LONG w = static_cast<LONG>(GetWindowLongPtrA(window, 0));
  const RECT strips[] = {
      {r.left, r.top, r.left + w, r.bottom},
      {r.left, r.top, r.right, r.top + w},
      {r.right - w, r.top, r.right, r.bottom},
      {r.left, r.bottom - w, r.right, r.bottom},
  };
  for (const RECT& strip : strips) FillRect(dc, &strip, GetSysColorBrush(COLOR_HIGHLIGHT));
}

LRESULT RingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Reports the background as erased, which leaves the area within the ring unpainted.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) Paint(window, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

HWND CreateSurroundRingWindow(HWND parent, const RECT& frame, int width) {
  static bool registered = false;
  if (!RegisterOwnDrawnClass(registered, kClassName, &RingProc, sizeof(LONG_PTR))) return nullptr;
  HWND window = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_DISABLED, static_cast<int16_t>(frame.left),
                                static_cast<int16_t>(frame.top), static_cast<int16_t>(frame.right - frame.left),
                                static_cast<int16_t>(frame.bottom - frame.top), parent, nullptr, nullptr, nullptr);
  if (window) SetWindowLongPtrA(window, 0, width);
  return window;
}
