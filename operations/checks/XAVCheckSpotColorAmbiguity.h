// Collects the spot colours of the selected objects during a run and, at
// its end, reports names used with different CMYK alternates and different
// names used for the same CMYK alternate.
#pragma once

#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/XAVSpotColorList.h"

inline constexpr int32_t kCheckSpotColorAmbiguityCode = 1146;

class XAVCheckSpotColorAmbiguity : public XAVObjectCheckScope {
 public:
  XAVCheckSpotColorAmbiguity() { SetTypeCode(kCheckSpotColorAmbiguityCode); }
  XAVCheckSpotColorAmbiguity(const XAVCheckSpotColorAmbiguity& other);

  XAVOperation* Clone() const override { return new XAVCheckSpotColorAmbiguity(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kElementKind; }
  // The elements' colours, the inherited ones among them: a use in the
  // state of an earlier one adds colours the list holds already.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // A run starts with an empty list, whatever an earlier run left.
  void BeginRun() override;
  // Writes the records of the ambiguities found.
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  XAVSpotColorList fList;
};
