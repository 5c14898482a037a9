// The node editor of one host path: which anchors are selected and which
// control points are shown, the hit tests and node picks of the path tools,
// the states the path menu commands test, and every change of the path data
// those commands make. Nodes are the byte offsets of their x coordinate in
// the path data; segments the offsets of their operator word. The data is
// read afresh from the host by every operation and written back whole when
// it changes.
//
// A rectangle record is seen by the editor as the sub-path it paints, in
// the order PDF draws it: moveto (x, y), lineto (x + w, y), lineto (x + w,
// y + h), lineto (x, y + h), closepath. Its corners are anchors like any
// other; the host's data takes that form only when a command writes it, so
// that picking nodes never changes the document outside an undoable edit.
#pragma once

#include <cstdint>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "platform/hostapi/AcroView.h"

// One segment of path data: its offset (-1: no record of the data),
// operator (7: unset) and points. Kinds 3 and 4 keep their one control
// point as control point 1.
struct PathNodeRef {
  ASInt32 offset = 0;
  ASInt32 kind = 7;
  ASFixedPoint control1{};
  ASFixedPoint control2{};
  ASFixedPoint end{};

  PathNodeRef() = default;
  PathNodeRef(ASInt32 at, ASInt32 k) : offset(at), kind(k) {}
  PathNodeRef(ASInt32 at, ASInt32 k, ASFixed x, ASFixed y) : offset(at), kind(k), end{x, y} {}
  void Set(ASInt32 at, ASInt32 k) { *this = PathNodeRef(at, k); }
  void Set(ASInt32 at, ASInt32 k, ASFixed x, ASFixed y) { *this = PathNodeRef(at, k, x, y); }
  void Set(ASInt32 at, ASInt32 k, ASFixed cx, ASFixed cy, ASFixed x, ASFixed y) {
    *this = PathNodeRef(at, k, x, y);
    control1 = ASFixedPoint{cx, cy};
  }
  void Set(ASInt32 at, ASInt32 k, ASFixed c1x, ASFixed c1y, ASFixed c2x, ASFixed c2y, ASFixed x, ASFixed y) {
    Set(at, k, c1x, c1y, x, y);
    control2 = ASFixedPoint{c2x, c2y};
  }
  void SetEnd(ASFixed x, ASFixed y) { end = ASFixedPoint{x, y}; }
  void SetControl1(ASFixed x, ASFixed y) { control1 = ASFixedPoint{x, y}; }
  PathNodeRef& Assign(const PathNodeRef& other) { return *this = other; }
};

class XAPathNodeEditor {
 public:
  // Holds a reference on the path element (none for null).
  explicit XAPathNodeEditor(PDEPath path);
  XAPathNodeEditor(const XAPathNodeEditor& other);
  XAPathNodeEditor& operator=(const XAPathNodeEditor&) = delete;
  virtual ~XAPathNodeEditor();

  // The host element's matrix (path space to page space).
  virtual void GetMatrix(ASFixedMatrix& out) const;
  // The offsets, in data order, of the points a drag moves: in drag mode 1
  // the selected anchors and the control points attached to them, in mode
  // 2 the dragged control point. The editable part of one sub-path limits
  // it to its sub-path.
  virtual void CollectMovingPoints(std::vector<ASInt32>& out) const;
  // XOR-draws the path with every point carried through the matrix (page
  // space to page space, after the element's own), handles at its anchors,
  // and the pending segment (kind 1 a line, kind 3 a curve with its control
  // point; in path space) after its last point.
  virtual void DrawDragFeedback(AVPageView view, const ASFixedMatrix& matrix, bool mapped,
                                const PathNodeRef* pending) const;

  PDEPath GetPath() const { return fPath; }
  bool IsNodeSelected(ASInt32 offset) const;
  bool IsControlPointShown(ASInt32 offset) const;
  void SelectAnchor(ASInt32 offset);
  void DeselectAnchor(ASInt32 offset);
  void ShowControlPoint(ASInt32 offset);
  // The shown control points again from the selected anchors: the ones
  // attached to a selected anchor; a dragged control point that is no
  // longer shown is let go.
  void RebuildControlPointList();
  // Every anchor unselected, no control point shown.
  void ResetNodeLists();
  ASInt32 GetSelectedNodeCount() const { return static_cast<ASInt32>(fSelected.size()); }
  bool HasUnselectedAnchor() const { return !fUnselected.empty(); }
  const std::vector<ASInt32>& GetSelectedAnchors() const { return fSelected; }
  const std::vector<ASInt32>& GetShownControlPoints() const { return fShown; }
  // Drag mode 1: the selected anchors move; 2: the current control point.
  void SetDragMode(ASInt32 mode, ASInt32 currentPoint) {
    fDragMode = mode;
    fCurrentPoint = currentPoint;
  }
  ASInt32 GetDragMode() const { return fDragMode; }
  ASInt32 GetCurrentPoint() const { return fCurrentPoint; }

  // Hit tests within 3 device pixels of (x, y) of the page view; of two
  // nodes in reach the later one in the data wins; 0 for none.
  ASInt32 FindUnselectedAnchorAt(ASInt32 x, ASInt32 y, AVPageView view) const;
  ASInt32 FindSelectedAnchorAt(ASInt32 x, ASInt32 y, AVPageView view) const;
  ASInt32 FindControlPointAt(ASInt32 x, ASInt32 y, AVPageView view) const;
  bool IsNodeAt(ASInt32 x, ASInt32 y, AVPageView view) const;
  // Selects the anchors inside the page rectangle and shows their control
  // points; without extend the anchors outside become unselected.
  void SelectNodesInRect(const ASFixedRect& rect, bool extend);
  void SelectNodesAtPoint(ASInt32 x, ASInt32 y, AVPageView view, bool extend);
  // Redraws the area of an anchor and its attached control points.
  void InvalidateNode(ASInt32 anchor, AVPageView view) const;

  // The last moveto, lineto, curve or closepath is a closepath.
  bool EndsWithClosePath() const;
  // The first anchor as (-1, 0, anchor); unchanged without one.
  void GetStartPoint(PathNodeRef& out) const;
  // several: more than one sub-path; can-close: no closepath, at most one
  // sub-path and no anchor selected; can-open: a closepath, at most one
  // sub-path and no anchor selected.
  void GetSubpathStates(bool& canOpen, bool& canClose, bool& several) const;
  // curve-anchor: a curve ends at a selected anchor; line-anchor: a lineto
  // does; not-smooth: with exactly two control points shown, they and the
  // first selected anchor do not make a smooth node.
  void GetPathCommandStates(bool& curveAnchor, bool& lineAnchor, bool& notSmooth) const;

  // The data changes of the path node commands. The ones that take a
  // recorded offset check that a record of the expected operator starts
  // there and change nothing, answering false, when none does.
  //
  // The selected anchors, and a reference to every moveto, lineto and curve
  // ending at one appended to the array, in data order.
  void CollectSelectedSegments(std::vector<PathNodeRef>& segments, std::vector<ASInt32>& anchors) const;
  // Moves the listed points by the page-space matrix (carried into the
  // path's space through the element matrix); false when the list is empty
  // or the element matrix cannot be inverted.
  bool TransformPoints(const double matrix[6], const std::vector<ASInt32>& points);
  // Removes the listed records (ascending offsets); a segment left at the
  // start of a sub-path becomes a moveto, and each record so changed (and a
  // leading closepath dropped) goes to the changed list, with offsets of
  // the new data. Nothing is written when no record would stay.
  bool RemoveSegments(const std::vector<PathNodeRef>& removed, std::vector<PathNodeRef>& changed);
  void RestoreSegments(const std::vector<PathNodeRef>& removed, const std::vector<PathNodeRef>& changed);
  // The first segment that passes through the page rectangle: first part
  // (up to the device point's page point, the new anchor), the segment and
  // the second part; false (references unchanged) when none does.
  bool FindSegmentAt(const ASFixedRect& rect, AVPageView view, ASInt32 x, ASInt32 y, PathNodeRef& first,
                     PathNodeRef& hit, PathNodeRef& second) const;
  bool InsertSegment(const PathNodeRef& first, const PathNodeRef& second);
  bool RemoveInsertedSegment(const PathNodeRef& first, const PathNodeRef& former);
  // Appends a lineto (kind 1), a kind-3 curve or a closepath (6); removes
  // such a record from the end again.
  bool AppendSegment(const PathNodeRef& segment);
  bool RemoveLastSegment(const PathNodeRef& segment);
  // The last curve ending at a selected anchor; unchanged without one.
  void FindSelectedCurve(PathNodeRef& out) const;
  // The curve at the offset becomes a lineto to its end point.
  bool MakeSegmentStraight(ASInt32 offset);
  // The lineto at the reference's offset becomes its curve again.
  bool RestoreCurveSegment(const PathNodeRef& curve);
  // The last lineto ending at a selected anchor, as the curveto of the same
  // shape (control points at a third and two thirds); unchanged without.
  void FindSelectedLine(PathNodeRef& out) const;
  // The lineto at the reference's offset becomes the reference's curveto,
  // and back.
  bool MakeSegmentCurved(const PathNodeRef& curve);
  bool RestoreLineSegment(ASInt32 offset);
  // The curve ending at the selected anchor and the one following it, and
  // copies with the moving handle put on the line through the anchor and
  // the handle that stays. False when there are not two such curves or the
  // handle that stays lies on the anchor (no direction to follow).
  bool ComputeSmoothNode(PathNodeRef& in, PathNodeRef& out, PathNodeRef& newIn, PathNodeRef& newOut) const;
  // Writes the points of both references at their offsets.
  void WriteSegments(const PathNodeRef& a, const PathNodeRef& b);

 protected:
  // The data as the editor sees it (rectangles expanded) and its writing.
  std::vector<ASInt32> Read() const;
  void Write(const std::vector<ASInt32>& words);
  // The sub-path the editable part stands for; -1 for the whole path.
  virtual int32_t EditedSubPath() const { return -1; }
  // Whether the point at the offset moves in the current drag.
  bool PointMoves(const std::vector<ASInt32>& words, ASInt32 offset) const;
  // The outline of the edited part with its anchors, a square round each
  // selected one and the direction lines of the shown control points; the
  // points that move in the current drag go through the drag matrix too.
  void DrawOutlineWithNodes(AVPageView view, bool mapped, const ASFixedMatrix& drag) const;

 private:
  ASInt32 FindIn(const std::vector<ASInt32>& list, ASInt32 x, ASInt32 y, AVPageView view) const;
  // A record at r changed from oldBytes to newBytes, its anchor from
  // oldAnchor to newAnchor: the lists follow the data.
  void ShiftLists(ASInt32 r, ASInt32 oldBytes, ASInt32 newBytes, ASInt32 oldAnchor, ASInt32 newAnchor);

  PDEPath fPath;
  std::vector<ASInt32> fUnselected, fSelected, fShown;
  ASInt32 fDragMode = 1;
  ASInt32 fCurrentPoint = 0;
};

// The size in bytes of a record with the operator (unknown: one word).
ASInt32 PathRecordBytes(ASInt32 kind);
// The anchor offset of the record at r, or 0 for none.
ASInt32 PathRecordAnchor(ASInt32 kind, ASInt32 r);
// Rectangle records replaced by their moveto, three linetos and closepath.
std::vector<ASInt32> ExpandPathRectangles(const std::vector<ASInt32>& words);

// The direction lines of one drawing pass of the editable path parts
// (device coordinates): a line is listed once, drawn as a handle at its
// first point and a line to its second.
void ClearDirectionLines();
void AddDirectionLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void DrawDirectionLines();
