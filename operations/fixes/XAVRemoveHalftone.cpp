/*
 * Takes the "HT" entry out of an element's extended graphics state unless it merely names the
 * default. ApplyNewValue edits a copy, gives it to the element and remembers which state it
 * replaced, so a later element with the same state gets the same result without another copy. The
 * halftone taken out is kept in the operation for undo. The memo is static and shared by all
 * instances, which is why Init, Exit and EndRun each empty it.
 */
#include "operations/fixes/XAVRemoveHalftone.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVExtGStateCache.h"
#include "operations/fixes/XAVFixReportLines.h"
#include "operations/framework/OperationLibrary.h"
#include "pdfmodel/cos/XACosDict.h"

namespace {
constexpr uint32_t kNameText = 492750, kSummaryText = 308500;

class RemoveHalftoneRegistration : public GModule {
 public:
  RemoveHalftoneRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveHalftone",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveHalftone); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Remove Halftone"},
        {113189, "Removed halftone"},
        {kSummaryText, "Halftone removed"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    XAVRemoveHalftone::Memo().Clear();
    SetStarted(true);
  }
  void Exit() override {
    XAVRemoveHalftone::Memo().Clear();
    SetStarted(false);
  }
};
RemoveHalftoneRegistration gRegistration;

ASAtom HalftoneKey() { return ASAtomFromString("HT"); }

bool IsDict(CosObj o) { return CosObjGetType(o) == CosDict; }

// A halftone of the element's own: the element's state is completed with
// the device default ("Default"), which is no halftone to remove.
bool HasOwnHalftone(CosObj state) {
  if (!IsDict(state)) return false;
  const CosObj ht = CosDictGet(state, HalftoneKey());
  // A missing key reads as the null object, so absent and null entries are treated alike.
  if (CosObjGetType(ht) == CosNull) return false;
  // The name Default gives false; another name, a dictionary or a stream gives true.
  return CosObjGetType(ht) != CosName || CosNameValue(ht) != ASAtomFromString("Default");
}
}  // namespace

XAVExtGStateCache& XAVRemoveHalftone::Memo() {
  // A local static is constructed on the first call, so no caller can reach it too early during
  // startup.
  static XAVExtGStateCache memo(-1);
  return memo;
}

XAVRemoveHalftone::XAVRemoveHalftone() : fSaved(CosNewNull()) { SetTypeCode(kRemoveHalftoneCode); }

XAVRemoveHalftone::XAVRemoveHalftone(const XAVRemoveHalftone& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVGraphicChange(other), fSaved(other.fSaved) {}

void XAVRemoveHalftone::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVRemoveHalftone::EndRun() { Memo().Clear(); }

bool XAVRemoveHalftone::ApplyNewValue(XANode& node) {
  // Reset before any return, so that undo after an application that changed nothing finds null and
  // leaves the element alone.
  fSaved = CosNewNull();
  auto* element = node.AsElement();
  if (element == nullptr || !element->HasGState()) return false;
  CosObj own;
  element->GetExtGStateDict(own, false);
  if (!HasOwnHalftone(own)) return false;
  // An ExtGState met before in this run takes the replacement made then.
  // The element still changes, so its halftone is kept for undo as for any
  // other.
  CosObj remembered;
  // A hit that is not a dictionary falls through to the ordinary path instead of being set on the
  // element.
  if (Memo().Find(own, remembered) && IsDict(remembered)) {
    fSaved = CosDictGet(own, HalftoneKey());
    element->SetExtGStateDict(remembered);
    return true;
  }
  CosObj copy;
  // The entry is removed from a copy; editing the shared dictionary would take the halftone from
  // every element that uses it.
  element->GetExtGStateDict(copy, true);
  if (!HasOwnHalftone(copy)) return false;
  fSaved = CosDictGet(copy, HalftoneKey());
  CosDictRemove(copy, HalftoneKey());
  element->SetExtGStateDict(copy);
  CosObj replacement;
  // Read back after setting, so the memo holds the dictionary the element really has, filed under
  // the one it had before.
  element->GetExtGStateDict(replacement, false);
  Memo().Insert(own, replacement);
  return true;
}

void XAVRemoveHalftone::RestoreOldValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr || CosObjGetType(fSaved) == CosNull) return;
  // Only the halftone goes back, not a whole dictionary. Redo runs ApplyNewValue again, which
  // saves the halftone afresh.
  element->SetHalftone(fSaved);
}

void XAVRemoveHalftone::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
}

bool XAVRemoveHalftone::Report(XACosDict& record, ReportWriter& writer) {
  ReportFixedObjects(record, writer, GetTypeCode(), kSummaryText, false);
  return true;
}
