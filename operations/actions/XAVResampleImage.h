// Resample Image: recomputes the samples of each selected image whose
// effective resolution lies above the threshold (when one is used) and more
// than 1 ppi away from the target, at the target resolution. The image gets
// a new host image, so other placements of the same image XObject keep the
// old samples; the previous host image is kept for undo.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XAVResampleImage : public XAVImageChange {
 public:
  enum Method : int32_t { kAverage = 0, kSubsampling = 1, kBicubic = 2 };

  XAVResampleImage(int32_t method = kAverage, int32_t targetResolution = 72, bool useThreshold = false,
                   int32_t threshold = 100);
  XAVResampleImage(const XAVResampleImage& other);
  ~XAVResampleImage() override;
  // The clone takes over the kept image.
  XAVOperation* Clone() const override;

  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  uint32_t GetObjectMask() const override { return kImageKind; }

  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override { SwapKeptImage(element); }
  void ReapplyNewValue(XANode& element) override { SwapKeptImage(element); }

  int32_t GetMethod() const { return fMethod; }
  int32_t GetTargetResolution() const { return fTarget; }
  bool UsesThreshold() const { return fUseThreshold; }
  int32_t GetThreshold() const { return fThreshold; }

 private:
  void SwapKeptImage(XANode& element);
  void ReleaseKeptImage();

  int32_t fMethod;
  int32_t fTarget;
  bool fUseThreshold;
  int32_t fThreshold;
  PDEElement fKeptImage = nullptr;
};
