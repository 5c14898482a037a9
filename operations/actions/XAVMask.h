// Make Mask and Release Mask: clipping paths made of a selected path or
// text, and given back to the page as ordinary objects.
#pragma once

#include "operations/framework/XAVOperation.h"

// The first selected path or text without a clip of its own (in content
// order) becomes the mask: it leaves the content and every other selected
// object is clipped by it. Objects without a clip share one new clip;
// objects with a clip get a copy of it with the mask added, objects that
// shared the old clip sharing the copy.
class XAVMakeMask : public XAVOperation {
 public:
  XAVMakeMask() = default;
  XAVOperation* Clone() const override { return new XAVMakeMask(*this); }
  int32_t GetTypeCode() const override { return 1117; }
  bool ExecuteOnSelection(XAEditContext& edit) override;
};

// Removes the clip of every selected object and adds a copy of each distinct
// clipping path or text once, at the end of the page's content.
class XAVReleaseMask : public XAVOperation {
 public:
  XAVReleaseMask() = default;
  XAVOperation* Clone() const override { return new XAVReleaseMask(*this); }
  int32_t GetTypeCode() const override { return 1118; }
  bool ExecuteOnSelection(XAEditContext& edit) override;
};
