/*
 * Implements two child window classes that show a centred picture with a marker (the wheel) or a
 * thumb (the slider) and follow the mouse. Both share PictureProc and keep a PictureState in the
 * window's extra bytes from WM_CREATE to WM_DESTROY. A press or drag goes through Point to the
 * target's SetFromPoint; the window does not change its own marker or value there, as these arrive
 * by BM_SETSTATE. WheelMarkerForValue and SliderThumb work out where marker and thumb lie.
 */
#include "ui/win32/UIPictureWindows.h"

#include <algorithm>

#include "platform/win/WinControlDrawing.h"
#include "ui/win32/UIWindowClass.h"

namespace {

constexpr char kWheelClass[] = "KWEL:WheelButton";
constexpr char kSliderClass[] = "KWEL:SliderButton";

// One per window. The bitmap belongs to it and is deleted on replacement or destruction. The
// target is only borrowed and may be null; otherwise it must stay valid as long as the window can
// paint or track.
struct PictureState {
  HBITMAP bitmap = nullptr;
  int32_t imageWidth = 0, imageHeight = 0;
  bool tracking = false;
  POINT marker{0, 0};  // the wheel's
  int32_t value = 0;   // the slider's
  UIPictureTarget* target = nullptr;
};

PictureState* StateOf(HWND window) { return reinterpret_cast<PictureState*>(GetWindowLongPtrA(window, 0)); }

SIZE ClientSize(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The centred picture's top-left corner.
POINT PictureCorner(const SIZE& client, const PictureState& s) {
  // A picture larger than the client area gets a negative corner and is cut off evenly on both
  // sides.
  return POINT{(client.cx - s.imageWidth) / 2, (client.cy - s.imageHeight) / 2};
}

void Fill(HDC dc, LONG left, LONG top, LONG right, LONG bottom, int color) {
  const RECT r{left, top, right, bottom};
  FillRect(dc, &r, GetSysColorBrush(color));
}

void Black(HDC dc, LONG left, LONG top, LONG right, LONG bottom) {
  const RECT r{left, top, right, bottom};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// A bevelled box over the inclusive corners: black outline (without its
// corner pixels when `round`), light inner top and left, shadow inner
// bottom and right, face inside.
void Bevel(HDC dc, LONG left, LONG top, LONG right, LONG bottom, bool round) {
  if (round) {
    // The outline leaves the corner pixels to what lies beneath.
    Black(dc, left + 1, top, right, top + 1);
    Black(dc, left + 1, bottom, right, bottom + 1);
    Black(dc, left, top + 1, left + 1, bottom);
    Black(dc, right, top + 1, right + 1, bottom);
  } else {
    const RECT outline{left, top, right + 1, bottom + 1};
    FrameRect(dc, &outline, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  if (right - left < 2 || bottom - top < 2) return;
  Fill(dc, left + 1, top + 1, right, bottom, COLOR_BTNFACE);
  Fill(dc, left + 1, top + 1, right, top + 2, COLOR_BTNHIGHLIGHT);
  Fill(dc, left + 1, top + 1, left + 2, bottom, COLOR_BTNHIGHLIGHT);
  // The shadow comes after the highlight and so wins the pixels where both meet, at the top right
  // and bottom left.
  Fill(dc, left + 1, bottom - 1, right, bottom, COLOR_BTNSHADOW);
  Fill(dc, right - 1, top + 1, right, bottom, COLOR_BTNSHADOW);
}

void PaintPicture(HWND window, HDC dc, const PictureState& s, bool wheel) {
  const SIZE client = ClientSize(window);
  Fill(dc, 0, 0, client.cx, client.cy, COLOR_BTNFACE);
  const POINT corner = PictureCorner(client, s);
  if (s.bitmap)
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(s.bitmap), 0, corner.x, corner.y, 0, 0, DST_BITMAP);
  if (wheel) {
    // With the marker at (50, 50) the box spans 47 to 51 inclusive each way, five pixels centred
    // on 49.
    Bevel(dc, s.marker.x - 3, s.marker.y - 3, s.marker.x + 1, s.marker.y + 1, true);
    return;
  }
  const RECT track = s.bitmap ? RECT{corner.x, corner.y, corner.x + s.imageWidth - 1, corner.y + s.imageHeight - 1}
                              : RECT{0, 0, client.cx - 1, client.cy - 1};
  int32_t minimum = 0, maximum = 0;
  if (s.target) s.target->GetRange(minimum, maximum);
  const RECT thumb = SliderThumb(track, s.value, minimum, maximum);
  Bevel(dc, thumb.left, thumb.top, thumb.right, thumb.bottom, false);
}

// The point of the client area that the user points at, as the control
// takes it.
void Point(HWND window, PictureState& s, LPARAM lParam) {
  const SIZE client = ClientSize(window);
  int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  if (s.imageWidth > 0 && s.imageHeight > 0) {
    const POINT corner = PictureCorner(client, s);
    // While the mouse is captured, points may lie outside the picture or be negative; they stick
    // to its nearest edge. With a client width of 200 and a picture width of 100, x = 75 becomes
    // 25 here and 50 below.
    x = std::clamp<int32_t>(x - corner.x, 0, s.imageWidth);
    y = std::clamp<int32_t>(y - corner.y, 0, s.imageHeight);
    x = client.cx * x / s.imageWidth;
    y = client.cy * y / s.imageHeight;
  } else {
    // Without a picture the client area is the picture.
    x = std::clamp<int32_t>(x, 0, client.cx);
    y = std::clamp<int32_t>(y, 0, client.cy);
  }
  if (s.target) s.target->SetFromPoint(x, y);
  InvalidateRect(window, nullptr, FALSE);
}

void TakePicture(PictureState& s, HBITMAP bitmap) {
  // The same handle may be set again, and then it must not be deleted.
  if (s.bitmap && s.bitmap != bitmap) DeleteObject(s.bitmap);
  s.bitmap = bitmap;
  s.imageWidth = s.imageHeight = 0;
  BITMAP info{};
  if (bitmap && GetObjectA(bitmap, sizeof info, &info) > 0) {
    s.imageWidth = info.bmWidth;
    s.imageHeight = info.bmHeight;
  }
}

LRESULT PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool wheel) {
  if (message == WM_CREATE) {
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new PictureState));
    return 0;
  }
  PictureState* s = StateOf(window);
  if (message == WM_DESTROY) {
    if (s && s->bitmap) DeleteObject(s->bitmap);
    delete s;
    SetWindowLongPtrA(window, 0, 0);
    return 0;
  }
  // Messages that come before WM_CREATE or after WM_DESTROY find no state.
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case BM_SETIMAGE:
      TakePicture(*s, reinterpret_cast<HBITMAP>(lParam));
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case BM_SETSTATE:
      // The wheel gets x in wParam and y in lParam, the slider its value in wParam; this is not
      // the standard meaning of the message.
      if (wheel)
        s->marker = POINT{static_cast<LONG>(static_cast<intptr_t>(wParam)), static_cast<LONG>(lParam)};
      else
        s->value = static_cast<int32_t>(static_cast<intptr_t>(wParam));
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      SetCapture(window);
      s->tracking = true;
      Point(window, *s, lParam);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) Point(window, *s, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      // Another window may have taken the capture meanwhile, and it must keep it.
      if (s->tracking && GetCapture() == window) ReleaseCapture();
      s->tracking = false;
      return 0;
    // PaintPicture fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) PaintPicture(window, dc, *s, wheel);
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT WheelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PictureProc(window, message, wParam, lParam, true);
}
LRESULT SliderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PictureProc(window, message, wParam, lParam, false);
}

// Registered once, on the first window of the class.
bool Register(const char* name, WNDPROC procedure, bool& registered) {
  return RegisterOwnDrawnClass(registered, name, procedure, sizeof(LONG_PTR), CS_CLASSDC);
}

HWND Create(const char* name, HWND parent, const RECT& frame, int id, HBITMAP picture, UIPictureTarget* target) {
  // The window starts hidden and disabled, so it has to be shown and enabled before it takes the
  // mouse.
  HWND window = CreateWindowExA(0, name, "", WS_CHILD | WS_DISABLED, static_cast<int16_t>(frame.left),
                                static_cast<int16_t>(frame.top), static_cast<int16_t>(frame.right - frame.left),
                                static_cast<int16_t>(frame.bottom - frame.top), parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  if (!window) {
    // The window would have owned the picture; with no window it is deleted here.
    if (picture) DeleteObject(picture);
    return nullptr;
  }
  // WM_CREATE has already run inside CreateWindowExA, so the state exists by now.
  StateOf(window)->target = target;
  SendMessageA(window, BM_SETIMAGE, 0, reinterpret_cast<LPARAM>(picture));
  return window;
}

}  // namespace

HWND CreateWheelButtonWindow(HWND parent, const RECT& frame, int id, HBITMAP picture, UIPictureTarget* target) {
  static bool registered = false;
  if (!Register(kWheelClass, &WheelProc, registered)) return nullptr;
  return Create(kWheelClass, parent, frame, id, picture, target);
}

HWND CreateSliderButtonWindow(HWND parent, const RECT& frame, int id, HBITMAP picture, UIPictureTarget* target) {
  static bool registered = false;
  if (!Register(kSliderClass, &SliderProc, registered)) return nullptr;
  return Create(kSliderClass, parent, frame, id, picture, target);
}

// Reverses the mapping in Point: with a client width of 200 and a picture width of 100, vx = 50
// gives 100 * 50 / 200 + 50 = 75.
POINT WheelMarkerForValue(int32_t vx, int32_t vy, int32_t clientWidth, int32_t clientHeight, int32_t imageWidth,
                          int32_t imageHeight) {
  if (imageWidth <= 0 || imageHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return POINT{vx, vy};
  return POINT{imageWidth * vx / clientWidth + (clientWidth - imageWidth) / 2,
               imageHeight * vy / clientHeight + (clientHeight - imageHeight) / 2};
}

RECT SliderThumb(const RECT& track, int32_t value, int32_t minimum, int32_t maximum) {
  const int64_t a = track.bottom - track.top - 3, b = track.right - track.left - 3;
  // At least one step, so an empty or reversed range cannot divide by zero; 64 bits keep maximum -
  // minimum from overflowing.
  const int64_t steps = std::max<int64_t>(1, static_cast<int64_t>(maximum) - minimum + 1);
  const int64_t offset = static_cast<int64_t>(value) - minimum;
  if (a < b) {
    // For the track (0, 0, 99, 19) and the range 0 to 100, a is 16 and b is 96: value 0 puts the
    // thumb at columns 1 to 18, value 100 at 81 to 98. A value outside the range is not clamped.
    const auto left = static_cast<LONG>(track.left + 1 + (b - a + 1) * offset / steps);
    return RECT{left, track.top + 1, static_cast<LONG>(left + a + 1), track.bottom - 1};
  }
  // A track at least as high as it is wide runs upwards: for (0, 0, 19, 99) and the same range,
  // value 0 puts the thumb at rows 82 to 97, value 100 at rows 2 to 17.
  const auto bottom = static_cast<LONG>(track.bottom - ((a - b + 1) * offset / steps + 2));
  return RECT{track.left + 1, static_cast<LONG>(bottom - b + 1), track.right - 1, bottom};
}
