// The colours gatherer: one record per distinct colour space of the fill
// and stroke colours of the elements of a run (and of the base spaces of
// Indexed and pattern colours), located at the first element met in it.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "foundation/base/GArray.h"
#include "operations/framework/XAVLightOperation.h"

class XAVGatherColorInformation : public XAVLightGatherer {
 public:
  XAVGatherColorInformation();
  XAVGatherColorInformation(const XAVGatherColorInformation& other);
  XAVLightOperation* Clone() const override { return new XAVGatherColorInformation(*this); }
  void GetName(GText& out) const override;
  // The fill colour (of a filled element or an image), then the stroke
  // colour. Key 15 the family; the further keys by family.
  void ReportObject(XANode& item, XARecordDatabase* records) override;
  // The colours of the elements, the inherited ones among them: a form drawn
  // again in the state of an earlier use meets only spaces met already.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // One block per colour record: the space and the lines of its family.
  bool Report(XACosDict& record, ReportWriter& writer) override;

  int32_t CountColorSpaces() const { return fColors.Count(); }

 private:
  // depth counts the base spaces gathered on the way to this colour.
  void Gather(const XAColor& color, XANode& item, XARecordDatabase* records, int depth);
  // True when a colour of the same space was met; moves its entry to the
  // end of the order list.
  bool Seen(const XAColor& color);

  XAColorArray fColors;
  // Indexes into fColors, the most recently met last.
  GArray<int32_t> fOrder;
};
