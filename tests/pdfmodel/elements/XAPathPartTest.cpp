// The path parts over host paths made in a document of the host: the whole
// part and the part for one sub-path of several, their tests, edits and
// counts, and the fixed-point list of the text-line tools.
#include "pdfmodel/elements/XAPathPart.h"

#include <cmath>
#include <memory>
#include <vector>

#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XASubPathPart.h"
#include "platform/host/HostExceptions.h"
#include "tests/pdfmodel/cos/HostPathFixture.h"

namespace {

using namespace pathwords;

// Path data equal within what the 16.16 conversion of a matrix loses
// (a negative entry is rounded toward zero), well below 0.001.
void ExpectNear(const Words& got, const Words& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 64) << "word " << i;
}

ASBool RaisingIsAtRect(PDEElement, ASFixedRect) { HostExceptions::Raise(kErrBadParameter); }

class PathPartTest : public EnginePathTest {
 protected:
  static void SetWidth(PDEPath p, double width) {
    PDEGraphicState s;
    PDEDefaultGState(&s, sizeof s);
    s.lineWidth = DoubleToFixed(width);
    s.strokeColorSpec.value[0] = fixedOne / 2;
    s.wasSetFlags = kPDELineWidthWasSet;
    PDEElementSetGState(p, &s, sizeof s);
  }
  static PDEGraphicState State(PDEPath p) {
    PDEGraphicState s;
    PDEElementGetGState(p, &s, sizeof s);
    return s;
  }
  // The host's own rectangle test raises from here on.
  void HostRectTestRaises() {
    host.Tables().SetEntry(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEElementIsAtRect,
                           reinterpret_cast<HFTEntry>(&RaisingIsAtRect));
  }
};

TEST_F(PathPartTest, PartsFollowTheirPathsSubPathCount) {
  XASubPathPart part(3, 1);
  EXPECT_EQ(part.GetSubPathIndex(), 1);
  EXPECT_EQ(part.GetSubPathCount(), 3);
  EXPECT_FALSE(part.OnSubPathRemoved(true));  // sub-path 0 went
  EXPECT_EQ(part.GetSubPathIndex(), 0);
  EXPECT_EQ(part.GetSubPathCount(), 2);
  EXPECT_TRUE(part.OnSubPathRemoved(false));  // one left: the whole part takes over
  EXPECT_EQ(part.GetSubPathIndex(), 0);
  EXPECT_EQ(part.GetSubPathCount(), 2);

  XASubPathPart later(2, 0);
  EXPECT_FALSE(later.OnSubPathInserted(true));
  EXPECT_EQ(later.GetSubPathIndex(), 1);
  EXPECT_EQ(later.GetSubPathCount(), 3);
  EXPECT_FALSE(later.OnSubPathInserted(false));
  EXPECT_EQ(later.GetSubPathIndex(), 1);
  EXPECT_EQ(later.GetSubPathCount(), 4);

  XAWholePathPart whole;
  EXPECT_EQ(whole.GetSubPathIndex(), 0);
  EXPECT_EQ(whole.GetSubPathCount(), 1);
  EXPECT_TRUE(whole.OnSubPathInserted(true));
  EXPECT_FALSE(whole.OnSubPathRemoved(true));
  XAPathPart base;
  EXPECT_FALSE(base.OnSubPathInserted(true));
  EXPECT_FALSE(base.IsOpen(nullptr));
  EXPECT_FALSE(base.AlwaysFalse(7));
}

TEST_F(PathPartTest, TransformingOneSubPathMovesItInPageSpace) {
  const Words data = Cat({M(0, 0), L(10, 0), M(20, 0), L(30, 0), C(30, 10, 40, 10, 40, 0), M(50, 0), L(60, 0)});
  PDEPath p = Path(data);
  PDEElementSetMatrix(p, ASFixedMatrix{2 * F, 0, 0, 2 * F, 0, 0});
  XASubPathPart(3, 1).Transform(p, XAMatrix{1, 0, 0, 1, 10, 0});
  const Words want = Cat({M(0, 0), L(10, 0), {kPDEMoveTo, 25 * F, 0, kPDELineTo, 35 * F, 0},
                          {kPDECurveTo, 35 * F, 10 * F, 45 * F, 10 * F, 45 * F, 0}, M(50, 0), L(60, 0)});
  EXPECT_EQ(Data(p), want);
  ASFixedMatrix m;
  PDEElementGetMatrix(p, &m);
  EXPECT_EQ(m.a, 2 * F);  // the element's matrix stays
  EXPECT_EQ(m.h, 0);

  // A sub-path beyond the last changes nothing.
  XASubPathPart(3, 7).Transform(p, XAMatrix{1, 0, 0, 1, 10, 0});
  EXPECT_EQ(Data(p), want);

  // The whole part moves the element's matrix instead (the path's matrix
  // first, then the movement).
  PDEPath single = Path(Cat({M(0, 0), L(10, 0)}));
  PDEElementSetMatrix(single, ASFixedMatrix{2 * F, 0, 0, 2 * F, 5 * F, 0});
  XAWholePathPart().Transform(single, XAMatrix{1, 0, 0, 1, 10, 0});
  PDEElementGetMatrix(single, &m);
  EXPECT_EQ(m.a, 2 * F);
  EXPECT_EQ(m.h, 15 * F);
  EXPECT_EQ(Data(single), Cat({M(0, 0), L(10, 0)}));
}

TEST_F(PathPartTest, RectanglesStayRectanglesUnlessTurned) {
  PDEPath scaled = Path(Cat({M(0, 0), L(1, 1), R(10, 10, 20, 10)}));
  XASubPathPart(2, 1).Transform(scaled, XAMatrix{2, 0, 0, 3, 0, 0});
  EXPECT_EQ(Data(scaled), Cat({M(0, 0), L(1, 1), R(20, 30, 40, 30)}));

  PDEPath turned = Path(Cat({M(0, 0), L(1, 1), R(10, 10, 20, 10), M(5, 5)}));
  XASubPathPart(3, 1).Transform(turned, XAMatrix{0, 1, -1, 0, 0, 0});  // a quarter turn
  ExpectNear(Data(turned), Cat({M(0, 0), L(1, 1), M(-10, 10), L(-10, 30), L(-20, 30), L(-20, 10), H(), M(5, 5)}));
  EXPECT_TRUE(IsSubPathClosed(turned, 1));

  // Under a turned element matrix a scale is no longer axis-parallel in the
  // path's space: the rectangle becomes a polygon and keeps its page shape.
  PDEPath underTurn = Path(Cat({M(0, 0), L(1, 1), R(0, 0, 10, 10)}));
  PDEElementSetMatrix(underTurn, ASFixedMatrix{F, F, -F, F, 0, 0});  // 45 degrees, scaled
  XASubPathPart(2, 1).Transform(underTurn, XAMatrix{2, 0, 0, 1, 0, 0});
  // (10, 0) shows at (10, 10) and goes to (20, 10), which is (15, -5) in the
  // path; (0, 10) shows at (-10, 10) and goes to (-20, 10): (-5, 15).
  ExpectNear(Data(underTurn), Cat({M(0, 0), L(1, 1), M(0, 0), L(15, -5), L(10, 10), L(-5, 15), H()}));
}

TEST_F(PathPartTest, EmptinessAndNodeCounts) {
  PDEPath lone = Path(M(3, 3));
  PDEPath closedLone = Path(Cat({M(3, 3), H()}));
  PDEPath mixed = Path(Cat({M(0, 0), L(1, 0), C(1, 1, 2, 2, 3, 3), H(), M(9, 9), H(), R(0, 0, 5, 5)}));
  XAWholePathPart whole;
  EXPECT_TRUE(whole.IsEmpty(lone));
  EXPECT_FALSE(whole.IsEmpty(closedLone));
  EXPECT_FALSE(whole.IsEmpty(mixed));
  EXPECT_TRUE(XASubPathPart(1, 0).IsEmpty(closedLone));
  EXPECT_FALSE(XASubPathPart(3, 0).IsEmpty(mixed));
  EXPECT_TRUE(XASubPathPart(3, 1).IsEmpty(mixed));
  EXPECT_FALSE(XASubPathPart(3, 2).IsEmpty(mixed));  // a rectangle
  EXPECT_FALSE(XASubPathPart(3, 5).IsEmpty(mixed));  // none

  EXPECT_EQ(whole.CountNodes(Path(R(0, 0, 5, 5))), 4);
  EXPECT_EQ(whole.CountNodes(mixed), 3 + 1 + 4);
  EXPECT_EQ(XASubPathPart(3, 0).CountNodes(mixed), 3);
  EXPECT_EQ(XASubPathPart(3, 1).CountNodes(mixed), 1);
  EXPECT_EQ(XASubPathPart(3, 2).CountNodes(mixed), 4);
}

TEST_F(PathPartTest, OpenCloseAndReverseWorkOnTheirOwnSubPath) {
  PDEPath p = Path(Cat({M(0, 0), L(5, 0), M(10, 0), L(15, 0), L(15, 5)}));
  XASubPathPart second(2, 1);
  EXPECT_TRUE(second.IsOpen(p));
  second.Close(p);
  EXPECT_TRUE(second.IsClosed(p));
  EXPECT_FALSE(XASubPathPart(2, 0).IsClosed(p));
  second.Open(p);
  EXPECT_FALSE(second.IsClosed(p));
  second.Reverse(p);
  EXPECT_EQ(Data(p), Cat({M(0, 0), L(5, 0), M(15, 5), L(15, 0), L(10, 0)}));

  PDEPath single = Path(Cat({M(0, 0), L(5, 0), L(5, 5)}));
  XAWholePathPart whole;
  whole.Close(single);
  EXPECT_TRUE(whole.IsClosed(single));
  EXPECT_FALSE(whole.IsOpen(single));
}

TEST_F(PathPartTest, HitTestTakesTheOutlineAsAHairlineAndPutsThePathBack) {
  PDEPath filled = Path(Cat({M(0, 0), L(100, 0), L(100, 100), L(0, 100), H()}), kPDEFill);
  SetWidth(filled, 6);
  XAWholePathPart whole;
  for (bool outlineOnly : {false, true}) {
    EXPECT_FALSE(whole.HitTest(filled, outlineOnly, Rect(40, 40, 60, 60))) << outlineOnly;  // not the area
    EXPECT_TRUE(whole.HitTest(filled, outlineOnly, Rect(-1, 40, 1, 60))) << outlineOnly;    // the outline
    EXPECT_FALSE(whole.HitTest(filled, outlineOnly, Rect(101, 40, 102, 60))) << outlineOnly;  // no width
    EXPECT_EQ(PDEPathGetPaintOp(filled), kPDEFill);
    EXPECT_EQ(State(filled).lineWidth, 6 * F);
  }
  // Painted as it is, the area counts.
  EXPECT_TRUE(whole.HitTestShape(filled, false, Rect(40, 40, 60, 60)));
  // Tested as an outline, the element keeps its own graphics state.
  const PDEGraphicState before = State(filled);
  EXPECT_FALSE(whole.HitTestShape(filled, true, Rect(40, 40, 60, 60)));
  const PDEGraphicState after = State(filled);
  EXPECT_EQ(after.lineWidth, before.lineWidth);
  EXPECT_EQ(after.strokeColorSpec.value[0], fixedOne / 2);
  EXPECT_EQ(PDEPathGetPaintOp(filled), kPDEFill);
}

TEST_F(PathPartTest, OneSubPathIsTestedAloneWithoutTouchingThePath) {
  const Words data = Cat({M(0, 0), L(100, 0), L(100, 100), L(0, 100), H(), R(200, 0, 100, 100)});
  PDEPath p = Path(data, kPDEFill);
  SetWidth(p, 1);
  XASubPathPart first(2, 0), second(2, 1);
  EXPECT_TRUE(first.HitTestShape(p, false, Rect(40, 40, 60, 60)));
  EXPECT_FALSE(second.HitTestShape(p, false, Rect(40, 40, 60, 60)));  // outside its box
  EXPECT_TRUE(second.HitTestShape(p, false, Rect(240, 40, 260, 60)));
  EXPECT_FALSE(second.HitTestShape(p, true, Rect(240, 40, 260, 60)));  // the outline only
  EXPECT_TRUE(second.HitTest(p, false, Rect(199, 40, 201, 60)));
  EXPECT_EQ(Data(p), data);
  EXPECT_EQ(PDEPathGetPaintOp(p), kPDEFill);
}

TEST_F(PathPartTest, WhenTheHostsRectangleTestRaisesThePolygonTestAnswers) {
  const Words data = Cat({M(0, 0), L(100, 0), L(100, 100), L(0, 100), H(), R(200, 0, 100, 100)});
  PDEPath p = Path(data, kPDEFill);
  PDEPath single = Path(Cat({M(0, 0), L(100, 0), L(100, 100), L(0, 100), H()}), kPDEFill);
  SetWidth(single, 4);
  HostRectTestRaises();
  XASubPathPart second(2, 1);
  XAWholePathPart whole;
  const struct {
    XAPathPart* part;
    PDEPath path;
    bool outline;
    ASFixedRect rect;
    bool hit;
  } cases[] = {
      {&second, p, false, Rect(240, 40, 260, 60), true},   {&second, p, true, Rect(240, 40, 260, 60), false},
      {&second, p, true, Rect(190, 40, 201, 60), true},    {&whole, single, false, Rect(40, 40, 60, 60), true},
      {&whole, single, true, Rect(40, 40, 60, 60), false}, {&whole, single, true, Rect(99, 40, 101, 60), true},
      {&whole, single, true, Rect(101, 40, 102, 60), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.part->HitTestShape(c.path, c.outline, c.rect), c.hit)
        << FixedToDouble(c.rect.left) << " outline " << c.outline;
  }
  EXPECT_EQ(State(single).lineWidth, 4 * F);
}

TEST_F(PathPartTest, IsolatingKeepsThePieceAlone) {
  PDEPath p = Path(Cat({M(0, 0), L(5, 0), R(10, 10, 5, 5)}));
  PDEAcquire(p);  // the part releases one reference
  PDEElement alone = p;
  XASubPathPart(2, 1).Isolate(alone);
  ASSERT_NE(alone, p);
  held.push_back(alone);
  EXPECT_EQ(Data(static_cast<PDEPath>(alone)), R(10, 10, 5, 5));
  EXPECT_EQ(Data(p), Cat({M(0, 0), L(5, 0), R(10, 10, 5, 5)}));

  PDEPath single = Path(Cat({M(1, 1), L(2, 2)}));
  PDEAcquire(single);
  PDEElement copy = single;
  XAWholePathPart().Isolate(copy);
  ASSERT_NE(copy, single);
  held.push_back(copy);
  EXPECT_EQ(Data(static_cast<PDEPath>(copy)), Cat({M(1, 1), L(2, 2)}));
  EXPECT_EQ(PDEElementGetClip(copy), nullptr);
}

TEST_F(PathPartTest, BoundsAreThoseOfTheElementsSubPathOnThePage) {
  PDEPath p = Path(Cat({M(0, 0), L(10, 0), R(20, 20, 10, 5)}));
  PDEElementSetMatrix(p, ASFixedMatrix{F, 0, 0, F, 100 * F, 0});
  ASFixedRect box{};
  XASubPathPart(2, 1).GetBounds(XASubPath(p, 1), box);
  EXPECT_EQ(box.left, 120 * F);
  EXPECT_EQ(box.right, 130 * F);
  EXPECT_EQ(box.bottom, 20 * F);
  EXPECT_EQ(box.top, 25 * F);
}

TEST(FixedPointListTest, NearestPointGoesByRowsFirst) {
  FixedPointList list;
  EXPECT_EQ(list.FindNearest({0, 0}), 0);
  const ASFixedPoint points[] = {{100 * F, 50 * F}, {0, 52 * F}, {2 * F, 20 * F}, {1 * F, 53 * F}};
  for (const ASFixedPoint& p : points) list.Append(p);
  const struct {
    ASFixedPoint target;
    int nearest;
  } cases[] = {
      {{0, 50 * F}, 1},       // rows within 4 count as one; then the nearest across
      {{0, 21 * F}, 2},       // another row
      {{100 * F, 51 * F}, 0},
      {{F / 2, 52 * F}, 1},   // a tie across keeps the earlier point
      {{100 * F, 30 * F}, 2},  // a row nearer by more than 4 wins over one straight across
  };
  for (const auto& c : cases) EXPECT_EQ(list.FindNearest(c.target), c.nearest) << FixedToDouble(c.target.v);
}

}  // namespace
