// Change Transparency: sets the constant fill and stroke opacities ("ca",
// "CA") and the blend mode list ("BM") of the selected paths, text runs,
// images and shadings by giving them a changed copy of their ExtGState;
// each setting applies only when it is switched on. The ExtGState an
// element had is kept in the Cos object repository for undo.
#pragma once

#include "operations/framework/XAVKeptExtGState.h"
#include "operations/framework/XAVChangeBases.h"
#include "pdfmodel/resources/XABlendMode.h"

inline constexpr int32_t kChangeTransparencyCode = 3124;

class XAVChangeTransparency : public XAVMergeableChange, public XAVGraphicChange {
 public:
  // An opacity from 0 to 1 is taken and switches its setting on; anything
  // else (negative, above 1, not a number) keeps 1 with the setting off. A
  // list switches the blend setting on.
  XAVChangeTransparency(double fillOpacity = 1.0, double strokeOpacity = 1.0,
                        const XABlendModeList* blendModes = nullptr);
  XAVChangeTransparency(const XAVChangeTransparency& other);
  // Removes the saved ExtGState it still owns from the repository.
  ~XAVChangeTransparency() override;
  // The clone owns the saved ExtGState from now on.
  XAVOperation* Clone() const override;
  // The elements get new ExtGStates; the file's own are kept.
  bool ChangesOnlyPageContent() const override { return true; }

  double GetFillOpacity() const { return fFillOpacity; }
  double GetStrokeOpacity() const { return fStrokeOpacity; }
  bool IsFillSet() const { return fFillSet; }
  bool IsStrokeSet() const { return fStrokeSet; }
  bool IsBlendSet() const { return fBlendSet; }
  const XABlendModeList& GetBlendModes() const { return fBlendModes; }

  void GetName(GText& out) const override;
  // Keys 1, 2, 4 the set flags, 5 and 6 the opacities, 8 the number of
  // blend modes and 9 ... their names.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  // Stored opacities are kept within 0 to 1, and the blend list to the
  // names actually stored.
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: stroke and fill rows (check box, slider, percent field)
  // and the blend rows (the operation's list and the known modes).
  void GetEditorTable(const XAVEditorTable** out) const override;
  // Snaps both opacities to thousandths first (kept in the operation).
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  // Valid when a setting is on; refused with "Line %1: Action has no
  // effect" otherwise.
  bool Validate(GText& message) const override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  XAVMergeValue* GetMergeValue() override { return this; }
  // Paths (whole), text runs, images and shadings.
  uint32_t GetObjectMask() const override { return 0x8C400; }
  bool TakePathWhole(XAElement&) const override { return true; }

  // Changed whenever a setting is on, even when the values were the same.
  bool ApplyNewValue(XANode& element) override;
  // Keys 17, 20, 23: which settings were on.
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  // The ExtGState the change gave the element, unless a merge gave the
  // operation other values since.
  void ReapplyNewValue(XANode& element) override;

  int32_t GetMergeKind() const override { return kMergeChangeTransparency; }
  // The same settings switched on.
  bool AnswersKind(int32_t kind, const XAVMergeableChange& asking) const override;
  // The opacities and the blend list (not the set flags).
  void GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const override;

 private:

  // Snapped by ToEditor, which is const by interface.
  mutable double fFillOpacity = 1.0;
  mutable double fStrokeOpacity = 1.0;
  bool fFillSet = false;
  bool fStrokeSet = false;
  bool fBlendSet = false;
  XABlendModeList fBlendModes;
  // The editor's "Selected" list must be filled again from the blend modes.
  mutable bool fEditorListStale = true;
  // The element's ExtGState before the change (undo gives it back; an
  // element that had none gets none again) and the one the change gave it.
  XAVKeptExtGState fBefore;
  XAVKeptExtGState fAfter;
};
