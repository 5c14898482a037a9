// Image elements as cairo surfaces for the rasteriser: the samples of every
// bit depth through their Decode array and colour space (HostColorSpace),
// samples a colour-key Mask names left transparent, and the alpha a stencil
// Mask or a soft mask (SMask, with its Matte) gives them.
#pragma once

#include <string>

#include "platform/host/HostElements.h"

class HostColorSpace;
typedef struct _cairo_surface cairo_surface_t;

struct HostImageLayers {
  cairo_surface_t* color = nullptr;  // ARGB, the image's width x height; null when it cannot be read
  cairo_surface_t* alpha = nullptr;  // A8 of its own size over the same unit square; null when none
  bool interpolate = false;          // the image asks to be smoothed
  std::string error;                 // why `color` or `alpha` is missing
  HostImageLayers() = default;
  HostImageLayers(const HostImageLayers&) = delete;
  HostImageLayers& operator=(const HostImageLayers&) = delete;
  ~HostImageLayers();
};

// The layers of an image element that is not a stencil mask, its samples in
// `space`.
void HostImageSurfaces(HostPDEObj& image, const HostColorSpace& space, HostImageLayers& out);

// A stencil mask's samples as an A8 surface: a sample that decodes to 0
// paints (Decode [0 1], the default), to 1 is masked out; `inverted` (Decode
// [1 0]) turns that round. Null when its samples cannot be read.
cairo_surface_t* HostStencilSurface(const std::string& samples, int width, int height, bool inverted);
