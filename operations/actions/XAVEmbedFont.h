// Embed Font: embeds the fonts of the selected text runs, completely or as
// a subset, made anew from the matching installed fonts. One class serves
// five type codes (constructor types 0 to 4): 1034, 1036 and 1039 embed
// composite fonts that are not embedded as subsets and other fonts that are
// not embedded or only as a subset completely; 1038 and 3196 make a subset
// of every font that is not one. A font that cannot be embedded leaves the
// run as it is and, with failure reporting on, is reported as an error.
#pragma once

#include "operations/framework/XAVChangeBases.h"
#include "pdfmodel/resources/XAFont.h"

class XAVEmbedFont : public XAVTextRunChange {
 public:
  explicit XAVEmbedFont(int32_t type = 0, bool reportFailures = true);
  XAVEmbedFont(const XAVEmbedFont& other);
  XAVOperation* Clone() const override { return new XAVEmbedFont(*this); }

  void GetName(GText& out) const override;
  int32_t GetListCategory() const override { return GetTypeCode() == 1034 ? 3 : 1; }
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  // The pop-up chooses between 1034 ("Don't Subset") and 1038 ("Subset").
  void FromEditor(UIDialog& editor, int32_t control) override;
  // One line per font: "Fixed" when every run of the font was embedded,
  // "Error" when any failed. False when a line is an error.
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void BeginRun() override;
  // Completes the deferred embedding and subsetting of the fonts made.
  void EndRun() override;

  uint32_t GetObjectMask() const override { return kTextRunKind | 0x2; }

  // Decides and embeds; the other steps only set fonts. A failure is
  // reported here and is no change.
  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  bool SubsetsAll() const { return GetTypeCode() == 1038 || GetTypeCode() == 3196; }

  XAFont fOldFont;
  XAFont fNewFont;
  bool fFailed = false;
  bool fComposite = false;
  bool fReportFailures;
};
