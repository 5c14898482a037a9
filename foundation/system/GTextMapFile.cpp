#include "foundation/system/GTextMapFile.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFileStream.h"

namespace {

constexpr int kEnd = -1;

// The file's bytes one at a time, read ahead in blocks of 1024.
class ByteReader {
 public:
  explicit ByteReader(const GFile& file) : fFile(file), fBuffered(&fFile, 1024) {}

  int Get() { return fBuffered.Read(fByte, 1) == 1 ? fByte[0] : kEnd; }

 private:
  GFileStream fFile;
  GBufferedStream fBuffered;
  GBytes fByte;
};

bool IsSeparator(int c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

bool EndsQuoted(int c) { return c == 10 || c == 13 || c == '"'; }

// Reads one token; false when only separators were left. A UTF-16 token
// (marked by FE FE) is scanned by 16-bit units: only a whole unit that is a
// separator (or, quoted, a line end or a double quote) ends it.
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

void ReadTextMapFile(const GFile& file, GTextMap& map) {
  map.Clear();
  ByteReader in(file);
  GBytes keyBytes;
  GBytes valueBytes;
  bool keyUnicode = false;
  bool valueUnicode = false;
  while (ReadToken(in, keyBytes, keyUnicode) && ReadToken(in, valueBytes, valueUnicode)) {
    const GText key(keyBytes, keyUnicode ? UnicodeEncoding::Instance() : GetSystemEncoding());
    const GText value(valueBytes, valueUnicode ? UnicodeEncoding::Instance() : GetSystemEncoding());
    map.Set(key, value);
  }
}
