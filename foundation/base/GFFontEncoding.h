// The encoding class of the font code: the built-in font encodings and the
// CMap encodings derive from it. Conversions into it are the generic
// conversion (through UTF-16 and FromUnicode, then a retry that maps each
// source byte through glyph names); conversions out of it go through UTF-16.
#pragma once

#include "foundation/base/GEncoding.h"

class GFFontEncoding : public GEncoding {
 public:
  GFFontEncoding() = default;
  ~GFFontEncoding() override = default;

  int Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) override {
    return GenericConvert(src, srcEncoding, out);
  }
  int ConvertToUnicode(const GBytes& own, GEncoding* unicode, GBytes& out) override = 0;
  void CodeToName(const GCharCode& code, GBytes& name) override = 0;
  void NameToCode(const GBytes& name, GCharCode& code) override = 0;
  const GBytes& Name() const override = 0;
  int FromUnicode(const GBytes& utf16, GBytes& out) override = 0;
};
