// Constant tables of the Compact Font Format: the standard strings (SIDs 0 to
// 390) and the Expert and ExpertSubset charsets (one SID per glyph, glyph 0
// being .notdef). The ISOAdobe charset needs no table: its SIDs equal its
// glyph indexes 0 to 228. The data is generated (GFCFFStandardData.cpp,
// scripts/gen_cff_tables.py).
#pragma once

#include <cstdint>

constexpr int kGFCFFStandardStringCount = 391;
constexpr int kGFCFFISOAdobeCharsetCount = 229;
constexpr int kGFCFFExpertCharsetCount = 166;
constexpr int kGFCFFExpertSubsetCharsetCount = 87;

extern const char* const kGFCFFStandardStrings[kGFCFFStandardStringCount];
extern const uint16_t kGFCFFExpertCharset[kGFCFFExpertCharsetCount];
extern const uint16_t kGFCFFExpertSubsetCharset[kGFCFFExpertSubsetCharsetCount];
