// In-place sorts of contiguous runs of texts and byte strings by a
// comparison the caller gives (true when a sorts strictly before b): a
// median-of-three quicksort that recurses only into the smaller part, with
// runs of 16 items or fewer left to insertion. Not stable.
#pragma once

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"

using GTextLess = bool (*)(const GText& a, const GText& b);
using GBytesLess = bool (*)(const GBytes& a, const GBytes& b);

// Sorts [first, last).
void SortTextRange(GText* first, GText* last, GTextLess less);
void SortByteStringRange(GBytes* first, GBytes* last, GBytesLess less);

// The unguarded insertion step: while value sorts before the item before
// the gap (which starts at position), that item moves up; then value fills
// the gap. An item not greater than value must lie before position.
void LinearInsertText(GText* position, const GText& value, GTextLess less);
void LinearInsertByteString(GBytes* position, const GBytes& value, GBytesLess less);

// The comparisons the lists use: GText::operator< and GBytes::operator<.
bool TextLess(const GText& a, const GText& b);
bool ByteStringLess(const GBytes& a, const GBytes& b);
