// Type 1 font programs (PFA, PFB, the .t1 files of installed fonts, and the
// FontFile streams of documents): their clear-text entries, the private
// values a descriptor needs (StdVW), the built-in encoding, and the glyph
// outlines their charstrings draw.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostGlyphPath.h"

class HostType1Font {
 public:
  // Null when the bytes hold no readable Type 1 program.
  static std::shared_ptr<const HostType1Font> Parse(const std::string& program);
  static std::shared_ptr<const HostType1Font> ParseFile(const std::string& path);

  std::string fontName, familyName, weight;
  double italicAngle = 0;
  bool fixedPitch = false;
  double fontMatrix[6] = {0.001, 0, 0, 0.001, 0, 0};
  double bbox[4] = {0, 0, 0, 0};
  double stdVW = 0;  // 0 when the private dictionary does not give it
  bool standardEncoding = true;
  std::vector<std::string> encoding;  // the built-in encoding's names by code (256) when not standard

  bool HasGlyph(const std::string& name) const { return charStrings_.count(name) != 0; }
  // The glyph's outline in glyph space and its advance width; false when
  // the program has no such glyph or its charstring cannot be run.
  bool Glyph(const std::string& name, HostGlyphPath& path, double* width = nullptr) const;
  // The name the built-in encoding gives a code ("" when none).
  std::string EncodingName(unsigned char code) const;
  // The glyph names of the program with the Unicode value each stands for.
  std::vector<std::string> GlyphNames() const;
  // The glyphs an accented glyph is built of (its seac base and accent).
  std::vector<std::string> Components(const std::string& name) const;

  // A program as a document embeds it (FontFile): the clear text, the
  // encrypted part in binary, and a trailer of zeros and "cleartomark", with
  // the lengths of the three parts. With `keep`, only those glyphs (and
  // ".notdef") stay in the encrypted part. Empty when the program cannot be
  // read.
  struct Embedded {
    std::string bytes;
    size_t length1 = 0, length2 = 0, length3 = 0;
  };
  static Embedded ForDocument(const std::string& program, const std::vector<std::string>* keep = nullptr);

 private:
  struct Run;
  std::map<std::string, std::string> charStrings_;  // decrypted, without their lead bytes
  std::vector<std::string> subrs_;
};
