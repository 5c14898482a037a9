// Change Line Weight: sets the line width of stroked paths (as a whole) and
// of stroked text runs to one value. Repeated changes of the same elements
// fold into one undo step.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XAVChangeLineWeight : public XAVMergeableChange, public XAVTextRunChange, public XAVPathChange {
 public:
  explicit XAVChangeLineWeight(double width = 10.0);
  XAVChangeLineWeight(const XAVChangeLineWeight& other);
  XAVOperation* Clone() const override { return new XAVChangeLineWeight(*this); }

  double GetWidth() const { return fWidth; }
  void SetWidth(double width) { fWidth = width; }

  void GetName(GText& out) const override;
  // "Change Line Weight to %1" with the width in the user's unit.
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // Layout 500000: the width with the unit pop-up.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  XAVMergeValue* GetMergeValue() override { return this; }

  uint32_t GetObjectMask() const override { return kTextRunKind | kPathKind; }
  bool TakePathWhole(XAElement&) const override { return true; }

  // Both kinds share these: unstroked elements and widths within 0.0009 of
  // the new one stay as they are.
  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

  int32_t GetMergeKind() const override { return kMergeChangeLineWeight; }
  bool AnswersKind(int32_t kind, const XAVMergeableChange&) const override { return kind == kMergeChangeLineWeight; }
  void GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const override;

 private:
  double fWidth;
  double fOldWidth = 0;
};
