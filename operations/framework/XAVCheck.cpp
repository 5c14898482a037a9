/*
 * Writes a check's hits into its report record: every entry starts from the same header, built
 * from the check's type code, level and report version, and adds the page or reference of the hit.
 */
#include "operations/framework/XAVCheck.h"

#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
XAVRecordHeader HeaderOf(const XAVCheck& check) {
  // Only level 2 becomes a warning; any other level, even 1, comes out as an error.
  return {check.GetTypeCode(), check.GetSeverity() == 2 ? kActionTypeWarning : kActionTypeError,
          check.GetReportVersion()};
}
}  // namespace

void XAVCheck::SetSeverity(int32_t level) {
  fLevel = level;
  SetEnabled(level != 1);
}

void XAVCheck::WriteReportHeader(XACosDict& record) { WriteRecordHeader(record, HeaderOf(*this)); }

void XAVCheck::WriteObjectEntry(XACosDict& record, XAElement& element, bool separate) {
  // The reference goes over as a callback that WriteRefEntry may run, whereas the annotation entry
  // reads its reference up front.
  WriteRefEntry(record, HeaderOf(*this), separate, kRecordGraphicElement, element.GetPageNumber(),
                [&](XAObjectRef& ref) { element.GetObjectRef(ref); });
}

void XAVCheck::WriteAnnotationEntry(XACosDict& record, XANode& annotation, bool separate) {
  XAObjectRef ref;
  GetAnnotationRef(annotation, ref);
  WriteRefEntry(record, HeaderOf(*this), separate, kRecordAnnotation, ref);
}

void XAVCheck::WritePageEntry(XACosDict& record, XANode& node, bool separate) {
  WritePageIndexEntry(record, HeaderOf(*this), separate, node.GetPageNumber());
}
