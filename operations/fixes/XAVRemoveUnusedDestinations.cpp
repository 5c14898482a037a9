#include "operations/fixes/XAVRemoveUnusedDestinations.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVRepositoryCopies.h"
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

void CopyNameSet(const XANameSet& from, XANameSet& to) {
  to.Clear();
  XANameSet::Iterator it(from);
  while (it.Next()) to.Set(it.Key(), 0);
}

// The catalog's "Names" dictionary, or the null object.
CosObj NamesOf(CosObj catalog) { return CosDictGet(catalog, ASAtomFromString("Names")); }
}  // namespace

XAVRemoveUnusedDestinations::XAVRemoveUnusedDestinations() { SetTypeCode(kRemoveUnusedDestinationsCode); }

XAVRemoveUnusedDestinations::XAVRemoveUnusedDestinations(const XAVRemoveUnusedDestinations& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVDocumentLevelChange(other),
      fTreeId(other.fTreeId),
      fDictId(other.fDictId) {
  CopyNameSet(other.fDictNames, fDictNames);
  CopyNameSet(other.fTreeNames, fTreeNames);
}

XAVRemoveUnusedDestinations::~XAVRemoveUnusedDestinations() { DropSavedCopies(); }

XAVOperation* XAVRemoveUnusedDestinations::Clone() const {
  auto* copy = new XAVRemoveUnusedDestinations(*this);
  fTreeId = fDictId = -1;
  return copy;
}

void XAVRemoveUnusedDestinations::DropSavedCopies() {
  RemoveFromRepository(fTreeId);
  RemoveFromRepository(fDictId);
  fTreeId = fDictId = -1;
}

void XAVRemoveUnusedDestinations::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVRemoveUnusedDestinations::VisitDocument(XANode& node) {
  XAEditContext* edit = XAEditContext::Current();
  const bool selected = node.TopBit();
  const bool report = selected && IsEnabled();
  DropSavedCopies();
  auto* document = dynamic_cast<XADocument*>(&node);
  if (edit == nullptr || !selected || document == nullptr) return;
  PDDoc doc = document->GetHostDocument();
  XAVDestinationCollector collector(&fDictNames, &fTreeNames);
  CosObj catalog;
  bool unused = false;
  // A damaged name tree ends the step: nothing is deleted then.
  const ASInt32 error = RunInHostFrame([&] {
    collector.VisitDocument(node);
    if (!GetDocumentDict(doc, 2, catalog, CosDict)) return;
    unused = fDictNames.Count() > 0 || fTreeNames.Count() > 0;
    if (!unused) return;
    const CosObj names = NamesOf(catalog);
    if (IsDict(names) && IsDict(CosDictGet(names, ASAtomFromString("Dests"))))
      fTreeId = SaveInRepository(CosDictGet(names, ASAtomFromString("Dests")), doc);
    if (IsDict(CosDictGet(catalog, ASAtomFromString("Dests"))))
      fDictId = SaveInRepository(CosDictGet(catalog, ASAtomFromString("Dests")), doc);
  });
  // Nothing is deleted that undo could not give back.
  const bool saved = (fTreeNames.Count() == 0 || fTreeId >= 0) && (fDictNames.Count() == 0 || fDictId >= 0);
  if (error != 0 || !unused || !saved) {
    DropSavedCopies();
    return;
  }
  document->RemoveUnusedDestinations(fDictNames, fTreeNames);
  if (report && edit->GetReportTarget() != nullptr) {
    XACosDict record = XACosDict::OpenChild(edit->GetReportTarget(), GetTypeCode(), true);
    WritePageEntry(record, node, false);
  }
  SetPageIndex(-1);
  edit->RecordChange(Clone());
}

void XAVRemoveUnusedDestinations::RestoreOldValue(XANode& node) {
  auto* document = dynamic_cast<XADocument*>(&node);
  CosObj catalog;
  if (document == nullptr || !GetDocumentDict(document->GetHostDocument(), 2, catalog, CosDict)) return;
  PDDoc doc = document->GetHostDocument();
  const ASAtom dests = ASAtomFromString("Dests");
  const CosObj names = NamesOf(catalog);
  if (fTreeId >= 0 && IsDict(names) && IsDict(CosDictGet(names, dests))) {
    const CosObj copy = CopyFromRepository(fTreeId, doc);
    if (IsDict(copy)) CosDictPut(names, dests, copy);
  }
  if (fDictId >= 0 && IsDict(CosDictGet(catalog, dests))) {
    const CosObj copy = CopyFromRepository(fDictId, doc);
    if (IsDict(copy)) CosDictPut(catalog, dests, copy);
  }
}

void XAVRemoveUnusedDestinations::ReapplyNewValue(XANode& node) {
  if (auto* document = dynamic_cast<XADocument*>(&node)) document->RemoveUnusedDestinations(fDictNames, fTreeNames);
}

bool XAVRemoveUnusedDestinations::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t count = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < count; ++i) writer.AddResultMessage(kFixedSeverityText, kResultText);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
