// One range of character codes of a CMap: a low and a high code of the same
// length. Ranges of up to three bytes per code keep both codes inline; longer
// ones own a pool buffer of twice the length.
//
// The range does the code arithmetic of the CMaps: codes of one to four bytes
// are big-endian numbers, the three-byte codes of the UTF-8, EUC and Hojo
// CMaps included (a range of them holds every code from its low to its high
// code). Longer codes have no number: every code of such a range counts as
// its low code.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GCharCode.h"

class GCharCodeRange {
 public:
  GCharCodeRange() : fLength(0) {}
  GCharCodeRange(const GCharCodeRange& other);
  GCharCodeRange& operator=(const GCharCodeRange& other);
  ~GCharCodeRange() { Free(); }

  // The length becomes that of low; high is copied to the same length.
  void Set(const GBytes& low, const GBytes& high);
  void SetRaw(const uint8_t* low, const uint8_t* high, int n);
  // On an empty range the length becomes that of the bytes; on a range with a
  // length, at most that many bytes are copied (a shorter source fills the
  // rest with zeros), so the two halves never overrun.
  void SetLow(const GBytes& bytes);
  void SetHigh(const GBytes& bytes);
  int SetHighCode(const GCharCode& code);

  int Length() const { return fLength; }
  GCharCode Low() const;
  GCharCode High() const;
  // Number(high) - Number(low) + 1; 1 for codes without a number.
  int64_t Count() const;
  bool Contains(const GCharCode& code) const;
  // How many codes the code lies after the low code (0 for codes without a
  // number).
  int64_t Offset(const GCharCode& code) const;
  // The code that lies offset codes after the low code, wrapping within the
  // code's length; the low code itself for codes without a number.
  GCharCode CodeAt(int64_t offset) const;

 private:
  uint8_t* Storage() { return fLength >= 4 ? fBuffer : fInline; }
  const uint8_t* Storage() const { return fLength >= 4 ? fBuffer : fInline; }
  void Free();
  void Allocate(int n);
  void CopyHalf(int half, const uint8_t* src, int n);

  uint8_t fLength;
  union {
    uint8_t fInline[7];
    uint8_t* fBuffer;
  };
};
