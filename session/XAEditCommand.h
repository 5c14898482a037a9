// Edits: one operation run over the selection of the current page of the
// current ordinary document, kept as an entry of the document's undo
// history. The entry remembers the page's content and resources before and
// after the change, so undo and redo put the saved page content back exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/PDFEditCalls.h"
#include "plugin/PagePDEContentCalls.h"
#include "plugin/PDModelCalls.h"
#include "session/XAUndoManager.h"

class XAElement;
class XAVOperation;
class XADocSession;

// What an operation works on while an edit runs: the page, its content in
// the editing layer, and the selected elements in the order of selection.
class XAEditContext {
 public:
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
  // The context of the edit that runs, or null.
  static XAEditContext* Current();

 private:
  PDDoc fDoc;
  ASInt32 fPageNumber;
  PDPage fPage;
  PDEContent fContent;
  std::vector<XAElement*> fSelection;
};

// One edit of the session's current page: owns its operation. Undo and redo
// drop the session's selection, whose elements belong to the content they
// replace.
class XAEditCommand : public XAUndoable {
 public:
  XAEditCommand(XAVOperation* operation, int32_t nameCode, XADocSession& session);
  ~XAEditCommand() override;
  XAEditCommand(const XAEditCommand&) = delete;
  XAEditCommand& operator=(const XAEditCommand&) = delete;

  // The first call runs the operation and writes the page's content back;
  // later calls put the changed content back.
  void Apply() override;
  void Revert() override;
  bool IsApplied() const override { return fApplied; }
  int32_t GetNameCode() const override { return fNameCode; }
  // Whether the first run changed the page.
  bool Changed() const { return fChanged; }

 private:
  // The page dictionary's /Contents and /Resources (null when absent).
  struct PageState {
    CosObj contents{};
    CosObj resources{};
  };
  PageState Capture() const;
  void Restore(const PageState& state) const;

  XAVOperation* fOperation;
  int32_t fNameCode;
  XADocSession& fSession;
  PDDoc fDoc;
  ASInt32 fPageNumber;
  PageState fBefore, fAfter;
  bool fApplied = false;
  bool fRan = false;
  bool fChanged = false;
};

// True while an edit runs.
bool IsEditRunning();

// Runs the operation as one undoable edit on the current ordinary document's
// current page and its selection (elements of the page's top level), and
// keeps it in the session's undo history under the name 100000 + code a (a code of 0 takes the operation's
// own type code). The codes b, c and d (the page scope and range of the
// edit) are kept for the sequence runner; the edit always works on the
// current page. While an edit runs: a beep and 1, nothing else. Without an
// ordinary document the operation is deleted and 2 is answered. The
// operation belongs to the edit from then on.
int32_t RunActionAsEdit(XAVOperation* operation, int32_t a, int32_t b, int32_t c, int32_t d);
