/*
 * Splits, joins, trims, escapes and replaces text, and finds an encoding that fits given bytes or
 * a given text. The GText methods here take the UTF-16 form, edit it as a byte string and store it
 * back with TakeUnicode. Decoding looks for a byte order mark first, then tries encodings in turn
 * until one converts completely; encoding runs a similar trial from text to bytes. The shared
 * whitespace set is empty until InitWhitespaceSet has run.
 */
#include "foundation/base/GTextUtils.h"

#include "foundation/base/GCharCode.h"
#include "foundation/base/GEncoding.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/GTextEscapes.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"

namespace {

// The blanks of the trimming operations; form feed and 0 are not blanks.
bool IsBlank(uint16_t u) { return u == 8 || u == 9 || u == 10 || u == 11 || u == 13 || u == 32; }

GText UnicodeText(const GBytes& utf16, int32_t firstUnit, int32_t units) {
  return GText(utf16.Data() + 2 * firstUnit, 2 * units, UnicodeEncoding::Instance());
}

GBytes UnicodeFormOf(const GText& text) {
  GBytes utf16;
  text.ConvertTo(utf16, UnicodeEncoding::Instance());
  return utf16;
}

GByteArray gWhitespaceSet;

// The default list of DecodeTextBytes and EncodeTextBytes; code-page
// encodings that are not available (no platform services) are left out.
void DefaultEncodings(GPtrArray& list, bool withSingleByte) {
  if (withSingleByte) {
    // Order decides the outcome, as callers stop at the first encoding that fits: plain ASCII text
    // is settled before the wider sets are tried, and UTF-16 comes last.
    GEncoding* all[] = {ASCIIEncoding::Instance(), WinAnsiEncoding::Instance(),
                        MacRomanEncoding::Instance(), GetSystemEncoding(),
                        PDFDocEncoding::Instance(), GetShiftJISEncoding()};
    for (GEncoding* e : all) {
      if (e != nullptr) list.Append(e);
    }
  }
  if (UnicodeEncoding::Instance() != nullptr) list.Append(UnicodeEncoding::Instance());
}

}  // namespace

// Neither text nor separator may be an element of out, which is emptied before they are read. At
// least one piece results: "a,,b" gives "a", "" and "b", and an empty separator gives the whole
// text.
void SplitText(const GText& text, const GText& separator, GTextArray& out) {
  out.RemoveAll();
  const GBytes utf16 = UnicodeFormOf(text);
  const GBytes sep = UnicodeFormOf(separator);
  const int32_t sepUnits = sep.Length() / 2;
  int32_t c = 0;
  if (sepUnits > 0) {
    for (int32_t b = utf16.Find(sep, 0, true); b >= 0; b = utf16.Find(sep, c, true)) {
      out.Append(UnicodeText(utf16, c, b - c));
      // For "ab,c" the match is at 2, so the first piece is units 0 and 1, c becomes 3 and the
      // last piece is one unit long.
      c = b + sepUnits;
    }
  }
  out.Append(UnicodeText(utf16, c, utf16.Length() / 2 - c));
}

// The first item is appended to a cleared text, so out keeps that item's encoding as long as the
// separator and the other items share it.
void JoinTexts(const GTextArray& list, const GText& separator, GText& out) {
  out.Clear();
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) out.Append(separator);
    out.Append(list[i]);
  }
}

void GText::ReplaceAll(const GArray<GTextPair>& pairs) {
  GBytes text;
  UnicodeForm(text);
  for (int p = 0; p < pairs.Count(); ++p) {
    const GBytes find = UnicodeFormOf(pairs[p].find);
    const GBytes with = UnicodeFormOf(pairs[p].replacement);
    if (find.Length() < 2) continue;
    for (int32_t at = text.Find(find, 0, true); at >= 0;) {
      text.ReplaceBytes(2 * at, find.Length() & ~1, with.Data(), with.Length() & ~1);
      // Searching on after the replacement lets "a" become "aa" without looping forever. A later
      // pair does see the text earlier pairs put in.
      const int32_t next = at + with.Length() / 2;
      at = next < text.Length() / 2 ? text.Find(find, next, true) : -1;
    }
  }
  TakeUnicode(text);
}

void GText::TrimLeft() {
  GBytes text;
  UnicodeForm(text);
  const int32_t n = text.Length() / 2;
  int32_t i = 0;
  while (i < n && IsBlank(text.UnitAt(i))) ++i;
  if (i == n) {
    Clear();
    return;
  }
  text.Erase(0, 2 * i);
  TakeUnicode(text);
}

void GText::TrimRight() {
  GBytes text;
  UnicodeForm(text);
  int32_t n = text.Length() / 2;
  while (n > 0 && IsBlank(text.UnitAt(n - 1))) --n;
  if (n == 0) {
    Clear();
    return;
  }
  text.SetLength(2 * n);
  TakeUnicode(text);
}

void GText::Escape() {
  GBytes text;
  UnicodeForm(text);
  EscapeUnits(text);
  TakeUnicode(text);
}

void GText::Quote() {
  GBytes text;
  UnicodeForm(text);
  // Escaping comes before the outer quotes are added, or they would be escaped as well.
  EscapeUnits(text);
  GBytes quoted;
  quoted.Reserve(text.Length() + 4);
  quoted.AppendUnit('"');
  quoted.Append(text);
  quoted.AppendUnit('"');
  TakeUnicode(quoted);
}

void GText::FlattenLineEnds() {
  GBytes text;
  UnicodeForm(text);
  ReplaceLineEnds(text, GetSubstituteChar());
  TakeUnicode(text);
}

void GText::NormalizeLineBreaks() {
  GBytes text;
  UnicodeForm(text);
  ReplaceLineEnds(text, kLineBreakUnit);
  TakeUnicode(text);
}

bool DecodeTextBytes(const GBytes& bytes, GText& out, const GPtrArray& encodings) {
  GEncoding* unicode = UnicodeEncoding::Instance();
  const uint8_t* p = bytes.Data();
  if (bytes.Length() >= 2 && ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0xFF && p[1] == 0xFE))) {
    GBytes units(p + 2, bytes.Length() - 2);
    // FE FF marks big-endian units, which are swapped to machine order: 00 41 becomes 41 00. After
    // FF FE the bytes already have that order.
    if (p[0] == 0xFE) {
      uint8_t* q = units.TerminatedData();
      for (int32_t i = 0; q != nullptr && i + 1 < units.Length(); i += 2) {
        const uint8_t t = q[i];
        q[i] = q[i + 1];
        q[i + 1] = t;
      }
    }
    // Has to follow the swap, because it searches for whole ESC units.
    StripEscapeSpan(units);
    TrimTrailingZeros(units, true);
    out.AssignBytes(units, unicode);
    return true;
  }
  GPtrArray defaults;
  const GPtrArray* list = &encodings;
  if (encodings.IsEmpty()) {
    // A zero byte rules out the single-byte encodings, leaving UTF-16 as the only default.
    DefaultEncodings(defaults, bytes.FindByte(0, 0) < 0);
    list = &defaults;
  }
  GBytes utf16;
  for (int i = 0; i < list->Count(); ++i) {
    GEncoding* encoding = static_cast<GEncoding*>((*list)[i]);
    if (encoding == nullptr) continue;
    // Each trial starts from a fresh copy, since how zeros are trimmed depends on the encoding.
    GBytes copy(bytes.Data(), bytes.Length());
    TrimTrailingZeros(copy, encoding == unicode);
    // A conversion with substitutions does not count, so the next encoding is tried. The UTF-16
    // result serves only as the test; out receives the trimmed bytes in the encoding that fitted.
    if (encoding->ConvertToUnicode(copy, unicode, utf16) == kConverted) {
      out.AssignBytes(copy, encoding);
      return true;
    }
  }
  out.Clear();
  return false;
}

bool EncodeTextBytes(const GText& text, GBytes& out, const GPtrArray& encodings) {
  GPtrArray defaults;
  const GPtrArray* list = &encodings;
  if (encodings.IsEmpty()) {
    DefaultEncodings(defaults, true);
    list = &defaults;
  }
  for (int i = 0; i < list->Count(); ++i) {
    GEncoding* encoding = static_cast<GEncoding*>((*list)[i]);
    // Each attempt overwrites out. A text without encoding succeeds at the first non-null entry
    // with empty bytes.
    if (encoding != nullptr && text.ConvertTo(out, encoding) == kConverted) return true;
  }
  out.SetLength(0);
  return false;
}

// Appends to the set, so a repeated call needs FreeDelimiterTable in between to avoid duplicate
// entries.
void InitWhitespaceSet() {
  static const uint8_t kSet[] = {9, 8, 11, 13, 10, 0, 32};
  gWhitespaceSet.AppendRange(kSet, static_cast<int>(sizeof kSet));
}

void FreeDelimiterTable() { gWhitespaceSet.RemoveAll(); }

const GByteArray& GetWhitespaceSet() { return gWhitespaceSet; }
