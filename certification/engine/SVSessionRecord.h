// The certification plug-in's record of an ordinary document: a kind-1
// record of the shared document registry that owns the document's
// certification data. Records are made on demand for the documents the
// engine is asked about, and go when the host closes the document.
#pragma once

#include <cstdint>

#include "certification/engine/SVCertData.h"
#include "session/XADocumentRecord.h"

class SVSessionRecord : public XADocumentRecord {
 public:
  explicit SVSessionRecord(PDDoc doc);
  ~SVSessionRecord() override;
  int32_t GetKind() const override { return kOrdinaryDocument; }
  PDDoc GetDocument() const { return fDoc; }
  SVCertData& GetCertData() { return fCertData; }

 private:
  PDDoc fDoc;
  SVCertData fCertData;
};

// The document's record; a kind-1 record is made and entered when it has
// none. Null without a document or when the host raised.
XADocumentRecord* CreateDocumentRecordIfMissing(PDDoc doc);
// The first of the host's document views that shows the document; null
// when none does.
AVDoc FindViewOfDocument(PDDoc doc);
// The certification data of a kind-1 record of this plug-in, or null.
SVCertData* GetCertDataOf(XADocumentRecord* record);
// Ends the change batches that an application left open in every document.
void CloseChangeBatchesOf(int32_t application);
// The host notifications that keep the records and their certification data
// (view opened, will-save, did-save, document closed); installed with the core library.
void InstallCertDataNotifications();
void RemoveCertDataNotifications();
// Removes and deletes every record made here.
void RemoveAllSessionRecords();
