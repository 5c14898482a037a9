/*
 * Compares a page with a recorded signature while walking it, and repairs what can be brought back
 * into line: text runs, clips and texts with surplus runs. Codes and values are two lists with
 * their own read positions, so visits must consume them in the order they were recorded. A text
 * takes its run count, one value per run and then its clip index; other graphic elements take just
 * the clip index. A second operation takes empty clips off elements and can put them back.
 */
#include "operations/framework/XAVSignatureRestore.h"

#include "binding/PDFEditCalls.h"
#include "color/XAUndoEntry.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAText.h"

// These numbers are compared with recorded codes, so changing one makes existing signatures fail.
// VisitTextElement tests for the text code 12 directly.
uint8_t SignatureCodeOf(uint32_t kind) {
  switch (kind) {
    case kPageKind: return 8;
    case kContentKind: return 3;
    case kPathKind: return 9;
    case kTextKind: return 12;
    case kImageKind: return 7;
    case kFormKind: return 5;
    case kXObjectKind: return 13;
    case kPostScriptKind: return 4;
    case kShadingElementKind: return 11;
    case kPlaceKind: return 10;
    case kMarkedContentKind: return 2;
    case kGroupKind: return 6;
    case kClipKind: return 1;
    default: return 0;
  }
}

// 0 stands for no clip, and is also the result when the clip has no element map.
int32_t SignatureClipIndex(const XAElement& element) {
  XAClip* clip = element.GetClip();
  XAElementMap* map = clip != nullptr ? clip->GetElementMap() : nullptr;
  return map != nullptr ? map->GetContainerIndex(clip) : 0;
}

int32_t SignatureRunValue(XAElement& text, int32_t run) {
  auto* t = dynamic_cast<XAText*>(&text);
  return t != nullptr ? PDETextRunGetNumChars(t->GetHostText(), run) : 0;
}

// ---- Signature restore ---------------------------------------------------------------

XAVSignatureRestore::XAVSignatureRestore(int32_t pageIndex) : fPageIndex(pageIndex) { SetTypeCode(3194); }

// The read positions are not copied here; Check sets both to 0 before reading.
XAVSignatureRestore::XAVSignatureRestore(const XAVSignatureRestore& other)
    : XAVOperation(other), XAVMergeValue(), fPageIndex(other.fPageIndex), fMatches(other.fMatches) {
  fCodes.Assign(other.fCodes);
  fValues.Assign(other.fValues);
}

bool XAVSignatureRestore::Matches(const XAVMergeValue& other) const {
  auto* restore = dynamic_cast<const XAVSignatureRestore*>(&other);
  return restore != nullptr && restore->fPageIndex == fPageIndex;
}

void XAVSignatureRestore::TakeOver(const XAVMergeValue& other) {
  auto* restore = dynamic_cast<const XAVSignatureRestore*>(&other);
  if (restore == nullptr) return;
  // The values belong to the codes: a signature is taken over whole.
  fCodes.Assign(restore->fCodes);
  fValues.Assign(restore->fValues);
}

bool XAVSignatureRestore::NextCode(uint8_t& out) {
  if (fCodeAt >= fCodes.Count()) return false;
  out = fCodes[fCodeAt++];
  return true;
}

bool XAVSignatureRestore::NextValue(int32_t& out) {
  if (fValueAt >= fValues.Count()) return false;
  out = fValues[fValueAt++];
  return true;
}

// One mismatch decides the result: later matching elements do not set fMatches back, only a new
// Check does.
void XAVSignatureRestore::Mismatch() {
  fMatches = false;
  SetPendingFlag(1);
}

void XAVSignatureRestore::Expect(uint8_t code) {
  uint8_t next = 0;
  // A list that has run out counts as a mismatch, just like a wrong code.
  if (!NextCode(next) || next != code) Mismatch();
}

void XAVSignatureRestore::Check() {
  fCodeAt = fValueAt = 0;
  fMatches = true;
  XAEditContext* edit = XAEditContext::Current();
  XANode* page = edit != nullptr ? edit->FindPage(fPageIndex) : nullptr;
  if (page == nullptr) {
    Mismatch();
    return;
  }
  page->AcceptExecute(*this);
}

void XAVSignatureRestore::VisitGraphicObject(XAElement& e) {
  uint8_t code = 0;
  if (!NextCode(code) || code != SignatureCodeOf(e.GetKind()) || !ClipCheck(e)) Mismatch();
}

void XAVSignatureRestore::VisitTextElement(XAElement& text) {
  uint8_t code = 0;
  // The order of the tests is the order of the values: the runs must be read before the clip
  // index.
  if (!NextCode(code) || code != 12 || !RunsCheck(text) || !ClipCheck(text)) Mismatch();
}

bool XAVSignatureRestore::RunsCheck(XAElement& e) {
  auto* text = dynamic_cast<XAText*>(&e);
  int32_t recorded = 0;
  if (text == nullptr || !NextValue(recorded) || recorded < 0) return false;
  // Values read from the signature are bounded by what it holds.
  if (recorded > fValues.Count() - fValueAt) return false;
  int32_t j = 0;
  for (; j < recorded && j < text->GetRunCount(); ++j) {
    int32_t value = 0;
    NextValue(value);
    const int32_t current = SignatureRunValue(*text, j);
    if (current > value && value > 0) {
      // Recorded runs of 5 and 3 characters merged into one of 8 are split at 5. The loop asks for
      // the run count again each time, so it then compares the new run with 3.
      text->SplitRunAt(j, value);  // the host merged runs: split them back
    } else if (current < value) {
      return false;
    }
  }
  if (text->GetRunCount() < recorded) return false;
  if (text->GetRunCount() > recorded) {
    // The runs beyond the recorded ones become a text of their own right
    // after this one.
    XAContainer* parent = text->GetParent();
    if (parent == nullptr) return false;
    PDEElement copy = PDEElementCopy(text->GetHostElement(), 0);
    // With 5 runs and 3 recorded, the copy loses runs 0 to 2 and keeps the last two, which the
    // original gives up below.
    PDETextRemove(static_cast<PDEText>(copy), kPDETextRun, 0, recorded);
    auto* rest = new XAText(static_cast<PDEText>(copy), text->GetPageNumber());
    // Gives up the reference that PDEElementCopy returned; the new text has to hold its own.
    PDERelease(copy);
    while (text->GetRunCount() > recorded) text->DeleteRun(text->GetRunCount() - 1);
    int32_t at = parent->IndexOf(text) + 1;
    parent->Insert(rest, at, kWholeElement);
  }
  return true;
}

bool XAVSignatureRestore::ClipCheck(XAElement& e) {
  int32_t recorded = 0;
  if (!NextValue(recorded)) return false;
  XAClip* clip = e.GetClip();
  // An element without a clip matches only a recorded 0; a missing clip is not put back.
  if (clip == nullptr) return recorded == 0;
  XAElementMap* map = clip->GetElementMap();
  if (recorded != 0 && map != nullptr && recorded != map->GetContainerIndex(clip)) {
    auto* wanted = dynamic_cast<XAClip*>(map->GetContainerByIndex(recorded));
    if (wanted == nullptr) return false;
    // The host element and its node must name the same clip, so both are changed, and the walk
    // below enters the new one.
    PDEElementSetClip(e.GetHostElement(), wanted->GetHostClipObject());
    e.SetClip(wanted);
    clip = wanted;
  }
  if (recorded == 0) {
    // A clip where none was recorded is removed from a place element only; on other kinds it is a
    // mismatch.
    if (!e.IsKindOf(kPlaceKind)) return false;
    PDEElementSetClip(e.GetHostElement(), nullptr);
    e.SetClip(nullptr);
    return true;
  }
  // The clip's own contents are checked by this same visitor, taking the next codes and values at
  // this point.
  clip->AcceptExecute(*this);
  return true;
}

// ---- Clip releaser ---------------------------------------------------------------

XAVClipReleaser::XAVClipReleaser(const XAVClipReleaser& other)
    : XAVOperation(other), XAVTarget(other), fHeld(other.fHeld), fInsertAt(other.fInsertAt) {
  // Each copy releases its clip in the destructor, so it needs a reference of its own.
  if (fHeld != nullptr) PDEAcquire(fHeld);
}

XAVClipReleaser::~XAVClipReleaser() {
  if (fHeld != nullptr) PDERelease(fHeld);
}

void XAVClipReleaser::VisitGraphicObject(XAElement& e) {
  XAClip* clip = e.GetClip();
  if (clip == nullptr || clip->GetCount() != 0) return;
  // The element's place is captured before the change, because undo and redo look the element up
  // again by page and index lists.
  Capture(&e);
  fHeld = clip->GetHostClipObject();
  // Acquired before the element lets go of the clip, which might otherwise lose its last
  // reference.
  PDEAcquire(fHeld);
  e.SetClip(nullptr);
  PDEElementSetClip(e.GetHostElement(), nullptr);
  if (XAEditContext* edit = XAEditContext::Current()) edit->RecordChange(Clone(), fInsertAt);
  // The recorded clone keeps its own reference, so this one can go and the operation is free for
  // the next element.
  PDERelease(fHeld);
  fHeld = nullptr;
}

void XAVClipReleaser::UndoChange() {
  XAEditContext* edit = XAEditContext::Current();
  XAElement* e = edit != nullptr ? edit->FindElement(fPageIndex, fIndexListA, fIndexListB, fIndexListC) : nullptr;
  XAContainer* parent = e != nullptr ? e->GetParent() : nullptr;
  if (parent == nullptr || fHeld == nullptr) return;
  PDEElementSetClip(e->GetHostElement(), fHeld);
  XAElementMap* map = parent->GetElementMap();
  // A node that already stands for this host clip is shared; a second one is made only when the
  // map has none.
  XAClip* node = map->FindClip(fHeld);
  if (node == nullptr) node = new XAClip(fHeld, map, e->GetPageNumber());
  e->SetClip(node);
}

// fHeld is left alone, so the clip is still there for another undo.
void XAVClipReleaser::RedoChange() {
  XAEditContext* edit = XAEditContext::Current();
  XAElement* e = edit != nullptr ? edit->FindElement(fPageIndex, fIndexListA, fIndexListB, fIndexListC) : nullptr;
  if (e == nullptr) return;
  e->SetClip(nullptr);
  PDEElementSetClip(e->GetHostElement(), nullptr);
}
