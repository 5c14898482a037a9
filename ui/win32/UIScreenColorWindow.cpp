/*
 * Shows one colour supplied by a UIScreenColorSource and passes presses on to HandlePushMessage.
 * The window procedure makes a ColorState at WM_CREATE and keeps its pointer in the window's extra
 * bytes; the creating function then fills in the source. Until that is done, messages get default
 * handling, so the source has to be set before any message that should change the flags.
 */
#include "ui/win32/UIScreenColorWindow.h"

#include "platform/win/WinControlDrawing.h"
#include "ui/win32/UIPushTracking.h"
#include "ui/win32/UIWindowClass.h"

namespace {

constexpr char kClassName[] = "KWEL:ScreenColorField";

struct ColorState {
  UIScreenColorSource* source = nullptr;
  UIPushFlags flags;
};

ColorState* StateOf(HWND window) { return reinterpret_cast<ColorState*>(GetWindowLongPtrA(window, 0)); }

// The colour is asked for at each paint, so a changed colour shows only once the window is
// invalidated. A boxed field keeps a two-pixel edge of the push face: a 40 by 20 client area is
// filled from (2, 2) to (38, 18).
void Paint(HWND window, HDC dc, const ColorState& s) {
  RECT r;
  GetClientRect(window, &r);
  if (s.source->DrawsBox()) {
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (s.flags.Pressed() ? DFCS_PUSHED : 0));
    r = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  }
  HBRUSH brush = CreateSolidBrush(s.source->ScreenColor());
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

LRESULT ScreenColorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new ColorState));
    return 0;
  }
  ColorState* s = StateOf(window);
  if (message == WM_DESTROY) {
    delete s;
    // Messages still arrive after WM_DESTROY; the cleared slot sends them to the default procedure
    // instead of the deleted state.
    SetWindowLongPtrA(window, 0, 0);
    return 0;
  }
  if (!s || !s->source) return DefWindowProcA(window, message, wParam, lParam);
  if (HandlePushMessage(window, message, wParam, lParam, s->flags, true)) return 0;
  switch (message) {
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

HWND CreateScreenColorWindow(HWND parent, const RECT& frame, int id, UIScreenColorSource* source) {
  static bool registered = false;
  if (!RegisterOwnDrawnClass(registered, kClassName, &ScreenColorProc, sizeof(LONG_PTR))) return nullptr;
  HWND window = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_CLIPSIBLINGS | WS_DISABLED,
                                static_cast<int16_t>(frame.left), static_cast<int16_t>(frame.top),
                                static_cast<int16_t>(frame.right - frame.left),
                                static_cast<int16_t>(frame.bottom - frame.top), parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  if (!window) return nullptr;
  StateOf(window)->source = source;
  // WS_DISABLED at creation sends no WM_ENABLE and the flag starts out true, so it is cleared
  // here, after the source is set.
  SendMessageA(window, WM_ENABLE, FALSE, 0);
  return window;
}
