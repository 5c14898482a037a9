// Reports text runs in render mode 3 (neither filled, stroked nor clipped)
// and whole paths without a paint operator. All hits share one record.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckInvisibleObjectsCode = 3138;

class XAVCheckInvisibleObjects : public XAVTextCheckScope, public XAVPathCheckScope {
 public:
  XAVCheckInvisibleObjects() { SetTypeCode(kCheckInvisibleObjectsCode); }
  XAVCheckInvisibleObjects(const XAVCheckInvisibleObjects& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckInvisibleObjects(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kTextRunKind | kPathKind; }
  // The runs' render modes and the paths' paint operators, which a form's
  // own content sets (its text starts from the initial text state).
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
};
