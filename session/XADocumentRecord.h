// The records the document sessions keep per open document, found by the
// document's Cos document.
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/Cos.h"

class XADocument;

class XADocumentRecord {
 public:
  // Kinds: 1 an ordinary document with a session, 2 a report, 3 an edit log.
  XADocumentRecord(int32_t kind, XADocument* model) : fKind(kind), fModel(model) {}
  int32_t GetKind() const { return fKind; }
  // The document model (owned by the session, not the record).
  XADocument* GetDocumentModel() const { return fModel; }
  // A matrix that undoes the rotation of 90, 180 or 270 degrees of a page
  // (-1: the page shown in the front view), mapping the rotated media box
  // back to the origin; the identity for an unrotated page or without a
  // document.
  void GetPageRotationMatrix(ASInt32 page, ASFixedMatrix& out) const;

 private:
  int32_t fKind;
  XADocument* fModel;
};

// The session enters its record when the document opens and removes it
// when it closes; the record stays the session's.
void RegisterDocumentRecord(CosDoc doc, XADocumentRecord* record);
void UnregisterDocumentRecord(CosDoc doc);
XADocumentRecord* GetDocumentRecordByPD(CosDoc doc);
// The record of the front document, or null.
XADocumentRecord* GetCurrentDocumentRecord();
