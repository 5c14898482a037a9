// What the editing tools read of the pointer and the keys: the session's
// page view, the drag loop that polls the pointer while the button is held,
// and the modifier keys as they are now.
#pragma once

#include <cstdint>

#include "binding/ViewCalls.h"
#include "pdfmodel/cos/HostVersion.h"
#include "session/XADocSession.h"
#include "ui/toolkit/UIKeyboard.h"

// The arrow keys' codes of a key-down.
enum : uint16_t { kArrowLeft = 37, kArrowUp = 38, kArrowRight = 39, kArrowDown = 40 };

inline AVPageView SessionPageView(const XADocSession& session) {
  return session.GetView() ? AVDocGetPageView(session.GetView()) : nullptr;
}

inline bool ShiftKeyHeld() { return UIKeyMessage::IsShiftKeyDown(); }
inline bool AltKeyHeld() { return UIKeyMessage::IsAltKeyDown(); }
inline bool ControlKeyHeld() { return UIKeyMessage::IsControlKeyDown(); }

// Polls the pointer while the button stays down, from the press at (x, y):
// a round (x, y, shift, alt) runs each time the position, the Shift key or
// the Alt key changed since the last one. Answers whether the pointer
// moved at all.
template <class Round>
bool PollPointer(AVPageView view, int32_t x, int32_t y, Round&& round) {
  int32_t lastX = x, lastY = y;
  bool lastShift = ShiftKeyHeld(), lastAlt = AltKeyHeld(), moved = false;
  while (AVSysMouseIsStillDown()) {
    int32_t px = lastX, py = lastY;
    PageViewGetMousePosition(view, &px, &py);
    const bool shift = ShiftKeyHeld(), alt = AltKeyHeld();
    if (px == lastX && py == lastY && shift == lastShift && alt == lastAlt) continue;
    if (px != x || py != y) moved = true;
    lastX = px, lastY = py, lastShift = shift, lastAlt = alt;
    round(px, py, shift, alt);
  }
  return moved;
}

// A marker dragged from the press at (x, y): it follows the pointer as an
// exclusive-or crosshair and, when the pointer moved, goes to the release
// point. Each movement is told to `moved` (x, y) first.
template <class Moved>
void DragMarker(AVPageView view, XAMarker& marker, int32_t x, int32_t y, Moved&& moved) {
  ASFixedPoint shown{};
  bool drawn = false;
  int32_t endX = x, endY = y;
  PollPointer(view, x, y, [&](int32_t px, int32_t py, bool, bool) {
    moved(px, py);
    if (drawn) marker.DrawXorAt(shown);
    PageViewDevicePointToPage(view, px, py, &shown);
    marker.DrawXorAt(shown);
    drawn = true;
    endX = px, endY = py;
  });
  if (!drawn) return;
  marker.DrawXorAt(shown);
  marker.MoveToDevicePoint(endX, endY);
}
inline void DragMarker(AVPageView view, XAMarker& marker, int32_t x, int32_t y) {
  DragMarker(view, marker, x, y, [](int32_t, int32_t) {});
}
