/*
 * Reads and writes UTF-8 with UTF-16 as the middle form. Convert asks the source encoding for
 * UTF-16 and passes the units to WriteUTF8, while ConvertToUnicode decodes the other way. Glyph
 * names are not kept here: both name lookups translate the code and leave the search to the
 * UnicodeEncoding instance, so they find nothing while that is not set.
 */
#include "foundation/base/UTF8Encoding.h"

#include <cstring>

#include "foundation/base/UnicodeEncoding.h"

namespace {

GEncodingSlot gUTF8Slot;

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

GEncoding* UTF8Encoding::Instance() { return gUTF8Slot.Get(); }
void UTF8Encoding::SetInstance(GEncoding* encoding) { gUTF8Slot.Set(encoding); }

int UTF8Encoding::WriteUTF8(const GBytes& utf16, GBytes& out) {
  GBytes result;
  const int32_t n = utf16.Length() / 2;
  // A unit needs at most three bytes, and a surrogate pair four for its two units. The result is
  // built apart and assigned at the end, so out may be the same object as utf16.
  result.Reserve(n * 3);
  bool substituted = false;
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t u = utf16.UnitAt(i);
    if (u < 0x80) {
      result.AppendByte(static_cast<uint8_t>(u));
    } else if (u < 0x800) {
      result.AppendByte(static_cast<uint8_t>(0xC0 | (u >> 6)));
      result.AppendByte(static_cast<uint8_t>(0x80 | (u & 0x3F)));
    } else if (u < 0xD800 || u >= 0xE000) {
      // For example 0x20AC becomes E2 82 AC.
      result.AppendByte(static_cast<uint8_t>(0xE0 | (u >> 12)));
      result.AppendByte(static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F)));
      result.AppendByte(static_cast<uint8_t>(0x80 | (u & 0x3F)));
    } else {
      // Stays 0 when u is a low surrogate or the last unit, which fails the range test below and
      // leads to the substitute.
      uint16_t low = 0;
      if (u < 0xDC00 && i + 1 < n) std::memcpy(&low, utf16.Data() + 2 * (i + 1), 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF600 = 0x1F600, written as F0 9F 98 80.
        const uint32_t c = 0x10000 + ((static_cast<uint32_t>(u - 0xD800) << 10) | (low - 0xDC00));
        result.AppendByte(static_cast<uint8_t>(0xF0 | (c >> 18)));
        result.AppendByte(static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F)));
        result.AppendByte(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        result.AppendByte(static_cast<uint8_t>(0x80 | (c & 0x3F)));
        // The low surrogate has been used up with its partner. After a substitute, by contrast,
        // the next unit is still read on its own.
        ++i;
      } else {
        result.AppendByte(GetSubstituteChar());
        substituted = true;
      }
    }
  }
  out = result;
  return substituted ? kSubstituted : kConverted;
}

int UTF8Encoding::Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) {
  out.SetLength(0);
  GBytes utf16;
  const int status = srcEncoding->ConvertToUnicode(src, UnicodeEncoding::Instance(), utf16);
  // Any other status is returned as it is, with out left empty.
  if (status != kConverted && status != (kConverted | kSubstituted) && status != kSubstituted) {
    return status;
  }
  // The source's status; a lone surrogate the writer substituted adds 2.
  return status | (WriteUTF8(utf16, out) == kSubstituted ? kSubstituted : 0);
}

int UTF8Encoding::ConvertToUnicode(const GBytes& own, GEncoding*, GBytes& out) {
  out.SetLength(0);
  const uint8_t* p = own.Data();
  const int32_t n = own.Length();
  out.Reserve(n * 2);
  for (int32_t i = 0; i < n;) {
    const uint8_t b0 = p[i];
    if (b0 < 0x80) {
      out.AppendUnit(b0);
      ++i;
      continue;
    }
    // Length of the sequence and the range its second byte must lie in
    // (which excludes the overlong forms and values above U+10FFFF).
    int len = 0;
    uint8_t lo = 0x80;
    uint8_t hi = 0xBF;
    uint32_t c = 0;
    // C0 and C1 could only start overlong forms, and bytes from F5 up would exceed U+10FFFF, so
    // both end in the last branch, as does a stray continuation byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2, c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3, c = b0 & 0x0F;
      // E0 followed by 80 to 9F would encode a value below 0x800. The second byte after ED is not
      // narrowed, so ED A0 BD is read as the unit D83D.
      if (b0 == 0xE0) lo = 0xA0;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4, c = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      return kFailed;
    }
    // The length test comes first because it keeps the reads of p[i + 1] and the loop below inside
    // the data.
    if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) return kFailed;
    for (int k = 1; k < len; ++k) {
      if (!IsContinuation(p[i + k])) return kFailed;
      c = (c << 6) | (p[i + k] & 0x3F);
    }
    if (c >= 0x10000) {
      // The remaining 20 bits are split in halves: 0x1F600 becomes 0xF600, then D83D and DE00.
      c -= 0x10000;
      out.AppendUnit(static_cast<uint16_t>(0xD800 | (c >> 10)));
      out.AppendUnit(static_cast<uint16_t>(0xDC00 | (c & 0x3FF)));
    } else {
      out.AppendUnit(static_cast<uint16_t>(c));
    }
    i += len;
  }
  return kConverted;
}

void UTF8Encoding::CodeToName(const GCharCode& code, GBytes& name) {
  name.SetLength(0);
  GEncoding* unicode = UnicodeEncoding::Instance();
  if (unicode == nullptr) return;
  GBytes bytes;
  code.ToBytes(bytes);
  GBytes utf16;
  // The code's bytes must form valid UTF-8, otherwise the name stays empty.
  if (ConvertToUnicode(bytes, unicode, utf16) != kConverted) return;
  GCharCode wide;
  wide.FromBytes(utf16);
  unicode->CodeToName(wide, name);
}

void UTF8Encoding::NameToCode(const GBytes& name, GCharCode& code) {
  code.Clear();
  GEncoding* unicode = UnicodeEncoding::Instance();
  if (unicode == nullptr) return;
  GCharCode wide;
  unicode->NameToCode(name, wide);
  // An unknown name gives the empty code, and code stays empty as well.
  if (wide.Length() != 2) return;
  GBytes utf16;
  wide.ToUnicodeBytes(utf16);
  GBytes utf8;
  Convert(utf16, unicode, utf8);
  code.AssignBytes(utf8);
}

const GBytes& UTF8Encoding::Name() const {
  static const GBytes name("UTF-8Encoding");
  return name;
}

namespace {
// Defined after gUTF8Slot, so it is destroyed before the slot and can still release it.
struct SlotRelease {
  ~SlotRelease() { gUTF8Slot.ReleaseAtExit(); }
} gSlotRelease;
}  // namespace
