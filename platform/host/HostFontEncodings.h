// The Unicode values of simple fonts' codes: the standard encodings a font
// names ("WinAnsiEncoding", "MacRomanEncoding", "StandardEncoding",
// "PDFDocEncoding") and the glyph names of its "Differences".
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

// The Unicode value of a code in a named base encoding; 0 when none.
char16_t HostBaseEncodingUnicode(const std::string& encoding, unsigned char code);
// The Unicode value of a glyph name ("Aacute", "uni20AC", "u1F600" within
// 16 bits, "space"); 0 when the name is unknown.
char16_t HostGlyphNameUnicode(const std::string& name);
// The byte of code page 1252 (the host's platform encoding) that shows a
// Unicode value; -1 when the code page has none.
int HostWinAnsiByte(char16_t unicode);
// The glyph names a font's encoding dictionary gives its codes through its
// "Differences": 256 entries, empty for a code it does not name.
std::vector<std::string> HostDifferenceNames(QPDFObjectHandle encoding);
