#include "certification/engine/SVSessionRecord.h"

#include <algorithm>
#include <vector>

#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"

namespace {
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

void OnWillSave(PDDoc doc, PDDocSaveParams params, void*) {
  AtHost([&] {
    if (SVSessionRecord* r = FindRecord(doc)) r->GetCertData().OnWillSave(params);
  });
}
void OnDidSave(PDDoc doc, intptr_t error, void*) {
  AtHost([&] {
    if (SVSessionRecord* r = FindRecord(doc)) r->GetCertData().OnDidSave(static_cast<ASInt32>(error));
  });
}
void OnDidClose(PDDoc doc, void*) {
  AtHost([&] {
    if (SVSessionRecord* r = FindRecord(doc)) Forget(r);
  });
}

// A certified document's record is made when its view opens, so that its
// saves are recorded whether or not another plug-in asks about it.
void OnDidOpen(AVDoc view, void*) {
  AtHost([&] {
    PDDoc doc = view ? AVDocGetPDDoc(view) : nullptr;
    if (!doc || GetDocumentRecordOf(doc)) return;
    if (SVCertInfo(doc).IsCertified()) CreateDocumentRecordIfMissing(doc);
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

struct Handlers {
  ASCallback didOpen = nullptr, willSave = nullptr, didSave = nullptr, didClose = nullptr;
} gHandlers;
}  // namespace

SVSessionRecord::SVSessionRecord(PDDoc doc) : XADocumentRecord(kOrdinaryDocument, nullptr), fDoc(doc), fCertData(doc) {}

SVSessionRecord::~SVSessionRecord() = default;

XADocumentRecord* CreateDocumentRecordIfMissing(PDDoc doc) {
  if (!doc) return nullptr;
  if (XADocumentRecord* record = GetDocumentRecordOf(doc)) return record;
  SVSessionRecord* record = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    const CosDoc cosDoc = PDDocGetCosDoc(doc);
    record = new SVSessionRecord(doc);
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

void InstallCertDataNotifications() {
  if (gHandlers.willSave) return;
  gHandlers.didOpen = MakeHostCallback(&OnDidOpen);
  gHandlers.willSave = MakeHostCallback(&OnWillSave);
  gHandlers.didSave = MakeHostCallback(&OnDidSave);
  gHandlers.didClose = MakeHostCallback(&OnDidClose);
  AVAppRegisterNotification(kAVDocDidOpen, gHostBinding.extension, gHandlers.didOpen, nullptr);
  AVAppRegisterNotification(kPDDocWillSave, gHostBinding.extension, gHandlers.willSave, nullptr);
  AVAppRegisterNotification(kPDDocDidSave, gHostBinding.extension, gHandlers.didSave, nullptr);
  AVAppRegisterNotification(kPDDocDidClose, gHostBinding.extension, gHandlers.didClose, nullptr);
}

void RemoveCertDataNotifications() {
  if (!gHandlers.willSave) return;
  AVAppUnregisterNotification(kAVDocDidOpen, gHostBinding.extension, gHandlers.didOpen, nullptr);
  AVAppUnregisterNotification(kPDDocWillSave, gHostBinding.extension, gHandlers.willSave, nullptr);
  AVAppUnregisterNotification(kPDDocDidSave, gHostBinding.extension, gHandlers.didSave, nullptr);
  AVAppUnregisterNotification(kPDDocDidClose, gHostBinding.extension, gHandlers.didClose, nullptr);
  gHandlers = Handlers{};
}

void RemoveAllSessionRecords() {
  while (!Records().empty()) Forget(Records().back());
}
