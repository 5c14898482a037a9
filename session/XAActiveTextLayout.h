// The text editor of the text tools on a session: the object a text tool
// sets on the session while it works on the document (one per session; the
// tool clears it when it lets go). While the user edits a line or a
// paragraph it holds the open text layout: the edit commands keep it in step
// with what they change (its lines collected again before a run and moved
// back to their places after it) and commit its typed text as an edit of its
// own before a run that reports. Text counts as being edited while the
// editor is set and its editing query answers true; the session's commands
// that act on objects stand back then.
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/AcroView.h"

class XAElement;
class XASelection;
class XAVOperation;

class XAActiveTextLayout {
 public:
  virtual ~XAActiveTextLayout() = default;
  // Collects its lines from the page again.
  virtual void CollectLines() = 0;
  // Lays its characters out again after a run, which gives the line
  // elements and offsets below.
  virtual void ReflowLines() {}
  // Its line elements, each with the offset (16.16, page space) by which
  // the run must move it back into the layout.
  virtual int32_t LineCount() const = 0;
  virtual XAElement* LineElement(int32_t i) const = 0;
  virtual void LineOffset(int32_t i, ASFixed& dx, ASFixed& dy) const = 0;
  // Its frame and the matrix that places the frame on the page.
  virtual void GetFrame(ASFixedRect& frame) const = 0;
  virtual void GetMatrix(ASFixedMatrix& matrix) const = 0;
  // Whether it edits a paragraph (else one line), and the action that puts
  // the typed text on the page (the caller owns it), or null when nothing
  // is pending.
  virtual bool EditsParagraph() const = 0;
  virtual XAVOperation* MakeCommitAction() = 0;

  // Whether the user is editing text in it now.
  virtual bool IsEditing() const = 0;
  // Draws its feedback (caret, selected text) on the page view; the session
  // draws it in place of the selection's handles.
  virtual void DrawFeedback(AVPageView view) = 0;
  // Its share of the session's idle work, before the session's own.
  virtual void IdleStep() = 0;
  // Selects all the text it edits (Select All while text is edited).
  virtual void SelectAllText() = 0;
  // Whether the selection may be copied while text is edited.
  virtual bool CanCopySelection(const XASelection& selection) const = 0;
};
