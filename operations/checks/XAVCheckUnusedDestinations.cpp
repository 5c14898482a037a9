/*
 * Finds out whether a document defines named destinations that nothing uses, and records a finding
 * if so. The check registers itself at load time with a factory and its texts. A visit has the
 * document fill two sets of unused names and opens a record in the report target when either holds
 * a name. Reporting later works from that record and posts a fixed line without the names.
 */
#include "operations/checks/XAVCheckUnusedDestinations.h"

#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr uint32_t kNameText = 492454;
constexpr uint32_t kResultText = 308448;

const GStringTableEntry kTexts[] = {
    {492454, "Check Unused Destinations"},
    {308448, "Unused destinations found in document"},
};
XAVCheckRegistration gRegistration("XAVCheckUnusedDestinations", [] { return static_cast<XAVOperation*>(new XAVCheckUnusedDestinations); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// Empties the target before reading the source, so the two sets must be different objects.
void CopySet(const XANameSet& from, XANameSet& to) {
  to.Clear();
  XANameSet::Iterator it(from);
  while (it.Next()) to.Set(it.Key(), it.Value());
}
}  // namespace

// XAVOperation and XAVCheck can be named here only because they are virtual bases; left out, they
// would be default-constructed and the copy would lose their state.
XAVCheckUnusedDestinations::XAVCheckUnusedDestinations(const XAVCheckUnusedDestinations& other)
    : XAVOperation(other), XAVCheck(other), XAVDocumentCheckScope(other) {
  CopySet(other.fNames, fNames);
  CopySet(other.fStrings, fStrings);
}

void XAVCheckUnusedDestinations::GetDescription(GText& out) const { out = CheckText(kNameText); }

void XAVCheckUnusedDestinations::VisitDocument(XANode& node) {
  XAEditContext* edit = XAEditContext::Current();
  const bool active = node.TopBit() && IsEnabled();
  if (edit == nullptr || !active) return;
  auto* document = dynamic_cast<XADocument*>(&node);
  if (document == nullptr) return;
  // The document's own search strikes every name that something refers to,
  // annotations and page actions included.
  document->FindUnusedDestinations(fNames, fStrings);
  XANode* documentNode = edit->GetDocumentNode();
  XARecordDatabase* report = edit->GetReportTarget();
  if (documentNode == nullptr || report == nullptr) return;
  if (fNames.Count() == 0 && fStrings.Count() == 0) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckUnusedDestinationsCode, true);
  WritePageEntry(record, *documentNode, false);
}

bool XAVCheckUnusedDestinations::Report(XACosDict& record, ReportWriter& writer) {
  writer.AddResultMessage(SeverityTextOf(record), kResultText);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
