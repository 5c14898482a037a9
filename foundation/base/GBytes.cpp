/*
 * Keeps a counted run of bytes that is either owned, in a buffer from the block pool, or borrowed
 * from a lender; the top bit of fCapacity tells which. Copies go through SetBytes, and edits that
 * need more room fill a new owned buffer before the old one goes back, so a source inside the old
 * buffer stays readable. Emptying a string mostly just sets the length to 0 and keeps the buffer.
 * Terminating zeros are written late, by CStr or TerminatedData, into two spare bytes behind the
 * contents. Unit searches count positions in 16-bit units and ignore an odd last byte.
 */
#include "foundation/base/GBytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/base/GBlockPool.h"
#include "foundation/base/GCharCode.h"

GBytes gEmptyBytes;

namespace {
// Two zero bytes, so that the text CStr answers for a string without a buffer also ends for a
// reader of 16-bit units.
const char kEmptyCString[2] = {0, 0};

// The growth rule of the appends: a third more than needed, at least 8.
uint32_t Grown(int64_t need) {
  // Worked in 64 bits so that the sum cannot overflow: a need of 12 gives 16, a need of 3 gives 4
  // and is raised to 8.
  const int64_t size = need + need / 3;
  return static_cast<uint32_t>(size < 8 ? 8 : size);
}
}  // namespace

uint8_t* GBytes::AllocBuffer(uint32_t size) {
  return static_cast<uint8_t*>(GetBlockPool()->Alloc(size));
}

void GBytes::ReleaseBuffer() {
  // The pool is told the size with the owned flag masked off, so fCapacity must record exactly
  // what AllocBuffer was asked for. Borrowed bytes are left to their lender.
  if (IsOwned() && fData) GetBlockPool()->Free(fData, fCapacity & kSizeMask);
}

// Moves the contents into a new owned buffer of size bytes (at least
// length + 2); the old owned buffer goes back to the pool.
void GBytes::MoveToOwned(uint32_t size) {
  uint8_t* buffer = AllocBuffer(size);
  if (fLength > 0) std::memcpy(buffer, fData, fLength);
  // Released after the copy, because the contents may have lain in that buffer, and before fData
  // and fCapacity stop describing it.
  ReleaseBuffer();
  fData = buffer;
  fCapacity = size | kOwnedFlag;
}

// Delegating to the default constructor gives a null, unowned header first; SetBytes tests the old
// capacity and owned flag before it stores anything new.
GBytes::GBytes(const char* cstr) : GBytes() { AssignCString(cstr); }

GBytes::GBytes(const void* ptr, int32_t len) : GBytes() { Assign(ptr, len); }

GBytes::GBytes(int32_t value) : GBytes() { SetInteger(value); }

GBytes::GBytes(const GBytes& format, double value) : GBytes() { SetFormatted(value, format); }

GBytes::GBytes(const GBytes& other) : GBytes() {
  if (other.IsOwned()) {
    // With the source's whole buffer size as the copy limit, the two spare bytes come along with
    // the contents.
    SetBytes(other.fData, other.fLength, static_cast<int32_t>(other.fCapacity & kSizeMask));
  } else if (other.fLength > 0 && other.fData) {
    fData = other.fData;
    fLength = other.fLength;
    fCapacity = other.fCapacity;
  }
}

GBytes::~GBytes() { ReleaseBuffer(); }

GBytes& GBytes::operator=(const GBytes& other) {
  if (&other == this) return *this;
  if (other.IsOwned()) {
    SetBytes(other.fData, other.fLength, static_cast<int32_t>(other.fCapacity & kSizeMask));
  } else if (other.fLength > 0 && other.fData) {
    // The own buffer goes back before the header is overwritten, or the pool would lose it. The
    // capacity taken over has no owned flag, so the destructor leaves the lender's bytes alone.
    ReleaseBuffer();
    fData = other.fData;
    fLength = other.fLength;
    fCapacity = other.fCapacity & kSizeMask;
  } else {
    fLength = 0;
  }
  return *this;
}

GBytes& GBytes::operator=(const char* cstr) {
  const size_t len = cstr ? std::strlen(cstr) : 0;
  if (len == 0) {
    fLength = 0;
    return *this;
  }
  ReleaseBuffer();
  fData = reinterpret_cast<uint8_t*>(const_cast<char*>(cstr));
  fLength = static_cast<int32_t>(len);
  // The capacity counts the terminator, which is how CStr later knows that it may look at
  // fData[fLength]: for "abc" the length is 3 and the capacity 4.
  fCapacity = static_cast<uint32_t>(len + 1);
  return *this;
}

void GBytes::AssignCString(const char* cstr) {
  const int32_t len = cstr ? static_cast<int32_t>(std::strlen(cstr)) : 0;
  // The limit of len + 1 takes the terminator along: for "abc" SetBytes needs a buffer of 5 bytes
  // and copies 4.
  SetBytes(cstr, len, len + 1);
}

void GBytes::Assign(const void* ptr, int32_t len) { SetBytes(ptr, len, len); }

// Reuses the buffer when it is owned and large enough, else takes one of exactly len + 2 bytes. An
// empty or null source sets the length to 0 and leaves the buffer in place.
void GBytes::SetBytes(const void* src, int32_t len, int32_t copyLimit) {
  if (len <= 0 || !src) {
    fLength = 0;
    return;
  }
  const uint32_t need = static_cast<uint32_t>(len) + 2;
  if (!IsOwned() || (fCapacity & kSizeMask) < need) {
    // The new buffer is taken before the old one goes, and src may lie in it.
    uint8_t* buffer = AllocBuffer(need);
    std::memcpy(buffer, src, copyLimit < static_cast<int32_t>(need) ? copyLimit : need);
    ReleaseBuffer();
    fData = buffer;
    fCapacity = need | kOwnedFlag;
  } else {
    // memmove, because src may be a part of this very buffer.
    std::memmove(fData, src, copyLimit < static_cast<int32_t>(need) ? copyLimit : need);
  }
  fLength = len;
}

void GBytes::SetFromWork(const char* work, int written) {
  // snprintf answers a negative number on failure, which becomes an empty string here.
  if (written < 0) written = 0;
  SetBytes(work, written, written + 1);
}

void GBytes::SetInteger(int32_t value) {
  char work[128];
  SetFromWork(work, std::snprintf(work, sizeof work, "%d", value));
}

void GBytes::SetIntegerDigits(int32_t value, int32_t digits) {
  char work[1024];
  // 1000 digits, a minus sign and the terminator fit into 1024 bytes. Value 7 with 3 digits gives
  // "007".
  if (digits > 1000) digits = 1000;  // the work buffer's bound
  SetFromWork(work, std::snprintf(work, sizeof work, "%.*d", digits, value));
}

void GBytes::SetFormatted(double value, const GBytes& format) {
  char work[1024];
  // The format is the caller's own, with exactly one double conversion.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int written = std::snprintf(work, sizeof work, format.CStr(), value);
#pragma GCC diagnostic pop
  // snprintf answers the length the full text would have had; a cut text is counted as the 1023
  // characters really stored.
  if (written >= static_cast<int>(sizeof work)) written = sizeof work - 1;
  SetFromWork(work, written);
}

int32_t GBytes::Capacity() const {
  const uint32_t size = fCapacity & kSizeMask;
  return fData && size >= 2 ? static_cast<int32_t>(size - 2) : 0;
}

void GBytes::SetLength(int32_t n) {
  if (n < 0) n = 0;
  // Growing moves the contents, so pointers taken from Data() earlier no longer hold after it.
  Reserve(n);
  fLength = n;
}

void GBytes::Reserve(int32_t n) {
  const uint32_t need = static_cast<uint32_t>(n) + 2;
  if (!fData || (fCapacity & kSizeMask) < need) MoveToOwned(need);
}

const char* GBytes::CStr() const {
  // The terminator is written through this cast even on a const string. A call can also replace
  // the buffer and turn a borrowed string into an owned one.
  GBytes* self = const_cast<GBytes*>(this);
  if (!fData) return kEmptyCString;
  if (IsOwned()) {
    self->fData[fLength] = 0;
    self->fData[fLength + 1] = 0;
    return reinterpret_cast<const char*>(fData);
  }
  // The lender's terminator counts only inside the capacity it stated.
  if ((fCapacity & kSizeMask) > static_cast<uint32_t>(fLength) && fData[fLength] == 0) {
    return reinterpret_cast<const char*>(fData);
  }
  self->MoveToOwned(static_cast<uint32_t>(fLength) + 2);
  self->fData[fLength] = 0;
  self->fData[fLength + 1] = 0;
  return reinterpret_cast<const char*>(fData);
}

uint8_t* GBytes::TerminatedData() {
  if (!fData) return nullptr;
  // Callers may write through the answer, so borrowed bytes are copied first;
  // GCharCode::ToUnicodeBytes swaps bytes in place this way.
  if (!IsOwned()) MoveToOwned(static_cast<uint32_t>(fLength) + 2);
  fData[fLength] = 0;
  fData[fLength + 1] = 0;
  return fData;
}

void GBytes::AppendBytes(const void* src, int32_t n) {
  if (n <= 0 || !src) return;
  const int64_t need = static_cast<int64_t>(fLength) + n + 2;
  if (!IsOwned() || (fCapacity & kSizeMask) < need) {
    // src may lie inside the old buffer: copy before it goes.
    uint8_t* buffer = AllocBuffer(Grown(need));
    if (fLength > 0) std::memcpy(buffer, fData, fLength);
    std::memcpy(buffer + fLength, src, n);
    ReleaseBuffer();
    fData = buffer;
    // Grown is asked again with the same need, so this records the size that was allocated.
    fCapacity = Grown(need) | kOwnedFlag;
  } else {
    std::memmove(fData + fLength, src, n);
  }
  fLength += n;
}

void GBytes::AppendCString(const char* cstr) {
  if (cstr) AppendBytes(cstr, static_cast<int32_t>(std::strlen(cstr)));
}

void GBytes::AppendCharCode(const GCharCode& code) { AppendBytes(code.Data(), code.Length()); }

void GBytes::AppendByte(uint8_t b) {
  // The new byte and the two spare bytes must fit. With 8 bytes in a buffer of 10, 11 exceeds 10,
  // so grown is 9 + 3 = 12 and the new buffer has 14 bytes.
  if (static_cast<uint32_t>(fLength) + 3 > (fCapacity & kSizeMask)) {
    const int32_t grown = (fLength + 1) + (fLength + 1) / 3;
    MoveToOwned(static_cast<uint32_t>(grown < 8 ? 8 : grown) + 2);
  }
  fData[fLength++] = b;
}

void GBytes::AppendUnit(uint16_t u) {
  if (static_cast<uint32_t>(fLength) + 4 > (fCapacity & kSizeMask)) {
    const int32_t grown = (fLength + 2) + (fLength + 2) / 3;
    MoveToOwned(static_cast<uint32_t>(grown < 8 ? 8 : grown) + 2);
  }
  // Copied bytewise, since an odd length puts the unit at an unaligned address.
  std::memcpy(fData + fLength, &u, 2);
  fLength += 2;
}

// Puts head, new bytes and tail into a new buffer when the old one is borrowed or too small, else
// shifts the tail in place. Replacing 2 bytes at 1 of "abcdef" by "XYZ" gives newLength 7 and tail
// 3: "def" moves from 3 to 4, and the result is "aXYZdef".
int32_t GBytes::ReplaceBytes(int32_t pos, int32_t count, const void* src, int32_t n) {
  if (n < 0 || !src) n = 0;
  const int32_t newLength = fLength - count + n;
  const int64_t need = static_cast<int64_t>(newLength) + 2;
  const int32_t tail = fLength - pos - count;
  if (!IsOwned() || (fCapacity & kSizeMask) < need) {
    uint8_t* buffer = AllocBuffer(Grown(need));
    if (pos > 0) std::memcpy(buffer, fData, pos);
    if (tail > 0) std::memcpy(buffer + pos + n, fData + pos + count, tail);
    if (n > 0) std::memcpy(buffer + pos, src, n);  // src may lie in the old buffer
    ReleaseBuffer();
    fData = buffer;
    fCapacity = Grown(need) | kOwnedFlag;
  } else {
    // The new bytes may come from this very buffer: keep a copy of them.
    const bool inside = n > 0 && static_cast<const uint8_t*>(src) >= fData &&
                        static_cast<const uint8_t*>(src) < fData + (fCapacity & kSizeMask);
    if (inside) {
      // Shifting the tail could overwrite the source before it is read. The copy has its own
      // buffer, so the second call takes the in-place path below with the same sizes.
      GBytes copy(src, n);
      return ReplaceBytes(pos, count, copy.fData, n);
    }
    // The tail moves first; with n greater than count the new bytes would otherwise cover its
    // start.
    if (tail > 0) std::memmove(fData + pos + n, fData + pos + count, tail);
    if (n > 0) std::memcpy(fData + pos, src, n);
  }
  fLength = newLength;
  return n;
}

GBytes GBytes::Concat(const GBytes& a, const GBytes& b) {
  // Built from pointer and length so that a borrowed string is copied; the copy constructor would
  // share its bytes.
  GBytes result(a.fData, a.fLength);
  result.Append(b);
  return result;
}

void GBytes::Mid(GBytes& out, int32_t pos, int32_t len) const {
  if (pos < 0) pos = 0;
  if (pos >= fLength || len == 0 || len < -1) {
    out.fLength = 0;
    return;
  }
  // Compared with what is left instead of adding pos and len, which could overflow: of 10 bytes,
  // pos 7 and len 5 leave 3.
  if (len == -1 || len > fLength - pos) len = fLength - pos;
  if (&out == this) {
    GBytes copy(fData + pos, len);
    out = copy;
    return;
  }
  out.Assign(fData + pos, len);
}

GBytes GBytes::Substring(int32_t pos, int32_t len) const {
  GBytes out;
  Mid(out, pos, len);
  return out;
}

int32_t GBytes::FindByte(uint8_t b, int32_t pos) const {
  if (pos < 0) pos = 0;
  for (int32_t i = pos; i < fLength; ++i) {
    if (fData[i] == b) return i;
  }
  return -1;
}

uint16_t GBytes::UnitAt(int32_t i) const {
  // Copied, not cast: the units of a byte string need not be aligned.
  uint16_t u;
  std::memcpy(&u, fData + 2 * i, 2);
  return u;
}

namespace {
template <class T>
bool InSet(const T* set, int32_t n, T value) {
  for (int32_t k = 0; k < n; ++k) {
    if (set[k] == value) return true;
  }
  return false;
}
}  // namespace

int32_t GBytes::FindUnit(uint16_t u, int32_t pos) const {
  if (pos < 0) pos = 0;
  for (int32_t i = pos; i < fLength / 2; ++i) {
    if (UnitAt(i) == u) return i;
  }
  return -1;
}

int32_t GBytes::FindAnyByte(const uint8_t* set, int32_t n, int32_t pos) const {
  if (pos < 0) pos = 0;
  // An empty set matches nothing here, while the FindNotAny forms take the first position they
  // look at, as no value lies in an empty set.
  if (!set || n <= 0) return -1;
  for (int32_t i = pos; i < fLength; ++i) {
    if (InSet(set, n, fData[i])) return i;
  }
  return -1;
}

int32_t GBytes::FindAnyUnit(const uint16_t* set, int32_t n, int32_t pos) const {
  if (pos < 0) pos = 0;
  if (!set || n <= 0) return -1;
  for (int32_t i = pos; i < fLength / 2; ++i) {
    if (InSet(set, n, UnitAt(i))) return i;
  }
  return -1;
}

int32_t GBytes::FindNotAnyByte(const uint8_t* set, int32_t n, int32_t pos) const {
  if (pos < 0) pos = 0;
  for (int32_t i = pos; i < fLength; ++i) {
    if (!set || n <= 0 || !InSet(set, n, fData[i])) return i;
  }
  return -1;
}

int32_t GBytes::FindNotAnyUnit(const uint16_t* set, int32_t n, int32_t pos) const {
  if (pos < 0) pos = 0;
  for (int32_t i = pos; i < fLength / 2; ++i) {
    if (!set || n <= 0 || !InSet(set, n, UnitAt(i))) return i;
  }
  return -1;
}

int32_t GBytes::ReverseFindByte(uint8_t b, int32_t pos) const {
  // A start past the end begins at the last byte; a negative start or an empty string skips the
  // loop and gives -1.
  if (pos >= fLength) pos = fLength - 1;
  for (int32_t i = pos; i >= 0; --i) {
    if (fData[i] == b) return i;
  }
  return -1;
}

int32_t GBytes::ReverseFindUnit(uint16_t u, int32_t pos) const {
  if (pos >= fLength / 2) pos = fLength / 2 - 1;
  for (int32_t i = pos; i >= 0; --i) {
    if (UnitAt(i) == u) return i;
  }
  return -1;
}

int32_t GBytes::Find(const GBytes& pattern, int32_t pos, bool units) const {
  // An empty pattern is found at 0 whatever pos is.
  if (pattern.fLength == 0) return 0;
  if (fLength == 0) return -1;
  if (pos < 0) pos = 0;
  if (!units) {
    for (int32_t s = pos; s <= fLength - pattern.fLength; ++s) {
      if (fData[s] == pattern.fData[0] &&
          std::memcmp(fData + s + 1, pattern.fData + 1, pattern.fLength - 1) == 0) {
        return s;
      }
    }
    return -1;
  }
  const int32_t patternUnits = pattern.fLength / 2;
  if (patternUnits == 0) return 0;
  // Compares at whole units only: in the bytes 00 41 00 41 the pattern 41 00 is found at 1 by the
  // byte search and not at all here.
  for (int32_t s = pos; s <= (fLength - pattern.fLength) / 2; ++s) {
    if (std::memcmp(fData + 2 * s, pattern.fData, 2 * patternUnits) == 0) return s;
  }
  return -1;
}

bool GBytes::operator==(const GBytes& other) const {
  return fLength == other.fLength && (fLength == 0 || std::memcmp(fData, other.fData, fLength) == 0);
}

bool GBytes::operator<(const GBytes& other) const {
  const int32_t common = fLength < other.fLength ? fLength : other.fLength;
  // memcmp ranks bytes as unsigned. When the common part is equal the shorter string comes first,
  // "ab" before "abc".
  const int c = common > 0 ? std::memcmp(fData, other.fData, common) : 0;
  return c != 0 ? c < 0 : fLength < other.fLength;
}

uint32_t GBytes::Hash() const {
  uint32_t h = static_cast<uint32_t>(fLength);
  // Rotates h left by 4 bits and mixes in the next byte: "A" starts at its length 1, turns to 0x10
  // and with 0x41 gives 0x51. Storage plays no part, so owned and borrowed strings that are equal
  // hash alike.
  for (int32_t i = 0; i < fLength; ++i) h = (h >> 28) ^ (h << 4) ^ fData[i];
  return h;
}

// Parsing stops at the first character that does not fit a number, a zero byte included; text that
// starts with no number gives 0.
long GBytes::ToLong() const { return std::atol(CStr()); }

double GBytes::ToDouble() const { return std::atof(CStr()); }
