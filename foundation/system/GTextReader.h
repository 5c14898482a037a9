// The one tokenising reader of the system's own text formats (preference
// files, dictionary blocks, language files, the debug settings file). It
// splits text into whitespace-separated tokens, lines and double-quoted
// strings with backslash escapes, in a single-byte encoding or in UTF-16,
// and can detect UTF-16 by its byte-order mark. It reads in blocks and steps
// its inner stream back over what lies beyond the point where an operation
// stops, so the inner stream must step back (a GBufferedStream, a
// GMemoryStream or another GTextReader); no operation steps back more than
// 512 bytes.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "foundation/system/GStream.h"

class GEncoding;

class GTextReader : public GStream {
 public:
  // Over a stream it does not own; a null encoding detects it (a byte-order
  // mark FF FE or FE FF means UTF-16, anything else the system encoding).
  GTextReader(GStream* stream, GEncoding* encoding);
  // The same, deleting the stream with the reader.
  static GTextReader* Owning(GStream* stream, GEncoding* encoding);
  ~GTextReader() override;

  // Applies another encoding (nothing when it is the current one; null
  // detects at the current position).
  void SetEncoding(GEncoding* encoding);
  GEncoding* Encoding() const { return fEncoding; }
  bool IsUTF16() const { return fUTF16; }

  // Skips blanks and tabs, and line ends too when includeLineEnds is set.
  int32_t SkipSeparators(bool includeLineEnds);
  // Skips every character that occurs in the text; answers the count.
  int32_t SkipAnyOf(const GText& set);
  // Skips separators, then reads up to the next blank, tab or line end.
  // False at the end of the stream.
  bool ReadToken(GText& out);
  // Reads the rest of the line and consumes its line end (CR LF, CR or LF).
  // False only at the end of the stream.
  bool ReadLine(GText& out);
  // Reads up to (not including) the next character of the set.
  bool ReadUntilAnyOf(const GText& set, GText& out);
  // Reads a double-quoted string starting exactly here, undoing its
  // escapes. False, with nothing consumed, when no quote stands here; false,
  // with out unchanged, when the string is not closed.
  bool ReadDelimited(GText& out);

  // As a stream: raw bytes and stepping back go to the inner stream.
  GStream* Clone() const override { return nullptr; }
  int32_t Read(GBytes& out, int32_t count) override { return ReadBytes(out, count); }
  void Rewind() override {}
  int32_t ReadBytes(GBytes& out, int32_t count);
  int32_t StepBack(int32_t count);

 private:
  enum : int { kTokenSeparators, kBlanks, kLineSeparators, kQuote, kCR, kLF, kBackslash, kSetCount };

  GTextReader(GStream* stream, GEncoding* encoding, bool owns);
  void ApplyEncoding(GEncoding* encoding);
  // Reads up to `chars` characters into block (machine order in UTF-16
  // mode); answers the byte count, -1 at the end.
  int32_t ReadBlock(GBytes& block, int32_t chars);
  uint16_t CharAt(const GBytes& block, int32_t i) const;
  bool InSet(const GBytes& set, uint16_t c) const;
  // Skips characters of the set; answers the count.
  int32_t SkipSet(const GBytes& set);
  // Reads up to a character of the set into acc; true when the first block
  // read anything.
  bool ReadUntilSet(const GBytes& set, GBytes& acc);
  void MakeText(const GBytes& bytes, GText& out) const;
  // The set text converted into the reader's encoding.
  void EncodeSet(const GText& set, GBytes& out) const;

  GBytes fSets[kSetCount];
  GStream* fStream;
  bool fOwns;
  GEncoding* fEncoding = nullptr;
  bool fSwap = false;
  bool fUTF16 = false;
  int32_t fUnit = 1;
};
