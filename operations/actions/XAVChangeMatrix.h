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

  // The value is the edit code, which names the command: move, scale,
  // rotate or shear (1065, 1066, 1068, 1069), else a general transform.
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetListCategory() const override { return 1; }
  // Every graphic element kind, reached through the any-graphic-element
  // visit.
  uint32_t GetObjectMask() const override { return 0xFD802u; }
  // Key 1 the matrix, key 2 the edit code.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;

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
