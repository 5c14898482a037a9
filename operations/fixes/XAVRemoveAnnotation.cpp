/*
 * Takes an annotation off its page's list and keeps what undo needs to put it back. RemoveFromPage
 * works in a fixed order: it notes page and index, saves the dictionary, removes the annotation,
 * then hands a clone of this object to the running edit. The clone takes over the repository copy,
 * so undo and redo can work from the recorded object alone. Both look the page and its list up
 * again by page index instead of keeping pointers.
 */
#include "operations/fixes/XAVRemoveAnnotation.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVRepositoryCopies.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAAnnotationList.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
class RemoveAnnotationRegistration : public GModule {
 public:
  RemoveAnnotationRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveAnnotation",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveAnnotation); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {112065, "Remove Annotation"},
        {308122, "Removed annotation (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// Constructing this global registers the operation during static initialization; the texts follow
// when Init runs.
RemoveAnnotationRegistration gRegistration;

// The annotation list of a page of the running edit, or null.
XAAnnotationList* AnnotationsOfPage(int32_t pageIndex) {
  XAEditContext* edit = XAEditContext::Current();
  // A dynamic_cast of null gives null, so the one test below covers a missing edit, an unknown
  // page index and a node that is not a page.
  auto* page = dynamic_cast<XAPage*>(edit != nullptr ? edit->FindPage(pageIndex) : nullptr);
  return page != nullptr ? page->GetAnnotations() : nullptr;
}
}  // namespace

XAVRemoveAnnotation::XAVRemoveAnnotation() { SetTypeCode(kRemoveAnnotationCode); }

// Copies fSavedId too, so source and copy both hold the id until Clone clears the source's; a copy
// made any other way would leave two destructors removing the same entry.
XAVRemoveAnnotation::XAVRemoveAnnotation(const XAVRemoveAnnotation& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVAnnotationChange(other),
      fSavedId(other.fSavedId),
      fRemoved(other.fRemoved),
      fHadPage(other.fHadPage) {}

XAVRemoveAnnotation::~XAVRemoveAnnotation() { RemoveFromRepository(fSavedId); }

XAVOperation* XAVRemoveAnnotation::Clone() const {
  auto* copy = new XAVRemoveAnnotation(*this);
  // The id must have one owner, because the destructor removes the entry. fSavedId is mutable so
  // that this const method can give it up.
  fSavedId = -1;
  return copy;
}

bool XAVRemoveAnnotation::RemoveFromPage(XANode& node) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&node);
  XAAnnotationList* list = annotation != nullptr ? annotation->GetList() : nullptr;
  if (list == nullptr || !node.TopBit()) return false;
  // Older hosts remove a pop-up together with its parent.
  if (!HostIsAtLeast5() && (annotation->GetSubtypeBit() & kAnnotPopup) != 0) return false;
  Reset();
  SetPageIndex(node.GetPageNumber());
  // Read back as entry 0 by GetIndexOnPage and used by undo as the insert position, so it has to
  // be taken while the annotation is still on the list.
  fIndexListA.Append(annotation->GetIndexOnPage());
  if (GetIndexOnPage() < 0) return false;
  // An id is still held here when an earlier removal ran without an edit and so was never cloned.
  RemoveFromRepository(fSavedId);
  fSavedId = -1;
  annotation->GetCosObj(fRemoved);
  fHadPage = CosObjGetType(fRemoved) == CosDict && CosDictKnown(fRemoved, ASAtomFromString("P"));
  fSavedId = SaveInRepository(fRemoved, PDPageGetDoc(list->GetHostPage()));
  // Nothing goes that undo could not put back.
  if (fSavedId < 0) return false;
  XAObjectRef ref;
  // The reference and the box are read before the removal because the redraw and the report need
  // them after the annotation has left the list.
  annotation->GetObjectRef(ref);
  XAEditContext* edit = XAEditContext::Current();
  double box[4] = {0, 0, 0, 0};
  node.GetBoundingBox(box);
  list->RemoveAnnotation(annotation);
  // Without an edit nothing is recorded, and this object goes on owning the saved copy until its
  // next removal or its destruction.
  if (edit == nullptr) return true;
  if (edit->ShowsPage(GetPageIndex())) edit->Redraw(box, box);
  if (edit->GetReportTarget() != nullptr && IsEnabled()) {
    XACosDict record = XACosDict::OpenChild(edit->GetReportTarget(), GetTypeCode(), false);
    WriteRefEntry(record, true, kRecordAnnotation, ref);
  }
  // Comes last, since Clone moves the saved id out of this object; from here on fSavedId is -1 and
  // the recorded clone can undo.
  edit->RecordChange(Clone());
  return true;
}

void XAVRemoveAnnotation::UndoChange() {
  XAAnnotationList* list = AnnotationsOfPage(GetPageIndex());
  const int32_t index = GetIndexOnPage();
  if (list == nullptr || index < 0) return;
  RunInHostFrame([&] {
    CosObj dict = fRemoved;
    // Neither undo nor redo updates fRemoved or fSavedId, so each undo makes this choice afresh:
    // the original dictionary if it is still one, otherwise a copy from the repository.
    if (CosObjGetType(dict) != CosDict) dict = CopyFromRepository(fSavedId, PDPageGetDoc(list->GetHostPage()));
    if (CosObjGetType(dict) != CosDict) return;
    list->InsertAnnotation(PDAnnotFromCosObj(dict), index);
    if (!fHadPage) CosDictRemove(dict, ASAtomFromString("P"));
  });
}

void XAVRemoveAnnotation::RedoChange() {
  XAAnnotationList* list = AnnotationsOfPage(GetPageIndex());
  const int32_t index = GetIndexOnPage();
  // Redo finds the annotation by position, not identity, and so relies on undo having put it back
  // at the same index. For index 2 the list must hold at least three annotations.
  if (list == nullptr || index < 0 || index >= list->Count()) return;
  list->RemoveAnnotation(list->At(index));
}

bool XAVRemoveAnnotation::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, 308122);
}
