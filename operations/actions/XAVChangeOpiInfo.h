// Change OPI Info: writes the file paths of an OPI information record into
// the OPI dictionaries of the selected proxy forms. A form gets a copy of
// its XObject (with its own OPI dictionaries) that carries the new paths,
// so other placements of a shared form keep theirs; the previous host form
// is kept for undo.
#pragma once

#include "operations/framework/XAVChangeBases.h"
#include "pdfmodel/cos/XAOPIInfo.h"

class XAVChangeOpiInfo : public XAVFormChange {
 public:
  XAVChangeOpiInfo();
  explicit XAVChangeOpiInfo(const XAOPIInfo& info);
  XAVChangeOpiInfo(const XAVChangeOpiInfo& other);
  ~XAVChangeOpiInfo() override;
  // The clone takes over the kept form.
  XAVOperation* Clone() const override;

  void GetName(GText& out) const override;
  // Offered only through the Inspector's OPI pane.
  int32_t GetListCategory() const override { return 1; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  uint32_t GetObjectMask() const override { return kFormKind; }
  // A proxy is changed, not entered: its content stays as it is.
  bool EnterForm(XAElement& form) const override;

  void SaveOldValue(XANode&) override {}
  // Every selected form counts as changed; only forms whose own XObject
  // holds OPI dictionaries are written to.
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override { SwapKeptForm(element); }
  void ReapplyNewValue(XANode& element) override { SwapKeptForm(element); }

  const XAOPIInfo& GetNewInfo() const { return fNew; }
  const XAOPIInfo& GetOldInfo() const { return fOld; }

 private:
  void SwapKeptForm(XANode& element);
  void ReleaseKeptForm();

  XAOPIInfo fNew;
  XAOPIInfo fOld;
  PDEElement fKeptForm = nullptr;
};
