// Reports a document whose object structure is compressed: an object
// reachable from the catalog is stored in an object stream. Hosts before
// version 6 cannot look: there the check always reports that it needs a
// newer host.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckDocumentStructureCompressionCode = 3242;

class XAVCheckDocumentStructureCompression : public XAVDocumentCheckScope {
 public:
  XAVCheckDocumentStructureCompression() { SetTypeCode(kCheckDocumentStructureCompressionCode); }
  XAVCheckDocumentStructureCompression(const XAVCheckDocumentStructureCompression& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckDocumentStructureCompression(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
};

// Whether the object, or an object reachable from it, is stored compressed.
// Each indirect object is looked at once, so reference cycles end; the walk
// keeps its own stack, so deep chains cannot exhaust the call stack; and it
// stops at the first compressed object. A host error on an object counts as
// not compressed.
bool ContainsCompressed(CosObj object);
