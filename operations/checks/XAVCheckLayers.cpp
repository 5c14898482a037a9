/*
 * Reports a document that has optional content. TestObject asks the host directly from version 6
 * on and otherwise inspects the catalog through CatalogListsLayers; a positive answer opens a
 * record that gets just a header, with no object entry. Report turns that record into a single
 * message.
 */
#include "operations/checks/XAVCheckLayers.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr uint32_t kNameText = 492995;
constexpr uint32_t kLayersText = 309114;

const GStringTableEntry kTexts[] = {
    {492995, "Check for Layers (Optional Content)"},
    {309114, "Document contains Layers (optional content)"},
};
XAVCheckRegistration gRegistration("XAVCheckLayers", [] { return static_cast<XAVOperation*>(new XAVCheckLayers); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// Hosts before version 6 cannot tell: the catalog must list at least one
// optional content group.
bool CatalogListsLayers(PDDoc doc) {
  CosObj catalog;
  if (!GetDocumentDict(doc, 2, catalog, CosDict)) return false;
  const CosObj properties = CosDictGet(catalog, ASAtomFromString("OCProperties"));
  // A missing key yields a null object, which fails this type test, so a document without the
  // entry simply has no layers.
  if (CosObjGetType(properties) != CosDict) return false;
  const CosObj groups = CosDictGet(properties, ASAtomFromString("OCGs"));
  // The type test must come first, since the length may be asked only of an array. An empty group
  // array counts as no layers.
  return CosObjGetType(groups) == CosArray && CosArrayLength(groups) > 0;
}
}  // namespace

void XAVCheckLayers::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckLayers::TestObject(XANode& item, XARecordDatabase* report) {
  auto* document = dynamic_cast<XADocument*>(&item);
  if (document == nullptr) return;
  const PDDoc doc = document->GetHostDocument();
  // Starts as false so that an error which cuts the guarded call short leaves a definite answer.
  bool layers = false;
  // A host error means no layers were found.
  RunInHostFrame([&] { layers = HostIsAtLeast6() ? PDDocHasOptionalContent(doc) != 0 : CatalogListsLayers(doc); });
  if (!layers) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckLayersCode, false);
  WriteReportHeader(record);
}

bool XAVCheckLayers::Report(XACosDict& record, ReportWriter& writer) {
  writer.AddResultMessage(SeverityTextOf(record), kLayersText);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
