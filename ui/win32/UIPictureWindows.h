// The own-drawn windows of the picture controls: the wheel
// ("KWEL:WheelButton"), a picture with a marker where the user points, and
// the slider ("KWEL:SliderButton"), a track picture with a thumb. Both show
// their bitmap centred on the face colour. While the left button is held
// down in them, every point is taken relative to the centred picture,
// clamped to it, scaled to the client size and handed to the control; a
// picture-less window hands the point clamped to its client area.
#pragma once

#include <cstdint>

#include "platform/win/Windows.h"
#include "platform/win/WinWindows.h"

// The control behind a picture window.
class UIPictureTarget {
 public:
  virtual ~UIPictureTarget() = default;
  // The user points at (x, y) of the client area.
  virtual void SetFromPoint(int32_t x, int32_t y) = 0;
  // A slider's range of values.
  virtual void GetRange(int32_t& minimum, int32_t& maximum) const {
    minimum = 0;
    maximum = 0;
  }
};

// The windows, hidden and disabled, with the picture (owned by the window
// from now on; null: none). BM_SETIMAGE with the bitmap as second
// parameter replaces the picture; BM_SETSTATE moves the wheel's marker to
// (first, second parameter) of the client area, or sets the slider's value.
HWND CreateWheelButtonWindow(HWND parent, const RECT& frame, int id, HBITMAP picture, UIPictureTarget* target);
HWND CreateSliderButtonWindow(HWND parent, const RECT& frame, int id, HBITMAP picture, UIPictureTarget* target);

// Where the wheel's marker goes for a value point (vx, vy) of the client
// area: the same place on the centred picture (the point itself without
// one).
POINT WheelMarkerForValue(int32_t vx, int32_t vy, int32_t clientWidth, int32_t clientHeight, int32_t imageWidth,
                          int32_t imageHeight);
// The slider's thumb (inclusive corners) on the track (inclusive corners)
// for the value in the range.
RECT SliderThumb(const RECT& track, int32_t value, int32_t minimum, int32_t maximum);
