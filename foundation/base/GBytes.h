// The byte string: a length-counted run of bytes that either owns its buffer
// (from the block pool, with two spare bytes for a 16-bit terminator) or
// borrows bytes that belong to someone else. A C string assigned with = is
// borrowed and must outlive the string; copying a borrowed string shares the
// bytes. Carries no encoding: texts keep their bytes in one.
#pragma once

#include <cstdint>

class GCharCode;

class GBytes {
 public:
  static constexpr uint32_t kOwnedFlag = 0x80000000u;
  static constexpr uint32_t kSizeMask = 0x7FFFFFFFu;

  GBytes() : fData(nullptr), fLength(0), fCapacity(0) {}
  GBytes(const char* cstr);  // copies the terminator too
  GBytes(const void* ptr, int32_t len);
  explicit GBytes(int32_t value);                  // "%d"
  GBytes(const GBytes& format, double value);      // the format with one double
  GBytes(const GBytes& other);
  ~GBytes();

  GBytes& operator=(const GBytes& other);
  // Borrows a non-empty C string (no copy); empty or null: length 0.
  GBytes& operator=(const char* cstr);
  void AssignCString(const char* cstr);  // copies, terminator included
  void Assign(const void* ptr, int32_t len);
  // The core copy: len bytes become the contents, min(len + 2, copyLimit)
  // bytes are copied from src.
  void SetBytes(const void* src, int32_t len, int32_t copyLimit);
  // Zeroes the header of a string that was never constructed.
  void InitEmpty() { fData = nullptr, fLength = 0, fCapacity = 0; }

  void SetInteger(int32_t value);                      // "%d"
  void SetIntegerDigits(int32_t value, int32_t digits);  // "%.*d"
  void SetFormatted(double value, const GBytes& format);

  int32_t Length() const { return fLength; }
  bool IsEmpty() const { return fLength == 0; }
  // Usable bytes of the buffer (the two spare bytes not counted).
  int32_t Capacity() const;
  bool IsOwned() const { return (fCapacity & kOwnedFlag) != 0; }
  const uint8_t* Data() const { return fData; }
  uint8_t operator[](int32_t i) const { return fData[i]; }
  // Grows to exactly n + 2 bytes when smaller; new bytes are unset.
  void SetLength(int32_t n);
  void Reserve(int32_t n);
  // Terminated bytes; a borrowed string without a zero behind it is copied
  // into an owned buffer first. Never null.
  const char* CStr() const;
  const char* GetCStr() const { return CStr(); }
  // Writable terminated bytes in an owned buffer; null without a buffer.
  uint8_t* TerminatedData();

  void AppendBytes(const void* src, int32_t n);
  void Append(const GBytes& other) { AppendBytes(other.fData, other.fLength); }
  void AppendCString(const char* cstr);  // without the terminator
  void AppendCharCode(const GCharCode& code);
  void AppendByte(uint8_t b);
  void AppendUnit(uint16_t u);  // machine byte order
  // The 16-bit unit at unit index i, in machine byte order; callers keep
  // 0 <= i < Length() / 2.
  uint16_t UnitAt(int32_t i) const;

  // Replaces count bytes at pos by n bytes of src; answers n. Callers keep
  // 0 <= pos and pos + count <= length.
  int32_t ReplaceBytes(int32_t pos, int32_t count, const void* src, int32_t n);
  int32_t Replace(int32_t pos, int32_t count, const GBytes& with) {
    return ReplaceBytes(pos, count, with.fData, with.fLength);
  }
  void Erase(int32_t pos, int32_t count) { ReplaceBytes(pos, count, nullptr, 0); }

  static GBytes Concat(const GBytes& a, const GBytes& b);
  // A copy of the range: a position beyond the end gives an empty result, a
  // range past the end is cut, len -1 runs to the end, other negative lengths
  // give an empty result.
  GBytes Substring(int32_t pos, int32_t len) const;
  void Mid(GBytes& out, int32_t pos, int32_t len) const;

  // Searches answer byte positions (unit positions for the unit forms), -1
  // when nothing is found.
  int32_t FindByte(uint8_t b, int32_t pos) const;
  int32_t FindUnit(uint16_t u, int32_t pos) const;
  int32_t FindAnyByte(const uint8_t* set, int32_t n, int32_t pos) const;
  int32_t FindAnyUnit(const uint16_t* set, int32_t n, int32_t pos) const;
  int32_t FindNotAnyByte(const uint8_t* set, int32_t n, int32_t pos) const;
  int32_t FindNotAnyUnit(const uint16_t* set, int32_t n, int32_t pos) const;
  int32_t ReverseFindByte(uint8_t b, int32_t pos) const;
  int32_t ReverseFindUnit(uint16_t u, int32_t pos) const;
  int32_t Find(const GBytes& pattern, int32_t pos, bool units) const;

  bool operator==(const GBytes& other) const;
  bool operator!=(const GBytes& other) const { return !(*this == other); }
  bool operator<(const GBytes& other) const;
  bool operator>(const GBytes& other) const { return other < *this; }
  uint32_t Hash() const;
  long ToLong() const;
  double ToDouble() const;

 private:
  uint8_t* AllocBuffer(uint32_t size);  // from the pool, sized exactly
  void ReleaseBuffer();                 // gives an owned buffer back
  void MoveToOwned(uint32_t size);      // keeps the contents
  void SetFromWork(const char* work, int written);

  uint8_t* fData;
  int32_t fLength;
  uint32_t fCapacity;  // bits 0-30 the buffer size, bit 31 owned
};

// The process-wide empty byte string.
extern GBytes gEmptyBytes;
