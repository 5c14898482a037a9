// Points and rectangles in page units.
#pragma once

struct XAPoint {
  double x;
  double y;

  // Maps the point through a PDF matrix [a b c d e f].
  void Transform(const double m[6]) {
    const double tx = m[0] * x + m[2] * y + m[4];
    y = m[1] * x + m[3] * y + m[5];
    x = tx;
  }
};

// Left, bottom, right, top; all four 0 is the empty rectangle.
struct XARect {
  double left;
  double bottom;
  double right;
  double top;

  void Clear() { left = bottom = right = top = 0; }
};
