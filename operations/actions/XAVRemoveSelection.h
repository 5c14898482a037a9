// Remove Selection: deletes the selected objects from the page (whole
// elements: a path with any selected sub-path, a text with any selected run).
#pragma once

#include "operations/framework/XAVOperation.h"

class XAVRemoveSelection : public XAVOperation {
 public:
  XAVOperation* Clone() const override { return new XAVRemoveSelection(*this); }
  int32_t GetTypeCode() const override { return 1021; }
  bool ExecuteOnSelection(XAEditContext& edit) override;
};
