// Remove ICC Tag: the inverse of tagging. Every ICC-based fill and stroke of
// the selected paths and text runs, and the ICC-based space of the selected
// images, becomes the device colour or space its profile stands for, keeping
// the values; Indexed, Separation and DeviceN colours over an ICC-based base
// or alternate change in that space.
#pragma once

#include "color/XAColor.h"
#include "operations/framework/XAVChangeBases.h"

class XAVRemoveICCTag : public XAVGraphicChange {
 public:
  explicit XAVRemoveICCTag(bool logged = false);
  // Takes its own reference on the saved image.
  XAVRemoveICCTag(const XAVRemoveICCTag& other);
  ~XAVRemoveICCTag() override;
  // The clone owns the saved image from now on.
  XAVOperation* Clone() const override;

  void GetName(GText& out) const override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  // Paths (whole), text runs and images.
  uint32_t GetObjectMask() const override { return 0xC400; }
  bool TakePathWhole(XAElement&) const override { return true; }

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  bool ApplyToImage(XAElement& image);
  void SetColors(XAElement& element, bool newValues);
  void SwapSavedImage(XAElement& image);

  XAColor fOldFill{-1.0};
  XAColor fOldStroke{-1.0};
  XAColor fNewFill{-1.0};
  XAColor fNewStroke{-1.0};
  // Cleared in the working operation by Clone, which is const by interface.
  mutable PDEElement fSavedImage = nullptr;
  bool fFillChanged = false;
  bool fStrokeChanged = false;
};
