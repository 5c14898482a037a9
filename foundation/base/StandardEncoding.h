// The built-in encodings of PDF fonts: StandardEncoding, MacExpertEncoding,
// SymbolEncoding and ZapfDingbatsEncoding. Each object names its 256 codes
// and converts through those names and the glyph-name maps of the Unicode
// encoding; a character without a glyph name on either side ends a
// conversion with status 4 (nothing is substituted). The font technology
// creates them at its start and empties their slots at its stop.
#pragma once

#include "foundation/base/GArray.h"
#include "foundation/base/GEncodingTables.h"
#include "foundation/base/GFFontEncoding.h"

// The common part: the code-to-name array built from a {code, name} table.
class GBuiltInFontEncoding : public GFFontEncoding {
 public:
  int ConvertToUnicode(const GBytes& own, GEncoding* unicode, GBytes& out) override;
  int FromUnicode(const GBytes& utf16, GBytes& out) override;
  // The name of a one-byte code; empty for other lengths.
  void CodeToName(const GCharCode& code, GBytes& name) override;
  // The one-byte code of the lowest index with that name, or the empty code.
  void NameToCode(const GBytes& name, GCharCode& code) override;

 protected:
  explicit GBuiltInFontEncoding(const GCodeNameRow* table);

 private:
  GBytesArray fNames;  // 256 glyph names by code
};

class StandardEncoding : public GBuiltInFontEncoding {
 public:
  StandardEncoding();
  static GEncoding* Instance();
  static void SetInstance(GEncoding* encoding);
  // "space" is 0x20, although 0x09 is named so too.
  void NameToCode(const GBytes& name, GCharCode& code) override;
  const GBytes& Name() const override;
};

class MacExpertEncoding : public GBuiltInFontEncoding {
 public:
  MacExpertEncoding();
  static void SetInstance(GEncoding* encoding);
  const GBytes& Name() const override;
};

class SymbolEncoding : public GBuiltInFontEncoding {
 public:
  SymbolEncoding();
  static void SetInstance(GEncoding* encoding);
  const GBytes& Name() const override;
};

class ZapfDingbatsEncoding : public GBuiltInFontEncoding {
 public:
  ZapfDingbatsEncoding();
  static void SetInstance(GEncoding* encoding);
  const GBytes& Name() const override;
};
