// The walk that answers whether any item of a kind is present: it stops at
// the first hit, and enters form XObjects only when asked to.
#pragma once

#include <cstdint>

#include "pdfmodel/elements/XANode.h"

class XAKindFinder : public XANodeVisitor {
 public:
  XAKindFinder(uint32_t kind, bool entersForms) : fKind(kind), fEntersForms(entersForms) {}

  uint32_t GetObjectKindMask() const override { return fKind; }
  void ExecuteAnyItem(XANode& node) override {
    if (node.IsKindOf(fKind)) fFound = true;
  }
  bool Continue() override { return !fFound; }
  bool DescendsIntoForm(XAElement&) const override { return fEntersForms; }

  bool Found() const { return fFound; }

 private:
  uint32_t fKind;
  bool fEntersForms;
  bool fFound = false;
};
