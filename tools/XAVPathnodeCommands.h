// The anchor-point commands of the Path menu for a path in node editing:
// the curve that ends at the selected anchor becomes a line, or the line a
// curve of the same shape.
#pragma once

#include "operations/framework/XAVOperation.h"

class XAVMakePathnodeStraight : public XAVOperation {
 public:
  XAVMakePathnodeStraight() = default;
  XAVOperation* Clone() const override { return new XAVMakePathnodeStraight(*this); }
  int32_t GetTypeCode() const override { return 1087; }
  bool ExecuteOnSelection(XAEditContext& edit) override;
};

class XAVMakePathnodeCurved : public XAVOperation {
 public:
  XAVMakePathnodeCurved() = default;
  XAVOperation* Clone() const override { return new XAVMakePathnodeCurved(*this); }
  int32_t GetTypeCode() const override { return 1088; }
  bool ExecuteOnSelection(XAEditContext& edit) override;
};
