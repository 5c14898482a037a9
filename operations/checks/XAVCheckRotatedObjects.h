// Reports graphic objects whose rotation is not a multiple of 90 degrees,
// or, with only-small, only those within a small tolerance of one. All hits
// share one record.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckRotatedObjectsCode = 1124;

class XAVCheckRotatedObjects : public XAVObjectCheckScope {
 public:
  // The tolerance in whole degrees, 0 to 45.
  XAVCheckRotatedObjects(int32_t tolerance, bool onlySmall);
  XAVCheckRotatedObjects(const XAVCheckRotatedObjects& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckRotatedObjects(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return 0xFD800; }
  // The elements' angles on the page: a form's placement without its
  // offset turns them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedStateAndScale; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // Whether an object rotated by the angle (degrees) is a hit; reduced is
  // the angle brought near 0 by multiples of 90.
  bool IsHit(double angle, double& reduced) const;
  int32_t GetTolerance() const { return fTolerance; }
  bool GetOnlySmall() const { return fOnlySmall; }

 private:
  int32_t fTolerance;
  bool fOnlySmall;
};
