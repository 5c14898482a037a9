// Page dictionary checks: pages without a transparency group colour space,
// and pages that carry separation information. Both keep the hit page's
// index (key 16) and bounding box (key 17) for the result line's link.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckPageBlendingColorSpaceCode = 3144;
inline constexpr int32_t kCheckSeparatedPagesCode = 3205;

// One record, and one line, per page whose /Group has no usable /CS.
class XAVCheckPageBlendingColorSpace : public XAVPageCheckScope {
 public:
  XAVCheckPageBlendingColorSpace();
  XAVOperation* Clone() const override { return new XAVCheckPageBlendingColorSpace(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
};

// One shared record for every page with a /SeparationInfo entry; its line
// counts the pages and links to the last of them.
class XAVCheckSeparatedPages : public XAVPageCheckScope {
 public:
  XAVCheckSeparatedPages();
  XAVOperation* Clone() const override { return new XAVCheckSeparatedPages(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
};
