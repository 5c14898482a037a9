// A CMap as a text encoding: codes shown with a PDF font to Unicode and back,
// either through a ToUnicode CMap or through the font's CID-keyed CMap and the
// Unicode CMap of its character collection (codes -> CIDs -> Unicode).
#pragma once

#include <cstdint>

#include "foundation/base/GFFontEncoding.h"
#include "foundation/base/GText.h"

class GFCMap;
class GFUnicodeCMap;

class GFCMapEncoding : public GFFontEncoding {
 public:
  GFCMapEncoding() = default;
  ~GFCMapEncoding() override;

  // Codes to UTF-16: kConverted, or kFailed.
  int ConvertToUnicode(const GBytes& own, GEncoding* unicode, GBytes& out) override;
  // UTF-16 to codes: kConverted, kSubstituted (some units had no code), or
  // kFailed when nothing converted.
  int FromUnicode(const GBytes& utf16, GBytes& out) override;
  // A CMap encoding has no glyph names.
  void CodeToName(const GCharCode&, GBytes& name) override { name.SetLength(0); }
  void NameToCode(const GBytes&, GCharCode& code) override { code.Clear(); }
  const GBytes& Name() const override { return fName; }

  // One code to a one-character text (empty when the code has no single
  // UTF-16 unit).
  void CodeToCharacter(const GCharCode& code, GText& out);
  // One character (UTF-16 in machine order) to one code of at most 4 bytes.
  void CharacterToCode(const GBytes& character, GCharCode& out);

  void SetCIDCMap(GFCMap* cmap);
  GFCMap* GetCIDCMap() const { return fCIDCMap; }
  void SetOrdering(const GBytes& registry, const GBytes& ordering, int32_t supplement);
  void SetUnicodeCMap(GFUnicodeCMap* cmap);

 private:
  GFUnicodeCMap* OrderingCMap();

  GFCMap* fCIDCMap = nullptr;
  GFUnicodeCMap* fUnicodeCMap = nullptr;
  GFUnicodeCMap* fOrderingCMap = nullptr;
  bool fOrderingAsked = false;
  GBytes fOrdering;
  GBytes fRegistry;
  int32_t fSupplement = 0;
  GBytes fName;
};
