#include "operations/checks/XAVCheckDocumentStructureCompression.h"

#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/DocumentStreams.h"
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
}  // namespace

bool ContainsCompressed(CosObj object) {
  CosObjIdSet visited;
  std::vector<CosObj> pending{object}, items;
  GArray<CosDictEntry> entries;
  while (!pending.empty()) {
    CosObj current = pending.back();
    pending.pop_back();
    // A direct object has the number 0, and only an object with a number
    // can be stored compressed. A stream is judged by its dictionary, which
    // is a direct part of it.
    const ASInt32 id = CosObjGetID(current);
    if (id != 0 && !visited.Insert(id)) continue;
    CosType type = CosObjGetType(current);
    if (type == CosStream) {
      current = CosStreamDict(current);
      if (CosObjGetType(current) != CosDict) continue;
      type = CosDict;
    } else if (id != 0 && StoredCompressed(current)) {
      return true;
    }
    if (type == CosDict) {
      entries.RemoveAll();
      CollectSortedDictEntries(current, entries);
      // Pushed last to first, so the first entry is looked at first.
      for (int i = entries.Count(); i-- > 0;) pending.push_back(entries.At(i)->value);
    } else if (type == CosArray) {
      items.clear();
      AppendCosArrayItems(current, items);
      pending.insert(pending.end(), items.rbegin(), items.rend());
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
    DocumentStorageFacts facts;
    if (DocumentStorageFactsOf(document->GetHostDocument(), facts))
      compressed = facts.compressed;
    else if (GetDocumentDict(document->GetHostDocument(), 2, catalog, CosDict))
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
