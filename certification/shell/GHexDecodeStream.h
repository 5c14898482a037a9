// Hexadecimal text read as the bytes it stands for: blanks between the
// digits are skipped, an odd last digit before the end mark ">" counts as
// followed by 0, and anything else is an error.
#pragma once

#include <cstdint>

#include "foundation/system/GStream.h"

// high·16 + low for two hexadecimal digits ('0'-'9', 'a'-'f', 'A'-'F').
uint8_t HexPairToByte(char high, char low);

class GHexDecodeStream : public GStream {
 public:
  // Borrows the source of the text.
  explicit GHexDecodeStream(GStream* source) : fSource(source) {}

  GStream* Clone() const override { return nullptr; }
  // Up to count decoded bytes; -1 once the end mark or the source's end
  // was met and nothing was decoded. A character that is neither blank,
  // nor a digit, nor ">" raises GSimpleException 2452 ("Invalid data to
  // decode"). A digit left pending at the source's end is dropped.
  int32_t Read(GBytes& out, int32_t count) override;
  // Starts again at the source's start.
  void Rewind() override;

 private:
  GStream* fSource;
  bool fEndOfData = false;
};
