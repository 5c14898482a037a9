/*
 * Checks the functions that count, read, cut, join, reverse and measure the sub-paths in a path
 * element's data, a flat run of 32-bit words in which an operator is followed by its fixed-point
 * operands. Most tests build a path from words, call one function and compare the whole data
 * afterwards, so a change to a neighbouring sub-path shows up too. The bounds tests set a matrix
 * or a stroke first, since both enter into the box. The remaining tests cover the choice of read
 * buffer and the look given to new paths.
 */
#include "pdfmodel/cos/CosPathData.h"

#include <cmath>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/elements/XASubPath.h"
#include "tests/pdfmodel/cos/HostPathFixture.h"

namespace {

using namespace pathwords;

class PathDataTest : public HostPathTest {
 protected:
  static void SetMatrix(PDEPath p, double a, double b, double c, double d, double e, double f) {
    ASFixedMatrix m;
    // Rounds to the nearest unit instead of using DoubleToFixed, which brings negative values one
    // unit toward zero: -1 must become exactly -65536 for a clean rotation, and 0.1 becomes 6554.
    auto exact = [](double v) { return static_cast<ASFixed>(std::lround(v * 65536)); };
    m.a = exact(a), m.b = exact(b), m.c = exact(c), m.d = exact(d), m.h = exact(e), m.v = exact(f);
    PDEElementSetMatrix(p, m);
  }
  static void Stroke(PDEPath p, double width, ASInt32 cap, ASInt32 join, double miter) {
    PDEGraphicState s;
    PDEDefaultGState(&s, sizeof s);
    s.lineWidth = DoubleToFixed(width), s.lineCap = cap, s.lineJoin = join, s.miterLimit = DoubleToFixed(miter);
    // The flags mark which fields of the state count as set. The paint operator below is needed as
    // well, because only a stroked path has its box widened.
    s.wasSetFlags |= kPDELineWidthWasSet | kPDELineCapWasSet | kPDELineJoinWasSet | kPDEMiterLimitWasSet;
    PDEElementSetGState(p, &s, sizeof s);
    PDEPathSetPaintOp(p, kPDEStroke);
  }
};

TEST_F(PathDataTest, SubPathsAreCountedAndTheirEndsRead) {
  const struct {
    Words data;
    ASInt32 count;
    std::vector<bool> closed;  // per sub-path, and one beyond
  } cases[] = {
      {Cat({R(0, 0, 5, 5), R(10, 10, 5, 5)}), 2, {true, true, false}},
      {Cat({M(0, 0), L(1, 1), H(), M(5, 5), L(6, 6)}), 2, {true, false, false}},
      {Cat({M(0, 0), L(1, 1), H(), L(2, 2)}), 1, {false, false}},  // segments after a close reopen it
      {Cat({M(0, 0), {99}, L(1, 1)}), 1, {false, false}},         // an unknown word is skipped
      {Cat({M(0, 0), L(1, 1), {kPDECurveTo, 1, 2}}), 1, {false, false}},  // cut-off operands
      {{}, 0, {false}},
  };
  for (const auto& c : cases) {
    PDEPath p = Path(c.data);
    EXPECT_EQ(CountSubPaths(p), c.count);
    for (size_t n = 0; n < c.closed.size(); ++n) {
      EXPECT_EQ(IsSubPathClosed(p, ASInt32(n)), c.closed[n]) << n;
      // An index past the last sub-path answers as open and not closed, so an open answer alone
      // does not prove that the sub-path exists.
      EXPECT_EQ(IsSubPathOpen(p, ASInt32(n)), !c.closed[n] || n == size_t(c.count)) << n;
    }
  }
}

TEST_F(PathDataTest, RemoveAndExtractWorkOnOneSubPath) {
  const Words data = Cat({M(0, 0), L(1, 1), H(), M(5, 5), L(6, 6)});
  PDEPath p = Path(data);
  RemoveSubPath(p, 0);
  EXPECT_EQ(Data(p), Cat({M(5, 5), L(6, 6)}));
  RemoveSubPath(p, 3);  // no such sub-path: unchanged
  EXPECT_EQ(Data(p), Cat({M(5, 5), L(6, 6)}));

  PDEPath q = Path(data);
  SetMatrix(q, 2, 0, 0, 2, 0, 0);
  PDEPath first = ExtractSubPath(q, 0);
  ASSERT_NE(first, nullptr);
  held.push_back(first);
  EXPECT_EQ(Data(first), Cat({M(0, 0), L(1, 1), H()}));
  ASFixedMatrix m;
  PDEElementGetMatrix(first, &m);
  EXPECT_EQ(m.a, 2 * F);  // a copy of the element, not a bare path
  EXPECT_EQ(Data(q), data);
  // A missing sub-path gives a new path without data, not null, and it has to be released like the
  // others.
  PDEPath none = ExtractSubPath(q, 7);
  held.push_back(none);
  EXPECT_TRUE(Data(none).empty());
}

TEST_F(PathDataTest, OpeningAndClosingRewriteTheData) {
  PDEPath rect = Path(Cat({R(10, 20, 30, 40), M(0, 0), L(1, 1), H()}));
  OpenSubPath(rect, 0);
  // The rectangle's 5 words become 12: a move and three lines, up the left side first, with the
  // closing side left out. What follows shifts back in the data, but the rectangle stays one
  // sub-path, so index 1 below still means the same piece.
  EXPECT_EQ(Data(rect), Cat({M(10, 20), L(10, 60), L(40, 60), L(40, 20), M(0, 0), L(1, 1), H()}));
  OpenSubPath(rect, 1);
  EXPECT_EQ(Data(rect), Cat({M(10, 20), L(10, 60), L(40, 60), L(40, 20), M(0, 0), L(1, 1)}));

  const Words open = Cat({M(0, 0), L(1, 0), L(1, 1), M(5, 5), L(6, 6)});
  PDEPath a = Path(open);
  // The close goes directly before the next move; after the last sub-path it is appended.
  CloseSubPath(a, 0);
  EXPECT_EQ(Data(a), Cat({M(0, 0), L(1, 0), L(1, 1), H(), M(5, 5), L(6, 6)}));
  PDEPath b = Path(open);
  CloseSubPath(b, 1);
  EXPECT_EQ(Data(b), Cat({open, H()}));
  // A rectangle operator counts as closed already and gets no closing word.
  for (const Words& closed : {Cat({M(0, 0), L(1, 1), H()}), R(0, 0, 1, 1)}) {
    PDEPath c = Path(closed);
    CloseSubPath(c, 0);
    EXPECT_EQ(Data(c), closed);
  }
  PDEPath d = Path(open);
  CloseSubPath(d, 4);  // no such sub-path
  EXPECT_EQ(Data(d), open);
}

TEST_F(PathDataTest, ReversingKeepsTheBytesAndTurnsTheDirection) {
  PDEPath open = Path(Cat({M(9, 9), M(0, 0), L(1, 1), C(2, 2, 3, 3, 4, 4), V(5, 5, 6, 6)}));
  ReverseSubPath(open, 1);
  // The old end (6, 6) becomes the start and the segments follow in reverse with their controls
  // swapped. The last curve took its first control from its start (4, 4); reversed, that control
  // falls on its end, so it becomes the other short form, which has the same five words.
  EXPECT_EQ(Data(open), Cat({M(9, 9), M(6, 6), {kPDECurveToY, 5 * F, 5 * F, 4 * F, 4 * F}, C(3, 3, 2, 2, 1, 1),
                             L(0, 0)}));
  PDEPath closed = Path(Cat({M(0, 0), L(1, 0), L(1, 1), H()}));
  ReverseSubPath(closed, 0);
  EXPECT_EQ(Data(closed), Cat({M(1, 1), L(1, 0), L(0, 0), H()}));
  PDEPath rect = Path(R(10, 20, 30, 40));
  ReverseSubPath(rect, 0);
  // The rectangle starts from its other side, x 10 + 30 = 40, and runs back with width -30, which
  // turns its direction without lines being written.
  EXPECT_EQ(Data(rect), R(40, 20, -30, 40));
}

TEST_F(PathDataTest, InsertedDataTakesTheTargetsCoordinates) {
  const Words target = Cat({M(0, 0), L(1, 1), M(5, 5), L(6, 6)});
  const struct {
    ASInt32 position;
    Words expected;
  } cases[] = {
      {-1, Cat({M(7, 7), target})},
      {1, Cat({M(0, 0), L(1, 1), M(7, 7), M(5, 5), L(6, 6)})},
      {5, Cat({target, M(7, 7)})},
      {-2, Cat({target, M(7, 7)})},
  };
  // Position -1 puts the data in front and 1 puts it before sub-path 1; both -2 and a position
  // past the end append it.
  for (const auto& c : cases) {
    PDEPath t = Path(target), s = Path(M(7, 7));
    InsertPathData(t, c.position, s);
    EXPECT_EQ(Data(t), c.expected) << c.position;
  }
  // Source scaled and moved against the target: a rectangle stays one.
  PDEPath t = Path({}), s = Path(R(1, 2, 3, 4));
  SetMatrix(t, 2, 0, 0, 2, 10, 10);
  SetMatrix(s, 4, 0, 0, 4, 10, 10);
  InsertPathData(t, -2, s);
  // Points pass through the source's matrix and back through the target's: (4x + 10 - 10) / 2 =
  // 2x, so each number doubles.
  EXPECT_EQ(Data(t), R(2, 4, 6, 8));
  // Rotated by 90 degrees: four corners and a close (negative values are
  // rounded one unit toward zero, as every stored fixed number).
  PDEPath t2 = Path({}), s2 = Path(R(1, 2, 3, 4));
  // This matrix takes (x, y) to (-y, x), so the corner (1, 2) lands on (-2, 1) and (4, 6) on (-6,
  // 4).
  SetMatrix(s2, 0, 1, -1, 0, 0, 0);
  InsertPathData(t2, -2, s2);
  const ASFixed m2 = DoubleToFixed(-2), m6 = DoubleToFixed(-6);
  EXPECT_EQ(Data(t2), Cat({{kPDEMoveTo, m2, 1 * F}, {kPDELineTo, m2, 4 * F}, {kPDELineTo, m6, 4 * F},
                           {kPDELineTo, m6, 1 * F}, H()}));
}

// Paths in one space (the page's usual scaling of 0.1 in both) take the
// points over as they are, to the last bit of each fixed value: a piece
// taken out and put back comes back the same.
TEST_F(PathDataTest, DataOfTheSameSpaceGoesOverExactly) {
  // The scale 0.1 has no exact fixed value (6554 / 65536 is about 0.100006), so going out through
  // one matrix and back through the other could change a last bit. These operands have fractions
  // that would show it.
  const Words pieces[] = {
      {kPDERect, DoubleToFixed(468), DoubleToFixed(-493.74998), DoubleToFixed(-468), DoubleToFixed(-96)},
      Cat({{kPDEMoveTo, DoubleToFixed(-1234.56789), DoubleToFixed(987.65432)}, L(3, 5)}),
  };
  for (const Words& piece : pieces) {
    PDEPath t = Path({}), s = Path(piece);
    SetMatrix(t, 0.1, 0, 0, 0.1, 0, 0);
    SetMatrix(s, 0.1, 0, 0, 0.1, 0, 0);
    InsertPathData(t, -2, s);
    EXPECT_EQ(Data(t), piece);
  }
}

TEST_F(PathDataTest, BoundsIncludeTheStroke) {
  const struct {
    ASInt32 cap;
    double extension;
  } caps[] = {{0, 5}, {2, 7.07106781}};
  // Half the width of 10 is added on all four sides, even along the line, where a butt cap adds
  // nothing. The projecting square cap reaches 5 * sqrt(2) = 7.07 at its corners, and that is used
  // in every direction.
  for (const auto& c : caps) {
    PDEPath p = Path(Cat({M(0, 0), L(100, 0)}));
    Stroke(p, 10, c.cap, 1, 10);
    ASFixedRect box{};
    GetSubPathBounds(XASubPath(p, 0), box);
    EXPECT_NEAR(FixedToDouble(box.left), -c.extension, 1e-4);
    EXPECT_NEAR(FixedToDouble(box.right), 100 + c.extension, 1e-4);
    EXPECT_NEAR(FixedToDouble(box.bottom), -c.extension, 1e-4);
    EXPECT_NEAR(FixedToDouble(box.top), c.extension, 1e-4);
  }
  // Not stroked, through the element's matrix; a missing sub-path leaves
  // the box as given.
  PDEPath p = Path(Cat({M(0, 0), L(10, 0), R(1, 1, 2, 3)}));
  // With x going to 2x + 5 and y to 2y, the rectangle from (1, 1) to (3, 4) covers 7 to 11 and 2
  // to 8.
  SetMatrix(p, 2, 0, 0, 2, 5, 0);
  ASFixedRect box{};
  GetSubPathBounds(XASubPath(p, 1), box);
  EXPECT_EQ(box.left, 7 * F);
  EXPECT_EQ(box.right, 11 * F);
  EXPECT_EQ(box.bottom, 2 * F);
  EXPECT_EQ(box.top, 8 * F);
  ASFixedRect untouched{1, 2, 3, 4};
  GetSubPathBounds(XASubPath(p, 2), untouched);
  EXPECT_EQ(untouched.left, 1);
  EXPECT_EQ(untouched.bottom, 4);
}

// A path of many sub-paths, as TikZ writes them, larger than the module
// buffer: each sub-path's box is its own in any order of asking, and a change
// of the data between two questions is seen.
TEST_F(PathDataTest, BoundsOfManySubPathsFollowTheData) {
  // Each piece takes 6 words, so the data comes to 28800 bytes. Piece i is an upright line at x =
  // i of height i + 1, which makes its box unlike its neighbours'.
  constexpr int kCount = 1200;
  Words many;
  for (int i = 0; i < kCount; ++i) {
    const Words piece = Cat({M(i, 0), L(i, i + 1)});
    many.insert(many.end(), piece.begin(), piece.end());
  }
  PDEPath p = Path(many);
  // Asking from the end backwards shows that an answer does not depend on the sub-paths before it
  // having been asked for first.
  for (int i = kCount - 1; i >= 0; i -= 7) {
    ASFixedRect box{};
    GetSubPathBounds(XASubPath(p, i), box);
    EXPECT_EQ(box.left, i * F);
    EXPECT_EQ(box.right, i * F);
    EXPECT_EQ(box.top, (i + 1) * F);
  }
  // The former sub-path 1 moves up to index 0, and the old last index no longer exists.
  RemoveSubPath(p, 0);
  ASFixedRect first{};
  GetSubPathBounds(XASubPath(p, 0), first);
  EXPECT_EQ(first.left, 1 * F);
  EXPECT_EQ(first.top, 2 * F);
  ASFixedRect beyond{1, 2, 3, 4};
  GetSubPathBounds(XASubPath(p, kCount - 1), beyond);
  EXPECT_EQ(beyond.left, 1);
}

TEST_F(PathDataTest, MiterJoinsReachTheirTipWithinTheLimit) {
  // Legs from the corner (0, 0) to (100, 0) and at 20 degrees: the tip lies
  // width / 2 / sin(10 degrees) = 28.8 beyond the corner, to the left.
  const double tip = 5 / std::sin(10 * 3.14159265358979 / 180) * std::cos(10 * 3.14159265358979 / 180);
  // The ratio of miter length to width is 1 / sin(10 degrees), about 5.76. A limit of 10 lets the
  // tip stand; a limit of 2 cuts it off and leaves half the width, 5.
  for (double limit : {10.0, 2.0}) {
    const Words legs = {kPDEMoveTo, 100 * F, 0, kPDELineTo, 0, 0, kPDELineTo,
                        DoubleToFixed(100 * std::cos(0.34906585)), DoubleToFixed(100 * std::sin(0.34906585))};
    PDEPath p = Path(legs);
    Stroke(p, 10, 0, 0, limit);
    ASFixedRect box{};
    GetSubPathBounds(XASubPath(p, 0), box);
    if (limit == 10.0) EXPECT_NEAR(FixedToDouble(box.left), -tip, 0.01);
    else EXPECT_NEAR(FixedToDouble(box.left), -5, 1e-4);
  }
}

TEST_F(PathDataTest, CurvesAreBoundedByTheirControlsOrExactly) {
  PDEPath p = Path(Cat({M(0, 0), C(0, 100, 100, 100, 100, 0)}));
  ASFixedRect box{};
  GetSubPathBounds(XASubPath(p, 0), box);
  EXPECT_EQ(box.top, 100 * F);
  // The setting is shared by the whole process, so it is put back before the result is checked.
  const bool saved = GetExactCurveBounds();
  SetExactCurveBounds(true);
  GetSubPathBounds(XASubPath(p, 0), box);
  SetExactCurveBounds(saved);
  // At its middle the curve reaches 3/4 of the controls' height of 100.
  EXPECT_NEAR(FixedToDouble(box.top), 75, 1e-3);
}

TEST_F(PathDataTest, LargeDataIsReadOutsideTheModuleBuffer) {
  Words big;
  while (big.size() * 4 < 9000) big.insert(big.end(), {kPDEMoveTo, 0, 0});
  // Each move starts a sub-path of its own, even with no segment after it: 750 moves, 750
  // sub-paths.
  EXPECT_EQ(CountSubPaths(Path(big)), ASInt32(big.size() / 3));
  EXPECT_FALSE(PathDataLastReadUsedScratch());
  Words small(Cat({M(0, 0), L(1, 1)}));
  CountSubPaths(Path(small));
  EXPECT_TRUE(PathDataLastReadUsedScratch());
}

TEST_F(PathDataTest, NewRectanglesAndEllipses) {
  PDEPath e = CreateEllipsePath(0, 0, 100 * F, 50 * F, true);
  held.push_back(e);
  const Words d = Data(e);
  ASSERT_GE(d.size(), 10u);
  // The ellipse starts at the bottom of its box. Its controls lie 0.552 of a half-axis from the
  // curve's ends: 50 + 50 * 0.552 = 77.6 and 25 - 25 * 0.552 = 11.2.
  EXPECT_EQ(Words(d.begin(), d.begin() + 3), M(50, 0));
  EXPECT_EQ(d[3], kPDECurveTo);
  EXPECT_NEAR(FixedToDouble(d[4]), 77.6, 1e-4);
  EXPECT_EQ(d[5], 0);
  EXPECT_NEAR(FixedToDouble(d[6]), 100, 1e-4);
  EXPECT_NEAR(FixedToDouble(d[7]), 11.2, 1e-4);
  EXPECT_EQ(d.back(), kPDEClosePath);
  EXPECT_EQ(CountSubPaths(e), 1);

  // A stroked path gets a line of width 1; a filled one the installed look.
  static std::vector<PDEPath> looked;
  // The list is static so that the lambda can reach it without a capture; it therefore outlives
  // the test and is emptied before use.
  looked.clear();
  SetNewPathLook([](PDEPath path) {
    looked.push_back(path);
    PDEPathSetPaintOp(path, kPDEFill);
  });
  for (bool stroked : {true, false}) {
    PDEPath r = CreateRectanglePath(10 * F, 20 * F, 30 * F, 40 * F, stroked);
    held.push_back(r);
    // The last two arguments are width and height, and the sides are written as lines, not as a
    // rectangle operator.
    EXPECT_EQ(Data(r), Cat({M(10, 20), L(40, 20), L(40, 60), L(10, 60), H()}));
    if (!stroked) continue;
    PDEGraphicState s;
    PDEElementGetGState(r, &s, sizeof s);
    EXPECT_EQ(s.lineWidth, F);
    EXPECT_NE(s.wasSetFlags & kPDELineWidthWasSet, 0u);
    EXPECT_EQ(PDEPathGetPaintOp(r), kPDEStroke);
  }
  // The look is removed before the assertion below, which would leave the test early on failure
  // and keep it installed for later tests.
  SetNewPathLook(nullptr);
  ASSERT_EQ(looked.size(), 1u);
  EXPECT_EQ(looked[0], held.back());
  EXPECT_EQ(PDEPathGetPaintOp(held.back()), kPDEFill);
}

}  // namespace
