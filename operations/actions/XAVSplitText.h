// Split in Characters and Split in Words: every selected run of a text
// object becomes runs of one character, or one run per word (a word keeps
// the spaces that follow it). Set Paragraph Alignment: the alignment of a
// text's paragraph, from the Inspector's text pane.
#pragma once

#include <string>

#include "operations/framework/XAVChangeBases.h"

// The part both split commands share: whole texts are visited; the text
// as it was before the split (or before undo) is kept as a host element and
// swapped with the text's own by undo and redo. They write no report entry.
class XAVTextSplitChange : public XAVTextChange {
 public:
  ~XAVTextSplitChange() override;
  int32_t GetListCategory() const override { return 0; }
  uint32_t GetObjectMask() const override { return kTextKind; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  void SaveOldValue(XANode& element) override;
  void RestoreOldValue(XANode& element) override { SwapSavedText(element, fSplitPrint); }
  void ReapplyNewValue(XANode& element) override { SwapSavedText(element, fWholePrint); }
  // The split only serves an edit of the text (the text tool's start): its
  // runs are written back joined where they follow each other, not as the
  // shows of their own that the user's command asks for.
  void SplitForEditing() { fForEditing = true; }

 protected:
  explicit XAVTextSplitChange(bool log);
  // The saved text is held by every copy.
  XAVTextSplitChange(const XAVTextSplitChange& other);
  // Swaps only a text that holds what the split left (undo) or found
  // (redo): the record finds its text by place, and a page read back in
  // another form may hold another text there, which the swap would replace
  // whole. Such a record is marked as failed instead.
  void SwapSavedText(XANode& element, const std::string& expected);
  // Splits the selected runs of the text with `split`; the user's command
  // then has every run from the first split one on written as a show of
  // its own.
  template <typename Split>
  bool SplitText(XANode& element, Split split);

  PDEElement fSavedText = nullptr;
  bool fForEditing = false;
  // The text's runs as the split found them and as it left them.
  std::string fWholePrint, fSplitPrint;
};

class XAVSplitInCharacters : public XAVTextSplitChange {
 public:
  explicit XAVSplitInCharacters(bool log = false);
  XAVSplitInCharacters(const XAVSplitInCharacters& other);
  XAVOperation* Clone() const override { return new XAVSplitInCharacters(*this); }
  // Every selected run of the text into runs of one character.
  bool ApplyNewValue(XANode& element) override;
  // The menu command on the current page's selected runs.
  bool ExecuteOnSelection(XAEditContext& edit) override;
};

class XAVSplitInWords : public XAVTextSplitChange {
 public:
  explicit XAVSplitInWords(bool log = false);
  XAVSplitInWords(const XAVSplitInWords& other);
  XAVOperation* Clone() const override { return new XAVSplitInWords(*this); }
  // Every selected run of the text split at its spaces.
  bool ApplyNewValue(XANode& element) override;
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
