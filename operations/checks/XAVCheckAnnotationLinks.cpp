#include "operations/checks/XAVCheckAnnotationLinks.h"

#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"

namespace {
constexpr uint32_t kExternalNameText = 492700;
constexpr uint32_t kPrintNameText = 492680;
constexpr uint32_t kExternalText = 308492;
constexpr uint32_t kPrintingText = 308488;
constexpr uint32_t kNonPrintingText = 308489;
constexpr int32_t kPrintFlag = 4;

const GStringTableEntry kExternalTexts[] = {
    {492700, "Check External Link Annotations"},
    {113182, "Checked external link annotations"},
    {308492, "External link annotations found"},
};
const GStringTableEntry kPrintTexts[] = {
    {492680, "Check Annotations' Print Setting"},
    {113180, "Annotations' print setting is incorrect"},
    {308488, "Annotation is set to printing"},
    {308489, "Annotation is set to non-printing"},
};
XAVCheckRegistration gExternalRegistration(
    "XAVCheckExternalLinkAnnotations", [] { return static_cast<XAVOperation*>(new XAVCheckExternalLinkAnnotations); }, kExternalTexts,
    static_cast<int32_t>(sizeof kExternalTexts / sizeof kExternalTexts[0]));
XAVCheckRegistration gPrintRegistration("XAVCheckAnnotationsPrintSetting", [] { return static_cast<XAVOperation*>(new XAVCheckAnnotationsPrintSetting); },
                                        kPrintTexts,
                                        static_cast<int32_t>(sizeof kPrintTexts / sizeof kPrintTexts[0]));

// The one line of a check's shared record: its count, linked to the first
// hit.
bool ReportShared(XACosDict& record, ReportWriter& writer, const GText& line) {
  XAObjectRef ref;
  FirstObjectRef(record, ref);
  writer.AddCountedTextResult(SeverityTextOf(record), line, OccurrencesOf(record), 1, ref.page + 1, ref);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
}  // namespace

void XAVCheckExternalLinkAnnotations::GetName(GText& out) const { out = CheckText(kExternalNameText); }

void XAVCheckExternalLinkAnnotations::WriteProperties(XAVPropertyDictionary& dict,
                                                      XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fLinkKinds);
}

void XAVCheckExternalLinkAnnotations::ReadProperties(const XAVPropertyDictionary& dict,
                                                     XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(1, fLinkKinds)) fLinkKinds = 0;
}

void XAVCheckExternalLinkAnnotations::TestObject(XANode& item, XARecordDatabase* report) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&item);
  if (annotation == nullptr || (annotation->GetLinkActionKind() & fLinkKinds) == 0) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckExternalLinkAnnotationsCode, false);
  WriteAnnotationEntry(record, item, true);
}

bool XAVCheckExternalLinkAnnotations::Report(XACosDict& record, ReportWriter& writer) {
  return ReportShared(record, writer, CheckText(kExternalText));
}

void XAVCheckAnnotationsPrintSetting::GetName(GText& out) const { out = CheckText(kPrintNameText); }

void XAVCheckAnnotationsPrintSetting::WriteProperties(XAVPropertyDictionary& dict,
                                                      XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fPrintSet);
}

void XAVCheckAnnotationsPrintSetting::ReadProperties(const XAVPropertyDictionary& dict,
                                                     XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetBool(1, fPrintSet)) fPrintSet = false;
}

void XAVCheckAnnotationsPrintSetting::TestObject(XANode& item, XARecordDatabase* report) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&item);
  if (annotation == nullptr) return;
  // An annotation the host no longer knows reads as flags 0: not printing.
  int32_t flags = 0;
  annotation->GetFlags(flags);
  if (((flags & kPrintFlag) != 0) != fPrintSet) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckAnnotationsPrintSettingCode, false);
  WriteAnnotationEntry(record, item, true);
  record.SetBool(kRecordValueKey, fPrintSet);
}

bool XAVCheckAnnotationsPrintSetting::Report(XACosDict& record, ReportWriter& writer) {
  bool printing = false;
  record.GetBool(kRecordValueKey, printing);
  return ReportShared(record, writer, CheckText(printing ? kPrintingText : kNonPrintingText));
}
