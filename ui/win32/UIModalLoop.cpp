#include "ui/win32/UIModalLoop.h"

namespace {
int gDepth = 0;
UIModalIdleProcedure gIdle = nullptr;
void* gIdleData = nullptr;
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
  int exitCode = 0;
  while (gDepth == level && IsWindow(window) && IsWindowVisible(window)) {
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
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (gDepth == level) --gDepth;
  if (IsWindow(window)) ShowWindow(window, SW_HIDE);
  return exitCode;
}
