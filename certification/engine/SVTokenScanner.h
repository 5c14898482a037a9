// Raw reading of a saved PDF file through the host's file: tokens split at
// blanks, the header offset, and the stamp locator that finds and patches a
// session entry's 34-byte "Stamp" value in place.
//
// Tokens end only at blanks and line ends: a dictionary written without
// spaces is one token, except that it is split before "/Stamp" and "/Prev"
// (followed by a delimiter or at its end), the two keys these readers look
// for.
#pragma once

#include <cstdint>
#include <string>

#include "certification/engine/SVHostFile.h"

// The first "%PDF-" in the first 1048 bytes, else the first "%!PS-Adobe-";
// -1 when neither occurs.
int64_t FindHeaderOffset(const SVHostFile& file);

class SVTokenScanner {
 public:
  // Sets the file's position.
  SVTokenScanner(const SVHostFile& file, int64_t position);
  virtual ~SVTokenScanner() = default;

  // The next token's file position, or -1 at the end of the file or on a
  // host error (the token is then empty).
  int64_t NextToken(std::string& token, bool& lineEnd);
  int64_t NextToken(std::string& token) {
    bool lineEnd = false;
    return NextToken(token, lineEnd);
  }
  // Computed once; moves the file's position.
  int64_t HeaderOffset();
  // Starts over at a position (pending text dropped).
  void Seek(int64_t position);
  // An offset stated in the file as an absolute one; -1 stays -1.
  int64_t FromHeader(int64_t stated);

 protected:
  const SVHostFile& fFile;

 private:
  int64_t fStart;
  int64_t fHeaderOffset = -2;  // -2: not computed
  int64_t fPosition;           // of the next byte the file gives
  std::string fPending;
  int64_t fPendingPosition = -1;
  bool fPendingLineEnd = false;
};

// A scanner that, from a position (a session entry's object), looks for the
// "/Stamp" key before the next "%%EOF" and reads its value.
class SVStampLocator : public SVTokenScanner {
 public:
  SVStampLocator(const SVHostFile& file, int64_t position);
  bool GetStamp(uint8_t out[16]) const;
  int64_t StampPosition() const { return fStampPosition; }
  // Overwrites the 34 bytes of the value with "<" + 32 lower-case hex
  // digits + ">"; nothing when no stamp was found. Host errors of the write
  // reach the caller.
  void WriteStamp(const uint8_t stamp[16]);

 private:
  uint8_t fStamp[16] = {};
  int64_t fStampPosition = -1;
  bool fFound = false;
};

// The 34-byte written form of a stamp.
std::string FormatStampValue(const uint8_t stamp[16]);
