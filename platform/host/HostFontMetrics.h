// The metrics the editing layer needs of a document font: how its codes
// split into characters, each character's advance width and the font's
// bounding box, from the font's own widths, or for the standard 14 fonts
// from the host's own table of their metrics (HostStandardFonts).
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/HostCMaps.h"

// Values of a font by code, kept compactly: a font's widths come in runs of
// consecutive codes (a simple font's Widths, a CID font's W), so where the
// codes fill at least half of their range the values are one array over that
// range; else they are code-value pairs in code order. A document of
// thousands of font subsets holds the widths of each while its fonts live.
// Set in any order (a later value of a code replaces an earlier one), then
// Seal before the first look-up.
template <typename T>
class HostCodeTable {
 public:
  void Set(unsigned code, const T& value) {
    pairs_.emplace_back(code, value);
    // Codes given again and again (ranges over ranges) take no more room
    // than the codes themselves, twice over at most.
    if (pairs_.size() >= compactAt_) Compact();
  }
  void Seal();
  // The value of the code, null for none.
  const T* Find(unsigned code) const;

 private:
  // The pairs in code order, one for each code: the value set last.
  void Compact();
  std::vector<std::pair<unsigned, T>> pairs_;
  size_t compactAt_ = 4096;
  unsigned first_ = 0;
  std::vector<T> dense_;
  std::vector<bool> present_;
};

struct HostFontMetrics {
  bool multiByte = false;  // Type 0: codes through its CMap (two bytes, identity, without one)
  std::shared_ptr<const HostCMap> cmap;
  // Glyph-space units to text space (0.001, or a Type 3 font's matrix).
  double scale = 0.001;
  // Glyph space to text space as a whole: a Type 3 font's matrix (advances,
  // boxes and glyph procedures go through it), else thousandths.
  bool type3 = false;
  double glyphMatrix[6] = {0.001, 0, 0, 0.001, 0, 0};
  HostCodeTable<double> widths;  // per code (CID for Type 0), glyph space
  // A standard font's widths through its encoding, shared by every font
  // dictionary of that font and encoding; `widths` holds the differences,
  // which come first.
  const HostCodeTable<double>* encodedWidths = nullptr;
  double missingWidth = 0;
  bool haveWidths = false;
  // Font bounding box in glyph space: left, bottom, right, top.
  double bbox[4] = {0, -200, 1000, 800};
  bool standard14 = false;
  // Vertical writing (a CMap of writing mode 1): per CID the vertical
  // advance w1y and the position vector (vx, vy) in glyph space, from W2;
  // DW2 gives vy and w1y of the others (880 and -1000 unless the font says).
  struct Vertical {
    double w1y, vx, vy;
  };
  bool vertical = false;
  HostCodeTable<Vertical> verticals;
  double dw2[2] = {880, -1000};

  // The byte length of the character that starts at `codes[at]`.
  size_t CharLength(const std::string& codes, size_t at) const;
  unsigned CodeAt(const std::string& codes, size_t at) const;
  // The advance width of a code in glyph space (a CID for Type 0 fonts).
  double Width(unsigned code) const;
  // The advance width of the character that starts at `codes[at]`.
  double WidthAt(const std::string& codes, size_t at) const;
  // Its horizontal displacement in text space for a font size of 1: the
  // width through the glyph matrix (negative for a mirroring Type 3 matrix).
  double Displacement(const std::string& codes, size_t at) const { return WidthAt(codes, at) * glyphMatrix[0]; }
  // The vertical metrics of that character; vx is half its width unless W2
  // gives it.
  Vertical VerticalAt(const std::string& codes, size_t at) const;
};

// The metrics of a font dictionary; never raises (a damaged font gives
// default metrics).
std::shared_ptr<const HostFontMetrics> HostFontMetricsOf(QPDFObjectHandle font);
