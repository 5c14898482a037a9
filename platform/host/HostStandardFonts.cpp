/*
 * Maps a document's base font name to one of the built-in metric records, and a glyph name to its
 * entry in such a record, both by exact, case-sensitive linear search.
 */
#include "platform/host/HostStandardFonts.h"

#include <cstring>

const HostStandardGlyph* HostStandardFont::Glyph(const std::string& glyphName) const {
  for (int i = 0; i < glyphCount; ++i)
    if (glyphName == glyphs[i].name) return &glyphs[i];
  return nullptr;
}

const HostStandardFont* HostStandardFontOf(const std::string& baseFont) {
  std::string name = baseFont;
  // "ABCDEF+Arial" becomes "Arial"; requiring more than seven characters ensures a name remains
  // after the plus.
  if (name.size() > 7 && name[6] == '+') name = name.substr(7);
  static const char* const kAliases[][2] = {
      {"Arial", "Helvetica"},           {"Arial,Bold", "Helvetica-Bold"},
      {"Arial,Italic", "Helvetica-Oblique"}, {"Arial,BoldItalic", "Helvetica-BoldOblique"},
      {"ArialMT", "Helvetica"},         {"TimesNewRoman", "Times-Roman"},
      {"TimesNewRoman,Bold", "Times-Bold"}, {"CourierNew", "Courier"},
  };
  for (const auto& a : kAliases)
    if (name == a[0]) name = a[1];
  for (const HostStandardFont& f : kHostStandardFonts)
    if (name == f.name) return &f;
  return nullptr;
}
