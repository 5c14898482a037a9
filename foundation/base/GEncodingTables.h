// Constant reference tables of the encodings: the glyph list, the Latin
// character set with its four encodings, and the built-in font encodings.
// The data is generated (GEncodingTables.cpp, scripts/gen_encoding_tables.py).
#pragma once

#include <cstdint>

// One glyph-list entry whose value is a single 16-bit code, in glyph-name order.
struct GGlyphListEntry {
  uint16_t code;
  const char* name;
};
extern const GGlyphListEntry kGlyphList[];
extern const int kGlyphListCount;

// One named character of the Latin set with its code in StandardEncoding,
// MacRomanEncoding, WinAnsiEncoding and PDFDocEncoding (0: not encoded).
struct GLatinCharRow {
  uint8_t std;
  uint8_t mac;
  uint8_t win;
  uint8_t pdf;
  const char* name;
};
extern const GLatinCharRow kLatinCharTable[];
extern const int kLatinCharCount;

// {code, glyph name} rows of a built-in font encoding, ended by a row
// without a name.
struct GCodeNameRow {
  uint8_t code;
  const char* name;
};
extern const GCodeNameRow kStandardEncodingTable[];
extern const GCodeNameRow kMacExpertEncodingTable[];
extern const GCodeNameRow kSymbolEncodingTable[];
extern const GCodeNameRow kZapfDingbatsEncodingTable[];
