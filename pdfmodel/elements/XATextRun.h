// The element of one run of a host text element.
#pragma once

#include "pdfmodel/elements/XAElement.h"

class XATextRun : public XAElement {
 public:
  // Takes its own reference on the host text.
  XATextRun(PDEText text, ASInt32 runIndex);
  XATextRun(const XATextRun& other) = default;

  void AcceptExecute(XANodeVisitor& visitor) override { visitor.ExecuteTextRun(*this); }
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoTextRun(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoTextRun(*this); }

  XATextRun* Clone() const override { return new XATextRun(*this); }
  uint32_t GetKind() const override { return kTextRunKind; }
  // Text runs are graphic objects; painted objects while not mapped.
  bool IsKindOf(uint32_t kind) const override;
  PDEText GetHostText() const { return static_cast<PDEText>(fHost); }
  ASInt32 GetRunIndex() const { return fRun; }
  // The run's text matrix, six 16.16 values.
  void GetTextMatrix(ASFixedMatrix& out) const;

 private:
  ASInt32 fRun;
};
