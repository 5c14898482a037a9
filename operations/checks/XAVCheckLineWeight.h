// Reports stroked paths and stroked text runs whose line width is below a
// minimum (mode 1) or above a maximum (mode 2), in points of user space,
// within 0.01. The hits of one setting share one record, whichever object of
// the class found them.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckLineWeightCode = 3140;

class XAVCheckLineWeight : public XAVPathCheckScope, public XAVTextCheckScope {
 public:
  XAVCheckLineWeight(double limit, int32_t mode);
  XAVCheckLineWeight(const XAVCheckLineWeight& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckLineWeight(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: minimum or maximum, and the limit in the user's unit.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kTextRunKind | kPathKind; }
  bool TakePathWhole(XAElement&) const override { return true; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
  // The line widths in page space: the inherited state and the scale.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedStateAndScale; }

  double GetLimit() const { return fLimit; }
  int32_t GetMode() const { return fMode; }
  void SetLimit(double limit) { fLimit = limit; }
  void SetMode(int32_t mode) { fMode = mode; }

 private:
  double fLimit;
  int32_t fMode;
};
