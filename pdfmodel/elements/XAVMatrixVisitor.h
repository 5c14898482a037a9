// The visitor that transforms every visited graphic element by one matrix
// (applied after the element's own). Nested form XObjects are transformed as
// a whole, never entered, so their inner elements move with them once.
//
// It belongs to the operation framework's family of visitors, but the page
// and form nodes below it use it, so it lives with the nodes.
#pragma once

#include <cstdint>

#include "pdfmodel/elements/XANode.h"

class XAVMatrixVisitor : public XANodeVisitor {
 public:
  XAVMatrixVisitor(const double m[6], int32_t value);
  uint32_t GetObjectKindMask() const override { return kElementKind | kFormKind; }
  bool DescendsIntoForm(XAElement&) const override { return false; }
  void ExecuteAnyGraphic(XAElement& e) override;
  // Whether any element reported a change.
  bool Changed() const { return fChanged; }

 private:
  double fMatrix[6];
  int32_t fValue;
  bool fChanged = false;
};
