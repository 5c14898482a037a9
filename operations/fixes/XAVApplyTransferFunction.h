// Apply Transfer Function: bakes an element's transfer function ("TR2",
// else "TR") into what it paints (its stroke colour, its fill colour and an
// image's samples) and then takes the transfer function out of its
// graphics state, so that the element looks the same on devices that honour
// transfer functions. The page model runs it on single elements before it
// converts their colours.
#pragma once

#include "color/XAColor.h"
#include "operations/fixes/XAVSavedImage.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kApplyTransferFunctionCode = 3185;

class XAVApplyTransferFunction : public XAVGraphicChange {
 public:
  // Paths 0x400, text runs 0x4000, images 0x8000 or a union of them; any
  // other mask becomes 0xC400.
  explicit XAVApplyTransferFunction(uint32_t mask = 0xC400);
  XAVApplyTransferFunction(const XAVApplyTransferFunction& other);
  XAVOperation* Clone() const override { return new XAVApplyTransferFunction(*this); }

  // Runs a fix on the element alone, as the page model asks before a
  // colour conversion.
  static void RunOn(XAElement& element);

  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return fMask; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  static uint32_t ValidMask(uint32_t mask);
  bool Handles(const XAElement& element) const;
  void SetColors(XAElement& element, bool newValues);

  uint32_t fMask;
  XAColor fOldFill{-1.0}, fOldStroke{-1.0}, fNewFill{-1.0}, fNewStroke{-1.0};
  bool fFillChanged = false, fStrokeChanged = false, fImageChanged = false;
  XAVSavedImage fSavedImage;
};
