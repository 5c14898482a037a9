// Keys: whether a modifier key is held down now, and the key filters of
// text fields.
#pragma once

#include <cstdint>

#include "platform/win/WinWindows.h"

class View;

// The toolkit's event record: a mouse or key message with its two
// parameters, its time in milliseconds and its point in the window's client
// coordinates.
struct UIKeyMessage {
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  uint32_t time = 0;
  int16_t x = 0, y = 0;

  UIKeyMessage() = default;
  // A system message (its window left out) at the point.
  UIKeyMessage(const MSG& msg, POINT point);
  UIKeyMessage(uint32_t message, POINT point);
  UIKeyMessage(uint32_t message, uint64_t wParam, int64_t lParam, POINT point, uint32_t time);
  // A made-up key at (0, 0): a key-down of End (1), Home (4), Backspace,
  // Tab, Page Up (11), Page Down (12), Enter, Escape, the arrows (28 to 31:
  // left, right, up, down) or Delete (127); any other type is the character
  // of that code.
  static UIKeyMessage FromKeyType(int32_t type);

  bool IsKeyEvent() const { return message == WM_KEYDOWN || message == WM_CHAR; }
  bool IsBackspace() const { return IsKey(0x08); }
  bool IsTabKey() const { return IsKey(0x09); }
  bool IsEnterKey() const { return IsKey(0x0D); }
  bool IsEscapeKey() const { return IsKey(0x1B); }
  bool IsEndKey() const { return IsKey(0x23); }
  bool IsHomeKey() const { return IsKey(0x24); }
  bool IsLeftArrow() const { return IsKey(0x25); }
  bool IsUpArrow() const { return IsKey(0x26); }
  bool IsRightArrow() const { return IsKey(0x27); }
  bool IsDownArrow() const { return IsKey(0x28); }
  bool IsDeleteKey() const { return IsKey(0x2E); }
  bool IsArrowKey() const { return message == WM_KEYDOWN && wParam >= 0x25 && wParam <= 0x28; }
  // Keys an edit field always handles itself.
  bool IsEditingKey() const;
  // Keys an edit field leaves to its dialog.
  bool IsDialogKey() const;
  // The modifiers as they were when the event was queued.
  static bool IsControlDown();
  static bool IsShiftDown();
  static bool IsAltDown();
  // The modifiers at this moment.
  static bool IsControlKeyDown();
  static bool IsShiftKeyDown();
  static bool IsAltKeyDown();
  // Whether the character passes the filter; a key-down never does.
  bool PassesKeyFilter(int32_t filter) const;
  // A character that a filter of 1 to 7 refuses.
  bool IsRejectedByKeyFilter(int32_t filter) const;

  POINT GetPoint() const { return POINT{x, y}; }
  // The point in the view's content coordinates.
  POINT GetLocalPoint(const View& view) const;
  bool IsWithinDoubleClickTime(uint32_t lastTime) const;
  bool IsNearPoint(const View& view, POINT lastPoint) const;

 private:
  bool IsKey(uint64_t key) const { return message == WM_KEYDOWN && wParam == key; }
};

bool IsControlKeyDown();


// The keys the toolkit's controls and panels act on (virtual-key codes of
// key-down messages).
enum : uint32_t {
  kKeyCancel = 0x03,
  kKeyBackspace = 0x08,
  kKeyTab = 0x09,
  kKeyEnter = 0x0D,
  kKeyEscape = 0x1B,
  kKeySpace = 0x20,
  kKeyPageUp = 0x21,
  kKeyPageDown = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyDelete = 0x2E,
};
// The host's key code of a tool's key-down as a key message: the named keys
// (Backspace, Enter, Escape, Delete, Page Up to the arrows) arrive as
// key-downs of their virtual keys, everything else as the character of its
// code.
UIKeyMessage KeyMessageOfHostKey(uint32_t key);
// Whether the event is the key-down of the key.
bool IsKeyDown(const UIKeyMessage& event, uint32_t key);
// Whether Shift is held now.
bool IsShiftKeyDown();

// Key filters of text fields (the "KeyFilter" constants of layouts).
enum : int32_t {
  kFilterInteger = 1,
  kFilterAlphaNumeric = 2,
  kFilterPrintingChar = 3,
  kFilterPositiveInteger = 4,
  kFilterNumber = 5,
  kFilterPositiveNumber = 6,
  kFilterPageRange = 7,
};

// Whether a typed character passes the filter. Only characters are
// filtered: editing keys (arrows, Delete, Home...) are key-downs, never
// characters, so no character passes for sharing a code with one of them.
bool PassesKeyFilter(int32_t filter, char16_t character);
