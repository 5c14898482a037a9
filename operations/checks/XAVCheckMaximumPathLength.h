// Reports paths with more nodes than a maximum (1000 in the prototype). A
// path is visited whole; its nodes are counted over all its sub-paths. All
// hits share one record, which keeps the node count of the latest hit.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckMaximumPathLengthCode = 1123;

class XAVCheckMaximumPathLength : public XAVPathCheckScope {
 public:
  explicit XAVCheckMaximumPathLength(int32_t maxNodeCount) : fMaxNodeCount(maxNodeCount) {
    SetTypeCode(kCheckMaximumPathLengthCode);
  }
  XAVCheckMaximumPathLength(const XAVCheckMaximumPathLength& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckMaximumPathLength(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the maximum in a field of positive integers; a value taken
  // from it is held between 1 and 10000.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPathKind | 0x2; }
  // The paths' own segments.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetMaxNodeCount() const { return fMaxNodeCount; }

 private:
  // A stored value is used as stored, also below 1.
  int32_t fMaxNodeCount;
};
