// Change Fill and/or Stroke: turns the fill and the stroke of selected
// paths (as a whole) and text runs on or off, through the path's paint
// operator and the run's render mode. Choices: 0 off, 1 do not change,
// 2 on.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XAVChangeFillStroke : public XAVPathChange, public XAVTextRunChange, public XAVMergeableChange {
 public:
  explicit XAVChangeFillStroke(int32_t fill = 2, int32_t stroke = 0);
  XAVChangeFillStroke(const XAVChangeFillStroke& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeFillStroke(*this); }

  // The render mode a text run gets for the choices.
  static int32_t MapRenderMode(int32_t mode, int32_t fill, int32_t stroke);
  // The paint operator flags (1 stroke, 2 fill, 4 even-odd fill) a path
  // gets for the choices.
  static int32_t MapPaintOp(int32_t op, int32_t fill, int32_t stroke);

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  // Refuses an action that changes neither.
  bool Validate(GText& message) const override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  XAVMergeValue* GetMergeValue() override { return this; }
  uint32_t GetObjectMask() const override { return kPathKind | kTextRunKind; }
  bool TakePathWhole(XAElement&) const override { return true; }

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

  int32_t GetMergeKind() const override { return kMergeChangeFillAndStroke; }
  bool AnswersKind(int32_t kind, const XAVMergeableChange& asking) const override;
  void GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const override;

 private:
  int32_t fFill;
  int32_t fStroke;
  int32_t fNewPaintOp = 0;
  int32_t fOldPaintOp = 0;
  int32_t fNewRenderMode = 0;
  int32_t fOldRenderMode = 0;
};
