/*
 * Rewrites UTF-16 units held in byte strings. Escaping and line-end replacement scan the input
 * once into a second buffer and assign it back, sharing one rule for two-unit line ends.
 */
#include "foundation/base/GTextEscapes.h"


namespace {

bool IsLineEnd(uint16_t u) { return u == 10 || u == 13; }

// The length of the line end at i: 2 for CR LF and LF CR, else 1.
int32_t LineEndLength(const GBytes& b, int32_t i, int32_t n) {
  const uint16_t u = b.UnitAt(i);
  if (i + 1 < n) {
    const uint16_t next = b.UnitAt(i + 1);
    // Only two different units pair up: LF LF is two line ends, CR LF CR is a pair and a single.
    if (IsLineEnd(next) && next != u) return 2;
  }
  return 1;
}

}  // namespace

void EscapeUnits(GBytes& utf16) {
  const int32_t n = utf16.Length() / 2;
  GBytes out;
  out.Reserve(utf16.Length() + 16);
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t u = utf16.UnitAt(i);
    if (u == 9) {
      out.AppendUnit('\\');
      out.AppendUnit('t');
    } else if (IsLineEnd(u)) {
      out.AppendUnit('\\');
      out.AppendUnit('n');
      // The loop's ++i covers one unit, so a pair adds 1 here.
      i += LineEndLength(utf16, i, n) - 1;
    } else if (u == '"' || u == '\\') {
      out.AppendUnit('\\');
      out.AppendUnit(u);
    } else {
      out.AppendUnit(u);
    }
  }
  utf16 = out;
}

void ReplaceLineEnds(GBytes& utf16, uint16_t replacement) {
  const int32_t n = utf16.Length() / 2;
  GBytes out;
  out.Reserve(utf16.Length());
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t u = utf16.UnitAt(i);
    if (IsLineEnd(u)) {
      out.AppendUnit(replacement);
      i += LineEndLength(utf16, i, n) - 1;
    } else {
      out.AppendUnit(u);
    }
  }
  utf16 = out;
}

void StripEscapeSpan(GBytes& utf16) {
  const int32_t first = utf16.FindUnit(0x1B, 0);
  if (first < 0) return;
  const int32_t second = utf16.FindUnit(0x1B, first + 1);
  if (second < 0) return;
  // Both ESC units go too: at units 3 and 6, eight bytes are erased from byte 6.
  utf16.Erase(2 * first, 2 * (second - first + 1));
}
