#include "foundation/base/GTextMap.h"

#include <cstdio>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"

namespace {

constexpr int kEnd = -1;

// Reads a file one byte at a time through a 1024-byte buffer.
class ByteReader {
 public:
  explicit ByteReader(const char* path) : fFile(path ? std::fopen(path, "rb") : nullptr) {
    if (fFile) std::setvbuf(fFile, nullptr, _IOFBF, 1024);
  }
  ~ByteReader() {
    if (fFile) std::fclose(fFile);
  }
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  int Get() {
    if (!fFile) return kEnd;
    const int c = std::fgetc(fFile);
    return c == EOF ? kEnd : c;
  }

 private:
  std::FILE* fFile;
};

bool IsSeparator(int c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

bool EndsQuoted(int c) { return c == 10 || c == 13 || c == '"'; }

// Reads one token; false when only separators were left. A UTF-16 token
// (marked by FE FE) is scanned by 16-bit units, so that its bytes never end
// it: only a whole unit that is a separator (or, quoted, a line end or a
// double quote) does.
bool ReadToken(ByteReader& in, GBytes& token, bool& unicode) {
  token.SetLength(0);
  unicode = false;
  int c = in.Get();
  while (c != kEnd && IsSeparator(c)) c = in.Get();
  if (c == kEnd) return false;
  const bool quoted = c == '"';
  auto ends = [quoted](int ch) { return quoted ? EndsQuoted(ch) : IsSeparator(ch); };
  if (quoted) c = in.Get();
  if (c == 0xFE) {
    const int second = in.Get();
    if (second == 0xFE) {
      unicode = true;
      for (;;) {
        const int lo = in.Get();
        if (lo == kEnd) break;
        const int hi = in.Get();
        if (hi == kEnd) break;  // a lone last byte is no unit
        if (ends(lo | (hi << 8))) break;
        token.AppendByte(static_cast<uint8_t>(lo));
        token.AppendByte(static_cast<uint8_t>(hi));
      }
      return true;
    }
    token.AppendByte(0xFE);
    c = second;
  }
  while (c != kEnd && !ends(c)) {
    token.AppendByte(static_cast<uint8_t>(c));
    c = in.Get();
  }
  return true;
}

}  // namespace

GTextMap::GTextMap(const char* path) : GHashTable() {
  ByteReader in(path);
  GBytes keyBytes;
  GBytes valueBytes;
  bool keyUnicode = false;
  bool valueUnicode = false;
  while (ReadToken(in, keyBytes, keyUnicode) && ReadToken(in, valueBytes, valueUnicode)) {
    const GText key(keyBytes, keyUnicode ? UnicodeEncoding::Instance() : GetSystemEncoding());
    const GText value(valueBytes, valueUnicode ? UnicodeEncoding::Instance() : GetSystemEncoding());
    Set(key, value);
  }
}
