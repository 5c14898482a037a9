// The element of one run of a host text element.
#pragma once

#include "pdfmodel/elements/XAElement.h"

inline constexpr uint32_t kTextRunKind = 0x4000;

class XATextRun : public XAElement {
 public:
  // Takes its own reference on the host text.
  XATextRun(PDEText text, ASInt32 runIndex);
  XATextRun(const XATextRun& other) = default;

  XATextRun* Clone() const override { return new XATextRun(*this); }
  uint32_t GetKind() const override { return kTextRunKind; }
  // Text runs are graphic objects; painted objects while flag 3 is clear.
  bool IsKindOf(uint32_t kind) const override;
  PDEText GetHostText() const { return static_cast<PDEText>(fHost); }
  ASInt32 GetRunIndex() const { return fRun; }
  // The run's text matrix, six 16.16 values.
  void GetTextMatrix(ASFixedMatrix& out) const;

 private:
  ASInt32 fRun;
};
