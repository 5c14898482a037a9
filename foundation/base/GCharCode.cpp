/*
 * Stores a character code as up to 255 big-endian bytes, inline or in a pool buffer, and turns it
 * into numbers, byte strings and UTF-16 text. fLength also decides which union member is live, so
 * setters go through Reset, which frees the old storage before it sets the new length. The free
 * functions at the end build number formats and trim or convert byte strings.
 */
#include "foundation/base/GCharCode.h"

#include <cstring>

#include "foundation/base/GBlockPool.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GEncoding.h"
#include "foundation/base/UnicodeEncoding.h"

GCharCode::GCharCode(const GCharCode& other) : fLength(0) {
  SetBytes(other.Data(), other.fLength);
}

GCharCode& GCharCode::operator=(const GCharCode& other) {
  if (this != &other) SetBytes(other.Data(), other.fLength);
  return *this;
}

void GCharCode::Clear() {
  // The length is also the size of the pool buffer, so it must still be the old one here.
  if (fLength > kInlineBytes) PoolFree(fBuffer, fLength);
  fLength = 0;
}

// Leaves the bytes unset; the caller fills all of them. The length must lie in 0 to 255 to fit
// fLength.
uint8_t* GCharCode::Reset(int length) {
  Clear();
  fLength = static_cast<uint8_t>(length);
  if (length > kInlineBytes) {
    fBuffer = static_cast<uint8_t*>(PoolAlloc(static_cast<uint32_t>(length)));
    return fBuffer;
  }
  return fInline;
}

void GCharCode::SetByte(uint8_t byte) { Reset(1)[0] = byte; }

void GCharCode::SetUnit(uint16_t unit) {
  uint8_t* p = Reset(2);
  p[0] = static_cast<uint8_t>(unit >> 8);
  p[1] = static_cast<uint8_t>(unit);
}

void GCharCode::SetNumber(uint32_t value, int width) {
  if (width != 1 && width != 2 && width != 4) return;
  uint8_t* p = Reset(width);
  // Filled from the last byte backwards, dropping what does not fit: 0x123456 with width 2 gives
  // 34 56.
  for (int i = width - 1; i >= 0; --i, value >>= 8) p[i] = static_cast<uint8_t>(value);
}

void GCharCode::SetBytes(const void* bytes, int length) {
  if (length < 0 || bytes == nullptr) length = 0;
  if (length > 255) length = 255;
  const uint8_t* src = static_cast<const uint8_t*>(bytes);
  if (length > 0 && Data() <= src && src < Data() + fLength) {
    GCharCode copy(*this);  // the source is our own storage
    SetBytes(copy.Data(), length);
    return;
  }
  uint8_t* p = Reset(length);
  if (length > 0) std::memcpy(p, bytes, static_cast<size_t>(length));
}

void GCharCode::AssignBytes(const GBytes& bytes) { SetBytes(bytes.Data(), bytes.Length()); }

void GCharCode::FromBytes(const GBytes& utf16) {
  SetBytes(utf16.Data(), utf16.Length());
  uint8_t* p = fLength > kInlineBytes ? fBuffer : fInline;
  // Swaps each pair, so 41 00 becomes 00 41; an odd last byte stays as it is.
  for (int i = 0; i + 1 < fLength; i += 2) {
    const uint8_t t = p[i];
    p[i] = p[i + 1];
    p[i + 1] = t;
  }
}

uint32_t GCharCode::Value() const {
  if (fLength != 1 && fLength != 2 && fLength != 4) return 0;
  uint32_t v = 0;
  // Reading fInline directly is enough, as the lengths let through are below the inline limit.
  for (int i = 0; i < fLength; ++i) v = (v << 8) | fInline[i];
  return v;
}

void GCharCode::ToBytes(GBytes& out) const { out.Assign(Data(), fLength); }

void GCharCode::ToUnicodeBytes(GBytes& out) const {
  out.Assign(Data(), fLength);
  // Null when the code is empty and out has no buffer; the loop tests for it.
  uint8_t* p = out.TerminatedData();
  for (int i = 0; p != nullptr && i + 1 < fLength; i += 2) {
    const uint8_t t = p[i];
    p[i] = p[i + 1];
    p[i + 1] = t;
  }
}

void GCharCode::Advance(int32_t delta) {
  const int width = fLength;
  if (width != 1 && width != 2 && width != 4) return;
  // SetNumber keeps the low bytes, which makes the wrap: one byte FF plus 1 is 0x100 and stores
  // 00.
  SetNumber(Value() + static_cast<uint32_t>(delta), width);
}

int32_t GCharCode::Compare(const GCharCode& a, const GCharCode& b) {
  // Lengths play no part: 41 and 00 41 compare as 0 here, while EqualsBytes and operator< tell
  // them apart.
  return static_cast<int32_t>(a.Value() - b.Value());
}

bool GCharCode::EqualsBytes(const GCharCode& a, const GCharCode& b) {
  return a.fLength == b.fLength && std::memcmp(a.Data(), b.Data(), a.fLength) == 0;
}

bool GCharCode::operator<(const GCharCode& other) const {
  if (fLength != other.fLength) return fLength < other.fLength;
  return std::memcmp(Data(), other.Data(), fLength) < 0;
}

void MakeFixedFormat(int decimals, GBytes& out) {
  // 2 decimals give "%1.2f", a format with one double conversion as GBytes::SetFormatted expects.
  const char format[] = {'%', '1', '.', static_cast<char>('0' + decimals % 10), 'f', 0};
  out.AssignCString(format);
}

GBytes& TrimTrailingZeros(GBytes& bytes, bool wide) {
  int32_t n = bytes.Length();
  const uint8_t* p = bytes.Data();
  if (wide) {
    // Whole units only: 41 00 00 00 is cut to 41 00, where the byte form would leave just 41.
    n &= ~1;
    while (n >= 2 && p[n - 1] == 0 && p[n - 2] == 0) n -= 2;
  } else {
    while (n >= 1 && p[n - 1] == 0) --n;
  }
  if (n != bytes.Length()) bytes.SetLength(n);
  return bytes;
}

GBytes& CStringToUnicodeBytes(GBytes& out, const void* cstr, GEncoding* encoding) {
  GEncoding* unicode = UnicodeEncoding::Instance();
  if (encoding != nullptr && encoding == unicode) {
    const char16_t* w = static_cast<const char16_t*>(cstr);
    int32_t n = 0;
    while (w[n] != 0) ++n;
    out.Assign(w, n * 2);
    return out;
  }
  // The text is copied before out is emptied; without an encoding the result stays empty.
  GBytes bytes(cstr, static_cast<int32_t>(std::strlen(static_cast<const char*>(cstr))));
  out.SetLength(0);
  if (encoding != nullptr) encoding->ConvertToUnicode(bytes, unicode, out);
  return out;
}
