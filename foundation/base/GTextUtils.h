// Text utilities: splitting and joining, guessing the encoding of raw bytes
// and choosing one for writing, and the whitespace and delimiter set of the
// font parsers. The GText operations of this family (ReplaceAll, TrimLeft,
// TrimRight, Escape, Quote, FlattenLineEnds, EqualsIgnoreCase) are declared
// with GText.
#pragma once

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"

// The segments of a text between occurrences of a (non-empty) separator, as
// UnicodeEncoding texts: always one more than there are occurrences.
void SplitText(const GText& text, const GText& separator, GTextArray& out);
// The texts with the separator between them, appended with GText::Append;
// an empty list gives an empty text without encoding.
void JoinTexts(const GTextArray& list, const GText& separator, GText& out);

// Raw bytes of a file as a text: a byte-order mark makes it UTF-16; otherwise
// the first encoding of the list (GEncoding pointers; empty: the default
// list) that reads the bytes without loss. False, and a cleared out, when
// none does. The default list: ASCII, WinAnsi, MacRoman, the system encoding,
// PDFDoc and Shift-JIS (only for bytes without a zero byte), then Unicode.
bool DecodeTextBytes(const GBytes& bytes, GText& out, const GPtrArray& encodings);
// The text in the first encoding of the list (empty: the default list) that
// takes it without loss; false and an empty out when none does.
bool EncodeTextBytes(const GText& text, GBytes& out, const GPtrArray& encodings);

// The bytes 9, 8, 11, 13, 10, 0 and 32: the font parsers' token delimiters.
void InitWhitespaceSet();
void FreeDelimiterTable();
const GByteArray& GetWhitespaceSet();
