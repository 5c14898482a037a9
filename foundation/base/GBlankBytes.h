// Blank bytes and the trimming of byte strings (account names typed with
// stray blanks, say).
#pragma once

#include <cstdint>

class GBytes;

// 0x20, 0x09, 0x0A, 0x0D, 0x0B and 0x08; not form feed, not 0x00.
bool IsBlankByte(uint8_t b);
// Drop the leading / trailing blank bytes; a string that is empty or only
// blanks stays as it is.
GBytes& TrimLeftBlanks(GBytes& bytes);
GBytes& TrimRightBlanks(GBytes& bytes);
