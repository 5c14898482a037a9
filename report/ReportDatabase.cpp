#include "report/ReportDatabase.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "pdfmodel/cos/CosObjKey.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAParamStore.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "profiles/ProfileStorageTexts.h"

namespace {
constexpr int32_t kTypeMarkKey = 2;
constexpr int32_t kTypeMarkValue = 1;
constexpr int32_t kProductAuthorText = 2000004;
constexpr uint32_t kSingleErrorEntryText = 5500;

ASAtom KeyAtom(uint32_t id, const char* fallback) { return ASAtomFromString(NeutralKeyName(id, fallback).CStr()); }

// A Neutral text, else the fallback.
GText NeutralOr(uint32_t id, const char* fallback) {
  GText text;
  if (!FindLanguageText(GText("Neutral"), id, text) || text.IsEmpty()) text = GText(fallback);
  return text;
}
}  // namespace

ReportDatabase::ReportDatabase(PDDoc document, bool replace) : fDocument(document) {
  fDoc = PDDocGetCosDoc(document);
  const CosObj catalog = CosDocGetRoot(fDoc);
  const ASAtom privateKey = KeyAtom(5400, "KWEL:Tarlemo");
  CosObj privateDict = CosDictGet(catalog, privateKey);
  if (CosObjGetType(privateDict) != CosDict) {
    privateDict = CosNewDict(fDoc, true, 1);
    CosDictPut(catalog, privateKey, privateDict);
  }
  const ASAtom databaseKey = KeyAtom(10080, "ReportDatabase");
  const CosObj existing = CosDictGet(privateDict, databaseKey);
  if (CosObjGetType(existing) == CosDict && !replace) {
    fRoot = existing;
    return;
  }
  if (CosObjGetType(existing) != CosNull) CosDictRemove(privateDict, databaseKey);
  fRoot = CosNewDict(fDoc, true, 20);
  CosDictPut(privateDict, databaseKey, fRoot);
  GBytes mark;
  ParamKeyName(kTypeMarkValue, mark);
  CosDictPut(fRoot, ParamKeyToAtom(kTypeMarkKey), CosNewName(fDoc, false, ASAtomFromString(mark.CStr())));
  StampAsReport();
}

bool ReportDatabase::IsPresentIn(PDDoc document) {
  if (!document) return false;
  const CosObj privateDict = CosDictGet(CosDocGetRoot(PDDocGetCosDoc(document)), KeyAtom(5400, "KWEL:Tarlemo"));
  return CosObjGetType(privateDict) == CosDict &&
         CosObjGetType(CosDictGet(privateDict, KeyAtom(10080, "ReportDatabase"))) == CosDict;
}

void ReportDatabase::StampAsReport() const {
  const GText product = NeutralOr(5208, "Dorvane");
  GText version;
  if (const GProductInfo* info = GProductInfo::Get()) info->GetVersionText(version);
  GText tool("Tarlemo_%1_%2");
  tool.Format2(product, version);
  GText title("Tarlemo %1 %2");
  title.Format2(product, NeutralOr(10099, "Report"));
  GText author;
  if (!FindLanguageText(GText("Neutral"), kProductAuthorText, author) || author.IsEmpty())
    author = NeutralOr(10081, "Tarlemo Software");
  SetDocInfoTextByName(fDocument, GBytes("Creator"), tool, true);
  SetDocInfoTextByName(fDocument, GBytes("Producer"), tool, true);
  SetDocInfoTextByName(fDocument, GBytes("Title"), title, true);
  SetDocInfoTextByName(fDocument, GBytes("Author"), author, true);
}

void ReportDatabase::CopyEntriesFrom(const ReportDatabase& other) {
  struct Copy {
    CosDoc doc;
    CosObj root;
  } copy{fDoc, fRoot};
  CosObjEnum(
      other.Root(),
      [](CosObj key, CosObj value, void* data) -> ASBool {
        auto* c = static_cast<Copy*>(data);
        CosDictPut(c->root, CosNameValue(key), CosObjCopy(value, c->doc, true));
        return true;
      },
      &copy);
}

namespace {
// Whether a record of `database` holds only direct values: its copy then
// makes no object besides its own, so copying the records one by one gives
// what copying their array at once gives. An array the records share (a
// version range, a page list) holds only numbers and names: not walked.
// The record's own entries are added to `entries` (also when it answers
// false).
bool HoldsOnlyDirectValues(const XARecordDatabase& database, CosObj record, std::vector<CosDictEntry>& entries) {
  std::vector<CosObj> todo;
  auto look = [&](CosObj value) {
    if (CosObjIsIndirect(value)) return false;
    const CosType type = CosObjGetType(value);
    if ((type == CosArray && !database.IsSharedArray(value)) || type == CosDict) todo.push_back(value);
    return type != CosStream;
  };
  const size_t first = entries.size();
  for (const CosDictEntry& entry : CosDictEntriesOf(record)) entries.push_back(entry);
  for (size_t i = first; i < entries.size(); ++i)
    if (!look(entries[i].value)) return false;
  while (!todo.empty()) {
    const CosObj container = todo.back();
    todo.pop_back();
    if (CosObjGetType(container) == CosDict) {
      for (const CosDictEntry& entry : CosDictEntriesOf(container))
        if (!look(entry.value)) return false;
    } else {
      for (const CosObj item : CosArrayItemsOf(container))
        if (!look(item)) return false;
    }
  }
  return true;
}

// The records of an array that can be copied one by one (each an indirect
// dictionary of direct values, none there twice), with their entries: those
// of record i from starts[i] to starts[i + 1]. Empty when the array cannot.
struct RecordsToCopy {
  std::vector<CosObj> records;
  std::vector<CosDictEntry> entries;
  std::vector<size_t> starts{0};
  bool copies = false;
};
RecordsToCopy CopiesRecordByRecord(const XARecordDatabase& database, CosObj array) {
  RecordsToCopy out;
  if (CosObjGetType(array) != CosArray) return out;
  out.records = CosArrayItemsOf(array);
  out.starts.reserve(out.records.size() + 1);
  std::unordered_set<ASInt32> seen;
  for (const CosObj record : out.records) {
    if (CosObjGetType(record) != CosDict || !CosObjIsIndirect(record)) return RecordsToCopy{};
    if (!seen.insert(CosObjGetID(record)).second || !HoldsOnlyDirectValues(database, record, out.entries))
      return RecordsToCopy{};
    out.starts.push_back(out.entries.size());
  }
  out.copies = true;
  return out;
}
}  // namespace

void ReportDatabase::MoveEntriesFrom(ReportDatabase& other) {
  // The arrays the other's records share are shared by their copies too:
  // a copy of each, put in place of the record's own.
  std::unordered_map<uint64_t, CosObj> sharedCopies;
  auto sharedCopy = [&](CosObj array) {
    const uint64_t id = CosObjWords(array);
    auto [it, added] = sharedCopies.try_emplace(id);
    if (added) {
      it->second = CosObjCopy(array, fDoc, true);
      NoteSharedArray(it->second);
    }
    return it->second;
  };
  XACosDict::MovedValues values;
  for (const CosDictEntry& entry : CosDictEntriesOf(other.fRoot)) {
    const auto key = static_cast<ASAtom>(entry.key);
    // The records and their entries are read once, for the check and the
    // copies alike: nothing changes them before each is copied.
    const RecordsToCopy move = CopiesRecordByRecord(other, entry.value);
    if (!move.copies) {
      if (CosObjGetType(entry.value) == CosArray)
        for (const CosObj record : CosArrayItemsOf(entry.value)) XACosDict::WrittenInstance(&other, record);
      CosDictPut(fRoot, key, CosObjCopy(entry.value, fDoc, true));
      continue;
    }
    const std::vector<CosObj>& records = move.records;
    // In its place first, so that what is put into it marks the database
    // changed; made before the records' copies, as a copy of the whole
    // array numbers it.
    const CosObj copy = CosNewArray(fDoc, CosObjIsIndirect(entry.value), static_cast<ASInt32>(records.size()));
    CosDictPut(fRoot, key, copy);
    for (size_t i = 0; i < records.size(); ++i) {
      // Made here, numbered as a copy of the record would be, with a copy
      // of each value the record holds (it holds only direct ones), those
      // it shares shared. What the record still keeps of its own is
      // written here once, never into the scratch document.
      const CosObj record = CosNewDict(fDoc, true, 8);
      for (size_t e = move.starts[i]; e < move.starts[i + 1]; ++e) {
        const CosDictEntry& stored = move.entries[e];
        CosDictPut(record, static_cast<ASAtom>(stored.key),
                   other.IsSharedArray(stored.value) ? sharedCopy(stored.value) : CosObjCopy(stored.value, fDoc, true));
      }
      XACosDict::MoveKeptEntries(&other, records[i], this, record, sharedCopy, values);
      CosArrayPut(copy, static_cast<ASInt32>(i), record);
      CosObjDestroy(records[i]);
    }
  }
  // The records that held them are gone.
  other.ForgetSharedArrays();
}

void ReportDatabase::ListKeysOf(CosObj root, std::vector<int32_t>& keys) {
  keys.clear();
  GBytes singleError;
  GetLocalizedText(kSingleErrorEntryText).ConvertTo(singleError, ASCIIEncoding::Instance());
  for (const CosDictEntry& entry : CosDictEntriesOf(root)) {
    const ASAtom atom = static_cast<ASAtom>(entry.key);
    const char* name = ASAtomGetString(atom);
    if (name != nullptr && singleError.Length() > 0 && singleError.CStr() != nullptr &&
        std::string_view(name) == singleError.CStr())
      continue;
    const int32_t key = ParamKeyFromAtom(atom);
    if (key == kTypeMarkKey) continue;
    keys.push_back(key);
  }
}

int32_t ReportDatabase::GetArrayLength(int32_t key) const {
  const CosObj array = CosDictGet(fRoot, ParamKeyToAtom(key));
  return CosObjGetType(array) == CosArray ? CosArrayLength(array) : 0;
}

const std::vector<int32_t>* ReportDatabase::FindCachedInstances(int32_t key, int32_t arrayLength) const {
  auto it = fCache.find(key);
  if (it == fCache.end() || it->second.length != arrayLength) return nullptr;
  return &it->second.indices;
}

void ReportDatabase::StoreCachedInstances(int32_t key, int32_t arrayLength, std::vector<int32_t> instances) {
  fCache[key] = Cached{arrayLength, std::move(instances)};
}
