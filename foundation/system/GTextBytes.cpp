/*
 * Undoes escapes and rewrites line ends, for byte strings and UTF-16 unit strings alike, through
 * two templates that take the character width from ByteChars or UnitChars. Both build a new buffer
 * from left to right and assign it back at the end. Both write line ends through PutLineEnd, so
 * the two shared style flags at the time of the call decide the result.
 */
#include "foundation/system/GTextBytes.h"

namespace {

bool gLineEndCR = true;
bool gLineEndLF = true;

// Reads and writes characters of one width: bytes or 16-bit units.
struct ByteChars {
  static constexpr int kWidth = 1;
  static uint16_t At(const GBytes& b, int32_t i) { return b[i]; }
  static void Put(GBytes& b, uint16_t c) { b.AppendByte(static_cast<uint8_t>(c)); }
};
struct UnitChars {
  static constexpr int kWidth = 2;
  static uint16_t At(const GBytes& b, int32_t i) { return b.UnitAt(i); }
  static void Put(GBytes& b, uint16_t c) { b.AppendUnit(c); }
};

template <class C>
void PutLineEnd(GBytes& out) {
  if (gLineEndCR) C::Put(out, 13);
  if (gLineEndLF) C::Put(out, 10);
}

template <class C>
void Unescape(GBytes& text) {
  const int32_t n = text.Length() / C::kWidth;
  if (n == 0) return;
  GBytes out;
  out.Reserve(text.Length());
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t c = C::At(text, i);
    // The second test also keeps the look at i + 1 below inside the text.
    if (c != '\\' || i + 1 == n) {
      C::Put(out, c);
      continue;
    }
    const uint16_t next = C::At(text, i + 1);
    switch (next) {
      case '"':
      case '\\':
        C::Put(out, next);
        break;
      case 'n':
        PutLineEnd<C>(out);
        break;
      case 't':
        C::Put(out, 9);
        break;
      default:
        C::Put(out, c);
        C::Put(out, next);
        break;
    }
    // Steps over the second character of the pair, so that it cannot start another escape: two
    // backslashes and an n give a backslash and an n, not a backslash and a line end.
    ++i;
  }
  text = out;
}

template <class C>
void Normalize(GBytes& text) {
  const int32_t n = text.Length() / C::kWidth;
  GBytes out;
  out.Reserve(text.Length() + 16);
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t c = C::At(text, i);
    if (c == 13) {
      PutLineEnd<C>(out);
      // A line feed directly after the carriage return belongs to the same line end; without this
      // step CR LF would come out as two.
      if (i + 1 < n && C::At(text, i + 1) == 10) ++i;
    } else if (c == 10) {
      PutLineEnd<C>(out);
    } else {
      C::Put(out, c);
    }
  }
  text = out;
}

}  // namespace

void SetLineEndStyle(bool cr, bool lf) {
  gLineEndCR = cr;
  gLineEndLF = lf;
}
bool LineEndStyleCR() { return gLineEndCR; }
bool LineEndStyleLF() { return gLineEndLF; }

void UnescapeBytes(GBytes& bytes) { Unescape<ByteChars>(bytes); }
void UnescapeUnits(GBytes& units) { Unescape<UnitChars>(units); }
void NormalizeLineEnds(GBytes& bytes) { Normalize<ByteChars>(bytes); }
void NormalizeLineEndUnits(GBytes& units) { Normalize<UnitChars>(units); }

void SwapBytes16(const GBytes& in, GBytes& out) {
  out = in;
  SwapBytes16InPlace(out);
}

void SwapBytes16InPlace(GBytes& bytes) {
  // Rounds down to whole pairs, 5 bytes to 4, so p[i + 1] stays within the length.
  const int32_t n = bytes.Length() & ~1;
  if (n == 0) return;
  uint8_t* p = bytes.TerminatedData();
  if (p == nullptr) return;
  for (int32_t i = 0; i < n; i += 2) {
    const uint8_t t = p[i];
    p[i] = p[i + 1];
    p[i + 1] = t;
  }
}
