// Reports paths whose flatness tolerance is below a minimum (mode 1) or
// above a maximum (mode 2), within 0.0009. The hits of one setting share
// one record, whichever object of the class found them.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckFlatnessCode = 3141;

class XAVCheckFlatness : public XAVPathCheckScope {
 public:
  // The limit is clamped to 0..100.
  XAVCheckFlatness(double limit, int32_t mode);
  XAVCheckFlatness(const XAVCheckFlatness& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckFlatness(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: minimum or maximum, and the limit in the user's unit.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kClipKind | kPathKind; }
  bool TakePathWhole(XAElement&) const override { return true; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
  // The paths' flatness, the inherited one among it.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }

  double GetLimit() const { return fLimit; }
  int32_t GetMode() const { return fMode; }
  // The editor's entry of the limit: clamped like the constructor's.
  void SetLimit(double limit);
  void SetMode(int32_t mode) { fMode = mode; }

 private:
  double fLimit;
  int32_t fMode;
};
