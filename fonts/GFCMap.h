// CMap objects: the code space, header values and parent of a CMap, and
// either code-to-CID mappings (GFCIDCMap) or code-to-Unicode mappings
// (GFUnicodeCMap). Shared by reference count; made with count 0, deleted when
// the last holder releases them.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GBytes.h"
#include "foundation/base/GCharCode.h"
#include "foundation/base/GText.h"
#include "fonts/GCharCodeRange.h"

// Sorted, non-overlapping ranges with one value per range: the value of the
// range's low code, from which the values of its other codes follow.
template <class V>
class GFRangeSet {
 public:
  // A later range overrides the codes it shares with earlier ones, as in a
  // CMap file, where a specific range may follow a catch-all one: the earlier
  // ranges keep only their codes outside the new one, each remaining part
  // with the values its codes had.
  void Add(const GCharCodeRange& range, const V& value);
  // Index of the range holding the code, or -1.
  int Find(const GCharCode& code) const;
  int Count() const { return static_cast<int>(fRanges.size()); }
  const GCharCodeRange& Range(int i) const { return fRanges[i]; }
  const V& Value(int i) const { return fValues[i]; }

 private:
  std::vector<GCharCodeRange> fRanges;
  std::vector<V> fValues;
};

// Sorted codes without duplicates, one value per code.
template <class V>
class GFCodeSet {
 public:
  // A code already present keeps its value.
  void Add(const GCharCode& code, const V& value);
  int Find(const GCharCode& code) const;
  int Count() const { return static_cast<int>(fCodes.size()); }
  const GCharCode& Code(int i) const { return fCodes[i]; }
  const V& Value(int i) const { return fValues[i]; }

 private:
  std::vector<GCharCode> fCodes;
  std::vector<V> fValues;
};

class GFCMap {
 public:
  enum Kind { kPlain = 0, kCIDKeyed = 1, kUnicode = 2 };

  GFCMap();
  GFCMap(const GFCMap&) = delete;
  GFCMap& operator=(const GFCMap&) = delete;
  virtual ~GFCMap();
  virtual int GetKind() const { return kPlain; }

  void AddRef() { ++fRefCount; }
  void Release() {
    if (--fRefCount <= 0) delete this;
  }
  int32_t RefCount() const { return fRefCount; }

  // Refused for none or a CMap of another kind.
  bool SetParent(GFCMap* parent);
  GFCMap* Parent() const { return fParent; }
  // A range whose low and high codes differ in length is refused.
  bool AddCodeSpaceRange(const GCharCodeRange& range);
  bool IsInCodeSpace(const GCharCode& code) const;
  int MaxCodeLength() const;
  // Splits bytes into codes by the code space; false (and an empty list)
  // when they do not split.
  bool SplitCodes(const GBytes& bytes, std::vector<GCharCode>& out) const;

  // Code to CID and back (CID-keyed CMaps; the plain CMap finds nothing).
  virtual bool LookupCode(const GCharCode& code, int32_t& cid) const;
  virtual bool LookupCID(int32_t cid, GCharCode& code) const;
  bool DecodeCodes(const GBytes& bytes, std::vector<int32_t>& cids) const;
  bool DecodeList(const std::vector<int32_t>& cids, GBytes& out) const;

  // Header values.
  GText fName;
  int32_t fVersion = -1;
  int32_t fType = -1;
  int32_t fWMode = 0;
  GBytes fRegistry;
  GBytes fOrdering;
  int32_t fSupplement = -1;

 protected:
  // Copies header, code space and parent of a plain CMap.
  explicit GFCMap(const GFCMap& plain, int);

 private:
  int32_t fRefCount = 0;
  GFCMap* fParent = nullptr;
  GFRangeSet<char> fCodeSpace;
  int32_t fLongest = 0;
};

class GFCIDCMap : public GFCMap {
 public:
  GFCIDCMap() = default;
  explicit GFCIDCMap(const GFCMap& plain) : GFCMap(plain, 0) {}
  int GetKind() const override { return kCIDKeyed; }
  void AddCIDRange(const GCharCodeRange& range, int32_t startCID);
  void AddCIDChar(const GCharCode& code, int32_t cid);
  bool LookupCode(const GCharCode& code, int32_t& cid) const override;
  bool LookupCID(int32_t cid, GCharCode& code) const override;

 private:
  void Widen(int64_t low, int64_t high);
  GFRangeSet<int32_t> fRanges;
  GFCodeSet<int32_t> fChars;
  int64_t fLowBound = INT32_MAX;
  int64_t fHighBound = -1;
};

class GFUnicodeCMap : public GFCMap {
 public:
  GFUnicodeCMap() = default;
  explicit GFUnicodeCMap(const GFCMap& plain) : GFCMap(plain, 0) {}
  int GetKind() const override { return kUnicode; }
  // Destinations are big-endian UTF-16 code bytes as written in the file.
  void AddBfRange(const GCharCodeRange& range, const GCharCode& destination);
  void AddBfChar(const GCharCode& source, const GCharCode& destination);
  // The own mappings first, then those of the Unicode parents ("usecmap"),
  // as for the codes of a CID-keyed CMap.
  bool LookupUnicode(const GCharCode& code, GCharCode& destination) const;
  // Bytes to UTF-16 in machine order; false with an empty result when a code
  // does not split or has no destination.
  bool DecodeToUnicode(const GBytes& bytes, GBytes& out) const;
  // The own codes first, then the parents' codes that no nearer CMap maps.
  bool FindSourceCodes(const GCharCode& destination, std::vector<GCharCode>& out) const;
  // UTF-16 (machine order) to codes; false when a unit has no code.
  bool EncodeUnicode(const GBytes& utf16, GBytes& out) const;

 private:
  bool LookupOwn(const GCharCode& code, GCharCode& destination) const;
  void FindOwnSourceCodes(const GCharCode& destination, std::vector<GCharCode>& out) const;

  GFRangeSet<GCharCode> fRanges;
  GFCodeSet<GCharCode> fChars;
};
