#include "operations/actions/XAVAddObjects.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "foundation/base/XARect.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAVItemTest.h"

namespace {

enum : int32_t { kRectangleName = 311050, kEllipseName = 311051, kAddObjectName = 311052 };

class AddObjectsTexts : public GModule {
 public:
  AddObjectsTexts() { RegisterEditModuleHook(this); }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kRectangleName, "Create New Rectangle"},
        {kEllipseName, "Create New Ellipse"},
        {kAddObjectName, "Add Object"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
AddObjectsTexts gTexts;

// A new content holding the object, or the object itself when it is a
// content; one reference for the caller either way.
PDEContent ContentOf(PDEObject object) {
  if (object == nullptr) return nullptr;
  if (PDEObjectGetType(object) == kPDEContent) {
    PDEAcquire(object);
    return object;
  }
  PDEContent content = PDEContentCreate();
  PDEContentAddElem(content, -1, object);  // before the first: its only element
  return content;
}

// The host elements to copy: a group goes in as its elements, since a
// page's content keeps no groups once written and the page read back must
// have the structure that undo and redo find.
void CollectSources(PDEContent objects, std::vector<PDEElement>& out) {
  if (objects == nullptr) return;
  for (ASInt32 i = 0; i < PDEContentGetNumElems(objects); ++i) {
    PDEElement element = PDEContentGetElem(objects, i);
    PDEContent inner =
        PDEObjectGetType(element) == kPDEGroup ? PDEGroupGetContent(reinterpret_cast<PDEGroup>(element)) : nullptr;
    if (inner == nullptr) {
      out.push_back(element);
      continue;
    }
    for (ASInt32 k = 0; k < PDEContentGetNumElems(inner); ++k) out.push_back(PDEContentGetElem(inner, k));
  }
}

}  // namespace

XAVAddObjects::XAVAddObjects(int32_t editCode, int32_t /*flag*/) : fEditCode(editCode) {}

XAVAddObjects::XAVAddObjects(PDEObject objects, int32_t container, int32_t index, int32_t clearMarks,
                             int32_t editCode, int32_t /*flag*/)
    : fObjects(ContentOf(objects)),
      fContainer(container),
      fIndex(index),
      fClearMarks(clearMarks != 0),
      fEditCode(editCode) {}

XAVAddObjects::XAVAddObjects(const XAVAddObjects& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPageChange(other),
      fObjects(other.fObjects),
      fContainer(other.fContainer),
      fIndex(other.fIndex),
      fClearMarks(other.fClearMarks),
      fEditCode(other.fEditCode),
      fInsertedAt(other.fInsertedAt),
      fInsertedCount(other.fInsertedCount) {
  if (fObjects) PDEAcquire(fObjects);
}

XAVAddObjects::~XAVAddObjects() {
  if (fObjects) PDERelease(fObjects);
}

void XAVAddObjects::GetName(GText& out) const {
  CopyLocalizedText(fEditCode == kRectangleCode ? kRectangleName
                    : fEditCode == kEllipseCode ? kEllipseName
                                                : kAddObjectName,
                    out);
}

void XAVAddObjects::Assign(const XAVAddObjects& other) {
  if (other.fObjects != fObjects) {
    if (other.fObjects) PDEAcquire(other.fObjects);
    if (fObjects) PDERelease(fObjects);
    fObjects = other.fObjects;
  }
  fContainer = other.fContainer;
  fIndex = other.fIndex;
  fEditCode = other.fEditCode;
}

void XAVAddObjects::Assign(PDEElement element, int32_t container, int32_t index) {
  Assign(XAVAddObjects(element, container, index, fClearMarks, fEditCode, 1));
}

XAContainer* XAVAddObjects::ContainerOf(XANode& node) const {
  auto* page = dynamic_cast<XAPage*>(&node);
  XAContent* content = page != nullptr ? page->GetContent() : nullptr;
  if (content == nullptr || fContainer == kPageContent) return content;
  XAElementMap* map = content->GetElementMap();
  return map != nullptr && map->IsValidContainerIndex(fContainer) ? map->GetContainerByIndex(fContainer) : nullptr;
}

bool XAVAddObjects::ApplyNewValue(XANode& page) {
  XAContainer* container = ContainerOf(page);
  std::vector<PDEElement> sources;
  CollectSources(fObjects, sources);
  if (container == nullptr || sources.empty()) return false;
  // Only the objects of this command count as last added.
  if (fClearMarks) {
    XAVItemCounter clear(false);
    static_cast<XAPage&>(page).GetContent()->AcceptExecute(clear);
  }
  const int32_t count = container->GetCount();
  fInsertedAt = fIndex == kAtFront ? 0 : fIndex >= 0 && fIndex < count ? fIndex : count;
  // The copies travel in a content of their own, which the container
  // empties as it takes them in (and marks them as last added); the
  // command's objects stay as they are for the next run.
  PDEContent copies = PDEContentCreate();
  for (PDEElement element : sources) {
    PDEElement copy = PDEElementCopy(element, kPDEElementCopyClipping);
    PDEContentAddElem(copies, PDEContentGetNumElems(copies) - 1, copy);
    PDERelease(copy);
  }
  fInsertedCount = PDEContentGetNumElems(copies);
  GPtrArray added;
  container->InsertHostContentAt(copies, fInsertedAt, added);
  PDERelease(copies);
  if (XAEditContext* edit = XAEditContext::Current()) {
    edit->NotePageChanged(page.GetPageNumber(), true);
    // Where the new objects stand: the area the edit redraws and records
    // with the change, as a moved object's.
    XARect area{};
    for (int32_t i = 0; i < added.Count(); ++i) {
      double box[4];
      static_cast<XAElement*>(added[i])->GetBoundingBox(box);
      area.ExtendToXY(box[0], box[1]);
      area.ExtendToXY(box[2], box[3]);
    }
    const double bounds[4] = {area.left, area.bottom, area.right, area.top};
    if (!area.IsEmpty() && edit->ShowsPage(page.GetPageNumber())) edit->Redraw(bounds, bounds);
  }
  return added.Count() > 0;
}

void XAVAddObjects::RestoreOldValue(XANode& page) {
  XAContainer* container = ContainerOf(page);
  if (container == nullptr || fInsertedAt < 0) return;
  for (int32_t n = 0; n < fInsertedCount; ++n) {
    int32_t at = fInsertedAt;
    XAElement* element = container->GetChild(at, kWholeElement);
    if (element == nullptr) break;
    container->Delete(element, at);
  }
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page.GetPageNumber(), true);
}
