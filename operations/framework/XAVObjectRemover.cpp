#include "operations/framework/XAVObjectRemover.h"

#include <vector>

#include "color/XAUndoEntry.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAPage.h"

XAVObjectRemover::XAVObjectRemover(const XAVObjectRemover& other)
    : XAVOperation(other), XAVTarget(other), fSavedCopy(other.fSavedCopy) {
  if (fSavedCopy != nullptr) PDEAcquire(fSavedCopy);
  fHolderIndexes.Assign(other.fHolderIndexes);
  fPositions.Assign(other.fPositions);
}

XAVObjectRemover::~XAVObjectRemover() {
  if (fSavedCopy != nullptr) PDERelease(fSavedCopy);
}

void XAVObjectRemover::VisitGraphicObject(XAElement& e) {
  XAContainer* parent = e.GetParent();
  if (!e.TopBit() || parent == nullptr) return;
  XAElementMap* map = parent->GetElementMap();
  if (fSavedCopy != nullptr) PDERelease(fSavedCopy);
  // The removed element itself is kept, not a copy of it: once out of its
  // holders nothing changes it, and Undo puts back a copy of it. A copy made
  // here would double a large marked content or form for every removal,
  // even where Undo gives the page back whole and never asks for it.
  fSavedCopy = e.GetHostElement();
  if (fSavedCopy != nullptr) PDEAcquire(fSavedCopy);
  Capture(&e);
  double box[4] = {0, 0, 0, 0};
  e.GetBoundingBox(box);
  RedrawIfShown(box);
  // A mapped element may be held by several clips; every other element by
  // its container alone.
  std::vector<XAContainer*> holders;
  if (GPtrArray* parents = e.GetMapParents())
    for (int i = 0; i < parents->Count(); ++i) holders.push_back(static_cast<XAContainer*>((*parents)[i]));
  if (holders.empty()) holders.push_back(parent);
  fHolderIndexes.RemoveAll();
  fPositions.RemoveAll();
  for (XAContainer* holder : holders) {
    fHolderIndexes.Append(map != nullptr ? map->GetContainerIndex(holder) : -1);
    fPositions.Append(holder->IndexOf(&e));
  }
  // The last removal may delete the element, so it is not touched after.
  XAElement* element = &e;
  for (size_t i = 0; i < holders.size(); ++i) {
    int32_t at = fPositions[static_cast<int>(i)];
    XAElement* target = element;
    holders[i]->Delete(target, at);
  }
  if (XAEditContext* edit = XAEditContext::Current()) edit->RecordChange(Clone());
}

XAElementMap* XAVObjectRemover::FindHolderMap() const {
  XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr) return nullptr;
  XANode* page = edit->FindPage(fPageIndex);
  // Inside a form the holders are those of the form's content; the levels
  // above the element's own locate the form, or the marked content or group
  // holding the element. A clip holding the element is numbered in that
  // same map, so its level is passed over.
  const int32_t outer = fIndexListA.Count() > 1 && GetTargetIndexB(1) == kClipLevel ? 2 : 1;
  if (fIndexListA.Count() > outer) {
    GArray<int32_t> a, b, c;
    for (int32_t level = outer; level < fIndexListA.Count(); ++level) {
      a.Append(fIndexListA[level]);
      b.Append(GetTargetIndexB(level));
      c.Append(GetTargetIndexC(level));
    }
    XAElement* holding = edit->FindElement(fPageIndex, a, b, c);
    if (auto* form = dynamic_cast<XAForm*>(holding)) {
      XAContent* content = form->GetContent();
      return content != nullptr ? content->GetElementMap() : nullptr;
    }
    // A marked content or a group shares the map of the content it lies in.
    XAContainer* around = holding != nullptr ? holding->GetParent() : nullptr;
    return around != nullptr ? around->GetElementMap() : nullptr;
  }
  if (auto* container = dynamic_cast<XAContainer*>(page)) return container->GetElementMap();
  auto* pageNode = dynamic_cast<XAPage*>(page);
  XAContent* content = pageNode != nullptr ? pageNode->GetContent() : nullptr;
  return content != nullptr ? content->GetElementMap() : nullptr;
}

void XAVObjectRemover::RedrawIfShown(const double box[4]) const {
  XAEditContext* edit = XAEditContext::Current();
  if (edit != nullptr && edit->ShowsPage(fPageIndex)) edit->Redraw(box, box);
}

void XAVObjectRemover::UndoChange() {
  XAElementMap* map = FindHolderMap();
  if (map == nullptr || fSavedCopy == nullptr) return;
  for (int i = fHolderIndexes.Count() - 1; i >= 0; --i) {
    XAContainer* holder = map->GetContainerByIndex(fHolderIndexes[i]);
    if (holder == nullptr) continue;
    if (fPositions[i] > holder->GetCount()) {
      // The holder no longer has the place the element was taken from (the
      // page read back differs): the page cannot be restored.
      SetPendingFlag(1);
      continue;
    }
    PDEElement copy = PDEElementCopy(fSavedCopy, kPDEElementCopyClipping);
    XAElementMap* previous = GetCurrentElementMap();
    SetCurrentElementMap(map);
    XAElementMappingScope mapping(holder->IsMapped());
    XAElementFactory factory;
    factory.SetPageNumber(fPageIndex);
    factory.SetParent(holder);
    XAElement* element = factory.CreateChild(copy);
    int32_t at = fPositions[i];
    holder->Insert(element, at, kWholeElement);
    if (PDEClip clip = PDEElementGetClip(copy); clip != nullptr && !holder->IsMapped())
      element->SetClip(factory.CreateClip(clip));
    SetCurrentElementMap(previous);
    PDERelease(copy);
    double box[4] = {0, 0, 0, 0};
    element->GetBoundingBox(box);
    RedrawIfShown(box);
  }
}

void XAVObjectRemover::RedoChange() {
  XAElementMap* map = FindHolderMap();
  if (map == nullptr) return;
  for (int i = 0; i < fHolderIndexes.Count(); ++i) {
    XAContainer* holder = map->GetContainerByIndex(fHolderIndexes[i]);
    int32_t at = fPositions[i];
    XAElement* element = holder != nullptr ? holder->GetChild(at, kWholeElement) : nullptr;
    if (element == nullptr) continue;
    double box[4] = {0, 0, 0, 0};
    element->GetBoundingBox(box);
    RedrawIfShown(box);
    holder->Delete(element, at);
  }
}
