// The graphic element's identity, hiding, matrix and hit tests over elements
// of real pages; what a viewer shows of the saved page is judged by poppler.
#include <memory>

#include "pdfmodel/elements/XAShadingElement.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XATextRun.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

namespace {

class ElementGeometryTest : public ElementTest {
 protected:
  // A black square (50, 50, 100, 100) and a gray one (120, 50, 170, 100).
  void OpenSquares() {
    // The operands of re are x, y, width and height, so each square ends 50 units after its start.
    OpenPage("", "0 g 50 50 50 50 re f 0.5 g 120 50 50 50 re f");
    ASSERT_EQ(PDEContentGetNumElems(content), 2);
  }
};

TEST_F(ElementGeometryTest, HideStatesParkUntilBothAreLifted) {
  OpenSquares();
  const ASFixedMatrix real = Matrix(Element(0));
  XAElement e(Element(0), 0);
  e.SetHidden(true);
  // The second call must not take the parking matrix for the real one, or showing the element
  // would leave it parked.
  e.SetHidden(true);
  EXPECT_TRUE(Same(Matrix(Element(0)), kParkingMatrix));
  e.SetHidden(false);
  EXPECT_TRUE(Same(Matrix(Element(0)), real));

  // Hidden and invisible are separate states that share one parking place; lifting one must not
  // bring the element back while the other holds.
  e.SetHidden(true);
  e.SetVisible(false);
  e.SetHidden(false);
  EXPECT_TRUE(Same(Matrix(Element(0)), kParkingMatrix));  // still invisible
  EXPECT_FALSE(e.IsVisible());
  EXPECT_FALSE(e.IsHidden());
  e.SetVisible(true);
  EXPECT_TRUE(Same(Matrix(Element(0)), real));
  EXPECT_EQ(e.GetFlags() & 0x6, 0);
}

TEST_F(ElementGeometryTest, ParkedElementAnswersItsRealGeometry) {
  OpenSquares();
  XAElement e(Element(0), 0);
  ASFixedRect before;
  e.GetBBox(before);
  // From here on the host element sits at the parking place, so each answer below must come from
  // its real matrix.
  e.SetHidden(true);
  ASFixedRect during;
  e.GetBBox(during);
  EXPECT_EQ(during.left, before.left);
  EXPECT_EQ(during.top, before.top);
  EXPECT_TRUE(Same(Matrix(Element(0)), kParkingMatrix));  // parked again after the query
  ASFixedMatrix m;
  e.GetMatrix(m);
  EXPECT_EQ(m.a, fixedOne);
  EXPECT_TRUE(e.HitTest(Rect(40, 40, 110, 110), 0, false));  // inside, without the host
  EXPECT_TRUE(e.HostHitTest(Rect(60, 60, 61, 61), 0));
  // This rectangle lies around (-1000, -1000), where the host element stands while it is hidden.
  EXPECT_FALSE(e.HostHitTest(Rect(-1005, -1005, -995, -995), 0));  // not where it is parked
  EXPECT_TRUE(Same(Matrix(Element(0)), kParkingMatrix));
}

TEST_F(ElementGeometryTest, ConcatMatrixOnAParkedElementMovesItWhenShown) {
  OpenSquares();
  XAElement e(Element(0), 0);
  e.SetHidden(true);
  const double t[6] = {1, 0, 0, 1, 10, 20};
  // The host keeps the parking matrix while the change goes into the real one. The translation by
  // (10, 20) shows later: left 50 becomes 60 and bottom 50 becomes 70.
  e.ConcatMatrix(t);
  EXPECT_TRUE(Same(Matrix(Element(0)), kParkingMatrix));
  e.SetHidden(false);
  ASFixedRect box;
  e.GetBBox(box);
  EXPECT_NEAR(FixedToDouble(box.left), 60, 0.01);
  EXPECT_NEAR(FixedToDouble(box.bottom), 70, 0.01);
}

// A hidden element whose node goes away must not stay parked: the saved page
// shows it where it was.
TEST_F(ElementGeometryTest, DestroyedHiddenElementIsSavedInPlace) {
  OpenSquares();
  const ASFixedMatrix real = Matrix(Element(0));
  {
    XAElement hidden(Element(0), 0);
    hidden.SetHidden(true);
    // This element has both states set; its destructor must undo them together when the block
    // ends.
    auto invisible = std::make_unique<XAElement>(Element(1), 0);
    invisible->SetVisible(false);
    invisible->SetHidden(true);
  }
  EXPECT_TRUE(Same(Matrix(Element(0)), real));
  // Both wrappers are gone by now, so the saved page shows what their destructors left in the
  // host.
  SaveAndRender();
  EXPECT_LT(GrayAt(75, 75), 10);               // the black square
  // Gray 0.5 comes out as about 128 of 255, with 2 allowed for rounding.
  EXPECT_NEAR(GrayAt(145, 75), 128, 2);        // the gray one
  EXPECT_GT(GrayAt(110, 75), maxGray - 2);     // and nothing between
}

TEST_F(ElementGeometryTest, BoxTestsCountEdgesAsInsideAndNotDisjoint) {
  OpenSquares();
  XAElement e(Element(0), 0);
  struct Case {
    double l, b, r, t;
    bool outside, inside;
  };
  // The element covers 50 to 100 both ways. A rectangle that touches it only at (100, 100) is not
  // outside, an equal one holds it, and one from 60 to 70 within it is neither outside nor holding
  // it.
  for (const Case& c : {Case{50, 50, 100, 100, false, true}, Case{100, 0, 120, 40, true, false},
                        Case{100, 100, 120, 120, false, false}, Case{0, 0, 200, 200, false, true},
                        Case{60, 60, 70, 70, false, false}}) {
    EXPECT_EQ(e.IsOutside(Rect(c.l, c.b, c.r, c.t)), c.outside) << c.l << " " << c.b;
    EXPECT_EQ(e.IsInside(Rect(c.l, c.b, c.r, c.t)), c.inside) << c.l << " " << c.b;
  }
  // Overlapping without lying inside: rough answers true without the host,
  // the host looks at the painted area.
  struct Rough : XAElement {
    using XAElement::XAElement;
    // Always says no and counts the questions, so a true answer from HitTest cannot have come from
    // here.
    bool HostHitTest(const ASFixedRect&, int32_t) override {
      ++hostAsked;
      return false;
    }
    int hostAsked = 0;
  } rough(Element(0), 0);
  EXPECT_TRUE(rough.HitTest(Rect(90, 90, 110, 110), 0, true));
  EXPECT_EQ(rough.hostAsked, 0);
  // The rectangle from 90 to 110 overlaps the box without holding it, so only the exact test has
  // to ask the host, and it takes over the host's no.
  EXPECT_FALSE(rough.HitTest(Rect(90, 90, 110, 110), 0, false));
  EXPECT_EQ(rough.hostAsked, 1);
}

TEST_F(ElementGeometryTest, ContainerSpaceUndoesTheContainerMatrix) {
  OpenSquares();
  TestContent container(content);
  XAElement e(Element(0), 0);
  e.SetParent(&container);
  // A container scaled by 2: a translation of 10 in its outer space is 5 in
  // its own.
  container.SetMatrix(ASFixedMatrix{2 * fixedOne, 0, 0, 2 * fixedOne, 0, 0});
  double t[6] = {1, 0, 0, 1, 10, 0};
  // The change is carried through the container's matrix and back: a point p becomes 2p, then 2p +
  // 10, then p + 5. The scale stays 1 and the translation becomes 5.
  e.ToContainerSpace(t);
  EXPECT_DOUBLE_EQ(t[0], 1);
  EXPECT_DOUBLE_EQ(t[4], 5);
  ASFixedMatrix f{fixedOne, 0, 0, fixedOne, 10 * fixedOne, 0};
  e.ToContainerSpaceFixed(f);
  EXPECT_EQ(f.h, 5 * fixedOne);
  // A singular container matrix counts its inverse as the identity: P x T.
  container.SetMatrix(ASFixedMatrix{0, 0, 0, 0, 0, 0});
  double u[6] = {1, 0, 0, 1, 10, 20};
  e.ToContainerSpace(u);
  // With the identity as inverse only the product is left: the zero matrix wipes out the linear
  // part, and the translation of T remains as (10, 20).
  for (double v : {u[0], u[1], u[2], u[3]}) EXPECT_DOUBLE_EQ(v, 0);
  EXPECT_DOUBLE_EQ(u[4], 10);
  EXPECT_DOUBLE_EQ(u[5], 20);
  // The page box goes through the container's matrix.
  container.SetMatrix(ASFixedMatrix{fixedOne, 0, 0, fixedOne, 5 * fixedOne, 0});
  double box[4];
  e.GetPageBBox(box);
  // The left edge 50 and the right edge 100 each move by the container's translation of 5.
  EXPECT_NEAR(box[0], 55, 0.01);
  EXPECT_NEAR(box[2], 105, 0.01);
  EXPECT_EQ(e.GetIndex(), -1);  // the container does not list it
  XAElement orphan(Element(1));
  EXPECT_EQ(orphan.GetIndex(), -1);
  EXPECT_EQ(orphan.GetMapParents(), nullptr);
}

TEST_F(ElementGeometryTest, PatternFillFollowsTheMatrix) {
  OpenPage("/Pattern << /P0 5 0 R >>",
           "/Pattern cs /P0 scn 0 0 100 100 re f",
           {"<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >> "
            "/Length 16 >>\nstream\n0 0 5 5 re f    \nendstream"});
  XASubPath path(static_cast<PDEPath>(Element(0)), 0);
  const double t[6] = {1, 0, 0, 1, 10, 20};
  // Pattern cells are not placed by the element's matrix, so the pattern needs a matrix of its own
  // changed or the cells would stay behind. True means that this step was taken.
  EXPECT_TRUE(path.ConcatMatrix(t));
  XAColor fill(0.0);
  path.GetFillColor(fill);
  ASSERT_EQ(fill.GetFamily(), kColorFamilyPattern);
  CosObj pattern = CosNewNull();
  PDEPatternGetCosObj(fill.GetSpec().pattern, &pattern);
  // A tiling pattern is a stream, and its Matrix sits in the stream's dictionary.
  CosObj dict = CosObjGetType(pattern) == CosStream ? CosStreamDict(pattern) : pattern;
  CosObj matrix = Get(dict, "Matrix");
  ASSERT_EQ(CosObjGetType(matrix), CosArray);
  // The pattern had no Matrix, which counts as the identity, so the result is the change itself.
  const double expected[6] = {1, 0, 0, 1, 10, 20};
  for (ASInt32 i = 0; i < 6; ++i) EXPECT_NEAR(CosNumberValue(CosArrayGet(matrix, i)), expected[i], 1e-4);
  // The element moved as well.
  ASFixedRect box;
  path.GetBBox(box);
  EXPECT_NEAR(FixedToDouble(box.left), 10, 0.01);
  // A plain colour has no pattern step.
  ClosePage();
  OpenSquares();
  XASubPath plain(static_cast<PDEPath>(Element(0)), 0);
  EXPECT_FALSE(plain.ConcatMatrix(t));
}

// A text run's pattern follows a change of its matrix where the run paints
// with it (filled, stroked); an invisible run and runs in plain colours have
// no pattern step.
TEST_F(ElementGeometryTest, ATextRunsPatternFollowsTheMatrixWhereItPaintsWithIt) {
  OpenPage("/Pattern << /P0 5 0 R >> /Font << /F1 6 0 R >>",
           "/Pattern cs /P0 scn /Pattern CS /P0 SCN BT /F1 20 Tf 10 10 Td (A) Tj 1 Tr (B) Tj 3 Tr (C) Tj ET "
           "0 g 0 G BT /F1 20 Tf 0 Tr 10 50 Td (D) Tj 1 Tr (E) Tj ET",
           {"<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >> "
            "/Length 16 >>\nstream\n0 0 5 5 re f    \nendstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  ASSERT_EQ(PDEContentGetNumElems(content), 2);
  struct Case {
    int text, run;
    bool follows;
  };
  const double t[6] = {1, 0, 0, 1, 10, 20};
  // Text 0 has a filled, a stroked and an invisible run, all with the pattern set as current
  // colour; text 1 has a filled and a stroked run in plain gray.
  for (const Case c : {Case{0, 0, true}, Case{0, 1, true}, Case{0, 2, false}, Case{1, 0, false}, Case{1, 1, false}}) {
    ASSERT_GT(PDETextGetNumRuns(static_cast<PDEText>(Element(c.text))), c.run);
    XATextRun run(static_cast<PDEText>(Element(c.text)), c.run);
    EXPECT_EQ(run.ConcatMatrix(t), c.follows) << c.text << " " << c.run;
    if (!c.follows) continue;
    XAColor paint(0.0);
    // Reads the colour the run paints with: run 0 is filled, run 1 stroked.
    if (c.run == 0) run.GetFillColor(paint); else run.GetStrokeColor(paint);
    ASSERT_EQ(paint.GetFamily(), kColorFamilyPattern);
    CosObj pattern = CosNewNull();
    PDEPatternGetCosObj(paint.GetSpec().pattern, &pattern);
    CosObj matrix = Get(CosObjGetType(pattern) == CosStream ? CosStreamDict(pattern) : pattern, "Matrix");
    ASSERT_EQ(CosObjGetType(matrix), CosArray);
    // Both runs start from the same P0. Had the first change gone into that shared pattern, the
    // second run would read a translation of (20, 40) and not (10, 20).
    for (ASInt32 i = 0; i < 6; ++i) EXPECT_NEAR(CosNumberValue(CosArrayGet(matrix, i)), t[i], 1e-4);
  }
}

TEST_F(ElementGeometryTest, ReplacedHostElementTakesTheOldPlaceAndClip) {
  // Only the first square is painted under a clip; Q ends it before the second.
  OpenPage("", "q 0 0 200 100 re W n 0 g 50 50 50 50 re f Q 0.5 g 120 50 50 50 re f");
  ASSERT_EQ(PDEContentGetNumElems(content), 2);
  PDEClip clip = PDEElementGetClip(Element(0));
  ASSERT_NE(clip, nullptr);
  TestContent container(content);
  container.Build();
  XAElement* first = container.Children().At(0);
  // Hidden first, so that the replacement is made while the old element is parked.
  first->SetHidden(true);
  PDEElement replacement = PDEElementCopy(Element(1), 0);
  // The old element comes back to the caller, who must release it. It returns unparked and without
  // the clip, which the replacement has taken over.
  PDEElement old = first->ReplaceHostElement(replacement);
  EXPECT_EQ(PDEContentGetElem(content, 0), replacement);
  EXPECT_EQ(PDEElementGetClip(replacement), clip);
  EXPECT_EQ(PDEElementGetClip(old), nullptr);
  EXPECT_TRUE(Same(Matrix(replacement), kParkingMatrix));  // its own matrix is parked
  EXPECT_FALSE(Same(Matrix(old), kParkingMatrix));
  first->SetHidden(false);
  // Showing the element gives the replacement its own matrix back, not the parking matrix or the
  // old element's.
  EXPECT_EQ(Matrix(replacement).a, fixedOne);
  PDERelease(old);

  // Without a page the host content is left alone.
  XAElement loose(Element(1), -1);
  PDEElement other = PDEElementCopy(Element(1), 0);
  PDEElement back = loose.ReplaceHostElement(other);
  EXPECT_EQ(back, Element(1));
  EXPECT_EQ(PDEContentGetElem(content, 1), back);
  EXPECT_EQ(loose.GetHostElement(), other);
  PDERelease(back);
}

TEST_F(ElementGeometryTest, BlackCopyAndDetachedCloneLeaveTheClipOff) {
  OpenPage("", "q 0 0 80 80 re W n 1 0 0 RG 0 1 0 rg 50 50 50 50 re B Q");
  XASubPath path(static_cast<PDEPath>(Element(0)), 0);
  PDEElement black = path.CopyHostInBlack();
  ASSERT_NE(black, nullptr);
  EXPECT_EQ(PDEElementGetClip(black), nullptr);
  PDEGraphicState gs;
  PDEElementGetGState(black, &gs, sizeof gs);
  // The path is filled green and stroked red, so both colours must have been turned to black.
  for (const PDEColorSpec* spec : {&gs.fillColorSpec, &gs.strokeColorSpec}) {
    // Starts as a colour without a family, so the gray found below can only come from the
    // specification.
    XAColor c(-1.0);
    c.InitFrom(*spec);
    EXPECT_EQ(c.GetFamily(), kColorFamilyDeviceGray);
    EXPECT_EQ(c.GetGray(), 0);
  }
  PDERelease(black);

  path.SetHidden(true);
  // The clone belongs to the caller. It has a host element of its own at the real place, while the
  // original stays hidden and clipped.
  std::unique_ptr<XAElement> clone(path.CloneDetached());
  EXPECT_NE(clone->GetHostElement(), path.GetHostElement());
  EXPECT_EQ(PDEElementGetClip(clone->GetHostElement()), nullptr);
  EXPECT_EQ(clone->GetHostClip(), nullptr);
  EXPECT_NE(path.GetHostClip(), nullptr);
  EXPECT_TRUE(path.IsHidden());
  EXPECT_TRUE(Same(Matrix(path.GetHostElement()), kParkingMatrix));
  EXPECT_FALSE(Same(Matrix(clone->GetHostElement()), kParkingMatrix));
  EXPECT_TRUE(clone->IsKindOf(kSubPathKind));
}

TEST_F(ElementGeometryTest, DestroyedHiddenShadingGetsItsBoxBack) {
  OpenRectangleAndShadingPage();
  CosObj shading = CosNewNull();
  PDEShadingGetCosObj(Element(1), &shading);
  {
    // Hiding a shading puts a BBox into its dictionary, and that would be saved with the page if
    // the destructor did not take it out again.
    XAShadingElement e(Element(1));
    e.SetHidden(true);
    EXPECT_TRUE(CosDictKnown(shading, ASAtomFromString("BBox")));  // the tiny box
  }
  EXPECT_FALSE(CosDictKnown(shading, ASAtomFromString("BBox")));  // it had none
}

TEST_F(ElementGeometryTest, KindsAndAcceptOfTheElementClasses) {
  OpenRectangleAndShadingPage();
  XAElement plain(Element(0), 3);
  XASubPath sub(static_cast<PDEPath>(Element(0)), 0);
  XAShadingElement shading(Element(1));
  EXPECT_EQ(plain.GetPageNumber(), 3);
  for (const XANode* n : {static_cast<const XANode*>(&plain), static_cast<const XANode*>(&sub),
                          static_cast<const XANode*>(&shading)}) {
    EXPECT_TRUE(n->IsKindOf(kElementKind));
    EXPECT_TRUE(n->IsKindOf(kNodeKind));
    // Meeting one bit of a combined mask is not enough; this fails even for the sub path, which is
    // an element.
    EXPECT_FALSE(n->IsKindOf(kElementKind | kPathKind));
  }
  // Equality goes by host element and kind: the other wrapper was made without page number 3 and
  // is still equal.
  EXPECT_TRUE(plain.Equals(XAElement(Element(0))));
  EXPECT_FALSE(plain.Equals(sub));  // another kind
  struct Visitor : XANodeVisitor {
    std::string seen;
    // Records s for a shading and a for anything else, so the string shows both the order of the
    // calls and the callback that was reached.
    void ExecuteAnyItem(XANode& n) override { seen += n.IsKindOf(kShadingElementKind) ? "s" : "a"; }
    void ExecuteSubPath(XAElement&) override { seen += "p"; }
  } v;
  plain.AcceptExecute(v);
  sub.AcceptExecute(v);
  shading.AcceptExecute(v);  // the shading callback forwards to any item
  EXPECT_EQ(v.seen, "aps");
}

}  // namespace

namespace {

// Adds the overlay page that elements are drawn on alone when a test asks for their pixels. It is
// made after the base class is set up and dropped before that is torn down.
class ElementRenderTest : public ElementGeometryTest {
 protected:
  void SetUp() override {
    ElementGeometryTest::SetUp();
    overlayPage = std::make_unique<ScopedOverlayPage>();
  }
  void TearDown() override {
    overlayPage.reset();
    ElementGeometryTest::TearDown();
  }
  std::unique_ptr<ScopedOverlayPage> overlayPage;
  static ASFixedPoint Point(double x, double y) { return ASFixedPoint{DoubleToFixed(x), DoubleToFixed(y)}; }
};

TEST_F(ElementRenderTest, ElementsAreDrawnAloneToSeeWhatTheyPaint) {
  // The third element is a level line: its path has no height, and only the stroke gives it
  // pixels.
  OpenPage("", "0 g 50 50 50 50 re f 1 g 120 50 50 50 re f 0 G 10 10 m 40 10 l S");
  ASSERT_EQ(PDEContentGetNumElems(content), 3);
  XASubPath black(static_cast<PDEPath>(Element(0)), 0), white(static_cast<PDEPath>(Element(1)), 0),
      line(static_cast<PDEPath>(Element(2)), 0);
  EXPECT_TRUE(black.HasVisiblePixels());
  EXPECT_TRUE(white.HasVisiblePixels());  // drawn in black, whatever its colour
  EXPECT_TRUE(line.HasVisiblePixels());
  EXPECT_TRUE(XAElement::PixelHitTest(Point(75, 75), Element(0)));
  EXPECT_FALSE(XAElement::PixelHitTest(Point(110, 75), Element(0)));
  // The corner from 90 to 100 is painted, so the rectangle is hit although most of it is empty.
  EXPECT_TRUE(XAElement::RenderTestRect(Rect(90, 90, 110, 110), Element(0)));
  EXPECT_FALSE(XAElement::RenderTestRect(Rect(0, 0, 40, 40), Element(0)));
  // The overlay holds nothing afterwards, and the page keeps its elements.
  PDEContent overlay = PDPageAcquirePDEContent(ScopedOverlayPage::Page(), gHostBinding.extension);
  EXPECT_EQ(PDEContentGetNumElems(overlay), 0);
  PDPageReleasePDEContent(ScopedOverlayPage::Page(), gHostBinding.extension);
  EXPECT_EQ(PDEContentGetNumElems(content), 3);
  // A path that paints nothing.
  PDEPathSetPaintOp(static_cast<PDEPath>(Element(2)), 0);
  EXPECT_FALSE(line.HasVisiblePixels());
  // Without a session there is no overlay to draw on.
  SetOverlayPageProc(nullptr);
  // The same square had pixels above; with no page to draw on the answer is false and not an
  // error.
  EXPECT_FALSE(black.HasVisiblePixels());
}

}  // namespace
