// Replace Selection: the selected objects make way for copies of the
// elements of a host content, which go on top of the page's content.
#pragma once

#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVRemoveSelection.h"

class XAVReplaceSelection : public XAVOperation {
 public:
  explicit XAVReplaceSelection(PDEContent content) : fAdd(content) {}
  XAVOperation* Clone() const override { return new XAVReplaceSelection(*this); }
  int32_t GetTypeCode() const override { return 1092; }
  // Nothing changes without a selected object of the page.
  bool ExecuteOnSelection(XAEditContext& edit) override;
  int32_t GetAddedCount() const { return fAdd.GetAddedCount(); }

 private:
  XAVRemoveSelection fRemove;
  XAVAddObjects fAdd;
};
