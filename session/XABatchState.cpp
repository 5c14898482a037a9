/*
 * Holds the one batch state and polls the message queue for a stop request.
 */
#include "session/XABatchState.h"

#include "platform/win/WinWindows.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIKeyboard.h"

XABatchState& XABatchState::Instance() {
  static XABatchState state;
  return state;
}

bool XABatchState::PollCancel() {
  if (!IsRunning()) return false;
  if (fCancelled) return true;
  const bool escape = PollEscapeKey();
  // A click on Stop reaches its handler, which calls Cancel.
  if (fStop) fStop->FlushNativeMessages();
  // The Stop handler may have set the flag during the flush, so it is only ever raised here.
  if (escape) fCancelled = true;
  return fCancelled;
}

bool PollEscapeKey() {
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE | PM_NOYIELD)) {
    // Key-downs queued behind the Escape stay there.
    if (UIKeyMessage(msg, msg.pt).IsEscapeKey()) return true;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return false;
}
