// The path node editor over host paths: removing and restoring anchors,
// splitting and joining segments, appending, straightening and curving
// with the node selection following the data, smoothing, moving the points
// a drag moves (also of one sub-path of several), and rectangles seen and
// written in the order PDF paints them.
#include "pdfmodel/elements/XAPathNodeEditor.h"

#include <vector>

#include "pdfmodel/elements/XAEditablePathParts.h"
#include "tests/pdfmodel/cos/HostPathFixture.h"

namespace {

using namespace pathwords;

class PathNodeEditorTest : public EnginePathTest {};

struct RemoveCase {
  const char* name;
  Words data;
  std::vector<ASInt32> anchors;  // selected
  Words expected;
  size_t changed;
};

class RemoveSegmentsTest : public PathNodeEditorTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveSegmentsTest, TheSelectedAnchorsGoAndComeBack) {
  const RemoveCase& c = GetParam();
  PDEPath path = Path(c.data);
  XAPathNodeEditor editor(path);
  editor.ResetNodeLists();
  for (ASInt32 a : c.anchors) editor.SelectAnchor(a);
  std::vector<PathNodeRef> removed, changed;
  std::vector<ASInt32> selected;
  editor.CollectSelectedSegments(removed, selected);
  EXPECT_EQ(selected, c.anchors);
  ASSERT_EQ(removed.size(), c.anchors.size());
  ASSERT_TRUE(editor.RemoveSegments(removed, changed));
  EXPECT_EQ(Data(path), c.expected);
  EXPECT_EQ(changed.size(), c.changed);
  // The lists were read anew: nothing is selected.
  EXPECT_EQ(editor.GetSelectedNodeCount(), 0);
  editor.RestoreSegments(removed, changed);
  EXPECT_EQ(Data(path), c.data);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveSegmentsTest,
    ::testing::Values(
        // The first anchor: the line after it starts the path.
        RemoveCase{"FirstAnchor", Cat({M(0, 0), L(10, 0), L(20, 0)}), {4}, Cat({M(10, 0), L(20, 0)}), 1},
        RemoveCase{"MiddleAnchor", Cat({M(0, 0), L(10, 0), L(20, 0)}), {16}, Cat({M(0, 0), L(20, 0)}), 0},
        // A curve's end: the curve goes with it.
        RemoveCase{"CurveAnchor", Cat({M(0, 0), L(10, 0), C(10, 5, 20, 5, 20, 0), L(30, 0)}), {44},
                   Cat({M(0, 0), L(10, 0), L(30, 0)}), 0},
        // The first anchor before a curve: the curve becomes the moveto.
        RemoveCase{"FirstAnchorBeforeACurve", Cat({M(0, 0), C(0, 5, 10, 5, 10, 0), L(20, 0), H()}), {4},
                   Cat({M(10, 0), L(20, 0), H()}), 1},
        // Two anchors of two sub-paths.
        RemoveCase{"TwoSubPaths", Cat({M(0, 0), L(10, 0), L(10, 10), M(50, 50), L(60, 50), L(60, 60)}), {16, 52},
                   Cat({M(0, 0), L(10, 10), M(50, 50), L(60, 60)}), 0}),
    [](const ::testing::TestParamInfo<RemoveCase>& info) { return info.param.name; });

TEST_F(PathNodeEditorTest, RemovingEveryAnchorWritesNothing) {
  PDEPath path = Path(Cat({M(0, 0), L(10, 0)}));
  XAPathNodeEditor editor(path);
  editor.ResetNodeLists();
  editor.SelectAnchor(4);
  editor.SelectAnchor(16);
  EXPECT_FALSE(editor.HasUnselectedAnchor());
  std::vector<PathNodeRef> removed, changed;
  std::vector<ASInt32> selected;
  editor.CollectSelectedSegments(removed, selected);
  EXPECT_FALSE(editor.RemoveSegments(removed, changed));
  EXPECT_EQ(Data(path), Cat({M(0, 0), L(10, 0)}));
}

struct SplitCase {
  const char* name;
  Words data;
  PathNodeRef first, second, former;
  Words expected;
};

class SplitTest : public PathNodeEditorTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitTest, ASegmentIsSplitAndJoinedAgain) {
  const SplitCase& c = GetParam();
  PDEPath path = Path(c.data);
  XAPathNodeEditor editor(path);
  ASSERT_TRUE(editor.InsertSegment(c.first, c.second));
  EXPECT_EQ(Data(path), c.expected);
  ASSERT_TRUE(editor.RemoveInsertedSegment(c.first, c.former));
  EXPECT_EQ(Data(path), c.data);
}

PathNodeRef Line(ASInt32 at, double x, double y) { return PathNodeRef(at, 1, Fx(x), Fx(y)); }
PathNodeRef Curve(ASInt32 at, double x1, double y1, double x2, double y2, double x3, double y3) {
  PathNodeRef r;
  r.Set(at, 2, Fx(x1), Fx(y1), Fx(x2), Fx(y2), Fx(x3), Fx(y3));
  return r;
}
PathNodeRef VCurve(ASInt32 at, double x2, double y2, double x3, double y3) {
  PathNodeRef r;
  r.Set(at, 3, Fx(x2), Fx(y2), Fx(x3), Fx(y3));
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        SplitCase{"Line", Cat({M(0, 0), L(100, 0)}), Line(12, 40, 0), Line(12, 100, 0), Line(12, 100, 0),
                  Cat({M(0, 0), L(40, 0), L(100, 0)})},
        // The closing line: a lineto before the closepath.
        SplitCase{"ClosingLine", Cat({M(0, 0), L(100, 0), L(100, 100), H()}), Line(36, 50, 50), Line(36, 0, 0),
                  Line(36, 0, 0), Cat({M(0, 0), L(100, 0), L(100, 100), L(50, 50), H()})},
        // A curve at its middle: two curvetos of de Casteljau's halves.
        SplitCase{"Curve", Cat({M(0, 0), C(0, 8, 8, 8, 8, 0)}), Curve(12, 0, 4, 2, 6, 4, 6),
                  Curve(12, 6, 6, 8, 4, 8, 0), Curve(12, 0, 8, 8, 8, 8, 0),
                  Cat({M(0, 0), C(0, 4, 2, 6, 4, 6), C(6, 6, 8, 4, 8, 0)})},
        // A v-form curve widens to a curveto and shrinks back.
        SplitCase{"VCurve", Cat({M(0, 0), V(8, 8, 8, 0)}), Curve(12, 0, 0, 2, 2, 4, 4),
                  Curve(12, 6, 6, 8, 4, 8, 0), VCurve(12, 8, 8, 8, 0),
                  Cat({M(0, 0), C(0, 0, 2, 2, 4, 4), C(6, 6, 8, 4, 8, 0)})}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST_F(PathNodeEditorTest, SegmentsAreAppendedAndTakenBackFromTheEnd) {
  PDEPath path = Path(M(0, 0));
  XAPathNodeEditor editor(path);
  ASSERT_TRUE(editor.AppendSegment(Line(-1, 10, 0)));
  ASSERT_TRUE(editor.AppendSegment(VCurve(-1, 20, 10, 30, 0)));
  ASSERT_TRUE(editor.AppendSegment(PathNodeRef(-1, 6)));
  EXPECT_EQ(Data(path), Cat({M(0, 0), L(10, 0), V(20, 10, 30, 0), H()}));
  EXPECT_TRUE(editor.EndsWithClosePath());
  // Other kinds append nothing; a kind that does not end the data is not
  // taken away.
  EXPECT_FALSE(editor.AppendSegment(Curve(-1, 1, 1, 2, 2, 3, 3)));
  EXPECT_FALSE(editor.RemoveLastSegment(Line(-1, 0, 0)));
  ASSERT_TRUE(editor.RemoveLastSegment(PathNodeRef(-1, 6)));
  ASSERT_TRUE(editor.RemoveLastSegment(VCurve(-1, 0, 0, 0, 0)));
  EXPECT_FALSE(editor.EndsWithClosePath());
  EXPECT_EQ(Data(path), Cat({M(0, 0), L(10, 0)}));
  PathNodeRef start;
  editor.GetStartPoint(start);
  EXPECT_EQ(start.offset, -1);
  EXPECT_EQ(start.kind, 0);
  EXPECT_EQ(start.end.h, 0);
}

// A length change of one record keeps the node selection on the same
// anchors: those behind it move by the change.
TEST_F(PathNodeEditorTest, TheSelectionFollowsAnchorsWhenARecordChangesLength) {
  PDEPath path = Path(Cat({M(0, 0), C(0, 5, 10, 5, 10, 0), L(20, 0)}));
  XAPathNodeEditor editor(path);
  editor.ResetNodeLists();
  editor.SelectAnchor(32);  // the curve's end
  editor.SelectAnchor(44);  // the last line's end
  ASSERT_TRUE(editor.MakeSegmentStraight(12));
  EXPECT_EQ(editor.GetSelectedAnchors(), (std::vector<ASInt32>{16, 28}));
  PathNodeRef line;
  editor.FindSelectedLine(line);
  EXPECT_EQ(line.offset, 24);  // the later line, from its own start (10, 0)
  EXPECT_EQ(line.control1.h, Fx(40.0 / 3));
  ASSERT_TRUE(editor.MakeSegmentCurved(line));
  EXPECT_EQ(editor.GetSelectedAnchors(), (std::vector<ASInt32>{16, 44}));
  EXPECT_EQ(editor.GetShownControlPoints(), (std::vector<ASInt32>{28, 36}));
  ASSERT_TRUE(editor.RestoreLineSegment(24));
  EXPECT_EQ(editor.GetSelectedAnchors(), (std::vector<ASInt32>{16, 28}));
  EXPECT_EQ(Data(path), Cat({M(0, 0), L(10, 0), L(20, 0)}));
}

struct SmoothCase {
  const char* name;
  double inX, inY, outX, outY;  // the handles round the anchor (0, 0)
  bool changes;
  double newOutX, newOutY;
};

class SmoothTest : public PathNodeEditorTest, public ::testing::WithParamInterface<SmoothCase> {};

TEST_P(SmoothTest, TheMovingHandleLinesUpWithTheOther) {
  const SmoothCase& c = GetParam();
  PDEPath path = Path(Cat({M(-10, 0), C(-10, 5, c.inX, c.inY, 0, 0), C(c.outX, c.outY, 10, 5, 10, 0)}));
  XAPathNodeEditor editor(path);
  editor.ResetNodeLists();
  editor.SelectAnchor(32);
  editor.RebuildControlPointList();
  PathNodeRef in, out, newIn, newOut;
  ASSERT_EQ(editor.ComputeSmoothNode(in, out, newIn, newOut), c.changes);
  if (!c.changes) return;
  EXPECT_NEAR(newOut.control1.h / 65536.0, c.newOutX, 1e-4);
  EXPECT_NEAR(newOut.control1.v / 65536.0, c.newOutY, 1e-4);
  EXPECT_EQ(newIn.control2.h, in.control2.h);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothTest,
                         ::testing::Values(SmoothCase{"OutgoingTurns", -1, 0, 0, 2, true, 2, 0},
                                           SmoothCase{"KeepsItsLength", -3, -4, 0, 10, true, 6, 8},
                                           // A handle on the anchor has no direction: refused.
                                           SmoothCase{"HandleOnTheAnchor", 0, 0, 0, 2, false, 0, 0}),
                         [](const ::testing::TestParamInfo<SmoothCase>& info) { return info.param.name; });

TEST_F(PathNodeEditorTest, CommandStatesTellCurveLineAndSmoothAnchors) {
  struct Case {
    double inX, inY, outX, outY;
    bool notSmooth;
  };
  for (const Case& c : {Case{-1, 0, 2, 0, false}, Case{-1, 0, 0, 2, true}, Case{0, 1, 0, -1, true}}) {
    PDEPath path = Path(Cat({M(-10, 0), C(-10, 5, c.inX, c.inY, 0, 0), C(c.outX, c.outY, 10, 5, 10, 0)}));
    XAPathNodeEditor editor(path);
    editor.ResetNodeLists();
    editor.SelectAnchor(32);
    editor.RebuildControlPointList();
    bool curve = false, line = false, notSmooth = false;
    editor.GetPathCommandStates(curve, line, notSmooth);
    EXPECT_TRUE(curve);
    EXPECT_FALSE(line);
    EXPECT_EQ(notSmooth, c.notSmooth) << c.outX << "," << c.outY;
  }
  PDEPath two = Path(Cat({M(0, 0), L(10, 0), M(20, 0), L(30, 0)}));
  XAPathNodeEditor editor(two);
  editor.ResetNodeLists();
  bool canOpen = true, canClose = true, several = false;
  editor.GetSubpathStates(canOpen, canClose, several);
  EXPECT_TRUE(several);
  EXPECT_FALSE(canOpen);
  EXPECT_FALSE(canClose);
}

// A rectangle's corners are anchors in PDF's order; the host's data keeps
// the rectangle until a change is written, which writes that order, so that
// a hole cut by an opposite outline inside it stays a hole.
TEST_F(PathNodeEditorTest, RectanglesAreEditedInTheOrderPdfPaintsThem) {
  const Words data = Cat({R(0, 0, 100, 50), M(20, 10), L(20, 40), L(80, 40), L(80, 10), H()});
  PDEPath path = Path(data);
  XAPathNodeEditor editor(path);
  editor.SelectNodesInRect(Rect(90, 40, 110, 60), false);
  EXPECT_EQ(editor.GetSelectedAnchors(), (std::vector<ASInt32>{28}));
  EXPECT_EQ(Data(path), data);  // picking changes nothing
  std::vector<ASInt32> moving;
  editor.CollectMovingPoints(moving);
  ASSERT_EQ(moving, (std::vector<ASInt32>{28}));
  const double move[6] = {1, 0, 0, 1, 10, 10};
  ASSERT_TRUE(editor.TransformPoints(move, moving));
  EXPECT_EQ(Data(path), Cat({M(0, 0), L(100, 0), L(110, 60), L(0, 50), H(), M(20, 10), L(20, 40), L(80, 40),
                             L(80, 10), H()}));
}

// The part of sub-path 1 of three moves only its own selected anchors; in
// drag mode 2 only the dragged control point moves.
TEST_F(PathNodeEditorTest, MovingPointsFollowTheDragModeAndTheSubPath) {
  PDEPath path = Path(Cat({M(0, 0), L(10, 0), M(20, 0), C(20, 5, 30, 5, 30, 0), M(40, 0), L(50, 0)}));
  XAEditableSubPathPart part(path, 3, 1);
  XAPathNodeEditor& editor = part;
  editor.SelectNodesInRect(Rect(-1, -1, 100, 1), false);
  editor.SetDragMode(1, 0);
  std::vector<ASInt32> moving;
  editor.CollectMovingPoints(moving);
  EXPECT_EQ(moving, (std::vector<ASInt32>{28, 40, 48, 56}));
  editor.SetDragMode(2, 48);
  editor.CollectMovingPoints(moving);
  EXPECT_EQ(moving, (std::vector<ASInt32>{48}));
  XAEditableWholePathPart whole(path);
  whole.SelectNodesInRect(Rect(45, -1, 55, 1), false);
  whole.CollectMovingPoints(moving);
  EXPECT_EQ(moving, (std::vector<ASInt32>{80}));
}

}  // namespace
