// Byte-string operations of the system's text formats on UTF-16 units in
// machine order: escaping for writing, flattening line ends, and removing
// the language escape of PDF text strings.
#pragma once

#include "foundation/base/GBytes.h"

// In place: tab -> \t; a line end (CR, LF, CR LF, LF CR) -> \n; a double
// quote -> \"; a backslash -> \\. Other units stay.
void EscapeUnits(GBytes& utf16);
// In place: every line end (CR, LF, CR LF, LF CR) becomes the one unit.
void ReplaceLineEnds(GBytes& utf16, uint16_t replacement);
// In place: removes the units from the first ESC (U+001B) through the next
// ESC; nothing when there are fewer than two.
void StripEscapeSpan(GBytes& utf16);
