// Convert Color: converts the fill and stroke colours of the selected paths,
// text runs, forms and shading elements, and the colours of the selected
// images, into one device family (Gray, RGB or CMYK) through the colour
// conversion of the colour library. Elements painted with coloured tiling or
// shading patterns, and shading elements in another space, are left alone.
// A converted non-mask image gets a new host image; the one it had is kept
// for undo by the change recorded for that image.
#pragma once

#include "color/XAColor.h"
#include "operations/framework/XAVChangeBases.h"

class XAVConvertColor : public XAVGraphicChange {
 public:
  enum Choice : int32_t { kFill = 1, kStroke = 2, kFillAndStroke = 3 };
  // The target is a family index of CreateColorSpace (0 Gray, 1 RGB, 2 CMYK);
  // the second word is not used. Choice 3.
  XAVConvertColor(int32_t target = kColorIndexDeviceCMYK, int32_t unused = 0, bool logged = false);
  // Takes its own reference on the saved image.
  XAVConvertColor(const XAVConvertColor& other);
  ~XAVConvertColor() override;
  // The clone owns the saved image from now on; this operation meets the
  // next element without one.
  XAVOperation* Clone() const override;

  int32_t GetTarget() const { return fTarget; }
  void SetTarget(int32_t target);
  int32_t GetChoice() const { return fChoice; }
  void SetChoice(int32_t choice) { fChoice = choice; }

  void GetName(GText& out) const override;
  // "Convert Color to Gray", "... RGB", "... CMYK".
  void GetDescription(GText& out) const override;
  // Key 1 the target, key 2 the choice (3 when absent).
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  // One "Fixed" line per record of status 0, one "Error" line per record of
  // status 1.
  bool Report(XACosDict& record, ReportWriter& writer) override;
  // Paths (whole), text runs, images, forms and shading elements.
  uint32_t GetObjectMask() const override { return 0x9C400; }
  bool TakePathWhole(XAElement&) const override { return true; }

  bool ApplyNewValue(XANode& element) override;
  // Records of the type code by status (key 17): 0 converted, 1 an image
  // that needed converting and could not be.
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  bool ApplyToGraphic(XAElement& element);
  bool ApplyToImage(XAElement& element);
  // Sets the old or the new colours again.
  void SetColors(XAElement& element, bool newValues);
  // Swaps the image's host element with the saved one.
  void SwapSavedImage(XAElement& element);
  void ReleaseSavedImage();

  XAColor fOldFill{-1.0};
  XAColor fOldStroke{-1.0};
  bool fFillConverted = false;
  XAColor fNewFill{-1.0};
  XAColor fNewStroke{-1.0};
  bool fStrokeConverted = false;
  // While the element met last is reported as unsupported.
  bool fUnsupported = false;
  // Cleared in the working operation by Clone, which is const by interface.
  mutable PDEElement fSavedImage = nullptr;
  int32_t fTarget = kColorIndexDeviceCMYK;
  int32_t fChoice = kFillAndStroke;
  // Never set by the callers that exist: targets 0 to 2 need none.
  const XAColorSpaceParams* fSpaceParams = nullptr;
};
