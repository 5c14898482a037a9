// Points and rectangles in page units.
#pragma once

struct XAPoint {
  double x;
  double y;
};

// Left, bottom, right, top; all four 0 is the empty rectangle.
struct XARect {
  double left;
  double bottom;
  double right;
  double top;

  void Clear() { left = bottom = right = top = 0; }
};
