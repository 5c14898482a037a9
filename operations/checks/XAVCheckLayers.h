// Reports a document that contains layers (optional content).
#pragma once

#include "operations/checks/XAVCheckScope.h"

// Declares a check that looks at the document as a whole and has no settings of its own, so the
// default copy is enough for Clone; the code below tags its records.
inline constexpr int32_t kCheckLayersCode = 3244;

class XAVCheckLayers : public XAVDocumentCheckScope {
 public:
  XAVCheckLayers() { SetTypeCode(kCheckLayersCode); }
  XAVCheckLayers(const XAVCheckLayers& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckLayers(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
};
