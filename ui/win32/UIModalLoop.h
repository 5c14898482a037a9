// The message loop of a modal window: it shows the window and dispatches
// the queued messages until the window is hidden or destroyed. While it
// runs, the window is the current modal window, the owner's windows take no
// input, and whenever the queue is empty the idle work runs (deferred
// notifications, the idle channel; a timer tick runs the late idle channel). A quit
// message (WM_QUIT) ends the loop too, and is posted again so that the
// loops outside it, up to the application's own, end as well. Without a
// screen nobody waits at the keyboard: when the queue runs dry the loop asks
// the idle procedure (the part of the user that the host program or a test
// plays) for more, and a loop left with nothing to do hides its window.
#pragma once

#include "platform/win/WinWindows.h"

using UIModalIdleProcedure = bool (*)(HWND window, void* clientData);

// Answers the quit message's exit code when a quit ended the loop, else 0
// with `quit` false.
int RunModalMessageLoop(HWND window, bool& quit);
// Ends the innermost loop when the window is visible (hiding it).
void LeaveModalLoop(HWND window);
int GetModalDepth();
// The window of the innermost loop; null when none runs.
HWND GetCurrentModalWindow();
// The owner for a new modal window: the desktop without a host main window;
// the host's main window when no loop runs; else the current modal window,
// or the foreground window.
HWND GetModalOwnerWindow();
// The top-left of a rectangle of the size centred across the desktop's work
// area and a third of the way down it.
void CenterInWorkArea(int width, int height, POINT& topLeft);
// The procedure asked when the queue is empty; it answers false when it has
// nothing more to do.
void SetModalIdleProcedure(UIModalIdleProcedure procedure, void* clientData);
// The procedure set now, for a nested loop to put back.
UIModalIdleProcedure GetModalIdleProcedure(void** clientData);
