/*
 * Maps points between page and device space by quarter turn, zoom and scroll, and steps through
 * queued pointer samples.
 */
#include "platform/host/HostViews.h"

#include <cmath>

// Halves go upwards: 2.5 gives 3 and -2.5 gives -2. Limits are tested before the cast, which is
// undefined out of range.
ASInt32 HostRoundToDevice(double v) {
  double r = std::floor(v + 0.5);
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<ASInt32>(r);
}

namespace {
// The second modulo handles negative angles: -90 becomes 270, quarter 3.
int Quarter(int rotate) { return ((rotate % 360 + 360) % 360) / 90; }
}  // namespace

double HostViewTransform::DeviceWidth() const {
  double w = box.right - box.left, h = box.top - box.bottom;
  return (Quarter(box.rotate) % 2 ? h : w) * zoom;
}

double HostViewTransform::DeviceHeight() const {
  double w = box.right - box.left, h = box.top - box.bottom;
  return (Quarter(box.rotate) % 2 ? w : h) * zoom;
}

void HostViewTransform::PageToDevice(double x, double y, double* dx, double* dy) const {
  double u = 0, v = 0;  // unscaled device offsets from the page's top-left corner on screen
  switch (Quarter(box.rotate)) {
    case 0: u = x - box.left, v = box.top - y; break;
    // A quarter turn clockwise: the page's bottom left corner gives u = 0, v = 0, the top left on
    // screen.
    case 1: u = y - box.bottom, v = x - box.left; break;
    case 2: u = box.right - x, v = y - box.bottom; break;
    case 3: u = box.top - y, v = box.right - x; break;
  }
  *dx = u * zoom - scrollX;
  *dy = v * zoom - scrollY;
}

// Inverts PageToDevice case by case, so change both together. The zoom must not be zero.
void HostViewTransform::DeviceToPage(double dx, double dy, double* x, double* y) const {
  double u = (dx + scrollX) / zoom, v = (dy + scrollY) / zoom;
  switch (Quarter(box.rotate)) {
    case 0: *x = box.left + u, *y = box.top - v; break;
    case 1: *x = box.left + v, *y = box.bottom + u; break;
    case 2: *x = box.right - u, *y = box.bottom + v; break;
    case 3: *x = box.right - v, *y = box.top - u; break;
  }
}

void HostInput::Next() {
  if (queue_.empty()) return;
  Sample s = queue_.front();
  queue_.pop_front();
  MoveTo(s.x, s.y, s.modifiers);
}

void HostInput::Drain() {
  while (!queue_.empty()) Next();
}
