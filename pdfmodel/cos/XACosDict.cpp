/*
 * Stores and reads typed values in record dictionaries, which sit as arrays of instances under a
 * database's root, and holds writes back in memory so that many small updates cost few host calls.
 * Opening a record selects the instances whose version list suits the key's version and points an
 * XACosDict at one of them; setters then hand values to Put or KeepEntry, and getters ask Value.
 * Two layers lie in front of the dictionary: entries the database keeps for records made here, and
 * hits gathered in a global table while an XARecordHitBatch is open. Value and Dict write out what
 * is pending before they answer from the dictionary, so reading a record's handle without them can
 * show old contents.
 */
#include "pdfmodel/cos/XACosDict.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "pdfmodel/cos/CosObjKey.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"

namespace {

// MatchingInstances returns a reference, so the answer for a key without an array needs an object
// that outlives the call.
const std::vector<int32_t> kEmptySelection;

// The type is tested first because the atom is read only from a name object; any other type simply
// does not match.
bool IsTagName(CosObj v, const char* tag) {
  return CosObjGetType(v) == CosName && std::strcmp(ASAtomGetString(CosNameValue(v)), tag) == 0;
}

// Identity, not content: two dictionaries with equal entries have different keys. WriteKeptEntries
// turns such a key back into the object with CosObjFromWords, so the key must keep the whole
// handle and cannot be a lossy hash.
uint64_t DictKey(CosObj dict) { return CosObjWords(dict); }

// The effective version of an instance under the key's version v, or -1;
// its version list read once into the database's keeping.
int32_t EffectiveVersion(XARecordDatabase& owner, CosObj instance, int32_t v) {
  // The list is read from the host only when the entry is new. Later calls answer from memory,
  // even for an instance without a list, which is why Put drops the entry with ForgetVersionList
  // before it writes a version list.
  auto [kept, added] = owner.KeptVersionLists().try_emplace(DictKey(instance));
  XARecordDatabase::VersionList& versions = kept->second;
  if (added) {
    const CosObj list = CosDictGet(instance, ParamKeyToAtom(kRecordVersionKey));
    const CosType t = CosObjGetType(list);
    versions.absent = t == CosNull;
    versions.array = t == CosArray;
    for (ASInt32 i = 0, n = versions.array ? CosArrayLength(list) : 0; i < n; ++i) {
      const CosObj e = CosArrayGet(list, i);
      // Elements of other types are passed over and do not spoil the list; a list without integers
      // ends in -1 below.
      if (CosObjGetType(e) == CosInteger) versions.integers.push_back(CosIntegerValue(e));
    }
  }
  // An instance without a version list counts as version 1, whereas a value that is neither null
  // nor an array disqualifies the instance.
  if (versions.absent) return 1;
  if (!versions.array) return -1;
  // The search runs from the end, so the last stored version not above v wins, not the largest.
  // With [3 5 2] and v = 4 the answer is 2; with [1 5] and v = 4 it is 1.
  for (size_t i = versions.integers.size(); i-- > 0;)
    if (versions.integers[i] <= v) return versions.integers[i];
  return -1;
}

// Writes or reads the OPI record's fields in their stored order.
struct OPIWriter {
  CosDoc doc;
  CosObj array;
  // Slot 0 belongs to the tag name, which SetOPIInfo puts there itself.
  ASInt32 i = 1;
  // The position comes from the order of the calls alone, so the calls in VisitOPI fix the stored
  // layout.
  void Put(CosObj v) { CosArrayPut(array, i++, v); }
  // The parameters are non-const references only so that VisitOPI can drive this type and
  // OPIReader alike; the writer changes none of the values.
  void Int(int32_t& v) { Put(CosNewInteger(doc, 0, v)); }
  void Real(double& v) { Put(CosNewFixed(doc, 0, DoubleToFixed(v))); }
  void Bool(bool& v) { Put(CosNewBoolean(doc, 0, v)); }
  void Bytes(GBytes& v) {
    const char* d = reinterpret_cast<const char*>(v.Data());
    // Empty bytes may have a null data pointer, so the host is given a pointer to an empty string
    // with length 0 instead.
    Put(CosNewString(doc, 0, d != nullptr ? d : "", v.Length()));
  }
  void Ints(int32_t* v, int n) {
    CosObj a = CosNewArray(doc, 0, n);
    for (int k = 0; k < n; ++k) CosArrayPut(a, k, CosNewInteger(doc, 0, v[k]));
    Put(a);
  }
  void Reals(double* v, int n) {
    CosObj a = CosNewArray(doc, 0, n);
    for (int k = 0; k < n; ++k) CosArrayPut(a, k, CosNewFixed(doc, 0, DoubleToFixed(v[k])));
    Put(a);
  }
};

// Reads with a failure flag that sticks: after the first element that is absent or of the wrong
// type, the remaining calls change nothing. Fields read before that point have already been
// overwritten, so the caller must look at `ok` before it uses the result.
struct OPIReader {
  CosObj array;
  ASInt32 length;
  ASInt32 i = 1;
  bool ok = true;
  CosObj Next(CosType type) {
    // An array shorter than the field list fails here at the first field it lacks. Elements after
    // the last field are not looked at.
    if (!ok || i >= length) {
      ok = false;
      return CosObj{};
    }
    const CosObj v = CosArrayGet(array, i++);
    const CosType t = CosObjGetType(v);
    // An integer is accepted where a real is asked for, and CosNumberValue reads either. The
    // opposite does not hold: a real in an integer field fails.
    if (!(t == type || (type == CosFixed && t == CosInteger))) ok = false;
    return v;
  }
  void Int(int32_t& v) {
    const CosObj o = Next(CosInteger);
    if (ok) v = CosIntegerValue(o);
  }
  void Real(double& v) {
    const CosObj o = Next(CosFixed);
    if (ok) v = CosNumberValue(o);
  }
  void Bool(bool& v) {
    const CosObj o = Next(CosBoolean);
    if (ok) v = CosBooleanValue(o) != 0;
  }
  void Bytes(GBytes& v) {
    const CosObj o = Next(CosString);
    if (!ok) return;
    ASInt32 n = 0;
    const char* s = CosStringValue(o, &n);
    v.Assign(s, n);
    // Sets the length explicitly for an empty string, so that the field ends up empty whatever it
    // held before.
    if (n == 0) v.SetLength(0);
  }
  template <class T, class Read>
  void List(T* v, int n, CosType type, Read read) {
    const CosObj a = Next(CosArray);
    if (!ok) return;
    // The length must match exactly, as the targets are arrays of fixed size. A wrong element
    // further on fails too, but the elements before it are then already stored in v.
    if (CosArrayLength(a) != n) {
      ok = false;
      return;
    }
    for (int k = 0; k < n; ++k) {
      const CosObj e = CosArrayGet(a, k);
      const CosType t = CosObjGetType(e);
      if (!(t == type || (type == CosFixed && t == CosInteger))) {
        ok = false;
        return;
      }
      v[k] = read(e);
    }
  }
  void Ints(int32_t* v, int n) { List(v, n, CosInteger, [](CosObj e) { return CosIntegerValue(e); }); }
  void Reals(double* v, int n) { List(v, n, CosFixed, [](CosObj e) { return CosNumberValue(e); }); }
};

template <class Codec>
void VisitOPI(XAOPIInfo& o, Codec& c) {
  // This order is the storage format, shared by writer and reader. A field inserted, removed or
  // moved shifts the positions of those after it, and records already stored would then fail the
  // type checks or load values into the wrong fields. A change here also needs kOPIElements
  // adjusted.
  c.Int(o.present);
  c.Ints(o.cropRect13, 4);
  c.Reals(o.cropFixed13, 4);
  c.Reals(o.color13, 4);
  c.Bytes(o.colorName13);
  c.Int(o.colorType13);
  c.Real(o.tint13);
  c.Bytes(o.comments13);
  c.Int(o.imageType13[0]);
  c.Int(o.imageType13[1]);
  c.Bool(o.overprint13);
  c.Reals(o.position13, 8);
  c.Reals(o.resolution13, 2);
  c.Ints(o.size13, 2);
  c.Int(o.transparency13);
  c.Bytes(o.file13);
  c.Reals(o.size20, 2);
  c.Reals(o.cropRect20, 4);
  c.Ints(o.includeImageDimensions20, 2);
  c.Int(o.includeImageQuality20);
  c.Int(o.inks20);
  c.Bytes(o.mainImage20);
  c.Bool(o.overprint20);
  c.Bytes(o.file20);
  c.Bool(o.scitexAPR);
}
// The tag in slot 0 plus one element for each of the 25 codec calls above; a list such as
// cropRect13 counts once because it is stored as a nested array.
constexpr ASInt32 kOPIElements = 26;

}  // namespace

namespace {
bool (*gVersionLookup)(int32_t, int32_t&) = nullptr;
// The array position of the instance opened last, set by OpenSelected and OpenChild; -1 when that
// record is not stored in a record array. A later open overwrites it, so it has to be read right
// after the open it belongs to.
int32_t gCurrentRecordInstance = -1;
// While set, OpenChild adds a new instance at each call instead of returning to the first matching
// one.
bool gReportDataMode = false;
}  // namespace

void SetOperationVersionLookup(bool (*lookup)(int32_t typeCode, int32_t& version)) { gVersionLookup = lookup; }

// The installed lookup has the first say. Without an answer from it, keys 0 to 20 have version 1
// and the others -1, and a negative version makes both kinds of selection empty.
int32_t RecordKeyVersion(int32_t key) {
  int32_t version = 0;
  if (gVersionLookup && gVersionLookup(key, version)) return version;
  return key >= 0 && key <= 20 ? 1 : -1;
}

void SetCurrentRecordInstance(int32_t index) { gCurrentRecordInstance = index; }
int32_t GetCurrentRecordInstance() { return gCurrentRecordInstance; }
bool IsReportDataMode() { return gReportDataMode; }
void SetReportDataMode(bool on) { gReportDataMode = on; }

// The null-valued CosObj{} means "not found"; SharedArray compares with it to decide whether to
// build the array.
CosObj XARecordDatabase::FindSharedArray(const SharedArrayValue& value) const {
  const auto it = fSharedArrays.find(value);
  return it != fSharedArrays.end() ? it->second : CosObj{};
}
// Two tables are filled: one finds the array again by its value, the other recognises its handle.
// AddToRangeList needs the second to leave shared arrays unchanged, and MoveKeptEntries to pass
// them to its callback.
void XARecordDatabase::KeepSharedArray(const SharedArrayValue& value, CosObj array) {
  fSharedArrays[value] = array;
  fSharedArrayHandles.insert(DictKey(array));
}
// Marks the handle as shared without making it findable by value, so SharedArray will not hand
// this array out.
void XARecordDatabase::NoteSharedArray(CosObj array) { fSharedArrayHandles.insert(DictKey(array)); }
bool XARecordDatabase::IsSharedArray(CosObj array) const {
  return !fSharedArrayHandles.empty() && fSharedArrayHandles.count(DictKey(array)) != 0;
}

// ---- hits kept while a batch is open -------------------------------------------

namespace {
// Hits on one record that have not reached its dictionary. The count holds only the hits since the
// entry was made, not the record's total; WriteKeptHits adds the stored number at the end. It is
// 64 bits wide so that this sum cannot overflow before it is limited.
struct KeptHits {
  XARecordDatabase* owner;
  CosObj dict;
  int32_t countKey, kindKey, pagesKey;
  bool restartNegative;
  int64_t count = 0;
  bool kindSet = false;
  int32_t kind = 0;
  // The pages in the order of their hits, a page repeated at once kept once
  // (adding it again changes nothing).
  std::vector<int32_t> pages;
  // What the record's other keys were given meanwhile, the last value of
  // each.
  std::vector<std::pair<int32_t, CosObj>> puts;
};
// Counts nested batches. Hits are gathered while it is above zero, and only the end of the
// outermost batch writes them.
int gHitBatchDepth = 0;
std::unordered_map<uint64_t, KeptHits> gKeptHits;
XARecordWriteLog* gWriteLog = nullptr;
// Tells the log, when one is set, that a change happened which it was not given as a hit or a kept
// value. Code that writes to a dictionary or array without going through Put has to call this
// itself.
void NoteDirectWrite() {
  if (gWriteLog != nullptr) gWriteLog->WroteDirectly();
}

// While a batch is open, the instances that OpenChildAt found, by database,
// key and number: a check that keeps a record per value opens the same few
// for each hit. Forgotten when an instance is added, and when the batch
// closes.
struct OpenedKey {
  const XARecordDatabase* owner;
  // For OpenChildAt n is the requested number, for OpenChild it is kOpenedForWriting, and the
  // selection table uses 0 throughout, as a selection belongs to the key as a whole.
  int32_t key, n;
  bool operator==(const OpenedKey&) const = default;
};
struct OpenedKeyHash {
  size_t operator()(const OpenedKey& k) const {
    // Shifting the key by 20 bits keeps the small instance numbers from overlapping it. Collisions
    // cost only time, since equality compares all three fields.
    return std::hash<const void*>()(k.owner) ^ (static_cast<size_t>(static_cast<uint32_t>(k.key)) << 20) ^
           static_cast<size_t>(static_cast<uint32_t>(k.n));
  }
};
struct OpenedInstance {
  CosObj dict;
  int32_t index;
};
std::unordered_map<OpenedKey, OpenedInstance, OpenedKeyHash> gOpened;
// The number under which OpenChild's own instance is kept there.
constexpr int32_t kOpenedForWriting = -2;
// And the instance array and version selection of each key, while no
// instance is added (the database's own cache keeps a selection by the
// array's length too).
struct KeptSelection {
  CosObj array;
  std::vector<int32_t> selection;
};
std::unordered_map<OpenedKey, KeptSelection, OpenedKeyHash> gSelections;

// Both tables have to go together: a new instance may be a better match, which changes the
// selection and so what each number opens.
void ForgetOpened() {
  gOpened.clear();
  gSelections.clear();
}

uint64_t HitsKey(CosObj dict) { return DictKey(dict); }
}  // namespace

// Written as the hits would have been one by one; the entry leaves the table
// first, so that the writes below do not come back here.
void XACosDict::WriteKeptHits(CosObj dict) {
  const auto it = gKeptHits.find(HitsKey(dict));
  if (it == gKeptHits.end()) return;
  // The hits are moved out before the erase because `it` is invalid afterwards.
  const KeptHits kept = std::move(it->second);
  gKeptHits.erase(it);
  XACosDict record(kept.owner, kept.dict);
  int32_t stored = 0;
  // A stored value that is not an integer counts as 0. With 5 stored and 3 hits kept the result is
  // 8; with -1 stored and restartNegative set, 3 hits give 3, the same as three single hits
  // outside a batch.
  int64_t base = record.GetInt(kept.countKey, stored) ? stored : 0;
  if (kept.restartNegative && base < 0) base = 0;
  if (kept.kindSet) record.SetInt(kept.kindKey, kept.kind);
  for (int32_t page : kept.pages) record.AddToRangeList(kept.pagesKey, page);
  // The sum stops at INT32_MAX instead of wrapping, as the single-hit path in CountHit does.
  record.SetInt(kept.countKey, static_cast<int32_t>(std::min<int64_t>(base + kept.count, INT32_MAX)));
  // Written last and free of the count, kind and page keys, because Put writes the hits out first
  // when it is given one of those.
  for (const auto& [key, value] : kept.puts) record.Put(key, value);
}

XARecordHitBatch::XARecordHitBatch() { ++gHitBatchDepth; }

XARecordHitBatch::~XARecordHitBatch() {
  // An inner batch that ends leaves the hits to the outer one.
  if (--gHitBatchDepth > 0) return;
  ForgetOpened();
  while (!gKeptHits.empty()) {
    // Copied out of the table, because writing the hits removes the entry the handle came from.
    const CosObj dict = gKeptHits.begin()->second.dict;
    // An exception must not leave a destructor, so a failed write is dropped and the loop goes on
    // with the next record.
    try {
      RunInHostFrame([&] { XACosDict::WriteKeptHits(dict); });
    } catch (...) {
    }
    // Does nothing after a normal write, which has already erased the entry. If the write failed
    // before that, this is what keeps the loop from meeting the same record forever.
    gKeptHits.erase(HitsKey(dict));
  }
}

void SetRecordWriteLog(XARecordWriteLog* log) { gWriteLog = log; }

// Repeats a hit `times` times on a record. The first one goes through CountHit, which checks the
// count and notes kind and page. If it was kept in memory, the rest is added in one step: for 5
// times the count goes to 1 and then up by 4. Outside a batch each hit is written separately, and
// a record whose count is not an integer ends the loop at once.
void CountLoggedHits(XARecordDatabase* owner, CosObj dict, const XARecordHitArgs& hit, int32_t times) {
  XACosDict record(owner, dict);
  for (int32_t i = 0; i < times; ++i) {
    if (!record.CountHit(hit.countKey, hit.kindKey, hit.kind, hit.pagesKey, hit.addPage, hit.page,
                         hit.restartNegative))
      return;
    // Kept in memory, the further hits only count: the kind and the page
    // are already the last ones.
    if (i + 1 < times && gHitBatchDepth > 0) {
      const auto it = gKeptHits.find(HitsKey(dict));
      if (it != gKeptHits.end()) {
        it->second.count += times - i - 1;
        return;
      }
    }
  }
}

// Going through Put lets the value join the hits kept for this record, or be written directly when
// there are none.
void KeepLoggedValue(XARecordDatabase* owner, CosObj dict, int32_t key, CosObj value) {
  XACosDict(owner, dict).Put(key, value);
}

// Empties the table while the batch stays open, so later hits start from the newly stored counts.
// Unlike the destructor it lets exceptions out. The loop ends because WriteKeptHits erases the
// entry before it writes.
void XARecordHitBatch::WriteAll() {
  while (!gKeptHits.empty()) XACosDict::WriteKeptHits(gKeptHits.begin()->second.dict);
}

bool XACosDict::CountHit(int32_t countKey, int32_t kindKey, int32_t kind, int32_t pagesKey, bool addPage,
                         int32_t page, bool restartNegative) {
  // Returns false, with nothing counted, when the record's count is not already an integer; the
  // caller has to give a new record its starting count first. Hits join an existing entry only if
  // the keys, the restart rule and the owner all agree, because one entry is written with a single
  // set of these.
  KeptHits* kept = nullptr;
  if (gHitBatchDepth > 0) {
    const auto it = gKeptHits.find(HitsKey(fDict));
    if (it != gKeptHits.end() && it->second.countKey == countKey && it->second.kindKey == kindKey &&
        it->second.pagesKey == pagesKey && it->second.restartNegative == restartNegative &&
        it->second.owner == fOwner)
      kept = &it->second;
  }
  if (kept == nullptr) {
    if (!IsInt(countKey)) return false;  // also writes hits kept under other keys
    if (gHitBatchDepth == 0) {
      NoteDirectWrite();
      int32_t n = 0;
      GetInt(countKey, n);
      // With restartNegative a negative count becomes 1: -1 gives 1, not 0. Otherwise it goes up
      // by one and stays at INT32_MAX once there.
      n = n < 0 && restartNegative ? 1 : (n < INT32_MAX ? n + 1 : n);
      // The same order as in WriteKeptHits, kind, page, count. A kindKey of -1 stands for a record
      // without a kind.
      if (kindKey != -1) SetInt(kindKey, kind);
      if (addPage) AddToRangeList(pagesKey, page);
      SetInt(countKey, n);
      return true;
    }
    KeptHits fresh;
    fresh.owner = fOwner;
    fresh.dict = fDict;
    fresh.countKey = countKey;
    fresh.kindKey = kindKey;
    fresh.pagesKey = pagesKey;
    fresh.restartNegative = restartNegative;
    kept = &gKeptHits.emplace(HitsKey(fDict), std::move(fresh)).first->second;
  }
  if (gWriteLog != nullptr)
    gWriteLog->HitCounted(fOwner, fDict, {countKey, kindKey, kind, pagesKey, addPage, page, restartNegative});
  ++kept->count;
  // Only the last kind survives, just as repeated writes to the key would leave it.
  if (kindKey != -1) kept->kindSet = true, kept->kind = kind;
  if (addPage && (kept->pages.empty() || kept->pages.back() != page)) kept->pages.push_back(page);
  return true;
}

// ---- XAObjectRef -------------------------------------------------------------

void XAObjectRef::Build(int32_t p, const GArray<int32_t>& path1, const GArray<int32_t>& path2,
                        const GArray<int32_t>& path3, double x0, double y0, double x1, double y1) {
  page = p;
  // The paths are taken over whole here, but SetObjectRef stores only the last number of each.
  paths[0].Assign(path1);
  paths[1].Assign(path2);
  paths[2].Assign(path3);
  bbox[0] = x0, bbox[1] = y0, bbox[2] = x1, bbox[3] = y1;
}
void XAObjectRef::GetBBox(double out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = bbox[i];
}

// ---- opening -------------------------------------------------------------------

const std::vector<int32_t>& XACosDict::MatchingInstances(int32_t key) {
  // Three stores are tried before instances are examined: the selection held for the open batch,
  // the database's cache for this key and array length, and the reading kept per key, which only
  // has to be extended. The returned reference points into one of these, so it should not be held
  // across a call that may add an instance.
  if (gHitBatchDepth > 0) {
    const auto kept = gSelections.find({fOwner, key, 0});
    if (kept != gSelections.end()) return kept->second.selection;
  }
  // StoredRoot is used because Root would first write out the entries of all kept records, which
  // would undo the saving each time a record is opened.
  const CosObj array = CosDictGet(fOwner->StoredRoot(), ParamKeyToAtom(key));
  if (CosObjGetType(array) != CosArray) return kEmptySelection;
  const ASInt32 length = CosArrayLength(array);
  auto keep = [&](const std::vector<int32_t>& selection) -> const std::vector<int32_t>& {
    if (gHitBatchDepth == 0) return selection;
    // Within a batch the selection is copied together with its array, so that Pick can fetch an
    // instance without looking the array up again.
    KeptSelection& kept = gSelections[{fOwner, key, 0}];
    kept = KeptSelection{array, selection};
    return kept.selection;
  };
  if (const std::vector<int32_t>* cached = fOwner->FindCachedInstances(key, length)) return keep(*cached);
  std::vector<int32_t> selection;
  const int32_t v = RecordKeyVersion(key);
  if (v >= 0) {
    XARecordDatabase::KeptInstances& read = fOwner->KeptInstanceArrays()[key];
    // What was read stays valid only while the key holds the same array and that array has not
    // become shorter; otherwise reading starts again from the first element.
    if (!CosObjEqual(read.array, array) || read.instances.size() > static_cast<size_t>(length)) {
      read.array = array;
      read.instances.clear();
      read.selected = 0;
    }
    for (ASInt32 i = static_cast<ASInt32>(read.instances.size()); i < length; ++i) {
      const CosObj instance = CosArrayGet(array, i);
      // The type is remembered beside the instance, so that non-dictionaries keep their place in
      // the numbering but are skipped in the selection.
      read.instances.emplace_back(instance, CosObjGetType(instance) == CosDict);
    }
    // The selection is one pass over the instances in order: a key whose
    // records grow one by one (a record per font or spot name) goes on from
    // where the pass stood, instead of asking every instance again at each
    // new one, unless a version list was written since.
    if (read.version != v || read.versionListWrites != fOwner->VersionListWrites() || read.selected > length) {
      read.version = v;
      read.versionListWrites = fOwner->VersionListWrites();
      read.selected = 0;
      read.best = -1;
      read.selection.clear();
    }
    int32_t best = read.best;
    for (ASInt32 i = read.selected; i < length; ++i) {
      const auto& [instance, isDict] = read.instances[static_cast<size_t>(i)];
      if (!isDict) continue;
      int32_t e = EffectiveVersion(*fOwner, instance, v);
      // Only instances with the highest effective version are selected. For effective versions 1,
      // 2, 1, 2 the selection goes from [0] to [1], passes over position 2 and ends as [1, 3].
      if (e < best) e = -1;
      // This has to come before the comparison with best, which starts at -1 too; otherwise
      // unsuitable instances would be selected as equals.
      if (e == -1) continue;
      if (e == best) {
        read.selection.push_back(i);
      } else {
        read.selection.assign(1, i);
        best = e;
      }
    }
    read.best = best;
    read.selected = length;
    // A copy, since read.selection must stay as it is for the next pass to continue from.
    selection = read.selection;
  }
  // An empty selection for a key without a version is stored as well, so the question is not
  // worked out again for the same length.
  fOwner->StoreCachedInstances(key, length, std::move(selection));
  return keep(*fOwner->FindCachedInstances(key, length));
}

// Takes each dictionary in the array whatever its version list says, though the key itself must
// still have a version. Nothing is cached, so each call goes through the whole array.
std::vector<int32_t> XACosDict::PlainSelection(int32_t key) {
  std::vector<int32_t> selection;
  const CosObj array = CosDictGet(fOwner->StoredRoot(), ParamKeyToAtom(key));
  if (CosObjGetType(array) != CosArray || RecordKeyVersion(key) < 0) return selection;
  const ASInt32 length = CosArrayLength(array);
  for (ASInt32 i = 0; i < length; ++i)
    if (CosObjGetType(CosArrayGet(array, i)) == CosDict) selection.push_back(i);
  return selection;
}

// Turns a number within the selection into a position in the instance array. With the selection
// [1, 3], n = 1 gives index 3; n = 7 or n = -1 is out of range and falls back to the first, index
// 1. An empty selection gives the null object and index -1.
CosObj XACosDict::Pick(const std::vector<int32_t>& selection, int32_t key, int32_t n, int32_t& index) {
  if (selection.empty()) {
    index = -1;
    return CosNewNull();
  }
  if (n < 0 || n >= static_cast<int32_t>(selection.size())) n = 0;
  index = selection[n];
  if (gHitBatchDepth > 0) {
    const auto kept = gSelections.find({fOwner, key, 0});
    if (kept != gSelections.end()) return CosArrayGet(kept->second.array, index);
  }
  return CosArrayGet(CosDictGet(fOwner->StoredRoot(), ParamKeyToAtom(key)), index);
}

CosObj XACosDict::GetInstanceDict(int32_t key, int32_t n, int32_t& index) {
  return Pick(MatchingInstances(key), key, n, index);
}
CosObj XACosDict::GetInstanceDictAlt(int32_t key, int32_t n, int32_t& index) {
  return Pick(PlainSelection(key), key, n, index);
}

void XACosDict::OpenSelected(int32_t key, int32_t n, bool plain) {
  int32_t index = -1;
  const CosObj instance = plain ? GetInstanceDictAlt(key, n, index) : GetInstanceDict(key, n, index);
  // Without a match the record gets a new dictionary that is not stored in the document: reads
  // find nothing and writes are lost with it. Callers can tell this case by the current record
  // instance being -1.
  fDict = index >= 0 ? instance : CosNewDict(fOwner->Doc(), 0, 1);
  SetCurrentRecordInstance(index);
}

// Opens a record for writing: the first matching instance when there is one, else a new instance
// at the end of the array. With `append` or in report data mode a new one is added regardless, so
// both also bypass the instance remembered for the batch.
XACosDict XACosDict::OpenChild(XARecordDatabase* owner, int32_t key, bool append) {
  XACosDict d(owner, CosObj{});
  if (gHitBatchDepth > 0 && !append && !IsReportDataMode()) {
    const auto found = gOpened.find({owner, key, kOpenedForWriting});
    if (found != gOpened.end()) {
      d.fDict = found->second.dict;
      SetCurrentRecordInstance(found->second.index);
      return d;
    }
  }
  const ASAtom atom = ParamKeyToAtom(key);
  const CosObj root = owner->StoredRoot();
  // Read once: a key that is absent, or holds null, reads as the null
  // object (a check that adds a record per hit comes here for each).
  const CosObj array = CosDictGet(root, atom);
  const CosType arrayType = CosObjGetType(array);
  if (arrayType == CosNull) {
    // Any instance added changes what the numbers select.
    NoteDirectWrite();
    ForgetOpened();
    const CosObj made = CosNewArray(owner->Doc(), 1, 1);
    CosDictPut(root, atom, made);
    d.fDict = CosNewDict(owner->Doc(), 1, 1);
    CosArrayInsert(made, 0, d.fDict);
    // An empty kept record makes later setters collect their values in memory. The values reach
    // this dictionary when one of them is read, or when Dict or Root is called.
    if (owner->KeepsRecordEntries()) owner->KeptRecords().try_emplace(DictKey(d.fDict));
    SetCurrentRecordInstance(0);
    return d;
  }
  if (arrayType != CosArray) {
    // Not a record array: left alone; writes go to a dictionary stored nowhere.
    d.fDict = CosNewDict(owner->Doc(), 0, 1);
    SetCurrentRecordInstance(-1);
    return d;
  }
  if (!append && !IsReportDataMode()) {
    // An array may hold instances and still have none that suits the key's version; then a new one
    // is added below as well.
    int32_t index = -1;
    const CosObj instance = d.GetInstanceDict(key, 0, index);
    if (index >= 0) {
      d.fDict = instance;
      SetCurrentRecordInstance(index);
      if (gHitBatchDepth > 0) gOpened[{owner, key, kOpenedForWriting}] = {instance, index};
      return d;
    }
  }
  const ASInt32 length = CosArrayLength(array);
  NoteDirectWrite();
  ForgetOpened();
  d.fDict = CosNewDict(owner->Doc(), 1, 1);
  // Inserting at the old length appends, so the existing instances keep their positions and the
  // new index equals that length.
  CosArrayInsert(array, length, d.fDict);
  if (owner->KeepsRecordEntries()) owner->KeptRecords().try_emplace(DictKey(d.fDict));
  SetCurrentRecordInstance(length);
  return d;
}

// Opens the n-th matching instance and never adds one. An n out of range opens the first match, as
// Pick decides.
XACosDict XACosDict::OpenChildAt(XARecordDatabase* owner, int32_t key, int32_t n) {
  XACosDict d(owner, CosObj{});
  if (gHitBatchDepth > 0) {
    const auto found = gOpened.find({owner, key, n});
    if (found != gOpened.end()) {
      d.fDict = found->second.dict;
      SetCurrentRecordInstance(found->second.index);
      return d;
    }
  }
  d.CountChildren(key);
  d.OpenSelected(key, n, false);
  const int32_t index = GetCurrentRecordInstance();
  // Only stored instances are remembered. A stand-alone dictionary made because nothing matched is
  // different at each call and must not be handed out again.
  if (gHitBatchDepth > 0 && index >= 0) gOpened[{owner, key, n}] = {d.fDict, index};
  return d;
}

// Opens the first matching instance like OpenChild, but leaves the database unchanged when there
// is none.
XACosDict XACosDict::OpenChildRef(XARecordDatabase* owner, int32_t key) {
  XACosDict d(owner, CosObj{});
  d.OpenSelected(key, 0, false);
  return d;
}

// Here `index` is a position in the instance array, as GetCurrentRecordInstance returns it, not a
// number within the selection.
bool XACosDict::IsMatchingInstance(XARecordDatabase* owner, int32_t key, int32_t index) {
  XACosDict d(owner, CosObj{});
  for (int32_t i : d.MatchingInstances(key))
    if (i == index) return true;
  return false;
}

void XACosDict::SelectChild(int32_t key, int32_t n) { OpenSelected(key, n, false); }
void XACosDict::SelectChildAlt(int32_t key, int32_t n) { OpenSelected(key, n, true); }
int32_t XACosDict::CountChildren(int32_t key) { return static_cast<int32_t>(MatchingInstances(key).size()); }
int32_t XACosDict::CountChildrenAlt(int32_t key) { return static_cast<int32_t>(PlainSelection(key).size()); }

// Returns to a record found earlier without searching again. The cheap comparisons come first:
// same database, number within `count`, same setting, and no version list written since, as that
// could renumber the selection. Then the instance with that number must still be the same
// dictionary, which also catches the fallback to the first match for a number out of range.
bool XAFoundRecord::Reselect(XARecordDatabase* owner, XACosDict& record, int32_t key, int32_t count,
                             int64_t setting) const {
  if (owner == nullptr || owner != fOwner || fIndex < 0 || fIndex >= count || setting != fSetting ||
      fVersionListWrites != owner->VersionListWrites())
    return false;
  // Selection happens on a copy, so the caller's record is untouched when the answer is false. The
  // current record instance does change either way, through SelectChild.
  XACosDict kept = record;
  kept.SelectChild(key, fIndex);
  if (!(kept.fDict == fDict)) return false;
  record = kept;
  return true;
}

// Remembers a record for Reselect. A null owner is allowed and makes the later Reselect refuse.
void XAFoundRecord::Keep(XARecordDatabase* owner, const XACosDict& record, int32_t index, int64_t setting) {
  fOwner = owner;
  fSetting = setting;
  fIndex = index;
  fDict = record.fDict;
  fVersionListWrites = owner != nullptr ? owner->VersionListWrites() : 0;
}

// ---- values --------------------------------------------------------------------

// An absent key reads as the null object.
CosObj XACosDict::Value(int32_t key) const {
  if (XARecordDatabase::KeptRecord* kept = Kept()) {
    // Keys not kept were written directly (the version list).
    for (const XARecordDatabase::KeptEntry& entry : kept->entries) {
      if (entry.key == key) {
        // Writing removes the kept record, and with it the entries this loop runs over, so the
        // loop must stop at once. The value is then read from the dictionary below.
        WriteKept();
        break;
      }
    }
  }
  if (!gKeptHits.empty()) {
    const auto it = gKeptHits.find(HitsKey(fDict));
    if (it != gKeptHits.end()) {
      const KeptHits& kept = it->second;
      // The true values of these keys depend on the stored ones and the hits together, so the hits
      // are written first and the read goes on to the dictionary. Other keys are answered from
      // memory without ending the collection.
      if (key == kept.countKey || key == kept.kindKey || key == kept.pagesKey) {
        WriteKeptHits(fDict);
      } else {
        for (const auto& put : kept.puts)
          if (put.first == key) return put.second;
      }
    }
  }
  // A record that keeps its entries holds none of them in its dictionary
  // but the version list: an absent key needs no read there (a check that
  // adds a record per hit asks each new record for its count).
  if (key != kRecordVersionKey && Kept() != nullptr) return CosObj{};
  return CosDictGet(fDict, ParamKeyToAtom(key));
}
// Every value put here is direct (the setters make them): kept, it is made
// again or copied wherever the record is written.
void XACosDict::Put(int32_t key, CosObj value) {
  // The version list is never kept here, because EffectiveVersion reads it straight from the
  // dictionary when instances are selected.
  if (key != kRecordVersionKey) {
    if (XARecordDatabase::KeptRecord* kept = Kept()) {
      XARecordDatabase::KeptEntry entry{key, XARecordDatabase::KeptEntry::kObject, 0, 0, value};
      KeepEntry(*kept, entry);
      return;
    }
  }
  // The remembered reading of the old list would otherwise go on deciding which instances match.
  if (key == kRecordVersionKey && fOwner != nullptr) fOwner->ForgetVersionList(DictKey(fDict));
  if (!gKeptHits.empty()) {
    const auto it = gKeptHits.find(HitsKey(fDict));
    if (it != gKeptHits.end()) {
      KeptHits& kept = it->second;
      // A key the hits write goes after them, and further hits after it; the
      // version list is read directly when instances are selected.
      if (key == kept.countKey || key == kept.kindKey || key == kept.pagesKey || key == kRecordVersionKey) {
        // Control then falls through to the direct write, so the new value replaces what the hits
        // have just written.
        WriteKeptHits(fDict);
      } else {
        if (gWriteLog != nullptr) gWriteLog->ValueKept(fOwner, fDict, key, value);
        for (auto& put : kept.puts) {
          // One value per key: a later one takes the place of the earlier, as it would in the
          // dictionary.
          if (put.first == key) {
            put.second = value;
            return;
          }
        }
        kept.puts.emplace_back(key, value);
        return;
      }
    }
  }
  NoteDirectWrite();
  CosDictPut(fDict, ParamKeyToAtom(key), value);
}
// The handle lets a caller read past Value, so both pending layers are written before it is given
// out.
CosObj XACosDict::Dict() const {
  WriteKept();
  if (!gKeptHits.empty()) WriteKeptHits(fDict);
  return fDict;
}

// ---- entries kept for records made here ------------------------------------------

XARecordDatabase::KeptRecord* XACosDict::Kept() const {
  if (fOwner == nullptr) return nullptr;
  auto& records = fOwner->KeptRecords();
  if (records.empty()) return nullptr;
  const auto it = records.find(DictKey(fDict));
  return it != records.end() ? &it->second : nullptr;
}

// Holds at most one entry per key. An object reference that is replaced leaves its old element in
// `refs`, so the indexes of the others stay valid.
void XACosDict::KeepEntry(XARecordDatabase::KeptRecord& kept, const XARecordDatabase::KeptEntry& entry) {
  NoteDirectWrite();
  for (XARecordDatabase::KeptEntry& e : kept.entries) {
    if (e.key == entry.key) {
      e = entry;
      return;
    }
  }
  kept.entries.push_back(entry);
}

namespace {
// A located object as a record stores it: [/1 page last1 last2 last3 x0 y0
// x1 y1], with `tag` the name 1 and each box value as `real` makes it.
template <class Real>
CosObj ObjectRefArray(CosDoc doc, const XARecordDatabase::KeptObjectRef& ref, CosObj tag, Real real) {
  const CosObj a = CosNewArray(doc, 0, 9);
  CosArrayPut(a, 0, tag);
  CosArrayPut(a, 1, CosNewInteger(doc, 0, ref.page));
  for (int p = 0; p < 3; ++p) CosArrayPut(a, 2 + p, CosNewInteger(doc, 0, ref.last[p]));
  for (int i = 0; i < 4; ++i) CosArrayPut(a, 5 + i, real(ref.bbox[i]));
  return a;
}

XARecordDatabase::KeptObjectRef KeptRefOf(const XAObjectRef& value) {
  XARecordDatabase::KeptObjectRef ref{
      value.page, {-1, -1, -1}, {value.bbox[0], value.bbox[1], value.bbox[2], value.bbox[3]}};
  // Only the last number of each path is kept, and an empty path becomes -1. The path 4, 7, 2 is
  // stored as 2.
  for (int p = 0; p < 3; ++p)
    if (!value.paths[p].IsEmpty()) ref.last[p] = value.paths[p][value.paths[p].Count() - 1];
  return ref;
}

// Writes a record's kept entries through `record` (a record without kept
// entries of its own), making names and references in its document and
// putting each object as `object` answers for it.
void WriteEntries(XACosDict& record, const XARecordDatabase::KeptRecord& kept,
                  const std::function<void(int32_t, CosObj)>& object) {
  for (const XARecordDatabase::KeptEntry& entry : kept.entries) {
    switch (entry.kind) {
      case XARecordDatabase::KeptEntry::kName: {
        record.SetName(entry.key, ParamKeyRef{entry.number});
        break;
      }
      case XARecordDatabase::KeptEntry::kInteger:
        record.SetInt(entry.key, entry.number);
        break;
      case XARecordDatabase::KeptEntry::kObjectRef: {
        const XARecordDatabase::KeptObjectRef& r = kept.refs[entry.ref];
        XAObjectRef ref;
        ref.page = r.page;
        // -1 turns back into an empty path, which KeptRefOf maps to -1 again, so the stored array
        // is the same as if it had been written directly.
        for (int p = 0; p < 3; ++p)
          if (r.last[p] != -1) ref.paths[p].Append(r.last[p]);
        for (int i = 0; i < 4; ++i) ref.bbox[i] = r.bbox[i];
        record.SetObjectRef(entry.key, ref);
        break;
      }
      case XARecordDatabase::KeptEntry::kObject:
        object(entry.key, entry.object);
        break;
    }
  }
}
// The entries `owner` keeps for the record `dict`, taken out of its table
// (the writes that follow go to the document), or none.
std::optional<XARecordDatabase::KeptRecord> TakeKept(XARecordDatabase* owner, CosObj dict) {
  if (owner == nullptr || owner->KeptRecords().empty()) return std::nullopt;
  auto& records = owner->KeptRecords();
  const auto it = records.find(DictKey(dict));
  if (it == records.end()) return std::nullopt;
  XARecordDatabase::KeptRecord kept = std::move(it->second);
  records.erase(it);
  return kept;
}
}  // namespace

void XACosDict::WriteKept() const {
  const std::optional<XARecordDatabase::KeptRecord> kept = TakeKept(fOwner, fDict);
  if (!kept) return;
  // The entries are out of the table by now, so the setters called on this record reach the
  // document instead of keeping the values a second time.
  XACosDict record(fOwner, fDict);
  WriteEntries(record, *kept, [&](int32_t key, CosObj value) { record.Put(key, value); });
}

// Gives the handle with its kept entries written. Hits gathered in a batch are not written here,
// unlike in Dict.
CosObj XACosDict::WrittenInstance(XARecordDatabase* owner, CosObj dict) {
  XACosDict(owner, dict).WriteKept();
  return dict;
}

CosObj XARecordDatabase::Root() const {
  // Writing what the records keep changes none of their values.
  XACosDict::WriteKeptEntries(const_cast<XARecordDatabase*>(this));
  return StoredRoot();
}

void XACosDict::WriteKeptEntries(XARecordDatabase* owner) {
  if (owner == nullptr) return;
  // Each pass takes one record out of the table, so the loop ends when it is empty. The first
  // element is fetched anew each time, since the erase invalidates iterators.
  while (!owner->KeptRecords().empty()) {
    XACosDict(owner, CosObjFromWords(owner->KeptRecords().begin()->first)).WriteKept();
  }
}

void XACosDict::MoveKeptEntries(XARecordDatabase* from, CosObj instance, XARecordDatabase* to, CosObj target,
                                const std::function<CosObj(CosObj)>& shared, MovedValues& values) {
  // Taking the entries empties the source's table for this instance: they go to `target` and are
  // not written to the source dictionary.
  const std::optional<XARecordDatabase::KeptRecord> kept = TakeKept(from, instance);
  if (!kept) return;
  // Written as the setters write them into a record of `to` that keeps
  // nothing (its own dictionary, made for this move, counts no hits), but
  // each name and number made once for the whole move.
  const CosDoc doc = to->Doc();
  auto name = [&](ASAtom atom) {
    auto [it, added] = values.names.try_emplace(atom);
    if (added) it->second = CosNewName(doc, 0, atom);
    return it->second;
  };
  auto real = [&](double v) {
    const ASFixed f = DoubleToFixed(v);
    // The table is keyed by the fixed-point value, so two doubles that convert to the same one
    // share a single object.
    auto [it, added] = values.reals.try_emplace(f);
    if (added) it->second = CosNewFixed(doc, 0, f);
    return it->second;
  };
  NoteDirectWrite();
  for (const XARecordDatabase::KeptEntry& entry : kept->entries) {
    CosObj value{};
    switch (entry.kind) {
      case XARecordDatabase::KeptEntry::kName:
        value = name(ParamKeyRef{entry.number}.ToAtom());
        break;
      case XARecordDatabase::KeptEntry::kInteger:
        value = CosNewInteger(doc, 0, entry.number);
        break;
      case XARecordDatabase::KeptEntry::kObjectRef:
        value = ObjectRefArray(doc, kept->refs[entry.ref], name(ASAtomFromString("1")), real);
        break;
      case XARecordDatabase::KeptEntry::kObject:
        // A shared array goes through the callback, so that records sharing it before the move can
        // share its counterpart afterwards. An integer is simply made anew, and anything else is
        // copied into the target document, as an object of one document cannot be stored in
        // another.
        if (from->IsSharedArray(entry.object))
          value = shared(entry.object);
        else if (CosObjGetType(entry.object) == CosInteger)
          value = CosNewInteger(doc, 0, CosIntegerValue(entry.object));
        else
          value = CosObjCopy(entry.object, doc, true);
        break;
    }
    if (entry.key == kRecordVersionKey)
      XACosDict(to, target).Put(entry.key, value);  // the list's cached reading goes
    else
      CosDictPut(target, ParamKeyToAtom(entry.key), value);
  }
}
CosObj XACosDict::NewArray(int32_t n) { return CosNewArray(fOwner->Doc(), 0, n); }

template <class Fill>
CosObj XACosDict::SharedArray(const XARecordDatabase::SharedArrayValue& value, Fill fill) {
  // Written as a new array's values would be (a logged walk sees the write).
  NoteDirectWrite();
  // The fill callback runs only when no array with this value exists yet. The array may then sit
  // in several records, so nobody may change it in place.
  CosObj array = fOwner->FindSharedArray(value);
  if (array == CosObj{}) {
    array = NewArray(3);
    fill(array);
    fOwner->KeepSharedArray(value, array);
  }
  return array;
}

void XACosDict::SetBool(int32_t key, bool value) { Put(key, CosNewBoolean(fOwner->Doc(), 0, value)); }
void XACosDict::SetInt(int32_t key, int32_t value) {
  // Kept by value, as names are: a record's count and kind need no host
  // object until the record is written or moved.
  if (key != kRecordVersionKey) {
    if (XARecordDatabase::KeptRecord* kept = Kept()) {
      KeepEntry(*kept, {key, XARecordDatabase::KeptEntry::kInteger, value, 0, CosObj{}});
      return;
    }
  }
  Put(key, CosNewInteger(fOwner->Doc(), 0, value));
}
void XACosDict::SetReal(int32_t key, double value) {
  // The value is stored in fixed point, so GetReal can return a slightly different number than was
  // set.
  Put(key, CosNewFixed(fOwner->Doc(), 0, DoubleToFixed(value)));
}
void XACosDict::SetName(int32_t key, const ParamKeyRef& value) {
  // Only the number of the name is kept; its atom is looked up when the record is written or
  // moved.
  if (XARecordDatabase::KeptRecord* kept = Kept()) {
    KeepEntry(*kept, {key, XARecordDatabase::KeptEntry::kName, value.key, 0, CosObj{}});
    return;
  }
  Put(key, CosNewName(fOwner->Doc(), 0, value.ToAtom()));
}
void XACosDict::SetText(int32_t key, const GText& value) {
  GBytes bytes;
  // Text is encoded into PDF string bytes first and stored like any other string.
  EncodePdfTextString(value, bytes);
  SetString(key, bytes);
}
void XACosDict::SetString(int32_t key, const GBytes& value) {
  const char* d = reinterpret_cast<const char*>(value.Data());
  Put(key, CosNewString(fOwner->Doc(), 0, d != nullptr ? d : "", value.Length()));
}
void XACosDict::SetIntList(int32_t key, const GArray<int32_t>& value) {
  const CosObj a = NewArray(value.Count());
  for (int i = 0; i < value.Count(); ++i) PutArrayInt(a, i, value[i]);
  Put(key, a);
}
void XACosDict::SetRealList(int32_t key, const GArray<double>& value) {
  const CosObj a = NewArray(value.Count());
  for (int i = 0; i < value.Count(); ++i) PutArrayReal(a, i, value[i]);
  Put(key, a);
}
void XACosDict::SetStringList(int32_t key, const GArray<GBytes>& value) {
  const CosObj a = NewArray(value.Count());
  for (int i = 0; i < value.Count(); ++i) {
    const char* d = reinterpret_cast<const char*>(value[i].Data());
    CosArrayPut(a, i, CosNewString(fOwner->Doc(), 0, d != nullptr ? d : "", value[i].Length()));
  }
  Put(key, a);
}
void XACosDict::SetRangeList(int32_t key, const GRangeList& value) {
  int32_t onlyFirst = 0, onlyCount = 0;
  // onlyCount stays 0 unless the list has exactly one range, so the shared form below is taken for
  // a single page alone. Page 7 gives the shared array [/0 7 1].
  if (value.Count() == 1) value.GetRange(0, onlyFirst, onlyCount);
  // A record's first page, the list most records keep: one array per page.
  if (onlyCount == 1 && fOwner != nullptr) {
    Put(key, SharedArray({kSharedPageList, onlyFirst, 1}, [&](CosObj a) {
          CosArrayPut(a, 0, CosNewName(fOwner->Doc(), 0, ASAtomFromString("0")));
          PutArrayInt(a, 1, onlyFirst);
          PutArrayInt(a, 2, 1);
        }));
    return;
  }
  // The tag name 0, then a first value and a count for each range: 3 to 5 and 9 become [/0 3 3 9
  // 1]. An empty list is stored as the tag alone and reads back as empty.
  const CosObj a = NewArray(1 + 2 * value.Count());
  CosArrayPut(a, 0, CosNewName(fOwner->Doc(), 0, ASAtomFromString("0")));
  for (int i = 0; i < value.Count(); ++i) {
    int32_t first = 0, count = 0;
    value.GetRange(i, first, count);
    PutArrayInt(a, 1 + 2 * i, first);
    PutArrayInt(a, 2 + 2 * i, count);
  }
  Put(key, a);
}
bool XACosDict::AddToRangeList(int32_t key, int32_t value) {
  // A record gains its pages in order: a page at or past the last range
  // extends that range or adds one at the end of the stored array, so that
  // a hit costs the same whatever the number of ranges and makes no new
  // array. Any other case reads the whole list and writes it anew.
  const CosObj v = Value(key);
  const ASInt32 n = CosObjGetType(v) == CosArray ? CosArrayLength(v) : 0;
  // A shared list is not changed in place (the list with the page added is
  // never one page alone, so it is the record's own).
  if (n >= 3 && !(fOwner != nullptr && fOwner->IsSharedArray(v)) && n % 2 == 1 && IsTagName(CosArrayGet(v, 0), "0")) {
    const CosObj firstObj = CosArrayGet(v, n - 2), countObj = CosArrayGet(v, n - 1);
    if (CosObjGetType(firstObj) == CosInteger && CosObjGetType(countObj) == CosInteger) {
      // 64 bits, because first + count may exceed the 32-bit range.
      const int64_t first = CosIntegerValue(firstObj), count = CosIntegerValue(countObj);
      const int64_t last = first + count - 1;
      // The upper limit on count leaves room for the count + 1 stored below.
      if (count > 0 && count < INT32_MAX && value >= first) {
        if (value <= last) return false;
        if (value == last + 1) {
          // The array already belongs to the record, so changing its element is enough and no Put
          // is needed.
          PutArrayInt(v, n - 1, static_cast<int32_t>(count + 1));
          return true;
        }
        NoteDirectWrite();
        CosArrayInsert(v, n, CosNewInteger(fOwner->Doc(), 0, value));
        CosArrayInsert(v, n + 1, CosNewInteger(fOwner->Doc(), 0, 1));
        return true;
      }
    }
  }
  GRangeList list;
  // An absent key leaves the list empty, so the first page of a record comes this way and is
  // stored through SetRangeList, as a shared array when there is an owner.
  GetRangeList(key, list);
  if (list.Contains(value)) return false;
  list.Add(value);
  SetRangeList(key, list);
  return true;
}
void XACosDict::SetObjectRef(int32_t key, const XAObjectRef& value) {
  if (XARecordDatabase::KeptRecord* kept = Kept()) {
    // The entry holds an index rather than a pointer, because the vector may move its elements as
    // it grows.
    kept->refs.push_back(KeptRefOf(value));
    const auto index = static_cast<uint32_t>(kept->refs.size() - 1);
    KeepEntry(*kept, {key, XARecordDatabase::KeptEntry::kObjectRef, 0, index, CosObj{}});
    return;
  }
  const CosDoc doc = fOwner->Doc();
  NoteDirectWrite();
  Put(key, ObjectRefArray(doc, KeptRefOf(value), CosNewName(doc, 0, ASAtomFromString("1")),
                          [&](double v) { return CosNewFixed(doc, 0, DoubleToFixed(v)); }));
}
void XACosDict::SetOPIInfo(int32_t key, const XAOPIInfo& value) {
  // VisitOPI takes a non-const reference to serve the reader too, so it is given a copy.
  XAOPIInfo copy = value;
  OPIWriter writer{fOwner->Doc(), NewArray(kOPIElements)};
  CosArrayPut(writer.array, 0, CosNewName(fOwner->Doc(), 0, ASAtomFromString("3")));
  VisitOPI(copy, writer);
  Put(key, writer.array);
}

// Like the other scalar getters, returns false and leaves `out` alone when the key is absent or
// holds another type.
bool XACosDict::GetBool(int32_t key, bool& out) const {
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosBoolean) return false;
  out = CosBooleanValue(v) != 0;
  return true;
}
bool XACosDict::GetInt(int32_t key, int32_t& out) const {
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosInteger) return false;
  out = CosIntegerValue(v);
  return true;
}
bool XACosDict::GetReal(int32_t key, double& out) const {
  const CosObj v = Value(key);
  // An integer is accepted as well as a real, so whole numbers stored as integers read fine.
  if (!CosIsNumber(v)) return false;
  out = CosNumberValue(v);
  return true;
}
bool XACosDict::GetName(int32_t key, ParamKeyRef& out) const {
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosName) return false;
  out.SetFromAtom(CosNameValue(v));
  return true;
}
bool XACosDict::GetText(int32_t key, GText& out) const {
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosString) return false;
  CosObjToText(v, out);
  return true;
}
bool XACosDict::GetString(int32_t key, GBytes& out) const {
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosString) return false;
  ASInt32 n = 0;
  const char* s = CosStringValue(v, &n);
  out.Assign(s, n);
  if (n == 0) out.SetLength(0);
  return true;
}
// Values are appended to what `out` already holds. An element of another type makes the answer
// false, but the ones before it have been appended by then. GetRealList and GetStringList work the
// same way.
bool XACosDict::GetIntList(int32_t key, GArray<int32_t>& out) const {
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosArray) return false;
  for (ASInt32 i = 0, n = CosArrayLength(v); i < n; ++i) {
    const CosObj e = CosArrayGet(v, i);
    if (CosObjGetType(e) != CosInteger) return false;
    out.Append(CosIntegerValue(e));
  }
  return true;
}
bool XACosDict::GetRealList(int32_t key, GArray<double>& out) const {
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosArray) return false;
  for (ASInt32 i = 0, n = CosArrayLength(v); i < n; ++i) {
    const CosObj e = CosArrayGet(v, i);
    if (!CosIsNumber(e)) return false;
    out.Append(CosNumberValue(e));
  }
  return true;
}
bool XACosDict::GetStringList(int32_t key, GArray<GBytes>& out) const {
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosArray) return false;
  for (ASInt32 i = 0, n = CosArrayLength(v); i < n; ++i) {
    const CosObj e = CosArrayGet(v, i);
    if (CosObjGetType(e) != CosString) return false;
    ASInt32 len = 0;
    const char* s = CosStringValue(e, &len);
    GBytes bytes(s, len);
    out.Append(bytes);
  }
  return true;
}
bool XACosDict::GetRangeList(int32_t key, GRangeList& out) const {
  // Cleared before the checks, so a false answer leaves either an empty list or the ranges read
  // ahead of the first bad pair.
  out.Clear();
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosArray || CosArrayLength(v) < 1 || !IsTagName(CosArrayGet(v, 0), "0")) return false;
  // Whole-number division drops an unpaired last element: a length of 4 gives one pair.
  const ASInt32 pairs = (CosArrayLength(v) - 1) / 2;
  for (ASInt32 p = 0; p < pairs; ++p) {
    const CosObj first = CosArrayGet(v, 1 + 2 * p), count = CosArrayGet(v, 2 + 2 * p);
    if (CosObjGetType(first) != CosInteger || CosObjGetType(count) != CosInteger) return false;
    out.AddSpan(CosIntegerValue(first), CosIntegerValue(count));
  }
  return true;
}
// Checks the complete shape that ObjectRefArray writes: nine elements, the tag 1, four integers
// and four numbers. GetObjectRef relies on this and reads the elements without further tests.
bool XACosDict::HasObjectRef(int32_t key) const {
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosArray || CosArrayLength(v) != 9 || !IsTagName(CosArrayGet(v, 0), "1")) return false;
  for (ASInt32 i = 1; i <= 4; ++i)
    if (CosObjGetType(CosArrayGet(v, i)) != CosInteger) return false;
  for (ASInt32 i = 5; i <= 8; ++i)
    if (!CosIsNumber(CosArrayGet(v, i))) return false;
  return true;
}
bool XACosDict::GetObjectRef(int32_t key, XAObjectRef& out) const {
  if (!HasObjectRef(key)) return false;
  const CosObj v = Value(key);
  out.page = CosIntegerValue(CosArrayGet(v, 1));
  for (int p = 0; p < 3; ++p) {
    out.paths[p].RemoveAll();
    // Each path comes back with exactly one number, the stored last one. A path that was empty
    // when stored returns as the single value -1.
    out.paths[p].Append(CosIntegerValue(CosArrayGet(v, 2 + p)));
  }
  for (int i = 0; i < 4; ++i) out.bbox[i] = CosNumberValue(CosArrayGet(v, 5 + i));
  return true;
}
bool XACosDict::GetOPIInfo(int32_t key, XAOPIInfo& out) const {
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosArray || CosArrayLength(v) < 1 || !IsTagName(CosArrayGet(v, 0), "3")) return false;
  OPIReader reader{v, CosArrayLength(v)};
  VisitOPI(out, reader);
  // A false answer can leave `out` filled up to the field that failed, so callers should start
  // from a fresh value.
  return reader.ok;
}

bool XACosDict::IsBool(int32_t key) const { return CosObjGetType(Value(key)) == CosBoolean; }
bool XACosDict::IsInt(int32_t key) const { return CosObjGetType(Value(key)) == CosInteger; }
bool XACosDict::IsName(int32_t key) const { return CosObjGetType(Value(key)) == CosName; }
// An empty array passes. Unlike GetIntList, nothing is collected.
bool XACosDict::IsIntArray(int32_t key) const {
  const CosObj v = Value(key);
  if (CosObjGetType(v) != CosArray) return false;
  for (ASInt32 i = 0, n = CosArrayLength(v); i < n; ++i)
    if (CosObjGetType(CosArrayGet(v, i)) != CosInteger) return false;
  return true;
}

// Writes into the array itself and not through Put, so the log is told here.
void XACosDict::PutArrayInt(CosObj array, int32_t index, int32_t value) {
  NoteDirectWrite();
  CosArrayPut(array, index, CosNewInteger(fOwner->Doc(), 0, value));
}
void XACosDict::PutArrayReal(CosObj array, int32_t index, double value) {
  NoteDirectWrite();
  CosArrayPut(array, index, CosNewFixed(fOwner->Doc(), 0, DoubleToFixed(value)));
}

void XACosDict::SetVersionRange(int32_t first, int32_t second) {
  auto fill = [&](CosObj a) {
    PutArrayInt(a, 0, first);
    // A second value of -1 means there is only one version, and the array then has a single
    // element.
    if (second != -1) PutArrayInt(a, 1, second);
  };
  if (fOwner == nullptr) {
    const CosObj a = NewArray(second == -1 ? 1 : 2);
    fill(a);
    Put(kRecordVersionKey, a);
    return;
  }
  // Records with the same two versions share one array, and passing through Put makes the
  // remembered version list of this instance be read again.
  Put(kRecordVersionKey, SharedArray({kSharedVersionRange, first, second}, fill));
}


// Applies the same search from the end to this record alone: with [1 4] and v = 3 the 4 is too
// high and the answer is 1. A record without a list counts as version 1 only when v is at least 1;
// otherwise, and when nothing suits, the answer is -1.
int32_t XACosDict::GetVersion(int32_t v) const {
  const CosObj list = Value(kRecordVersionKey);
  if (CosObjGetType(list) == CosNull) return v < 1 ? -1 : 1;
  if (CosObjGetType(list) != CosArray) return -1;
  for (ASInt32 i = CosArrayLength(list) - 1; i >= 0; --i) {
    const CosObj e = CosArrayGet(list, i);
    if (CosObjGetType(e) == CosInteger && CosIntegerValue(e) <= v) return CosIntegerValue(e);
  }
  return -1;
}
