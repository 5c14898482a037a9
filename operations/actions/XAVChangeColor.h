// Change Color: replaces the fill colour, the stroke colour or both of the
// selected graphic elements by one colour. Fills painted with coloured
// tiling or shading patterns, and shading elements in another colour space,
// are left alone. Repeated changes of the same elements fold into one undo
// step.
#pragma once

#include "color/XAColor.h"
#include "operations/framework/XAVChangeBases.h"

class XAVChangeColor : public XAVMergeableChange, public XAVGraphicChange {
 public:
  enum Mode : int32_t { kNoChange = 1, kFill = 2, kStroke = 3, kFillAndStroke = 4 };
  // The prototype: fill mode, no colours set.
  XAVChangeColor();
  // Both colours become the colour; fill mode with the fill flag, else
  // stroke mode.
  XAVChangeColor(const XAColor& color, bool fill, bool keepTint);
  XAVChangeColor(const XAVChangeColor& other);
  XAVOperation* Clone() const override { return new XAVChangeColor(*this); }

  int32_t GetMode() const { return fMode; }
  void SetMode(int32_t mode) { fMode = mode; }
  const XAColor& GetNewFill() const { return fNewFill; }
  const XAColor& GetNewStroke() const { return fNewStroke; }
  bool IsFillEnabled() const { return fFillEnabled; }
  bool IsStrokeEnabled() const { return fStrokeEnabled; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetFillSource() const { return fFillSource; }
  int32_t GetStrokeSource() const { return fStrokeSource; }

  // Keys 1 mode, 2 and 3 the colour sources (1 when absent); with a
  // repository, the fill and stroke colours as named elements under the
  // repository key and the one after it (present exactly when stored).
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The fill and stroke colour blocks; showing them turns a colour that is
  // not set on as CMYK 0, 0, 0, 0 typed in percent.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  XAVMergeValue* GetMergeValue() override { return this; }
  // Sub-paths, text runs, images, forms, XObjects, PostScript and shadings.
  uint32_t GetObjectMask() const override { return 0xFD800; }

  void SaveOldValue(XANode& element) override;
  // An element that already has the colour is set again and counts.
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override { ApplyNewValue(element); }

  int32_t GetMergeKind() const override { return kMergeChangeColor; }
  bool AnswersKind(int32_t kind, const XAVMergeableChange& asking) const override;
  void GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const override;

 private:
  // Whether the element's colour may be replaced by the colour.
  bool Replaceable(XAElement& element, const XAColor& color, int32_t selector) const;

  XAColor fOldFill{-1.0};
  bool fFillChanged = false;
  XAColor fOldStroke{-1.0};
  bool fStrokeChanged = false;
  // The editor turns the colours on when it shows them.
  mutable XAColor fNewFill{-1.0};
  mutable bool fFillEnabled = false;
  mutable XAColor fNewStroke{-1.0};
  mutable bool fStrokeEnabled = false;
  int32_t fMode = kFill;
  mutable int32_t fFillSource = 1;
  mutable int32_t fStrokeSource = 1;
  bool fKeepTint = false;
};
