// Adobe font metrics files (.afm): the one reader of them. The host's own
// table of the standard 14 fonts is made from them at build time
// (MakeStandardMetrics), and installed Type 1 fonts take their widths and
// descriptor values from the file beside their program.
#pragma once

#include <string>
#include <vector>

struct HostAfm {
  std::string fontName, familyName, weight;
  double italicAngle = 0;
  bool fixedPitch = false;
  double bbox[4] = {0, 0, 0, 0};  // left, bottom, right, top
  // Zero when the file does not give them (the URW files leave ascender
  // and descender at 0): Descriptor() then measures letters.
  double ascender = 0, descender = 0, capHeight = 0, xHeight = 0, stdVW = 0;
  struct Char {
    int code = -1;  // in the font's built-in encoding, -1 when none
    double width = 0;
    std::string name;
    double box[4] = {0, 0, 0, 0};
  };
  std::vector<Char> chars;

  // The metrics a font descriptor takes: ascent and descent from the file,
  // else from the tops of "d" and "h" and the bottoms of "p" and "q"; cap
  // height from "H", x-height from "x" likewise.
  struct Descriptor {
    double ascent, descent, capHeight, xHeight;
  };
  Descriptor Metrics() const;
  const Char* Find(const std::string& name) const;
};

// Reads the text of a metrics file; false when it holds no character
// metrics.
bool HostReadAfm(const std::string& text, HostAfm& out);
// Reads a metrics file; false when it cannot be read or holds none.
bool HostReadAfmFile(const std::string& path, HostAfm& out);
