// Selects the elements of one kind: line-art (sub-paths), text segments
// (text runs), images, forms, XObjects or inline PostScript. The kind follows
// from the type code, so nothing but the common keys is stored.
#pragma once

#include <cstdint>

#include "operations/framework/XAVSelection.h"

class XAVSelectObjectType : public XAVSelectionBase2 {
 public:
  // One kind bit of the page object model; a kind outside the six gives the
  // type code -1 and the name "Unknown Action", and still selects by kind.
  explicit XAVSelectObjectType(uint32_t kindMask);
  XAVSelectObjectType(const XAVSelectObjectType& other);
  XAVOperation* Clone() const override { return new XAVSelectObjectType(*this); }
  void GetName(GText& out) const override;
  void VisitItem(XANode& node) override { node.PushBit(node.IsKindOf(fKindMask)); }
  // The elements' kinds; one that collects walks every use.
  XAVFormDependence GetFormDependence() const override {
    return fResults != nullptr ? XAVFormDependence::kEveryUse : XAVFormDependence::kInheritedState;
  }
  uint32_t GetKindMask() const { return fKindMask; }

 private:
  uint32_t fKindMask;
};
