/*
 * Walks the object graph from the catalog and moves each object found in an object stream out of
 * it. ApplyNewValue checks the host version, fetches the catalog and leaves the walk to
 * UncompressAll, which calls Uncompress object by object. The result is true once at least one
 * object was moved, and the view is refreshed only then.
 */
#include "operations/fixes/XAVRemoveDocumentStructureCompression.h"

#include <unordered_set>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVDocumentFixSupport.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/HostVersion.h"

namespace {
constexpr uint32_t kNameText = 492990;
constexpr uint32_t kReportText = 309110;
constexpr int kCatalog = 2;

class RemoveDocumentStructureCompressionRegistration : public GModule {
 public:
  RemoveDocumentStructureCompressionRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveDocumentStructureCompression",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveDocumentStructureCompression); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Remove Document Structure Compression"},
        {kReportText, "Removed document structure compression"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveDocumentStructureCompressionRegistration gRegistration;

// Takes an object out of its object stream; false when it is not in one
// or the host fails on it.
bool Uncompress(CosObj object) {
  bool taken = false;
  RunInHostFrame([&] {
    if (CosObjIsCompressed(object) == 0) return;
    CosObjUncompress(object);
    // Set after both host calls, so an error raised in either leaves it false and the walk goes on
    // with the next object.
    taken = true;
  });
  return taken;
}

// Every object reachable from the catalog, each indirect one once.
bool UncompressAll(CosObj catalog) {
  bool changed = false;
  std::unordered_set<int32_t> visited;
  // A stack of its own instead of recursion, so deeply nested or long chained structures do not
  // use up the call stack.
  std::vector<CosObj> pending{catalog};
  while (!pending.empty()) {
    const CosObj current = pending.back();
    pending.pop_back();
    // Object graphs have cycles: a page names its parent node, whose Kids array names the page
    // again. Remembering the ids of indirect objects ends such loops. Direct objects have no id of
    // their own and are reached through their container.
    if (CosObjIsIndirect(current) && !visited.insert(CosObjGetID(current)).second) continue;
    switch (CosObjGetType(current)) {
      // A stream cannot itself be stored in an object stream, so just its dictionary is followed,
      // for the objects it refers to.
      case CosStream: pending.push_back(CosStreamDict(current)); break;
      case CosDict: {
        // Uncompress stands on the left so that it runs each time; with changed first, the short
        // circuit would skip every object after the first one moved.
        changed = Uncompress(current) || changed;
        GArray<CosDictEntry> entries;
        CollectSortedDictEntries(current, entries);
        // Pushed from last to first, because the stack hands back the last one pushed: entries are
        // then visited in their sorted order.
        for (int32_t i = entries.Count(); i-- > 0;) pending.push_back(entries.At(i)->value);
        break;
      }
      case CosArray:
        changed = Uncompress(current) || changed;
        for (ASInt32 i = CosArrayLength(current); i-- > 0;) pending.push_back(CosArrayGet(current, i));
        break;
      // Indirect numbers, strings and names can sit in object streams as well, so scalars are
      // handled too; they have no children to push.
      default: changed = Uncompress(current) || changed; break;
    }
  }
  return changed;
}
}  // namespace

XAVRemoveDocumentStructureCompression::XAVRemoveDocumentStructureCompression() {
  SetTypeCode(kRemoveDocumentStructureCompressionCode);
}

void XAVRemoveDocumentStructureCompression::GetName(GText& out) const { out = GetLocalizedText(kNameText); }

bool XAVRemoveDocumentStructureCompression::ApplyNewValue(XANode& document) {
  if (!HostIsAtLeast6()) return false;
  PDDoc doc = HostDocumentOf(document);
  CosObj catalog;
  if (doc == nullptr || !GetDocumentDict(doc, kCatalog, catalog, CosDict)) return false;
  // When nothing was compressed the document counts as unchanged, so a second run over the same
  // document returns false here.
  if (!UncompressAll(catalog)) return false;
  RefreshEditView(false);
  return true;
}

void XAVRemoveDocumentStructureCompression::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, document);
}

// The message carries no count, so the record is not read.
bool XAVRemoveDocumentStructureCompression::Report(XACosDict&, ReportWriter& writer) {
  writer.AddResultMessage(kFixedSeverityText, kReportText);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
