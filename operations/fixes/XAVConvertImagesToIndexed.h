// Convert Images to Indexed: an image with at most 256 distinct colours of
// more than one component becomes an 8-bit Indexed image (an XObject Flate
// encoded with the PNG predictor, an inline image raw) when that makes its
// data smaller. An XObject's soft mask and stencil mask image stay with it;
// an image masked by a colour key, whose key ranges speak of the old
// samples, is left alone, as are JPEG images and encoded inline images.
#pragma once

#include <string>

#include "operations/framework/XAVChangeBases.h"

class ByteRecordTable;
class XAImage;

class XAVConvertImagesToIndexed : public XAVImageChange {
 public:
  XAVConvertImagesToIndexed();
  // Takes its own reference on the saved image.
  XAVConvertImagesToIndexed(const XAVConvertImagesToIndexed& other);
  ~XAVConvertImagesToIndexed() override;
  // The clone owns the saved image from now on.
  XAVOperation* Clone() const override;

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kImageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  // Both swap the element's image with the saved one.
  void RestoreOldValue(XANode& element) override { SwapSavedImage(element); }
  void ReapplyNewValue(XANode& element) override { SwapSavedImage(element); }

 private:
  void SwapSavedImage(XANode& element);
  bool ConvertInline(XAImage& image, const ByteRecordTable& lookup, const std::string& table,
                     const std::string& indexes);
  // The element wraps the new image and the old one is kept; false (and
  // nothing changed) after an error.
  bool Replace(XAImage& image, PDEImage fresh, ASInt32 error);

  bool fChanged = false;
  mutable PDEElement fSavedImage = nullptr;
};
