// Remove Alternate Images: an image XObject with an "Alternates" array
// either keeps its base image and loses the array, or is replaced by one of
// its alternates, chosen by the mode: 0 the one marked default for
// printing, 1 the lowest resolution below the base image's, 2 the highest
// above it. A removed array is kept in the Cos object repository for undo;
// a replaced image is kept as a host image.
#pragma once

#include "binding/CosCalls.h"
#include "operations/framework/XAVChangeBases.h"

class XAVRemoveAlternateImages : public XAVImageChange {
 public:
  enum Mode : int32_t { kDefaultForPrinting = 0, kLowestResolution = 1, kHighestResolution = 2 };

  explicit XAVRemoveAlternateImages(int32_t mode = kDefaultForPrinting);
  // Takes its own reference on the saved image; the saved array stays with
  // the original.
  XAVRemoveAlternateImages(const XAVRemoveAlternateImages& other);
  ~XAVRemoveAlternateImages() override;
  // The clone takes over the saved array and the saved image.
  XAVOperation* Clone() const override;

  int32_t GetMode() const { return fMode; }
  int32_t GetChosenAlternate() const { return fChosen; }

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kImageKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Chooses the alternate, or keeps the array for undo.
  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  void ReleaseSaved();
  void SwapSavedImage(XANode& element);

  mutable int32_t fSavedArrayId = -1;
  int32_t fMode;
  mutable PDEElement fSavedImage = nullptr;
  int32_t fChosen = -1;
};
