// Remap Spot Color: replaces one named spot colour wherever the selected
// elements paint with it (a Separation colour, or the base of an Indexed
// one) by a gray level, its CMYK equivalent, a CMYK colour scaled by the
// tint, or another spot colour; one report record per setting. Images in
// the spot colour are converted to CMYK or moved onto the other spot colour
// (a DeviceN image's colourant through Remap DeviceN Color Space); they are
// not made gray or process CMYK by the tint.
#pragma once

#include "color/XAColor.h"
#include "foundation/base/GBytes.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemapSpotColorCode = 3191;

class XAVRemapSpotColor : public XAVGraphicChange, public XAVImageChange {
 public:
  enum Mode : int32_t { kGray = 0, kCMYKEquivalent = 1, kCMYK = 2, kOtherSpot = 3 };
  XAVRemapSpotColor();
  // Percentages 0 to 100.
  XAVRemapSpotColor(const GBytes& spot, int32_t mode, double c, double m, double y, double k, const GBytes& newSpot);
  // The copy shares the saved image (see Clone).
  XAVRemapSpotColor(const XAVRemapSpotColor& other);
  ~XAVRemapSpotColor() override;
  XAVRemapSpotColor& operator=(const XAVRemapSpotColor&) = delete;
  // The clone takes over the saved image.
  XAVOperation* Clone() const override;

  // The colour the spot colour becomes for c; false when c does not paint
  // with the spot colour (or the mode is unknown).
  bool RemapColor(const XAColor& c, XAColor& out) const;

  void GetName(GText& out) const override;
  // Keys 0 spot name, 1 mode, 2 new spot name, 3 to 6 the percentages.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override { return kElementKind; }

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  bool ApplyToImage(XAElement& image);
  // The image's own space remapped: converted to CMYK (mode 1) or moved
  // onto the other spot colour (mode 3); false in the other modes.
  bool RemapImageSpace(XAElement& image);
  bool MoveImageToOtherSpot(XAElement& image);
  bool SwapSaved(XANode& node);
  void ReleaseSaved();

  GBytes fSpot;
  int32_t fMode = kGray;
  double fCMYK[4] = {0, 0, 0, 0};
  GBytes fNewSpot;
  bool fFillChanged = false;
  XAColor fOldFill{-1.0};
  XAColor fNewFill{-1.0};
  bool fStrokeChanged = false;
  XAColor fOldStroke{-1.0};
  XAColor fNewStroke{-1.0};
  // The host image that a change of an image's space replaced (one
  // reference); undo and redo swap it with the element's current one.
  PDEElement fSaved = nullptr;
};
