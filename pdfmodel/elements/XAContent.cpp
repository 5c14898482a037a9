/*
 * Keeps a list of child nodes in step, index for index, with the element list of one host content.
 * Building wraps the host elements through a factory. Later inserts reach the child list after the
 * host list has changed, while detaching and deleting change the child list first. Whether the
 * node is mapped decides who ends a child's life: the element map or this node. Two flags shared
 * by all contents tell elements, during teardown, whether their host content is going too.
 */
#include "pdfmodel/elements/XAContent.h"

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAElementMap.h"

namespace {

// A page's content is prepared once before its children are built: a text
// run whose text state sets nothing and paints in mode 0 is marked as
// setting its state, so that it is written with its own state.
void PrepareContent(PDEContent content) {
  const ASInt32 n = PDEContentGetNumElems(content);
  for (ASInt32 i = 0; i < n; ++i) {
    PDEElement e = PDEContentGetElem(content, i);
    switch (PDEObjectGetType(e)) {
      case kPDEText: {
        auto text = static_cast<PDEText>(e);
        const ASInt32 runs = PDETextGetNumRuns(text);
        for (ASInt32 r = 0; r < runs; ++r) {
          PDETextState state;
          PDETextGetTextState(text, kPDETextRun, r, &state, sizeof(state));
          // Flags 0 with mode 0 become flags 1, so a second pass over the same content skips the
          // run. Flags 0 with mode 3 stay as they are.
          if (state.wasSetFlags != 0 || state.renderMode != 0) continue;
          state.wasSetFlags = 1;
          PDETextRunSetState(text, r, &state, sizeof(state));
        }
        break;
      }
      case kPDEContainer:
        // Nested lists are prepared by recursion. Types not listed here, forms among them, are
        // left alone.
        PrepareContent(PDEContainerGetContent(static_cast<PDEContainer>(e)));
        break;
      case kPDEGroup:
        PrepareContent(PDEGroupGetContent(static_cast<PDEGroup>(e)));
        break;
      case kPDEContent:
        PrepareContent(static_cast<PDEContent>(e));
        break;
      default:
        break;
    }
  }
}

bool gReadingPass = false;
bool gHostContentGoes = false;

// Says that the host content goes for the scope's lifetime, when it does.
class HostContentGoing {
 public:
  explicit HostContentGoing(bool goes) : fGoes(goes) {
    if (fGoes) gHostContentGoes = true;
  }
  ~HostContentGoing() {
    if (fGoes) gHostContentGoes = false;
  }
  HostContentGoing(const HostContentGoing&) = delete;
  HostContentGoing& operator=(const HostContentGoing&) = delete;

 private:
  bool fGoes;
};

}  // namespace

// Keeps the former value, so passes can nest and an inner one may switch reading off for its own
// scope.
XAReadingPass::XAReadingPass(bool reading) : fWas(gReadingPass) { gReadingPass = reading; }
XAReadingPass::~XAReadingPass() { gReadingPass = fWas; }

bool XAContent::HostContentGoes() { return gHostContentGoes; }

bool XAContent::HeldOnlyHere() const {
  // Acquiring once more and releasing tells how many acquisitions there are.
  ASInt32 held = 0;
  const ASInt32 code = RunInHostFrame([&] {
    PDPage page = PDDocAcquirePage(fDoc, fPageNumber);
    try {
      PDPageAcquirePDEContent(page, gHostBinding.extension);
      // The release answers how many acquisitions remain. If this node is the sole holder, the
      // count goes from 1 to 2 and back to 1; a second holder would leave 2.
      held = PDPageReleasePDEContent(page, gHostBinding.extension);
    } catch (...) {
      PDPageRelease(page);
      throw;
    }
    PDPageRelease(page);
  });
  // A host error counts as held elsewhere, so the elements then restore what they changed.
  return code == 0 && held == 1;
}

XAContent::XAContent() : XAContainer(-1), fContent(PDEContentCreate()) {}

XAContent::XAContent(PDEContent content, int32_t pageNumber, PDDoc doc)
    : XAContainer(pageNumber), fContent(content), fDoc(doc) {
  if (fContent) PDEAcquire(fContent);
  BuildContent();
}

XAContent::XAContent(PDEContent content, XAElementMap* map, int32_t pageNumber)
    : XAContainer(map, pageNumber), fContent(content) {
  if (fContent) PDEAcquire(fContent);
  BuildContent();
}

XAContent::XAContent(PDDoc doc, int32_t pageNumber) : XAContainer(pageNumber), fDoc(doc), fFromPage(true) {
  // Read before anything touches the page, because preparing the runs writes to the host content.
  const bool neededSave = (PDDocGetFlags(doc) & PDDocNeedsSave) != 0;
  RunInHostFrame([&] {
    PDPage page = PDDocAcquirePage(doc, pageNumber);
    try {
      fContent = PDPageAcquirePDEContent(page, gHostBinding.extension);
    } catch (...) {
      // The page is needed only to reach its content, so it is let go on both paths; the content
      // has its own acquisition.
      PDPageRelease(page);
      throw;
    }
    PDPageRelease(page);
  });
  try {
    if (fContent != nullptr) {
      PrepareContent(fContent);
      BuildContent();
    }
  } catch (...) {
    if (!neededSave) PDDocClearFlags(doc, PDDocNeedsSave);
    throw;
  }
  // Reading a page must not mark its document as changed.
  if (!neededSave) PDDocClearFlags(doc, PDDocNeedsSave);
}

// fFromPage stays false even when the source came from a page: the copy takes its own reference
// with PDEAcquire and must give it back with PDERelease.
XAContent::XAContent(const XAContent& other)
    : XAVisitable(),
      XANode(other),
      XAContainer(other.fPageNumber),
      fContent(other.fContent),
      fDoc(other.fDoc),
      fHidesChildren(other.fHidesChildren) {
  if (fContent) PDEAcquire(fContent);
  BuildContent();
}

XAContent::~XAContent() {
  try {
    {
      // A content destroyed inside another's teardown finds the flag already set and leaves it
      // alone, so only the outermost one clears it. The host is asked last, once the cheap tests
      // have passed.
      const HostContentGoing going(gReadingPass && !gHostContentGoes && fFromPage && fContent != nullptr &&
                                   !IsMapped() && HeldOnlyHere());
      // Children go while the host content is still held, since their nodes wrap its elements.
      ClearChildren();
    }
    if (fFromPage) {
      if (fContent != nullptr) {
        PDPage page = PDDocAcquirePage(fDoc, fPageNumber);
        PDPageReleasePDEContent(page, gHostBinding.extension);
        PDPageRelease(page);
      }
    } else if (fContent != nullptr) {
      PDERelease(fContent);
    }
    // Must come before the base destructor, which deletes an owned map.
    fMap->RemoveFromIndex(this);
  } catch (...) {
    // A destructor must not throw; the host reported its error already.
  }
}

void XAContent::BuildContent() {
  if (fContent == nullptr) return;
  XAElementFactory factory;
  BuildChildren(factory);
}

void XAContent::ClearChildren() {
  if (IsMapped()) {
    for (int i = 0; i < fChildren.Count(); ++i) fMap->ReleaseElement(fChildren.At(i), this);
    fChildren.RemoveAll();
    return;
  }
  while (fChildren.Count() > 0) {
    const int last = fChildren.Count() - 1;
    XAElement* child = fChildren.At(last);
    // Taken off the list before deletion, so the list never holds a dead child. The host list is
    // not touched.
    fChildren.RemoveAt(last);
    delete child;
  }
}

void XAContent::AcceptExecute(XANodeVisitor& visitor) {
  const uint32_t mask = visitor.GetObjectKindMask();
  if ((mask & kContentKind) != 0) visitor.ExecuteContent(*this);
  const bool clips = (mask & (0x2 | kClipKind)) != 0;
  const bool ownMark = clips && fOwnsMap;
  // Only the map's owner opens a mark. Nested contents sharing the map walk under it, so a clip
  // shared by several elements is visited once.
  if (ownMark) fMap->PushVisitMark();
  GArrayIterator it(fChildren.Items(), visitor.WalksBackwards());
  void* item = nullptr;
  // The step is counted before the iterator is asked, so a full walk over 3 children counts 4
  // steps.
  while (visitor.Continue() && BuildProgressStep() && it.NextPtr(item)) {
    auto* child = static_cast<XAElement*>(item);
    if (clips) {
      if (XAClip* clip = child->GetClip()) {
        clip->AcceptExecute(visitor);
        // The clip's own walk may have ended the visit, so its element must not follow.
        if (!visitor.Continue()) break;
      }
    }
    child->AcceptExecute(visitor);
  }
  if (ownMark) fMap->PopVisitMark();
}

PDEElement XAContent::GetHostElement(int32_t i) const { return PDEContentGetElem(fContent, i); }
void XAContent::HostInsertElement(int32_t after, PDEElement element) { PDEContentAddElem(fContent, after, element); }
void XAContent::HostRemoveElement(int32_t i) { PDEContentRemoveElem(fContent, i); }
// Zero without a host content, which keeps BuildChildren from calling GetHostElement on null.
int32_t XAContent::GetHostCount() const { return fContent != nullptr ? PDEContentGetNumElems(fContent) : 0; }
int32_t XAContent::GetMapIndex() const { return fMap->GetContainerIndex(this); }

void XAContent::InsertHostContentAt(PDEContent from, int32_t index, GPtrArray& target) {
  XAElementFactory factory;
  InsertHostContent(from, index, factory, target);
}

void XAContent::InsertChildAt(int32_t index, XAElement* element) {
  if (fHidesChildren) element->SetHidden(true);
  fChildren.Insert(index, element);
  if (IsMapped()) {
    element->SetMapped(true);
    fMap->RegisterElement(element, this);
    return;
  }
  PDEClip clip = element->GetHostClip();
  if (clip == nullptr) return;
  // Elements with the same host clip share one node; a new one is made only when the map has none.
  XAClip* node = fMap->FindClip(clip);
  if (node == nullptr) {
    node = new XAClip(clip, fMap, fPageNumber);
    node->SetMatrix(fMatrix);
  }
  element->SetClip(node);
}

void XAContent::DetachChildAt(int32_t index) {
  XAElement* child = fChildren.At(index);
  child->SetClip(nullptr);
  child->SetParent(nullptr);
  child->SetVisible(true);
  child->SetHidden(false);
  fChildren.RemoveAt(index);
  // Both lists still agree on the index here, as only this child has left the first.
  HostRemoveElement(index);
}

void XAContent::DeleteChildAt(int32_t index) {
  XAElement* child = fChildren.At(index);
  if (IsMapped()) {
    // Other holders may keep a mapped node, so it must not stay hidden on this content's account.
    child->SetHidden(false);
    fChildren.RemoveAt(index);
    fMap->ReleaseElement(child, this);
  } else {
    child->SetVisible(true);
    child->SetHidden(false);
    delete child;
    fChildren.RemoveAt(index);
  }
  HostRemoveElement(index);
}

void XAVHideVisitor::ExecuteLayer(XAElement& e) { e.SetHidden(fHide); }
void XAVHideVisitor::ExecuteAnyGraphic(XAElement& e) { e.SetHidden(fHide); }
void XAVHideVisitor::ExecuteContent(XANode& node) {
  // Affects only later insertions; present children are hidden by their own visits.
  if (auto* content = dynamic_cast<XAContent*>(&node)) content->SetHidesChildren(fHide);
}
