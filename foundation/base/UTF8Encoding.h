// UTF-8, read and written by its own rules.
//
// The reader is strict: overlong forms, bytes that do not continue a
// sequence, truncated sequences and values above U+10FFFF fail (status 4,
// the units read before the faulty byte stay in the output). Four-byte
// sequences become surrogate pairs. Three-byte sequences of surrogate values
// are read as their units, because earlier versions wrote every UTF-16 unit
// of a pair as such a sequence and stored files hold them.
//
// The writer writes a surrogate pair as one four-byte sequence; a surrogate
// unit without its partner is not a character and is written as the
// substitute character '@' (status 2 added to the source's).
#pragma once

#include "foundation/base/GEncoding.h"

class UTF8Encoding : public GEncoding {
 public:
  static GEncoding* Instance();
  static void SetInstance(GEncoding* encoding);

  int Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) override;
  int ConvertToUnicode(const GBytes& own, GEncoding* unicode, GBytes& out) override;
  void CodeToName(const GCharCode& code, GBytes& name) override;
  void NameToCode(const GBytes& name, GCharCode& code) override;
  const GBytes& Name() const override;

  // UTF-16 units into UTF-8: kConverted, or kSubstituted when a lone
  // surrogate became '@'.
  static int WriteUTF8(const GBytes& utf16, GBytes& out);
};
