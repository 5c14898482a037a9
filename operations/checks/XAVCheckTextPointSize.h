// Reports text runs whose point size is below a minimum or above a maximum.
// The size is the run's point size (its text matrix with its font size, see
// XATextRun::GetPointSize). A light check: the framework wraps it and hands it every
// selected text run. Three codes: minimum (1121), maximum (1122) and minimum
// for text with a number of colour plates (1147), whose selection in front of
// it picks the text; this check names the plate count only.
#pragma once

#include <cstdint>

#include "operations/framework/XAVLightOperation.h"

inline constexpr int32_t kCheckTextPointSizeMinCode = 1121;
inline constexpr int32_t kCheckTextPointSizeMaxCode = 1122;
inline constexpr int32_t kCheckTextPointSizePlatesCode = 1147;

class XAVCheckTextPointSize : public XAVLightCheck {
 public:
  // Size modes: 1 minimum, 2 maximum, 3 minimum for text with plateCount or
  // more colour plates. Another mode keeps the light default code and finds
  // nothing.
  XAVCheckTextPointSize(double pointSizeLimit, int32_t sizeMode, int32_t level, int32_t plateCount);
  XAVCheckTextPointSize(const XAVCheckTextPointSize& other) = default;

  XAVLightOperation* Clone() const override { return new XAVCheckTextPointSize(*this); }
  // Listed for new items by its minimum code only.
  int32_t GetListCategory() const override { return GetTypeCode() == kCheckTextPointSizeMinCode ? 4 : 1; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  void ReportObject(XANode& element, XARecordDatabase* records) override;
  // The runs' sizes in page space: the inherited state and the scale.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedStateAndScale; }

  double GetLimit() const { return fPointSizeLimit; }
  int32_t GetSizeMode() const { return fSizeMode; }
  int32_t GetPlateCount() const { return fPlateCount; }

 private:
  double fPointSizeLimit;
  int32_t fSizeMode;
  int32_t fPlateCount;
};
