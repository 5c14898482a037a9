// The node editor of one host path: which anchors are selected and which
// control points are shown, the states the path menu commands test, and the
// changes of the path data those commands make. Nodes are the byte offsets
// of their x coordinate in the path data; segments the offsets of their
// operator word. The data is read afresh from the host by every operation
// and written back whole when it changes.
#pragma once

#include <cstdint>
#include <vector>

#include "binding/PDFEditCalls.h"

// One segment of path data: its offset, operator (7: unset) and points.
struct PathNodeRef {
  ASInt32 offset = 0;
  ASInt32 kind = 7;
  ASFixedPoint control1{};
  ASFixedPoint control2{};
  ASFixedPoint end{};
};

class XAPathNodeEditor {
 public:
  // Holds a reference on the path element (none for null).
  explicit XAPathNodeEditor(PDEPath path);
  XAPathNodeEditor(const XAPathNodeEditor& other);
  XAPathNodeEditor& operator=(const XAPathNodeEditor&) = delete;
  virtual ~XAPathNodeEditor();

  PDEPath GetPath() const { return fPath; }
  bool IsNodeSelected(ASInt32 offset) const;
  bool IsControlPointShown(ASInt32 offset) const;
  void SelectAnchor(ASInt32 offset);
  void DeselectAnchor(ASInt32 offset);
  void ShowControlPoint(ASInt32 offset);
  // The shown control points again from the selected anchors: the ones
  // attached to a selected anchor.
  void RebuildControlPointList();
  // Every anchor unselected, no control point shown.
  void ResetNodeLists();
  // The node refresh after a path command, and the re-read after a change
  // of the data's layout.
  void RefreshNodes() { RebuildControlPointList(); }
  void ReReadNodes() { ResetNodeLists(); }
  ASInt32 GetSelectedNodeCount() const { return static_cast<ASInt32>(fSelected.size()); }
  const std::vector<ASInt32>& GetSelectedAnchors() const { return fSelected; }
  const std::vector<ASInt32>& GetShownControlPoints() const { return fShown; }
  void SetDragMode(ASInt32 mode, ASInt32 currentPoint) {
    fDragMode = mode;
    fCurrentPoint = currentPoint;
  }

  // several: more than one moveto; can-close: no closepath, at most one
  // moveto and no anchor selected; can-open: a closepath, at most one moveto
  // and no anchor selected.
  void GetSubpathStates(bool& canOpen, bool& canClose, bool& several) const;
  // curve-anchor: a curve ends at a selected anchor; line-anchor: a lineto
  // does; not-smooth: with exactly two control points shown, they and the
  // first selected anchor do not make a smooth node.
  void GetPathCommandStates(bool& curveAnchor, bool& lineAnchor, bool& notSmooth) const;

  // The segment changes of the anchor-point commands. Each one checks that
  // a record of the expected operator starts at the offset (a record
  // boundary of the current data) and changes nothing, answering false,
  // when none does, so that the data stays a valid segment sequence.
  //
  // Fills the reference from the last curve (in data order) that ends at a
  // selected anchor; without one it keeps its contents.
  void RecordSelectedCurve(PathNodeRef& out) const;
  // The curve at the offset becomes a lineto to its end point.
  bool MakeSegmentStraight(ASInt32 offset);
  // The lineto at the reference's offset becomes the curve of the
  // reference again, with its stored control points.
  bool RestoreCurveSegment(const PathNodeRef& curve);
  // Fills the reference from the last lineto that ends at a selected anchor,
  // as the curveto of the same shape (control points at a third and two
  // thirds of the line); without one it keeps its contents.
  void PlanCurveForSelectedLine(PathNodeRef& out) const;
  // The lineto at the reference's offset becomes the reference's curveto.
  bool MakeSegmentCurved(const PathNodeRef& curve);
  // The curveto at the offset becomes a lineto again (its two control
  // points removed).
  bool RemoveCurveControls(ASInt32 offset);
  // The curve ending at the selected anchor and the one following it, and
  // copies with the moving handle put on the line through the anchor and
  // the handle that stays. False when there are not two such curves or the
  // handle that stays lies on the anchor.
  bool ComputeSmoothNode(PathNodeRef& in, PathNodeRef& out, PathNodeRef& newIn, PathNodeRef& newOut) const;
  // Writes the points of both references at their offsets.
  void WriteSegments(const PathNodeRef& a, const PathNodeRef& b);

 private:
  std::vector<ASInt32> Read() const;
  void Write(const std::vector<ASInt32>& words);

  PDEPath fPath;
  std::vector<ASInt32> fUnselected, fSelected, fShown;
  ASInt32 fDragMode = 1;
  ASInt32 fCurrentPoint = 0;
};

// The size in bytes of a record with the operator (unknown: one word).
ASInt32 PathRecordBytes(ASInt32 kind);
