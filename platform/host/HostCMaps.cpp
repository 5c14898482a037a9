/*
 * Reads CMap programs, which say how character codes split into bytes and which CIDs or Unicode
 * text they stand for, and writes ToUnicode ones. Tokens cuts a program up, Parse fills a HostCMap
 * from the tokens, and Merge copies in a map that another one uses. HostNamedCMap loads maps from
 * a folder and caches them by path, while HostParseCMap is handed the program's text. The two
 * caches share one lock. The HostCMap methods look codes up in the filled tables.
 */
#include "platform/host/HostCMaps.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#ifndef HOST_CMAP_DIR_DEFAULT
#define HOST_CMAP_DIR_DEFAULT "/usr/share/poppler/cMap"
#endif

namespace {
// Recursive because HostNamedCMap holds it while Parse runs, and a usecmap in that program calls
// HostNamedCMap again on the same thread.
std::recursive_mutex& Lock() {
  static std::recursive_mutex lock;
  return lock;
}

// The tokens of a CMap program: hex strings kept as "<...>", literal strings
// as "(...)", names with their slash, numbers and operators as they are.
class Tokens {
 public:
  explicit Tokens(const std::string& text) : s_(text) {}
  // Skips white space and comments, then takes one token. A token has at least one character, so
  // callers may read t[0] once this returns true.
  bool Next(std::string& token) {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '%') {
        while (pos_ < s_.size() && s_[pos_] != '\n' && s_[pos_] != '\r') ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else {
        break;
      }
    }
    if (pos_ >= s_.size()) return false;
    size_t start = pos_;
    char c = s_[pos_];
    if (c == '<' && pos_ + 1 < s_.size() && s_[pos_ + 1] != '<') {
      size_t end = s_.find('>', pos_);
      pos_ = end == std::string::npos ? s_.size() : end + 1;
    } else if (c == '(') {
      int depth = 0;
      for (; pos_ < s_.size(); ++pos_) {
        // A backslash takes the next character with it, so the "\)" in "(a\)b)" does not close the
        // string. At the end of the text this can step past it, which the min below undoes.
        if (s_[pos_] == '\\') ++pos_;
        else if (s_[pos_] == '(') ++depth;
        else if (s_[pos_] == ')' && --depth == 0) break;
      }
      pos_ = std::min(pos_ + 1, s_.size());
    } else if (c == '[' || c == ']' || c == '{' || c == '}') {
      ++pos_;
    } else if ((c == '<' || c == '>') && pos_ + 1 < s_.size() && s_[pos_ + 1] == c) {
      pos_ += 2;
    } else {
      // The first character is taken whatever it is: a name keeps its slash, and a stray delimiter
      // still moves the position on.
      ++pos_;
      while (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_])) &&
             std::string("()<>[]{}/%").find(s_[pos_]) == std::string::npos)
        ++pos_;
    }
    token = s_.substr(start, pos_ - start);
    return true;
  }

 private:
  const std::string& s_;
  size_t pos_ = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Setting this bit turns A-F into a-f, so one range test covers both cases.
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
// The bytes of a hex string token "<8140>".
std::string Bytes(const std::string& token) {
  std::string out;
  int hi = -1;
  for (size_t i = 1; i < token.size() && token[i] != '>'; ++i) {
    int v = HexDigit(token[i]);
    if (v < 0) continue;
    if (hi < 0) {
      hi = v;
    } else {
      out += static_cast<char>(hi * 16 + v);
      hi = -1;
    }
  }
  // An odd last digit counts as if a 0 followed it: "<814>" gives the bytes 81 40.
  if (hi >= 0) out += static_cast<char>(hi * 16);
  return out;
}
// A code: one to four bytes.
bool HexBytes(const std::string& token, std::string& out) {
  if (token.size() < 2 || token[0] != '<') return false;
  out = Bytes(token);
  return !out.empty() && out.size() <= 4;
}

// Big-endian, so the bytes 81 40 give 0x8140. Four bytes fill the result, which is why codes go
// through HexBytes first.
unsigned Value(const std::string& bytes) {
  unsigned v = 0;
  for (unsigned char b : bytes) v = (v << 8) | b;
  return v;
}

// The code points of a UTF-16BE destination (a single byte as itself).
std::u32string CodePoints(const std::string& bytes) {
  if (bytes.size() == 1) return std::u32string(1, static_cast<unsigned char>(bytes[0]));
  std::u32string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t u = (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      char32_t lo = (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
      if (lo >= 0xDC00 && lo < 0xE000) {
        // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600. A high surrogate with no low one after it is kept as it stands.
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    out += u;
  }
  return out;
}

// The first code point goes into unicode, and the whole text into unicodeSequences only when it is
// longer. The erase matters when a code is mapped again, since UnicodeOf would otherwise still
// find the old sequence. An empty text is stored as 0, which UnicodeOf reads as no mapping.
void SetUnicode(HostCMap& m, unsigned code, const std::u32string& text) {
  m.unicode[code] = text.empty() ? 0 : text[0];
  if (text.size() > 1) m.unicodeSequences[code] = text;
  else m.unicodeSequences.erase(code);
}

// Maps lo..hi to CIDs from cid, over what was mapped there before: ranges
// it overlaps keep their parts outside it.
void AddRange(HostCMap& m, size_t length, unsigned lo, unsigned hi, unsigned cid) {
  // At most one range of this length can start before lo and reach into lo..hi. If it also runs
  // past hi it is split: with 10..30 from CID 100, adding 15..20 from 500 leaves 10..14 from 100
  // and 21..30 from 111.
  auto it = m.cids.lower_bound({length, lo});
  if (it != m.cids.begin()) {
    auto prev = std::prev(it);
    if (prev->first.first == length && prev->second.last >= lo) {
      HostCMap::Range r = prev->second;
      unsigned start = prev->first.second;
      prev->second.last = lo - 1;
      if (r.last > hi) m.cids[{length, hi + 1}] = HostCMap::Range{r.last, r.cid + (hi + 1 - start)};
    }
  }
  it = m.cids.lower_bound({length, lo});
  // Ranges that start inside lo..hi go. One that runs past hi keeps its tail, with the CID moved
  // on by the codes cut off; as ranges do not overlap, it is the last to look at.
  while (it != m.cids.end() && it->first.first == length && it->first.second <= hi) {
    HostCMap::Range r = it->second;
    unsigned start = it->first.second;
    it = m.cids.erase(it);
    if (r.last > hi) {
      m.cids[{length, hi + 1}] = HostCMap::Range{r.last, r.cid + (hi + 1 - start)};
      break;
    }
  }
  m.cids[{length, lo}] = HostCMap::Range{hi, cid};
}

// The header fields of the used map replace those already in into, so only what the program says
// after its usecmap overrides them. The name is left alone. CID ranges go through AddRange to keep
// the table free of overlaps.
void Merge(HostCMap& into, const HostCMap& from) {
  into.registry = from.registry;
  into.ordering = from.ordering;
  into.supplement = from.supplement;
  into.wmode = from.wmode;
  into.identity = from.identity;
  into.spaces.insert(into.spaces.end(), from.spaces.begin(), from.spaces.end());
  for (const auto& [k, v] : from.cids) AddRange(into, k.first, k.second, v.last, v.cid);
  for (const auto& [k, v] : from.unicode) into.unicode[k] = v;
  for (const auto& [k, v] : from.unicodeSequences) into.unicodeSequences[k] = v;
}

// Most entries are recognised by the token before them, kept in prev; a begin... operator instead
// starts a loop that reads on to its own end operator. Malformed entries are mostly skipped, so
// the rest of the program still counts.
void Parse(HostCMap& m, const std::string& text, int depth) {
  Tokens in(text);
  std::string t, prev, a, b, c;
  std::vector<std::string> operands;
  while (in.Next(t)) {
    if (t == "usecmap" && prev.size() > 1 && prev[0] == '/' && depth < 8) {
      std::shared_ptr<const HostCMap> used = HostNamedCMap(prev.substr(1));
      if (used) Merge(m, *used);
    } else if (prev == "/Registry" && t[0] == '(') {
      m.registry = t.substr(1, t.size() - 2);
    } else if (prev == "/Ordering" && t[0] == '(') {
      m.ordering = t.substr(1, t.size() - 2);
    } else if (prev == "/Supplement") {
      m.supplement = std::atoi(t.c_str());
    } else if (prev == "/WMode") {
      m.wmode = std::atoi(t.c_str());
    } else if (prev == "/CMapName" && t.size() > 1 && t[0] == '/') {
      // The name HostNamedCMap loaded the map under stays; the program's own name serves for a map
      // that has none yet.
      if (m.name.empty()) m.name = t.substr(1);
    } else if (t == "begincodespacerange") {
      while (in.Next(t) && t != "endcodespacerange") {
        std::string lo, hi;
        if (!HexBytes(t, lo) || !in.Next(t) || !HexBytes(t, hi) || lo.size() != hi.size()) continue;
        HostCMap::Space s{lo.size(), {}, {}};
        // Bounds are kept for each byte on its own, as CharLength tests them, not as one number
        // from lo to hi.
        for (size_t i = 0; i < lo.size(); ++i) {
          s.lo[i] = static_cast<unsigned char>(lo[i]);
          s.hi[i] = static_cast<unsigned char>(hi[i]);
        }
        m.spaces.push_back(s);
      }
    } else if (t == "begincidrange" || t == "begincidchar") {
      bool range = t == "begincidrange";
      std::string end = range ? "endcidrange" : "endcidchar";
      while (in.Next(t) && t != end) {
        std::string lo, hi = lo;
        if (!HexBytes(t, lo)) continue;
        if (range && (!in.Next(t) || !HexBytes(t, hi))) continue;
        if (!range) hi = lo;
        if (!in.Next(t)) break;
        char* stop = nullptr;
        long cid = std::strtol(t.c_str(), &stop, 10);
        // AddRange relies on this: both ends have the same length and lo is not above hi. An entry
        // without a number, or with a negative one, is dropped too.
        if (stop == t.c_str() || cid < 0 || hi.size() != lo.size() || Value(hi) < Value(lo)) continue;
        AddRange(m, lo.size(), Value(lo), Value(hi), static_cast<unsigned>(cid));
      }
    } else if (t == "beginbfchar") {
      while (in.Next(t) && t != "endbfchar") {
        std::string code, dst;
        if (!HexBytes(t, code) || !in.Next(t)) continue;
        // The destination is read with Bytes, not HexBytes, because a code may stand for several
        // characters and so for more than four bytes. A destination that is not a hex string is
        // passed over.
        if (t[0] == '<') SetUnicode(m, Value(code), CodePoints(Bytes(t)));
      }
    } else if (t == "beginbfrange") {
      while (in.Next(t) && t != "endbfrange") {
        std::string lo, hi;
        if (!HexBytes(t, lo) || !in.Next(t) || !HexBytes(t, hi) || !in.Next(t)) continue;
        unsigned first = Value(lo), last = Value(hi);
        if (last < first || last - first > 0xFFFF) continue;
        if (t == "[") {
          // An array gives one destination per code, counting from first. Entries beyond last are
          // still read, up to the bracket, but not stored.
          for (unsigned code = first; in.Next(t) && t != "]"; ++code) {
            if (code <= last) SetUnicode(m, code, CodePoints(Bytes(t)));
          }
        } else if (t[0] == '<') {
          // The last code point counts up through the range.
          std::u32string u = CodePoints(Bytes(t));
          for (unsigned code = first; code <= last && !u.empty(); ++code) {
            std::u32string v = u;
            // For <20> <22> <0041>, code 0x22 gets 0x41 + 2 = 0x43. Each code starts from a fresh
            // copy of u, so the offsets do not add up.
            v.back() += code - first;
            SetUnicode(m, code, v);
          }
        }
      }
    }
    prev = t;
  }
}

std::shared_ptr<HostCMap> Identity(const std::string& name) {
  auto m = std::make_shared<HostCMap>();
  m->name = name;
  m->identity = true;
  m->wmode = name == "Identity-V" ? 1 : 0;
  m->spaces.push_back(HostCMap::Space{2, {0, 0}, {0xFF, 0xFF}});
  // One range covers all two-byte codes, each being its own CID.
  m->cids[{2, 0}] = HostCMap::Range{0xFFFF, 0};
  return m;
}
}  // namespace

// Finds the shortest codespace range that holds the bytes at this position. With <00>-<80> and
// <8140>-<9FFC>, the bytes 81 41 give 2: 81 is above 80, but both bytes fit the second range.
// Where nothing fits the answer is 1, so a caller stepping through a string still moves on.
size_t HostCMap::CharLength(const std::string& codes, size_t at) const {
  size_t best = 0;
  for (const Space& s : spaces) {
    if (at + s.length > codes.size() || (best && s.length >= best)) continue;
    bool in = true;
    for (size_t i = 0; i < s.length && in; ++i) {
      unsigned char b = static_cast<unsigned char>(codes[at + i]);
      in = b >= s.lo[i] && b <= s.hi[i];
    }
    if (in) best = s.length;
  }
  return best ? best : 1;
}

unsigned HostCMap::CID(unsigned code, size_t length) const {
  // The range before the upper bound is the last one that starts at or below the code. It may
  // belong to a shorter length or end too early, hence the test below. With 0x20..0x7E from CID 1,
  // code 0x41 gives 1 + 0x21 = 34.
  auto it = cids.upper_bound({length, code});
  if (it == cids.begin()) return 0;
  --it;
  if (it->first.first != length || code > it->second.last) return 0;
  return it->second.cid + (code - it->first.second);
}

std::string HostUtf16BE(const std::u32string& text) {
  std::string bytes;
  auto unit = [&](unsigned v) {
    bytes += static_cast<char>(v >> 8);
    bytes += static_cast<char>(v & 0xFF);
  };
  for (char32_t u : text) {
    if (u >= 0x10000) {
      // The reverse of what CodePoints does: 0x1F600 less 0x10000 is 0xF600, which gives D83D and
      // DE00.
      unit(0xD800 + ((u - 0x10000) >> 10));
      unit(0xDC00 + ((u - 0x10000) & 0x3FF));
    } else {
      unit(static_cast<unsigned>(u));
    }
  }
  return bytes;
}

std::u32string HostCMap::UnicodeOf(unsigned code) const {
  // Sequences come first, as unicode holds just the first code point of them.
  if (auto seq = unicodeSequences.find(code); seq != unicodeSequences.end()) return seq->second;
  auto it = unicode.find(code);
  return it != unicode.end() && it->second ? std::u32string(1, it->second) : std::u32string();
}

std::vector<std::pair<std::string, unsigned>> HostCMap::Codes(size_t limit) const {
  std::vector<std::pair<std::string, unsigned>> out;
  for (const auto& [key, range] : cids) {
    for (unsigned code = key.second; code <= range.last && out.size() < limit; ++code) {
      std::string bytes;
      // Writes the code high byte first in as many bytes as its range has, so 0x41 of length 2
      // becomes 00 41.
      for (size_t i = key.first; i-- > 0;) bytes += static_cast<char>((code >> (8 * i)) & 0xFF);
      out.emplace_back(bytes, range.cid + (code - key.second));
      // Another step would wrap the code to 0, which is still not above range.last, and the loop
      // would go on with codes outside the range.
      if (code == 0xFFFFFFFFu) break;
    }
  }
  return out;
}

std::string HostCMapFolder() {
  const char* dir = std::getenv("HOST_CMAP_DIR");
  // A variable set to nothing counts as not set.
  return dir && *dir ? dir : HOST_CMAP_DIR_DEFAULT;
}

std::shared_ptr<const HostCMap> HostNamedCMap(const std::string& name) {
  if (name == "Identity-H" || name == "Identity-V") return Identity(name);
  // Names only: a CMap name never reaches outside the folder.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  static std::map<std::string, std::shared_ptr<const HostCMap>> cache;
  // The folder is part of the key, so a change of HOST_CMAP_DIR does not bring back maps of the
  // old folder.
  std::string path = HostCMapFolder() + "/" + name;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  cache[path] = nullptr;  // a CMap that uses itself finds nothing
  std::ifstream in(path, std::ios::binary);
  std::shared_ptr<HostCMap> m;
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    m = std::make_shared<HostCMap>();
    m->name = name;
    Parse(*m, text.str(), 0);
    // A program that gives no codespace range, neither itself nor through a map it uses, counts as
    // no CMap. The null is cached like a map, so a missing file is not looked for again.
    if (m->spaces.empty()) m = nullptr;
  }
  cache[path] = m;
  return m;
}

std::shared_ptr<const HostCMap> HostParseCMap(const std::string& text, const std::string& useCMap) {
  auto m = std::make_shared<HostCMap>();
  try {
    // The used map goes in first, so that the mappings of the text itself are laid over it.
    if (!useCMap.empty())
      if (std::shared_ptr<const HostCMap> used = HostNamedCMap(useCMap)) Merge(*m, *used);
    Parse(*m, text, 1);
  } catch (const std::exception&) {
    // A damaged CMap keeps what was read.
  }
  return m;
}

const std::unordered_map<unsigned, char32_t>& HostCollectionUnicode(const std::string& registryOrdering) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  static std::map<std::string, std::unordered_map<unsigned, char32_t>> cache;
  auto it = cache.find(registryOrdering);
  if (it != cache.end()) return it->second;
  // The entry is made before the load, so a collection without a map stays cached as empty.
  // References to it stay good, since std::map does not move its entries and none are erased here.
  std::unordered_map<unsigned, char32_t>& out = cache[registryOrdering];
  if (std::shared_ptr<const HostCMap> m = HostNamedCMap(registryOrdering + "-UCS2")) out = m->unicode;
  return out;
}

namespace {
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "<";
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out + ">";
}
std::string Utf16Hex(char32_t u) { return Hex(HostUtf16BE(std::u32string(1, u))); }
}  // namespace

std::string HostToUnicodeCMap(const std::vector<HostCMap::Space>& spaces,
                              const std::vector<std::pair<std::string, char32_t>>& codes) {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n";
  std::vector<HostCMap::Space> space = spaces;
  // Without ranges from the caller, codes are declared as two bytes, 0000 to FFFF.
  if (space.empty()) space.push_back(HostCMap::Space{2, {0, 0}, {0xFF, 0xFF}});
  out += std::to_string(space.size()) + " begincodespacerange\n";
  for (const HostCMap::Space& s : space)
    out += Hex(std::string(reinterpret_cast<const char*>(s.lo), s.length)) + " " +
           Hex(std::string(reinterpret_cast<const char*>(s.hi), s.length)) + "\n";
  out += "endcodespacerange\n";
  // The CMap format allows at most 100 entries in a block, so 250 codes are written as blocks of
  // 100, 100 and 50.
  for (size_t i = 0; i < codes.size(); i += 100) {
    size_t n = std::min<size_t>(100, codes.size() - i);
    out += std::to_string(n) + " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) out += Hex(codes[k].first) + " " + Utf16Hex(codes[k].second) + "\n";
    out += "endbfchar\n";
  }
  return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}
