// Reports the pages whose content holds elements that the page model has no
// class for (kept as generic elements). One record for all pages; its line
// lists them.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckUnknownObjectsCode = 3208;

class XAVCheckUnknownObjects : public XAVPageCheckScope {
 public:
  XAVCheckUnknownObjects();
  XAVOperation* Clone() const override { return new XAVCheckUnknownObjects(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
};
