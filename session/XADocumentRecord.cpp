#include "session/XADocumentRecord.h"

#include <map>

#include "plugin/PDModelCalls.h"
#include "plugin/ViewCalls.h"

namespace {
std::map<CosDoc, XADocumentRecord*>& Records() {
  static std::map<CosDoc, XADocumentRecord*> records;
  return records;
}
}  // namespace

void RegisterDocumentRecord(CosDoc doc, XADocumentRecord* record) { Records()[doc] = record; }
void UnregisterDocumentRecord(CosDoc doc) { Records().erase(doc); }
XADocumentRecord* GetDocumentRecordByPD(CosDoc doc) {
  auto it = Records().find(doc);
  return it != Records().end() ? it->second : nullptr;
}

XADocumentRecord* GetCurrentDocumentRecord() {
  AVDoc front = AVAppGetActiveDoc();
  if (front == nullptr) return nullptr;
  PDDoc doc = AVDocGetPDDoc(front);
  return doc != nullptr ? GetDocumentRecordByPD(PDDocGetCosDoc(doc)) : nullptr;
}
