// The change of one page by an operation that works on the selection of the
// session's current page (the Edit menu's commands, the tools): the page's
// content and resources before and after, put back on undo and redo.
#pragma once

#include <cstdint>

#include "binding/CosCalls.h"
#include "foundation/base/XARect.h"
#include "operations/framework/XAVOperation.h"

class XADocSession;

class XAPageContentChange : public XAVOperation {
 public:
  XAPageContentChange(XADocSession& session, int32_t page);

  // Runs the operation over the selected elements of the page; true (and
  // the states kept) when it changed the page. The area the selection took
  // (what the operation changed or removed) goes to the running edit, which
  // records it with the change's description; redo gives it again.
  bool Run(XAVOperation& operation);

  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetChangePage() const override { return fPage; }
  void UndoChange() override { Restore(fBefore); }
  void RedoChange() override;

 private:
  // The page dictionary's /Contents and /Resources (null when absent).
  struct PageState {
    CosObj contents{};
    CosObj resources{};
  };
  PageState Capture() const;
  void Restore(const PageState& state) const;
  // Lets the page model go of the nodes made over the page's content.
  void ReleasePageNodes() const;

  // Tells the running edit the selection's area.
  void NoteArea() const;

  XADocSession& fSession;
  int32_t fPage;
  PageState fBefore, fAfter;
  // The bounds of the selected elements the operation was given.
  XARect fArea{};
};
