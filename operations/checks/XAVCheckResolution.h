// Light checks on the effective resolution of images: below a minimum (the
// smaller of the two directions counts) or above a maximum (the larger
// counts), within half a pixel per inch. Each has three codes (all images,
// colour or grey-scale images, single-bit images) that differ only in their
// texts: the selection in front of the check picks the images.
#pragma once

#include <cstdint>

#include "operations/framework/XAVLightOperation.h"

inline constexpr int32_t kCheckMinimumResolutionCode = 1133;
inline constexpr int32_t kCheckMaximumResolutionCode = 1134;

class XAVCheckResolution : public XAVLightCheckEx {
 public:
  // Variants 0, 1 and 2 pick the first, second and third code; another
  // variant keeps the light default code.
  XAVCheckResolution(int32_t limit, int32_t variant, int32_t level, bool maximum);
  XAVCheckResolution(const XAVCheckResolution& other) = default;

  XAVLightOperation* Clone() const override { return new XAVCheckResolution(*this); }
  int32_t GetListCategory() const override { return GetTypeCode() == Codes()[0] ? 4 : 1; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  void TestResolution(double x, double y, XANode& element, XARecordDatabase* records) override;
  // The images' resolutions in page space: the scale of the placement.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedStateAndScale; }

  int32_t GetLimit() const { return fLimit; }

 private:
  // The three codes of the check's direction.
  const int32_t* Codes() const;

  int32_t fLimit;
  bool fMaximum;
};

class XAVCheckMinimumResolution : public XAVCheckResolution {
 public:
  XAVCheckMinimumResolution(int32_t minResolution, int32_t variant, int32_t level)
      : XAVCheckResolution(minResolution, variant, level, false) {}
  XAVLightOperation* Clone() const override { return new XAVCheckMinimumResolution(*this); }
};

class XAVCheckMaximumResolution : public XAVCheckResolution {
 public:
  XAVCheckMaximumResolution(int32_t maxResolution, int32_t variant, int32_t level)
      : XAVCheckResolution(maxResolution, variant, level, true) {}
  XAVLightOperation* Clone() const override { return new XAVCheckMaximumResolution(*this); }
};

// Reports paths, text and other non-image objects whose flat CMYK colour
// (the fill, else the stroke) has a total ink coverage above the limit (mode
// 2, code 1153) or below it (mode 1, code 1152), in whole percent of the sum
// of the four inks.
inline constexpr int32_t kCheckInkCoverageAboveCode = 1153;
inline constexpr int32_t kCheckInkCoverageBelowCode = 1152;

class XAColor;

class XAVCheckMaximumCMYKInkCoverage : public XAVLightCheckEx {
 public:
  XAVCheckMaximumCMYKInkCoverage(int32_t inkCoverageLimit, int32_t inkCoverageMode, int32_t level);
  XAVCheckMaximumCMYKInkCoverage(const XAVCheckMaximumCMYKInkCoverage& other) = default;

  XAVLightOperation* Clone() const override { return new XAVCheckMaximumCMYKInkCoverage(*this); }
  // The listed code is the maximum.
  int32_t GetListCategory() const override { return GetTypeCode() == kCheckInkCoverageAboveCode ? 4 : 1; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetName(GText& out) const override;
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  void ReportObject(XANode& element, XARecordDatabase* records) override;
  void TestResolution(double, double, XANode&, XARecordDatabase*) override {}
  // Whether the colour is a hit; the coverage of a flat CMYK colour (or an
  // Indexed or uncoloured pattern colour over DeviceCMYK) is set.
  bool TestValue(const XAColor& color, int32_t& coverage) const;
  // The elements' colours, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }

 private:
  int32_t fInkCoverageLimit;
  int32_t fInkCoverageMode;
};
