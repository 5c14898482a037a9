/*
 * Decodes hexadecimal text pulled from a borrowed source into bytes, in pieces of the size asked
 * for; fEndOfData carries the end from call to call until Rewind clears it.
 */
#include "certification/shell/GHexDecodeStream.h"

#include "foundation/base/GBlankBytes.h"
#include "foundation/base/GException.h"

namespace {
constexpr int32_t kInvalidDataText = 2452;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

uint8_t HexPairToByte(char high, char low) {
  return static_cast<uint8_t>(DigitValue(high) * 16 + DigitValue(low));
}

int32_t GHexDecodeStream::Read(GBytes& out, int32_t count) {
  out.SetLength(0);
  int32_t decoded = 0;
  // 0 means that no digit waits; the digit '0' itself is a non-zero character.
  char pending = 0;
  if (count >= 1) {
    int32_t want = 2 * count;
    GBytes text;
    while (!fEndOfData) {
      if (fSource->Read(text, want) < 1) {
        fEndOfData = true;
        break;
      }
      for (int32_t i = 0; i < text.Length() && !fEndOfData; ++i) {
        const char c = static_cast<char>(text[i]);
        if (IsBlankByte(static_cast<uint8_t>(c))) continue;
        if (DigitValue(c) >= 0) {
          if (pending) {
            const uint8_t byte = HexPairToByte(pending, c);
            out.AppendBytes(&byte, 1);
            ++decoded;
            pending = 0;
          } else {
            pending = c;
          }
        } else if (c == '>') {
          if (pending) {
            const uint8_t byte = HexPairToByte(pending, '0');
            out.AppendBytes(&byte, 1);
            ++decoded;
            pending = 0;
          }
          fEndOfData = true;
        } else {
          throw GSimpleException(kInvalidDataText);
        }
      }
      if (decoded >= count) break;
      // Only the digits still missing are asked for, so none is lost in the local pending when
      // count is reached. For count 3, "4A 4B4" gives two bytes and a waiting 4, so want becomes 2
      // * 1 - 1 = 1.
      want = 2 * (count - decoded) - (pending ? 1 : 0);
    }
  }
  // Bytes decoded before the end are reported first; the next call answers -1.
  return decoded > 0 ? decoded : fEndOfData ? -1 : 0;
}

void GHexDecodeStream::Rewind() {
  fSource->Rewind();
  fEndOfData = false;
}
