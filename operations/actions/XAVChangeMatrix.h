// Change Matrix transforms one element by a matrix as a command of the
// running edit; the clone it leaves in the edit undoes the move by the
// inverse and redoes it by the matrix again. Other actions build one per
// element they move.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XAVChangeMatrix : public XAVGraphicChange {
 public:
  // Mode 1 a move by an offset, 0 a move to a position (the undo text);
  // the value is kept for the caller.
  XAVChangeMatrix(const double matrix[6], int32_t mode, int32_t value);
  XAVChangeMatrix(const XAVChangeMatrix& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeMatrix(*this); }

  int32_t GetMode() const { return fMode; }
  int32_t GetValue() const { return fValue; }
  const double* GetMatrix() const { return fMatrix; }

  bool ApplyNewValue(XANode& element) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override { ApplyNewValue(element); }

 private:
  double fMatrix[6];
  int32_t fMode;
  int32_t fValue;
};
