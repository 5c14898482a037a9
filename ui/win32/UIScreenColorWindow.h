// The own-drawn window of a screen colour field ("KWEL:ScreenColorField"):
// the field's colour over the whole window, inside a push face when the
// field is boxed. A click that ends inside it is posted to the parent as a
// WM_COMMAND of first parameter 0 and the window.
#pragma once

#include "platform/win/Windows.h"
#include "platform/win/WinWindows.h"

// The field behind the window.
class UIScreenColorSource {
 public:
  virtual ~UIScreenColorSource() = default;
  virtual COLORREF ScreenColor() const = 0;
  // A boxed field (atDrawBox).
  virtual bool DrawsBox() const = 0;
};

// The field's window, hidden and disabled.
HWND CreateScreenColorWindow(HWND parent, const RECT& frame, int id, UIScreenColorSource* source);
