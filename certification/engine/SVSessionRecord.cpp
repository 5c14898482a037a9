#include "certification/engine/SVSessionRecord.h"

#include <algorithm>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVChangeChannels.h"
#include "certification/engine/SVEditLogRecord.h"
#include "foundation/base/GEventChannel.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XADocument.h"
#include "session/EmbedCreatedFonts.h"
#include "session/MovedPageAnnots.h"
#include "session/XABroadcaster.h"

namespace {
// The host deleted pages {document, first, last, count}; it inserted pages
// {document}.
constexpr int32_t kPagesDeletedChannel = 1000025;
constexpr int32_t kPagesInsertedChannel = 1000028;
// A document view closed {its document}.
constexpr int32_t kDocumentClosedChannel = 1000017;

std::vector<SVSessionRecord*>& Records() {
  static std::vector<SVSessionRecord*> records;
  return records;
}

SVSessionRecord* FindRecord(PDDoc doc) {
  for (SVSessionRecord* r : Records())
    if (r->GetDocument() == doc) return r;
  return nullptr;
}

void Forget(SVSessionRecord* record) {
  auto& records = Records();
  records.erase(std::remove(records.begin(), records.end(), record), records.end());
  UnregisterDocumentRecord(record->GetCosDoc());
  delete record;
}

void Broadcast(int32_t channel, PDDoc doc, uintptr_t value) {
  const uintptr_t record[] = {reinterpret_cast<uintptr_t>(doc), value};
  GEventChannel::BroadcastFromHost(channel, record);
}

// A host of version 6 or later may ask a save to leave the records as they
// are (bit 0x800 of the save parameters' second flags word); the record keeps
// the answer until the save is over.
bool SaveKeepsRecord(PDDocSaveParams params) {
  return params && (params->saveFlags2 & 0x800) != 0 && HostIsAtLeast6();
}

// The record a report or an edit log of the document has, when the document
// has no session record.
XADocumentRecord* CarrierRecordOf(PDDoc doc) {
  if (XADocumentRecord* report = GetDocumentRecordOfKind(doc, kReportDocument)) return report;
  return GetDocumentRecordOfKind(doc, kEditLogDocument);
}

void OnWillSave(PDDoc doc, PDDocSaveParams params, void*) {
  AtHost([&] {
    SVSessionRecord* r = FindRecord(doc);
    if (r) r->GetCertData().OnWillSave(params);
    const bool keep = SaveKeepsRecord(params);
    if (r) r->SetKindFlags(keep ? 1 : 0);
    if (keep) return;
    if (GetDocumentRecordOf(doc)) Broadcast(kWillSaveChannel, doc, reinterpret_cast<uintptr_t>(params));
    if (r) {
      r->WillSave();
      return;
    }
    XADocumentRecord* carrier = CarrierRecordOf(doc);
    if (!carrier) return;
    // A report or an edit log written to another file names the document it
    // was made from relative to that file.
    XADocumentRecord* linked = carrier->FindLinked(kOrdinaryDocument);
    if (linked && params && params->newPath) MovedPageAnnots::Carry(linked, carrier, params);
    carrier->WillSave();
  });
}
// The stamp goes into the file before anyone hears of the save, so that
// listeners see the document's state after it.
void OnDidSave(PDDoc doc, intptr_t error, void*) {
  const uintptr_t code = static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<ASInt32>(error)));
  bool stamped = true;
  AtHost([&] {
    SVSessionRecord* r = FindRecord(doc);
    if (r) {
      stamped = r->GetCertData().OnDidSave(static_cast<ASInt32>(error));
      if (r->GetSaveFlag() != 0) return;
      r->DidSave();
      // The document's report follows it to the file it was saved to.
      if (static_cast<ASInt32>(error) == 0)
        if (XADocumentRecord* report = r->FindLinked(kReportDocument)) MovedPageAnnots::Carry(r, report, nullptr);
    } else if (XADocumentRecord* carrier = CarrierRecordOf(doc)) {
      carrier->DidSave();
    }
    if (GetDocumentRecordOf(doc)) Broadcast(kDidSaveChannel, doc, code);
    Broadcast(kSavedChannel, doc, code);
  });
  // Told already; the host fails the save for whoever asked for it.
  if (!stamped) ASRaise(kErrPDSaveFailed);
}
// Pages first to last went; the later ones first, so that each index is
// still the page's own.
void OnDidDeletePages(PDDoc doc, intptr_t first, intptr_t last, intptr_t count, void*) {
  AtHost([&] {
    SVSessionRecord* r = FindRecord(doc);
    if (!r || r->IsLocked()) return;
    for (intptr_t page = last; page >= first; --page) r->OnPageDeleted(static_cast<int32_t>(page));
  });
  const uintptr_t record[] = {reinterpret_cast<uintptr_t>(doc), static_cast<uintptr_t>(first),
                              static_cast<uintptr_t>(last), static_cast<uintptr_t>(count)};
  GEventChannel::BroadcastFromHost(kPagesDeletedChannel, record);
}
void OnDidInsertPages(PDDocInsertPagesRecord* inserted, void*) {
  AtHost([&] {
    SVSessionRecord* r = inserted ? FindRecord(inserted->doc) : nullptr;
    if (!r || r->IsLocked()) return;
    for (ASInt32 page = inserted->first; page <= inserted->last; ++page) r->OnPageInserted(page);
  });
  if (!inserted) return;
  const uintptr_t record[] = {reinterpret_cast<uintptr_t>(inserted->doc)};
  GEventChannel::BroadcastFromHost(kPagesInsertedChannel, record);
}

void OnDidClose(PDDoc doc, void*) {
  AtHost([&] {
    if (RemoveEditLogRecord(doc)) return;
    if (SVSessionRecord* r = FindRecord(doc)) {
      Forget(r);
    } else if (XADocumentRecord* other = GetDocumentRecordOf(doc)) {
      // A report the registry made when it opened.
      RemoveDocumentRecord(other);
    }
  });
}

// Every document gets its record when its view opens: a certified one so
// that its saves are recorded whether or not another plug-in asks about it,
// any other so that the workflow can start on it. The opening is announced
// with the document.
void OnDidOpen(AVDoc view, void*) {
  AtHost([&] {
    PDDoc doc = view ? AVDocGetPDDoc(view) : nullptr;
    if (!doc || GetDocumentRecordOf(doc)) return;
    // An edit log gets a record of its own kind, whose links lead back; a
    // report the record the registry makes, announced as it opens.
    if (CreateEditLogRecordIfEditLog(view)) return;
    if (HasReportDatabase(view)) {
      OnDocumentOpened(view);
      return;
    }
    if (!CreateDocumentRecordIfMissing(doc)) return;
    const uintptr_t announced[] = {reinterpret_cast<uintptr_t>(doc)};
    GEventChannel::BroadcastFromHost(kDocumentOpenedChannel, announced);
  });
}

// A report's record, which the registry made when the report's view
// opened, names that view: it goes with the view, also when the report's
// document stays open and so never announces its closing.
void RemoveReportRecordOfView(AVDoc view) {
  const GPtrArray records = GetDocumentRecords();
  for (int32_t i = 0; i < records.Count(); ++i) {
    auto* record = static_cast<XADocumentRecord*>(records[i]);
    if (record->GetView() == view && record->GetKind() == kReportDocument) RemoveDocumentRecord(record);
  }
}

// An edit log's or a report's record goes with its view; the closing is
// announced with the view's document.
void OnViewDidClose(AVDoc view, void*) {
  AtHost([&] { RemoveEditLogRecordOfView(view); });
  AtHost([&] { RemoveReportRecordOfView(view); });
  AtHost([&] {
    const uintptr_t closed[] = {reinterpret_cast<uintptr_t>(view ? AVDocGetPDDoc(view) : nullptr)};
    GEventChannel::BroadcastFromHost(kDocumentClosedChannel, closed);
  });
}

struct ViewSearch {
  PDDoc doc;
  AVDoc found;
};
ASBool MatchView(AVDoc view, void* data) {
  auto* search = static_cast<ViewSearch*>(data);
  if (AVDocGetPDDoc(view) != search->doc) return true;
  search->found = view;
  return false;
}
}  // namespace

SVSessionRecord::SVSessionRecord(PDDoc doc, int32_t page)
    : XADocumentRecord(kOrdinaryDocument, nullptr), fDoc(doc), fCertData(doc), fCurrentPage(page) {
  PostAsCurrent();
}

SVSessionRecord::~SVSessionRecord() { PostNoCurrent(); }

void SVSessionRecord::SetCurrentPage(int32_t page, bool force) {
  if (page == fCurrentPage || (IsLocked() && !force)) return;
  fCurrentPage = page;
  XABroadcaster::Post(5, page);
}

void SVSessionRecord::PrepareForSave() {
  if (IsLocked()) return;
  if (XADocument* model = GetDocumentModel()) {
    model->ReleaseCurrentPage();
    model->ReleaseCachedPage();
  }
  EmbedCreatedFonts(fDoc);
  XADocumentRecord::WillSave();
}

void SVSessionRecord::AfterSave() {
  if (IsLocked()) return;
  XADocumentRecord::DidSave();
}

void SVSessionRecord::OnPageDeleted(int32_t page) {
  if (IsLocked()) return;
  if (page == fCurrentPage) {
    // The view never shows a page that is gone.
    const int32_t next = page == 0 ? 1 : page - 1;
    SetCurrentPageOfView(next);
    SetCurrentPage(next, true);
  }
  if (page < fCurrentPage) --fCurrentPage;
}

void SVSessionRecord::OnPageInserted(int32_t page) {
  if (IsLocked()) return;
  if (fCurrentPage >= page) ++fCurrentPage;
}

void SVSessionRecord::PostAsCurrent() {
  XABroadcaster::Post(4, reinterpret_cast<intptr_t>(static_cast<XADocumentRecord*>(this)));
  XABroadcaster::Post(5, fCurrentPage);
}

void SVSessionRecord::PostNoCurrent() {
  XABroadcaster::Post(4, 0);
  XABroadcaster::Post(5, -1);
  XABroadcaster::Post(6, 0);
}

XADocumentRecord* CreateDocumentRecordIfMissing(PDDoc doc) {
  if (!doc) return nullptr;
  if (XADocumentRecord* record = GetDocumentRecordOf(doc)) return record;
  SVSessionRecord* record = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    const CosDoc cosDoc = PDDocGetCosDoc(doc);
    // The page its view shows, when it has one.
    int32_t page = 0;
    if (AVDoc view = FindViewOfDocument(doc))
      if (AVPageView pageView = AVDocGetPageView(view)) page = AVPageViewGetPageNum(pageView);
    record = new SVSessionRecord(doc, page);
    RegisterDocumentRecord(cosDoc, record);
  });
  if (error != 0) {
    delete record;
    return nullptr;
  }
  Records().push_back(record);
  return record;
}

AVDoc FindViewOfDocument(PDDoc doc) {
  ViewSearch search{doc, nullptr};
  if (!doc) return nullptr;
  ASCallback proc = nullptr;
  RunInHostFrame([&] {
    proc = MakeHostCallback(&MatchView);
    AVAppEnumDocs(proc, &search);
  });
  if (proc) RunInHostFrame([&] { ASCallbackDestroy(proc); });
  return search.found;
}

SVCertData* GetCertDataOf(XADocumentRecord* record) {
  auto* own = dynamic_cast<SVSessionRecord*>(record);
  return own ? &own->GetCertData() : nullptr;
}

void CloseChangeBatchesOf(int32_t application) {
  for (SVSessionRecord* r : Records())
    if (SVSession* s = r->GetCertData().GetActiveSession()) s->CloseChangeBatches(application);
}

const NotificationHandler* FindCertDataHandler(ASInt32 selector) {
  static const NotificationHandler kHandlers[] = {
      OnNotification(kAVDocDidOpen, &OnDidOpen),
      OnNotification(kAVDocDidClose, &OnViewDidClose),
      OnNotification(kPDDocWillSave, &OnWillSave),
      OnNotification(kPDDocDidSave, &OnDidSave),
      OnNotification(kPDDocDidClose, &OnDidClose),
      OnNotification(kPDDocDidDeletePages, &OnDidDeletePages),
      OnNotification(kPDDocDidInsertPagesEx, &OnDidInsertPages),
  };
  for (const NotificationHandler& handler : kHandlers)
    if (handler.selector == selector) return &handler;
  return FindChangeChannelHandler(selector);
}

void RemoveAllSessionRecords() {
  RemoveAllEditLogRecords();
  while (!Records().empty()) Forget(Records().back());
}
