// The text layout that a text tool has open on a session's current page
// while the user edits a line or a paragraph. The editing tools register it
// with the session; the edit commands keep it in step with what they change
// (its lines collected again before a run and moved back to their places
// after it) and commit its typed text as an edit of its own before a run
// that reports.
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroSupport.h"

class XAElement;
class XAVOperation;

class XAActiveTextLayout {
 public:
  virtual ~XAActiveTextLayout() = default;
  // Collects its lines from the page again.
  virtual void CollectLines() = 0;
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
};
