/*
 * Marks visited nodes as selected or not by pushing one bit on each. The kind selection derives
 * that bit from its mask and also appends selected elements to a collector if it has one; the tool
 * selection gives a 1 only to the first layer hit in a run.
 */
#include "operations/framework/XAVKindSelection.h"

#include "pdfmodel/elements/XAElement.h"

XAVKindSelection::XAVKindSelection(const XAVKindSelection& other)
    : XAVOperation(other), fKindMask(other.fKindMask), fItems(nullptr) {
  if (other.fItems == nullptr) return;
  fOwnItems = std::make_unique<XAElementCollector>();
  for (int i = 0; i < other.fItems->Count(); ++i) fOwnItems->Append(other.fItems->At(i));
  fItems = fOwnItems.get();
}

// Bit 0x2 is passed over because here it only admits mapped elements: mask 0x2002 is met by a node
// of kind 0x2000, mask 0x2 alone by none. The shift turns the bit to 0 after the highest one,
// which ends the loop.
bool XAVKindSelection::Meets(const XANode& node) const {
  // The node's own kind or one of its base kinds.
  for (uint32_t bit = 1; bit != 0; bit <<= 1)
    if ((fKindMask & bit) != 0 && bit != 0x2 && node.IsKindOf(bit)) return true;
  return false;
}

void XAVKindSelection::Select(XANode& node, bool selected) {
  node.PushBit(selected);
  if (selected && fItems != nullptr) {
    // Collectors hold elements; other nodes are only marked.
    if (auto* element = node.AsElement()) fItems->Append(element);
  }
}

void XAVKindSelection::VisitGraphicObject(XAElement& e) {
  Select(e, Meets(e) && (!e.IsMapped() || (fKindMask & 0x2) != 0));
}

void XAVKindSelection::VisitItem(XANode& node) { Select(node, Meets(node)); }
void XAVKindSelection::VisitLayer(XAElement& layer) { VisitItem(layer); }

XAVToolSelection::XAVToolSelection(XANode** result, int32_t x, int32_t y, int32_t flag)
    : fX(x), fY(y), fResult(result), fFlag(flag) {
  if (fResult != nullptr) *fResult = nullptr;
}

void XAVToolSelection::VisitLayer(XAElement& layer) {
  ASFixedRect point;
  point.left = point.right = fX;
  point.top = point.bottom = fY;
  // Layers after the first hit still get a 0, so every visited layer has its bit.
  if (fDone || !layer.HitTest(point, fFlag & 0xFF, false)) {
    layer.PushBit(false);
    return;
  }
  if (fResult != nullptr) *fResult = &layer;
  layer.PushBit(true);
  fDone = true;
}
