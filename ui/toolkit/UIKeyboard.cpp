/*
 * Wraps Windows mouse and key messages in UIKeyMessage and answers questions about them: which
 * key, which modifiers, whether a character suits a field, whether two clicks belong together.
 * Key-downs carry virtual keys and WM_CHAR carries characters, so the message is tested along with
 * the number: 0x2E is Delete in one and a full stop in the other. Modifier tests read the top bit
 * of the key state, either as of the thread's last retrieved message or at this moment.
 */
#include "ui/toolkit/UIKeyboard.h"

#include "platform/win/Windows.h"
#include "platform/win/WinWindows.h"
#include "ui/toolkit/View.h"

bool IsControlKeyDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

// Judges one character without its position, so kFilterInteger lets a minus through even in the
// middle of a number. A filter with no case here accepts every character.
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

UIKeyMessage KeyMessageOfHostKey(uint32_t key) {
  // The range from Page Up to Down also takes in End, Home and the other arrows. Thus 0x24 becomes
  // a key-down of Home, while 0x41 becomes the character A.
  const bool named = key == kKeyBackspace || key == kKeyEnter || key == kKeyEscape || key == kKeyDelete ||
                     (key >= kKeyPageUp && key <= kKeyDown);
  return UIKeyMessage(named ? WM_KEYDOWN : WM_CHAR, key, 0, POINT{0, 0}, 0);
}

bool IsKeyDown(const UIKeyMessage& event, uint32_t key) { return event.message == WM_KEYDOWN && event.wParam == key; }

UIKeyMessage::UIKeyMessage(const MSG& msg, POINT point)
    : message(msg.message),
      wParam(msg.wParam),
      lParam(msg.lParam),
      time(msg.time),
      x(static_cast<int16_t>(point.x)),
      y(static_cast<int16_t>(point.y)) {}

UIKeyMessage::UIKeyMessage(uint32_t message, POINT point)
    : message(message), x(static_cast<int16_t>(point.x)), y(static_cast<int16_t>(point.y)) {}

UIKeyMessage::UIKeyMessage(uint32_t message, uint64_t wParam, int64_t lParam, POINT point, uint32_t time)
    : message(message),
      wParam(wParam),
      lParam(lParam),
      time(time),
      x(static_cast<int16_t>(point.x)),
      y(static_cast<int16_t>(point.y)) {}

// A table is needed because the two orders differ: types 29 and 30 are right and up, but virtual
// key 0x26 is up and 0x27 is right.
UIKeyMessage UIKeyMessage::FromKeyType(int32_t type) {
  // Key types that stand for a key rather than a character.
  static const struct {
    int32_t type;
    uint32_t key;
  } kKeys[] = {{1, 0x23}, {4, 0x24},  {8, 0x08},  {9, 0x09},  {11, 0x21}, {12, 0x22}, {13, 0x0D},
               {27, 0x1B}, {28, 0x25}, {29, 0x27}, {30, 0x26}, {31, 0x28}, {127, 0x2E}};
  for (const auto& k : kKeys)
    if (k.type == type) return UIKeyMessage(WM_KEYDOWN, k.key, 0, POINT{0, 0}, 0);
  return UIKeyMessage(WM_CHAR, static_cast<uint64_t>(static_cast<uint32_t>(type)), 0, POINT{0, 0}, 0);
}

// Page Up and Page Down satisfy IsDialogKey as well, so a caller using both tests must choose
// which to ask first.
bool UIKeyMessage::IsEditingKey() const {
  return message == WM_KEYDOWN && (wParam == 0x08 || (wParam >= 0x21 && wParam <= 0x28) || wParam == 0x2E);
}

bool UIKeyMessage::IsDialogKey() const {
  return message == WM_KEYDOWN &&
         (wParam == 0x03 || wParam == 0x09 || wParam == 0x0D || wParam == 0x1B || wParam == 0x21 || wParam == 0x22);
}

bool UIKeyMessage::IsControlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool UIKeyMessage::IsShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool UIKeyMessage::IsAltDown() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }
bool UIKeyMessage::IsControlKeyDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }
bool UIKeyMessage::IsShiftKeyDown() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }
bool UIKeyMessage::IsAltKeyDown() { return (GetAsyncKeyState(VK_MENU) & 0x8000) != 0; }

bool UIKeyMessage::PassesKeyFilter(int32_t filter) const {
  return message == WM_CHAR && ::PassesKeyFilter(filter, static_cast<char16_t>(wParam));
}

// Not the plain opposite of PassesKeyFilter: a key-down neither passes nor is rejected, and a
// filter outside 1 to 7 rejects nothing.
bool UIKeyMessage::IsRejectedByKeyFilter(int32_t filter) const {
  return filter >= 1 && filter <= 7 && message == WM_CHAR && !PassesKeyFilter(filter);
}

POINT UIKeyMessage::GetLocalPoint(const View& view) const {
  int32_t px = x, py = y;
  view.DeviceToContent(px, py);
  return POINT{px, py};
}

bool UIKeyMessage::IsWithinDoubleClickTime(uint32_t lastTime) const {
  // Unsigned subtraction survives the wrap of the millisecond counter: time 0x10 after 0xFFFFFFF0
  // gives 0x20, or 32 ms.
  return static_cast<uint32_t>(time - lastTime) <= GetDoubleClickTime();
}

// lastPoint must already be in the view's content coordinates, because the event's own point is
// converted to them before the two are compared.
bool UIKeyMessage::IsNearPoint(const View& view, POINT lastPoint) const {
  const POINT local = GetLocalPoint(view);
  const auto distance = [](LONG a, LONG b) { return a > b ? a - b : b - a; };
  return distance(local.x, lastPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         distance(local.y, lastPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}
