// The element of one run of a host text element.
#pragma once

#include "plugin/PDFEditCalls.h"

class XATextRun {
 public:
  // Takes its own reference on the host text.
  XATextRun(PDEText text, ASInt32 runIndex);
  XATextRun(const XATextRun&) = delete;
  XATextRun& operator=(const XATextRun&) = delete;
  ~XATextRun();

  PDEText GetHostText() const { return fText; }
  ASInt32 GetRunIndex() const { return fRun; }
  // The run's text matrix, six 16.16 values.
  void GetTextMatrix(ASFixedMatrix& out) const;

 private:
  PDEText fText;
  ASInt32 fRun;
};
