#include "session/XAPageContentChange.h"

#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAElement.h"
#include "session/XADocSession.h"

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

bool XAPageContentChange::Run(XAVOperation& operation) {
  PDDoc doc = fSession.GetHostDocument();
  if (!doc) return false;
  fBefore = Capture();
  PDPage page = PDDocAcquirePage(doc, fPage);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  // Only elements of this page's content can change it: those at its top
  // level, and the page model's elements of this page inside marked
  // contents, groups and clips.
  XAEditContext edit(doc, fPage, page, content, {});
  XASelection& selected = fSession.GetSelection();
  const bool pageElements = selected.HoldsOnlyPageElements();
  for (int32_t i = 0; i < selected.Count(); ++i) {
    XAElement* element = selected.Item(i);
    if (element && (edit.IndexOf(element->GetHostElement()) >= 0 ||
                    (pageElements && element->GetPageNumber() == fPage)))
      edit.Add(element);
  }
  XAEditContext* running = XAEditContext::Current();
  edit.SetReportTarget(running ? running->GetReportTarget() : nullptr);
  XAEditContext::SetCurrent(&edit);
  bool changed = false;
  try {
    changed = operation.ExecuteOnSelection(edit);
    if (changed) PDPageSetPDEContent(page, gHostBinding.extension);
  } catch (...) {
    XAEditContext::SetCurrent(running);
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    throw;
  }
  XAEditContext::SetCurrent(running);
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  if (!changed) return false;
  fAfter = Capture();
  // The page model's nodes were made over the content as it was; the page
  // is read anew when next asked, and the edit rebuilds the selection from
  // it. A selection of elements made outside the page model stays.
  if (selected.HoldsOnlyPageElements()) selected.Clear();
  ReleasePageNodes();
  return true;
}
