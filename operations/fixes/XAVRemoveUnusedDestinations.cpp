/*
 * Deletes the named destinations found to be unused and keeps what is needed to bring them back.
 * VisitDocument() does the whole step: it collects the names, keeps the contents of the affected
 * containers, deletes, reports and records a clone for undo. The order matters, because the
 * contents can be kept only while the names are still there. Undo writes the kept contents back,
 * while redo deletes by the two name sets again.
 */
#include "operations/fixes/XAVRemoveUnusedDestinations.h"

#include <algorithm>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVDestinationCollector.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr uint32_t kNameText = 103187;
constexpr uint32_t kResultText = 308496;

class RemoveUnusedDestinationsRegistration : public GModule {
 public:
  RemoveUnusedDestinationsRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveUnusedDestinations",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveUnusedDestinations); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Remove Unused Destinations"},
        {113187, "Removed unused destinations"},
        {kResultText, "Removed unused destinations"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveUnusedDestinationsRegistration gRegistration;

bool IsDict(CosObj obj) { return CosObjGetType(obj) == CosDict; }

// Copies the keys alone, each with the value 0. The target is cleared first, so the two sets must
// not be the same object.
void CopyNameSet(const XANameSet& from, XANameSet& to) {
  to.Clear();
  XANameSet::Iterator it(from);
  while (it.Next()) to.Set(it.Key(), 0);
}

// The catalog's "Names" dictionary, or the null object.
CosObj NamesOf(CosObj catalog) { return CosDictGet(catalog, ASAtomFromString("Names")); }

using KeptContainer = XAVRemoveUnusedDestinations::KeptContainer;

// The "Names" arrays of a name tree's nodes, each node once; a tree deeper
// than any real one is cut off (its deeper nodes are not searched by the
// removal either).
void KeepNameArrays(CosObj node, std::vector<KeptContainer>& kept, std::vector<ASInt32>& seen, int depth) {
  if (!IsDict(node) || depth > 64) return;
  // Only an indirect object has an ID to recognise it by. The check stops a tree whose "Kids" lead
  // back to an earlier node, and keeps a shared node from being stored twice.
  if (CosObjIsIndirect(node)) {
    const ASInt32 id = CosObjGetID(node);
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) return;
    seen.push_back(id);
  }
  const CosObj names = CosDictGet(node, ASAtomFromString("Names"));
  // The empty middle member is the entry list, which is used for dictionaries only;
  // RestoreOldValue() picks the list by the container's type.
  if (CosObjGetType(names) == CosArray) kept.push_back({names, {}, CosArrayItemsOf(names)});
  const CosObj kids = CosDictGet(node, ASAtomFromString("Kids"));
  if (CosObjGetType(kids) != CosArray) return;
  for (ASInt32 i = 0, count = CosArrayLength(kids); i < count; ++i)
    KeepNameArrays(CosArrayGet(kids, i), kept, seen, depth + 1);
}
}  // namespace

XAVRemoveUnusedDestinations::XAVRemoveUnusedDestinations() { SetTypeCode(kRemoveUnusedDestinationsCode); }

// The virtual bases are named here because the most derived class initialises them. The name sets
// are filled in the body through CopyNameSet(), and fKept is shared with the source until Clone()
// resets it there.
XAVRemoveUnusedDestinations::XAVRemoveUnusedDestinations(const XAVRemoveUnusedDestinations& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVDocumentLevelChange(other),
      fKept(other.fKept) {
  CopyNameSet(other.fDictNames, fDictNames);
  CopyNameSet(other.fTreeNames, fTreeNames);
}

// The copy constructor shares the kept contents and the reset then leaves the copy as their owner.
// This object can no longer undo afterwards, which is why fKept is mutable: the method is const.
XAVOperation* XAVRemoveUnusedDestinations::Clone() const {
  auto* copy = new XAVRemoveUnusedDestinations(*this);
  fKept.reset();
  return copy;
}

void XAVRemoveUnusedDestinations::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVRemoveUnusedDestinations::VisitDocument(XANode& node) {
  XAEditContext* edit = XAEditContext::Current();
  const bool selected = node.TopBit();
  const bool report = selected && IsEnabled();
  // Reset ahead of all early returns, so that contents kept for an earlier document cannot be
  // restored into this one.
  fKept.reset();
  auto* document = dynamic_cast<XADocument*>(&node);
  if (edit == nullptr || !selected || document == nullptr) return;
  PDDoc doc = document->GetHostDocument();
  XAVDestinationCollector collector(&fDictNames, &fTreeNames);
  CosObj catalog;
  bool unused = false;
  // Filled locally and moved to fKept only when the whole collection has succeeded, so a host
  // error halfway leaves no partial set behind.
  auto kept = std::make_shared<std::vector<KeptContainer>>();
  // A damaged name tree ends the step: nothing is deleted then, as nothing
  // is that undo could not give back.
  const ASInt32 error = RunInHostFrame([&] {
    collector.VisitDocument(node);
    // Without a catalog the flag "unused" stays false and the step ends without a change.
    if (!GetDocumentDict(doc, 2, catalog, CosDict)) return;
    unused = fDictNames.Count() > 0 || fTreeNames.Count() > 0;
    if (!unused) return;
    const ASAtom dests = ASAtomFromString("Dests");
    const CosObj names = NamesOf(catalog);
    // The tree is walked only if it has names to lose. With 3 unused tree names and no unused
    // dictionary names, the arrays of the tree are kept and the "Dests" dictionary is not.
    if (fTreeNames.Count() > 0 && IsDict(names)) {
      std::vector<ASInt32> seen;
      KeepNameArrays(CosDictGet(names, dests), *kept, seen, 0);
    }
    const CosObj dictionary = CosDictGet(catalog, dests);
    if (fDictNames.Count() > 0 && IsDict(dictionary)) kept->push_back({dictionary, CosDictEntriesOf(dictionary), {}});
  });
  if (error != 0 || !unused) return;
  fKept = std::move(kept);
  document->RemoveUnusedDestinations(fDictNames, fTreeNames);
  if (report && edit->GetReportTarget() != nullptr) {
    XACosDict record = XACosDict::OpenChild(edit->GetReportTarget(), GetTypeCode(), true);
    WritePageEntry(record, node, false);
  }
  // Set before cloning, so that the recorded change carries this page index too.
  SetPageIndex(-1);
  edit->RecordChange(Clone());
}

// Writes whole contents back instead of single names, so the order in which names were deleted
// does not matter. The kept contents are not used up, and undo can run again after a redo.
void XAVRemoveUnusedDestinations::RestoreOldValue(XANode&) {
  if (fKept == nullptr) return;
  for (const KeptContainer& kept : *fKept) {
    if (CosObjGetType(kept.container) == CosDict)
      CosDictRestoreEntries(kept.container, kept.entries);
    else
      CosArrayRestoreItems(kept.container, kept.items);
  }
}

void XAVRemoveUnusedDestinations::ReapplyNewValue(XANode& node) {
  if (auto* document = dynamic_cast<XADocument*>(&node)) document->RemoveUnusedDestinations(fDictNames, fTreeNames);
}

bool XAVRemoveUnusedDestinations::Report(XACosDict& record, ReportWriter& writer) {
  // Each child record of this operation's type gives one message, so no records give no message.
  const int32_t count = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < count; ++i) writer.AddResultMessage(kFixedSeverityText, kResultText);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
