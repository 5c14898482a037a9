// Font programs of installed fonts as documents embed them: one face of a
// collection as a font file of its own, subsets cut with HarfBuzz's
// subsetter, and the CFF table of an OpenType font with its kind.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct hb_face_t hb_face_t;
typedef uint32_t hb_tag_t;

// A table of a HarfBuzz face as bytes; empty when the face has none.
std::string HostSfntTable(hb_face_t* face, hb_tag_t tag);

// The face of a font file: the file itself, or for a collection the face's
// tables as a font file of their own. Empty when the file cannot be read.
std::string HostFontFaceProgram(const std::string& path, unsigned face);

// Whether a CFF program is CID-keyed (its top dictionary holds ROS).
bool HostCFFIsCIDKeyed(const std::string& cff);

struct HostFontSubset {
  std::string program;
  // The font file entry and its subtype: "/FontFile2" (TrueType),
  // "/FontFile3" with "Type1C" or "CIDFontType0C" (a bare CFF program) or
  // "OpenType" (a CFF program that does not fit the font's kind bare).
  std::string key;
  std::string subtype;
};

// Gives the glyphs of a CID-keyed CFF program the CIDs of another character
// collection: a new charset (glyph id to CID) is appended and the top
// dictionary's charset offset points to it; glyphs without a CID of their own
// get CIDs no glyph uses. False (the program unchanged) when it cannot take
// it: its charset offset not written in five bytes, or too few CIDs.
bool HostRekeyCFF(std::string& cff, const std::map<unsigned, unsigned>& cidOfGlyph);

// A subset of a face keeping the glyphs given and those of the Unicode values
// given. `keepIds`: the glyphs keep their ids (codes that are glyph ids or
// CIDs through a map). `cidFont`: for a composite font, else a simple one.
// `cidOfGlyph`: a CID-keyed CFF program of a composite font is rekeyed to
// these CIDs. An empty program when the subsetter fails or the program cannot
// be rekeyed.
HostFontSubset HostSubsetFontProgram(const std::string& path, unsigned face, const std::vector<unsigned>& glyphs,
                                     const std::vector<char32_t>& unicodes, bool keepIds, bool cidFont,
                                     const std::map<unsigned, unsigned>* cidOfGlyph = nullptr);

// The StdVW of a bare CFF program's (first) private dictionary; 0 when it
// gives none.
double HostCFFStdVW(const std::string& cff);
// The glyph id a "cmap" table's subtable (platform, encoding) gives a code
// (formats 0, 4, 6 and 12); false when the table has no such subtable or it
// maps the code to nothing.
bool HostSfntCmapGlyph(const std::string& cmap, int platform, int encoding, unsigned code, unsigned& glyph);
// Whether a "cmap" table has a (3, 0) subtable: the font's codes are symbols
// of its own.
bool HostSfntHasSymbolCmap(const std::string& cmap);
// The glyph id of a CID in a CID-keyed CFF program, through its charset;
// the CID itself for a program that is not CID-keyed or has no charset.
unsigned HostCFFGlyphOfCID(const std::string& cff, unsigned cid);

// Makes the font dictionaries of a CID-keyed CFF program readable by the
// glyph reader, which refuses every entry there but the font's name and
// matrix, its paint type and its private dictionary: each other entry (an
// underline position, as Ghostscript writes) becomes a paint type of the
// same length, which drawing does not read. The program keeps its size and
// offsets. Answers whether an entry was changed.
bool HostQuietCFFFontDicts(std::string& cff);

// What drawing needs of a bare CFF program: its glyph count, its font
// matrix, and the glyph ids of its codes when it has an encoding of its own.
struct HostCFFFacts {
  unsigned glyphs = 0;
  double fontMatrix[6] = {0.001, 0, 0, 0.001, 0, 0};
  bool standardEncoding = true;
  std::vector<unsigned> encoding;  // 256 glyph ids (0: none) when not standard
};
HostCFFFacts HostReadCFFFacts(const std::string& cff);
