// The own-drawn window of a surround frame ("KWEL:SurroundFrame"): a ring
// of the highlight colour, as wide as the window's border strips, around
// the control it surrounds. It lies below its siblings, so that the
// control inside shows over it; it takes no mouse input.
#pragma once

#include "platform/win/Windows.h"
#include "platform/win/WinWindows.h"

// The ring's window, hidden and disabled, in the frame, with strips of
// `width` pixels.
HWND CreateSurroundRingWindow(HWND parent, const RECT& frame, int width);
