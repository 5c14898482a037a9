// Keys: whether a modifier key is held down now, and the key filters of
// text fields.
#pragma once

#include <cstdint>

// The toolkit's event record: a mouse or key message with its two
// parameters, its time in milliseconds and its point in the window's client
// coordinates.
struct UIKeyMessage {
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  uint32_t time = 0;
  int16_t x = 0, y = 0;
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
