// The OPI information of an image element, filled from its OPI 1.3 and 2.0
// dictionaries and stored in report records.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"

struct XAOPIInfo {
  int32_t present = 0;  // bit 0 OPI 1.3, bit 1 OPI 2.0
  int32_t cropRect13[4] = {0, 0, 0, 0};
  double cropFixed13[4] = {0, 0, 0, 0};
  double color13[4] = {0, 0, 0, 0};
  GBytes colorName13;
  int32_t colorType13 = 0;  // 1 Spot, 2 Process, 3 Separation
  double tint13 = 0;
  GBytes comments13;
  int32_t imageType13[2] = {0, 0};
  bool overprint13 = false;
  double position13[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  double resolution13[2] = {0, 0};
  int32_t size13[2] = {0, 0};
  int32_t transparency13 = -1;
  GBytes file13;
  double size20[2] = {0, 0};
  double cropRect20[4] = {0, 0, 0, 0};
  int32_t includeImageDimensions20[2] = {0, 0};
  int32_t includeImageQuality20 = 0;
  int32_t inks20 = 0;  // 1 full_color, 2 registration, 3 an array
  GBytes mainImage20;
  bool overprint20 = false;
  GBytes file20;
  bool scitexAPR = false;
};
