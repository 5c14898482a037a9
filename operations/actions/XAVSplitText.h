// Split in Characters and Split in Words: every selected run of a text
// object becomes runs of one character, or one run per word (a word keeps
// the spaces that follow it). Set Paragraph Alignment: the alignment of a
// text's paragraph, from the Inspector's text pane.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XAVSplitInCharacters : public XAVOperation {
 public:
  XAVSplitInCharacters() = default;
  XAVOperation* Clone() const override { return new XAVSplitInCharacters(*this); }
  int32_t GetTypeCode() const override { return 1100; }
  bool ExecuteOnSelection(XAEditContext& edit) override;
};

class XAVSplitInWords : public XAVOperation {
 public:
  XAVSplitInWords() = default;
  XAVOperation* Clone() const override { return new XAVSplitInWords(*this); }
  int32_t GetTypeCode() const override { return 1101; }
  bool ExecuteOnSelection(XAEditContext& edit) override;
};

// Whole texts: the alignment word of each selected text's paragraph record
// (1 left, 2 center, 4 right, 8 justify). Setting the alignment a text
// already has still counts as a change.
class XAVSetParagraphAlignment : public XAVTextChange {
 public:
  explicit XAVSetParagraphAlignment(int32_t alignment = 1, bool log = false);
  XAVSetParagraphAlignment(const XAVSetParagraphAlignment& other);
  XAVOperation* Clone() const override { return new XAVSetParagraphAlignment(*this); }
  int32_t GetListCategory() const override { return 0; }
  uint32_t GetObjectMask() const override { return kTextKind; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  int32_t GetAlignment() const { return fAlignment; }
  int32_t GetOldAlignment() const { return fOldAlignment; }

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  int32_t fAlignment;
  int32_t fOldAlignment = -1;
};
