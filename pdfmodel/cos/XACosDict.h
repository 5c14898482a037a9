// Report records: the report database's root dictionary maps integer keys
// (base-62 names) to arrays of instance dictionaries, each tagged with a
// version list under key 29. An accessor is opened on one instance and reads
// and writes typed values under further integer keys.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GRangeList.h"
#include "foundation/base/GText.h"
#include "pdfmodel/cos/XAOPIInfo.h"
#include "pdfmodel/cos/XAParamStore.h"
#include "platform/hostapi/Cos.h"

inline constexpr int32_t kRecordVersionKey = 29;

// The database the records live in: its Cos document, its root dictionary
// and its cache of instance selections. The report database is one.
class XARecordDatabase {
 public:
  virtual ~XARecordDatabase() = default;
  virtual CosDoc Doc() const = 0;
  // The root dictionary with every record written whole, for readers that
  // go to the records' dictionaries directly.
  CosObj Root() const;
  // The root as it stands, records that still keep entries among them: for
  // XACosDict, and for readers of the keys alone.
  virtual CosObj StoredRoot() const = 0;
  // The cached selection of a key when it was stored for the same array
  // length, else null.
  virtual const std::vector<int32_t>* FindCachedInstances(int32_t key, int32_t arrayLength) const = 0;
  // Stores the selection for the key and length, replacing an older one.
  virtual void StoreCachedInstances(int32_t key, int32_t arrayLength, std::vector<int32_t> selection) = 0;

  // The version list (key 29) of each instance read while selecting, by its
  // dictionary: a key whose records grow one by one has its selection made
  // again at every new instance. XACosDict forgets an instance's list when
  // it writes one.
  struct VersionList {
    bool absent = false;    // no list: version 1
    bool array = false;     // else not an array: no version
    std::vector<int32_t> integers;
  };
  std::unordered_map<uint64_t, VersionList>& KeptVersionLists() { return fVersionLists; }
  // Forgets the kept list of an instance whose list is written.
  void ForgetVersionList(uint64_t instance) {
    fVersionLists.erase(instance);
    ++fVersionListWrites;
  }
  uint64_t VersionListWrites() const { return fVersionListWrites; }
  // The instances of each key's array read while selecting, with whether
  // each is a dictionary: instances are only ever added at the end. The
  // selection made of the first `selected` of them for a version goes on
  // with the instances added since, while no version list was written.
  struct KeptInstances {
    CosObj array;
    std::vector<std::pair<CosObj, bool>> instances;
    int32_t version = -1;
    uint64_t versionListWrites = 0;
    ASInt32 selected = 0;
    int32_t best = -1;
    std::vector<int32_t> selection;
  };
  std::unordered_map<int32_t, KeptInstances>& KeptInstanceArrays() { return fInstanceArrays; }

  // Arrays whose value many records hold alike (a version range, the one
  // page of a record's first hit): made once and put into each record, as
  // the host keeps a number or a name once. Nothing changes such an array in
  // place; a record that needs another value gets an array of its own.
  struct SharedArrayValue {
    int32_t kind, first, second;
    bool operator==(const SharedArrayValue&) const = default;
  };
  // The array kept for the value, else null.
  CosObj FindSharedArray(const SharedArrayValue& value) const;
  void KeepSharedArray(const SharedArrayValue& value, CosObj array);
  // An array that records share without being kept for a value (copies of
  // another database's shared arrays): also never changed in place.
  void NoteSharedArray(CosObj array);
  bool IsSharedArray(CosObj array) const;
  // Forgets the arrays kept: the records holding them are let go.
  void ForgetSharedArrays() {
    fSharedArrays.clear();
    fSharedArrayHandles.clear();
  }

  // The entries of a record instance made here, collected until something
  // reads that record or it moves to another database, then written once:
  // a check that adds a record per hit never builds them in this
  // database's document only to have them copied into the report's. The
  // version list (key 29) is written at once, as selecting instances reads
  // it directly. XACosDict keeps them and writes a record's before it reads
  // it; Root() writes them all.
  struct KeptEntry {
    enum Kind : uint8_t { kObject, kName, kObjectRef, kInteger };
    int32_t key;
    Kind kind;
    // kName: the name's key; kInteger: the integer (each made where the
    // entry is written).
    int32_t number;
    uint32_t ref;   // kObjectRef: index into the record's references
    CosObj object;  // kObject: a value made in this database's document
  };
  // A located object as a record stores it: its page, the last index of
  // each path and its box.
  struct KeptObjectRef {
    int32_t page;
    int32_t last[3];
    double bbox[4];
  };
  struct KeptRecord {
    std::vector<KeptEntry> entries;
    std::vector<KeptObjectRef> refs;
  };
  std::unordered_map<uint64_t, KeptRecord>& KeptRecords() { return fKeptRecords; }
  // Off unless asked for: a database that keeps entries must be read
  // through XACosDict or Root(), or moved, before it goes; what it still
  // keeps then goes with it. A run's scratch database, read by the report
  // writer and moved into the report, is one.
  void SetKeepsRecordEntries(bool on) { fKeepsRecordEntries = on; }
  bool KeepsRecordEntries() const { return fKeepsRecordEntries; }

 private:
  struct SharedArrayHash {
    size_t operator()(const SharedArrayValue& v) const {
      return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(v.first)) << 32) ^
                                   static_cast<uint32_t>(v.second) ^ (static_cast<uint64_t>(v.kind) << 60));
    }
  };
  std::unordered_map<SharedArrayValue, CosObj, SharedArrayHash> fSharedArrays;
  std::unordered_set<uint64_t> fSharedArrayHandles;
  std::unordered_map<uint64_t, VersionList> fVersionLists;
  uint64_t fVersionListWrites = 0;
  std::unordered_map<int32_t, KeptInstances> fInstanceArrays;
  std::unordered_map<uint64_t, KeptRecord> fKeptRecords;
  bool fKeepsRecordEntries = false;
};

// The array index of the record instance opened last (-1 for none), which
// the report writer reads when it lists results.
void SetCurrentRecordInstance(int32_t index);
int32_t GetCurrentRecordInstance();
// The report's append-records mode: while on, opening a record for writing
// always appends a new instance.
bool IsReportDataMode();
void SetReportDataMode(bool on);

// A located page object: page, three index paths through nested containers,
// and its bounding box.
class XAObjectRef {
 public:
  XAObjectRef() = default;
  void Build(int32_t page, const GArray<int32_t>& path1, const GArray<int32_t>& path2,
             const GArray<int32_t>& path3, double x0, double y0, double x1, double y1);
  void GetBBox(double out[4]) const;

  int32_t page = 0;
  GArray<int32_t> paths[3];
  double bbox[4] = {0, 0, 0, 0};
};

struct XARecordHitArgs;

class XACosDict {
 public:
  // Opens for writing: creates the array and an instance when needed;
  // appends when asked or in the report's append mode.
  static XACosDict OpenChild(XARecordDatabase* owner, int32_t key, bool append);
  // Opens instance n of the version selection for reading; an empty scratch
  // dictionary when there is none.
  static XACosDict OpenChildAt(XARecordDatabase* owner, int32_t key, int32_t n);
  static XACosDict OpenChildRef(XARecordDatabase* owner, int32_t key);
  static bool IsMatchingInstance(XARecordDatabase* owner, int32_t key, int32_t index);

  void SelectChild(int32_t key, int32_t n);
  void SelectChildAlt(int32_t key, int32_t n);
  int32_t CountChildren(int32_t key);
  int32_t CountChildrenAlt(int32_t key);
  CosObj GetInstanceDict(int32_t key, int32_t n, int32_t& index);
  CosObj GetInstanceDictAlt(int32_t key, int32_t n, int32_t& index);

  // The instance dictionary, with any hits and entries still kept for it
  // written.
  CosObj Dict() const;
  // The instance dictionary `dict` of `owner`, read directly: its kept
  // entries are written first.
  static CosObj WrittenInstance(XARecordDatabase* owner, CosObj dict);
  // Writes the entries kept for every record of `owner`.
  static void WriteKeptEntries(XARecordDatabase* owner);
  // Writes the entries kept for `instance`, a record of `from`, into
  // `target`, its copy in `to`'s document (made from the same values, so
  // written once and never copied), and forgets them. A value that records
  // share is written as `shared` answers for it. Nothing when none are kept.
  // The names and numbers made in `to`'s document while records move into
  // it: records hold the same few again and again, each made once.
  struct MovedValues {
    std::unordered_map<ASAtom, CosObj> names;
    std::unordered_map<ASFixed, CosObj> reals;
  };
  static void MoveKeptEntries(XARecordDatabase* from, CosObj instance, XARecordDatabase* to, CosObj target,
                              const std::function<CosObj(CosObj)>& shared, MovedValues& values);

  void SetBool(int32_t key, bool value);
  void SetInt(int32_t key, int32_t value);
  void SetReal(int32_t key, double value);
  void SetName(int32_t key, const ParamKeyRef& value);
  void SetText(int32_t key, const GText& value);
  void SetString(int32_t key, const GBytes& value);
  void SetIntList(int32_t key, const GArray<int32_t>& value);
  void SetRealList(int32_t key, const GArray<double>& value);
  void SetStringList(int32_t key, const GArray<GBytes>& value);
  void SetRangeList(int32_t key, const GRangeList& value);
  // Adds one value to the range list under the key (a list of that value
  // alone when there is none); answers whether the list changed.
  bool AddToRangeList(int32_t key, int32_t value);
  void SetObjectRef(int32_t key, const XAObjectRef& value);
  void SetOPIInfo(int32_t key, const XAOPIInfo& value);

  bool GetBool(int32_t key, bool& out) const;
  bool GetInt(int32_t key, int32_t& out) const;
  bool GetReal(int32_t key, double& out) const;
  bool GetName(int32_t key, ParamKeyRef& out) const;
  bool GetText(int32_t key, GText& out) const;
  bool GetString(int32_t key, GBytes& out) const;
  bool GetIntList(int32_t key, GArray<int32_t>& out) const;
  bool GetRealList(int32_t key, GArray<double>& out) const;
  bool GetStringList(int32_t key, GArray<GBytes>& out) const;
  bool GetRangeList(int32_t key, GRangeList& out) const;
  bool GetObjectRef(int32_t key, XAObjectRef& out) const;
  bool GetOPIInfo(int32_t key, XAOPIInfo& out) const;

  bool IsBool(int32_t key) const;
  bool IsInt(int32_t key) const;
  bool IsName(int32_t key) const;
  bool IsIntArray(int32_t key) const;
  bool HasObjectRef(int32_t key) const;

  void PutArrayInt(CosObj array, int32_t index, int32_t value);
  void PutArrayReal(CosObj array, int32_t index, double value);

  void SetVersionRange(int32_t first, int32_t second);
  int32_t GetVersion(int32_t v) const;

  // One more hit of a record that already counts its hits: the integer
  // under countKey one more (a negative count starting again from 0 when
  // restartNegative is set, the largest integer staying), the kind under kindKey when kindKey is not -1,
  // the page added to the range list under pagesKey when addPage is set.
  // Answers false, changing nothing, when the count is not an integer.
  // While an XARecordHitBatch is open, the hits are counted in memory and
  // written into the record once: when the batch closes, or before anything
  // else reads or writes that record.
  bool CountHit(int32_t countKey, int32_t kindKey, int32_t kind, int32_t pagesKey, bool addPage, int32_t page,
                bool restartNegative = true);

 private:
  friend class XARecordHitBatch;
  friend class XAFoundRecord;
  friend void KeepLoggedValue(XARecordDatabase*, CosObj, int32_t, CosObj);
  friend void CountLoggedHits(XARecordDatabase*, CosObj, const XARecordHitArgs&, int32_t);
  // Writes the hits kept for the dictionary, if any.
  static void WriteKeptHits(CosObj dict);
  XACosDict(XARecordDatabase* owner, CosObj dict) : fOwner(owner), fDict(dict) {}
  CosObj Value(int32_t key) const;  // null when absent
  void Put(int32_t key, CosObj value);
  // The entries kept for this record, null when none are.
  XARecordDatabase::KeptRecord* Kept() const;
  // Keeps an entry for this record (replacing the key's earlier one).
  void KeepEntry(XARecordDatabase::KeptRecord& kept, const XARecordDatabase::KeptEntry& entry);
  // Writes the kept entries into the document and forgets them.
  void WriteKept() const;
  CosObj NewArray(int32_t n);
  // The owner's array of the value, made by fill when it has none.
  enum : int32_t { kSharedVersionRange = 1, kSharedPageList = 2 };
  template <class Fill>
  CosObj SharedArray(const XARecordDatabase::SharedArrayValue& value, Fill fill);
  // The version selection of a key (cached in the owner) and the plain one.
  const std::vector<int32_t>& MatchingInstances(int32_t key);
  std::vector<int32_t> PlainSelection(int32_t key);
  CosObj Pick(const std::vector<int32_t>& selection, int32_t key, int32_t n, int32_t& index);
  void OpenSelected(int32_t key, int32_t n, bool plain);

  XARecordDatabase* fOwner;
  CosObj fDict;
};

// Where a check last found the record instance of one of its settings, so
// that its next hit goes back there without reading the instances' values
// again. Instances are only added at the end, so one found stays at its
// index while the same report is written; it is told again by its
// dictionary, and a version list written since (which may change what the
// numbers select) sends the check looking again, as does another setting
// (told by a number the check makes of what its record holds).
class XAFoundRecord {
 public:
  // Selects the kept instance in `record` (opened on `owner`, `count`
  // instances under `key`); false, with `record` unchanged, when none is
  // kept for this report and setting or it no longer stands where it was.
  bool Reselect(XARecordDatabase* owner, XACosDict& record, int32_t key, int32_t count, int64_t setting) const;
  // Keeps the instance `record` has selected, found at `index`.
  void Keep(XARecordDatabase* owner, const XACosDict& record, int32_t index, int64_t setting);

 private:
  XARecordDatabase* fOwner = nullptr;
  int32_t fIndex = -1;
  CosObj fDict{};
  uint64_t fVersionListWrites = 0;
  int64_t fSetting = 0;
};

// One hit counted into a record: the arguments of XACosDict::CountHit.
struct XARecordHitArgs {
  int32_t countKey, kindKey, kind, pagesKey;
  bool addPage;
  int32_t page;
  bool restartNegative;
};

// Told what a walk writes into the records while its writes are recorded,
// to be written again for another use of the same form.
class XARecordWriteLog {
 public:
  virtual ~XARecordWriteLog() = default;
  // A hit counted in memory while a batch is open.
  virtual void HitCounted(XARecordDatabase* owner, CosObj dict, const XARecordHitArgs& hit) = 0;
  // A value kept beside the counted hits of a record.
  virtual void ValueKept(XARecordDatabase* owner, CosObj dict, int32_t key, CosObj value) = 0;
  // Anything else written into a record or the database.
  virtual void WroteDirectly() = 0;
};
// The log told from now on (null: none).
void SetRecordWriteLog(XARecordWriteLog* log);
// Does again what a log was told of (inside an open batch).
// The same hit counted the given number of times, one after the other.
void CountLoggedHits(XARecordDatabase* owner, CosObj dict, const XARecordHitArgs& hit, int32_t times);
void KeepLoggedValue(XARecordDatabase* owner, CosObj dict, int32_t key, CosObj value);

// While one is open (they nest), the hits counted into records are kept
// and written when the outermost closes: a check that finds thousands of
// hits on a page writes each record it counts into once.
class XARecordHitBatch {
 public:
  XARecordHitBatch();
  // Writes what was kept; a host error on the way loses only the counts of
  // that record.
  ~XARecordHitBatch();
  XARecordHitBatch(const XARecordHitBatch&) = delete;
  XARecordHitBatch& operator=(const XARecordHitBatch&) = delete;
  // Writes every kept count now.
  static void WriteAll();
};

// The current version of a record key: the report version of the operation
// with that type code, else 1 for keys 0 to 20 and -1 otherwise.
int32_t RecordKeyVersion(int32_t key);
// Where the report versions of operations come from: the operation
// framework's prototype registry installs its lookup while it exists
// (answering false for a type code it does not know), and null removes it.
void SetOperationVersionLookup(bool (*lookup)(int32_t typeCode, int32_t& version));
