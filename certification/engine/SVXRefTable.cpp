/*
 * Turns the cross-reference data of a saved PDF into sections of entries that can be searched by
 * object number and generation. One reader takes the blank-separated text of a classic table,
 * another the decoded binary data of a cross-reference stream, and a third scans the trailer for
 * the offsets that lead to further data. A read drops its earlier results first and stores new
 * sections only once its checks have passed. Sections have to be appended newest first, since a
 * search takes the first match.
 */
#include "certification/engine/SVXRefTable.h"

#include <cctype>
#include <climits>

#include "certification/engine/SVRawObject.h"

namespace {
// The shortest entry a table can hold: "0 0 n" and a line end.
constexpr int64_t kShortestTableEntry = 6;
constexpr int kMaxFieldWidth = 4;
// PDF's own limit on the number of indirect objects of a file: no
// cross-reference stream lists more, whatever its data would inflate to.
constexpr int64_t kMaxObjects = 8388607;
}  // namespace

// Characters after the digits are ignored, so "12<<" gives 12, and value is left alone on failure.
// Testing the limit after each digit keeps v far from overflowing 64 bits.
bool ParseTokenNumber(const std::string& token, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  if (i >= token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) return false;
  int64_t v = 0;
  for (; i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])); ++i) {
    v = v * 10 + (token[i] - '0');
    if (v > INT32_MAX) return false;
  }
  value = negative ? -v : v;
  return true;
}

// The pointer leads into fSections and goes stale once sections are appended or read anew. With
// first 10 and three entries, object 12 is entries[2], while object 13 lies outside and the next
// section is tried.
const SVXRefEntry* SVXRefSections::Find(int32_t number, int32_t generation) const {
  for (const SVXRefSection& s : fSections) {
    if (number < s.first || number - s.first >= static_cast<int64_t>(s.entries.size())) continue;
    const SVXRefEntry& e = s.entries[number - s.first];
    if (e.inUse && e.generation == generation) return &e;
  }
  return nullptr;
}

// Without a header offset (-1), offsets count from the file's start. An object in an object stream
// is refused because its offset field holds an index, not a file position.
int64_t SVXRefSections::Lookup(int32_t number, int32_t generation, int64_t headerOffset) const {
  const SVXRefEntry* e = Find(number, generation);
  if (!e || e->objectStream >= 0) return -1;
  return (headerOffset < 0 ? 0 : headerOffset) + e->offset;
}

void SVXRefSections::Append(const SVXRefSections& other) {
  fSections.insert(fSections.end(), other.fSections.begin(), other.fSections.end());
}

SVXRefTable::SVXRefTable(const SVHostFile& file, int64_t position) : SVTokenScanner(file, position) {}

bool SVXRefTable::Read(int64_t position) {
  fSections.clear();
  fTrailerDistance = 0;
  const int64_t fileSize = fFile.GetSize();
  Seek(position);
  std::string token;
  if (NextToken(token) < 0 || token.compare(0, 4, "xref") != 0) return false;
  std::vector<SVXRefSection> sections;
  for (;;) {
    const int64_t at = NextToken(token);
    if (at < 0) return false;
    if (!std::isdigit(static_cast<unsigned char>(token[0]))) {
      if (token != "trailer") return false;
      fSections = std::move(sections);
      fTrailerDistance = at - position;
      return true;
    }
    int64_t first = 0, count = 0;
    std::string countToken;
    if (!ParseTokenNumber(token, first) || NextToken(countToken) < 0 || !ParseTokenNumber(countToken, count))
      return false;
    // The file cannot hold more entries than its remaining bytes allow.
    if (first < 0 || count < 0 || count > (fileSize - at) / kShortestTableEntry) return false;
    SVXRefSection section;
    section.first = static_cast<int32_t>(first);
    // The count was bounded just before, so a false one cannot ask for a huge allocation: with 600
    // bytes left, at most 100 entries pass.
    section.entries.resize(static_cast<size_t>(count));
    for (SVXRefEntry& e : section.entries) {
      std::string offset, generation, keyword;
      int64_t o = 0, g = 0;
      if (NextToken(offset) < 0 || NextToken(generation) < 0 || NextToken(keyword) < 0) return false;
      if (!ParseTokenNumber(offset, o) || !ParseTokenNumber(generation, g) || o < 0 || g < 0) return false;
      e = {static_cast<int32_t>(o), static_cast<int32_t>(g), keyword[0] == 'n'};
    }
    sections.push_back(std::move(section));
  }
}

SVXRefStream::SVXRefStream(const SVHostFile& file, int64_t position) : SVTokenScanner(file, position) {}

int64_t SVXRefStream::PreviousOffset() { return FromHeader(fPrev); }

bool SVXRefStream::Read(int64_t position) {
  fSections.clear();
  fPrev = -1;
  fEnd = -1;
  Seek(position);
  std::string token;
  int64_t number = 0;
  if (NextToken(token) < 0 || token.compare(0, 4, "xref") == 0 || !ParseTokenNumber(token, number) || number <= 0)
    return false;
  // The stream as the file holds it: the host's document may not have it
  // (a revision the host has just appended, or one it reads differently).
  SVRawObject stream;
  if (!ReadRawObject(fFile, position, fFile.GetSize(), stream) || !stream.isStream || stream.number != number)
    return false;
  const SVRawValue& dict = stream.value;
  if (!dict.Get("Type").IsName("XRef")) return false;
  const SVRawValue& sizeValue = dict.Get("Size");
  const int64_t size = sizeValue.IsInteger() ? sizeValue.integer : 0;
  const SVRawValue& w = dict.Get("W");
  if (size < 0 || w.kind != SVRawValue::kArray || w.items.size() != 3) return false;
  int widths[3];
  for (int i = 0; i < 3; ++i) {
    const SVRawValue& v = w.items[static_cast<size_t>(i)];
    if (!v.IsInteger() || v.integer < 0 || v.integer > kMaxFieldWidth) return false;
    widths[i] = static_cast<int>(v.integer);
  }
  const int entrySize = widths[0] + widths[1] + widths[2];
  // Three zero widths would make the division by entrySize below a division by zero.
  if (entrySize == 0) return false;
  // The ranges, each checked; then the decoded data, whose length caps how
  // many entries can exist at all.
  std::vector<std::pair<int64_t, int64_t>> ranges;
  // Pairs of first number and count: [0 5 10 3] lists objects 0 to 4 and 10 to 12. Without the
  // array, one range covers the numbers below /Size.
  const SVRawValue& index = dict.Get("Index");
  if (index.kind == SVRawValue::kArray) {
    for (size_t k = 0; k + 1 < index.items.size(); k += 2) {
      const SVRawValue& a = index.items[k];
      const SVRawValue& b = index.items[k + 1];
      if (!a.IsInteger() || !b.IsInteger() || a.integer < 0 || b.integer < 0) return false;
      ranges.emplace_back(a.integer, b.integer);
    }
  } else {
    ranges.emplace_back(0, size);
  }
  // No more data is decoded than the ranges can use.
  int64_t needed = 0, listed = 0;
  // With /W [1 2 1] those eight entries need 32 bytes. The limits also keep first small enough to
  // be narrowed to 32 bits below.
  for (const auto& [first, count] : ranges) {
    listed += count;
    if (first + count > kMaxObjects + 1 || listed > kMaxObjects) return false;
    needed += count * entrySize;
  }
  std::string data;
  if (!DecodeRawStream(stream, data, static_cast<size_t>(needed))) return false;
  const int64_t available = static_cast<int64_t>(data.size()) / entrySize;
  size_t at = 0;
  // Fields are big-endian and share the cursor, so they must be read in their stored order. A
  // width of 0 consumes nothing and gives the fallback; an entry without a type field thus counts
  // as type 1, in use.
  auto field = [&](int width, int64_t fallback) {
    if (width == 0) return fallback;
    int64_t v = 0;
    for (int i = 0; i < width; ++i) v = v << 8 | static_cast<uint8_t>(data[at++]);
    return v;
  };
  int64_t used = 0;
  std::vector<SVXRefSection> sections;
  for (const auto& [first, count] : ranges) {
    SVXRefSection section;
    section.first = static_cast<int32_t>(first);
    // The data may be shorter than the ranges ask for: 20 decoded bytes for the eight entries
    // above make available 5, so the first range takes 5 and the second 0. This keeps field inside
    // data.
    const int64_t take = count < available - used ? count : available - used;
    section.entries.resize(static_cast<size_t>(take));
    for (SVXRefEntry& e : section.entries) {
      const int64_t type = field(widths[0], 1), f2 = field(widths[1], 0), f3 = field(widths[2], 0);
      // The three fields are already consumed, so the next entry stays aligned; the skipped one
      // keeps its defaults and is not in use.
      if (f2 > INT32_MAX || f3 > INT32_MAX) continue;
      // Bytes 01 03 E8 00 give an object in use at offset 1000, generation 0; bytes 02 00 0C 05
      // give index 5 in object stream 12, again with generation 0.
      if (type == 0 || type == 1)
        e = {static_cast<int32_t>(f2), static_cast<int32_t>(f3), type == 1, -1};
      else if (type == 2 && f2 > 0)
        e = {static_cast<int32_t>(f3), 0, true, static_cast<int32_t>(f2)};
    }
    used += take;
    sections.push_back(std::move(section));
  }
  const SVRawValue& prev = dict.Get("Prev");
  if (prev.kind != SVRawValue::kNull && (!prev.IsInteger() || prev.integer < 0 || prev.integer > INT32_MAX))
    return false;
  if (sections.empty()) return false;
  fSections = std::move(sections);
  // A missing /Prev becomes 0 here, so PreviousOffset then answers the header offset; -1 is left
  // to a reader without a successful read.
  fPrev = prev.IsInteger() ? prev.integer : 0;
  fEnd = stream.end;
  return true;
}

SVTrailerReader::SVTrailerReader(const SVHostFile& file, int64_t position) : SVTokenScanner(file, position) {}

int64_t SVTrailerReader::PreviousOffset() { return FromHeader(fPrev); }

int64_t SVTrailerReader::XRefStreamOffset() { return FromHeader(fXRefStm); }

bool SVTrailerReader::Read(int64_t position) {
  fPrev = -1;
  fXRefStm = -1;
  fLength = 0;
  Seek(position);
  std::string token;
  if (NextToken(token) < 0 || token != "trailer") return false;
  int64_t prev = -1;
  for (;;) {
    bool lineEnd = false;
    const int64_t at = NextToken(token, lineEnd);
    if (at < 0) return false;
    // Only the first /Prev counts. It reaches fPrev at "%%EOF", so a trailer cut short leaves -1
    // there.
    if (token == "/Prev" && prev < 0) {
      int64_t value = 0;
      if (NextToken(token) < 0 || !ParseTokenNumber(token, value) || value < 0) return false;
      prev = value;
    } else if (token == "%%EOF") {
      // For "trailer" at 1000 and "%%EOF" at 1080 followed by a line end this is 80 + 5 + 1 = 86.
      fLength = at - position + 5 + (lineEnd ? 1 : 0);
      fPrev = prev;
      // A hybrid file's trailer names its cross-reference stream; the
      // dictionary is parsed whole, as keys may be written without blanks.
      std::string bytes;
      SVRawValue dict;
      size_t after = 7;  // "trailer"
      if (ReadRawBytes(fFile, position, at - position, bytes) && ParseRawValue(bytes, after, dict)) {
        const SVRawValue& stm = dict.Get("XRefStm");
        if (stm.IsInteger() && stm.integer > 0 && stm.integer <= INT32_MAX) fXRefStm = stm.integer;
      }
      return true;
    }
  }
}
