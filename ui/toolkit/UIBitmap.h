// The bitmaps of the plug-in file's resources (button icons): a bitmap with
// resource id n is the file "Bitmaps/n.bmp" of the plug-in's "Resources"
// folder, an uncompressed 24- or 32-bit Windows bitmap.
#pragma once

#include <cstdint>
#include <vector>

struct UIBitmap {
  int32_t id = 0;
  int32_t width = 0, height = 0;  // pixels; rows top-down in `pixels`
  int32_t bitsPerPixel = 0;
  std::vector<uint8_t> pixels;    // the rows as the file stores them, each padded to 4 bytes
};

// The bitmap resource, loaded once and kept for the process; null when it
// is missing or not a bitmap of that form.
const UIBitmap* LoadResourceBitmap(int32_t id);
