// Selects the nodes whose kind meets a mask, pushing 1 or 0 on every visited
// node's bit stack, and can hand the selected nodes back in a collector. The
// tools select pages with it, the text grouping collects text runs, checks
// and actions restrict themselves to kinds of objects.
#pragma once

#include <cstdint>
#include <memory>

#include "operations/framework/XAVOperation.h"
#include "operations/framework/XAVSelection.h"
#include "pdfmodel/elements/XAContainer.h"

class XAVKindSelection : public XAVSelectionBase2 {
 public:
  // The bit 0x2 lets mapped elements (flag bit 3) be selected too. The
  // collector stays the caller's.
  explicit XAVKindSelection(uint32_t kindMask, XAElementCollector* items = nullptr)
      : fKindMask(kindMask), fItems(items) {}
  // A source with a collector gives the copy a new one with the same nodes,
  // which the copy keeps.
  XAVKindSelection(const XAVKindSelection& other);
  XAVOperation* Clone() const override { return new XAVKindSelection(*this); }

  // Never listed: the tools and actions build it directly.
  int32_t GetListCategory() const override { return 0; }
  void VisitGraphicObject(XAElement& e) override;
  void VisitItem(XANode& node) override;
  void VisitLayer(XAElement& layer) override;
  bool TakeTextWhole(XAElement&) const override { return (fKindMask & kTextKind) != 0; }
  // The elements' kinds; one that collects walks every use.
  XAVFormDependence GetFormDependence() const override {
    return fItems != nullptr ? XAVFormDependence::kEveryUse : XAVFormDependence::kInheritedState;
  }
  XAElementCollector* GetItems() const { return fItems; }

 private:
  bool Meets(const XANode& node) const;
  void Select(XANode& node, bool selected);

  uint32_t fKindMask;
  XAElementCollector* fItems;
  std::unique_ptr<XAElementCollector> fOwnItems;
};

// Selects the first layer under a point, walking from the topmost element
// down: at most one layer per run. The eyedropper and the selection tool run
// it directly.
class XAVToolSelection : public XAVOperation {
 public:
  // x and y are in 16.16 page units; the low byte of flag goes to the hit
  // test. The result, when given, is set to null here and receives the
  // selected layer.
  XAVToolSelection(XANode** result, int32_t x, int32_t y, int32_t flag);
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  uint32_t GetObjectMask() const override { return 0xFFFFFFFF; }
  void VisitItem(XANode& node) override { node.PushBit(false); }
  void VisitLayer(XAElement& layer) override;
  bool WalkBackwards() const override { return true; }
  void BeginRun() override { fDone = false; }
  void EndRun() override { fDone = false; }

 private:
  int32_t fX, fY;
  XANode** fResult;
  int32_t fFlag;
  bool fDone = false;
};
