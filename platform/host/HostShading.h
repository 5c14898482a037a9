// Shadings as cairo patterns in shading space: function-based ones sampled
// into an image, axial and radial ones as gradients with their function
// sampled into stops, and triangle meshes and Coons and tensor patches as
// cairo mesh patches whose corners take the vertices' colours (a function
// of a parametric value is evaluated at the vertices). Colours go through
// HostColorSpace.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo cairo_t;

struct HostShadingPaint {
  cairo_pattern_t* pattern = nullptr;  // in shading space; null when the shading cannot be drawn
  // Where a shading extends at one end only, the area it paints: a half
  // plane (an axial shading, as a polygon far beyond any bitmap) or the
  // inside or outside of a circle (a radial one), in shading space.
  enum class Limit { kNone, kPolygon, kInsideCircle, kOutsideCircle };
  Limit limit = Limit::kNone;
  std::vector<double> polygon;
  double circle[3] = {0, 0, 0};  // x, y, radius
  double far = 0;                 // beyond any bitmap, in shading space
  // Cuts cairo's clip (under a matrix from shading space) to the limit.
  void ClipToLimit(cairo_t* cr) const;
  bool hasBackground = false;
  double background[3] = {0, 0, 0};  // sRGB
  bool hasBox = false;
  double box[4] = {0, 0, 0, 0};  // left, bottom, right, top in shading space
  std::string error;
  HostShadingPaint() = default;
  HostShadingPaint(const HostShadingPaint&) = delete;
  HostShadingPaint& operator=(const HostShadingPaint&) = delete;
  ~HostShadingPaint();
};

// `pixelsPerUnit`: how many device pixels a unit of shading space spans,
// for the resolution function-based shadings are sampled at.
void HostShadingPaintOf(QPDFObjectHandle shading, double pixelsPerUnit, HostShadingPaint& out);
