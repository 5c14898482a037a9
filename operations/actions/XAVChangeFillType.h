// Change Fill Type: switches the fill rule of filled paths between
// non-zero winding and even-odd; the stroke and the other paint bits stay.
// Repeated changes with the same transition fold into one undo step.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XAVChangeFillType : public XAVPathChange, public virtual XAVMergeableChange {
 public:
  static constexpr int32_t kNonZeroWinding = 0;
  static constexpr int32_t kEvenOdd = 1;

  explicit XAVChangeFillType(int32_t rule = kNonZeroWinding);
  XAVChangeFillType(const XAVChangeFillType& other);
  XAVOperation* Clone() const override { return new XAVChangeFillType(*this); }

  int32_t GetRule() const { return fRule; }
  void SetRule(int32_t rule) { fRule = rule; }

  void GetName(GText& out) const override;
  // "Change Fill Type to %1": "Non-Zero Winding" for rule 0, "Even-Odd" for
  // any other rule.
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  XAVMergeValue* GetMergeValue() override { return this; }

  uint32_t GetObjectMask() const override { return kPathKind; }
  bool TakePathWhole(XAElement&) const override { return true; }

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

  int32_t GetMergeKind() const override { return kMergeChangeFillType; }
  // Only changes with the same old and new paint operators match.
  bool AnswersKind(int32_t kind, const XAVMergeableChange& asking) const override;
  void GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const override;

 private:
  int32_t fRule;
  int32_t fOldPaintOp = 0;
  int32_t fNewPaintOp = 0;
};
