/*
 * Finds colour spaces and functions in a document's page tree that are equal in content and points
 * dictionary entries at one shared object. ApplyNewValue starts a DuplicateWalk at the catalog's
 * Pages entry; the walk asks Equal whether an indirect candidate matches one it kept earlier, and
 * if so rewrites the entry and records the change in fChanges. That list then drives undo, redo
 * and the count in the report, so the apply has to run before any of them has something to work
 * on. Comparison goes by decoded data and numeric values with defaults filled in, so differently
 * written objects can still match.
 */
#include "operations/fixes/XAVCompressObjectsZIP.h"

#include <cstring>
#include <unordered_set>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVDocumentFixSupport.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"

namespace {
constexpr uint32_t kNameText = 410610;
constexpr uint32_t kReportText = 308177;
constexpr int kCatalog = 2;
constexpr ASInt32 kBlockSize = 16384;

// Makes the operation known by name during static initialisation, through gRegistration below; the
// texts follow when Init runs.
class CompressObjectsZIPRegistration : public GModule {
 public:
  CompressObjectsZIPRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kOptimize, "XAVCompressObjectsZIP",
                      [] { return static_cast<XAVOperation*>(new XAVCompressObjectsZIP); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Compress Objects using ZIP-Compression"},
        {113003, "Optimized Cos layer"},
        {kReportText, "Objects optimized (%1 x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
CompressObjectsZIPRegistration gRegistration;

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

bool IsName(CosObj obj, const char* name) {
  return CosObjGetType(obj) == CosName && std::strcmp(ASAtomGetString(CosNameValue(obj)), name) == 0;
}

const char* const kSpaceFamilies[] = {"ICCBased", "CalGray", "CalRGB", "Lab", "Indexed", "Separation", "DeviceN"};

CosObj DictOf(CosObj obj) { return CosObjGetType(obj) == CosStream ? CosStreamDict(obj) : obj; }

// Sorts out what is worth comparing: an array counts when its first element names one of the
// listed families, a dictionary or stream when it has a FunctionType key. For a stream the key is
// looked up in its attributes dictionary.
bool IsCandidate(CosObj obj) {
  switch (CosObjGetType(obj)) {
    case CosArray: {
      if (CosArrayLength(obj) == 0) return false;
      const CosObj first = CosArrayGet(obj, 0);
      for (const char* family : kSpaceFamilies)
        if (IsName(first, family)) return true;
      return false;
    }
    case CosDict:
    case CosStream: return CosDictKnown(DictOf(obj), Atom("FunctionType"));
    default: return false;
  }
}

// The number at a position of a value: an array's element or the value
// itself; an absent value gives the default. False for any other type.
bool NumberAt(CosObj value, ASInt32 position, double fallback, double& out) {
  CosObj element = value;
  // An array that is too short gives null here, which the switch turns into the default; a value
  // that is no array stands for itself at whatever position is asked.
  if (CosObjGetType(value) == CosArray)
    element = position < CosArrayLength(value) ? CosArrayGet(value, position) : CosNewNull();
  switch (CosObjGetType(element)) {
    case CosNull: out = fallback; return true;
    case CosInteger: out = CosIntegerValue(element); return true;
    // Fixed numbers are 16.16, so 32768 gives 0.5 and 65536 gives 1.0, which then compares equal
    // to the integer 1.
    case CosFixed: out = CosFixedValue(element) / 65536.0; return true;
    default: return false;
  }
}

// The values under a key of two dictionaries, number by number, absent
// numbers taking the defaults in turn.
bool NumbersEqual(CosObj first, CosObj second, const char* key, const std::vector<double>& defaults) {
  const CosObj a = CosDictGet(first, Atom(key));
  const CosObj b = CosDictGet(second, Atom(key));
  if (CosObjGetType(a) == CosNull && CosObjGetType(b) == CosNull) return true;
  ASInt32 positions = 1;
  if (CosObjGetType(b) == CosArray)
    positions = CosArrayLength(b);
  else if (CosObjGetType(a) == CosArray)
    positions = CosArrayLength(a);
  for (ASInt32 i = 0; i < positions; ++i) {
    // The defaults repeat when there are more positions than defaults, so the list must not be
    // empty. Example: with Gamma absent on one side and [1 1 1] on the other, the defaults {1, 1,
    // 1} supply 1 at each of the three positions and the two are equal.
    const double fallback = defaults[static_cast<size_t>(i) % defaults.size()];
    double x = 0, y = 0;
    if (!NumberAt(a, i, fallback, x) || !NumberAt(b, i, fallback, y) || x != y) return false;
  }
  return true;
}

// Two streams give the same decoded bytes; two absent streams are equal.
bool DecodedStreamsEqual(CosObj a, CosObj b) {
  const bool hasA = CosObjGetType(a) == CosStream, hasB = CosObjGetType(b) == CosStream;
  // Two values that are both no streams count as equal here, so callers that need streams check
  // the type beforehand.
  if (!hasA || !hasB) return hasA == hasB;
  bool equal = true;
  const ASInt32 error = RunInHostFrame([&] {
    ASStm sa = CosStreamOpenStm(a, cosOpenFiltered);
    // Starts as null so that the handler can tell whether the second stream was opened; when
    // opening it raises, just the first one is closed.
    ASStm sb = nullptr;
    try {
      sb = CosStreamOpenStm(b, cosOpenFiltered);
      std::vector<char> ba(kBlockSize), bb(kBlockSize);
      for (;;) {
        const ASInt32 na = ASStmRead(ba.data(), 1, kBlockSize, sa);
        const ASInt32 nb = ASStmRead(bb.data(), 1, kBlockSize, sb);
        // The lengths are compared before the bytes, so memcmp never looks beyond what both reads
        // delivered.
        if (na != nb || (na > 0 && std::memcmp(ba.data(), bb.data(), static_cast<size_t>(na)) != 0)) {
          equal = false;
          break;
        }
        // A short block marks the end of both streams, as their lengths are equal by now. Two
        // equal streams of 20000 bytes take reads of 16384 and 3616; at exactly 16384 bytes a
        // second read of 0 ends the loop.
        if (na < kBlockSize) break;
      }
    } catch (...) {
      if (sb != nullptr) ASStmClose(sb);
      ASStmClose(sa);
      // Passed on so that RunInHostFrame sees the failure; swallowing it here would leave equal at
      // true for data that was not fully compared.
      throw;
    }
    ASStmClose(sb);
    ASStmClose(sa);
  });
  // Data that cannot be read is never taken for equal.
  return error == 0 && equal;
}

// Every key of the second dictionary holds the very same object in the
// first, and both have as many entries.
bool SameEntries(CosObj first, CosObj second) {
  GArray<CosDictEntry> a, b;
  CollectSortedDictEntries(first, a);
  CollectSortedDictEntries(second, b);
  // With equal counts, finding the second dictionary's keys in the first is enough; no key can be
  // left over in the first.
  if (a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < b.Count(); ++i) {
    const CosObj value = CosDictGet(first, static_cast<ASAtom>(b[i].key));
    if (CosObjGetType(value) == CosNull || !CosObjEqual(value, b[i].value)) return false;
  }
  return true;
}

// Compares two arrays of the same family. Equal has already made sure that both have the same
// length and the same first name, so the length of the first holds for both. Elements past the end
// read as null and therefore match each other.
bool ColorSpacesEqual(CosObj a, CosObj b, const char* family) {
  const ASInt32 n = CosArrayLength(a);
  auto at = [](CosObj array, ASInt32 i) { return i < CosArrayLength(array) ? CosArrayGet(array, i) : CosNewNull(); };
  if (std::strcmp(family, "ICCBased") == 0) {
    if (CosObjDeepEqual(at(a, 1), at(b, 1))) return true;
    // Profiles are equal when their data is: a header says too little.
    const CosObj pa = at(a, 1), pb = at(b, 1);
    if (CosObjGetType(pa) != CosStream || CosObjGetType(pb) != CosStream) return false;
    if (!CosObjDeepEqual(CosDictGet(CosStreamDict(pa), Atom("N")), CosDictGet(CosStreamDict(pb), Atom("N"))))
      return false;
    // Reached when the deep comparison failed, for example because the same profile is stored with
    // different filters; the decoded bytes decide then.
    return DecodedStreamsEqual(pa, pb);
  }
  if (std::strcmp(family, "Separation") == 0 || std::strcmp(family, "DeviceN") == 0) {
    for (ASInt32 i = 1; i <= 3; ++i)
      if (!CosObjDeepEqual(at(a, i), at(b, i))) return false;
    if (n == 4) return true;
    const CosObj ca = CosObjGetType(at(a, 4)) == CosDict ? CosDictGet(at(a, 4), Atom("Colorants")) : CosNewNull();
    const CosObj cb = CosObjGetType(at(b, 4)) == CosDict ? CosDictGet(at(b, 4), Atom("Colorants")) : CosNewNull();
    if (CosObjGetType(ca) != CosObjGetType(cb)) return false;
    if (CosObjGetType(ca) == CosNull) return true;
    // The entries are compared by identity. This works together with the walk, which handles inner
    // dictionaries first: if Colorants entries refer to equal objects 20 and 25, the later one
    // already refers to 20 when the outer arrays are compared.
    return CosObjGetType(ca) == CosDict && SameEntries(ca, cb);
  }
  if (std::strcmp(family, "Indexed") == 0) {
    if (!CosObjDeepEqual(at(a, 1), at(b, 1)) || !CosObjDeepEqual(at(a, 2), at(b, 2))) return false;
    const CosObj ta = at(a, 3), tb = at(b, 3);
    // The lookup table may be a stream or a string. Two streams are compared decoded; a stream and
    // a string are left to the deep comparison.
    if (CosObjGetType(ta) == CosStream && CosObjGetType(tb) == CosStream) return DecodedStreamsEqual(ta, tb);
    return CosObjDeepEqual(ta, tb);
  }
  // Lab, CalGray, CalRGB.
  const CosObj da = at(a, 1), db = at(b, 1);
  if (CosObjDeepEqual(da, db)) return true;
  if (CosObjGetType(da) != CosDict || CosObjGetType(db) != CosDict) return false;
  // From here on an absent key equals its written-out default, so a CalRGB dictionary without
  // Matrix matches one with [1 0 0 0 1 0 0 0 1].
  if (!NumbersEqual(da, db, "WhitePoint", {0, 0, 0}) || !NumbersEqual(da, db, "BlackPoint", {0, 0, 0})) return false;
  if (std::strcmp(family, "Lab") == 0) return NumbersEqual(da, db, "Range", {-100, 100, -100, 100});
  if (std::strcmp(family, "CalGray") == 0) return NumbersEqual(da, db, "Gamma", {1});
  if (std::strcmp(family, "CalRGB") == 0)
    return NumbersEqual(da, db, "Gamma", {1, 1, 1}) && NumbersEqual(da, db, "Matrix", {1, 0, 0, 0, 1, 0, 0, 0, 1});
  return false;
}

// Compares the keys common to the function types first, then those of the one type. Both arguments
// have the same object type, which Equal checks before calling.
bool FunctionsEqual(CosObj a, CosObj b) {
  const CosObj da = DictOf(a), db = DictOf(b);
  if (CosObjGetType(da) != CosDict || CosObjGetType(db) != CosDict) return false;
  if (!NumbersEqual(da, db, "FunctionType", {0}) || !NumbersEqual(da, db, "Domain", {0}) ||
      !NumbersEqual(da, db, "Range", {0}))
    return false;
  double type = -1;
  // Reading the type from the first dictionary suffices, because FunctionType was found equal
  // above.
  if (!NumberAt(CosDictGet(da, Atom("FunctionType")), 0, -1, type)) return false;
  const bool streams = CosObjGetType(a) == CosStream;
  switch (static_cast<int>(type)) {
    case 0: {
      if (!NumbersEqual(da, db, "Size", {0}) || !NumbersEqual(da, db, "BitsPerSample", {0}) ||
          !NumbersEqual(da, db, "Order", {1}))
        return false;
      // The default for Encode depends on Size, so it is built here: a Size of [4 8] gives 0, 3,
      // 0, 7.
      std::vector<double> encode;
      const CosObj size = CosDictGet(da, Atom("Size"));
      const ASInt32 m = CosObjGetType(size) == CosArray ? CosArrayLength(size) : 0;
      for (ASInt32 i = 0; i < m; ++i) {
        double s = 0;
        NumberAt(size, i, 0, s);
        encode.push_back(0);
        encode.push_back(s - 1);
      }
      // NumbersEqual takes the position modulo the number of defaults, so an empty list would
      // divide by zero.
      if (encode.empty()) encode.push_back(0);
      if (!NumbersEqual(da, db, "Encode", encode)) return false;
      return !streams || DecodedStreamsEqual(a, b);
    }
    case 2: {
      // An absent value counts as one number. A missing C0 thus matches [0], but not [0 0 0],
      // which describes three outputs.
      auto lengthOf = [](CosObj v) { return CosObjGetType(v) == CosArray ? CosArrayLength(v) : 1; };
      const CosObj c0a = CosDictGet(da, Atom("C0")), c0b = CosDictGet(db, Atom("C0"));
      const CosObj c1a = CosDictGet(da, Atom("C1")), c1b = CosDictGet(db, Atom("C1"));
      if (lengthOf(c0a) != lengthOf(c0b) || lengthOf(c1a) != lengthOf(c1b)) return false;
      return NumbersEqual(da, db, "C0", {0}) && NumbersEqual(da, db, "C1", {1}) && NumbersEqual(da, db, "N", {1});
    }
    case 3: {
      if (!NumbersEqual(da, db, "Bounds", {0}) || !NumbersEqual(da, db, "Encode", {0})) return false;
      const CosObj fa = CosDictGet(da, Atom("Functions")), fb = CosDictGet(db, Atom("Functions"));
      if (CosObjGetType(fa) != CosObjGetType(fb)) return false;
      // The functions being joined must be the very same objects; separate ones with equal
      // contents make the outer functions unequal.
      if (CosObjGetType(fa) != CosArray) return CosObjEqual(fa, fb);
      if (CosArrayLength(fa) != CosArrayLength(fb)) return false;
      for (ASInt32 i = 0; i < CosArrayLength(fa); ++i)
        if (!CosObjEqual(CosArrayGet(fa, i), CosArrayGet(fb, i))) return false;
      return true;
    }
    // Compares the decoded program text byte by byte, so even a difference in white space keeps
    // two functions apart.
    case 4: return DecodedStreamsEqual(a, b);
    default: return false;
  }
}

// The page-tree walk of one apply: candidates are compared with the ones
// kept so far; one that equals none is kept for the later ones.
class DuplicateWalk {
 public:
  // Keeps a reference to the caller's list, which has to outlive the walk.
  explicit DuplicateWalk(std::vector<XAVCompressObjectsZIP::Change>& changes) : fChanges(changes) {}

  void WalkDict(CosObj dict) {
    if (CosObjGetType(dict) != CosDict || !Enter(dict)) return;
    GArray<CosDictEntry> entries;
    // Works on a collected list of the entries, since CosDictPut below changes the dictionary
    // while the loop runs.
    CollectSortedDictEntries(dict, entries);
    for (int32_t i = 0; i < entries.Count(); ++i) {
      const CosObj value = entries[i].value;
      switch (CosObjGetType(value)) {
        case CosStream: WalkDict(CosStreamDict(value)); break;
        case CosArray: WalkArray(value); break;
        case CosDict: WalkDict(value); break;
        default: continue;
      }
      CosObj kept;
      // Asked after the value's own contents were walked, so that inner references are already
      // merged when the outer objects are compared.
      if (!KeptEqualTo(value, kept)) continue;
      const ASAtom key = static_cast<ASAtom>(entries[i].key);
      CosDictPut(dict, key, kept);
      // One record per rewritten entry, not per duplicate: an object referred to from three
      // dictionaries gives three changes.
      fChanges.push_back({dict, key, value, kept});
    }
  }
  // Looks for dictionaries further down but replaces no array elements, as a Change can describe a
  // dictionary entry only.
  void WalkArray(CosObj array) {
    if (CosObjGetType(array) != CosArray || !Enter(array)) return;
    for (ASInt32 i = 0; i < CosArrayLength(array); ++i) {
      const CosObj value = CosArrayGet(array, i);
      switch (CosObjGetType(value)) {
        case CosStream: WalkDict(CosStreamDict(value)); break;
        case CosArray: WalkArray(value); break;
        case CosDict: WalkDict(value); break;
        default: break;
      }
    }
  }

 private:
  // Lets an indirect object in once, by its ID. A page's Parent entry, for example, leads back to
  // a page tree node that was already entered, and the walk stops there.
  bool Enter(CosObj obj) { return !CosObjIsIndirect(obj) || fVisited.insert(CosObjGetID(obj)).second; }
  // The kept object that an indirect candidate is to refer to instead.
  bool KeptEqualTo(CosObj value, CosObj& out) {
    if (!CosObjIsIndirect(value) || !IsCandidate(value)) return false;
    for (const CosObj& kept : fKept) {
      if (!XAVCompressObjectsZIP::Equal(kept, value)) continue;
      // The entry already refers to the kept object, so there is nothing to change and nothing to
      // keep. With references to 12, 12 and an equal 15, the first is kept, the second ends here
      // and the third is replaced by 12.
      if (CosObjEqual(kept, value)) return false;
      out = kept;
      return true;
    }
    fKept.push_back(value);
    return false;
  }

  std::vector<XAVCompressObjectsZIP::Change>& fChanges;
  std::vector<CosObj> fKept;
  std::unordered_set<int32_t> fVisited;
};
}  // namespace

XAVCompressObjectsZIP::XAVCompressObjectsZIP() { SetTypeCode(kCompressObjectsZIPCode); }

void XAVCompressObjectsZIP::GetName(GText& out) const { GetNeutralText(kNameText, out); }

// Tries the cheap tests first: identity, then type, then length and family name. Two separate
// empty arrays are unequal, since there is no name to choose a comparison by.
bool XAVCompressObjectsZIP::Equal(CosObj first, CosObj second) {
  if (CosObjEqual(first, second)) return true;
  if (CosObjGetType(first) != CosObjGetType(second)) return false;
  if (CosObjGetType(first) == CosArray) {
    if (CosArrayLength(first) != CosArrayLength(second) || CosArrayLength(first) == 0) return false;
    const CosObj fa = CosArrayGet(first, 0), fb = CosArrayGet(second, 0);
    if (CosObjGetType(fa) != CosName || CosObjGetType(fb) != CosName || CosNameValue(fa) != CosNameValue(fb))
      return false;
    return ColorSpacesEqual(first, second, ASAtomGetString(CosNameValue(fa)));
  }
  return FunctionsEqual(first, second);
}

bool XAVCompressObjectsZIP::ApplyNewValue(XANode& document) {
  // Drops the changes of an earlier apply; undo covers the latest one.
  fChanges.clear();
  PDDoc doc = HostDocumentOf(document);
  CosObj catalog;
  if (doc == nullptr || !GetDocumentDict(doc, kCatalog, catalog, CosDict)) return false;
  const CosObj pages = CosDictGet(catalog, Atom("Pages"));
  DuplicateWalk walk(fChanges);
  walk.WalkDict(pages);
  // False tells that nothing was changed, and the view is then not refreshed.
  if (fChanges.empty()) return false;
  RefreshEditView(false);
  return true;
}

void XAVCompressObjectsZIP::RestoreOldValue(XANode&) {
  // The list itself stays filled, because ReapplyNewValue needs it after an undo.
  for (auto change = fChanges.rbegin(); change != fChanges.rend(); ++change)
    CosDictPut(change->dict, change->key, change->oldValue);
  if (!fChanges.empty()) RefreshEditView(false);
}

void XAVCompressObjectsZIP::ReapplyNewValue(XANode&) {
  // Repeats the recorded references without walking or comparing again, so it expects the document
  // as RestoreOldValue left it.
  for (const Change& change : fChanges) CosDictPut(change.dict, change.key, change.newValue);
  if (!fChanges.empty()) RefreshEditView(false);
}

void XAVCompressObjectsZIP::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, document, true);
  // Stored under the key that Report reads back later to fill in the %1 of the result text.
  record.SetInt(kRecordValueKey, GetChangedCount());
}

bool XAVCompressObjectsZIP::Report(XACosDict& record, ReportWriter& writer) {
  int32_t count = 0;
  // A record without the count is reported as 0 objects.
  if (!record.GetInt(kRecordValueKey, count)) count = 0;
  GText line = GetLocalizedText(kReportText);
  line.Format1(GText(count));
  writer.AddResult(kFixedSeverityText, line);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
