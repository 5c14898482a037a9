/*
 * Maps character codes to CIDs or to Unicode and back, and cuts byte strings into codes. The Add
 * calls fill sets sorted by code: GFRangeSet derives a value from the offset in a range, while
 * GFCodeSet holds single codes. A decode first runs SplitCodes over the code space, then looks up
 * each code, single codes before ranges and the nearest CMap before its parents. Reverse lookups
 * have to scan the values. Parents are held by reference count, and SetParent refuses a link that
 * would make a chain circular.
 */
#include "fonts/GFCMap.h"

#include <algorithm>
#include <cstring>

namespace {
// Parent chains come from "usecmap"; this bounds a walk even if a chain
// were ever made circular.
constexpr int kMaxParentDepth = 16;

// The code of the same length one above (delta 1) or one below (delta -1);
// the caller knows that it exists.
GCharCode Step(const GCharCode& code, int delta) {
  std::vector<uint8_t> bytes(code.Data(), code.Data() + code.Length());
  // Goes from the last byte to the first, as in a big-endian number: 12 FF plus one gives 13 00,
  // and 13 00 minus one gives 12 FF.
  for (auto b = bytes.rbegin(); b != bytes.rend(); ++b) {
    const uint8_t wrapped = delta > 0 ? 0x00 : 0xFF;  // the byte that carries on
    *b = static_cast<uint8_t>(*b + delta);
    if (*b != wrapped) break;
  }
  GCharCode next;
  next.SetBytes(bytes.data(), static_cast<int>(bytes.size()));
  return next;
}

// This CMap and its Unicode ancestors, nearest first.
std::vector<const GFUnicodeCMap*> UnicodeChain(const GFUnicodeCMap* cmap) {
  std::vector<const GFUnicodeCMap*> chain;
  // The kind is tested before the cast below, since a CMap built from a plain one takes over that
  // one's parent, which may be plain.
  for (const GFCMap* m = cmap; m && m->GetKind() == GFCMap::kUnicode && chain.size() < size_t{kMaxParentDepth};
       m = m->Parent()) {
    chain.push_back(static_cast<const GFUnicodeCMap*>(m));
  }
  return chain;
}

// The value of the code offset places after the one a value belongs to.
char Shifted(char, int64_t) { return 0; }
// CIDs rise with the codes: in a range starting at CID 1, the code three places on has CID 4.
int32_t Shifted(int32_t cid, int64_t offset) { return static_cast<int32_t>(cid + offset); }
GCharCode Shifted(GCharCode destination, int64_t offset) {
  destination.Advance(static_cast<int32_t>(offset));
  return destination;
}
}  // namespace

template <class V>
int GFRangeSet<V>::Find(const GCharCode& code) const {
  // The last range whose low code is at or below the code.
  int lo = 0, hi = Count() - 1, found = -1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (fRanges[mid].Low() <= code) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found >= 0 && fRanges[found].Contains(code)) return found;
  return -1;
}

// Cuts the new range out of the old ones, then puts it in with what is left on either side. With
// 00-FF at value 0, adding 20-7E at value 500 leaves 00-1F at 0, 20-7E at 500 and 7F-FF at 127,
// the offset of 7F.
template <class V>
void GFRangeSet<V>::Add(const GCharCodeRange& range, const V& value) {
  if (range.Length() == 0) return;
  const GCharCode low = range.Low();
  const GCharCode high = range.High();
  if (high < low) return;
  // The ranges that share codes with the new one: [first, last).
  const auto first = std::partition_point(fRanges.begin(), fRanges.end(),
                                          [&](const GCharCodeRange& r) { return r.High() < low; });
  auto last = first;
  while (last != fRanges.end() && last->Low() <= high) ++last;
  // Positions are kept as indexes, since erasing and inserting invalidates the iterators, and
  // fValues needs the same places.
  const auto at = first - fRanges.begin();
  std::vector<GCharCodeRange> ranges;
  std::vector<V> values;
  if (first != last && first->Low() < low) {
    GCharCodeRange before;
    const GCharCode end = Step(low, -1);
    before.SetRaw(first->Low().Data(), end.Data(), end.Length());
    ranges.push_back(before);
    values.push_back(fValues[at]);
  }
  ranges.push_back(range);
  values.push_back(value);
  if (first != last && high < (last - 1)->High()) {
    const GCharCodeRange& kept = *(last - 1);
    const GCharCode begin = Step(high, 1);
    GCharCodeRange after;
    after.SetRaw(begin.Data(), kept.High().Data(), begin.Length());
    ranges.push_back(after);
    // A range's value belongs to its low code, so the right part, which starts later, gets the
    // value moved on by that distance.
    values.push_back(Shifted(fValues[(last - 1) - fRanges.begin()], kept.Offset(begin)));
  }
  const auto stop = last - fRanges.begin();
  fRanges.erase(first, last);
  fValues.erase(fValues.begin() + at, fValues.begin() + stop);
  fRanges.insert(fRanges.begin() + at, ranges.begin(), ranges.end());
  fValues.insert(fValues.begin() + at, values.begin(), values.end());
}

template <class V>
int GFCodeSet<V>::Find(const GCharCode& code) const {
  auto pos = std::lower_bound(fCodes.begin(), fCodes.end(), code);
  if (pos != fCodes.end() && GCharCode::EqualsBytes(*pos, code)) return static_cast<int>(pos - fCodes.begin());
  return -1;
}

template <class V>
void GFCodeSet<V>::Add(const GCharCode& code, const V& value) {
  if (code.Length() == 0) return;
  auto pos = std::lower_bound(fCodes.begin(), fCodes.end(), code);
  if (pos != fCodes.end() && GCharCode::EqualsBytes(*pos, code)) return;
  const auto at = pos - fCodes.begin();
  fCodes.insert(pos, code);
  fValues.insert(fValues.begin() + at, value);
}

// The template bodies are in this file only, so a value type used elsewhere must be instantiated
// here or the program does not link.
template class GFRangeSet<char>;
template class GFRangeSet<int32_t>;
template class GFRangeSet<GCharCode>;
template class GFCodeSet<int32_t>;
template class GFCodeSet<GCharCode>;

GFCMap::GFCMap() = default;

// The int only tells this constructor from the deleted copy constructor. The reference count is
// not copied: the new CMap starts at 0 and takes a reference of its own on the shared parent.
GFCMap::GFCMap(const GFCMap& plain, int)
    : fName(plain.fName),
      fVersion(plain.fVersion),
      fType(plain.fType),
      fWMode(plain.fWMode),
      fRegistry(plain.fRegistry),
      fOrdering(plain.fOrdering),
      fSupplement(plain.fSupplement),
      fParent(plain.fParent),
      fLongest(plain.fLongest) {
  if (fParent) fParent->AddRef();
  for (int i = 0; i < plain.fCodeSpace.Count(); ++i) fCodeSpace.Add(plain.fCodeSpace.Range(i), 0);
}

GFCMap::~GFCMap() {
  if (fParent) fParent->Release();
}

bool GFCMap::SetParent(GFCMap* parent) {
  if (!parent || parent == this || parent->GetKind() != GetKind()) return false;
  for (GFCMap* p = parent->fParent; p; p = p->fParent) {
    if (p == this) return false;  // would close a circle
  }
  // The new parent gains its reference before the old one loses it, so setting the same parent
  // again cannot delete it.
  parent->AddRef();
  if (fParent) fParent->Release();
  fParent = parent;
  return true;
}

bool GFCMap::AddCodeSpaceRange(const GCharCodeRange& range) {
  if (range.Length() == 0) return false;
  if (range.Length() > fLongest) fLongest = range.Length();
  fCodeSpace.Add(range, 0);
  return true;
}

bool GFCMap::IsInCodeSpace(const GCharCode& code) const {
  int depth = 0;
  for (const GFCMap* m = this; m && depth < kMaxParentDepth; m = m->fParent, ++depth) {
    if (m->fCodeSpace.Find(code) >= 0) return true;
  }
  return false;
}

int GFCMap::MaxCodeLength() const {
  int longest = 0, depth = 0;
  for (const GFCMap* m = this; m && depth < kMaxParentDepth; m = m->fParent, ++depth) {
    longest = std::max<int>(longest, m->fLongest);
  }
  return longest;
}

bool GFCMap::SplitCodes(const GBytes& bytes, std::vector<GCharCode>& out) const {
  out.clear();
  // Only the code lengths that the code spaces hold are tried.
  std::vector<int> lengths;
  {
    bool seen[256] = {};
    int depth = 0;
    for (const GFCMap* m = this; m && depth < kMaxParentDepth; m = m->fParent, ++depth) {
      for (int i = 0; i < m->fCodeSpace.Count(); ++i) seen[m->fCodeSpace.Range(i).Length()] = true;
    }
    // Lengths are collected in rising order, so the shortest code that fits wins. With code spaces
    // 00-80 and 8140-9FFC the bytes 41 81 40 split into 41 and 8140.
    for (int len = 1; len < 256; ++len) {
      if (seen[len]) lengths.push_back(len);
    }
  }
  const int32_t n = bytes.Length();
  int32_t pos = 0;
  while (pos < n) {
    bool found = false;
    for (int len : lengths) {
      if (pos + len > n) break;
      GCharCode code;
      code.SetBytes(bytes.Data() + pos, len);
      if (IsInCodeSpace(code)) {
        out.push_back(code);
        pos += len;
        found = true;
        break;
      }
    }
    // One position where no code starts rejects the whole string, so callers do not see a partial
    // split.
    if (!found) {
      out.clear();
      return false;
    }
  }
  return true;
}

bool GFCMap::LookupCode(const GCharCode&, int32_t&) const { return false; }
bool GFCMap::LookupCID(int32_t, GCharCode&) const { return false; }

// Codes without a CID are left out and make the answer false, but the CIDs found stay in the list,
// which may thus be shorter than the list of codes.
bool GFCMap::DecodeCodes(const GBytes& bytes, std::vector<int32_t>& cids) const {
  cids.clear();
  std::vector<GCharCode> codes;
  if (!SplitCodes(bytes, codes)) return false;
  bool all = true;
  for (const GCharCode& c : codes) {
    int32_t cid;
    if (LookupCode(c, cid)) cids.push_back(cid);
    else all = false;
  }
  return all;
}

bool GFCMap::DecodeList(const std::vector<int32_t>& cids, GBytes& out) const {
  out.SetLength(0);
  bool all = true;
  for (int32_t cid : cids) {
    GCharCode code;
    if (LookupCID(cid, code)) out.AppendBytes(code.Data(), code.Length());
    else all = false;
  }
  return all;
}

// The bounds only let LookupCID pass over a CMap that cannot hold a CID. They start out crossed,
// so an empty CMap fails the test, and they do not shrink when a range is overridden.
void GFCIDCMap::Widen(int64_t low, int64_t high) {
  fLowBound = std::min(fLowBound, low);
  fHighBound = std::max(fHighBound, high);
}

void GFCIDCMap::AddCIDRange(const GCharCodeRange& range, int32_t startCID) {
  if (range.Length() == 0) return;
  fRanges.Add(range, startCID);
  Widen(startCID, startCID + range.Count());
}

void GFCIDCMap::AddCIDChar(const GCharCode& code, int32_t cid) {
  fChars.Add(code, cid);
  Widen(cid, cid);
}

// A single code beats a range that also holds it, and a hit here hides the parents' mappings. The
// cid is set only on a hit.
bool GFCIDCMap::LookupCode(const GCharCode& code, int32_t& cid) const {
  const GFCMap* m = this;
  for (int depth = 0; m && m->GetKind() == kCIDKeyed && depth < kMaxParentDepth; ++depth) {
    const GFCIDCMap* c = static_cast<const GFCIDCMap*>(m);
    int i = c->fChars.Find(code);
    if (i >= 0) {
      cid = c->fChars.Value(i);
      return true;
    }
    i = c->fRanges.Find(code);
    if (i >= 0) {
      cid = Shifted(c->fRanges.Value(i), c->fRanges.Range(i).Offset(code));
      return true;
    }
    m = m->Parent();
  }
  return false;
}

// Scans single codes and then ranges from the highest index down, so among several codes for one
// CID in the same set the highest is returned.
bool GFCIDCMap::LookupCID(int32_t cid, GCharCode& code) const {
  const GFCMap* m = this;
  for (int depth = 0; m && m->GetKind() == kCIDKeyed && depth < kMaxParentDepth; ++depth) {
    const GFCIDCMap* c = static_cast<const GFCIDCMap*>(m);
    if (cid >= c->fLowBound && cid <= c->fHighBound) {
      for (int i = c->fChars.Count() - 1; i >= 0; --i) {
        if (c->fChars.Value(i) == cid) {
          code = c->fChars.Code(i);
          return true;
        }
      }
      for (int i = c->fRanges.Count() - 1; i >= 0; --i) {
        const int64_t start = c->fRanges.Value(i);
        const int64_t size = c->fRanges.Range(i).Count();
        // A range 20-7E (hex) that starts at CID 1 covers CIDs 1 to 95; CID 34 lies 33 places in
        // and gives code 41.
        if (cid >= start && cid < start + size) {
          code = c->fRanges.Range(i).CodeAt(cid - start);
          return true;
        }
      }
    }
    m = m->Parent();
  }
  return false;
}

void GFUnicodeCMap::AddBfRange(const GCharCodeRange& range, const GCharCode& destination) {
  fRanges.Add(range, destination);
}

void GFUnicodeCMap::AddBfChar(const GCharCode& source, const GCharCode& destination) {
  fChars.Add(source, destination);
}

bool GFUnicodeCMap::LookupOwn(const GCharCode& code, GCharCode& destination) const {
  int i = fChars.Find(code);
  if (i >= 0) {
    destination = fChars.Value(i);
    return true;
  }
  i = fRanges.Find(code);
  if (i < 0) return false;
  destination = Shifted(fRanges.Value(i), fRanges.Range(i).Offset(code));
  return true;
}

bool GFUnicodeCMap::LookupUnicode(const GCharCode& code, GCharCode& destination) const {
  const GFCMap* m = this;
  for (int depth = 0; m && m->GetKind() == kUnicode && depth < kMaxParentDepth; ++depth, m = m->Parent()) {
    if (static_cast<const GFUnicodeCMap*>(m)->LookupOwn(code, destination)) return true;
  }
  return false;
}

bool GFUnicodeCMap::DecodeToUnicode(const GBytes& bytes, GBytes& out) const {
  out.SetLength(0);
  std::vector<GCharCode> codes;
  if (!SplitCodes(bytes, codes)) return false;
  GBytes result, unit;
  for (const GCharCode& c : codes) {
    GCharCode dest;
    if (!LookupUnicode(c, dest)) return false;
    dest.ToUnicodeBytes(unit);
    result.Append(unit);
  }
  out = result;
  return true;
}

bool GFUnicodeCMap::FindSourceCodes(const GCharCode& destination, std::vector<GCharCode>& out) const {
  out.clear();
  const std::vector<const GFUnicodeCMap*> chain = UnicodeChain(this);
  std::vector<GCharCode> found;
  for (size_t k = 0; k < chain.size(); ++k) {
    chain[k]->FindOwnSourceCodes(destination, found);
    for (const GCharCode& code : found) {
      GCharCode nearer;
      // For the CMap itself the tested part of the chain is empty and all its codes pass. A
      // parent's code is dropped when a nearer CMap maps it, since LookupUnicode would then answer
      // from there.
      if (std::none_of(chain.begin(), chain.begin() + k,
                       [&](const GFUnicodeCMap* m) { return m->LookupOwn(code, nearer); })) {
        out.push_back(code);
      }
    }
  }
  return !out.empty();
}

void GFUnicodeCMap::FindOwnSourceCodes(const GCharCode& destination, std::vector<GCharCode>& out) const {
  out.clear();
  for (int i = fChars.Count() - 1; i >= 0; --i) {
    if (GCharCode::EqualsBytes(fChars.Value(i), destination)) out.push_back(fChars.Code(i));
  }
  for (int i = fRanges.Count() - 1; i >= 0; --i) {
    const GCharCode& first = fRanges.Value(i);
    if (first.Length() != destination.Length()) continue;
    const int64_t size = fRanges.Range(i).Count();
    const int64_t diff = static_cast<int64_t>(destination.Value()) - first.Value();
    // Destinations of 1, 2 or 4 bytes are compared as numbers: with 20-7E mapped from 0020 on,
    // destination 0041 lies 33 places in and gives code 41. For other lengths only the low code's
    // own destination can match.
    if (diff >= 0 && diff < size && (first.Length() == 1 || first.Length() == 2 || first.Length() == 4)) {
      out.push_back(fRanges.Range(i).CodeAt(diff));
    } else if (GCharCode::EqualsBytes(first, destination) && diff == 0) {
      out.push_back(fRanges.Range(i).Low());
    }
  }
}

bool GFUnicodeCMap::EncodeUnicode(const GBytes& utf16, GBytes& out) const {
  out.SetLength(0);
  bool all = true;
  const uint16_t* units = reinterpret_cast<const uint16_t*>(utf16.Data());
  const int n = utf16.Length() / 2;
  for (int i = 0; i < n; ++i) {
    uint16_t u;
    std::memcpy(&u, reinterpret_cast<const uint8_t*>(units) + 2 * i, 2);
    GCharCode dest(u);
    std::vector<GCharCode> sources;
    // The first source comes from the nearest CMap that offers one, single codes before ranges.
    // Units without a code are skipped, and the halved length ignores a lone last byte.
    if (FindSourceCodes(dest, sources)) out.AppendBytes(sources[0].Data(), sources[0].Length());
    else all = false;
  }
  return all;
}
