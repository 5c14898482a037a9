// A dialog drawn to a PNG file by a plughost script (`draw:FILE.png`), read
// back with cairo to judge its pixels: points and rectangles are given in
// the dialog's client area, below the picture's 22-pixel title bar.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

class DialogPicture {
 public:
  static constexpr int kTitleBar = 22;
  explicit DialogPicture(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
  ~DialogPicture() { cairo_surface_destroy(surface_); }
  DialogPicture(const DialogPicture&) = delete;
  DialogPicture& operator=(const DialogPicture&) = delete;

  bool Loaded() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(surface_); }
  // The pixel at a point of the client area, as 0xRRGGBB.
  uint32_t At(int x, int y) const {
    const unsigned char* bytes = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    return *reinterpret_cast<const uint32_t*>(bytes + (y + kTitleBar) * stride + x * 4) & 0xFFFFFF;
  }
  static bool IsInk(uint32_t pixel) {
    return (pixel >> 16 & 0xFF) < 128 && (pixel >> 8 & 0xFF) < 128 && (pixel & 0xFF) < 128;
  }
  // The pixels of the rectangle that are dark: text, arrows.
  int InkIn(int left, int top, int right, int bottom) const {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) ink += IsInk(At(x, y));
    return ink;
  }
  // The last column of the rectangle with a dark pixel, -1 for none.
  int LastInkColumn(int left, int top, int right, int bottom) const {
    int last = -1;
    for (int x = left; x < right; ++x)
      for (int y = top; y < bottom; ++y)
        if (IsInk(At(x, y))) last = x;
    return last;
  }

 private:
  cairo_surface_t* surface_;
};
