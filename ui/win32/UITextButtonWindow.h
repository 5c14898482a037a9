// The own-drawn window of a push button ("KWEL:TextButton"): a raised face
// with its text, pressed while the button is pushed or the left button is
// held down inside it, a black outline for a modal window's default
// button. A click that ends inside the window tells the parent with a
// WM_COMMAND of first parameter 0 and the button's window; one that ends
// outside, or is cancelled, tells nothing.
#pragma once

#include "platform/win/WinGdiText.h"
#include "platform/win/WinWindows.h"

// The style bit of the default button.
inline constexpr DWORD kTextButtonDefault = 0x1;

// Registers the class the first time; false when it cannot be.
bool RegisterTextButtonClass();
// The button's window, hidden and disabled, with the text, the font (null:
// the system font) and the pushed state.
HWND CreateTextButtonWindow(HWND parent, const char* text, const RECT& frame, int id, bool isDefault, HFONT font,
                            bool pushed);
