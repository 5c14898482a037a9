#include "ui/toolkit/UIKeyboard.h"

#include "platform/win/Windows.h"

bool IsControlKeyDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }
