// The line end of the report's text files, kept at the root of the report
// file class: carriage return and line feed for kind 3, a line feed for
// every other kind. The report adds its operations on top.
#pragma once

#include <cstdint>

class ReportLineEnd {
 public:
  explicit ReportLineEnd(uint8_t kind);
  virtual ~ReportLineEnd() = default;

  // In bytes: 2 per 16-bit character.
  int16_t GetLineEndLength() const { return fLength; }
  int GetLineEndCharCount() const { return fLength / 2; }
  char16_t GetLineEndChar(int i) const { return fChars[i]; }

 private:
  int16_t fLength;
  char16_t fChars[2];
};
