// Light checks on the geometry of placed objects, judged from their
// matrices: images whose horizontal and vertical scaling per sample differ
// by more than a percentage, objects whose axes are not perpendicular, and
// mirrored objects. Each element is judged by its own matrix in page space
// alone, so inside a form the findings depend on the scale of the form's
// placement (its offset moves nothing the checks measure).
#pragma once

#include <cstdint>

#include "operations/framework/XAVLightOperation.h"

inline constexpr int32_t kCheckXYScalingDifferenceCode = 1126;
inline constexpr int32_t kCheckSkewedObjectsCode = 1125;
inline constexpr int32_t kCheckFlippedObjectsCode = 1127;

class XAVCheckXYScalingDifference : public XAVLightCheck {
 public:
  XAVCheckXYScalingDifference(int32_t maxScalingDifference, int32_t level);
  XAVCheckXYScalingDifference(const XAVCheckXYScalingDifference& other) = default;

  XAVLightOperation* Clone() const override { return new XAVCheckXYScalingDifference(*this); }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetName(GText& out) const override;
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  void ReportObject(XANode& element, XARecordDatabase* records) override;
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedStateAndScale; }

  // The difference in percent of two scalings per sample: 0 when equal, an
  // infinity when one is 0, NaN when undefined.
  static double ScalingDifference(double sx, double sy);

 private:
  int32_t fMaxScalingDifference;
};

class XAVCheckSkewedObjects : public XAVLightCheck {
 public:
  explicit XAVCheckSkewedObjects(int32_t level);
  XAVCheckSkewedObjects(const XAVCheckSkewedObjects& other) = default;

  XAVLightOperation* Clone() const override { return new XAVCheckSkewedObjects(*this); }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetName(GText& out) const override;
  void ReportObject(XANode& element, XARecordDatabase* records) override;
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedStateAndScale; }
};

class XAVCheckFlippedObjects : public XAVLightCheck {
 public:
  explicit XAVCheckFlippedObjects(int32_t level);
  XAVCheckFlippedObjects(const XAVCheckFlippedObjects& other) = default;

  XAVLightOperation* Clone() const override { return new XAVCheckFlippedObjects(*this); }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetName(GText& out) const override;
  void ReportObject(XANode& element, XARecordDatabase* records) override;
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedStateAndScale; }
};
