#include "operations/checks/XAVCheckAnnotationsInPrintableArea.h"

#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr uint32_t kNameText = 492940;
constexpr uint32_t kResultText = 308530;

const GStringTableEntry kTexts[] = {
    {492940, "Check for Annotations inside Printable Area"},
    {308530, "Annotation lies inside printable area"},
};
XAVCheckRegistration gRegistration(
    "XAVCheckAnnotationsInPrintableArea", [] { return static_cast<XAVOperation*>(new XAVCheckAnnotationsInPrintableArea); }, kTexts,
    static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

void XAVCheckAnnotationsInPrintableArea::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckAnnotationsInPrintableArea::VisitPage(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  // Without a "BleedBox" the trim box is taken, and without a "TrimBox"
  // that answers the crop box, each limited to the media box.
  XARect area{};
  if (!page->GetBleedBox(area, true)) page->GetTrimBox(area, true);
  fArea[0] = area.left;
  fArea[1] = area.bottom;
  fArea[2] = area.right;
  fArea[3] = area.top;
}

void XAVCheckAnnotationsInPrintableArea::TestObject(XANode& item, XARecordDatabase* report) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&item);
  if (annotation == nullptr) return;
  double rect[4];
  // A rectangle the host cannot read says nothing about where the
  // annotation lies: it is no hit.
  if (!annotation->GetRectDoubles(rect)) return;
  const bool hit = fArea[0] <= rect[2] && fArea[2] >= rect[0] && fArea[1] <= rect[3] && fArea[3] >= rect[1];
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckAnnotationsInPrintableAreaCode, false);
  WriteAnnotationEntry(record, *annotation, true);
}

bool XAVCheckAnnotationsInPrintableArea::Report(XACosDict& record, ReportWriter& writer) {
  XAObjectRef ref;
  FirstObjectRef(record, ref);
  writer.AddCountedResult(SeverityTextOf(record), kResultText, OccurrencesOf(record), 1, ref.page + 1, ref);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
