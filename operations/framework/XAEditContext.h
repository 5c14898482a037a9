// What an operation works on while an edit runs: the page, its content in
// the editing layer, and the selected elements in the order of selection.
// The edit command that runs makes the context and publishes it as the
// current one for the length of the run.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GArray.h"

class XAElement;
class XANode;
class XARecordDatabase;
class XAVOperation;

// Finds an element again by its page and its three location lists
// (innermost level first); null when it is gone. The edit that runs
// supplies it for the pages it holds.
using XAElementFinder =
    std::function<XAElement*(int32_t page, const GArray<int32_t>& a, const GArray<int32_t>& b, const GArray<int32_t>& c)>;

class XAEditContext {
 public:
  ~XAEditContext();
  XAEditContext(PDDoc doc, ASInt32 pageNumber, PDPage page, PDEContent content, std::vector<XAElement*> selection)
      : fDoc(doc), fPageNumber(pageNumber), fPage(page), fContent(content), fSelection(std::move(selection)) {}
  PDDoc GetDocument() const { return fDoc; }
  ASInt32 GetPageNumber() const { return fPageNumber; }
  PDPage GetPage() const { return fPage; }
  PDEContent GetContent() const { return fContent; }
  const std::vector<XAElement*>& GetSelection() const { return fSelection; }
  void Add(XAElement* element) { fSelection.push_back(element); }
  // The index of a host element among the page's top-level elements, or -1.
  ASInt32 IndexOf(PDEElement element) const;
  // The distinct host elements of the selection that stand at the top level
  // of the content, in content order (a path with several selected
  // sub-paths, a text with several selected runs, once).
  std::vector<PDEElement> SelectedTopLevelElements() const;

  // The record dictionary of the run; null when the run writes no report.
  XARecordDatabase* GetReportTarget() const { return fReport; }
  void SetReportTarget(XARecordDatabase* report) { fReport = report; }
  // Records a change (an operation that can undo and redo it); the context
  // owns it until the edit takes the list. At -1 it is appended, else
  // inserted at the position.
  void RecordChange(XAVOperation* change, int32_t at = -1);
  int32_t RecordedCount() const { return static_cast<int32_t>(fRecorded.size()); }
  // Whether a change recorded since the last call rewrites page content
  // (XAVOperation::ChangesPageContent); the call clears it.
  bool TakeContentChanged() {
    const bool changed = fContentChanged;
    fContentChanged = false;
    return changed;
  }
  XAVOperation* RecordedAt(int32_t i) const { return fRecorded[static_cast<size_t>(i)].get(); }
  std::vector<std::unique_ptr<XAVOperation>> TakeRecordedChanges() { return std::move(fRecorded); }
  // The page the user sees (-1 none): changes on it are redrawn.
  // While the edit logs the changes of every page (a certified document),
  // every page counts as shown.
  bool ShowsPage(int32_t page) const { return page >= 0 && (fTracksAll || page == fShownPage); }
  void SetShownPage(int32_t page) { fShownPage = page; }
  void SetTracksAllPages(bool on) { fTracksAll = on; }
  // Areas (left, bottom, right, top) the view must redraw after the run;
  // the edit's listener hears each pair as it comes.
  void Redraw(const double before[4], const double after[4]);
  void SetAreaListener(std::function<void(const double before[4], const double after[4])> listener) {
    fAreaListener = std::move(listener);
  }
  const std::vector<std::vector<double>>& GetRedrawAreas() const { return fRedraw; }
  void SetElementFinder(XAElementFinder finder) { fFinder = std::move(finder); }
  // The page node of a page index (null when there is none), from the edit.
  void SetPageFinder(std::function<XANode*(int32_t page)> finder) { fPageFinder = std::move(finder); }
  XANode* FindPage(int32_t page) const { return fPageFinder ? fPageFinder(page) : nullptr; }
  // The document node of the edit's document (not owned), null without one.
  XANode* GetDocumentNode() const { return fDocumentNode; }
  void SetDocumentNode(XANode* node) { fDocumentNode = node; }
  // What the edit hears of whole pages: a page whose objects go away
  // before it is deleted, and a page about to be inserted at an index.
  enum class PageEvent { kGoing, kInserted };
  void SetPageListener(std::function<void(PageEvent, int32_t page)> listener) { fPageListener = std::move(listener); }
  void NotifyPage(PageEvent event, int32_t page) const {
    if (fPageListener) fPageListener(event, page);
  }
  // A page changed as a whole (its boxes or all its content): the edit
  // redraws the whole page when it is the one shown.
  void SetPageChangeListener(std::function<void(int32_t page, bool whole)> listener) {
    fPageChangeListener = std::move(listener);
  }
  void NotePageChanged(int32_t page, bool whole) const {
    if (fPageChangeListener) fPageChangeListener(page, whole);
  }
  // The document changed as a whole (catalog entries, outlines, threads):
  // the edit takes the page shown as changed and redraws it.
  void SetDocumentChangeListener(std::function<void()> listener) { fDocumentChangeListener = std::move(listener); }
  void NoteDocumentChanged() const {
    if (fDocumentChangeListener) fDocumentChangeListener();
  }
  XAElement* FindElement(int32_t page, const GArray<int32_t>& a, const GArray<int32_t>& b,
                         const GArray<int32_t>& c) const;

  // The context of the edit that runs, or null.
  static XAEditContext* Current();
  // Publishes the context of the edit that starts to run (null when it ends).
  static void SetCurrent(XAEditContext* context);

 private:
  PDDoc fDoc;
  ASInt32 fPageNumber;
  PDPage fPage;
  PDEContent fContent;
  std::vector<XAElement*> fSelection;
  XARecordDatabase* fReport = nullptr;
  std::vector<std::unique_ptr<XAVOperation>> fRecorded;
  bool fContentChanged = false;
  int32_t fShownPage = -1;
  bool fTracksAll = false;
  std::function<void(const double[4], const double[4])> fAreaListener;
  std::vector<std::vector<double>> fRedraw;
  XAElementFinder fFinder;
  std::function<XANode*(int32_t page)> fPageFinder;
  XANode* fDocumentNode = nullptr;
  std::function<void(PageEvent, int32_t)> fPageListener;
  std::function<void(int32_t, bool)> fPageChangeListener;
  std::function<void()> fDocumentChangeListener;
};
