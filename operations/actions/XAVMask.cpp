#include "operations/actions/XAVMask.h"

#include <algorithm>
#include <map>
#include <vector>

#include "binding/HostFrame.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"
#include "operations/selections/XAVSelectionOperator.h"

namespace {
bool IsPathOrText(PDEElement e) {
  const ASInt32 type = PDEObjectGetType(e);
  return type == kPDEPath || type == kPDEText;
}
// Appends an element to a clip (the clip takes its own reference).
void AppendToClip(PDEClip clip, PDEElement e) { PDEClipAddElem(clip, PDEClipGetNumElems(clip) - 1, e); }

// Whether a clipping element carries a graphics state of its own: one made
// a mask from a painted object does, one a content set as its clip does not.
bool HasOwnGState(PDEElement e) {
  PDEGraphicState gs{};
  bool has = false;
  if (RunInHostFrame([&] { has = PDEElementGetGState(e, &gs, sizeof gs) > 0; }) != 0) return false;
  return has;
}

// Puts a copy of a clipping element at the end of the content, unless it was
// put back already. The copy is an ordinary object. A path that was a mask
// made from a painted object paints as it did; one the content set as its
// clip paints nothing, as it painted nothing as a clip: it loses the paint
// operator (the fill rule it clipped with is only a clip's). A text keeps
// its runs.
void PutBackOnce(PDEElement inClip, std::vector<PDEElement>& released, PDEContent into) {
  if (std::find(released.begin(), released.end(), inClip) != released.end()) return;
  released.push_back(inClip);
  PDEElement copy = PDEElementCopy(inClip, 0);
  if (PDEObjectGetType(copy) == kPDEPath && !HasOwnGState(copy)) PDEPathSetPaintOp(reinterpret_cast<PDEPath>(copy), 0);
  PDEContentAddElem(into, PDEContentGetNumElems(into) - 1, copy);
  PDERelease(copy);
}

// Adds a host element at the end of the element's clip node (host clip and
// node), the node's map holding the new clipping element.
void AddToClipNode(XAClip& clip, PDEElement e) {
  PDEContent one = PDEContentCreate();
  PDEContentAddElem(one, -1, e);
  GPtrArray added;
  clip.InsertHostContentAt(one, clip.GetCount(), added);
  PDERelease(one);
}

class MaskRegistration : public GModule {
 public:
  MaskRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVMakeMask",
                      [] { return static_cast<XAVOperation*>(new XAVMakeMask); });
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVReleaseMask",
                      [] { return static_cast<XAVOperation*>(new XAVReleaseMask); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410350, "Make Mask"}, {308118, "Created mask for object (%1x)"},
        {101117, "Make Mask"}, {121117, "Making Mask"},
        {111117, "-"}, {410410, "Release Mask"}, {308120, "Released mask from object (%1x)"},
        {101118, "Release Mask"}, {121118, "Releasing Mask"}, {111118, "-"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
MaskRegistration gRegistration;

void Release(PDEClip& clip) {
  if (clip != nullptr) PDERelease(clip);
  clip = nullptr;
}

// Gives the element a host clip (none for nullptr) and the node of that
// clip in the element's map, made when the map has none (the map keeps it).
void GiveClip(XAElement& e, PDEClip host) {
  PDEElementSetClip(e.GetHostElement(), host);
  XAContainer* parent = e.GetParent();
  XAElementMap* map = parent != nullptr ? parent->GetElementMap() : nullptr;
  XAClip* node = nullptr;
  if (host != nullptr && map != nullptr) {
    node = map->FindClip(host);
    if (node == nullptr) node = new XAClip(host, map, e.GetPageNumber());
  }
  e.SetClip(node);
}
}  // namespace

// ---- Make Mask as an action -------------------------------------------------------

XAVMakeMask::XAVMakeMask(const XAVMakeMask& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      fOldClip(other.fOldClip), fState(other.fState) {
  if (fOldClip != nullptr) PDEAcquire(fOldClip);
}

XAVMakeMask::~XAVMakeMask() {
  ReleaseHeld();
  Release(fOldClip);
}

void XAVMakeMask::ReleaseHeld() {
  Release(fShared);
  if (fMask != nullptr) PDERelease(fMask);
  fMask = nullptr;
  for (auto& [old, copy] : fReplaced) {
    PDERelease(old);
    PDERelease(copy);
  }
  fReplaced.clear();
}

void XAVMakeMask::GetName(GText& out) const { CopyLocalizedText(410350, out); }

bool XAVMakeMask::Report(XACosDict& record, ReportWriter& writer) { return ReportChangeCount(record, writer, 308118); }

void XAVMakeMask::VisitPage(XANode& page) {
  ReleaseHeld();
  Release(fOldClip);
  XAVGraphicChange::VisitPage(page);
}

bool XAVMakeMask::ApplyNewValue(XANode& node) {
  auto* e = node.AsElement();
  if (e == nullptr || e->GetParent() == nullptr) return false;
  Release(fOldClip);
  PDEClip clip = e->GetHostClip();
  if (fMask == nullptr) {
    if (!IsPathOrText(e->GetHostElement()) || clip != nullptr) return false;
    fMask = PDEElementCopy(e->GetHostElement(), 0);
    // The removal keeps its own undo record; the mask itself is not reported.
    XAVRemoveSelection remover;
    remover.RemovePath(*e);
    return false;
  }
  if (clip == nullptr) {
    if (fShared == nullptr) {
      fShared = PDEClipCreate();
      AppendToClip(fShared, fMask);
    }
    GiveClip(*e, fShared);
    fState = 2;
    return true;
  }
  auto known = std::find_if(fReplaced.begin(), fReplaced.end(), [clip](const auto& p) { return p.first == clip; });
  XAClip* clipNode = e->GetClip();
  XAElementMap* map = clipNode != nullptr ? clipNode->GetElementMap() : nullptr;
  if (known == fReplaced.end() && map != nullptr && map->GetClipRefCount(clipNode) == 1) {
    // A clip of this object alone takes the mask in place.
    PDEElement maskCopy = PDEElementCopy(fMask, 0);
    AddToClipNode(*clipNode, maskCopy);
    PDERelease(maskCopy);
    fState = 0;
    return true;
  }
  fOldClip = clip;
  PDEAcquire(fOldClip);
  // An object whose clip was copied before shares that copy.
  fState = known != fReplaced.end() ? 2 : 1;
  if (known == fReplaced.end()) {
    // A clip shared with objects left alone is not changed in place: the
    // element gets a copy with the mask added, which the other selected
    // objects of the same clip share.
    PDEClip copy = PDEClipCreate();
    for (ASInt32 i = 0; i < PDEClipGetNumElems(clip); ++i) AppendToClip(copy, PDEClipGetElem(clip, i));
    PDEElement maskCopy = PDEElementCopy(fMask, 0);
    AppendToClip(copy, maskCopy);
    PDERelease(maskCopy);
    PDEAcquire(clip);
    known = fReplaced.insert(fReplaced.end(), {clip, copy});
  }
  GiveClip(*e, known->second);
  return true;
}

void XAVMakeMask::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* e = node.AsElement();
  if (report == nullptr || e == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *e, true);
}

void XAVMakeMask::RestoreOldValue(XANode& node) {
  auto* e = node.AsElement();
  if (e == nullptr) return;
  if (fState == 0) {
    // The mask added last leaves the clip again; redo adds it back.
    XAClip* clip = e->GetClip();
    XAElement* last = clip != nullptr ? clip->GetChild(clip->GetCount() - 1, kWholeElement) : nullptr;
    if (last == nullptr) return;
    if (fMask != nullptr) PDERelease(fMask);
    fMask = last->GetHostElement();
    PDEAcquire(fMask);
    int32_t at = clip->GetCount() - 1;
    clip->Delete(last, at);
    return;
  }
  if (fState != 1 && fState != 2) return;
  Release(fShared);
  fShared = e->GetHostClip();
  if (fShared != nullptr) PDEAcquire(fShared);
  GiveClip(*e, fOldClip);
  Release(fOldClip);
}

void XAVMakeMask::ReapplyNewValue(XANode& node) {
  auto* e = node.AsElement();
  if (e == nullptr) return;
  if (fState == 0) {
    if (e->GetClip() == nullptr || fMask == nullptr) return;
    AddToClipNode(*e->GetClip(), fMask);
    PDERelease(fMask);
    fMask = nullptr;
    return;
  }
  if (fState != 1 && fState != 2) return;
  Release(fOldClip);
  fOldClip = e->GetHostClip();
  if (fOldClip != nullptr) PDEAcquire(fOldClip);
  GiveClip(*e, fShared);
  Release(fShared);
}

// ---- Make Mask as a menu command --------------------------------------------------

bool XAVMakeMask::ExecuteOnSelection(XAEditContext& edit) {
  PDEContent content = edit.GetContent();
  const std::vector<PDEElement> selected = edit.SelectedTopLevelElements();
  auto maskAt = std::find_if(selected.begin(), selected.end(),
                             [](PDEElement e) { return IsPathOrText(e) && PDEElementGetClip(e) == nullptr; });
  // A mask needs something to clip: a lone path stays where it is.
  if (maskAt == selected.end() || selected.size() < 2) return false;
  PDEElement mask = *maskAt;
  PDEAcquire(mask);
  PDEContentRemoveElem(content, edit.IndexOf(mask));
  PDEClip shared = nullptr;
  std::map<PDEClip, PDEClip> replaced;  // old clip -> its copy with the mask
  for (PDEElement e : selected) {
    if (e == mask) continue;
    PDEClip old = PDEElementGetClip(e);
    if (!old) {
      if (!shared) {
        shared = PDEClipCreate();
        AppendToClip(shared, mask);
      }
      PDEElementSetClip(e, shared);
      continue;
    }
    PDEClip& copy = replaced[old];
    if (!copy) {
      copy = PDEClipCreate();
      for (ASInt32 i = 0; i < PDEClipGetNumElems(old); ++i) AppendToClip(copy, PDEClipGetElem(old, i));
      PDEElement maskCopy = PDEElementCopy(mask, 0);
      AppendToClip(copy, maskCopy);
      PDERelease(maskCopy);
    }
    PDEElementSetClip(e, copy);
  }
  if (shared) PDERelease(shared);
  for (auto& [old, copy] : replaced) PDERelease(copy);
  PDERelease(mask);
  return true;
}

// ---- Release Mask as an action ----------------------------------------------------

XAVReleaseMask::XAVReleaseMask(const XAVReleaseMask& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      fOldClip(other.fOldClip) {
  if (fOldClip != nullptr) PDEAcquire(fOldClip);
}

XAVReleaseMask::~XAVReleaseMask() {
  ReleasePageContainer();
  Release(fOldClip);
}

void XAVReleaseMask::ReleasePageContainer() {
  if (fPageContainer != nullptr) PDERelease(fPageContainer);
  if (fCollected != nullptr) PDERelease(fCollected);
  fPageContainer = nullptr;
  fCollected = nullptr;
  fReleased.clear();
}

void XAVReleaseMask::GetName(GText& out) const { CopyLocalizedText(410410, out); }

bool XAVReleaseMask::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, 308120);
}

GPtrArray* XAVReleaseMask::GetDependencies() {
  fPages = std::make_unique<XAVKindSelection>(0x10);
  fAddObjects = std::make_unique<XAVAddObjects>();
  fPop = std::make_unique<XAVSelectionOperator>(5);
  auto* list = new GPtrArray;
  list->Append(static_cast<XAVOperation*>(this));
  list->Append(static_cast<XAVOperation*>(fPages.get()));
  list->Append(static_cast<XAVOperation*>(fAddObjects.get()));
  list->Append(static_cast<XAVOperation*>(fPop.get()));
  return list;
}

void XAVReleaseMask::VisitPage(XANode& page) {
  ReleasePageContainer();
  Release(fOldClip);
  fPageContainer = PDEGroupCreate();
  fCollected = PDEContentCreate();
  // Nothing is added to a page that released nothing.
  if (fAddObjects) fAddObjects->Assign(nullptr, 1, -3);
  XAVGraphicChange::VisitPage(page);
}

bool XAVReleaseMask::ApplyNewValue(XANode& node) {
  auto* e = node.AsElement();
  if (e == nullptr || e->GetParent() == nullptr) return false;
  Release(fOldClip);
  if (e->IsMapped()) {
    // A selected clipping path or text itself: put back once and taken out
    // of its clip (the removal keeps its own undo record). A run of a
    // clipping text goes back as a text of its own.
    auto* run = dynamic_cast<XATextRun*>(e);
    if (fCollected != nullptr) {
      if (run != nullptr) {
        PDEText alone = XAVRemoveSelection::CopyRunAlone(*run, 0);
        PDEContentAddElem(fCollected, PDEContentGetNumElems(fCollected) - 1, reinterpret_cast<PDEElement>(alone));
        PDERelease(alone);
      } else {
        PutBackOnce(e->GetHostElement(), fReleased, fCollected);
      }
      OfferCollected();
    }
    XAVRemoveSelection remover;
    if (run != nullptr)
      remover.RemoveTextRun(*e);
    else
      remover.RemovePath(*e);
    return false;
  }
  PDEClip clip = e->GetHostClip();
  if (clip == nullptr) return false;
  if (fCollected != nullptr) {
    for (ASInt32 i = 0; i < PDEClipGetNumElems(clip); ++i) PutBackOnce(PDEClipGetElem(clip, i), fReleased, fCollected);
    OfferCollected();
  }
  fOldClip = clip;
  PDEAcquire(fOldClip);
  GiveClip(*e, nullptr);
  return true;
}

void XAVReleaseMask::OfferCollected() {
  PDEGroupSetContent(fPageContainer, fCollected);
  if (fAddObjects && !fReleased.empty()) fAddObjects->Assign(reinterpret_cast<PDEElement>(fPageContainer), 1, -3);
}

bool XAVReleaseMask::TakeTextWhole(XAElement& text) const {
  auto* t = dynamic_cast<XAText*>(&text);
  return !text.IsMapped() || (t != nullptr && t->AreAllRunsSelected());
}

void XAVReleaseMask::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* e = node.AsElement();
  if (report == nullptr || e == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *e, true);
}

void XAVReleaseMask::RestoreOldValue(XANode& node) {
  auto* e = node.AsElement();
  if (e == nullptr || fOldClip == nullptr) return;
  GiveClip(*e, fOldClip);
  Release(fOldClip);
}

void XAVReleaseMask::ReapplyNewValue(XANode& node) {
  auto* e = node.AsElement();
  if (e == nullptr) return;
  Release(fOldClip);
  fOldClip = e->GetHostClip();
  if (fOldClip != nullptr) PDEAcquire(fOldClip);
  GiveClip(*e, nullptr);
}

// ---- Release Mask as a menu command -----------------------------------------------

bool XAVReleaseMask::ExecuteOnSelection(XAEditContext& edit) {
  PDEContent content = edit.GetContent();
  std::vector<PDEElement> released;  // the clipping elements put back, once each
  bool changed = false;
  for (PDEElement e : edit.SelectedTopLevelElements()) {
    PDEClip clip = PDEElementGetClip(e);
    if (!clip) continue;
    for (ASInt32 i = 0; i < PDEClipGetNumElems(clip); ++i) PutBackOnce(PDEClipGetElem(clip, i), released, content);
    PDEElementSetClip(e, nullptr);
    changed = true;
  }
  return changed;
}
