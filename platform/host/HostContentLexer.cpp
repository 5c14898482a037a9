/*
 * Splits the bytes of a content stream into tokens, one for each call of Next, with at_ as the
 * position that the methods share and move forward. Next skips blanks and comments, chooses the
 * kind by the first byte and leaves strings to LiteralString and HexString. Malformed input does
 * not stop it: stray delimiters become kBad tokens, and unfinished strings end with the content
 * and a warning. Inline image data does not follow the token rules, so InlineImageData has to be
 * called right after the "ID" keyword, before the next call of Next.
 */
#include "platform/host/HostContentLexer.h"

#include <charconv>
#include <cmath>

namespace {
// 0 regular, 1 white space, 2 delimiter.
constexpr unsigned char kClass[256] = {
    1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x00
    1, 0, 0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0,  // 0x20
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0,  // 0x40
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0,  // 0x60
};
inline bool IsSpace(unsigned char c) { return kClass[c] == 1; }
inline bool IsDelimiter(unsigned char c) { return kClass[c] == 2; }
// The table lists the lower 128 bytes only. The others are zero-initialised and so regular, which
// keeps names with UTF-8 bytes in one piece.
inline bool IsRegular(unsigned char c) { return kClass[c] == 0; }
int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A PDF number: an optional sign, digits with at most one point. Viewers
// also take a doubled sign ("--5") as the sign it ends with.
bool ParseNumber(const char* s, const char* e, double* out, bool* integer) {
  bool negative = false;
  while (s < e && (*s == '+' || *s == '-')) negative = *s++ == '-';
  if (s == e) return false;
  bool point = false, digits = false;
  for (const char* p = s; p < e; ++p) {
    if (*p == '.') {
      if (point) return false;
      point = true;
    } else if (*p >= '0' && *p <= '9') {
      digits = true;
    } else {
      return false;
    }
  }
  // Turns away a lone point, which passes the loop above.
  if (!digits) return false;
  double v = 0;
  // 18 digits stay below 10^18 and so fit a long long, and the plain sum is enough.
  if (!point && e - s <= 18) {
    long long n = 0;
    for (const char* p = s; p < e; ++p) n = n * 10 + (*p - '0');
    v = static_cast<double>(n);
  } else {
    // An out-of-range result leaves v at its 0, and the text still counts as a number.
    auto r = std::from_chars(s, e, v, std::chars_format::fixed);
    if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return false;
    if (!std::isfinite(v)) v = 0;
  }
  *out = negative ? -v : v;
  *integer = !point && std::fabs(*out) <= 2147483647.0;
  return true;
}
}  // namespace

HostContentLexer::HostContentLexer(const std::string& bytes, std::vector<std::string>* warnings)
    : bytes_(bytes), warnings_(warnings) {}

void HostContentLexer::Warn(size_t at, const std::string& what) {
  // Entries already in the list count towards the 100; without a list, warnings are dropped.
  if (warnings_ && warnings_->size() < 100) warnings_->push_back("content offset " + std::to_string(at) + ": " + what);
}

void HostContentLexer::Next(Token& t) {
  const size_t n = bytes_.size();
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes_.data());
  // A comment may be followed by more blanks and another comment, so the two are skipped in turn
  // until neither is left.
  for (;;) {
    while (at_ < n && IsSpace(b[at_])) ++at_;
    if (at_ < n && b[at_] == '%') {
      while (at_ < n && b[at_] != '\n' && b[at_] != '\r') ++at_;
      continue;
    }
    break;
  }
  t.begin = at_;
  t.integer = false;
  t.hex = false;
  // Clears what an earlier token left in a reused Token. The number is not reset, so it has a
  // meaning only for kNumber.
  t.text.clear();
  if (at_ >= n) {
    t.kind = kEnd;
    t.end = at_;
    return;
  }
  unsigned char c = b[at_];
  switch (c) {
    case '/': {
      t.kind = kName;
      ++at_;
      while (at_ < n && IsRegular(b[at_])) {
        // "/A#42" gives "AB", without the slash. A "#" that lacks two hexadecimal digits after it
        // is kept as it stands.
        if (b[at_] == '#' && at_ + 2 < n && HexValue(b[at_ + 1]) >= 0 && HexValue(b[at_ + 2]) >= 0) {
          t.text += static_cast<char>(HexValue(b[at_ + 1]) * 16 + HexValue(b[at_ + 2]));
          at_ += 3;
        } else {
          t.text += static_cast<char>(b[at_++]);
        }
      }
      break;
    }
    case '(':
      LiteralString(t);
      break;
    case '<':
      if (at_ + 1 < n && b[at_ + 1] == '<') {
        t.kind = kDictOpen;
        at_ += 2;
      } else {
        HexString(t);
      }
      break;
    case '>':
      if (at_ + 1 < n && b[at_ + 1] == '>') {
        t.kind = kDictClose;
        at_ += 2;
      } else {
        // Even a stray byte is consumed, otherwise the next call would return it again without
        // end.
        t.kind = kBad;
        ++at_;
      }
      break;
    case '[': t.kind = kArrayOpen; ++at_; break;
    case ']': t.kind = kArrayClose; ++at_; break;
    case ')': case '{': case '}':
      t.kind = kBad;
      ++at_;
      break;
    // Blanks and delimiters are dealt with above, so the run holds at least one byte. "1.2.3" or a
    // lone "-" is no number and becomes a keyword.
    default: {
      size_t start = at_;
      while (at_ < n && IsRegular(b[at_])) ++at_;
      const char* s = bytes_.data() + start;
      if (ParseNumber(s, bytes_.data() + at_, &t.number, &t.integer)) {
        t.kind = kNumber;
      } else {
        t.kind = kKeyword;
        t.text.assign(s, at_ - start);
      }
      break;
    }
  }
  t.end = at_;
}

// Balanced parentheses belong to the text: "(a(b)c)" gives "a(b)c", as only the one that brings
// depth to 0 ends the string. Escaped ones are consumed with their backslash and are not counted.
void HostContentLexer::LiteralString(Token& t) {
  const size_t n = bytes_.size();
  const char* b = bytes_.data();
  t.kind = kString;
  size_t start = at_++;
  int depth = 1;
  while (at_ < n) {
    char c = b[at_++];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) return;
    } else if (c == '\\') {
      if (at_ >= n) break;
      char e = b[at_++];
      switch (e) {
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        // A backslash before a line end joins the lines, adding nothing to the text; CR LF counts
        // as one line end.
        case '\r':
          if (at_ < n && b[at_] == '\n') ++at_;
          continue;
        case '\n': continue;
        default:
          if (e >= '0' && e <= '7') {
            int v = e - '0';
            // At most three octal digits: \0533 is "+" followed by "3". \777 is 511, of which the
            // low byte, 255, is kept.
            for (int k = 0; k < 2 && at_ < n && b[at_] >= '0' && b[at_] <= '7'; ++k) v = v * 8 + (b[at_++] - '0');
            c = static_cast<char>(v & 0xFF);
          } else {
            c = e;  // \( \) \\ and unknown escapes stand for the character
          }
      }
    }
    t.text += c;
  }
  Warn(start, "a string without its closing parenthesis runs to the end of the content");
}

void HostContentLexer::HexString(Token& t) {
  const size_t n = bytes_.size();
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes_.data());
  t.kind = kString;
  t.hex = true;
  size_t start = at_++;
  int high = -1;
  bool closed = false;
  // Collected so that a string gives one warning for all of them.
  std::string skipped;
  while (at_ < n) {
    unsigned char c = b[at_++];
    if (c == '>') {
      closed = true;
      break;
    }
    int v = HexValue(c);
    if (v < 0) {
      if (!IsSpace(c)) skipped += static_cast<char>(c);
      continue;
    }
    if (high < 0) {
      high = v;
    } else {
      t.text += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  // A missing last digit counts as 0: <415> gives the bytes 41 and 50, "AP".
  if (high >= 0) t.text += static_cast<char>(high * 16);
  if (!skipped.empty()) Warn(start, "characters that are not hexadecimal digits skipped in a string: " + skipped);
  if (!closed) Warn(start, "a hexadecimal string without its closing bracket runs to the end of the content");
}

// Tries the caller's `length` first (npos when unknown), because image bytes may contain "EI" by
// chance, and searches only if no "EI" follows there. On success at_ is behind "EI", so Next does
// not return it; on failure at_ stays where it was.
bool HostContentLexer::InlineImageData(size_t length, std::string* data) {
  const size_t n = bytes_.size();
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes_.data());
  // One white-space byte separates "ID" from the data.
  size_t start = at_ < n && IsSpace(b[at_]) ? at_ + 1 : at_;
  auto endsAt = [&](size_t e) {
    // "EI" after white space (or the data's end) and before a delimiter,
    // white space or the end.
    return e + 1 < n && b[e] == 'E' && b[e + 1] == 'I' && (e + 2 == n || IsSpace(b[e + 2]) || IsDelimiter(b[e + 2]));
  };
  if (length != std::string::npos && start + length <= n) {
    size_t e = start + length;
    while (e < n && IsSpace(b[e])) ++e;
    if (endsAt(e)) {
      data->assign(bytes_, start, length);
      at_ = e + 2;
      return true;
    }
  }
  for (size_t e = start; e + 1 < n; ++e) {
    // At the very start no white space is needed before "EI", which allows for an image without
    // data.
    if ((e == start || IsSpace(b[e - 1])) && endsAt(e)) {
      size_t last = e;
      if (last > start && IsSpace(b[last - 1])) --last;  // the white space before "EI" is not data
      data->assign(bytes_, start, last - start);
      at_ = e + 2;
      return true;
    }
  }
  return false;
}
