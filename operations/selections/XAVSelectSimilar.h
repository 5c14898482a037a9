// Select Similar: the text runs, sub-paths and images of a page that look
// like a sample element in the chosen attributes. Built on the fly by the
// Select Similar tool; it collects its matches into the caller's list and
// marks nothing, as it runs outside any edit. It is no stored selection.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "operations/framework/XAVSelection.h"

class XAVSelectSimilar : public XAVSelection {
 public:
  // The attribute flags, in the order of the tool's preference keys (flag
  // n stands for the key pair 2n, 2n + 1).
  enum Flag : int32_t {
    kStrokeGroup, kStrokeColor, kLineWidth, kLineCap, kLineJoin, kMiterLimit, kFlatness, kDashPattern,
    kFillGroup, kFillColor, kFillType, kTextGroup, kFont, kSize, kSpacing, kPrepressGroup,
    kFillOverprint, kStrokeOverprint, kStrokeAdjustment, kTransferCurve, kHalftone, kBlackGeneration,
    kUndercolorRemoval, kSmoothness, kRenderingIntent, kFlagCount
  };
  // The collector and the sample stay the caller's.
  XAVSelectSimilar(GPtrArray* collector, const XAElement* sample);
  XAVOperation* Clone() const override { return nullptr; }

  void SetFlag(int32_t flag, bool on);
  bool GetFlag(int32_t flag) const { return flag >= 0 && flag < kFlagCount && fFlags[flag] != 0; }

  // The group comparisons of an element with the sample, by the member
  // flags that are set.
  bool SameStroke(const XAElement& element) const;
  bool SameFill(const XAElement& element) const;
  bool SameText(const XAElement& element) const;
  bool SamePrepress(const XAElement& element) const;

  void VisitText(XAElement& run) override;
  void VisitSubPath(XAElement& path) override;
  void VisitImage(XAElement& image) override;
  void VisitGraphicObject(XAElement&) override {}

 private:
  void Collect(XAElement& element, bool match);

  const XAElement* fSample;
  uint8_t fFlags[kFlagCount] = {};
};
