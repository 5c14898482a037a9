// The few process-wide records that the toolkit's native windows and the
// native peers of its controls share, all on the user-interface thread:
// the control notification being dispatched, the native window under
// which new peers are made, the device context of the paint in progress,
// whether the common controls were started, and the mouse drag being
// followed.
#pragma once

#include "platform/win/WinWindows.h"

// The notification of a child control that the window procedure is
// dispatching, for the control's peer to read its details. All zero when
// none is.
void SetCurrentNativeMessage(UINT message, HWND control, WPARAM wParam, LPARAM lParam);
void GetCurrentNativeMessage(UINT& message, HWND& control, WPARAM& wParam, LPARAM& lParam);
void ClearCurrentNativeMessage();

// The top-level native window under which new peers are made, and whether
// it is a modal window.
void SetActiveWindowRecord(HWND window, bool modal);
HWND GetActiveWindowHandle();
bool IsActiveWindowModal();

// The device context of the WM_PAINT in progress; null outside one.
void SetPaintDC(HDC dc);
HDC GetPaintDC();
// A nestable loan of a window's device context for drawing outside a
// paint. The first begin, while no paint's context is current, takes the
// window's context from the system and makes it the current one; the begins
// after it count up, and the last end gives it back and clears the current
// context. While a paint is in progress the begins and ends leave it alone:
// drawing uses the paint's context.
void BeginWindowDC(HWND window);
void EndWindowDC();

// Starts the common controls the first time; always true.
bool InitCommonControlsOnce();

// Following a drag. The window procedure begins it on the button going
// down, records each move and ends it on the button going up (or the
// capture being taken away); the drag loop pumps the window's mouse
// messages until the pointer moved, and learns where it is. With nobody at
// the mouse (the queue runs dry), the button counts as released where the
// pointer last was.
void BeginMouseTracking(POINT point, HWND window);
void TrackMouseMove(POINT point);
void EndMouseTracking(POINT point);
// The pointer's last point; false once the drag has ended (and from then
// on, without fetching messages, until the next drag begins).
bool PumpMessages(POINT& point);
