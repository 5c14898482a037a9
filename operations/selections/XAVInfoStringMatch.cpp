/*
 * Tests a text against a comma-separated list of alternatives: 1 equals one, 2 equals none, 3
 * contains one, 4 contains none. Both texts are first made UTF-8, in upper case unless case
 * matters, and compared by bytes.
 */
#include "operations/selections/XAVInfoStringMatch.h"

#include <string>
#include <vector>

#include "foundation/base/UTF8Encoding.h"

namespace {
std::string Utf8Of(const GText& text, bool matchCase) {
  GText copy(text);
  if (!matchCase) copy.MakeUpper();
  GBytes bytes;
  copy.ConvertTo(bytes, UTF8Encoding::Instance());
  std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// Blanks and empty parts are kept: "A,,B" gives "A", "" and "B".
std::vector<std::string> Alternatives(const std::string& compare) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = compare.find(',', start);
    out.push_back(compare.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}
}  // namespace

bool MatchInfoString(const GText& valueText, const GText& compareText, int32_t test, bool matchCase) {
  const std::string value = Utf8Of(valueText, matchCase);
  const std::string compare = Utf8Of(compareText, matchCase);
  // An unknown test number falls back to equality.
  if (test < 1 || test > 4) test = 1;
  if (compare.empty()) return (test == 1 || test == 3) ? value.empty() : !value.empty();
  const std::vector<std::string> alternatives = Alternatives(compare);
  switch (test) {
    case 1:
    case 2: {
      bool equal = false;
      for (const std::string& a : alternatives) equal = equal || a == value;
      return test == 1 ? equal : !equal;
    }
    // An empty alternative matches only an empty value, since find would report it in every
    // string.
    case 3:
      for (const std::string& a : alternatives)
        if (a.empty() ? value.empty() : value.find(a) != std::string::npos) return true;
      return false;
    // Empty alternatives are skipped here, or "A," would reject every value.
    default:
      for (const std::string& a : alternatives)
        if (!a.empty() && value.find(a) != std::string::npos) return false;
      return true;
  }
}
