/*
 * Splits a PDF file's raw bytes into blank-separated tokens and uses them to find, read and
 * overwrite the stamp value of one object. NextToken cuts "/Stamp" and "/Prev" loose from
 * adjoining text, so that SVStampLocator can compare whole tokens. The locator searches in its
 * constructor and remembers position, length and object number; WriteStamp relies on these to put
 * a value of the same length in the same place. Scanner and host share the file's position, so
 * code that moves it has to put it back.
 */
#include "certification/engine/SVTokenScanner.h"

#include <climits>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "certification/engine/SVXRefTable.h"

namespace {
constexpr int32_t kHeaderSearch = 1048;

bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// The first counting occurrence of "/Stamp" or "/Prev" in the token: at its
// end or followed by a delimiter.
size_t FindKey(const std::string& token) {
  // "/Stamp<00" counts, "/StampChanges" does not, and the search then goes on behind it. The
  // earlier of the two keys wins. As strchr also matches the terminating zero, a zero byte counts
  // as a delimiter.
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

// Moves the file position and does not restore it; HeaderOffset does that for the scanner. A
// header that starts beyond the searched bytes gives -1.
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

// The held rest of a token belongs to the old position and must not be returned after the move.
void SVTokenScanner::Seek(int64_t position) {
  fPending.clear();
  fPendingPosition = -1;
  fPosition = position;
  fFile.SetPosition(position);
}

int64_t SVTokenScanner::HeaderOffset() {
  // -2 means not searched yet; -1, no header, is kept as a result too, so the file is searched
  // once.
  if (fHeaderOffset == -2) {
    fHeaderOffset = FindHeaderOffset(fFile);
    fFile.SetPosition(fPosition);
  }
  return fHeaderOffset;
}

// Offsets stated in the file count from its header: with the header at 10, a stated 500 is byte
// 500 + 10 = 510. Without a header they count from 0.
int64_t SVTokenScanner::FromHeader(int64_t stated) {
  if (stated < 0) return -1;
  const int64_t header = HeaderOffset();
  return (header < 0 ? 0 : header) + stated;
}

// Returns the file offset of the token's first byte, or -1 when only blanks are left. The text
// "/Stamp<ab>/Prev" comes out in three calls as "/Stamp", "<ab>" and "/Prev", because a held rest
// is split again.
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
      // The end of the file ends a token normally; the next call then reports -1.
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
    // A token at 200 that is cut after "/Stamp" leaves a rest at 206. The line end goes with the
    // rest, as it follows that and not the key.
    fPendingPosition = position + static_cast<int64_t>(cut);
    fPendingLineEnd = lineEnd;
    lineEnd = false;
    token.resize(cut);
  }
  return position;
}

// Each return before fFound is set leaves the locator without a stamp. The search ends at the
// first "/Stamp", whether its value is usable or not, or at "%%EOF".
SVStampLocator::SVStampLocator(const SVHostFile& file, int64_t position, CosDoc security)
    : SVTokenScanner(file, position), fSecurity(security) {
  // Without its number (an offset that leads to no object header) the
  // value can still be read in a file without security.
  if (fSecurity && !ReadObjectNumber()) Seek(position);
  std::string token;
  while (NextToken(token) >= 0) {
    if (token.compare(0, 5, "%%EOF") == 0) return;
    if (token != "/Stamp") continue;
    const int64_t at = NextToken(token);
    // A hexadecimal string of whole bytes, 16 of them or, encrypted, more.
    const size_t close = token.find('>');
    // With the bracket at 0 and 32 digits at 1 to 32, the closing bracket is at 33: odd, and the
    // smallest index allowed. Including both brackets the value is 34 long.
    if (at < 0 || token.empty() || token[0] != '<' || close == std::string::npos || close % 2 == 0 || close < 33)
      return;
    std::string bytes;
    for (size_t i = 1; i < close; i += 2) {
      const int hi = HexValue(token[i]), lo = HexValue(token[i + 1]);
      if (hi < 0 || lo < 0) return;
      bytes.push_back(static_cast<char>(hi << 4 | lo));
    }
    if (fSecurity && !Crypt(false, bytes)) return;
    // Checked after decryption, when an encrypted value must have shrunk to the plain 16 bytes.
    if (bytes.size() != sizeof fStamp) return;
    std::memcpy(fStamp, bytes.data(), sizeof fStamp);
    fStampPosition = at;
    fValueLength = static_cast<int32_t>(close + 1);
    fFound = true;
    return;
  }
}

// Only the first three letters of the keyword are compared, so "obj<<" passes too. The numbers are
// stored only when all three tokens fit; Crypt needs them.
bool SVStampLocator::ReadObjectNumber() {
  // "number generation obj" at the entry's position.
  std::string number, generation, keyword;
  int64_t n = 0, g = 0;
  if (NextToken(number) < 0 || NextToken(generation) < 0 || NextToken(keyword) < 0) return false;
  if (!ParseTokenNumber(number, n) || !ParseTokenNumber(generation, g) || keyword.compare(0, 3, "obj") != 0 ||
      n <= 0 || n > INT32_MAX || g < 0 || g > 65535)
    return false;
  fNumber = static_cast<int32_t>(n);
  fGeneration = static_cast<int32_t>(g);
  return true;
}

// On failure the bytes stay as they were: the result goes to a separate buffer, and n stays -1 if
// the host raises.
bool SVStampLocator::Crypt(bool encrypt, std::string& bytes) const {
  // Encryption adds at most a block and the chain's start (AES).
  std::string out(bytes.size() + 64, '\0');
  ASInt32 n = -1;
  if (RunInHostFrame([&] {
        n = CosDocCryptString(fSecurity, fNumber, fGeneration, encrypt, bytes.data(), static_cast<ASInt32>(bytes.size()),
                              out.data(), static_cast<ASInt32>(out.size()));
      }) != 0 ||
      n < 0 || n > static_cast<ASInt32>(out.size()))
    return false;
  out.resize(static_cast<size_t>(n));
  bytes = std::move(out);
  return true;
}

// The output is written in either case; only the result tells whether a stamp was found.
bool SVStampLocator::GetStamp(uint8_t out[16]) const {
  std::memcpy(out, fStamp, 16);
  return fFound;
}

// Two digits per byte and two brackets: 16 bytes give 34 characters, and 0x5A gives "5a".
std::string FormatHexValue(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text = "<";
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0xF]);
  }
  text.push_back('>');
  return text;
}

bool SVStampLocator::WriteStamp(const uint8_t stamp[16]) {
  if (!fFound) return false;
  std::string bytes(reinterpret_cast<const char*>(stamp), 16);
  // An encrypted form is as long as the placeholder's: both hold 16 bytes.
  if (fSecurity && !Crypt(true, bytes)) return false;
  const std::string text = FormatHexValue(bytes);
  // A longer text would overwrite the bytes behind the value, and a shorter one would leave old
  // digits, so nothing is written unless the lengths agree.
  if (text.size() != static_cast<size_t>(fValueLength)) return false;
  std::memcpy(fStamp, stamp, 16);
  ASFile file = fFile.GetFile();
  // The position is restored after the write so that it still agrees with the scanner's fPosition.
  const ASFilePos back = ASFileGetPos(file);
  ASFileSetMode(file, kASFileModeWrite);
  ASFileSetPos(file, static_cast<ASFilePos>(fStampPosition));
  ASFileWrite(file, text.data(), static_cast<ASInt32>(text.size()));
  ASFileSetPos(file, back);
  return true;
}
