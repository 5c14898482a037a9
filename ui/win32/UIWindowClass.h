// The window classes of the toolkit's own-drawn child windows.
#pragma once

#include "platform/win/WinWindows.h"

// Registers the class once (the caller's flag remembers it; a failed
// registration is tried again next time): redrawn whole when resized, with
// the arrow cursor and `extraBytes` of window data. `style` adds the DC
// choice (CS_PARENTDC or CS_CLASSDC).
bool RegisterOwnDrawnClass(bool& registered, const char* name, WNDPROC procedure, int extraBytes,
                           UINT style = CS_PARENTDC);
