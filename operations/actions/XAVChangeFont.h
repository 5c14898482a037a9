// Change Font: gives the selected text runs another font. An installed
// system font becomes a document font suited to each run's current font; the
// run's text is re-encoded when either font needs it. The font is stored
// with the action as a small text element in the repository document, so a
// stored Action List keeps the font itself. At the end of a run the fonts
// that were set and that the editing layer made to be embedded or subset
// get that done.
#pragma once

#include "foundation/base/GBytes.h"
#include "operations/framework/XAVChangeBases.h"
#include "pdfmodel/resources/XAFont.h"

class XAVChangeFont : public XAVTextRunChange, public virtual XAVMergeableChange {
 public:
  XAVChangeFont();
  explicit XAVChangeFont(const XAFont& font);
  XAVChangeFont(const XAVChangeFont& other);
  XAVOperation* Clone() const override { return new XAVChangeFont(*this); }

  const XAFont& GetNewFont() const { return fNewFont; }
  void SetNewFont(const XAFont& font) { fNewFont = font; }

  void GetName(GText& out) const override;
  // "Change Font to %1" with the font's name, or "..." without a font.
  void GetDescription(GText& out) const override;
  // Refused with "Line %1: no font is selected" without a font.
  bool Validate(GText& message) const override;
  // Besides the common keys, the name of the font's repository element
  // under the first object-valued key (nothing without a repository or a
  // font).
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  // One "Fixed" line per font set: "Changed font to %1 (%2x)".
  bool Report(XACosDict& record, ReportWriter& writer) override;
  XAVMergeValue* GetMergeValue() override { return this; }
  // The runs of the last run of the edit that kept their font because the
  // new font has no code for a character of theirs.
  static int32_t RefusedRuns();
  void BeginRun() override;
  // Completes the deferred embedding of the fonts set in the run.
  void EndRun() override;

  uint32_t GetObjectMask() const override { return kTextRunKind; }

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

  int32_t GetMergeKind() const override { return kMergeChangeFont; }
  bool AnswersKind(int32_t kind, const XAVMergeableChange& asking) const override;
  void GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const override;

 private:
  XAFont fNewFont;
  // The run's font and codes before the change, and the document font the
  // change set (an installed font is made into one per run), for undo and
  // redo of one run.
  XAFont fOldFont;
  GBytes fOldText;
  XAFont fAppliedFont;
};

// A font kept in a repository document: one run showing "A" in the font,
// with default states, stored under the name (replacing an element of that
// name); read back, false (out unchanged) when the name holds no text.
void StoreFontSample(XARepositoryDocument* repository, const GBytes& name, const XAFont& font);
bool ReadFontSample(XARepositoryDocument* repository, const GBytes& name, XAFont& out);
