// One character code: a byte of a single-byte encoding, a 16-bit value, a CMap
// code of one to four bytes or the UTF-8 bytes of one character. Codes of up to
// seven bytes live inline; longer ones own a pool buffer of exactly their
// length. Numeric codes are big-endian whatever the machine's byte order, so
// the operations that move a code to or from a UTF-16 byte string (machine
// order) swap the bytes of each unit.
#pragma once

#include <cstdint>

class GBytes;
class GEncoding;

class GCharCode {
 public:
  static constexpr int kInlineBytes = 7;

  GCharCode() : fLength(0) {}
  explicit GCharCode(uint8_t byte) : fLength(0) { SetByte(byte); }
  explicit GCharCode(uint16_t unit) : fLength(0) { SetUnit(unit); }
  GCharCode(const GCharCode& other);
  GCharCode& operator=(const GCharCode& other);
  ~GCharCode() { Clear(); }

  void Clear();
  void SetByte(uint8_t byte);
  void SetUnit(uint16_t unit);
  // The low width bytes of value, big-endian, for width 1, 2 or 4; any other
  // width leaves the code unchanged.
  void SetNumber(uint32_t value, int width);
  // The bytes as they are (at most 255 are kept).
  void SetBytes(const void* bytes, int length);
  void AssignBytes(const GBytes& bytes);
  // A UTF-16 byte string (machine order) as a big-endian code.
  void FromBytes(const GBytes& utf16);

  int Length() const { return fLength; }
  bool IsEmpty() const { return fLength == 0; }
  const uint8_t* Data() const { return fLength > kInlineBytes ? fBuffer : fInline; }
  // The bytes read big-endian for lengths 1, 2 and 4; 0 for other lengths.
  uint32_t Value() const;
  void ToBytes(GBytes& out) const;
  // The bytes with each 16-bit unit in machine order: the UTF-16 form.
  void ToUnicodeBytes(GBytes& out) const;
  // Adds delta to the value, wrapping within the code's own width (1, 2 or 4
  // bytes); codes of other lengths are left unchanged.
  void Advance(int32_t delta);

  // Value of a minus value of b.
  static int32_t Compare(const GCharCode& a, const GCharCode& b);
  static bool EqualsBytes(const GCharCode& a, const GCharCode& b);
  // Shorter codes first; equal lengths compare their bytes unsigned.
  bool operator<(const GCharCode& other) const;
  bool operator<=(const GCharCode& other) const { return !(other < *this); }

 private:
  uint8_t* Reset(int length);  // frees an owned buffer, makes room for length

  uint8_t fLength;
  union {
    uint8_t fInline[kInlineBytes];
    uint8_t* fBuffer;
  };
};

// "%1.Nf" for N decimals (0 to 9; more give the last digit's character).
void MakeFixedFormat(int decimals, GBytes& out);
// Drops trailing zero units (wide: whole 16-bit units, an odd last byte
// dropped with them) or trailing zero bytes; answers the same string.
GBytes& TrimTrailingZeros(GBytes& bytes, bool wide);
// The UTF-16 bytes of the text a C string makes in an encoding (a wide
// string of char16_t when the encoding is UnicodeEncoding).
GBytes& CStringToUnicodeBytes(GBytes& out, const void* cstr, GEncoding* encoding);
