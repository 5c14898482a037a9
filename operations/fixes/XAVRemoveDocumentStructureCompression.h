// The fix that takes every object reachable from the catalog out of the
// object stream that holds it, so that the document is saved without object
// streams. Hosts before version 6 know no object streams: nothing changes
// there. Undo leaves the objects out of their streams.
#pragma once

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveDocumentStructureCompressionCode = 3243;

class XAVRemoveDocumentStructureCompression : public XAVDocumentLevelChange {
 public:
  XAVRemoveDocumentStructureCompression();
  XAVRemoveDocumentStructureCompression(const XAVRemoveDocumentStructureCompression& other) = default;
  XAVOperation* Clone() const override { return new XAVRemoveDocumentStructureCompression(*this); }

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // True when an object was taken out of its object stream.
  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;
};
