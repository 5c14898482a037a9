// The outline a charstring run draws: one byte string of packed path records,
// each a tag byte directly followed by its numbers as 8-byte doubles in
// machine order (no alignment):
//   1 move (x, y), 2 rectangle (x, y, width, height), 3 line (x, y),
//   4 curve (three points: two control points, end point), 5 close.
// A rectangle record is always the only record of its path. The owner
// creates, copies and destroys a path as a concrete object.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"

class GFGlyphPath {
 public:
  enum Tag : uint8_t { kMove = 1, kRect = 2, kLine = 3, kCurve = 4, kClose = 5 };
  struct Point {
    double x;
    double y;
  };
  struct Size {
    double width;
    double height;
  };
  // Two corners: x0, y0, then x1, y1.
  struct Rect {
    double x0;
    double y0;
    double x1;
    double y1;
  };

  GFGlyphPath() = default;
  GFGlyphPath(const GFGlyphPath& other) : fRecords(other.fRecords) {}
  GFGlyphPath& operator=(const GFGlyphPath&) = delete;

  // Replace the path by one rectangle record: origin the first corner, size
  // the second corner minus the first (signed).
  virtual void SetRect(const Rect& rect);
  virtual void SetOriginSize(const Point& origin, const Size& size);
  // The first point: the two doubles behind the first tag (the origin of a
  // rectangle, the point of a move or line, the first control point of a
  // curve); (0, 0) for an empty path or one that begins with a close.
  virtual Point GetFirstPoint();

  void MoveTo(const Point& p);
  void LineTo(const Point& p);
  void CurveTo(const Point& c1, const Point& c2, const Point& end);
  void ClosePath();

  const GBytes& Records() const { return fRecords; }

 private:
  // Room for n more bytes at the end; answers where they start.
  uint8_t* AppendRecord(int32_t n);
  void WriteRect(double x, double y, double width, double height);

  GBytes fRecords;
};
