#include "certification/engine/SVXRefTable.h"

#include <cctype>
#include <climits>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"

namespace {
// The shortest entry a table can hold: "0 0 n" and a line end.
constexpr int64_t kShortestTableEntry = 6;
constexpr int kMaxFieldWidth = 4;
// PDF's own limit on the number of indirect objects of a file: no
// cross-reference stream lists more, whatever its data would inflate to.
constexpr int64_t kMaxObjects = 8388607;
}  // namespace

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

int64_t SVXRefSections::Lookup(int32_t number, int32_t generation, int64_t headerOffset) const {
  for (auto s = fSections.rbegin(); s != fSections.rend(); ++s) {
    if (number < s->first || number - s->first >= static_cast<int64_t>(s->entries.size())) continue;
    const SVXRefEntry& e = s->entries[number - s->first];
    if (e.inUse && e.generation == generation) return (headerOffset < 0 ? 0 : headerOffset) + e.offset;
  }
  return -1;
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

SVXRefStream::SVXRefStream(const SVHostFile& file, int64_t position, CosDoc doc)
    : SVTokenScanner(file, position), fDoc(doc) {}

int64_t SVXRefStream::PreviousOffset() { return FromHeader(fPrev); }

bool SVXRefStream::Read(int64_t position) {
  fPrev = -1;
  Seek(position);
  std::string token;
  int64_t number = 0;
  if (NextToken(token) < 0 || token.compare(0, 4, "xref") == 0 || !ParseTokenNumber(token, number) || number <= 0)
    return false;
  std::vector<SVXRefSection> sections;
  int64_t prev = 0;
  const ASInt32 error = RunInHostFrame([&] {
    const CosObj stream = CosDocGetObjByID(fDoc, static_cast<ASInt32>(number));
    if (CosObjGetType(stream) != CosStream) return;
    const CosObj dict = CosStreamDict(stream);
    const CosObj type = CosDictGet(dict, ASAtomFromString("Type"));
    if (CosObjGetType(type) != CosName || CosNameValue(type) != ASAtomFromString("XRef")) return;
    auto integer = [&](const char* key, int64_t fallback) {
      const CosObj v = CosDictGet(dict, ASAtomFromString(key));
      return CosObjGetType(v) == CosInteger ? static_cast<int64_t>(CosIntegerValue(v)) : fallback;
    };
    const int64_t size = integer("Size", 0);
    const CosObj w = CosDictGet(dict, ASAtomFromString("W"));
    if (size < 0 || CosObjGetType(w) != CosArray || CosArrayLength(w) != 3) return;
    int widths[3];
    for (int i = 0; i < 3; ++i) {
      const CosObj v = CosArrayGet(w, i);
      if (CosObjGetType(v) != CosInteger) return;
      const ASInt32 width = CosIntegerValue(v);
      if (width < 0 || width > kMaxFieldWidth) return;
      widths[i] = width;
    }
    const int entrySize = widths[0] + widths[1] + widths[2];
    if (entrySize == 0) return;
    // The ranges, each checked; then the decoded data, whose length caps
    // how many entries can exist at all.
    std::vector<std::pair<int64_t, int64_t>> ranges;
    const CosObj index = CosDictGet(dict, ASAtomFromString("Index"));
    if (CosObjGetType(index) == CosArray) {
      const ASInt32 n = CosArrayLength(index);
      for (ASInt32 k = 0; k + 1 < n; k += 2) {
        const CosObj a = CosArrayGet(index, k), b = CosArrayGet(index, k + 1);
        if (CosObjGetType(a) != CosInteger || CosObjGetType(b) != CosInteger) return;
        const int64_t first = CosIntegerValue(a), count = CosIntegerValue(b);
        if (first < 0 || count < 0) return;
        ranges.emplace_back(first, count);
      }
    } else {
      ranges.emplace_back(0, size);
    }
    // No more data is read than the ranges can use.
    int64_t needed = 0, listed = 0;
    for (const auto& [first, count] : ranges) {
      listed += count;
      if (first + count > kMaxObjects + 1 || listed > kMaxObjects) return;
      needed += count * entrySize;
    }
    std::vector<uint8_t> data;
    ASStm stm = CosStreamOpenStm(stream, 2);
    char block[4096];
    for (ASInt32 got; static_cast<int64_t>(data.size()) < needed && (got = ASStmRead(block, 1, sizeof block, stm)) > 0;)
      data.insert(data.end(), block, block + got);
    ASStmClose(stm);
    const int64_t available = static_cast<int64_t>(data.size()) / entrySize;
    size_t at = 0;
    auto field = [&](int width, int64_t fallback) {
      if (width == 0) return fallback;
      int64_t v = 0;
      for (int i = 0; i < width; ++i) v = v << 8 | data[at++];
      return v;
    };
    int64_t used = 0;
    for (const auto& [first, count] : ranges) {
      SVXRefSection section;
      section.first = static_cast<int32_t>(first);
      const int64_t take = count < available - used ? count : available - used;
      section.entries.resize(static_cast<size_t>(take));
      for (SVXRefEntry& e : section.entries) {
        const int64_t type = field(widths[0], 1), f2 = field(widths[1], 0), f3 = field(widths[2], 0);
        if ((type == 0 || type == 1) && f2 <= INT32_MAX && f3 <= INT32_MAX)
          e = {static_cast<int32_t>(f2), static_cast<int32_t>(f3), type == 1};
      }
      used += take;
      sections.push_back(std::move(section));
    }
    prev = integer("Prev", 0);
    if (prev < 0) sections.clear();
  });
  if (error != 0 || sections.empty()) return false;
  for (SVXRefSection& s : sections) fSections.push_back(std::move(s));
  fPrev = prev;
  return true;
}

SVTrailerReader::SVTrailerReader(const SVHostFile& file, int64_t position) : SVTokenScanner(file, position) {}

int64_t SVTrailerReader::PreviousOffset() { return FromHeader(fPrev); }

bool SVTrailerReader::Read(int64_t position) {
  fPrev = -1;
  fLength = 0;
  Seek(position);
  std::string token;
  if (NextToken(token) < 0 || token != "trailer") return false;
  int64_t prev = -1;
  for (;;) {
    bool lineEnd = false;
    const int64_t at = NextToken(token, lineEnd);
    if (at < 0) return false;
    if (token == "/Prev" && prev < 0) {
      int64_t value = 0;
      if (NextToken(token) < 0 || !ParseTokenNumber(token, value) || value < 0) return false;
      prev = value;
    } else if (token == "%%EOF") {
      fLength = at - position + 5 + (lineEnd ? 1 : 0);
      fPrev = prev;
      return true;
    }
  }
}
