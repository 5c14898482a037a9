/*
 * Trims byte strings in place, counting the blanks at one end before cutting them off together.
 */
#include "foundation/base/GBlankBytes.h"

#include "foundation/base/GBytes.h"

bool IsBlankByte(uint8_t b) { return b == 0x20 || b == 0x09 || b == 0x0A || b == 0x0D || b == 0x0B || b == 0x08; }

GBytes& TrimLeftBlanks(GBytes& bytes) {
  int32_t i = 0;
  while (i < bytes.Length() && IsBlankByte(bytes[i])) ++i;
  if (i > 0 && i < bytes.Length()) bytes.Erase(0, i);
  return bytes;
}

GBytes& TrimRightBlanks(GBytes& bytes) {
  int32_t n = bytes.Length();
  while (n > 0 && IsBlankByte(bytes[n - 1])) --n;
  // Five bytes ending in two blanks give n = 3, the new length.
  if (n > 0 && n < bytes.Length()) bytes.SetLength(n);
  return bytes;
}
