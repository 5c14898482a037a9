/*
 * Each visit method asks Counts whether the object takes part and then adds its size to the tally
 * of its kind. Shadings have no size here and only raise a counter.
 */
#include "operations/actions/XAVStatisticsVisitor.h"

#include <algorithm>

#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XATextRun.h"

// Sizes 5, 9 and 2 leave number 3, total 16 and largest 9. An object of size 0 still raises
// number.
void XAVStatisticsVisitor::Tally::Add(int64_t size) {
  ++number;
  total += size;
  largest = std::max(largest, size);
}

bool XAVStatisticsVisitor::Counts(const XAElement& e) const { return !fSelectedOnly || e.TopBit(); }

uint32_t XAVStatisticsVisitor::GetObjectMask() const {
  return kSubPathKind | kTextRunKind | kImageKind | kShadingElementKind | kFormKind;
}

void XAVStatisticsVisitor::VisitSubPath(XAElement& e) {
  if (Counts(e)) fAnchors.Add(static_cast<XASubPath&>(e).CountNodes());
}

void XAVStatisticsVisitor::VisitText(XAElement& e) {
  if (Counts(e)) fText.Add(static_cast<XATextRun&>(e).GetTextLength());
}

void XAVStatisticsVisitor::VisitImage(XAElement& e) {
  if (Counts(e)) fImages.Add(static_cast<XAImage&>(e).GetDecodedDataSize());
}

void XAVStatisticsVisitor::VisitShading(XAElement& e) {
  if (Counts(e)) ++fShadings;
}
