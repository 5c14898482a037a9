// Raw reading of a saved PDF file through the host's file: tokens split at
// blanks, the header offset, and the stamp locator that finds and patches a
// session entry's "Stamp" value in place.
//
// Tokens end only at blanks and line ends: a dictionary written without
// spaces is one token, except that it is split before "/Stamp" and "/Prev"
// (followed by a delimiter or at its end), the two keys these readers look
// for.
#pragma once

#include <cstdint>
#include <string>

#include "certification/engine/SVHostFile.h"
#include "platform/hostapi/Cos.h"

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
//
// In a document with security the value is a string of the entry's object
// like any other: the host encrypted it for that object with the file's key
// (an AES string is longer than its 16 bytes), and readers decrypt it. Given
// the certified document's Cos document, the locator reads the object's
// number from its header and has the host decrypt the value it reads and
// encrypt the one it writes.
class SVStampLocator : public SVTokenScanner {
 public:
  // security: the certified document whose security the value carries;
  // null for a file read without its document (taken as plain).
  SVStampLocator(const SVHostFile& file, int64_t position, CosDoc security = nullptr);
  bool GetStamp(uint8_t out[16]) const;
  int64_t StampPosition() const { return fStampPosition; }
  // The bytes the value takes in the file, "<" to ">": 34 for 16 bytes in
  // hexadecimal, more when the document's security lengthened them.
  int32_t ValueLength() const { return fValueLength; }
  // Overwrites the value, in the same number of bytes, with the stamp as
  // the document's security writes it, in lower-case hexadecimal; false
  // (nothing written) when no stamp was found or the written form would
  // not have the value's length. Host errors of the write reach the caller.
  bool WriteStamp(const uint8_t stamp[16]);

 private:
  bool ReadObjectNumber();
  // The bytes as the document's security writes them into the entry
  // (encrypt) or as a reader decrypts them; false when the host cannot.
  bool Crypt(bool encrypt, std::string& bytes) const;

  CosDoc fSecurity;
  int32_t fNumber = 0, fGeneration = 0;
  uint8_t fStamp[16] = {};
  int64_t fStampPosition = -1;
  int32_t fValueLength = 0;
  bool fFound = false;
};

// A string's bytes in the written form "<" + lower-case hexadecimal digits
// + ">": 34 bytes for a stamp.
std::string FormatHexValue(const std::string& bytes);
