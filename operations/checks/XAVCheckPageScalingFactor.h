// Reports pages that use a page scaling factor (the page's "UserUnit"), or
// pages that do not, and optionally only those whose factor is, or is not, a
// given value. All hits share one record.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckPageScalingFactorCode = 3306;

class XAVCheckPageScalingFactor : public XAVPageCheckScope {
 public:
  XAVCheckPageScalingFactor() { SetTypeCode(kCheckPageScalingFactorCode); }
  XAVCheckPageScalingFactor(const XAVCheckPageScalingFactor& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckPageScalingFactor(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetFactor() const { return fFactor; }
  bool GetEqualsFactor() const { return fEqualsFactor; }
  bool GetWhenUsed() const { return fWhenUsed; }
  bool GetCompareFactor() const { return fCompareFactor; }

 private:
  int32_t fFactor = 1;
  bool fEqualsFactor = false;
  bool fWhenUsed = true;
  bool fCompareFactor = false;
};
