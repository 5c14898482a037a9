/*
 * Holds process-wide records in plain globals without a lock, which is why one thread must do all
 * the calls. A lent device context becomes the current paint context for as long as the loan
 * lasts. A drag is one record: the window procedure writes moves and the release into it, and
 * PumpMessages dispatches mouse messages until one of them has changed it.
 */
#include "ui/win32/UINativeState.h"

#include "platform/win/WinCommonControls.h"

namespace {

struct NativeMessage {
  UINT message = 0;
  HWND control = nullptr;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
NativeMessage gCurrentMessage;

HWND gActiveWindow = nullptr;
bool gActiveWindowModal = false;
HDC gPaintDC = nullptr;
// The lent context: its window, the context and the begins that hold it.
struct LentDC {
  HWND window = nullptr;
  HDC dc = nullptr;
  int uses = 0;
};
LentDC gLent;
bool gCommonControlsStarted = false;

struct MouseTracking {
  HWND window = nullptr;
  POINT point{0, 0};
  bool moved = false;
  bool ended = false;
};
MouseTracking gTracking;

}  // namespace

void SetCurrentNativeMessage(UINT message, HWND control, WPARAM wParam, LPARAM lParam) {
  gCurrentMessage = NativeMessage{message, control, wParam, lParam};
}

void GetCurrentNativeMessage(UINT& message, HWND& control, WPARAM& wParam, LPARAM& lParam) {
  message = gCurrentMessage.message;
  control = gCurrentMessage.control;
  wParam = gCurrentMessage.wParam;
  lParam = gCurrentMessage.lParam;
}

void ClearCurrentNativeMessage() { gCurrentMessage = NativeMessage{}; }

void SetActiveWindowRecord(HWND window, bool modal) {
  gActiveWindow = window;
  gActiveWindowModal = modal;
}
HWND GetActiveWindowHandle() { return gActiveWindow; }
bool IsActiveWindowModal() { return gActiveWindowModal; }

void SetPaintDC(HDC dc) { gPaintDC = dc; }
HDC GetPaintDC() { return gPaintDC; }

void BeginWindowDC(HWND window) {
  // Two begins give a count of 2; the first end lowers it to 1 and the second releases the
  // context.
  if (gLent.dc) {
    ++gLent.uses;
    return;
  }
  // During a paint nothing is lent, so the matching end finds no loan and does nothing.
  if (gPaintDC || !window) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  gLent = LentDC{window, dc, 1};
  gPaintDC = dc;
}

void EndWindowDC() {
  if (!gLent.dc || --gLent.uses > 0) return;
  ReleaseDC(gLent.window, gLent.dc);
  // Cleared only if the loan is still the current context; another one set meanwhile stays.
  if (gPaintDC == gLent.dc) gPaintDC = nullptr;
  gLent = LentDC{};
}

bool InitCommonControlsOnce() {
  if (!gCommonControlsStarted) {
    InitCommonControls();
    gCommonControlsStarted = true;
  }
  return true;
}

void BeginMouseTracking(POINT point, HWND window) { gTracking = MouseTracking{window, point, false, false}; }

void TrackMouseMove(POINT point) {
  gTracking.point = point;
  gTracking.moved = true;
}

void EndMouseTracking(POINT point) {
  gTracking.point = point;
  // Set at the end as well, because the loop in PumpMessages waits for this flag alone.
  gTracking.moved = true;
  gTracking.ended = true;
}

bool PumpMessages(POINT& point) {
  while (!gTracking.moved) {
    MSG msg{};
    // Only mouse messages of the tracked window are fetched. Without a window the result counts as
    // an error and ends the drag.
    const BOOL got = gTracking.window ? GetMessageA(&msg, gTracking.window, WM_MOUSEMOVE, WM_MOUSEWHEEL) : -1;
    if (got <= 0) {
      // Nothing more comes from the mouse: the button is up where the
      // pointer was.
      EndMouseTracking(gTracking.point);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  point = gTracking.point;
  // The moved flag stays set here, so later calls skip the loop and answer false at once.
  if (gTracking.ended) return false;
  gTracking.moved = false;
  return true;
}
