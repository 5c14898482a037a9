// Apply Decode Arrays: bakes an image's "Decode" array into its samples, so
// that the image has the default decoding. It prepares images for colour
// conversion and never counts as a change: nothing is recorded or
// reported for it.
#pragma once

#include "operations/fixes/XAVSavedImage.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kApplyDecodeArraysCode = 3195;

class XAVApplyDecodeArrays : public XAVImageChange {
 public:
  XAVApplyDecodeArrays();
  XAVApplyDecodeArrays(const XAVApplyDecodeArrays& other) = default;
  XAVOperation* Clone() const override { return new XAVApplyDecodeArrays(*this); }

  bool WasApplied() const { return fApplied; }

  uint32_t GetObjectMask() const override { return kImageKind; }
  int32_t GetListCategory() const override { return 0; }

  // Answers false also when the image was replaced.
  bool ApplyNewValue(XANode& image) override;
  void RestoreOldValue(XANode& image) override;
  void ReapplyNewValue(XANode& image) override { RestoreOldValue(image); }

 private:
  XAVSavedImage fSaved;
  bool fApplied = false;
};
