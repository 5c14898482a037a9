#include "session/XAPageContentChange.h"

#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XATextRun.h"
#include "session/XADocSession.h"
#include "session/XASelection.h"

XAPageContentChange::XAPageContentChange(XADocSession& session, int32_t page) : fSession(session), fPage(page) {}

XAPageContentChange::PageState XAPageContentChange::Capture() const {
  PDPage page = PDDocAcquirePage(fSession.GetHostDocument(), fPage);
  CosObj dict = PDPageGetCosObj(page);
  PageState state{CosDictGet(dict, ASAtomFromString("Contents")), CosDictGet(dict, ASAtomFromString("Resources"))};
  PDPageRelease(page);
  return state;
}

void XAPageContentChange::ReleasePageNodes() const {
  if (XADocument* model = fSession.GetDocumentModel()) {
    model->ReleaseCachedPage();
    model->ReleaseCurrentPage();
  }
}

void XAPageContentChange::Restore(const PageState& state) const {
  // The page model's nodes hold the content that is being replaced.
  fSession.GetSelection().Clear();
  ReleasePageNodes();
  PDPage page = PDDocAcquirePage(fSession.GetHostDocument(), fPage);
  CosObj dict = PDPageGetCosObj(page);
  const ASAtom contents = ASAtomFromString("Contents"), resources = ASAtomFromString("Resources");
  if (CosObjGetType(state.contents) == CosNull) {
    if (CosDictKnown(dict, contents)) CosDictRemove(dict, contents);
  } else {
    CosDictPut(dict, contents, state.contents);
  }
  if (CosObjGetType(state.resources) == CosNull) {
    if (CosDictKnown(dict, resources)) CosDictRemove(dict, resources);
  } else {
    CosDictPut(dict, resources, state.resources);
  }
  PDPageNotifyChanged(page);
  PDPageRelease(page);
}

namespace {
// The elements of a page as the visibility change walks them: whole paths,
// text runs and the other graphic elements, forms not entered.
class VisibilityWalk : public XANodeVisitor {
 public:
  uint32_t GetObjectKindMask() const override { return kElementKind | kPathKind | kTextKind | kImageKind | kFormKind; }
  bool AcceptsWholePath(XAElement&) const override { return true; }
  bool DescendsIntoForm(XAElement&) const override { return false; }
  void ExecuteAnyGraphic(XAElement& e) override { elements.push_back(&e); }
  std::vector<XAElement*> elements;
};

// The hidden objects of the session's current page, known by their host
// element (and run), while the page model's nodes are made anew over the
// same host content: the new nodes hide them again, each keeping its real
// place. The host elements are held meanwhile.
class HiddenObjects {
 public:
  explicit HiddenObjects(XADocSession& session, int32_t page) : fSession(session) {
    if (!session.HasHidden() || session.GetCurrentPageNumber() != page || !session.HasCurrentPageNode()) return;
    VisibilityWalk walk;
    if (XAPage* node = session.GetCurrentPage()) node->AcceptExecute(walk);
    for (XAElement* e : walk.elements) {
      if (e->IsVisible()) continue;
      PDEAcquire(e->GetHostElement());
      fHidden.push_back({e->GetHostElement(), RunOf(*e)});
    }
  }
  ~HiddenObjects() {
    for (const Key& key : fHidden) PDERelease(key.host);
  }
  HiddenObjects(const HiddenObjects&) = delete;
  HiddenObjects& operator=(const HiddenObjects&) = delete;

  // After the nodes went: the current page's new nodes over the same host
  // elements leave the picture again.
  void HideAgain() {
    if (fHidden.empty()) return;
    VisibilityWalk walk;
    if (XAPage* node = fSession.GetCurrentPage()) node->AcceptExecute(walk);
    for (XAElement* e : walk.elements)
      for (const Key& key : fHidden)
        if (key.host == e->GetHostElement() && key.run == RunOf(*e)) e->SetVisible(false);
  }

 private:
  struct Key {
    PDEElement host;
    ASInt32 run;
  };
  static ASInt32 RunOf(const XAElement& e) {
    return e.IsKindOf(kTextRunKind) ? static_cast<const XATextRun&>(e).GetRunIndex() : -1;
  }
  XADocSession& fSession;
  std::vector<Key> fHidden;
};
}  // namespace

void XAPageContentChange::NoteArea() const {
  XAEditContext* running = XAEditContext::Current();
  const double bounds[4] = {fArea.left, fArea.bottom, fArea.right, fArea.top};
  if (!fArea.IsEmpty() && running != nullptr) running->Redraw(bounds, bounds);
}

void XAPageContentChange::RedoChange() {
  Restore(fAfter);
  NoteArea();
}

bool XAPageContentChange::Run(XAVOperation& operation) {
  PDDoc doc = fSession.GetHostDocument();
  if (!doc) return false;
  fBefore = Capture();
  HiddenObjects hidden(fSession, fPage);
  PDPage page = PDDocAcquirePage(doc, fPage);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  // Only elements of this page's content can change it: those at its top
  // level, and the page model's elements of this page inside marked
  // contents, groups and clips.
  XAEditContext edit(doc, fPage, page, content, {});
  XASelection& selected = fSession.GetSelection();
  const bool pageElements = selected.HoldsOnlyPageElements();
  fArea.Clear();
  for (int32_t i = 0; i < selected.Count(); ++i) {
    XAElement* element = selected.Item(i);
    if (element && (edit.IndexOf(element->GetHostElement()) >= 0 ||
                    (pageElements && element->GetPageNumber() == fPage))) {
      edit.Add(element);
      double box[4];
      element->GetBoundingBox(box);
      fArea.ExtendToXY(box[0], box[1]);
      fArea.ExtendToXY(box[2], box[3]);
    }
  }
  XAEditContext* running = XAEditContext::Current();
  edit.SetReportTarget(running ? running->GetReportTarget() : nullptr);
  XAEditContext::SetCurrent(&edit);
  bool changed = false;
  const auto release = [&] {
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
  };
  try {
    changed = operation.ExecuteOnSelection(edit);
    if (changed) PDPageSetPDEContent(page, gHostBinding.extension);
  } catch (...) {
    XAEditContext::SetCurrent(running);
    release();
    throw;
  }
  XAEditContext::SetCurrent(running);
  if (!changed) {
    release();
    return false;
  }
  fAfter = Capture();
  NoteArea();
  // The page model's nodes were made over the content as it was; the page
  // is read anew when next asked, and the edit rebuilds the selection from
  // it. A selection of elements made outside the page model stays. The
  // content is still held, so that the new nodes wrap the same host
  // elements and the hidden ones leave the picture again.
  if (selected.HoldsOnlyPageElements()) selected.Clear();
  try {
    ReleasePageNodes();
    hidden.HideAgain();
  } catch (...) {
    release();
    throw;
  }
  release();
  return true;
}
