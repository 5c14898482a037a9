// The registry of document records: the views that have a record and their
// records, in the order they were made, and the current record.
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GText.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/elements/XADocument.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAReportRecord.h"

namespace {
// The array holds untyped pointers in the order of registration. Being listed does not mean being
// owned: fOwnedByRegistry on each record decides whether removal may delete it.
struct Registry {
  GPtrArray records;
  XADocumentRecord* current = nullptr;
};
// Built on the first call, so it is ready whichever static initialiser asks first.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The channel the registry announces a newly opened document on.
constexpr int32_t kDocumentOpenedChannel = 1000013;

// The search is case-sensitive and runs on the WinAnsi bytes; a text without a byte string counts
// as not containing the word.
bool InfoContains(const GText& text, const char* word) {
  GBytes bytes;
  text.ConvertTo(bytes, WinAnsiEncoding::Instance());
  const char* s = bytes.CStr();
  return s && std::strstr(s, word) != nullptr;
}

// A report made by an older product: both Creator and Producer name it.
bool IsOlderReport(PDDoc doc) {
  GText creator, producer;
  GetDocInfoText(doc, "Creator", creator);
  GetDocInfoText(doc, "Producer", producer);
  if (InfoContains(creator, "Ostrel") && InfoContains(producer, "Ostrel")) return true;
  // Here both fields need both words, in any order: a Creator "Brenquil_to_X" with a Producer
  // "Brenquil" is not taken as a report.
  return InfoContains(creator, "Brenquil") && InfoContains(creator, "_to_") && InfoContains(producer, "Brenquil") &&
         InfoContains(producer, "_to_");
}

// The font handles work in the model of the front document.
XAFontDocument* CurrentFontDocument() {
  XADocumentRecord* record = TheRegistry().current;
  return record != nullptr ? record->GetDocumentModel() : nullptr;
}
// The constant exists so that its initialiser installs the lookup before any document is opened.
[[maybe_unused]] const bool gFontDocumentLookup = (SetCurrentFontDocumentLookup(&CurrentFontDocument), true);

// Only the presence of the key counts, not its value. A null view, a view without a document and a
// document without the dictionary all answer false.
bool PrivateDictHas(AVDoc view, const char* key) {
  PDDoc doc = view ? AVDocGetPDDoc(view) : nullptr;
  CosObj dict;
  if (!doc || !GetDocumentDict(doc, 3, dict, CosDict)) return false;
  return CosDictKnown(dict, ASAtomFromString(key));
}
}  // namespace

bool HasReportDatabase(AVDoc view) { return PrivateDictHas(view, "ReportDatabase"); }
bool HasEditLog(AVDoc view) { return PrivateDictHas(view, "EditLog"); }

XADocumentRecord* OnDocumentOpened(AVDoc view) {
  // The lookup falls back from the view to its document, so a second view of a recorded document
  // gets no record of its own and the answer is null.
  if (!view || GetDocumentRecordOfView(view)) return nullptr;
  PDDoc doc = AVDocGetPDDoc(view);
  if (!doc) return nullptr;
  XADocumentRecord* record;
  // The order decides when several marks are present: an older report stays unreachable even with
  // a ReportDatabase key, and a document with both ReportDatabase and EditLog becomes a report.
  if (IsOlderReport(doc)) {
    record = new XAReportRecord(kReportUnreachable, view);
  } else if (HasReportDatabase(view)) {
    record = new XAReportRecord(kReportUnlocated, view);
  } else if (HasEditLog(view)) {
    record = new XAEditLogRecord(view);
  } else {
    AVPageView pageView = AVDocGetPageView(view);
    record = new XADocSession(view, pageView ? AVPageViewGetPageNum(pageView) : 0);
  }
  record->fOwnedByRegistry = true;
  Registry& registry = TheRegistry();
  registry.current = record;
  registry.records.Append(record);
  // Announced last, so that a listener looking up the document already finds its record, listed
  // and current.
  const uintptr_t announced[] = {reinterpret_cast<uintptr_t>(doc)};
  GEventChannel::BroadcastFromHost(kDocumentOpenedChannel, announced);
  return record;
}

// Makes an ordinary session without testing for a report or edit log, and without the announcement
// that OnDocumentOpened sends.
XADocumentRecord* CreateDocumentSession(AVDoc view, int32_t pageNumber, bool makeCurrent) {
  if (!view || GetDocumentRecordOfView(view)) return nullptr;
  Registry& registry = TheRegistry();
  XADocumentRecord* record = new XADocSession(view, pageNumber);
  record->fOwnedByRegistry = true;
  registry.records.Append(record);
  if (makeCurrent) registry.current = record;
  return record;
}

// Takes a record off the list in a fixed order: the other records drop their links to it, it stops
// being current, it leaves the array, and only then may it be deleted. Deleting earlier would
// leave pointers to a dead record in the registry. A record that is not listed answers false and
// is left untouched.
bool RemoveRegisteredRecord(XADocumentRecord* record, bool destroy) {
  Registry& registry = TheRegistry();
  const int i = registry.records.IndexOf(record);
  if (i < 0) return false;
  for (int j = 0; j < registry.records.Count(); ++j)
    if (j != i) static_cast<XADocumentRecord*>(registry.records[j])->Unlink(record);
  if (registry.current == record) registry.current = nullptr;
  registry.records.RemoveAt(i);
  // A record registered from outside, or one removed with destroy false, lives on and stays with
  // its holder.
  if (destroy && record->fOwnedByRegistry) delete record;
  return true;
}

void RemoveDocumentRecord(XADocumentRecord* record) {
  if (record) RemoveRegisteredRecord(record, true);
}

// Despite its name this tells whether the record is listed, not where.
bool GetDocumentRecordIndex(XADocumentRecord* record) {
  return record && TheRegistry().records.IndexOf(record) >= 0;
}

XADocumentRecord* GetCurrentDocumentRecord() { return TheRegistry().current; }

// Accepts null, which leaves no record current, and does not look the record up in the list.
bool SetCurrentDocumentRecord(XADocumentRecord* record) {
  TheRegistry().current = record;
  return true;
}

XADocumentRecord* GetDocumentRecordByCosDoc(CosDoc doc) {
  // A null document could otherwise match a record that has no CosDoc yet.
  if (!doc) return nullptr;
  const GPtrArray& records = TheRegistry().records;
  for (int i = 0; i < records.Count(); ++i) {
    auto* record = static_cast<XADocumentRecord*>(records[i]);
    if (record->GetCosDoc() == doc) return record;
  }
  return nullptr;
}

XADocumentRecord* GetDocumentRecordOf(PDDoc doc) { return doc ? GetDocumentRecordByCosDoc(PDDocGetCosDoc(doc)) : nullptr; }

XADocumentRecord* GetDocumentRecordOfView(AVDoc view) {
  if (!view) return nullptr;
  const GPtrArray& records = TheRegistry().records;
  for (int i = 0; i < records.Count(); ++i) {
    auto* record = static_cast<XADocumentRecord*>(records[i]);
    if (record->GetView() == view) return record;
  }
  // No record was made for this very view, but one may exist for the same document under another
  // view.
  return GetDocumentRecordOf(AVDocGetPDDoc(view));
}

XADocumentRecord* GetDocumentRecordOfKind(PDDoc doc, int32_t kind) {
  XADocumentRecord* record = GetDocumentRecordOf(doc);
  return record && record->GetKind() == kind ? record : nullptr;
}

XADocumentRecord* GetDocumentRecordOfViewKind(AVDoc view, int32_t kind) {
  XADocumentRecord* record = GetDocumentRecordOfView(view);
  return record && record->GetKind() == kind ? record : nullptr;
}

XADocumentRecord* GetDocumentRecordOfWindow(AVPageView pageView) {
  return pageView ? GetDocumentRecordOfView(AVPageViewGetAVDoc(pageView)) : nullptr;
}

namespace {
struct ViewAtIndex {
  int32_t index;
  AVDoc found = nullptr;
};
// Counts down to the wanted view: with index 2 the calls see 2, 1 and 0, so the third view is
// taken, and returning false ends the enumeration.
ASBool TakeViewAtIndex(AVDoc view, void* data) {
  auto* search = static_cast<ViewAtIndex*>(data);
  if (search->index-- != 0) return true;
  search->found = view;
  return false;
}
}  // namespace

XADocumentRecord* GetDocumentRecordOfWindow(int32_t index) {
  // A negative index would count further down and never meet 0. An index past the last view leaves
  // found null.
  if (index < 0) return nullptr;
  ViewAtIndex search{index};
  AVAppEnumDocs(reinterpret_cast<ASCallback>(&TakeViewAtIndex), &search);
  return search.found ? GetDocumentRecordOfView(search.found) : nullptr;
}

XADocumentRecord* GetDocumentRecordOfWindowKind(int32_t index, int32_t kind) {
  XADocumentRecord* record = GetDocumentRecordOfWindow(index);
  return record && record->GetKind() == kind ? record : nullptr;
}

GPtrArray GetDocumentRecords() { return TheRegistry().records; }

// An earlier record of the same document is taken off but not deleted. Registering a listed record
// again for its own document moves it to the end and drops the links other records had to it. A
// CosDoc the record already has is kept.
void RegisterDocumentRecord(CosDoc doc, XADocumentRecord* record) {
  if (!record) return;
  UnregisterDocumentRecord(doc);
  if (!record->fCosDoc) record->fCosDoc = doc;
  Registry& registry = TheRegistry();
  if (registry.records.IndexOf(record) < 0) registry.records.Append(record);
  registry.current = record;
}

void UnregisterDocumentRecord(CosDoc doc) {
  if (XADocumentRecord* record = GetDocumentRecordByCosDoc(doc)) RemoveRegisteredRecord(record, false);
}
