// The metrics of the standard 14 fonts, shipped with the host: made at build
// time (MakeStandardMetrics) from the metrics files and programs of the URW
// base-35 fonts that stand for them (Debian's fonts-urw-base35), so that no
// width depends on what the machine has installed.
#pragma once

#include <string>

struct HostStandardGlyph {
  const char* name;
  short width;
  short code;  // in the font's built-in encoding, -1 when none
};

struct HostStandardFont {
  const char* name;     // "Helvetica"
  const char* program;  // "NimbusSans-Regular": the URW font that stands for it
  unsigned flags;       // descriptor flags
  short bbox[4];        // left, bottom, right, top
  double italicAngle;
  short ascent, descent, capHeight, xHeight, stemV;
  bool builtinEncoding;  // Symbol and ZapfDingbats: codes through their own encoding
  const HostStandardGlyph* glyphs;
  int glyphCount;

  const HostStandardGlyph* Glyph(const std::string& glyphName) const;
};

// The 14 fonts, in the order of the PDF standard.
extern const HostStandardFont kHostStandardFonts[14];

// The standard font a document's base font names, also by the names readers
// take for them ("Arial,Bold", "TimesNewRoman"); a subset prefix is ignored.
// Null for another font.
const HostStandardFont* HostStandardFontOf(const std::string& baseFont);
