// The mouse handling that the own-drawn push-like windows share (picture
// buttons and screen colour fields): a press captures the mouse, the
// window is drawn pressed while the cursor stays inside, and a release
// inside posts the click to the parent as a WM_COMMAND of first parameter
// 0 and the window; a release outside or a cancelled press tells nothing.
#pragma once

#include "platform/win/Windows.h"
#include "platform/win/WinWindows.h"

struct UIPushFlags {
  bool enabled = true;
  bool pushed = false;
  bool tracking = false;
  bool inside = false;
  // Drawn pressed: pushed, or held down with the cursor inside.
  bool Pressed() const { return pushed || (tracking && inside); }
};

// Handles the mouse, enable and push-state messages (BM_SETSTATE); true
// when the message was one of them. `takesClicks` false ignores presses.
bool HandlePushMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UIPushFlags& flags,
                       bool takesClicks);
