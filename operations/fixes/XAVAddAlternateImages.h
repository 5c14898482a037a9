// Add Alternate Images gives image XObjects whose resolution is too high a
// downsampled alternate: a new image stream made from the image's samples
// at a target resolution (optionally in DeviceRGB), appended to the image's
// /Alternates array as a dictionary whose /Image is that stream. Undo
// removes what the change added.
#pragma once

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kAddAlternateImagesCode = 3231;

class XAImage;

class XAVAddAlternateImages : public XAVImageChange {
 public:
  // Method 0 average, 1 subsampling, 2 bicubic downsampling.
  XAVAddAlternateImages(int32_t method = 0, int32_t resolution = 72, bool resampleAbove = false,
                        int32_t threshold = 100, bool convertToRGB = true);
  XAVAddAlternateImages(const XAVAddAlternateImages& other) = default;
  XAVOperation* Clone() const override { return new XAVAddAlternateImages(*this); }

  int32_t GetResolution() const { return fResolution; }
  int32_t GetThreshold() const { return fThreshold; }

  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return kImageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Whether the image stream, placed as the element, is above the target
  // resolution (or, converting to RGB, in another colour space).
  bool NeedsAlternateImage(CosObj stream, XAImage& element) const;
  // Whether the image XObject needs an alternate: its own stream does, and
  // no alternate it has already passes.
  bool ImageNeedsAlternate(XAImage& element) const;
  // The new image at the target resolution, acquired for the caller; null
  // when none can be made.
  PDEImage MakeAlternateImage(XAImage& element) const;

  bool ApplyNewValue(XANode& image) override;
  void WriteReportEntry(XANode& image, XARecordDatabase* report) override {
    WriteTargetReportEntry(*this, report, image);
  }
  void RestoreOldValue(XANode& image) override;
  void ReapplyNewValue(XANode& image) override { ApplyNewValue(image); }

 private:
  // Where the alternate added last stands in its image's /Alternates; -1
  // when the array was made for it.
  int32_t fAlternateIndex = -1;
  int32_t fMethod;
  int32_t fResolution;
  bool fResampleAbove;
  int32_t fThreshold;
  bool fConvertToRGB;
};
