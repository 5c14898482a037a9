// Path elements over paths of real pages: the states a path hands to its
// sub-paths, the walks, the copy of the selected sub-paths, sub-paths as
// parts of a container's child, the pattern step and the colour at a point.
#include <cstdlib>
#include <memory>
#include <vector>

#include "color/XAColor.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/cos/HostVersion.h"
#include "platform/win/WinGdi.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

namespace {

// Records the path and sub-path callbacks of the three passes.
class PathRecorder : public XANodeVisitor {
 public:
  // The two arguments are the answers given to a walk: the kinds the visitor wants, and whether it
  // takes a path as a whole. The second answer is the same for every path.
  explicit PathRecorder(uint32_t mask, bool wholePaths) : fMask(mask), fWhole(wholePaths) {}
  void ExecutePath(XAElement& e) override { seen.push_back({'P', &e}); }
  void ExecuteSubPath(XAElement& e) override { seen.push_back({'S', &e}); }
  void UndoPath(XAElement& e) override { seen.push_back({'U', &e}); }
  void UndoSubPath(XAElement& e) override { seen.push_back({'u', &e}); }
  void RedoPath(XAElement& e) override { seen.push_back({'R', &e}); }
  void RedoSubPath(XAElement& e) override { seen.push_back({'r', &e}); }
  uint32_t GetObjectKindMask() const override { return fMask; }
  bool AcceptsWholePath(XAElement&) const override { return fWhole; }

  // The calls in the order they came, as pass letter and element. Capitals are paths and small
  // letters sub-paths, except for S, the execute call of a sub-path. The elements are not owned.
  std::vector<std::pair<char, XAElement*>> seen;

 private:
  uint32_t fMask;
  bool fWhole;
};

class PathElementTest : public ElementTest {
 protected:
  // One path of three sub-paths, filled, on a page.
  void OpenThreeSubPaths(const char* paint = "f") {
    // Each re makes a closed sub-path of its own and the m starts the third. The single paint
    // operator at the end keeps all three in one host element.
    OpenPage("", std::string("0 0 10 10 re 20 0 10 5 re 40 40 m 50 60 l ") + paint);
    ASSERT_EQ(PDEContentGetNumElems(content), 1);
    ASSERT_EQ(CountSubPaths(HostPath(0)), 3);
  }
  // The cast is unchecked, so the page's element i must be a path.
  PDEPath HostPath(int i) { return static_cast<PDEPath>(Element(i)); }
};

// The page number given to the constructor and each state set later must reach the sub-paths,
// which answer for themselves.
TEST_F(PathElementTest, StatesGoToEveryChild) {
  OpenThreeSubPaths();
  XAPath path(HostPath(0), 7);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(path.GetSubPath(i)->GetPageNumber(), 7) << i;
  path.SetPageNumber(2);
  TestContent container(content);
  path.SetParent(&container);
  path.SetMark(true);
  for (int i = 0; i < 3; ++i) {
    const XASubPath* child = path.GetSubPath(i);
    EXPECT_EQ(child->GetPageNumber(), 2) << i;
    EXPECT_EQ(child->GetParent(), &container) << i;
    EXPECT_TRUE(child->GetMark()) << i;
  }
  // The container is declared after the path and so is destroyed first; the path and its sub-paths
  // must not keep pointing to it.
  path.SetParent(nullptr);

  // Painted until mapped: a clip path's elements paint nothing.
  EXPECT_TRUE(path.HasFill());
  EXPECT_FALSE(path.HasStroke());
  EXPECT_TRUE(path.GetSubPath(1)->HasFill());
  path.SetMapped(true);
  EXPECT_TRUE(path.GetSubPath(2)->IsMapped());
  EXPECT_FALSE(path.HasFill());
  EXPECT_FALSE(path.GetSubPath(1)->HasFill());
}

TEST_F(PathElementTest, ThePathIsSelectedWhenAnyChildIs) {
  OpenThreeSubPaths();
  XAPath path(HostPath(0));
  EXPECT_FALSE(path.TopBit());
  // Selection is a stack of bits. The path counts as selected through this sub-path alone, while
  // its own stack stays 0.
  path.GetSubPath(1)->PushBit(true);  // the path's own bit was never pushed
  EXPECT_TRUE(path.TopBit());
  EXPECT_EQ(path.GetBitStack(), 0);
  // The push goes to the sub-paths as well. If it set only the path's own bit, the true bit on
  // sub-path 1 would still make the path selected.
  path.PushBit(false);
  EXPECT_FALSE(path.TopBit());
  path.PopBit();
  EXPECT_TRUE(path.TopBit());  // the child's own selection is back on top
  EXPECT_EQ(path.GetSubPath(0)->GetBitStack(), 0);
}

TEST_F(PathElementTest, WalksSeeThePathOrItsSubPaths) {
  OpenThreeSubPaths();
  XAPath path(HostPath(0));
  struct Case {
    uint32_t mask;
    bool whole;
    std::string execute, undo;
  };
  // Execute calls the path when the mask has its kind and the visitor takes whole paths, and
  // otherwise the sub-paths if their kind is in the mask. Undo and redo look only for the path
  // kind: the second case executes three sub-paths but undoes one path, and the third undoes
  // nothing.
  for (const Case& c : {Case{kPathKind, true, "P", "U"}, Case{kPathKind | kSubPathKind, false, "SSS", "U"},
                        Case{kSubPathKind, true, "SSS", ""}, Case{0, true, "", ""}}) {
    PathRecorder execute(c.mask, c.whole), undo(c.mask, c.whole), redo(c.mask, c.whole);
    path.AcceptExecute(execute);
    path.AcceptUndo(undo);
    path.AcceptRedo(redo);
    std::string e, u, r;
    for (auto& [what, element] : execute.seen) e += what;
    for (auto& [what, element] : undo.seen) u += what;
    for (auto& [what, element] : redo.seen) r += what;
    EXPECT_EQ(e, c.execute) << c.mask;
    EXPECT_EQ(u, c.undo) << c.mask;
    EXPECT_EQ(r, c.undo.empty() ? "" : "R") << c.mask;
    if (e == "SSS") {
      // The sub-paths come in path order, so the third call is for sub-path 2.
      EXPECT_EQ(execute.seen[2].second, path.GetSubPath(2));
    }
  }
  // A sub-path is always visited, whatever the mask.
  PathRecorder none(0, false);
  // Called directly on the sub-path, no mask is asked; the filtering is done by the path that
  // hands the walk down.
  path.GetSubPath(0)->AcceptUndo(none);
  path.GetSubPath(0)->AcceptRedo(none);
  ASSERT_EQ(none.seen.size(), 2u);
  EXPECT_EQ(none.seen[0].first, 'u');
}

TEST_F(PathElementTest, CopyOfTheSelectedSubPaths) {
  OpenThreeSubPaths();
  // A shift of 100 in x, kept in the element's matrix and not in the path data, so the copy has to
  // take over both.
  PDEElementSetMatrix(Element(0), ASFixedMatrix{fixedOne, 0, 0, fixedOne, 100 * fixedOne, 0});
  XAPath path(HostPath(0), 3);
  path.GetSubPath(0)->PushBit(true);
  // A pushed false bit leaves the sub-path unselected, just as no push would.
  path.GetSubPath(1)->PushBit(false);
  path.GetSubPath(2)->PushBit(true);
  path.SetVisible(false);  // the copy still takes the real matrix
  std::unique_ptr<XAPath> copy(path.CopySelectedSubPaths());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetHostPath(), path.GetHostPath());
  EXPECT_EQ(copy->GetSubPathCount(), 2);
  EXPECT_EQ(copy->GetPageNumber(), 3);
  // Four corners of the first rectangle and two ends of the line; the middle rectangle was left
  // out.
  EXPECT_EQ(copy->CountNodes(), 4 + 2);
  EXPECT_EQ(Matrix(copy->GetHostPath()).h, 100 * fixedOne);
  EXPECT_EQ(CountSubPaths(path.GetHostPath()), 3);  // the original keeps its data
  ASFixedRect box;
  copy->GetBBox(box);
  // The data runs from x = 0 in the rectangle to x = 50 at the end of the line; shifted by 100
  // that gives 100 and 150.
  EXPECT_EQ(FixedToDouble(box.left), 100);
  EXPECT_EQ(FixedToDouble(box.right), 150);
  // The caller's reference on the host copy.
  PDERelease(copy->GetHostPath());
  // Showing the path again takes its host element off the parking matrix before the test ends.
  path.SetVisible(true);
}

TEST_F(PathElementTest, SubPathsArePartsOfTheContainersPathChild) {
  // Two paint operators make two host elements: the first with two sub-paths, the second with one.
  OpenPage("", "0 0 10 10 re 20 0 10 10 re f 40 0 10 10 re f");
  ASSERT_EQ(PDEContentGetNumElems(content), 2);
  TestContent c(content);
  for (int i = 0; i < 2; ++i) {
    auto* path = new XAPath(HostPath(i), 0);
    path->SetParent(&c);
    c.Children().Append(path);
  }
  auto* two = static_cast<XAPath*>(c.Children().At(0));
  auto* one = static_cast<XAPath*>(c.Children().At(1));
  // A child is addressed by its index in the container and a part within it. Part -1 gives the
  // first sub-path, a part past the end gives null, and kWholeElement gives the path itself.
  EXPECT_EQ(c.GetChild(0, 1), two->GetSubPath(1));
  EXPECT_EQ(c.GetChild(0, -1), two->GetSubPath(0));
  EXPECT_EQ(c.GetChild(1, -1), one->GetSubPath(0));
  EXPECT_EQ(c.GetChild(0, 2), nullptr);
  EXPECT_EQ(c.GetChild(kLastChild, kWholeElement), one);
  // The index is that of the path in the container, not the place within the path: the second
  // sub-path of child 0 answers 0.
  EXPECT_EQ(two->GetSubPath(1)->GetIndex(), 0);
  EXPECT_EQ(one->GetSubPath(0)->GetIndex(), 1);
  EXPECT_EQ(one->GetSubPath(0)->GetParent(), &c);

  GPtrArray related;
  // The related elements of a sub-path are its siblings in the same path, without itself.
  two->GetSubPath(1)->AddRelatedElements(nullptr, related);
  ASSERT_EQ(related.Count(), 1);
  EXPECT_EQ(related[0], two->GetSubPath(0));

  // A stand-alone sub-path goes in as a path of its own.
  PDEPath fresh = static_cast<PDEPath>(PDEElementCopy(Element(1), 0));
  // The sub-path holds a reference of its own on the host path, so the one from the copy can be
  // released at once.
  auto* alone = new XASubPath(fresh);
  PDERelease(fresh);
  EXPECT_EQ(alone->GetIndex(), 0);
  int32_t index = kLastChild;
  // kLastChild appends. The container wraps the sub-path in a new path and puts the same host
  // element into the page content, so both sides grow to three.
  c.Insert(alone, index, kWholeElement);
  ASSERT_EQ(c.GetCount(), 3);
  auto* made = static_cast<XAPath*>(c.GetChild(2, kWholeElement));
  EXPECT_EQ(made->GetKind(), kPathKind);
  EXPECT_EQ(made->GetSubPath(0), alone);
  EXPECT_EQ(alone->GetIndex(), 2);
  EXPECT_EQ(c.GetHostElement(2), alone->GetHostElement());

  // Removing one of two sub-paths leaves the path; the last one takes it.
  XAElement* second = two->GetSubPath(1);
  // The index goes both ways: kLookUpIndex has the container search for the element, and the place
  // found, here 0, is written back.
  index = kLookUpIndex;
  c.Remove(second, index);
  // Remove only detaches the sub-path; from here on it belongs to the caller. Delete, used below,
  // destroys it and sets the pointer to null.
  std::unique_ptr<XAElement> owned(second);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(c.GetCount(), 3);
  EXPECT_EQ(two->GetSubPathCount(), 1);
  // The only sub-path left stands for the whole path, so it has no part number and answers -1.
  EXPECT_EQ(two->GetSubPath(0)->GetSubIndex(), -1);
  XAElement* last = one->GetSubPath(0);
  index = kLookUpIndex;
  // With its last sub-path the path goes too, along with its host element: three children become
  // two on both sides. The variable one must not be used after this.
  c.Delete(last, index);
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_EQ(c.GetHostCount(), 2);
}

TEST_F(PathElementTest, OnlyTheFirstSubPathTakesThePatternAlong) {
  const char* tiles =
      "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >> "
      "/Length 16 >>\nstream\n0 0 5 5 re f    \nendstream";
  // Reads the x shift, the fifth number of the pattern's Matrix. A pattern without a Matrix counts
  // as 0, which is how the tile starts out.
  auto patternShift = [&](XAElement& e) {
    XAColor fill(0.0);
    e.GetFillColor(fill);
    CosObj pattern = CosNewNull();
    PDEPatternGetCosObj(fill.GetSpec().pattern, &pattern);
    // A tiling pattern is a stream and carries its keys in the stream's dictionary; other patterns
    // are plain dictionaries.
    CosObj dict = CosObjGetType(pattern) == CosStream ? CosStreamDict(pattern) : pattern;
    CosObj matrix = Get(dict, "Matrix");
    return CosObjGetType(matrix) == CosArray ? CosNumberValue(CosArrayGet(matrix, 4)) : 0.0;
  };
  const double t[6] = {1, 0, 0, 1, 10, 0};
  OpenPage("/Pattern << /P0 5 0 R >>", "/Pattern cs /P0 scn 0 0 100 100 re 200 0 50 50 re f", {tiles});
  XAPath path(HostPath(0));
  // Both sub-paths share the fill of one host element. If each took the pattern along, moving both
  // by 10 would shift it by 20, so only the first does.
  path.GetSubPath(1)->ConcatMatrix(t);
  EXPECT_EQ(patternShift(*path.GetSubPath(1)), 0);  // the pattern stays
  EXPECT_TRUE(path.GetSubPath(0)->ConcatMatrix(t));
  // Read through the second sub-path, the shift is 10 as well, since the fill is shared.
  EXPECT_NEAR(patternShift(*path.GetSubPath(1)), 10, 1e-4);
  ClosePage();

  // A whole-part transform of a hidden path is kept for when it shows.
  OpenPage("", "0 0 100 100 re f");
  XAPath hidden(HostPath(0));
  hidden.SetVisible(false);
  hidden.GetSubPath(0)->ConcatMatrix(t);
  // While hidden, the host element stays at the parking matrix; the shift of 10 is only remembered
  // and turns up in the matrix once the path shows.
  EXPECT_EQ(Matrix(Element(0)).h, kParkingMatrix.h);
  hidden.SetVisible(true);
  EXPECT_EQ(Matrix(Element(0)).h, 10 * fixedOne);
}

TEST_F(PathElementTest, ColourAtAPointIsTheStrokesOnTheStroke) {
  // The 10 wide stroke covers x from 45 to 55 at the rectangle's left edge, so (50, 100) lies on
  // the red stroke and (100, 100) well inside the blue fill. The green line is only stroked.
  OpenPage("", "0 0 1 rg 1 0 0 RG 10 w 50 50 100 100 re B 0 1 0 RG 200 0 m 300 0 l S");
  XAPath both(HostPath(0));
  XAPath stroked(HostPath(1));
  struct Case {
    XAPath* path;
    double x, y;
    // Blue stands before green here, unlike the components, which come as red, green, blue: the 0,
    // 1, 0 of the first case means blue.
    double red, blue, green;
  };
  for (const Case& c : {Case{&both, 100, 100, 0, 1, 0}, Case{&both, 50, 100, 1, 0, 0}, Case{&stroked, 250, 0, 0, 0, 1}}) {
    // 0.5 and the -1 below are values no case expects, so an answer that was never written fails
    // the checks.
    XAColor color(0.5);
    int32_t overprint = -1;
    // A rectangle without width or height serves as the point.
    const ASFixedRect at = Rect(c.x, c.y, c.x, c.y);
    EXPECT_TRUE(c.path->GetSubPath(0)->GetColorIn(color, overprint, at));
    ASSERT_EQ(color.GetFamily(), kColorFamilyDeviceRGB) << c.x;
    EXPECT_DOUBLE_EQ(color.GetComponent(0), c.red) << c.x;
    EXPECT_DOUBLE_EQ(color.GetComponent(1), c.green) << c.x;
    EXPECT_DOUBLE_EQ(color.GetComponent(2), c.blue) << c.x;
    EXPECT_EQ(overprint, 1) << c.x;  // not stated in an ExtGState
  }
  EXPECT_EQ(PDEPathGetPaintOp(HostPath(0)), kPDEStroke | kPDEFill);  // put back
  // The path answers with its first sub-path; mapped paths paint nothing.
  XAColor color(0.5);
  EXPECT_TRUE(both.GetColorIn(color, Rect(100, 100, 100, 100)));
  both.SetMapped(true);
  EXPECT_FALSE(both.GetSubPath(0)->GetColorIn(color, Rect(100, 100, 100, 100)));
  // The path still returns true although its first sub-path reported no colour, so the two results
  // do not mean the same.
  EXPECT_TRUE(both.GetColorIn(color, Rect(100, 100, 100, 100)));
}

TEST_F(PathElementTest, ColourAtAPointOfAShadingPatternIsTheShadings) {
  OpenPage("/Pattern << /P0 5 0 R >>", "/Pattern cs /P0 scn 0 0 100 100 re f",
           {"<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
            "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>"});
  XAPath path(HostPath(0));
  XAColor color(0.5);
  int32_t overprint = -1;
  // The axis runs from x = 0, red, to x = 100, blue, and exponent 1 makes the change linear. A
  // quarter of the way along, at x = 25, red is 0.75 and blue 0.25.
  ASSERT_TRUE(path.GetSubPath(0)->GetColorIn(color, overprint, Rect(25, 50, 25, 50)));
  ASSERT_EQ(color.GetFamily(), kColorFamilyDeviceRGB);
  EXPECT_NEAR(color.GetComponent(0), 0.75, 0.01);
  EXPECT_NEAR(color.GetComponent(2), 0.25, 0.01);
}

TEST_F(PathElementTest, OnlyTheSubPathsHoldTheClip) {
  OpenPage("", "q 0 0 50 50 re W n 0 0 10 10 re 20 0 10 10 re f Q");
  ASSERT_EQ(PDEContentGetNumElems(content), 1);
  PDEClip host = PDEElementGetClip(Element(0));
  ASSERT_NE(host, nullptr);
  TestContent page(content);
  XAElementMap* map = page.GetElementMap();
  auto* clip = new XAClip(host, map, 0);
  XAPath path(HostPath(0));
  // The result tells whether the clip let go was deleted by it. Nothing was held before, so it is
  // false.
  EXPECT_FALSE(path.SetClip(clip));
  EXPECT_EQ(path.GetClip(), clip);
  EXPECT_EQ(path.GetSubPath(1)->GetClip(), clip);
  // The map counts the holders of a clip. If the path were counted beside its sub-paths, their
  // release would not bring the count to zero.
  EXPECT_EQ(map->GetClipRefCount(clip), 2);  // the two sub-paths, not the path
  EXPECT_TRUE(path.SetClip(nullptr));  // the last sub-path's release deletes it
  EXPECT_EQ(map->FindClip(host), nullptr);
  EXPECT_EQ(path.GetClip(), nullptr);
}

TEST_F(PathElementTest, APathWithoutSubPathsStillHoldsItsClip) {
  // Its sub-paths go, one deleted and one detached: the path, still naming
  // the clip, keeps it alive in the map until it lets go itself, by a new
  // clip or by its end.
  OpenPage("", "q 0 0 50 50 re W n 0 0 10 10 re 20 0 10 10 re f Q");
  PDEClip host = PDEElementGetClip(Element(0));
  ASSERT_NE(host, nullptr);
  TestContent page(content);
  XAElementMap* map = page.GetElementMap();
  for (bool letGoByEnd : {false, true}) {
    // A new clip for each round, since the one before was deleted when the path let it go.
    auto* clip = new XAClip(host, map, 0);
    // Each round on a copy of the page's path of two sub-paths.
    auto copy = static_cast<PDEPath>(PDEElementCopy(Element(0), 0));
    auto path = std::make_unique<XAPath>(copy, 0);
    PDERelease(copy);
    ASSERT_EQ(path->GetSubPathCount(), 2);
    path->SetClip(clip);
    path->DeleteSubPath(1);
    std::unique_ptr<XASubPath> detached(path->DetachSubPath(0));
    // A detached sub-path keeps its hold on the clip, so it has to give that up before the path
    // can be the last holder.
    detached->SetClip(nullptr);
    ASSERT_EQ(path->GetSubPathCount(), 0);
    ASSERT_EQ(map->FindClip(host), clip);
    // The one remaining hold is the path's own, taken over when it ran out of sub-paths.
    EXPECT_EQ(map->GetClipRefCount(clip), 1);
    EXPECT_EQ(path->GetClip(), clip);
    if (letGoByEnd) path.reset();
    else EXPECT_TRUE(path->SetClip(nullptr));
    EXPECT_EQ(map->FindClip(host), nullptr);
  }
}

TEST_F(PathElementTest, CrossedFrameIsTheOutlineWhereThePathReallyIs) {
  OpenPage("", "0 0 50 50 re f");
  PDEElementSetMatrix(Element(0), ASFixedMatrix{fixedOne, 0, 0, fixedOne, 100 * fixedOne, 0});
  AVDoc av = AVDocOpenFromPDDoc(pageDoc, "frame");
  ASSERT_NE(av, nullptr);
  AVPageView view = AVDocGetPageView(av);
  AVPlatformPort* port = AVPageViewAcquireMachinePort(view);
  HDC dc = port->deviceContext;
  AVPageViewReleaseMachinePort(view, port);
  // Looks for a recorded point at the device position of a page point. x must match exactly; y may
  // be off by one.
  auto drawnAt = [&](double x, double y) {
    const ASFixedPoint p{DoubleToFixed(x), DoubleToFixed(y)};
    ASInt32 dx = 0, dy = 0;
    PageViewPointToDevice(view, &p, &dx, &dy);
    for (const WinGdiRecord& r : WinGdiDrawing(dc))
      for (const POINT& q : r.points)
        if (q.x == dx && std::abs(q.y - dy) <= 1) return true;  // the feedback rounds y its own way
    return false;
  };
  XAPath path(HostPath(0));
  const FeedbackColor pen{0, 0, 1};
  path.SetHidden(true);  // parked, yet drawn where it is
  // Earlier drawing is dropped so that only the frame's points can match.
  WinGdiClearDrawing(dc);
  path.DrawCrossedFrame(view, pen, 0);
  // The rectangle's corner (50, 50) shifted by 100. A frame drawn from the path data alone would
  // put that corner at (50, 50), and one drawn from the parking matrix would miss both.
  EXPECT_TRUE(drawnAt(150, 50));
  EXPECT_FALSE(drawnAt(50, 50));
  // Drawing must not leave the real matrix behind, or the hidden path would appear on the page.
  EXPECT_EQ(Matrix(Element(0)).h, kParkingMatrix.h);
  // Hidden and invisible are separate states: a hidden path still gets its frame, an invisible one
  // does not.
  path.SetHidden(false);
  path.SetVisible(false);  // invisible paths draw nothing
  WinGdiClearDrawing(dc);
  path.DrawCrossedFrame(view, pen, 0);
  EXPECT_TRUE(WinGdiDrawing(dc).empty());
  path.SetVisible(true);
  // true closes the document without saving or asking.
  AVDocClose(av, true);
}

}  // namespace
