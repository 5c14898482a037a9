// Change Halftone, Transfer, UCR or BG puts one graphics-state function
// (black generation, halftone, transfer or undercolor removal) that was
// grabbed from an element on every element it visits. The grabbed values
// are kept with the stored operation on an element of the repository
// document.
#pragma once

#include "binding/CosCalls.h"
#include "operations/framework/XAVChangeBases.h"

class XAVChangeHalftoneTransferUCRBG : public XAVGraphicChange {
 public:
  enum Kind : int32_t { kBlackGeneration = 0, kHalftone = 1, kTransfer = 2, kUndercolorRemoval = 3 };

  XAVChangeHalftoneTransferUCRBG();
  // The kind grabbed with its value; a kind outside 0 to 3 grabs nothing.
  XAVChangeHalftoneTransferUCRBG(int32_t kind, CosObj value);
  XAVChangeHalftoneTransferUCRBG(const XAVChangeHalftoneTransferUCRBG& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeHalftoneTransferUCRBG(*this); }

  int32_t GetFunctionKind() const { return fKind; }
  void SetFunctionKind(int32_t kind) { fKind = kind; }
  bool IsGrabbed(int32_t kind) const { return kind >= 0 && kind < 4 && fGrabbed[kind]; }
  // Takes the kind's value from the element and marks the kind grabbed.
  void Grab(int32_t kind, const XAElement& element);

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // False with "Line %1: %2 was not grabbed" while the kind has no value.
  bool Validate(GText& message) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The kind, whether it was grabbed, and the grab from the current
  // selection.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override { return 0xfd800; }
  bool TakePathWhole(XAElement&) const override { return true; }
  // A form is not changed itself, only the elements of its contents.
  void VisitForm(XAElement&) override {}
  void UndoForm(XAElement&) override {}
  void RedoForm(XAElement&) override {}

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override { ApplyNewValue(element); }

  // The kind's value of an element, and setting one.
  static CosObj ValueOf(const XAElement& element, int32_t kind);
  static void SetValue(XAElement& element, int32_t kind, CosObj value);

 private:
  int32_t fKind = 0;
  bool fGrabbed[4] = {false, false, false, false};
  CosObj fValues[4] = {};
  CosObj fOldValue = {};
};
