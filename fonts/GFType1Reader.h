// A token reader over a text stream: tokens are the runs of bytes between
// separator characters. A token listed in the keyword table answers its
// number, a decimal integer answers kInteger (its value in Integer()), each
// separator character answers kSeparator, the end of the stream kEnd, and
// any other token kOther.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/base/GBytes.h"

class GStream;

struct GFKeyword {
  const char* text;  // matched exactly, case included
  int32_t number;    // above 0
};

class GFType1Reader {
 public:
  static constexpr int32_t kSeparator = -1;
  static constexpr int32_t kEnd = -2;
  static constexpr int32_t kOther = -3;
  static constexpr int32_t kInteger = -4;

  // Borrows the stream; separators are bytes.
  GFType1Reader(GStream* stream, std::vector<GFKeyword> keywords, std::string separators);
  GFType1Reader(const GFType1Reader&) = delete;
  GFType1Reader& operator=(const GFType1Reader&) = delete;

  int32_t ReadToken();
  // The value of the last integer token (saturated to 32 bits).
  int32_t Integer() const { return fInteger; }

 private:
  // The next byte, or -1 at the end.
  int NextByte();
  bool IsSeparator(int byte) const;

  GStream* fStream;
  std::vector<GFKeyword> fKeywords;
  std::string fSeparators;
  GBytes fBuffer;
  int32_t fPosition = 0;
  int fPending = -2;  // a byte read ahead, -2 for none
  int32_t fInteger = 0;
};
