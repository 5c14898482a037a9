#include "session/XADocumentRecord.h"

#include <map>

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
