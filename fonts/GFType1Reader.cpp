/*
 * Splits a byte stream into tokens by collecting bytes until a separator or the end. ReadToken
 * matches each run against the keywords first and then tries it as an integer, while NextByte
 * refills the buffer whenever it runs out. A separator that closes a token waits in fPending, so
 * the next call reports it.
 */
#include "fonts/GFType1Reader.h"

#include <cstring>

#include "foundation/system/GStream.h"

namespace {
constexpr int32_t kChunk = 512;

// A decimal integer with an optional sign; false for anything else.
bool ParseInteger(const std::string& token, int32_t& value) {
  size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
  if (i == token.size()) return false;
  int64_t v = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
    // Once v reaches INT32_MAX it stops growing, so it cannot overflow, yet later characters are
    // still checked as digits: 99999999999 ends as 2147483647.
    if (v < INT32_MAX) v = v * 10 + (token[i] - '0');
  }
  if (v > INT32_MAX) v = INT32_MAX;
  value = static_cast<int32_t>(token[0] == '-' ? -v : v);
  return true;
}
}  // namespace

GFType1Reader::GFType1Reader(GStream* stream, std::vector<GFKeyword> keywords, std::string separators)
    : fStream(stream), fKeywords(std::move(keywords)), fSeparators(std::move(separators)) {}

int GFType1Reader::NextByte() {
  if (fPending != -2) {
    const int byte = fPending;
    fPending = -2;
    return byte;
  }
  if (fPosition >= fBuffer.Length()) {
    fPosition = 0;
    if (!fStream || fStream->Read(fBuffer, kChunk) <= 0 || fBuffer.Length() == 0) {
      fBuffer.SetLength(0);
      return -1;
    }
  }
  return fBuffer[fPosition++];
}

bool GFType1Reader::IsSeparator(int byte) const {
  return std::memchr(fSeparators.data(), byte, fSeparators.size()) != nullptr;
}

int32_t GFType1Reader::ReadToken() {
  int byte = NextByte();
  if (byte < 0) return kEnd;
  if (IsSeparator(byte)) return kSeparator;
  std::string token;
  while (byte >= 0 && !IsSeparator(byte)) {
    token.push_back(static_cast<char>(byte));
    byte = NextByte();
  }
  if (byte >= 0) fPending = byte;
  // Keywords come before numbers, so a listed word made of digits answers its keyword number and
  // leaves fInteger alone.
  for (const GFKeyword& keyword : fKeywords)
    if (token == keyword.text) return keyword.number;
  return ParseInteger(token, fInteger) ? kInteger : kOther;
}
