// Where a rendered page has ink: the box of the dark pixels of the gray
// image that poppler renders at 72 dpi (one pixel per point), in page
// points from the lower left corner, so that moves can be measured.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>

namespace action_test {

struct InkBox {
  int left = -1, bottom = -1, right = -1, top = -1;
  bool operator==(const InkBox& o) const {
    return left == o.left && bottom == o.bottom && right == o.right && top == o.top;
  }
};

inline std::ostream& operator<<(std::ostream& out, const InkBox& b) {
  return out << "(" << b.left << ", " << b.bottom << ", " << b.right << ", " << b.top << ")";
}

// The box of the pixels darker than mid gray in a binary PGM; all -1 when
// there are none or the image cannot be read.
inline InkBox InkOf(const std::string& pgm) {
  InkBox box;
  std::istringstream in(pgm);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  if (magic != "P5" || width <= 0 || height <= 0) return box;
  const size_t start = static_cast<size_t>(in.tellg()) + 1;
  if (pgm.size() < start + static_cast<size_t>(width) * static_cast<size_t>(height)) return box;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto value = static_cast<unsigned char>(pgm[start + static_cast<size_t>(y) * width + x]);
      if (value >= 128) continue;
      const int bottom = height - 1 - y;
      if (box.left < 0) {
        box = {x, bottom, x + 1, bottom + 1};
        continue;
      }
      if (x < box.left) box.left = x;
      if (x + 1 > box.right) box.right = x + 1;
      if (bottom < box.bottom) box.bottom = bottom;
      if (bottom + 1 > box.top) box.top = bottom + 1;
    }
  }
  return box;
}

}  // namespace action_test
