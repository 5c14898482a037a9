// The outline of one glyph as font programs give it: moves, lines, cubic
// curves and closes, in the program's glyph space.
#pragma once

#include <vector>

struct HostGlyphPath {
  enum Op : unsigned char { kMove, kLine, kCurve, kClose };
  std::vector<Op> ops;
  std::vector<double> coords;  // 2 per move and line, 6 per curve

  void MoveTo(double x, double y) { Add(kMove, {x, y}); }
  void LineTo(double x, double y) { Add(kLine, {x, y}); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) { Add(kCurve, {x1, y1, x2, y2, x3, y3}); }
  void Close() { ops.push_back(kClose); }
  bool Empty() const { return ops.empty(); }
  void Clear() { ops.clear(), coords.clear(); }

 private:
  void Add(Op op, std::initializer_list<double> c) {
    ops.push_back(op);
    coords.insert(coords.end(), c);
  }
};
