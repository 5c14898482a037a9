// Path elements and their sub-path elements over host paths: one child per
// sub-path, parts that follow insertions and removals, boxes, copies and the
// edits that go to one sub-path only.
#include "pdfmodel/elements/XAPath.h"

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "pdfmodel/cos/CosPathData.h"
#include "tests/pdfmodel/cos/HostPathFixture.h"

namespace {

using namespace pathwords;
using Standing = std::pair<int32_t, int32_t>;  // (sub-path index, sub-path count)

// The three pieces lie apart, so a box tells which one was measured: kFirst covers 0 to 10 both
// ways, kSecond x 20 to 30 and y 0 to 5, kThird x 40 to 50 and y 40 to 60. Their node counts
// differ too: 3, 4 and 2.
const Words kFirst = Cat({M(0, 0), L(10, 0), L(10, 10)});
const Words kSecond = R(20, 0, 10, 5);
const Words kThird = Cat({M(40, 40), L(50, 60)});

class XAPathTest : public EnginePathTest {
 protected:
  // Collects where each child believes it stands, in child order. On the way it checks that each
  // child points back to this path and shares its host object, so a test that compares only the
  // pairs checks those links as well.
  static std::vector<Standing> Parts(const XAPath& path) {
    std::vector<Standing> out;
    for (int i = 0; i < path.GetSubPathCount(); ++i) {
      const XASubPath* child = path.GetSubPath(i);
      out.emplace_back(child->GetSubPathIndex(), child->GetSubPathCount());
      EXPECT_EQ(child->GetParentPath(), &path);
      EXPECT_EQ(child->GetHostPath(), path.GetHostPath());
    }
    return out;
  }
};

TEST_F(XAPathTest, OneChildPerSubPath) {
  XAPath three(Path(Cat({kFirst, kSecond, kThird})));
  EXPECT_EQ(Parts(three), (std::vector<Standing>{{0, 3}, {1, 3}, {2, 3}}));
  // GetSubIndex names a piece only when there are several. For the single sub-path below it
  // answers -1, meaning the whole path, although GetSubPathIndex still says 0.
  EXPECT_EQ(three.GetSubPath(1)->GetSubIndex(), 1);
  EXPECT_EQ(three.GetKind(), kPathKind);
  EXPECT_TRUE(three.IsKindOf(kElementKind));
  EXPECT_FALSE(three.IsKindOf(kSubPathKind));

  XAPath one(Path(kFirst));
  EXPECT_EQ(Parts(one), (std::vector<Standing>{{0, 1}}));
  EXPECT_EQ(one.GetSubPath(0)->GetSubIndex(), -1);

  XAPath none(Path({}));
  EXPECT_EQ(none.GetSubPathCount(), 0);
  // With no sub-path to measure, the box comes back inside out, left above right and bottom above
  // top. Widening it by minimum and maximum with a real box would give just that box.
  ASFixedRect box;
  none.GetBBox(box);
  EXPECT_EQ(box.left, INT32_MAX);
  EXPECT_EQ(box.right, INT32_MIN);
  EXPECT_EQ(box.top, INT32_MIN);
  EXPECT_EQ(box.bottom, INT32_MAX);
}

TEST_F(XAPathTest, DeletingASubPathLeavesAWholePart) {
  XAPath two(Path(Cat({kFirst, kSecond}), kPDEEoFill));
  // The survivor stood at (1, 2). The removal in front of it lowers both numbers to (0, 1), and
  // with one piece left it stands for the whole path again.
  two.DeleteSubPath(0);
  EXPECT_EQ(Parts(two), (std::vector<Standing>{{0, 1}}));
  EXPECT_EQ(two.GetSubPath(0)->GetSubIndex(), -1);
  EXPECT_EQ(Data(two.GetHostPath()), kSecond);
  EXPECT_TRUE(two.GetSubPath(0)->HasFill());  // even-odd fill counts
  EXPECT_FALSE(two.GetSubPath(0)->HasStroke());

  XAPath three(Path(Cat({kFirst, kSecond, kThird})));
  // Removing the middle piece leaves the child before it at index 0 and moves the one after it
  // from 2 to 1; both now count two.
  three.DeleteSubPath(1);
  EXPECT_EQ(Parts(three), (std::vector<Standing>{{0, 2}, {1, 2}}));
  EXPECT_EQ(Data(three.GetHostPath()), Cat({kFirst, kThird}));
  EXPECT_TRUE(three.GetSubPath(1)->IsOpen());  // it stands for the former third
}

TEST_F(XAPathTest, InsertingAStandAloneSubPathMakesItAChild) {
  XAPath path(Path(kFirst));
  // The sub-path starts on a host path of its own and is never deleted here. After the insertion
  // the path holds this very object, not a copy, and the object has switched to the path's host.
  auto* sub = new XASubPath(Path(kSecond), 0);
  EXPECT_EQ(sub->GetSubIndex(), -1);
  path.InsertSubPath(sub, 1);
  EXPECT_EQ(Parts(path), (std::vector<Standing>{{0, 2}, {1, 2}}));
  EXPECT_EQ(path.GetSubPath(1), sub);
  EXPECT_EQ(Data(path.GetHostPath()), Cat({kFirst, kSecond}));
  EXPECT_TRUE(sub->IsClosed());  // the rectangle, through the shared host

  auto* before = new XASubPath(Path(kThird), 0);
  // Inserting at the front moves both existing children up by one, and the host data must change
  // in the same order as the child list.
  path.InsertSubPath(before, 0);
  EXPECT_EQ(Parts(path), (std::vector<Standing>{{0, 3}, {1, 3}, {2, 3}}));
  EXPECT_EQ(Data(path.GetHostPath()), Cat({kThird, kFirst, kSecond}));
}

TEST_F(XAPathTest, DetachingASubPathHandsItOverOnAPathOfItsOwn) {
  XAPath path(Path(Cat({kFirst, kSecond, kThird})));
  // The caller owns what DetachSubPath returns, hence the unique_ptr. The piece leaves the shared
  // host data and takes its own data along, so it becomes a whole path without a parent.
  std::unique_ptr<XASubPath> detached(path.DetachSubPath(1));
  EXPECT_EQ(Parts(path), (std::vector<Standing>{{0, 2}, {1, 2}}));
  EXPECT_EQ(Data(path.GetHostPath()), Cat({kFirst, kThird}));
  EXPECT_NE(detached->GetHostPath(), path.GetHostPath());
  EXPECT_EQ(Data(detached->GetHostPath()), kSecond);
  EXPECT_EQ(detached->GetSubIndex(), -1);
  EXPECT_EQ(detached->GetParentPath(), nullptr);
}

TEST_F(XAPathTest, BoxesOfSubPathsAndTheirPath) {
  PDEPath host = Path(Cat({kFirst, kSecond}));
  // A pure shift by 100 to the right: kSecond's x range of 20 to 30 must show as 120 to 130, while
  // its top stays at 5. The path's box is the union of the two, 100 to 130 across and 0 to 10 up.
  PDEElementSetMatrix(host, ASFixedMatrix{F, 0, 0, F, 100 * F, 0});
  XAPath path(host);
  ASFixedRect first, second, whole;
  path.GetSubPath(0)->GetBBox(first);
  path.GetSubPath(1)->GetBBox(second);
  path.GetBBox(whole);
  EXPECT_EQ(first.left, 100 * F);
  EXPECT_EQ(first.right, 110 * F);
  EXPECT_EQ(first.top, 10 * F);
  EXPECT_EQ(second.left, 120 * F);
  EXPECT_EQ(second.right, 130 * F);
  EXPECT_EQ(second.top, 5 * F);
  EXPECT_EQ(whole.left, 100 * F);
  EXPECT_EQ(whole.right, 130 * F);
  EXPECT_EQ(whole.bottom, 0);
  EXPECT_EQ(whole.top, 10 * F);

  // While the path is parked, the host carries the parking matrix once and
  // the children are only marked invisible; their boxes are still the
  // page's, through the path's real matrix.
  XASubPath* child = path.GetSubPath(1);
  path.SetVisible(false);
  EXPECT_FALSE(path.IsVisible());
  EXPECT_FALSE(child->IsVisible());
  ASFixedMatrix parked;
  PDEElementGetMatrix(host, &parked);
  EXPECT_EQ(parked.a, kParkingMatrix.a);
  EXPECT_EQ(parked.h, kParkingMatrix.h);
  ASFixedRect during;
  child->GetBBox(during);
  EXPECT_EQ(during.left, second.left);
  EXPECT_EQ(during.top, second.top);
  path.GetBBox(during);
  EXPECT_EQ(during.right, whole.right);
  PDEElementGetMatrix(host, &parked);
  EXPECT_EQ(parked.h, kParkingMatrix.h);  // parked again after the query
  path.SetVisible(true);
  EXPECT_TRUE(child->IsVisible());
  ASFixedMatrix shown;
  PDEElementGetMatrix(host, &shown);
  // The shift of 100 is back, so showing the path restored its real matrix and not the parking
  // one.
  EXPECT_EQ(shown.h, 100 * F);
}

// While the elements' reads are shared, the sub-paths of one path are
// measured from its data read once: the boxes are the ones measured
// without sharing, an edit of the path through the model is seen at once,
// and a path made where another was let go measures its own data.
TEST_F(XAPathTest, BoxesWhileReadsAreSharedAreTheHostsOwnAndFollowEdits) {
  const Words data = Cat({kFirst, kSecond, kThird});
  // Returns the children's boxes in order, then the box of the whole path. With three sub-paths,
  // indexes 0 to 2 are the children and 3 is the whole.
  auto boxes = [](const XAPath& path) {
    std::vector<ASFixedRect> out;
    for (int i = 0; i < path.GetSubPathCount(); ++i) {
      ASFixedRect box{};
      path.GetSubPath(i)->GetBBox(box);
      out.push_back(box);
    }
    ASFixedRect whole{};
    path.GetBBox(whole);
    out.push_back(whole);
    return out;
  };
  auto same = [](const std::vector<ASFixedRect>& a, const std::vector<ASFixedRect>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right || a[i].bottom != b[i].bottom)
        return false;
    return true;
  };
  XAPath path(Path(data));
  XAPath other(Path(Cat({M(300, 300), L(310, 320), R(400, 400, 5, 5)})));
  // Measured before sharing begins, so these are the reference values for everything below.
  const std::vector<ASFixedRect> alone = boxes(path), otherAlone = boxes(other);
  ASSERT_EQ(alone.size(), 4u);
  EXPECT_EQ(alone[1].left, 20 * F);
  EXPECT_EQ(alone[3].right, 50 * F);

  // Lives to the end of the test, so the edit and the replaced path further down also happen while
  // reads are shared.
  XAElementSharedReads shared;
  // The two paths are measured in turn, and the first one again, so data read for one must not
  // answer for the other.
  EXPECT_TRUE(same(boxes(path), alone));
  EXPECT_TRUE(same(boxes(other), otherAlone));
  EXPECT_TRUE(same(boxes(path), alone));

  // Sub-path 1 moved right by 5 through the model, in the same round.
  const double right5[6] = {1, 0, 0, 1, 5, 0};
  // The moved piece goes from 20..30 to 25..35. The right edge of the whole stays at 50, because
  // kThird still reaches furthest.
  path.GetSubPath(1)->ConcatMatrix(right5);
  const std::vector<ASFixedRect> moved = boxes(path);
  EXPECT_EQ(moved[1].left, 25 * F);
  EXPECT_EQ(moved[1].right, 35 * F);
  EXPECT_EQ(moved[0].left, alone[0].left);
  EXPECT_EQ(moved[3].right, alone[3].right);

  // A path let go and another made, perhaps at the same place.
  auto first = std::make_unique<XAPath>(Path(data));
  EXPECT_TRUE(same(boxes(*first), alone));
  first.reset();
  // This path has only two sub-paths, so index 2 is the whole box; its top is 12, the larger of 1
  // and 12. Data left over from the path just let go would give different numbers.
  auto second = std::make_unique<XAPath>(Path(Cat({R(0, 0, 1, 1), M(7, 7), L(9, 12)})));
  const std::vector<ASFixedRect> secondBoxes = boxes(*second);
  EXPECT_EQ(secondBoxes[0].right, 1 * F);
  EXPECT_EQ(secondBoxes[1].left, 7 * F);
  EXPECT_EQ(secondBoxes[1].top, 12 * F);
  EXPECT_EQ(secondBoxes[2].top, 12 * F);
}

TEST_F(XAPathTest, CopiesKeepTheirStandingAndDetachedCopiesTheirOwnHost) {
  XAPath path(Path(Cat({kFirst, kSecond, kThird})));
  // A plain clone still looks at the same host and keeps its place as 2 of 3, but belongs to no
  // path.
  std::unique_ptr<XASubPath> copy(path.GetSubPath(2)->Clone());
  EXPECT_EQ(copy->GetSubPathIndex(), 2);
  EXPECT_EQ(copy->GetSubPathCount(), 3);
  EXPECT_EQ(copy->GetParentPath(), nullptr);
  EXPECT_EQ(copy->GetHostPath(), path.GetHostPath());

  // A detached clone gets a host holding only its own piece, so it counts as a whole path. Unlike
  // DetachSubPath, this leaves the source path's data as it was.
  std::unique_ptr<XASubPath> alone(path.GetSubPath(2)->CloneDetached());
  EXPECT_NE(alone->GetHostPath(), path.GetHostPath());
  EXPECT_EQ(Data(alone->GetHostPath()), kThird);
  EXPECT_EQ(alone->GetSubIndex(), -1);
  EXPECT_EQ(Data(path.GetHostPath()), Cat({kFirst, kSecond, kThird}));

  std::unique_ptr<XAPath> detached(path.CloneDetached());
  EXPECT_NE(detached->GetHostPath(), path.GetHostPath());
  EXPECT_EQ(Parts(*detached), (std::vector<Standing>{{0, 3}, {1, 3}, {2, 3}}));
  // The rectangle counts as four nodes, the other two pieces as 3 and 2.
  EXPECT_EQ(detached->CountNodes(), 3 + 4 + 2);
}

TEST_F(XAPathTest, AStandAloneSubPathBecomesTheOnlyChildOfANewPath) {
  auto* sub = new XASubPath(Path(kFirst), 0);
  // Built from a sub-path, the path adopts that object as its child and works on the host the
  // sub-path already had.
  XAPath path(sub);
  EXPECT_EQ(path.GetSubPathCount(), 1);
  EXPECT_EQ(path.GetSubPath(0), sub);
  EXPECT_EQ(sub->GetParentPath(), &path);
  EXPECT_EQ(path.GetHostPath(), sub->GetHostPath());
}

TEST_F(XAPathTest, EditsGoToTheOneSubPath) {
  XAPath path(Path(Cat({kFirst, kThird})));
  XASubPath* second = path.GetSubPath(1);
  const double right5[6] = {1, 0, 0, 1, 5, 0};
  // Only kThird's points move, from (40, 40) and (50, 60) to (45, 40) and (55, 60); kFirst's words
  // in the same host data stay.
  second->ConcatMatrix(right5);
  EXPECT_EQ(Data(path.GetHostPath()), Cat({kFirst, M(45, 40), L(55, 60)}));
  EXPECT_TRUE(second->IsOpen());
  second->Close();
  EXPECT_TRUE(second->IsClosed());
  EXPECT_FALSE(path.GetSubPath(0)->IsClosed());
  // Closing adds no node, so the piece still counts its two points.
  EXPECT_EQ(second->CountNodes(), 2);
  EXPECT_FALSE(second->IsEmpty());

  // A sibling arriving before a whole part turns it into sub-path 1 of 2.
  XASubPath lone(Path(kFirst), 0);
  // True says the sibling lies in front, so the index rises along with the count. The matching
  // removal takes both down again, back to a whole part.
  lone.SiblingInserted(true);
  EXPECT_EQ(lone.GetSubPathIndex(), 1);
  EXPECT_EQ(lone.GetSubPathCount(), 2);
  lone.SiblingRemoved(true);
  EXPECT_EQ(lone.GetSubIndex(), -1);
}

TEST_F(XAPathTest, SubPathHitTestsLookAtTheirOwnPiece) {
  XAPath path(Path(Cat({R(0, 0, 100, 100), R(200, 0, 100, 100)}), kPDEFill));
  // Corners are given as left, top, right, bottom. This one lies well inside the second square,
  // far from its edges, so only a test of the filled area can hit it; onEdge below straddles the
  // square's left edge at x 200.
  const ASFixedRect inSecond{250 * F, 60 * F, 260 * F, 40 * F};
  EXPECT_FALSE(path.GetSubPath(0)->HostHitTest(inSecond, 0));
  EXPECT_TRUE(path.GetSubPath(1)->HostHitTest(inSecond, 0));
  EXPECT_TRUE(path.GetSubPath(1)->IntersectsRect(inSecond));
  const ASFixedRect onEdge{199 * F, 60 * F, 201 * F, 40 * F};
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  PDEElementSetGState(path.GetHostPath(), &gs, sizeof gs);
  EXPECT_FALSE(path.GetSubPath(1)->RoughHitTest(inSecond, 0));  // the outline only
  EXPECT_TRUE(path.GetSubPath(1)->RoughHitTest(onEdge, 0));
  // The rough test looked at the outline of a path that is only filled; the paint operator must
  // read as fill again afterwards.
  EXPECT_EQ(PDEPathGetPaintOp(path.GetHostPath()), kPDEFill);
}

// A sub-path element as the rectangle selection marks it for its test.
class AreaTestedSubPath : public XASubPath {
 public:
  using XASubPath::XASubPath;
  // Adds one bit and leaves the other flags alone.
  void MarkForAreaTest() { fFlags |= 0x20; }
};

TEST_F(XAPathTest, TheSelectionsAreaTestTakesTheShapeFilledAndPutsThePathBack) {
  PDEPath host = Path(R(0, 0, 100, 100), kPDEStroke);
  PDEGraphicState own;
  PDEDefaultGState(&own, sizeof own);
  // Width 3 and a quarter grey differ from the default state, so a test that put back defaults
  // instead of the element's own values would be noticed.
  own.lineWidth = 3 * F;
  own.strokeColorSpec.value[0] = F / 4;
  PDEElementSetGState(host, &own, sizeof own);
  AreaTestedSubPath sub(host, 0);
  const ASFixedRect inside{40 * F, 60 * F, 60 * F, 40 * F};
  // The stroke reaches 1.5 to either side of the edges, and the rectangle starts 40 away from
  // them. The same query hits once the mark is set, because the shape is then taken as filled.
  EXPECT_FALSE(sub.HostHitTest(inside, 0));  // only stroked
  sub.MarkForAreaTest();
  EXPECT_TRUE(sub.HostHitTest(inside, 0));
  EXPECT_EQ(PDEPathGetPaintOp(host), kPDEStroke);
  PDEGraphicState after;
  PDEElementGetGState(host, &after, sizeof after);
  EXPECT_EQ(after.lineWidth, 3 * F);
  EXPECT_EQ(after.strokeColorSpec.value[0], F / 4);
}

}  // namespace
