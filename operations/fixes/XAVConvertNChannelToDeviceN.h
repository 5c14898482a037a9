// Convert NChannel Color Space to DeviceN: turns the NChannel colour spaces
// of fills, strokes and images (also as the base of an Indexed space) into
// plain DeviceN spaces for older output devices. Fills and strokes change
// through Change Color steps that record their own undo; images are
// rebuilt on the converted space and swapped back on undo.
#pragma once

#include <vector>

#include "color/XAColor.h"
#include "operations/fixes/XAVSavedImage.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kConvertNChannelToDeviceNCode = 3303;

class XAVConvertNChannelToDeviceN : public XAVGraphicChange, public XAVImageChange {
 public:
  XAVConvertNChannelToDeviceN();
  XAVConvertNChannelToDeviceN(const XAVConvertNChannelToDeviceN& other);
  // The clone takes the saved image over.
  XAVOperation* Clone() const override;

  // The converted colours met so far; equal colours share the first one.
  int32_t ProducedCount() const { return static_cast<int32_t>(fProduced.size()); }

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return 0x8200; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  // Fills and strokes come back through their Change Color steps; an
  // image is swapped with the saved one.
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override { RestoreOldValue(element); }

 private:
  // The element gets the colour as its fill or stroke through an inline
  // Change Color step; answers whether it changed.
  bool GiveColor(XAElement& element, const XAColor& converted, bool fill);

  std::vector<XAColor> fProduced;
  XAVSavedImage fSavedImage;
};
