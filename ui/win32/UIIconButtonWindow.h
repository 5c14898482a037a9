// The own-drawn window of a picture button ("KWEL:IconButton"): its
// picture centred on the face colour, the pushed picture while the button
// is pushed or the left button is held down inside it. Only a boxed button
// takes clicks, shows a raised or sunken edge and has a disabled look (the
// disabled pictures, embossed by the system when the button has none of
// its own). A click that ends inside the window is posted to the parent as
// a WM_COMMAND of first parameter 0 and the button's window.
#pragma once

#include "platform/win/Windows.h"
#include "platform/win/WinWindows.h"

// The style bit of the default button.
inline constexpr DWORD kIconButtonDefault = 0x1;

// The four pictures of a button (null where missing), owned by whoever
// holds them.
struct UIIconImages {
  HBITMAP normal = nullptr;
  HBITMAP disabled = nullptr;
  HBITMAP pushed = nullptr;
  HBITMAP disabledPushed = nullptr;
  // The disabled pictures are the button's own, not the normal ones to be
  // embossed.
  bool ownDisabled = false;
};

// The control behind a picture button's window.
class UIIconButtonSource {
 public:
  virtual ~UIIconButtonSource() = default;
  // The pictures, freshly loaded; the window owns them from now on.
  virtual UIIconImages LoadIconImages() = 0;
  // A boxed button (atDrawBox).
  virtual bool DrawsBox() const = 0;
  // A picture that replaces the others for one paint (the caller deletes
  // it); null for none.
  virtual HBITMAP LoadPaintOverride() = 0;
};

// The button's window, hidden and disabled, with the pushed state
// (BM_SETSTATE); BM_SETIMAGE loads the pictures from the source.
HWND CreateIconButtonWindow(HWND parent, const RECT& frame, int id, bool isDefault, bool pushed,
                            UIIconButtonSource* source);
