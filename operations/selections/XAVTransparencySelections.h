// Selections for transparency-aware output: elements that use
// transparency, pages that hold some, and elements that their clip hides
// completely.
#pragma once

#include "operations/framework/XAVSelection.h"
#include "operations/selections/XAVSelectionBases.h"

class XAVSelectTransparentObjects : public XAVSelection {
 public:
  XAVSelectTransparentObjects();
  XAVSelectTransparentObjects(const XAVSelectTransparentObjects& other);
  XAVOperation* Clone() const override { return new XAVSelectTransparentObjects(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  void GetName(GText& out) const override;
  void VisitGraphicObject(XAElement& e) override;
  // The elements' graphics states, the inherited one among them; one that
  // collects walks every use.
  XAVFormDependence GetFormDependence() const override {
    return fResults != nullptr ? XAVFormDependence::kEveryUse : XAVFormDependence::kInheritedState;
  }
};

// A page holds transparency when an annotation appearance or any element of
// its content does, also inside marked content and groups.
class XAVSelectPagesWithTransparency : public XAVPageSelectionBase {
 public:
  XAVSelectPagesWithTransparency();
  // Inside a form it only clears every item's flag.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  XAVSelectPagesWithTransparency(const XAVSelectPagesWithTransparency& other);
  XAVOperation* Clone() const override { return new XAVSelectPagesWithTransparency(*this); }
  void GetName(GText& out) const override;
  void VisitPage(XANode& page) override;
};

// Selects elements whose clip hides them: lying wholly outside the clip's
// box, or painting no pixel once clipped. Marked content and groups are not
// tested; they get 0 like every other item.
class XAVSelectOutsideMask : public XAVSelection {
 public:
  // The list stays the caller's and receives the selected elements.
  explicit XAVSelectOutsideMask(GPtrArray* results = nullptr);
  XAVSelectOutsideMask(const XAVSelectOutsideMask& other);
  XAVOperation* Clone() const override { return new XAVSelectOutsideMask(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  void GetName(GText& out) const override;
  void VisitGraphicObject(XAElement& e) override;
  // Paths and texts are drawn whole: their parts cannot be drawn alone.
  bool TakePathWhole(XAElement&) const override { return true; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  void VisitMarkedContent(XAElement& e) override { e.PushBit(false); }
  void VisitGroup(XAElement& e) override { e.PushBit(false); }
};
