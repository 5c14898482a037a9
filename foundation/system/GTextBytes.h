// Byte-level operations of the system's text formats that come with reading:
// undoing escapes, making line ends uniform and swapping UTF-16 byte order.
// A "units" string holds 16-bit UTF-16 units in machine order. Escaping for
// writing (EscapeUnits) lives with the text utilities of the base library.
#pragma once

#include "foundation/base/GBytes.h"

// The line end that an escaped n and a normalised line end become: a
// carriage return when cr is set, then a line feed when lf is set. The
// platform start sets both.
void SetLineEndStyle(bool cr, bool lf);
bool LineEndStyleCR();
bool LineEndStyleLF();

// In place: backslash followed by a double quote, a backslash, n or t
// becomes a double quote, a backslash, the line end of the style or a tab;
// a backslash before any other character, and a last backslash, stay.
// Only the backslash escapes (the writer escapes with nothing else), so
// what EscapeUnits wrote comes back exactly.
void UnescapeBytes(GBytes& bytes);
void UnescapeUnits(GBytes& units);

// In place: every line end (CR, LF or CR LF) becomes the line end of the
// style; LF CR counts as two line ends.
void NormalizeLineEnds(GBytes& bytes);
void NormalizeLineEndUnits(GBytes& units);

// Swaps the two bytes of every 16-bit unit; the length must be even (an
// odd last byte stays as it is).
void SwapBytes16(const GBytes& in, GBytes& out);
void SwapBytes16InPlace(GBytes& bytes);
