/*
 * Implements the scroll bar, progress bar, tab control and up-down control as window procedures,
 * plus a small theming entry point. A class table near the end pairs the four class names with
 * their procedures and reserves window data, in which a pointer to heap state is kept from
 * WM_NCCREATE until WM_NCDESTROY. In between, a procedure fetches that state, changes it as
 * messages ask, and invalidates the window so that WM_PAINT redraws from the state through Fill.
 * User input travels to the parent: as scroll messages, or as WM_NOTIFY, whose answer can refuse a
 * tab change or an up-down step. Beyond the state per window there are process-wide maps for
 * subclassed buddies and theme switches, and a start counter.
 */
#include "platform/win/WinCommonControls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/win/WinGdiText.h"
#include "platform/win/Windows.h"

namespace {

int gCommonControlsStarts = 0;

// Each control keeps its state behind the first value of its window data.
template <class T>
T* StateOf(HWND window) {
  // Offset 0 needs a class registered with at least a pointer's worth of extra bytes; the class
  // table asks for 8. After KeepState has handled WM_NCDESTROY this gives null, which is why the
  // procedures test the result before using it.
  return reinterpret_cast<T*>(GetWindowLongPtrA(window, 0));
}

// Owns the state's lifetime: the object is allocated on WM_NCCREATE and deleted on WM_NCDESTROY.
// Procedures call it before they look at the state, because on creation there is none yet.
template <class T>
LRESULT KeepState(HWND window, UINT message) {
  if (message == WM_NCCREATE) SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new T));
  if (message == WM_NCDESTROY) {
    delete StateOf<T>(window);
    // Clearing the slot makes a message that arrives after the deletion take the null path to
    // DefWindowProcA instead of reading freed memory.
    SetWindowLongPtrA(window, 0, 0);
  }
  // WM_NCCREATE must answer TRUE, or the window's creation is abandoned.
  return TRUE;
}

// Drawing helpers: everything is made of one-pixel rectangles, which the
// surfaces take as pixels.
void Fill(HDC dc, LONG left, LONG top, LONG right, LONG bottom, int color) {
  const RECT r{left, top, right, bottom};
  // Empty or inverted rectangles draw nothing, so callers may pass geometry that has collapsed in
  // a very small window without checking it first.
  if (right > left && bottom > top) FillRect(dc, &r, GetSysColorBrush(color));
}

// A raised (or, pressed, sunken) button face.
void Bevel(HDC dc, const RECT& r, bool pressed) {
  // The order matters: the face comes first, then the light top and left edges, then the dark
  // ones, which therefore own the top right and bottom left corners.
  Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  // Swapping the light and dark edges is what makes the face look sunken.
  const int light = pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  const int dark = pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW;
  Fill(dc, r.left, r.top, r.right, r.top + 1, light);
  Fill(dc, r.left, r.top, r.left + 1, r.bottom, light);
  Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, dark);
  Fill(dc, r.right - 1, r.top, r.right, r.bottom, dark);
  if (!pressed) {
    // A raised face gets a second, softer shadow line just inside the dark edge; a pressed one
    // stays flat there.
    Fill(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, COLOR_BTNSHADOW);
    Fill(dc, r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, COLOR_BTNSHADOW);
  }
}

// Names the way the tip of the triangle points.
enum class Direction { kUp, kDown, kLeft, kRight };

// A small solid triangle centred in the rectangle.
void Arrow(HDC dc, const RECT& r, Direction direction, bool enabled) {
  const int color = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // The size is the number of rows, a quarter of the shorter side and at least 1. In a 16 by 16
  // box it is 4, and the rows are 1, 3, 5 and 7 pixels wide, starting from the tip.
  const LONG size = std::max<LONG>(1, std::min(r.right - r.left, r.bottom - r.top) / 4);
  for (LONG i = 0; i < size; ++i) {
    switch (direction) {
      // Row i lies i pixels from the tip and reaches i pixels to both sides of the centre. With cy
      // = 8 and size 4, the upward arrow fills rows 6 to 9; the other directions mirror or turn
      // this.
      case Direction::kUp: Fill(dc, cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1, color); break;
      case Direction::kDown: Fill(dc, cx - i, cy + size / 2 - i, cx + i + 1, cy + size / 2 - i + 1, color); break;
      case Direction::kLeft: Fill(dc, cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1, color); break;
      case Direction::kRight: Fill(dc, cx + size / 2 - i, cy - i, cx + size / 2 - i + 1, cy + i + 1, color); break;
    }
  }
}

// The coordinates are signed: while a control holds the mouse capture, the pointer may be left of
// or above the client area.
POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
// The right and bottom edges are outside, so two tabs sharing an edge never both claim the same
// pixel.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom; }

// Fills in the sender's fields and returns the parent's answer. Without a parent the answer is 0,
// which callers read as consent. The header may be the first member of a larger structure, as in
// NMUPDOWN, so the parent can cast the pointer back and change the fields behind it.
LRESULT NotifyParent(HWND window, int code, NMHDR* header) {
  header->hwndFrom = window;
  header->idFrom = static_cast<uintptr_t>(static_cast<unsigned>(GetDlgCtrlID(window)));
  header->code = code;
  HWND parent = GetParent(window);
  return parent ? SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

// ---- Scroll bar ----

struct ScrollBarState {
  // The position stays between minimum and maximum; if the maximum lies below the minimum, it
  // rests on the minimum.
  int minimum = 0, maximum = 100, position = 0;
  // While the left button is down: the part pressed, and for the thumb
  // the offset of the pointer inside it and the position shown.
  int pressed = -1;
  int grip = 0, trackPosition = 0;
};

// The order follows the bar from start to end, and the values index the table of scroll codes in
// ScrollBarProc, so the two must change together.
enum ScrollPart { kArrowBefore, kPageBefore, kThumb, kPageAfter, kArrowAfter };

// Measures run along the bar's long axis from its start, whichever way it lies; `vertical` decides
// how they turn into x or y.
struct ScrollGeometry {
  bool vertical;
  LONG length, arrow, thumbStart, thumbSize;
  // Turns a span along the bar into a client rectangle covering the bar's full thickness.
  RECT Part(LONG from, LONG to, const RECT& client) const {
    return vertical ? RECT{0, from, client.right, to} : RECT{from, 0, to, client.bottom};
  }
};

// Takes the position separately from the state so that painting can place the thumb where the user
// is dragging it while the stored position is unchanged. Example: with a length of 132 and a
// metric of 16, the arrows take 16 each, the track is 100, the thumb 16 and its room 84; position
// 50 of 0 to 100 puts the thumb at 16 + 42 = 58.
ScrollGeometry Geometry(HWND window, const ScrollBarState& s, int position) {
  RECT client;
  GetClientRect(window, &client);
  ScrollGeometry g{};
  g.vertical = (GetWindowLongPtrA(window, GWL_STYLE) & SBS_VERT) != 0;
  g.length = g.vertical ? client.bottom : client.right;
  // On a bar too short for two full arrows, each gets half: a length of 20 gives arrows of 10 and
  // a track of 0, hence no thumb.
  g.arrow = std::min<LONG>(GetSystemMetrics(SM_CXVSCROLL), g.length / 2);
  const LONG track = g.length - 2 * g.arrow;
  g.thumbSize = std::min<LONG>(std::max<LONG>(track, 0), GetSystemMetrics(SM_CXVSCROLL));
  const int range = s.maximum - s.minimum;
  const LONG room = track - g.thumbSize;
  // An empty or reversed range parks the thumb at the start of the track and avoids dividing by
  // zero.
  g.thumbStart = g.arrow + (range > 0 ? room * (position - s.minimum) / range : 0);
  return g;
}

// The arrows are tested first, so they win over the track. Starts belong to a part and ends do
// not: with a thumb from 58 to 74, 57 pages back, 58 to 73 grab the thumb and 74 pages on.
ScrollPart PartAt(const ScrollGeometry& g, POINT p) {
  const LONG at = g.vertical ? p.y : p.x;
  if (at < g.arrow) return kArrowBefore;
  if (at >= g.length - g.arrow) return kArrowAfter;
  if (at < g.thumbStart) return kPageBefore;
  if (at >= g.thumbStart + g.thumbSize) return kPageAfter;
  return kThumb;
}

// Tells the parent which part was used, with the bar's window in lParam so that it can tell
// several bars apart. The position shares wParam with the code and travels as 16 bits; callers
// pass 0 for codes that carry no position.
void ReportScroll(HWND window, WORD code, int position) {
  HWND parent = GetParent(window);
  const bool vertical = (GetWindowLongPtrA(window, GWL_STYLE) & SBS_VERT) != 0;
  if (parent)
    SendMessageA(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
                 reinterpret_cast<LPARAM>(window));
}

void PaintScrollBar(HWND window, HDC dc, const ScrollBarState& s) {
  RECT client;
  GetClientRect(window, &client);
  // During a drag the thumb follows the tracked position; SBM_GETPOS goes on answering the stored
  // one until the parent sets another.
  const int shown = s.pressed == kThumb ? s.trackPosition : s.position;
  const ScrollGeometry g = Geometry(window, s, shown);
  // With nothing to scroll, the bar looks disabled even if its window is enabled: grey arrows and
  // no thumb.
  const bool enabled = IsWindowEnabled(window) && s.maximum > s.minimum;
  Fill(dc, client.left, client.top, client.right, client.bottom, COLOR_3DLIGHT);
  // The track shows a light checker of the face colour and white.
  for (LONG y = client.top; y < client.bottom; ++y)
    for (LONG x = client.left + (y & 1); x < client.right; x += 2) Fill(dc, x, y, x + 1, y + 1, COLOR_BTNHIGHLIGHT);
  const RECT before = g.Part(0, g.arrow, client), after = g.Part(g.length - g.arrow, g.length, client);
  Bevel(dc, before, s.pressed == kArrowBefore);
  Bevel(dc, after, s.pressed == kArrowAfter);
  Arrow(dc, before, g.vertical ? Direction::kUp : Direction::kLeft, enabled);
  Arrow(dc, after, g.vertical ? Direction::kDown : Direction::kRight, enabled);
  if (enabled && g.thumbSize > 0) Bevel(dc, g.Part(g.thumbStart, g.thumbStart + g.thumbSize, client), false);
}

LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Creation and destruction come before the state lookup, because they create and delete what it
  // finds.
  if (message == WM_NCCREATE || message == WM_NCDESTROY) return KeepState<ScrollBarState>(window, message);
  ScrollBarState* s = StateOf<ScrollBarState>(window);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case SBM_SETPOS: {
      const int previous = s->position;
      // std::clamp requires its upper bound not to be below the lower one, hence the inner max: a
      // range of 10 to 5 pins the position at 10.
      s->position = std::clamp(static_cast<int>(wParam), s->minimum, std::max(s->minimum, s->maximum));
      if (lParam && s->position != previous) InvalidateRect(window, nullptr, TRUE);
      return previous;
    }
    case SBM_GETPOS: return s->position;
    case SBM_SETRANGE: {
      const int previous = s->position;
      s->minimum = static_cast<int>(wParam);
      s->maximum = static_cast<int>(lParam);
      // A position outside the new range is pulled to the nearer end. No scroll message is sent,
      // since the caller made the change.
      s->position = std::clamp(s->position, s->minimum, std::max(s->minimum, s->maximum));
      InvalidateRect(window, nullptr, TRUE);
      return previous;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->minimum;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->maximum;
      return 0;
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(window) || s->maximum <= s->minimum) return 0;
      const POINT p = PointOf(lParam);
      const ScrollGeometry g = Geometry(window, *s, s->position);
      s->pressed = PartAt(g, p);
      // With the capture, moves and the release reach this window even when the pointer has left
      // it; otherwise a drag would stop at the edge and the press might never end.
      SetCapture(window);
      InvalidateRect(window, nullptr, FALSE);
      // Indexed by ScrollPart. The 0 in the middle is a placeholder for the thumb, which takes the
      // other branch and sends nothing until it moves.
      static constexpr WORD kCodes[] = {SB_LINEUP, SB_PAGEUP, 0, SB_PAGEDOWN, SB_LINEDOWN};
      if (s->pressed == kThumb) {
        // Remembers where in the thumb the pointer took hold, so that it does not jump on the
        // first move: pressing at 62 with the thumb at 58 gives a grip of 4.
        s->grip = (g.vertical ? p.y : p.x) - g.thumbStart;
        s->trackPosition = s->position;
      } else {
        ReportScroll(window, kCodes[s->pressed], 0);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (s->pressed != kThumb) return 0;
      const POINT p = PointOf(lParam);
      // Just the length, arrow and thumb sizes are used here. They do not depend on the position,
      // so passing the stored one instead of the tracked one makes no difference.
      const ScrollGeometry g = Geometry(window, *s, s->position);
      const LONG room = g.length - 2 * g.arrow - g.thumbSize;
      const LONG at = (g.vertical ? p.y : p.x) - s->grip - g.arrow;
      const int range = s->maximum - s->minimum;
      // The inverse of the thumb placement in Geometry, with half the room added to round to the
      // nearest position. With a room of 84 and a range of 0 to 100, an offset of 52 gives (5200 +
      // 42) / 84 = 62, where plain division would give 61. Offsets beyond the track are clamped to
      // its ends, and a thumb without room to move stays at the minimum.
      const int position =
          room > 0 ? s->minimum + static_cast<int>((std::clamp<LONG>(at, 0, room) * range + room / 2) / room) : s->minimum;
      // Moves that stay within the same position are not reported again.
      if (position != s->trackPosition) {
        s->trackPosition = position;
        InvalidateRect(window, nullptr, FALSE);
        ReportScroll(window, SB_THUMBTRACK, position);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_CANCELMODE: {
      if (s->pressed < 0) return 0;
      // Read before the press is cleared, because the reports below still depend on it.
      const bool thumb = s->pressed == kThumb;
      // Cleared before the capture is released and the parent is called, so that a release or
      // cancel message arriving meanwhile finds no press and returns at once.
      s->pressed = -1;
      if (GetCapture() == window) ReleaseCapture();
      InvalidateRect(window, nullptr, FALSE);
      // A cancelled drag sends no final position, just the end of scrolling; the next paint then
      // shows the thumb at the stored position again.
      if (thumb && message == WM_LBUTTONUP) ReportScroll(window, SB_THUMBPOSITION, s->trackPosition);
      ReportScroll(window, SB_ENDSCROLL, 0);
      return 0;
    }
    // Keys move nothing themselves either. A key press is reported as a complete action, its code
    // followed at once by SB_ENDSCROLL, and the arrow keys of both axes work whichever way the bar
    // lies.
    case WM_KEYDOWN: {
      WORD code;
      switch (static_cast<int>(wParam)) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      ReportScroll(window, code, 0);
      ReportScroll(window, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) PaintScrollBar(window, dc, *s);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // the paint covers everything
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- Progress bar ----

struct ProgressState {
  // The position is kept inside the range in the same way as the scroll bar's; `step` is the
  // distance of one PBM_STEPIT and may be negative.
  int minimum = 0, maximum = 100, position = 0, step = 10;
};

void PaintProgress(HWND window, HDC dc, const ProgressState& s) {
  RECT client;
  GetClientRect(window, &client);
  Fill(dc, client.left, client.top, client.right, client.bottom, COLOR_BTNFACE);
  // A sunken border.
  Fill(dc, 0, 0, client.right, 1, COLOR_BTNSHADOW);
  Fill(dc, 0, 0, 1, client.bottom, COLOR_BTNSHADOW);
  Fill(dc, 0, client.bottom - 1, client.right, client.bottom, COLOR_BTNHIGHLIGHT);
  Fill(dc, client.right - 1, 0, client.right, client.bottom, COLOR_BTNHIGHLIGHT);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  const bool vertical = (style & PBS_VERTICAL) != 0;
  // The one-pixel border on both sides is left out of the length that can be filled.
  const LONG inner = vertical ? client.bottom - 2 : client.right - 2;
  const int range = s.maximum - s.minimum;
  // A bar 102 pixels wide has 100 inside, so position 50 of 0 to 100 fills 50. An empty range
  // fills nothing.
  const LONG filled = range > 0 ? inner * (s.position - s.minimum) / range : 0;
  const LONG across = vertical ? client.right - 2 : client.bottom - 2;
  // Smooth bars fill continuously; the others in blocks two thirds as long
  // as the bar is thick, with a 2-pixel gap.
  const LONG block = (style & PBS_SMOOTH) ? filled : std::max<LONG>(2, across * 2 / 3);
  const LONG gap = (style & PBS_SMOOTH) ? 0 : 2;
  // With 18 pixels across, blocks are 12 long and start every 14: a fill of 50 gives 0 to 12, 14
  // to 26, 28 to 40 and a last one cut to 42 to 50. A smooth bar has a block as long as the fill
  // and no gap, so it takes one pass; with a fill of 0 the loop is not entered, so a zero stride
  // cannot keep it running.
  for (LONG at = 0; at < filled; at += block + gap) {
    const LONG end = std::min(filled, at + block);
    // Vertical bars grow upwards, so distances are measured from the bottom edge.
    if (vertical) Fill(dc, 1, client.bottom - 1 - end, client.right - 1, client.bottom - 1 - at, COLOR_HIGHLIGHT);
    else Fill(dc, 1 + at, 1, 1 + end, client.bottom - 1, COLOR_HIGHLIGHT);
  }
}

LRESULT ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE || message == WM_NCDESTROY) return KeepState<ProgressState>(window, message);
  ProgressState* s = StateOf<ProgressState>(window);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  // All position messages end here, so that clamping, redrawing on a real change and answering the
  // previous position are the same for them.
  auto setPosition = [&](int position) -> LRESULT {
    const int previous = s->position;
    s->position = std::clamp(position, s->minimum, std::max(s->minimum, s->maximum));
    if (s->position != previous) InvalidateRect(window, nullptr, TRUE);
    return previous;
  };
  auto setRange = [&](int minimum, int maximum) -> LRESULT {
    // The old range is packed before it is overwritten, minimum in the low word and maximum in the
    // high word, 16 bits each for both range messages.
    const LRESULT previous = MAKELPARAM(static_cast<WORD>(s->minimum), static_cast<WORD>(s->maximum));
    s->minimum = minimum;
    s->maximum = maximum;
    s->position = std::clamp(s->position, s->minimum, std::max(s->minimum, s->maximum));
    InvalidateRect(window, nullptr, TRUE);
    return previous;
  };
  switch (message) {
    // The casts to int16_t restore the sign of the packed halves: a word of 0xFFFB becomes -5, not
    // 65531.
    case PBM_SETRANGE: return setRange(static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                                       static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam))));
    case PBM_SETRANGE32: return setRange(static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE: return wParam ? s->minimum : s->maximum;
    case PBM_SETPOS: return setPosition(static_cast<int>(wParam));
    case PBM_DELTAPOS: return setPosition(s->position + static_cast<int>(wParam));
    case PBM_GETPOS: return s->position;
    case PBM_SETSTEP: {
      const int previous = s->step;
      s->step = static_cast<int>(wParam);
      return previous;
    }
    case PBM_STEPIT: {
      // Stepping past the end starts again from the beginning.
      int next = s->position + s->step;
      // The overshoot is carried over: at 95 with step 10 in 0 to 100, 105 becomes 5. Landing
      // exactly on the maximum stays there, and a negative step stops at the minimum through the
      // clamp in setPosition.
      if (next > s->maximum) next = s->minimum + (next - s->maximum);
      return setPosition(next);
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) PaintProgress(window, dc, *s);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- Tab control ----

struct TabItem {
  std::string text;
  LPARAM param = 0;
};

// `current` is a valid index into `items` or -1 for none; inserting and deleting adjust it to keep
// that true. The font belongs to whoever sent WM_SETFONT and is not deleted with the state.
struct TabState {
  std::vector<TabItem> items;
  int current = -1;
  HFONT font = nullptr;
};

// Pixels added to the text's width, for both sides together; twice this is the narrowest tab.
constexpr LONG kTabPadding = 12;

// The tabs' places in the row along the top; the selected one stands 2
// pixels higher and wider.
std::vector<RECT> TabRects(HWND window, const TabState& s, LONG* rowHeight) {
  HDC dc = GetDC(window);
  // The font has to be selected before anything is measured, since the row's height and the tabs'
  // widths both depend on it.
  if (dc && s.font) SelectObject(dc, s.font);
  TEXTMETRICA metrics{};
  // Without a device context or metrics, a text height of 14 is assumed, so the row keeps a usable
  // size.
  if (!dc || !GetTextMetricsA(dc, &metrics)) metrics.tmHeight = 14;
  const LONG height = metrics.tmHeight + 6;
  std::vector<RECT> rects;
  LONG x = 2;
  for (const TabItem& item : s.items) {
    SIZE size{0, 0};
    if (dc && !item.text.empty()) GetTextExtentPoint32A(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size);
    // A text 40 pixels wide gives a tab of 52, so the first runs from 2 to 54 and the next starts
    // at 54. Short or empty texts get 24.
    const LONG width = std::max<LONG>(size.cx + kTabPadding, 2 * kTabPadding);
    rects.push_back({x, 2, x + width, 2 + height});
    x += width;
  }
  if (dc) ReleaseDC(window, dc);
  // The row includes the 2 pixels left free above the tabs for the raised one: a text height of 14
  // gives tabs of 20 and a row of 22.
  if (rowHeight) *rowHeight = height + 2;
  return rects;
}

// Tests the plain places, without the selected tab's wider outline, so that rim counts as the
// neighbour or as empty space. The -1 for a miss can go straight to ChooseTab, which ignores it.
int TabAt(HWND window, const TabState& s, POINT p) {
  const std::vector<RECT> rects = TabRects(window, s, nullptr);
  for (size_t i = 0; i < rects.size(); ++i)
    if (Inside(rects[i], p)) return static_cast<int>(i);
  return -1;
}

// The user's choice: the parent may refuse it; then it is taken and told.
void ChooseTab(HWND window, TabState& s, int index) {
  // Choosing the current tab again, or none, sends no notification at all.
  if (index < 0 || index >= static_cast<int>(s.items.size()) || index == s.current) return;
  NMHDR header{};
  if (NotifyParent(window, TCN_SELCHANGING, &header) != 0) return;
  // Set between the two notifications: TCM_GETCURSEL answers the old tab during TCN_SELCHANGING
  // and the new one during TCN_SELCHANGE.
  s.current = index;
  InvalidateRect(window, nullptr, TRUE);
  NotifyParent(window, TCN_SELCHANGE, &header);
}

void PaintTabs(HWND window, HDC dc, const TabState& s) {
  RECT client;
  GetClientRect(window, &client);
  Fill(dc, client.left, client.top, client.right, client.bottom, COLOR_BTNFACE);
  LONG row = 0;
  const std::vector<RECT> rects = TabRects(window, s, &row);
  // The body under the row: a raised frame.
  Fill(dc, 0, row, client.right, row + 1, COLOR_BTNHIGHLIGHT);
  Fill(dc, 0, row, 1, client.bottom, COLOR_BTNHIGHLIGHT);
  Fill(dc, client.right - 1, row, client.right, client.bottom, COLOR_3DDKSHADOW);
  Fill(dc, 0, client.bottom - 1, client.right, client.bottom, COLOR_3DDKSHADOW);
  if (s.font) SelectObject(dc, s.font);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT r = rects[i];
    const bool selected = static_cast<int>(i) == s.current;
    // Ending one pixel below the row paints over the body's top line, so the selected tab opens
    // into the body. The other tabs end at the row and leave that line standing.
    if (selected) r = {r.left - 2, r.top - 2, r.right + 2, row + 1};
    Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
    Fill(dc, r.left, r.top, r.right - 1, r.top + 1, COLOR_BTNHIGHLIGHT);
    Fill(dc, r.left, r.top, r.left + 1, r.bottom, COLOR_BTNHIGHLIGHT);
    Fill(dc, r.right - 1, r.top + 1, r.right, r.bottom, COLOR_3DDKSHADOW);
    Fill(dc, r.right - 2, r.top + 1, r.right - 1, r.bottom, COLOR_BTNSHADOW);
    RECT text{r.left + 1, r.top + 2, r.right - 2, r.bottom};
    if (!s.items[i].text.empty())
      DrawTextA(dc, s.items[i].text.c_str(), -1, &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  }
}

LRESULT TabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE || message == WM_NCDESTROY) return KeepState<TabState>(window, message);
  TabState* s = StateOf<TabState>(window);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  // The index and the item pointer are decoded for every message but mean something just for the
  // TCM_ ones; the item is dereferenced only in those cases, after a null check.
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  const int count = static_cast<int>(s->items.size());
  auto* item = reinterpret_cast<TCITEMA*>(lParam);
  switch (message) {
    case TCM_GETITEMCOUNT: return count;
    case TCM_GETCURSEL: return s->current;
    case TCM_SETCURSEL: {
      // An index out of range leaves the selection alone, so -1 cannot be used to clear it.
      if (index < 0 || index >= count) return -1;
      const int previous = s->current;
      s->current = index;
      InvalidateRect(window, nullptr, TRUE);
      return previous;
    }
    case TCM_INSERTITEMA: {
      if (!item || index < 0) return -1;
      // An index past the end appends: 10 with three tabs inserts at 3, and 3 is the answer.
      const int at = std::min(index, count);
      TabItem added;
      if ((item->mask & TCIF_TEXT) && item->pszText) added.text = item->pszText;
      if (item->mask & TCIF_PARAM) added.param = item->lParam;
      // Inserting at or before the current tab pushes it one place on, so with tab 1 current, an
      // insertion at 1 makes the current index 2 and the same tab stays selected.
      s->items.insert(s->items.begin() + at, added);
      // The first tab is chosen; a tab put before the chosen one moves it.
      if (s->current < 0) s->current = 0;
      else if (at <= s->current) ++s->current;
      InvalidateRect(window, nullptr, TRUE);
      return at;
    }
    case TCM_SETITEMA:
    case TCM_GETITEMA: {
      if (!item || index < 0 || index >= count) return FALSE;
      // The mask names the fields to copy; the others stay untouched on both sides.
      TabItem& tab = s->items[static_cast<size_t>(index)];
      if (message == TCM_SETITEMA) {
        if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
        if (item->mask & TCIF_PARAM) tab.param = item->lParam;
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
      }
      if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // cchTextMax counts the terminator too, so a buffer of 4 receives "Opt" from "Options".
        const size_t n = std::min(tab.text.size(), static_cast<size_t>(item->cchTextMax - 1));
        std::memcpy(item->pszText, tab.text.data(), n);
        item->pszText[n] = '\0';
      }
      if (item->mask & TCIF_PARAM) item->lParam = tab.param;
      return TRUE;
    }
    case TCM_DELETEITEM: {
      if (index < 0 || index >= count) return FALSE;
      // Removing an earlier tab shifts the current index down, from 3 to 2 for example, so that it
      // still names the same tab. The parent is not notified.
      s->items.erase(s->items.begin() + index);
      // Deleting the chosen tab leaves none chosen.
      if (index == s->current) s->current = -1;
      else if (index < s->current) --s->current;
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      s->items.clear();
      s->current = -1;
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    // Answers the tab's plain place in the row, even for the selected tab, which is drawn larger.
    case TCM_GETITEMRECT: {
      const std::vector<RECT> rects = TabRects(window, *s, nullptr);
      if (index < 0 || index >= count || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = rects[static_cast<size_t>(index)];
      return TRUE;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(window)) return 0;
      // With TCS_FOCUSNEVER a click changes the tab but leaves the keyboard focus where it was.
      if ((GetWindowLongPtrA(window, GWL_STYLE) & TCS_FOCUSNEVER) == 0) SetFocus(window);
      ChooseTab(window, *s, TabAt(window, *s, PointOf(lParam)));
      return 0;
    }
    case WM_KEYDOWN:
      // Keys go through ChooseTab as clicks do, so the parent may refuse them too. They stop at
      // both ends; with no tab selected, Right picks the first one, because -1 + 1 is 0.
      if (wParam == VK_LEFT && s->current > 0) ChooseTab(window, *s, s->current - 1);
      if (wParam == VK_RIGHT && s->current + 1 < count) ChooseTab(window, *s, s->current + 1);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) PaintTabs(window, dc, *s);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- Up-down control ----

struct UpDownState {
  // `lower` and `upper` are the ends the down and up arrows lead to, not the smaller and larger
  // number, so code that clamps has to sort them first.
  int lower = 100, upper = 0, position = 0;  // the system's default range runs downwards
  HWND buddy = nullptr;
  int pressed = 0;  // +1 the up (right) arrow, -1 the down (left) arrow
};

// The buddies whose arrow keys an up-down control takes, with the buddy's
// own procedure.
struct BuddyLink {
  HWND upDown;
  WNDPROC procedure;
};
// Keyed by the buddy, because BuddyProcedure receives just the buddy's window and has to find the
// control from it.
std::map<HWND, BuddyLink>& Buddies() {
  static std::map<HWND, BuddyLink> buddies;
  return buddies;
}

void Step(HWND window, UpDownState& s, bool up) {
  // The arrow moves towards its end of the range.
  const int delta = (up == (s.upper >= s.lower)) ? 1 : -1;
  // With the default range of 100 down to 0, the up arrow gives -1, since its end is the smaller
  // number; with 0 up to 100 it gives +1.
  NMUPDOWN change{};
  change.iPos = s.position;
  change.iDelta = delta;
  if (NotifyParent(window, UDN_DELTAPOS, &change.hdr) != 0) return;
  const int low = std::min(s.lower, s.upper), high = std::max(s.lower, s.upper);
  // The delta is read back from the structure, so a parent that changed iDelta while handling
  // UDN_DELTAPOS decides the size of the step.
  int next = s.position + change.iDelta;
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  // In 0 to 10, going one up from 10 gives 11, which becomes 0 with UDS_WRAP and 10 without. The
  // amount of overshoot is dropped, unlike in the progress bar.
  if (next > high) next = (style & UDS_WRAP) ? low : high;
  if (next < low) next = (style & UDS_WRAP) ? high : low;
  s.position = next;
  // The buddy's text is written before the parent is told, so a handler that reads the buddy finds
  // the new number.
  if ((style & UDS_SETBUDDYINT) && s.buddy) SetWindowTextA(s.buddy, std::to_string(next).c_str());
  HWND parent = GetParent(window);
  if (parent)
    SendMessageA(parent, (style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(next)), reinterpret_cast<LPARAM>(window));
}

LRESULT BuddyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto it = Buddies().find(window);
  if (it == Buddies().end()) return DefWindowProcA(window, message, wParam, lParam);
  // A copy, because the entry may be erased below while its procedure is still needed for the last
  // call.
  const BuddyLink link = it->second;
  // Up and Down are consumed here and do not reach the buddy's own procedure; when the up-down
  // control is disabled, they pass through as usual.
  if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindowEnabled(link.upDown)) {
    if (UpDownState* s = StateOf<UpDownState>(link.upDown)) Step(link.upDown, *s, wParam == VK_UP);
    return 0;
  }
  if (message == WM_NCDESTROY) Buddies().erase(window);
  return CallWindowProcA(link.procedure, window, message, wParam, lParam);
}

// Undoes the subclassing but not the layout: a buddy that Link made narrower keeps its size. A
// buddy that was never subclassed, or is already gone from the map, is simply forgotten.
void Unlink(HWND upDown, UpDownState& s) {
  const auto it = s.buddy ? Buddies().find(s.buddy) : Buddies().end();
  // The entry is honoured only if it names this control, so one up-down control cannot detach a
  // buddy that is linked to another.
  if (it != Buddies().end() && it->second.upDown == upDown) {
    SetWindowLongPtrA(s.buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.procedure));
    Buddies().erase(it);
  }
  s.buddy = nullptr;
}

// Sets the buddy: an aligned control takes its place at the buddy's edge,
// inside the buddy's old frame, and with arrow keys the buddy's Up and Down
// keys step it.
void Link(HWND window, UpDownState& s, HWND buddy) {
  // The old buddy is released before the new one is checked, so passing null just detaches.
  Unlink(window, s);
  if (!IsWindow(buddy)) return;
  s.buddy = buddy;
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  RECT own, frame;
  GetWindowRect(window, &own);
  GetWindowRect(buddy, &frame);
  const LONG width = own.right - own.left;
  if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    const bool right = (style & UDS_ALIGNRIGHT) != 0;
    // Both frames were read before anything moved. For a buddy from 100 to 200 and a control 16
    // wide, right alignment puts the control at 184 and leaves the buddy 100 to 184. If both
    // alignment styles are set, right wins.
    const LONG x = right ? frame.right - width : frame.left;
    SetWindowPos(window, nullptr, x, frame.top, width, frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(buddy, nullptr, right ? frame.left : frame.left + width, frame.top,
                 frame.right - frame.left - width, frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (style & UDS_ARROWKEYS) {
    const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(buddy, GWLP_WNDPROC));
    // The link is stored before the procedure is replaced, so the first message that reaches
    // BuddyProcedure already finds it.
    Buddies()[buddy] = BuddyLink{window, procedure};
    SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProcedure));
  }
}

void PaintUpDown(HWND window, HDC dc, const UpDownState& s) {
  RECT client;
  GetClientRect(window, &client);
  const bool horizontal = (GetWindowLongPtrA(window, GWL_STYLE) & UDS_HORZ) != 0;
  const bool enabled = IsWindowEnabled(window);
  // The client area is split in the middle; an odd pixel goes to the second half, 17 becoming 8
  // and 9. WM_LBUTTONDOWN uses the same division, so what is drawn and what is hit agree.
  RECT first = client, second = client;
  if (horizontal) first.right = second.left = client.right / 2;
  else first.bottom = second.top = client.bottom / 2;
  // Vertical: the up arrow on top; horizontal: the left arrow first.
  Bevel(dc, first, horizontal ? s.pressed == -1 : s.pressed == 1);
  Bevel(dc, second, horizontal ? s.pressed == 1 : s.pressed == -1);
  Arrow(dc, first, horizontal ? Direction::kLeft : Direction::kUp, enabled);
  Arrow(dc, second, horizontal ? Direction::kRight : Direction::kDown, enabled);
}

LRESULT UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return KeepState<UpDownState>(window, message);
  UpDownState* s = StateOf<UpDownState>(window);
  // The buddy must get its own procedure back while the state still exists, since KeepState
  // deletes the state that says who the buddy is.
  if (message == WM_NCDESTROY) {
    if (s) Unlink(window, *s);
    return KeepState<UpDownState>(window, message);
  }
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  const int low = std::min(s->lower, s->upper), high = std::max(s->lower, s->upper);
  switch (message) {
    // The low word is the upper end and the high word the lower, the reverse of the progress bar's
    // order. A new range leaves the position as it is; the next set position or step brings it
    // inside.
    case UDM_SETRANGE:
      s->upper = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
      s->lower = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
      return 0;
    case UDM_GETRANGE: return MAKELPARAM(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETRANGE32:
      s->lower = static_cast<int>(wParam);
      s->upper = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int previous = s->position;
      const int wanted = message == UDM_SETPOS ? static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)))
                                               : static_cast<int>(lParam);
      s->position = std::clamp(wanted, low, high);
      return previous;
    }
    // Carries 16 bits, so a position of -1 arrives as 65535 in the low word; UDM_GETPOS32 answers
    // the full value.
    case UDM_GETPOS: return MAKELPARAM(static_cast<WORD>(s->position), 0);
    case UDM_GETPOS32: return s->position;
    case UDM_SETBUDDY: {
      // Taken before Link, which clears the buddy first.
      HWND previous = s->buddy;
      Link(window, *s, reinterpret_cast<HWND>(wParam));
      return reinterpret_cast<LRESULT>(previous);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(window)) return 0;
      RECT client;
      GetClientRect(window, &client);
      const POINT p = PointOf(lParam);
      const bool horizontal = (GetWindowLongPtrA(window, GWL_STYLE) & UDS_HORZ) != 0;
      // Horizontal controls have the up arrow on the right, vertical ones on top.
      const bool up = horizontal ? p.x >= client.right / 2 : p.y < client.bottom / 2;
      // The press is recorded, captured and marked for redrawing before Step, which calls out to
      // the parent.
      s->pressed = up ? 1 : -1;
      SetCapture(window);
      InvalidateRect(window, nullptr, FALSE);
      Step(window, *s, up);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_CANCELMODE: {
      if (s->pressed == 0) return 0;
      // Cleared first, for the same reason as in the scroll bar: a nested release or cancel then
      // ends at the check above.
      s->pressed = 0;
      if (GetCapture() == window) ReleaseCapture();
      InvalidateRect(window, nullptr, FALSE);
      HWND parent = GetParent(window);
      const bool horizontal = (GetWindowLongPtrA(window, GWL_STYLE) & UDS_HORZ) != 0;
      if (parent)
        SendMessageA(parent, horizontal ? WM_HSCROLL : WM_VSCROLL,
                     MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s->position)), reinterpret_cast<LPARAM>(window));
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) PaintUpDown(window, dc, *s);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// A class background may be a system colour index plus one in place of a brush handle; the plus
// one keeps colour 0 distinct from no brush.
HBRUSH FaceBackground() { return reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)); }

// ---- Theming ----

std::map<HWND, bool>& ThemesOff() {
  static std::map<HWND, bool> off;
  return off;
}

HRESULT SetWindowThemeEntry(HWND window, LPCWSTR application, LPCWSTR classes) {
  if (!IsWindow(window)) return static_cast<HRESULT>(0x80070006);  // E_HANDLE
  // Styles count as off only when both texts are given and empty. Any other call, null pointers
  // included, records them as on again.
  ThemesOff()[window] = application && classes && !*application && !*classes;
  return 0;
}

// Looks up an export by its exact, case-sensitive name. The result has to be cast back to
// SetWindowThemeProc before it is called.
FARPROC ThemeEntry(const char* name) {
  return name && std::strcmp(name, "SetWindowTheme") == 0 ? reinterpret_cast<FARPROC>(&SetWindowThemeEntry) : nullptr;
}
FARPROC NoThemeOrdinal(unsigned) { return nullptr; }

// The variable exists for its initialiser: the comma expression registers the library while the
// program's globals are set up, so no one has to call anything first.
const bool gThemeLibraryRegistered = (StandInRegisterLibrary({"UxTheme.dll", &ThemeEntry, &NoThemeOrdinal}), true);

}  // namespace

bool StandInVisualStylesOff(HWND window) {
  const auto it = ThemesOff().find(window);
  return it != ThemesOff().end() && it->second && IsWindow(window);
}

void InitCommonControls() { ++gCommonControlsStarts; }
int StandInCommonControlsStarts() { return gCommonControlsStarts; }

HWND CreateUpDownControl(DWORD style, int x, int y, int width, int height, HWND parent, int id, HINSTANCE instance,
                         HWND buddy, int upper, int lower, int position) {
  HWND window = CreateWindowExA(0, "msctls_updown32", "", style, x, y, width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), instance, nullptr);
  if (!window) return nullptr;
  // The range goes before the position, because UDM_SETPOS32 clamps to the current range: under
  // the default of 0 to 100, a wanted 500 would end as 100.
  SendMessageA(window, UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
  SendMessageA(window, UDM_SETPOS32, 0, position);
  // Linking comes last and may override the placement given above: with an alignment style the
  // control keeps its width but takes the buddy's edge, top and height.
  if (buddy) SendMessageA(window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
  return window;
}

namespace winimpl {
const StandInWindowClass* FindCommonControlClass(const std::string& name) {
  // The table is static, so the pointers handed out stay valid for the whole run. The 8 extra
  // bytes hold the state pointer that StateOf reads.
  static const StandInWindowClass kClasses[] = {
      {"SCROLLBAR", &ScrollBarProc, 0, FaceBackground(), 8},
      {"msctls_progress32", &ProgressProc, 0, FaceBackground(), 8},
      {"SysTabControl32", &TabProc, 0, FaceBackground(), 8},
      {"msctls_updown32", &UpDownProc, 0, FaceBackground(), 8},
  };
  return FindStandInClass(kClasses, std::size(kClasses), name);
}

const StandInWindowClass* FindStandInClass(const StandInWindowClass* classes, size_t count, const std::string& name) {
  for (size_t i = 0; i < count; ++i) {
    const StandInWindowClass& c = classes[i];
    // The lengths are compared first because std::equal reads as many characters of the class name
    // as `name` has. Case is ignored, so "scrollbar" finds "SCROLLBAR".
    if (name.size() == std::strlen(c.name) &&
        std::equal(name.begin(), name.end(), c.name, [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return &c;
  }
  return nullptr;
}
}  // namespace winimpl
