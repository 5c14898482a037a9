// Splits content-stream bytes into tokens: numbers, names, strings, array
// and dictionary brackets and keywords (operators, true, false, null), with
// their places in the bytes. Damage is read as viewers read it and reported:
// a character that is not a hexadecimal digit is skipped from a hexadecimal
// string, an unterminated string ends with the bytes, a stray bracket is a
// token of its own that the parser reports.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class HostContentLexer {
 public:
  enum Kind { kEnd, kNumber, kName, kString, kArrayOpen, kArrayClose, kDictOpen, kDictClose, kKeyword, kBad };
  struct Token {
    Kind kind = kEnd;
    size_t begin = 0, end = 0;  // its bytes
    double number = 0;
    bool integer = false;
    bool hex = false;       // a string written in hexadecimal
    std::string text;       // a name without its slash and #xx decoded, a string's bytes, a keyword
  };

  HostContentLexer(const std::string& bytes, std::vector<std::string>* warnings);

  // The next token; kEnd at the end of the bytes.
  void Next(Token& t);
  size_t Position() const { return at_; }
  // Goes on reading from that byte (one that starts a token or white space).
  void Seek(size_t at) { at_ = at < bytes_.size() ? at : bytes_.size(); }
  // An inline image's data after its "ID": `length` bytes when known (the
  // image's /L, or the size of unfiltered samples), else up to the "EI"
  // that stands between white space and a delimiter. Leaves the position
  // after "EI"; false when no end is found (then nothing is consumed).
  bool InlineImageData(size_t length, std::string* data);

 private:
  void Warn(size_t at, const std::string& what);
  void LiteralString(Token& t);
  void HexString(Token& t);

  const std::string& bytes_;
  size_t at_ = 0;
  std::vector<std::string>* warnings_;
};
