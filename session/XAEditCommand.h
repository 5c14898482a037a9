// Edits: one operation run over the selection of the current page of the
// current ordinary document, kept as an entry of the document's undo
// history. The entry remembers the page's content and resources before and
// after the change, so undo and redo put the saved page content back exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "operations/framework/XAEditContext.h"
#include "session/XAUndoManager.h"

class XAElement;
class XAVOperation;
class XADocSession;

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
