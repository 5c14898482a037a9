// One named colour of a colour library: its name, RGB values (0 to 255) and
// CMYK and CMYKOG percentages, with flags saying which of the two ink sets
// the library defines. Read from and written to a "Color Info" record of the
// dictionary text format.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "foundation/base/GTextMap.h"

class XAColorInfo {
 public:
  XAColorInfo();
  XAColorInfo(const XAColorInfo& other) = default;
  XAColorInfo& operator=(const XAColorInfo& other) = default;
  virtual ~XAColorInfo();

  // Puts every key of the record in the map, replacing values there.
  virtual void ToDictionary(GStringMap& map) const;
  // Sets each field from its key; a missing key leaves its field alone.
  virtual void FromDictionary(const GStringMap& map);

  GText name;
  int32_t red;
  int32_t green;
  int32_t blue;
  int32_t cyan;
  int32_t magenta;
  int32_t yellow;
  int32_t black;
  int32_t orange;
  int32_t extraGreen;
  uint8_t cmykDefined;
  uint8_t cmykogDefined;
};
