/*
 * Puts a copy of a held host element directly behind a visited element and takes it out again on
 * undo. ApplyNewValue and RestoreOldValue carry the change, and both find the spot as the visited
 * element's index plus one, so undo depends on the inserted element still standing there. The
 * dependency list runs the shared counter before this operation; in the other order the counter
 * would wipe the flag that ApplyNewValue sets.
 */
#include "operations/framework/XAVSplitSubpathsPart.h"

#include <memory>

#include "foundation/base/GModule.h"
#include "operations/framework/OperationLibrary.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
std::unique_ptr<XAVItemCounterOperation> gItemCounter;

// Makes the process-wide counter when the operation library starts.
class ItemCounterHook : public GModule {
 public:
  ItemCounterHook() { RegisterEditModuleHook(this); }
  void Init() override {
    gItemCounter = std::make_unique<XAVItemCounterOperation>(false);
    SetStarted(true);
  }
  void Exit() override {
    gItemCounter.reset();
    SetStarted(false);
  }
};
ItemCounterHook gItemCounterHook;
}  // namespace

void XAVItemCounterOperation::VisitGraphicObject(XAElement& e) { e.SetFlag4(fValue); }

void XAVItemCounterOperation::VisitTextElement(XAElement& e) {
  e.SetFlag4(fValue);
  // The counter takes texts whole, so the runs are not visited by themselves and have to be
  // flagged here.
  if (auto* text = dynamic_cast<XAText*>(&e))
    for (int32_t i = 0; i < text->GetRunCount(); ++i)
      if (XAElement* run = text->GetRun(i)) run->SetFlag4(fValue);
}

XAVItemCounterOperation* GetItemCounter() { return gItemCounter.get(); }

XAVSplitSubpathsPart::XAVSplitSubpathsPart(PDEElement piece) : fPiece(piece) {
  if (fPiece != nullptr) PDEAcquire(fPiece);
}

// XAVOperation is a virtual base, so this most derived class must pass it the source itself; the
// initialiser in XAVTarget's copy constructor is ignored here. The copy takes a reference of its
// own to match the release in its destructor.
XAVSplitSubpathsPart::XAVSplitSubpathsPart(const XAVSplitSubpathsPart& other)
    : XAVOperation(other), XAVTarget(other), XAVObjectChange(), fPiece(other.fPiece) {
  if (fPiece != nullptr) PDEAcquire(fPiece);
}

XAVSplitSubpathsPart::~XAVSplitSubpathsPart() {
  if (fPiece != nullptr) PDERelease(fPiece);
}

// The array is allocated anew on each call, but its entries point to the shared counter and to
// this very object, not to clones.
GPtrArray* XAVSplitSubpathsPart::GetDependencies() {
  auto* list = new GPtrArray;
  if (XAVItemCounterOperation* counter = GetItemCounter()) list->Append(static_cast<XAVOperation*>(counter));
  list->Append(static_cast<XAVOperation*>(this));
  return list;
}

namespace {
// A run or sub-path stands for its text or path.
XAElement* WholeOf(XANode& node) {
  auto* element = node.AsElement();
  if (element != nullptr && element->GetWhole() != nullptr) return element->GetWhole();
  return element;
}
}  // namespace

bool XAVSplitSubpathsPart::ApplyNewValue(XANode& node) {
  XAElement* element = WholeOf(node);
  XAContainer* parent = element != nullptr ? element->GetParent() : nullptr;
  if (fPiece == nullptr || parent == nullptr) return false;
  // Each insertion gets its own host element, so that the kept piece stays
  // free for a redo.
  PDEElement copy = PDEElementCopy(fPiece, 0);
  if (copy == nullptr) return false;
  XAElementFactory factory;
  factory.SetPageNumber(element->GetPageNumber());
  factory.SetParent(parent);
  XAElement* inserted = factory.CreateChild(copy);
  // Gives back the reference that PDEElementCopy returned; from here on the new element has to
  // keep its host element alive.
  PDERelease(copy);
  // For an element at index 4 the copy goes to 5, and RestoreOldValue computes the same 5 from the
  // unchanged element.
  int32_t at = element->GetIndex() + 1;
  parent->Insert(inserted, at, kWholeElement);
  inserted->SetFlag4(true);
  return true;
}

void XAVSplitSubpathsPart::RestoreOldValue(XANode& node) {
  XAElement* element = WholeOf(node);
  XAContainer* parent = element != nullptr ? element->GetParent() : nullptr;
  if (parent == nullptr) return;
  int32_t at = element->GetIndex() + 1;
  XAElement* inserted = parent->GetChild(at, kWholeElement);
  if (inserted == nullptr) return;
  parent->Delete(inserted, at);
}

void XAVSplitSubpathsPart::UndoStep(XAElement& e) {
  ChangeAndRedraw(e, [&] {
    RestoreOldValue(e);
    return true;
  });
}

void XAVSplitSubpathsPart::RedoStep(XAElement& e) {
  ChangeAndRedraw(e, [&] { return ApplyNewValue(e); });
}
