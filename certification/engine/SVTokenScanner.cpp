#include "certification/engine/SVTokenScanner.h"

#include <cstring>

#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"

namespace {
constexpr int32_t kHeaderSearch = 1048;

bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// The first counting occurrence of "/Stamp" or "/Prev" in the token: at its
// end or followed by a delimiter.
size_t FindKey(const std::string& token) {
  size_t best = std::string::npos;
  for (const char* key : {"/Stamp", "/Prev"}) {
    const size_t n = std::strlen(key);
    for (size_t at = token.find(key); at != std::string::npos; at = token.find(key, at + 1)) {
      const size_t after = at + n;
      if (after == token.size() || std::strchr("()<>[]{}/%", token[after])) {
        if (at < best) best = at;
        break;
      }
    }
  }
  return best;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

int64_t FindHeaderOffset(const SVHostFile& file) {
  if (!file.SetPosition(0)) return -1;
  char bytes[kHeaderSearch];
  const int32_t got = file.Read(bytes, kHeaderSearch);
  const std::string head(bytes, got > 0 ? got : 0);
  size_t at = head.find("%PDF-");
  if (at == std::string::npos) at = head.find("%!PS-Adobe-");
  return at == std::string::npos ? -1 : static_cast<int64_t>(at);
}

SVTokenScanner::SVTokenScanner(const SVHostFile& file, int64_t position)
    : fFile(file), fStart(position), fPosition(position) {
  fFile.SetPosition(position);
}

void SVTokenScanner::Seek(int64_t position) {
  fPending.clear();
  fPendingPosition = -1;
  fPosition = position;
  fFile.SetPosition(position);
}

int64_t SVTokenScanner::HeaderOffset() {
  if (fHeaderOffset == -2) {
    fHeaderOffset = FindHeaderOffset(fFile);
    fFile.SetPosition(fPosition);
  }
  return fHeaderOffset;
}

int64_t SVTokenScanner::FromHeader(int64_t stated) {
  if (stated < 0) return -1;
  const int64_t header = HeaderOffset();
  return (header < 0 ? 0 : header) + stated;
}

int64_t SVTokenScanner::NextToken(std::string& token, bool& lineEnd) {
  token.clear();
  lineEnd = false;
  int64_t position;
  if (fPendingPosition >= 0) {
    token.swap(fPending);
    position = fPendingPosition;
    lineEnd = fPendingLineEnd;
    fPendingPosition = -1;
  } else {
    char c = ' ';
    while (IsBlank(c)) {
      if (fFile.Read(&c, 1) != 1) return -1;
      ++fPosition;
    }
    position = fPosition - 1;
    token.push_back(c);
    for (;;) {
      if (fFile.Read(&c, 1) != 1) break;
      ++fPosition;
      if (IsBlank(c)) {
        lineEnd = c == '\r' || c == '\n';
        break;
      }
      token.push_back(c);
    }
  }
  const size_t key = FindKey(token);
  if (key == std::string::npos) return position;
  // The key alone (or what precedes it) now, the rest at the next call.
  const size_t cut = key == 0 ? (token.compare(0, 6, "/Stamp") == 0 ? 6 : 5) : key;
  if (cut < token.size()) {
    fPending = token.substr(cut);
    fPendingPosition = position + static_cast<int64_t>(cut);
    fPendingLineEnd = lineEnd;
    lineEnd = false;
    token.resize(cut);
  }
  return position;
}

SVStampLocator::SVStampLocator(const SVHostFile& file, int64_t position) : SVTokenScanner(file, position) {
  std::string token;
  while (NextToken(token) >= 0) {
    if (token.compare(0, 5, "%%EOF") == 0) return;
    if (token != "/Stamp") continue;
    const int64_t at = NextToken(token);
    if (at < 0 || token.size() < 33 || token[0] != '<') return;
    for (int i = 0; i < 16; ++i) {
      const int hi = HexValue(token[1 + 2 * i]), lo = HexValue(token[2 + 2 * i]);
      if (hi < 0 || lo < 0) return;
      fStamp[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    fStampPosition = at;
    fFound = true;
    return;
  }
}

bool SVStampLocator::GetStamp(uint8_t out[16]) const {
  std::memcpy(out, fStamp, 16);
  return fFound;
}

std::string FormatStampValue(const uint8_t stamp[16]) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text = "<";
  for (int i = 0; i < 16; ++i) {
    text.push_back(kDigits[stamp[i] >> 4]);
    text.push_back(kDigits[stamp[i] & 0xF]);
  }
  text.push_back('>');
  return text;
}

void SVStampLocator::WriteStamp(const uint8_t stamp[16]) {
  if (!fFound) return;
  std::memcpy(fStamp, stamp, 16);
  const std::string text = FormatStampValue(stamp);
  ASFile file = fFile.GetFile();
  const ASFilePos back = ASFileGetPos(file);
  ASFileSetMode(file, kASFileModeWrite);
  ASFileSetPos(file, static_cast<ASFilePos>(fStampPosition));
  ASFileWrite(file, text.data(), static_cast<ASInt32>(text.size()));
  ASFileSetPos(file, back);
}
