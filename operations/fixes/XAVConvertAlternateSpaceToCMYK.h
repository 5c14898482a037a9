// Convert Alternate Space to CMYK: spot colours stay spot colours, but
// their Separation spaces get a DeviceCMYK alternate with a tint transform
// that gives the spot colour's CMYK equivalent at full tint, linearly in
// between. Fills and strokes of graphic elements (an Indexed space over a
// Separation space keeps its index) and the colour spaces of image
// XObjects are rewritten; elements painted with coloured tiling or shading
// patterns, and shading elements, are left alone. Within a run all
// elements of one colour space share one rebuilt space.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "color/XAColor.h"
#include "operations/framework/XAVChangeBases.h"

class XAVConvertAlternateSpaceToCMYK : public XAVGraphicChange, public XAVImageChange {
 public:
  // With the gray flag a DeviceGray alternate is not converted.
  explicit XAVConvertAlternateSpaceToCMYK(bool keepGray = false);
  // A new empty rebuilt-space table; a reference of its own on the saved
  // image.
  XAVConvertAlternateSpaceToCMYK(const XAVConvertAlternateSpaceToCMYK& other);
  ~XAVConvertAlternateSpaceToCMYK() override;
  // The clone owns the saved image from now on.
  XAVOperation* Clone() const override;

  bool KeepsGray() const { return fKeepGray; }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kElementKind; }
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  // Releases the rebuilt spaces of the run.
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // The colour in its rebuilt space; false when it is not converted.
  bool ConvertColor(const XAColor& color, XAColor& out);

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  // The Separation colour (an Indexed one resolved to its base) whose
  // alternate is converted, with its full-tint CMYK; false otherwise.
  bool ConvertibleSpot(const XAColor& color, XAColor& spot, double cmyk[4]) const;
  bool ApplyToImage(XAElement& image);
  void SwapSavedImage(XANode& element);

  bool fKeepGray;
  // Host colour space of an element's colour to the space rebuilt for it.
  std::unordered_map<uintptr_t, PDEColorSpace> fRebuilt;
  bool fFillChanged = false;
  XAColor fOldFill{-1.0};
  XAColor fNewFill{-1.0};
  bool fStrokeChanged = false;
  XAColor fOldStroke{-1.0};
  XAColor fNewStroke{-1.0};
  mutable PDEElement fSavedImage = nullptr;
};
