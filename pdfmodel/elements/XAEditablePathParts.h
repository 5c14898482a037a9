// The path parts of a sub-path element in node editing: each is at the
// same time the element's part (the whole path, or sub-path j of n) and the
// node editor over the element's host path. They draw the outline with its
// anchors, squares round the selected ones and the direction lines of the
// shown control points, and tell which stored points a drag moves. Only the
// sub-path element makes them, when node editing begins.
#pragma once

#include "pdfmodel/elements/XAPathNodeEditor.h"
#include "pdfmodel/elements/XAPathPart.h"
#include "pdfmodel/elements/XASubPathPart.h"

class XAEditableWholePathPart : public XAWholePathPart, public XAPathNodeEditor {
 public:
  explicit XAEditableWholePathPart(PDEPath path) : XAPathNodeEditor(path) {}
  XAEditableWholePathPart(const XAEditableWholePathPart& other) = default;

  // A new part whose node-editor state is a copy of this one's.
  XAPathPart* Clone() const override { return new XAEditableWholePathPart(*this); }
  XAPathNodeEditor* CloneAsNodeEditor() const { return new XAEditableWholePathPart(*this); }
  void DrawOutline(PDEElement host, bool mapped, AVPageView view, const ASFixedMatrix& drag) override;
};

class XAEditableSubPathPart : public XASubPathPart, public XAPathNodeEditor {
 public:
  XAEditableSubPathPart(PDEPath path, int32_t count, int32_t index)
      : XASubPathPart(count, index), XAPathNodeEditor(path) {}

  // The plain part's bounds grown by 16 on every side, so that the handles
  // drawn at the sub-path's edge are redrawn with it.
  void GetBounds(const XASubPath& element, ASFixedRect& out) override;
  void DrawOutline(PDEElement host, bool mapped, AVPageView view, const ASFixedMatrix& drag) override;

 protected:
  int32_t EditedSubPath() const override { return GetSubPathIndex(); }
};
