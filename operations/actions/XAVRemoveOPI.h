// Remove OPI: takes the OPI information off the selected images and replaces
// each selected OPI proxy form by its content, placed inline in a "Content"
// marked-content container that keeps the form's clip; OPI information
// inside that content is removed as well. Images get a copy of their XObject
// without the entry, so other placements of a shared XObject keep it; the
// previous host image or form is kept for undo.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XAForm;
class XAEditContext;

class XAVRemoveOPI : public XAVImageChange, public XAVFormChange {
 public:
  XAVRemoveOPI();
  XAVRemoveOPI(const XAVRemoveOPI& other);
  ~XAVRemoveOPI() override;
  // The clone takes over the kept image or form.
  XAVOperation* Clone() const override;

  void GetName(GText& out) const override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void EndRun() override;

  uint32_t GetObjectMask() const override { return kImageKind | kFormKind; }
  bool TopDown() const override { return false; }
  bool GetFlagB() const override { return true; }
  // A selected OPI proxy is replaced, not entered.
  bool EnterForm(XAElement& form) const override;

  void VisitImage(XAElement& image) override;
  void VisitForm(XAElement& form) override;
  void UndoChange() override;
  void RedoChange() override;

  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override { SwapKeptImage(element); }
  void ReapplyNewValue(XANode& element) override { SwapKeptImage(element); }

  // 0x8000 for an image change, 0x10000 for a replaced form, -1 for none.
  int32_t GetChangedKind() const { return fKind; }

 private:
  void SwapKeptImage(XANode& element);
  void ReleaseKept();
  // Steps of the form replacement; the removed form is deleted at once or,
  // while a walk is inside it, when the run ends.
  void ReplaceForm(XAForm& form, XAEditContext& edit, bool deferDelete);
  void RestoreForm(XAEditContext& edit);

  // Set on the run inside a replaced form's content: its changes belong to
  // the replacement (undone and redone with it), so they are reported to
  // this edit but not recorded on their own.
  XAEditContext* fOuterEdit = nullptr;
  int32_t fKind = -1;
  // The host image or form that the change took out (one reference).
  PDEElement fKept = nullptr;
  // The replaced form's clip, which an undo gives it back.
  PDEClip fKeptClip = nullptr;
};
