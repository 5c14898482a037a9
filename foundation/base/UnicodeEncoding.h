// The pivot encodings: UnicodeEncoding (UTF-16 in machine order, with the
// reverse tables into the single-byte encodings and the glyph-name maps of the
// glyph list) and ASCIIEncoding, the encoding of program-made texts.
#pragma once

#include <array>

#include "foundation/base/GArray.h"
#include "foundation/base/GEncoding.h"

class ASCIIEncoding : public GEncoding {
 public:
  static GEncoding* Instance();
  static void SetInstance(GEncoding* encoding);

  int Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) override;
  int ConvertToUnicode(const GBytes& own, GEncoding* unicode, GBytes& out) override;
  void CodeToName(const GCharCode& code, GBytes& name) override;
  void NameToCode(const GBytes& name, GCharCode& code) override;
  const GBytes& Name() const override;
};

class UnicodeEncoding : public GEncoding {
 public:
  static GEncoding* Instance();
  static void SetInstance(GEncoding* encoding);

  int Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) override;
  // Direct paths through the reverse tables.
  int ConvertToPDFDoc(const GBytes& own, GEncoding* target, GBytes& out) override;
  int ConvertToGeneric(const GBytes& own, GEncoding* target, GBytes& out) override;
  int ConvertToWinAnsi(const GBytes& own, GEncoding* target, GBytes& out) override;
  int ConvertToASCII(const GBytes& own, GEncoding* target, GBytes& out) override;
  int ConvertToMacRoman(const GBytes& own, GEncoding* target, GBytes& out) override;
  int ConvertToUnicode(const GBytes& own, GEncoding* unicode, GBytes& out) override;
  // The shortest glyph name of a one- or two-byte code.
  void CodeToName(const GCharCode& code, GBytes& name) override;
  // A two-byte code, or the empty code.
  void NameToCode(const GBytes& name, GCharCode& code) override;
  const GBytes& Name() const override;
  // Every glyph name of a code, shortest first.
  void NamesOfCode(const GCharCode& code, GBytesArray& names);
};

// Byte to UTF-16 unit of ASCIIEncoding: 0x07..0x7F map to themselves, the
// rest to 0 (no character).
extern const std::array<uint16_t, 256> kASCIITable;

// Built by the foundation start before the encodings are created, freed by
// its stop: the reverse tables (UTF-16 unit below 256 to the lowest byte of
// MacRoman, WinAnsi and PDFDoc) and the glyph-name maps. The glyph-name maps
// are made on their first lookup after the start; before a start and after
// the stop lookups find nothing.
void BuildSingleByteReverseMaps();
void FreeSingleByteReverseMaps();
