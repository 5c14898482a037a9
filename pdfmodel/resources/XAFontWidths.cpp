/*
 * Reads glyph widths out of a PDF font dictionary into plain integer tables and puts them into a
 * font dictionary again. A constructor takes in the entries it finds and keeps the field defaults
 * for the rest; WriteTo emits the groups in the element order the constructor parses, so the two
 * must change together. RefHolder picks the table class by kind, shares one table among its copies
 * through a count kept in the table, and forwards writing and comparing. Hash and operator== also
 * belong together: equal tables give equal hashes, and operator== settles collisions.
 */
#include "pdfmodel/resources/XAFontWidths.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"

namespace {

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

// Numbers are read as the host's integers; anything else counts as 0.
int32_t IntOf(CosObj v) {
  const CosType t = CosObjGetType(v);
  return t == CosInteger || t == CosFixed ? CosIntegerValue(v) : 0;
}

// An element that is no number still takes its place as 0, so later ones keep their position: [500
// /X 600] gives 500, 0, 600. Position matters because element k of a CID width list belongs to the
// CID first + k.
std::vector<int32_t> IntsOf(CosObj array) {
  std::vector<int32_t> out;
  const ASInt32 n = CosArrayLength(array);
  out.reserve(n);
  for (ASInt32 i = 0; i < n; ++i) out.push_back(IntOf(CosArrayGet(array, i)));
  return out;
}

// The 0 arguments make the array and its numbers direct objects, stored inside whatever they are
// put into. Every call builds a new array.
CosObj DirectInts(CosDoc doc, const std::vector<int32_t>& values) {
  const CosObj a = CosNewArray(doc, 0, static_cast<ASInt32>(values.size()));
  for (size_t i = 0; i < values.size(); ++i)
    CosArrayPut(a, static_cast<ASInt32>(i), CosNewInteger(doc, 0, values[i]));
  return a;
}

void Append(CosObj array, CosObj value) { CosArrayInsert(array, CosArrayLength(array), value); }

// A composite font keeps its CID metrics in its descendant, the first element of the array. A
// missing or empty array, or an element that is no dictionary, gives the null object, so callers
// need just one type test.
CosObj Descendant(CosObj fontDict) {
  const CosObj list = CosDictGet(fontDict, Atom("DescendantFonts"));
  if (CosObjGetType(list) != CosArray || CosArrayLength(list) < 1) return CosNewNull();
  const CosObj d = CosArrayGet(list, 0);
  return CosObjGetType(d) == CosDict ? d : CosNewNull();
}

}  // namespace

// ---- simple fonts ----------------------------------------------------------

XASimpleFontWidths::XASimpleFontWidths(CosObj fontDict) {
  const CosObj first = CosDictGet(fontDict, Atom("FirstChar"));
  const CosObj last = CosDictGet(fontDict, Atom("LastChar"));
  // An absent or non-integer entry leaves the field at -1, which WriteTo takes as nothing to
  // write.
  if (CosObjGetType(first) == CosInteger) firstChar = CosIntegerValue(first);
  if (CosObjGetType(last) == CosInteger) lastChar = CosIntegerValue(last);
  const CosObj array = CosDictGet(fontDict, Atom("Widths"));
  if (CosObjGetType(array) != CosArray) return;
  // Computed in 64 bits; elements past the end of "Widths" are absent.
  int64_t count = static_cast<int64_t>(lastChar) - firstChar + 1;
  // FirstChar 32 and LastChar 126 ask for 95 widths; an array of 90 elements cuts that to 90.
  // FirstChar 40 with LastChar 30 gives -9, and the loop below does not run.
  if (count > CosArrayLength(array)) count = CosArrayLength(array);
  if (count > kMaxSimpleWidths) count = kMaxSimpleWidths;
  for (int64_t i = 0; i < count; ++i) widths.push_back(IntOf(CosArrayGet(array, static_cast<ASInt32>(i))));
}

void XASimpleFontWidths::WriteTo(CosObj fontDict) const {
  // New objects have to belong to the document of the dictionary they go into, which need not be
  // the one the table was read from.
  const CosDoc doc = CosObjGetDoc(fontDict);
  if (firstChar != -1) CosDictPut(fontDict, Atom("FirstChar"), CosNewInteger(doc, 0, firstChar));
  if (lastChar != -1) CosDictPut(fontDict, Atom("LastChar"), CosNewInteger(doc, 0, lastChar));
  if (widths.empty()) return;
  // The 1 makes the array an indirect object, while its numbers are direct.
  const CosObj array = CosNewArray(doc, 1, static_cast<ASInt32>(widths.size()));
  for (size_t i = 0; i < widths.size(); ++i)
    CosArrayPut(array, static_cast<ASInt32>(i), CosNewInteger(doc, 0, widths[i]));
  CosDictPut(fontDict, Atom("Widths"), array);
}

uint32_t XASimpleFontWidths::Hash() const {
  // Unsigned arithmetic lets the -1 defaults and large sums wrap. Codes 32 to 33 with widths 500
  // and 600 give (32 ^ 33 * 65536) + 1100 = 2163820. The sum ignores the order of the widths, so
  // 600 and 500 collide with it and operator== has to tell them apart.
  uint32_t h = static_cast<uint32_t>(firstChar) ^ (static_cast<uint32_t>(lastChar) << 16);
  for (int32_t w : widths) h += static_cast<uint32_t>(w);
  return h;
}

bool XASimpleFontWidths::operator==(const XASimpleFontWidths& o) const {
  return firstChar == o.firstChar && lastChar == o.lastChar && widths == o.widths;
}

// ---- CID fonts -------------------------------------------------------------

XACIDFontWidths::XACIDFontWidths(CosObj fontDict) {
  const CosObj d = Descendant(fontDict);
  if (CosObjGetType(d) != CosDict) return;
  const CosObj dw = CosDictGet(d, Atom("DW"));
  if (CosObjGetType(dw) == CosInteger) defaultWidth = CosIntegerValue(dw);
  const CosObj w = CosDictGet(d, Atom("W"));
  if (CosObjGetType(w) == CosArray) {
    const ASInt32 n = CosArrayLength(w);
    // The element after the first CID decides the form of a group. [1 [500 600] 10 20 700] gives a
    // list at CID 1 (i goes from 0 to 2), then the range 10 to 20 with width 700 (i goes to 5).
    for (ASInt32 i = 0; i < n;) {
      // A group missing elements at the end of the array is dropped.
      if (i + 1 < n && CosObjGetType(CosArrayGet(w, i + 1)) == CosArray) {
        auto e = std::make_unique<CIDWidthList>();
        e->first = IntOf(CosArrayGet(w, i));
        e->widths = IntsOf(CosArrayGet(w, i + 1));
        horizontal.push_back(std::move(e));
        i += 2;
      } else if (i + 2 < n) {
        auto e = std::make_unique<CIDWidthRange>();
        e->first = IntOf(CosArrayGet(w, i));
        e->last = IntOf(CosArrayGet(w, i + 1));
        e->width = IntOf(CosArrayGet(w, i + 2));
        horizontal.push_back(std::move(e));
        i += 3;
      } else {
        // The index has not moved here, so the loop must end or it would look at the same elements
        // forever. Groups read before this point are kept.
        break;
      }
    }
  }
  const CosObj dw2 = CosDictGet(d, Atom("DW2"));
  if (CosObjGetType(dw2) == CosArray && CosArrayLength(dw2) >= 2) {
    verticalOriginY = IntOf(CosArrayGet(dw2, 0));
    verticalAdvance = IntOf(CosArrayGet(dw2, 1));
  }
  const CosObj w2 = CosDictGet(d, Atom("W2"));
  if (CosObjGetType(w2) == CosArray) {
    const ASInt32 n = CosArrayLength(w2);
    // Same scheme as "W", but a range takes five elements: first, last, advance, origin x, origin
    // y. In [5 [-900 250 800] 10 20 -1000 500 880] the list ends at index 2 and the range uses
    // indexes 2 to 6.
    for (ASInt32 i = 0; i < n;) {
      if (i + 1 < n && CosObjGetType(CosArrayGet(w2, i + 1)) == CosArray) {
        auto e = std::make_unique<CIDVerticalList>();
        e->first = IntOf(CosArrayGet(w2, i));
        e->numbers = IntsOf(CosArrayGet(w2, i + 1));
        vertical.push_back(std::move(e));
        i += 2;
      } else if (i + 4 < n) {
        auto e = std::make_unique<CIDVerticalRange>();
        e->first = IntOf(CosArrayGet(w2, i));
        e->last = IntOf(CosArrayGet(w2, i + 1));
        e->advance = IntOf(CosArrayGet(w2, i + 2));
        e->originX = IntOf(CosArrayGet(w2, i + 3));
        e->originY = IntOf(CosArrayGet(w2, i + 4));
        vertical.push_back(std::move(e));
        i += 5;
      } else {
        break;
      }
    }
  }
}

void XACIDFontWidths::WriteTo(CosObj fontDict) const {
  const CosObj d = Descendant(fontDict);
  if (CosObjGetType(d) != CosDict) return;
  const CosDoc doc = CosObjGetDoc(d);
  if (defaultWidth != 0) CosDictPut(d, Atom("DW"), CosNewInteger(doc, 0, defaultWidth));
  if (!horizontal.empty()) {
    // The last argument is a size hint; the array starts empty and Append grows it.
    const CosObj w = CosNewArray(doc, 1, 1);
    for (const auto& e : horizontal) {
      Append(w, CosNewInteger(doc, 0, e->first));
      // Kind() is the only guide for the unchecked casts below, so a class that answers 1 has to
      // be the range class.
      if (e->Kind() == 1) {
        const auto& r = static_cast<const CIDWidthRange&>(*e);
        Append(w, CosNewInteger(doc, 0, r.last));
        Append(w, CosNewInteger(doc, 0, r.width));
      } else {
        Append(w, DirectInts(doc, static_cast<const CIDWidthList&>(*e).widths));
      }
    }
    CosDictPut(d, Atom("W"), w);
  }
  // 880 and -1000 are the PDF defaults for "DW2", so the pair is written as soon as one of them
  // differs.
  if (verticalOriginY != 880 || verticalAdvance != -1000)
    CosDictPut(d, Atom("DW2"), DirectInts(doc, {verticalOriginY, verticalAdvance}));
  if (!vertical.empty()) {
    const CosObj w2 = CosNewArray(doc, 1, 1);
    for (const auto& e : vertical) {
      Append(w2, CosNewInteger(doc, 0, e->first));
      if (e->Kind() == 1) {
        const auto& r = static_cast<const CIDVerticalRange&>(*e);
        // The order has to match the indexes i + 1 to i + 4 read by the constructor.
        for (int32_t v : {r.last, r.advance, r.originX, r.originY}) Append(w2, CosNewInteger(doc, 0, v));
      } else {
        Append(w2, DirectInts(doc, static_cast<const CIDVerticalList&>(*e).numbers));
      }
    }
    CosDictPut(d, Atom("W2"), w2);
  }
}

uint32_t XACIDFontWidths::Hash() const {
  // Only the number of horizontal groups goes into the hash; their contents and the vertical
  // groups do not. Tables that differ just there share a hash value.
  const int32_t n = static_cast<int32_t>(horizontal.size());
  const int32_t y = verticalOriginY, a = verticalAdvance;
  const int32_t low = ((((n >> 8) ^ a) >> 8) ^ y) >> 8;
  // The left shifts work on unsigned values because the advance is normally negative, and bits
  // pushed out at the top are simply dropped.
  const uint32_t high = ((((static_cast<uint32_t>(y) << 8) ^ static_cast<uint32_t>(a)) << 8) ^ static_cast<uint32_t>(n)) << 8;
  return static_cast<uint32_t>(low) ^ high ^ static_cast<uint32_t>(defaultWidth);
}

namespace {

bool SameEntry(const CIDWidthEntry& a, const CIDWidthEntry& b) {
  // The kinds must be equal before the casts, since the kind of a also decides how b is cast.
  if (a.Kind() != b.Kind() || a.first != b.first) return false;
  if (a.Kind() == 1) {
    const auto &x = static_cast<const CIDWidthRange&>(a), &y = static_cast<const CIDWidthRange&>(b);
    return x.last == y.last && x.width == y.width;
  }
  return static_cast<const CIDWidthList&>(a).widths == static_cast<const CIDWidthList&>(b).widths;
}

bool SameEntry(const CIDVerticalEntry& a, const CIDVerticalEntry& b) {
  if (a.Kind() != b.Kind() || a.first != b.first) return false;
  if (a.Kind() == 1) {
    const auto &x = static_cast<const CIDVerticalRange&>(a), &y = static_cast<const CIDVerticalRange&>(b);
    return x.last == y.last && x.advance == y.advance && x.originX == y.originX && x.originY == y.originY;
  }
  return static_cast<const CIDVerticalList&>(a).numbers == static_cast<const CIDVerticalList&>(b).numbers;
}

// Compared from the last entry to the first.
template <class Entries>
bool SameEntries(const Entries& a, const Entries& b) {
  // The loop indexes b by the size of a, so unequal sizes have to be ruled out first.
  if (a.size() != b.size()) return false;
  // Testing before decrementing keeps the unsigned index from wrapping: with size 0 the body never
  // runs.
  for (size_t i = a.size(); i-- > 0;)
    if (!SameEntry(*a[i], *b[i])) return false;
  return true;
}

}  // namespace

// Groups are compared as they are stored, not by the widths they yield: the range 10 to 11 with
// width 500 differs from a list at 10 holding 500 and 500.
bool XACIDFontWidths::operator==(const XACIDFontWidths& o) const {
  return defaultWidth == o.defaultWidth && verticalOriginY == o.verticalOriginY &&
         verticalAdvance == o.verticalAdvance && SameEntries(horizontal, o.horizontal) &&
         SameEntries(vertical, o.vertical);
}

// ---- RefHolder ---------------------------------------------------------------

RefHolder::RefHolder(const RefHolder& other) : fTable(other.fTable) {
  if (fTable != nullptr) ++fTable->refCount;
}
RefHolder& RefHolder::operator=(const RefHolder& other) {
  if (other.fTable != nullptr) ++other.fTable->refCount;
  Release();
  fTable = other.fTable;
  return *this;
}
RefHolder::~RefHolder() { Release(); }

void RefHolder::Release() {
  // The last holder deletes the table. Clearing the pointer makes a second call do nothing.
  if (fTable != nullptr && --fTable->refCount == 0) delete fTable;
  fTable = nullptr;
}

void RefHolder::SetFromFontDict(CosObj fontDict, int kind) {
  // Any kind other than 1 builds a CID table.
  XAFontWidths* table = kind == 1 ? static_cast<XAFontWidths*>(new XASimpleFontWidths(fontDict))
                                  : static_cast<XAFontWidths*>(new XACIDFontWidths(fontDict));
  // Gives up only this holder's share; other holders of the old table keep it unchanged.
  Release();
  fTable = table;
  fTable->refCount = 1;
}

void RefHolder::WriteTo(CosObj fontDict) const {
  if (fTable != nullptr) fTable->WriteTo(fontDict);
}

bool RefHolder::operator==(const RefHolder& other) const {
  // Two empty holders are equal; an empty one never equals one with a table.
  if (fTable == nullptr || other.fTable == nullptr) return fTable == nullptr && other.fTable == nullptr;
  if (fTable->Kind() != other.fTable->Kind()) return false;
  // Holders copied from one another share a table, so the element comparison can be skipped.
  if (fTable == other.fTable) return true;
  if (fTable->Kind() == 1)
    return *static_cast<const XASimpleFontWidths*>(fTable) == *static_cast<const XASimpleFontWidths*>(other.fTable);
  if (fTable->Kind() == 2)
    return *static_cast<const XACIDFontWidths*>(fTable) == *static_cast<const XACIDFontWidths*>(other.fTable);
  return false;
}
