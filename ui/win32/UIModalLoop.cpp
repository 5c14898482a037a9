#include "ui/win32/UIModalLoop.h"

#include "binding/HostBinding.h"
#include "foundation/base/GModule.h"

namespace {
int gDepth = 0;
HWND gModalWindow = nullptr;
UIModalIdleProcedure gIdle = nullptr;
void* gIdleData = nullptr;

// The windows a modal loop disables: every top-level window but the modal
// one that is the owner itself or owned by it.
struct Enabling {
  HWND owner;
  HWND excluded;
  BOOL enable;
};
BOOL EnableOwned(HWND window, LPARAM data) {
  const auto* e = reinterpret_cast<const Enabling*>(data);
  if (window != e->excluded && (window == e->owner || GetWindow(window, GW_OWNER) == e->owner))
    EnableWindow(window, e->enable);
  return TRUE;
}

// The host's main window, when it is a window.
HWND HostFrame() {
  HWND frame = gHostBinding.hostMainWindow;
  return IsWindow(frame) ? frame : nullptr;
}
}  // namespace

void SetModalIdleProcedure(UIModalIdleProcedure procedure, void* clientData) {
  gIdle = procedure;
  gIdleData = clientData;
}

UIModalIdleProcedure GetModalIdleProcedure(void** clientData) {
  if (clientData) *clientData = gIdleData;
  return gIdle;
}

int GetModalDepth() { return gDepth; }
HWND GetCurrentModalWindow() { return gModalWindow; }

HWND GetModalOwnerWindow() {
  HWND frame = HostFrame();
  if (!frame) return GetDesktopWindow();
  if (gDepth == 0) return frame;
  if (IsWindow(gModalWindow)) return gModalWindow;
  return GetForegroundWindow();
}

void CenterInWorkArea(int width, int height, POINT& topLeft) {
  RECT work{0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  topLeft.x = work.left + ((work.right - work.left) - width) / 2;
  topLeft.y = work.top + ((work.bottom - work.top) - height) / 3;
}

void LeaveModalLoop(HWND window) {
  if (!IsWindow(window) || !IsWindowVisible(window)) return;
  ShowWindow(window, SW_HIDE);
  if (gDepth > 0) --gDepth;
}

int RunModalMessageLoop(HWND window, bool& quit) {
  quit = false;
  if (!IsWindow(window)) return 0;
  const int level = ++gDepth;
  ShowWindow(window, SW_SHOWNORMAL);
  // While the loop runs, the owner and the owner's other windows take no
  // input.
  HWND owner = GetWindow(window, GW_OWNER);
  const bool disabling = IsWindow(owner) && owner != GetDesktopWindow();
  Enabling enabling{owner, window, FALSE};
  if (disabling) EnumWindows(&EnableOwned, reinterpret_cast<LPARAM>(&enabling));
  HWND previousModal = gModalWindow;
  gModalWindow = window;
  int exitCode = 0;
  try {
    bool afterTimer = false;
    while (gDepth == level && IsWindow(window) && IsWindowVisible(window)) {
      // The idle work runs whenever the queue is empty, but not straight
      // after a timer tick, whose late idle work just ran.
      if (!afterTimer && HIWORD(GetQueueStatus(QS_ALLEVENTS)) == 0) {
        FlushDeferredNotifications();
        BroadcastIdle();
        if (gDepth != level || !IsWindow(window)) break;
        WaitMessage();
      }
      afterTimer = false;
      MSG msg{};
      const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
      if (got == 0) {
        // Leave, and let the loops outside see the quit as well.
        quit = true;
        exitCode = static_cast<int>(msg.wParam);
        PostQuitMessage(exitCode);
        break;
      }
      if (got == -1) {
        if (gIdle && gIdle(window, gIdleData)) continue;
        break;  // nobody is there to act
      }
      if (msg.message == WM_TIMER) {
        BroadcastIdleLate();
        afterTimer = true;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  } catch (...) {
    gModalWindow = previousModal;
    if (disabling) {
      enabling.enable = TRUE;
      EnumWindows(&EnableOwned, reinterpret_cast<LPARAM>(&enabling));
    }
    if (gDepth == level) --gDepth;
    if (IsWindow(window)) ShowWindow(window, SW_HIDE);
    throw;
  }
  gModalWindow = previousModal;
  if (disabling) {
    enabling.enable = TRUE;
    EnumWindows(&EnableOwned, reinterpret_cast<LPARAM>(&enabling));
    SetForegroundWindow(owner);
  }
  if (gDepth == level) --gDepth;
  if (IsWindow(window)) ShowWindow(window, SW_HIDE);
  return exitCode;
}
