/*
 * Keeps one 32-bit memory bitmap in gOffscreen and reads it back pixel by pixel to learn whether a
 * page drew anything into a rectangle. OffscreenBegin makes the bitmap and its matrix,
 * OffscreenClear whitens it, DrawPageRectangle lets the host draw, OffscreenAnyPixelSet looks for
 * a pixel that is not white, and OffscreenEnd frees it. Without a device context the later steps
 * do nothing or answer false.
 */
#include "ui/win32/UIOffscreen.h"

#include <algorithm>
#include <cmath>

#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "platform/win/Windows.h"

namespace {

// Large rectangles are drawn at a lower resolution so that the bitmap stays
// small: at most this many pixels on a side.
constexpr double kMaxSide = 1024.0;

struct Offscreen {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  int width = 0, height = 0;
};
Offscreen gOffscreen;

}  // namespace

void OffscreenBegin(const double rect[4], const double matrix[6], int32_t& width, int32_t& height,
                    double toBitmap[6]) {
  OffscreenEnd();
  const double w = rect[2] - rect[0], h = rect[3] - rect[1];
  // A rectangle of 2048 by 1000 gets scale 0.5 and a bitmap of 1024 by 500; one of 600 by 800
  // keeps scale 1.
  const double scale = std::max(w, h) > kMaxSide ? kMaxSide / std::max(w, h) : 1.0;
  width = std::max(1, static_cast<int32_t>(std::ceil(w * scale)));
  height = std::max(1, static_cast<int32_t>(std::ceil(h * scale)));
  // The matrix first, then the rectangle onto the bitmap, top down.
  const double m[6] = {scale, 0, 0, -scale, -rect[0] * scale, rect[3] * scale};
  toBitmap[0] = matrix[0] * m[0] + matrix[1] * m[2];
  toBitmap[1] = matrix[0] * m[1] + matrix[1] * m[3];
  toBitmap[2] = matrix[2] * m[0] + matrix[3] * m[2];
  toBitmap[3] = matrix[2] * m[1] + matrix[3] * m[3];
  toBitmap[4] = matrix[4] * m[0] + matrix[5] * m[2] + m[4];
  toBitmap[5] = matrix[4] * m[1] + matrix[5] * m[3] + m[5];
  gOffscreen.dc = CreateCompatibleDC(nullptr);
  // The new bitmap's pixels are undefined, so OffscreenClear must run before the page is drawn and
  // tested.
  gOffscreen.bitmap = CreateBitmap(width, height, 1, 32, nullptr);
  gOffscreen.previous = SelectObject(gOffscreen.dc, gOffscreen.bitmap);
  gOffscreen.width = width;
  gOffscreen.height = height;
}

void OffscreenClear() {
  if (gOffscreen.dc == nullptr) return;
  const RECT all{0, 0, gOffscreen.width, gOffscreen.height};
  FillRect(gOffscreen.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

bool DrawPageRectangle(PDPage page, const ASFixedMatrix& toBitmap) {
  if (gOffscreen.dc == nullptr) return false;
  ASFixedMatrix m = toBitmap;
  return RunInHostFrame([&] { PDPageDrawContentsToWindow(page, nullptr, gOffscreen.dc, false, &m, nullptr, nullptr, nullptr); }) == 0;
}

bool OffscreenAnyPixelSet() {
  if (gOffscreen.dc == nullptr) return false;
  for (int y = 0; y < gOffscreen.height; ++y) {
    for (int x = 0; x < gOffscreen.width; ++x) {
      if (GetPixel(gOffscreen.dc, x, y) != RGB(255, 255, 255)) return true;
    }
  }
  return false;
}

void OffscreenEnd() {
  if (gOffscreen.dc == nullptr) return;
  // GDI will not delete a bitmap that is still selected into a device context, so the previous one
  // goes back first.
  SelectObject(gOffscreen.dc, gOffscreen.previous);
  DeleteObject(gOffscreen.bitmap);
  DeleteDC(gOffscreen.dc);
  gOffscreen = Offscreen{};
}
