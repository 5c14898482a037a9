// Reports annotations whose rectangle lies inside or touches the printable
// area of their page: its bleed box, else its trim box, else its crop box,
// each limited to the media box. All hits share one record.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckAnnotationsInPrintableAreaCode = 3210;

class XAVCheckAnnotationsInPrintableArea : public XAVAnnotationCheckScope {
 public:
  XAVCheckAnnotationsInPrintableArea() { SetTypeCode(kCheckAnnotationsInPrintableAreaCode); }
  XAVCheckAnnotationsInPrintableArea(const XAVCheckAnnotationsInPrintableArea& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckAnnotationsInPrintableArea(*this); }
  // Remembers the page's printable area before its annotations are walked,
  // whether or not the check is enabled or the page selected.
  void VisitPage(XANode& node) override;
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kPageKind | kAnnotationKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  double fArea[4] = {0, 0, 0, 0};  // x0, y0, x1, y1
};
