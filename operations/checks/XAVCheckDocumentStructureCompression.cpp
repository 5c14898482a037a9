#include "operations/checks/XAVCheckDocumentStructureCompression.h"

#include <unordered_set>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr uint32_t kNameText = 492985;
constexpr uint32_t kCompressedText = 309109;
constexpr uint32_t kNeedsNewerHostText = 309111;

const GStringTableEntry kTexts[] = {
    {492985, "Check Document Structure Compression"},
    {309109, "Document structure is compressed"},
    {309111, "Document structure compression requires Acrobat 6.0 or higher"},
};
XAVCheckRegistration gRegistration(
    "XAVCheckDocumentStructureCompression", [] { return static_cast<XAVOperation*>(new XAVCheckDocumentStructureCompression); }, kTexts,
    static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

bool StoredCompressed(CosObj object) {
  bool compressed = false;
  RunInHostFrame([&] { compressed = CosObjIsCompressed(object) != 0; });
  return compressed;
}
}  // namespace

bool ContainsCompressed(CosObj object) {
  std::unordered_set<int32_t> visited;
  std::vector<CosObj> pending{object};
  while (!pending.empty()) {
    CosObj current = pending.back();
    pending.pop_back();
    if (CosObjIsIndirect(current) && !visited.insert(CosObjGetID(current)).second) continue;
    switch (CosObjGetType(current)) {
      case CosStream:
        current = CosStreamDict(current);
        if (CosObjGetType(current) != CosDict) break;
        [[fallthrough]];
      case CosDict: {
        if (StoredCompressed(current)) return true;
        GArray<CosDictEntry> entries;
        CollectSortedDictEntries(current, entries);
        // Pushed last to first, so the first entry is looked at first.
        for (int i = entries.Count(); i-- > 0;) pending.push_back(entries.At(i)->value);
        break;
      }
      case CosArray: {
        if (StoredCompressed(current)) return true;
        for (ASInt32 i = CosArrayLength(current); i-- > 0;) pending.push_back(CosArrayGet(current, i));
        break;
      }
      default:
        if (StoredCompressed(current)) return true;
        break;
    }
  }
  return false;
}

void XAVCheckDocumentStructureCompression::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckDocumentStructureCompression::TestObject(XANode& item, XARecordDatabase* report) {
  auto* document = dynamic_cast<XADocument*>(&item);
  if (document == nullptr) return;
  bool compressed = true;
  if (HostIsAtLeast6()) {
    compressed = false;
    CosObj catalog;
    // A host error while walking (a damaged object) ends the search with
    // what was found so far: nothing.
    if (GetDocumentDict(document->GetHostDocument(), 2, catalog, CosDict))
      RunInHostFrame([&] { compressed = ContainsCompressed(catalog); });
  }
  if (!compressed) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckDocumentStructureCompressionCode, false);
  WriteReportHeader(record);
}

bool XAVCheckDocumentStructureCompression::Report(XACosDict& record, ReportWriter& writer) {
  writer.AddResultMessage(SeverityTextOf(record), HostIsAtLeast6() ? kCompressedText : kNeedsNewerHostText);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
