/*
 * Stores the two codes back to back: the low one at the start of the storage, the high one fLength
 * bytes after it. Allocate fixes the length, and with it whether Storage() means the inline bytes
 * or the pool buffer; the setters fill the halves afterwards. Arithmetic reads the halves as
 * big-endian numbers, while Contains compares bytes and so works at lengths without a number too.
 */
#include "fonts/GCharCodeRange.h"

#include <cstring>

#include "foundation/base/GBlockPool.h"
#include "fonts/GFSfnt.h"

namespace {
constexpr int kMaxNumberedLength = 4;

bool HasNumber(int length) { return length >= 1 && length <= kMaxNumberedLength; }
}  // namespace

GCharCodeRange::GCharCodeRange(const GCharCodeRange& other) : fLength(0) {
  SetRaw(other.Storage(), other.Storage() + other.fLength, other.fLength);
}

GCharCodeRange& GCharCodeRange::operator=(const GCharCodeRange& other) {
  if (this != &other) {
    GCharCodeRange copy(other);
    SetRaw(copy.Storage(), copy.Storage() + copy.fLength, copy.fLength);
  }
  return *this;
}

void GCharCodeRange::Free() {
  // Needs the old fLength, which tells both whether the union holds a pointer and how large the
  // buffer is.
  if (fLength >= 4) PoolFree(fBuffer, 2u * fLength);
  fLength = 0;
}

// The length is clamped to 0 to 255 to fit fLength. The new bytes are left unset, so callers must
// fill both halves.
void GCharCodeRange::Allocate(int n) {
  Free();
  if (n < 0) n = 0;
  if (n > 255) n = 255;
  fLength = static_cast<uint8_t>(n);
  if (n >= 4) fBuffer = static_cast<uint8_t*>(PoolAlloc(2u * n));
}

void GCharCodeRange::SetRaw(const uint8_t* low, const uint8_t* high, int n) {
  Allocate(n);
  if (fLength == 0) return;
  std::memcpy(Storage(), low, fLength);
  std::memcpy(Storage() + fLength, high, fLength);
}

void GCharCodeRange::Set(const GBytes& low, const GBytes& high) {
  Allocate(low.Length());
  CopyHalf(0, low.Data(), low.Length());
  CopyHalf(1, high.Data(), high.Length());
}

// Half 0 is the low code, half 1 the high one. Zeroing first pads a short source on the right: 41
// in a two-byte range becomes 41 00.
void GCharCodeRange::CopyHalf(int half, const uint8_t* src, int n) {
  if (fLength == 0) return;
  uint8_t* dst = Storage() + half * fLength;
  std::memset(dst, 0, fLength);
  if (n > fLength) n = fLength;
  if (n > 0 && src) std::memcpy(dst, src, static_cast<size_t>(n));
}

void GCharCodeRange::SetLow(const GBytes& bytes) {
  if (fLength == 0) {
    Allocate(bytes.Length());
    if (fLength) std::memset(Storage(), 0, 2u * fLength);
  }
  CopyHalf(0, bytes.Data(), bytes.Length());
}

void GCharCodeRange::SetHigh(const GBytes& bytes) {
  if (fLength == 0) {
    Allocate(bytes.Length());
    if (fLength) std::memset(Storage(), 0, 2u * fLength);
  }
  CopyHalf(1, bytes.Data(), bytes.Length());
}

int GCharCodeRange::SetHighCode(const GCharCode& code) {
  GBytes bytes(code.Data(), code.Length());
  SetHigh(bytes);
  return fLength;
}

GCharCode GCharCodeRange::Low() const {
  GCharCode code;
  code.SetBytes(Storage(), fLength);
  return code;
}

GCharCode GCharCodeRange::High() const {
  GCharCode code;
  code.SetBytes(Storage() + fLength, fLength);
  return code;
}

int64_t GCharCodeRange::Count() const {
  // From 8140 to 817E this gives 0x7E - 0x40 + 1 = 63.
  if (!HasNumber(fLength)) return 1;
  return int64_t{GFBigEndian(Storage() + fLength, fLength)} - GFBigEndian(Storage(), fLength) + 1;
}

int64_t GCharCodeRange::Offset(const GCharCode& code) const {
  if (!HasNumber(fLength) || code.Length() != fLength) return 0;
  return int64_t{GFBigEndian(code.Data(), fLength)} - GFBigEndian(Storage(), fLength);
}

GCharCode GCharCodeRange::CodeAt(int64_t offset) const {
  if (!HasNumber(fLength)) return Low();
  // A carry moves into the higher bytes: 81FE with offset 3 gives 8201.
  const uint32_t number = GFBigEndian(Storage(), fLength) + static_cast<uint32_t>(offset);
  uint8_t bytes[kMaxNumberedLength];
  for (int i = 0; i < fLength; ++i) bytes[i] = static_cast<uint8_t>(number >> (8 * (fLength - 1 - i)));
  GCharCode code;
  code.SetBytes(bytes, fLength);
  return code;
}

bool GCharCodeRange::Contains(const GCharCode& code) const {
  if (code.Length() != fLength || fLength == 0) return false;
  const uint8_t* s = Storage();
  // For equal lengths byte order is numeric order.
  return std::memcmp(s, code.Data(), fLength) <= 0 && std::memcmp(code.Data(), s + fLength, fLength) <= 0;
}
