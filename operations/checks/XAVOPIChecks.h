// Light checks on the OPI information of placed forms and XObjects: OPI
// versions other than the allowed ones (one record per setting in a run),
// and OPI file paths that lead to no existing file (one record per hit).
#pragma once

#include <cstdint>

#include "operations/framework/XAVLightOperation.h"

inline constexpr int32_t kCheckOPITypeCode = 1190;
inline constexpr int32_t kCheckOPIPathCode = 1205;

class XAVCheckOPIType : public XAVLightCheck {
 public:
  // Allowed: 0 none, 1 OPI 1.3, 2 OPI 2.0, 3 either.
  XAVCheckOPIType(int32_t allowedOPIType, int32_t level);
  XAVCheckOPIType(const XAVCheckOPIType& other) = default;

  XAVLightOperation* Clone() const override { return new XAVCheckOPIType(*this); }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void BeginRun() override;
  void EndRun() override;
  void GetName(GText& out) const override;
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  void ReportObject(XANode& element, XARecordDatabase* records) override;
  // The elements' own OPI comments.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }

 private:
  int32_t fAllowedOPIType;
};

class XAVCheckOPIPath : public XAVLightCheck {
 public:
  explicit XAVCheckOPIPath(int32_t level);
  XAVCheckOPIPath(const XAVCheckOPIPath& other) = default;

  XAVLightOperation* Clone() const override { return new XAVCheckOPIPath(*this); }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetName(GText& out) const override;
  void ReportObject(XANode& element, XARecordDatabase* records) override;
  // The elements' own OPI comments.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
};
