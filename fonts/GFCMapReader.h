// Reads PostScript CMap resources (CMap files, ToUnicode streams) into CMap
// objects with a small tokenizer and a keyword table; no PostScript runs.
// The input is untrusted: codes longer than 255 bytes and ranges whose two
// codes differ in length are dropped, counts never read past the end of the
// input, and the end of the input ends the CMap as "endcmap" would.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"

class GFCMap;
class GStream;

// Fills (again) and frees the process-wide keyword table.
void GFCMapKeywordsInit();
void GFCMapKeywordsFree();

class GFCMapReader {
 public:
  enum Token {
    kNothing = 0,
    kBeginCMap = 1, kEndCMap = 2, kRegistry = 3, kOrdering = 4, kSupplement = 5,
    kCMapName = 6, kCMapVersion = 7, kCMapType = 8, kWMode = 9,
    kInteger = 10, kWord = 11, kHexString = 12,
    kBeginCodeSpace = 13, kEndCodeSpace = 14, kBeginNotdefRange = 15, kEndNotdefRange = 16,
    kBeginCIDRange = 17, kEndCIDRange = 18, kBeginNotdefChar = 19, kEndNotdefChar = 20,
    kBeginCIDChar = 21, kEndCIDChar = 22, kBeginBfRange = 23, kEndBfRange = 24,
    kBeginBfChar = 25, kEndBfChar = 26, kOpenArray = 27, kCloseArray = 28, kUseCMap = 29,
  };

  GFCMapReader() = default;
  // A new CMap with reference count 0, owned by the caller; never null.
  GFCMap* Parse(GStream* stream);
  // The CMap's name, or an empty text.
  void ReadName(GStream* stream, GText& out);

  // One token; exposed for tests.
  int NextToken();
  const GBytes& TokenText() const { return fText; }
  const GBytes& StringValue() const { return fString; }
  int32_t IntegerValue() const { return fInteger; }
  bool AtEnd() const { return fEnd; }
  void Begin(GStream* stream);

 private:
  int NextByte();  // -1 at the end of the input
  bool Refill();
  // count entries of a section; false when the input ended
  void ReadCodeSpace(GFCMap* cmap, int64_t count);
  void ReadCIDSection(GFCMap* cmap, int kind, int64_t count);
  void ReadBfSection(GFCMap* cmap, int kind, int64_t count);

  GStream* fStream = nullptr;
  GBytes fBuffer;
  int32_t fPos = 0;
  bool fEnd = false;
  int32_t fInteger = 0;
  GBytes fString;
  GBytes fText;
};
