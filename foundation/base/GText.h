// The text string: a byte string together with the encoding its bytes are in.
// Texts in different encodings compare, append, hash and format with one
// another; where two encodings meet, both sides are brought to UTF-16
// (UnicodeEncoding, 16-bit units in machine order). Character positions are
// 16-bit units of the UTF-16 form; the operations that take them first turn
// the text into that form in place. A text holds one reference to its
// encoding. A text with a null encoding reads as empty wherever it has to be
// converted.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"

class GEncoding;
struct GTextPair;

class GText : public GBytes {
 public:
  GText() : fEncoding(nullptr) {}
  // strlen bytes of a C string in the encoding.
  GText(const char* str, GEncoding* encoding);
  // A wide string (2 x its length in bytes) in UnicodeEncoding.
  explicit GText(const char16_t* str);
  // strlen bytes in ASCIIEncoding.
  GText(const char* str);
  // A copy of a byte string (shared when it is borrowed).
  GText(const GBytes& bytes, GEncoding* encoding);
  GText(const void* ptr, int32_t len, GEncoding* encoding);
  // Numbers are written in ASCIIEncoding.
  explicit GText(int32_t value);                  // "%d"
  GText(double value, const GBytes& format);      // the caller's format
  GText(double value, int decimals);              // "%1.Nf", 0..9 decimals
  GText(const GText& other);
  GText& operator=(const GText& other);
  ~GText();

  void Assign(const char* str, GEncoding* encoding);
  void Assign(const char16_t* str);
  void AssignBytes(const GBytes& bytes, GEncoding* encoding);
  void AssignRange(const void* ptr, int32_t len, GEncoding* encoding);
  void SetInteger(int32_t value);
  void SetFormatted(double value, const GBytes& format);
  void SetNumber(double value, int decimals);
  // Length 0 and no encoding; the buffer stays.
  void Clear();

  GEncoding* Encoding() const { return fEncoding; }

  // Converts into the target encoding: 1 (converted), 2 (substituted), 4
  // (failed), combined. A null encoding gives an empty out and 1.
  int ConvertTo(GBytes& out, GEncoding* target) const;
  // Makes this a UnicodeEncoding text (a text without encoding keeps its bytes).
  void EnsureUnicode();
  long ToInteger() const;
  double ToDouble() const;
  // The byte-string hash of the UTF-16 form: equal texts hash alike.
  uint32_t Hash() const;

  // Appends; where the encodings differ the result is a UnicodeEncoding text.
  void Append(const GText& other);
  static GText Concat(const GText& a, const GText& b);

  bool operator==(const GText& other) const;
  bool operator!=(const GText& other) const { return !(*this == other); }
  // Unsigned byte order of the little-endian UTF-16 forms, shorter first.
  bool operator<(const GText& other) const;
  static bool LessIgnoreCase(const GText& a, const GText& b);
  static bool EqualsIgnoreCase(const GText& a, const GText& b);

  // Through UTF-16 with the runtime's wide case mapping; ends in UnicodeEncoding.
  void MakeLower();
  void MakeUpper();

  // Placeholders "%1".."%9" (numbered) and "%s" (sequential) are replaced by
  // the arguments' texts; the result is a UnicodeEncoding text.
  void Format1(const GText& a);
  void Format2(const GText& a, const GText& b);
  void Format3(const GText& a, const GText& b, const GText& c);
  // Argument text pointers ending with a null pointer.
  void FormatV(const GText* first, ...);
  // A list of const GText* arguments.
  void FormatList(const GPtrArray& arguments);
  int CountPlaceholders() const;

  // Positions and counts in 16-bit units; each first calls EnsureUnicode.
  void EraseChars(int32_t pos, int32_t count);
  void InsertChar(int32_t pos, uint16_t unit);  // nothing past the end
  int32_t FindChar(uint16_t unit, int32_t pos);
  // count -1: up to the end; 0 or below -1: empty. out takes this encoding.
  void Mid(GText& out, int32_t pos, int32_t count);

  // Text utilities; each leaves a UnicodeEncoding text unless stated.
  // Replaces every occurrence of each pair's find text, pair by pair.
  void ReplaceAll(const GArray<GTextPair>& pairs);
  // Remove leading / trailing blanks (8, 9, 10, 11, 13, 32); a text that is
  // empty or only blanks is cleared (no encoding).
  void TrimLeft();
  void TrimRight();
  // Escapes tab, line ends, double quote and backslash for the text formats.
  void Escape();
  // Escapes and wraps in double quotes.
  void Quote();
  // Each line end (CR, LF, CR LF, LF CR) becomes one '@'.
  void FlattenLineEnds();
  // Each line end (CR, LF, CR LF, LF CR) becomes one kLineBreakUnit.
  void NormalizeLineBreaks();
  static constexpr uint16_t kLineBreakUnit = 10;

 private:
  void SetEncoding(GEncoding* encoding);
  // The UTF-16 form; a null encoding gives empty.
  void UnicodeForm(GBytes& out) const;
  void TakeUnicode(const GBytes& utf16);

  GEncoding* fEncoding;
};

// A find text and its replacement (GText::ReplaceAll).
struct GTextPair {
  GText find;
  GText replacement;
};

// The process-wide empty text: no bytes, no encoding.
extern const GText gEmptyText;
