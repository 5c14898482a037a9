#include "ui/toolkit/UIKeyboard.h"

#include "platform/win/Windows.h"
#include "platform/win/WinWindows.h"

bool IsControlKeyDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

bool PassesKeyFilter(int32_t filter, char16_t c) {
  const bool digit = c >= u'0' && c <= u'9';
  switch (filter) {
    case kFilterInteger: return digit || c == u'+' || c == u'-';
    case kFilterAlphaNumeric: return digit || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    case kFilterPositiveInteger: return digit || c == u'+';
    case kFilterNumber: return digit || c == u'+' || c == u'-' || c == u'.';
    case kFilterPositiveNumber: return digit || c == u'+' || c == u'.';
    case kFilterPageRange: return digit || c == u',' || c == u'-';
    default: return true;
  }
}

bool IsShiftKeyDown() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

bool IsKeyDown(const UIKeyMessage& event, uint32_t key) { return event.message == WM_KEYDOWN && event.wParam == key; }
