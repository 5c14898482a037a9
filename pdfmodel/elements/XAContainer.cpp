#include "pdfmodel/elements/XAContainer.h"

#include <algorithm>

#include "foundation/base/GModule.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAVItemTest.h"

namespace {

struct BuildProgress {
  XABuildProgressProc callback = nullptr;
  int32_t total = 0;
  int32_t suspended = 0;
  int32_t steps = 0;
  // The hundredth last reported and the callback's verdict on it: further
  // steps within it are not reported while the verdict was to go on (each
  // item of a run walks every element of the page, millions of steps).
  int32_t reported = -1;
  bool verdict = true;
};
BuildProgress gProgress;

// The container unit's module: its start and stop clear the progress state.
struct ContainerModule : GModule {
  ContainerModule() { RegisterEngineModule(this); }
  void Init() override {
    SetStarted(true);
    gProgress = BuildProgress{};
  }
  void Exit() override {
    SetStarted(false);
    gProgress = BuildProgress{};
  }
} gContainerModule;

}  // namespace

void XAElementCollector::AcceptExecute(XANodeVisitor& visitor) {
  visitor.ExecuteElementList(*this);
  // The iterator follows insertions and removals that the visitor makes.
  GArrayIterator it(fItems, visitor.WalksBackwards());
  void* item = nullptr;
  while (visitor.Continue() && it.NextPtr(item)) static_cast<XAElement*>(item)->AcceptExecute(visitor);
}

bool XAElementCollector::IsTransparent() const {
  for (int i = 0; i < fItems.Count(); ++i) {
    if (At(i)->IsTransparent()) return true;
  }
  return false;
}

XAContainer::XAContainer(int32_t pageNumber)
    : fPageNumber(pageNumber), fMap(new XAElementMap(this)), fOwnsMap(true) {}

XAContainer::XAContainer(XAElementMap* map, int32_t pageNumber) : fPageNumber(pageNumber), fMap(map), fOwnsMap(false) {
  if (fMap == nullptr) {
    fMap = new XAElementMap(this);
    fOwnsMap = true;
  } else {
    fMap->InvalidateIndex();
  }
}

XAContainer::~XAContainer() {
  if (fOwnsMap) delete fMap;
}

int32_t XAContainer::ResolveIndex(int32_t index, bool inserting) const {
  if (index == kFirstChild) return 0;
  if (index == kLastChild) return inserting ? GetCount() : GetCount() - 1;
  return index;
}

XAElement* XAContainer::GetChild(int32_t index, int32_t subIndex) const {
  index = ResolveIndex(index, false);
  if (index < 0 || index >= GetCount()) return nullptr;
  XAElement* child = fChildren.At(index);
  if (subIndex == kWholeElement) return child;
  // Runs of texts and sub-paths of paths are the parts of a child.
  return child->GetPart(subIndex < 0 ? 0 : subIndex);
}

void XAContainer::Insert(XAElement* element, int32_t& index, int32_t subIndex) {
  element->SetPageNumber(fPageNumber);
  if (subIndex == kLookUpIndex || subIndex == kWholeElement) {
    index = ResolveIndex(index, true);
    HostInsertElement(index - 1, element->GetHostElement());
    // A part (run, sub-path) goes in as a whole element of its own.
    XAElement* child = element->MakeWholeElement();
    if (child == nullptr) child = element;
    child->SetParent(this);
    if (child->IsKindOf(kMarkedContentKind)) child->RebuildInnerContent();
    // A group goes in as a child like any other element, so that the child
    // list keeps mirroring the host list.
    InsertChildAt(index, child);
    return;
  }
  index = ResolveIndex(index, false);
  if (XAElement* child = GetChild(index, kWholeElement)) child->InsertPart(element, subIndex);
}

void XAContainer::Remove(XAElement* element, int32_t& index) {
  index = ResolveIndex(index, false);
  if (XAElement* whole = element->GetWhole()) {
    if (index == kLookUpIndex) index = IndexOf(whole);
    // A text or path left without parts goes as a whole.
    if (whole->RemovePart(element) == 0) DeleteChildAt(index);
    return;
  }
  if (index == kLookUpIndex) index = IndexOf(element);
  DetachChildAt(index);
}

void XAContainer::Delete(XAElement*& element, int32_t& index) {
  index = ResolveIndex(index, false);
  XAElement* target = element;
  if (XAElement* whole = element->GetWhole()) {
    if (whole->GetPartCount() > 1) {
      whole->DeletePart(element);
      element = nullptr;
      return;
    }
    target = whole;
  }
  if (index == kLookUpIndex) index = IndexOf(target);
  DeleteChildAt(index);
  element = nullptr;
}

void XAContainer::BuildChildren(XAElementFactory& factory) {
  SetCurrentElementMap(fMap);
  factory.SetPageNumber(fPageNumber);
  factory.SetParent(this);
  const int32_t n = GetHostCount();
  for (int32_t i = 0; i < n; ++i) {
    PDEElement host = GetHostElement(i);
    PDEClip clip = PDEElementGetClip(host);
    factory.SetClip(clip != nullptr ? factory.CreateClip(clip) : nullptr);
    fChildren.Append(factory.CreateChild(host));
  }
}

void XAContainer::InsertHostContent(PDEContent from, int32_t index, XAElementFactory& factory, GPtrArray& target) {
  SetFactoryMatrix(fMatrix);
  SetCurrentElementMap(fMap);
  factory.SetPageNumber(fPageNumber);
  factory.SetParent(this);
  factory.SetClip(nullptr);
  index = ResolveIndex(index, true);
  const int32_t n = PDEContentGetNumElems(from);
  XAVHideVisitor hide(true);
  XAVItemTest gather(&target, 0xff800);
  XAVItemCounter mark(true);
  for (int32_t i = index; i < index + n; ++i) {
    PDEElement host = PDEContentGetElem(from, 0);
    HostInsertElement(i - 1, host);
    PDEContentRemoveElem(from, 0);
    XAElement* element = factory.CreateChild(host);
    fChildren.Insert(i, element);
    if (HidesChildren()) element->AcceptExecute(hide);
    element->AcceptExecute(gather);
    element->AcceptExecute(mark);
    PDEClip clip = PDEElementGetClip(host);
    if (clip == nullptr) continue;
    // Found in the map or made with this container's matrix (the factory
    // matrix set above).
    XAClip* node = factory.CreateClip(clip);
    element->SetClip(node);
    node->AcceptExecute(mark);
  }
}

void SetBuildProgressCallback(XABuildProgressProc proc) {
  gProgress.callback = proc;
  gProgress.reported = -1;
  gProgress.verdict = true;
}

void BeginBuildProgress(XAContainer& container) {
  SuspendBuildProgress();
  gProgress.total = container.GetElementMap()->GetProgressCount();
  gProgress.steps = 0;
  gProgress.reported = -1;
  gProgress.verdict = true;
  ResumeBuildProgress();
}

void SuspendBuildProgress() { ++gProgress.suspended; }
void ResumeBuildProgress() { --gProgress.suspended; }

bool BuildProgressStep() {
  if (gProgress.callback == nullptr || gProgress.suspended != 0) return true;
  ++gProgress.steps;
  // A form built after the total was taken adds steps beyond it.
  const double fraction = std::min(1.0, static_cast<double>(gProgress.steps) / gProgress.total);
  const auto hundredth = static_cast<int32_t>(fraction * 100);
  if (hundredth == gProgress.reported && gProgress.verdict) return true;
  gProgress.reported = hundredth;
  gProgress.verdict = gProgress.callback(fraction);
  return gProgress.verdict;
}
