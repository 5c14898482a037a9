/*
 * Checks shading and tiling patterns taken from fill colours, shading elements on a page, and a
 * small table of byte records. The pattern tests write a page by hand, open it through the host
 * and wrap the fill colours or elements they find in the classes being tested. Expected colours
 * follow from a gray ramp whose value grows with x, so a wrong matrix shows up as a wrong gray.
 * Hiding a shading element is checked in the document itself, by reading the BBox of its shading
 * dictionary.
 */
#include "pdfmodel/resources/XAPatternRef.h"

#include "pdfmodel/elements/XAShadingElement.h"
#include "pdfmodel/resources/ByteRecordTable.h"
#include "pdfmodel/resources/XAColorSpaceSource.h"
#include "tests/pdfmodel/resources/shading/ShadingFixture.h"

namespace {

// Along this axis gray equals x / 100, so a sampled gray tells which x was looked up. The text
// holds bare entries, and each user adds the ShadingType and the enclosing brackets.
const char kGrayRamp[] =
    "/ColorSpace /DeviceGray /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";

class PatternTest : public ShadingTest {
 protected:
  // Page objects 5 and on: a shading pattern with Matrix and ExtGState, a
  // tiling pattern, a shading pattern of an unknown type, their shadings.
  void OpenPatternPage() {
    // The content paints three rectangles, so element 0 is filled with the shading pattern,
    // element 1 with the tiling and element 2 with the unknown type. The tiling's BBox has its
    // corners reversed, which gives the sorting something to do.
    OpenPage("/Pattern << /P0 5 0 R /T0 7 0 R /P8 8 0 R >>",
             "/Pattern cs /P0 scn 0 0 100 100 re f /T0 scn 0 0 50 50 re f /P8 scn 0 0 10 10 re f",
             {"<< /PatternType 2 /Shading 6 0 R /Matrix [2 0 0 2 0 0] /ExtGState << /CA 0.5 >> >>",
              std::string("<< /ShadingType 2 ") + kGrayRamp + " >>",
              "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [100 100 0 0] /XStep 10 /YStep 10 "
              "/Resources << /ExtGState << /G0 << /CA 1 >> >> >> /Length 0 >>\nstream\n\nendstream",
              std::string("<< /PatternType 2 /Shading << /ShadingType 8 ") + kGrayRamp + " >> >>"});
  }
  XAColor FillOf(int i) {
    PDEGraphicState gs;
    PDEElementGetGState(Element(i), &gs, sizeof gs);
    XAColor color(-1.0);
    color.InitFrom(gs.fillColorSpec);
    return color;
  }
  double CA(CosObj extGState) { return Number(Get(extGState, "CA")); }
};

TEST_F(PatternTest, ShadingPatternOfAFillAnswersItsColourAtAPoint) {
  OpenPatternPage();
  XAColor fill = FillOf(0);
  ASSERT_EQ(fill.GetPatternKind(), kPatternKindShading);
  XAShadingRef ref(fill.GetSpec());
  // In 16.16 fixed point 0x8000 is 0.5, the inverse of the scale 2. Storing the inverse lets a
  // page point be taken straight to shading space.
  EXPECT_EQ(ref.GetMatrix().a, 0x8000);  // the inverse of [2 0 0 2 0 0]
  XAColor out(-1.0);
  ASSERT_TRUE(ref.Apply(Pt(100, 100), out));  // sought at (50, 50)
  EXPECT_EQ(out.GetFamily(), kColorFamilyDeviceGray);
  EXPECT_NEAR(out.GetGray(), 0.5, 0.001);
  EXPECT_NEAR(CA(ref.GetExtGState()), 0.5, 0.001);

  // The pattern state source answers the same ExtGState.
  XAColorSpaceSource source(fill);
  EXPECT_NEAR(CA(source.GetCosColorSpace()), 0.5, 0.001);

  // An unknown ShadingType leaves the reference without a shading.
  XAShadingRef unknown(FillOf(2).GetSpec());
  // A failed Apply must leave the caller's colour alone, so the 0.7 is still there afterwards.
  XAColor kept(0.7);
  EXPECT_FALSE(unknown.Apply(Pt(1, 1), kept));
  EXPECT_NEAR(kept.GetGray(), 0.7, 0.001);
  EXPECT_EQ(CosObjGetType(unknown.GetExtGState()), CosNull);
}

TEST_F(PatternTest, TilingPatternKeepsItsSortedBoxAndResourceExtGState) {
  OpenPatternPage();
  XAColor fill = FillOf(1);
  ASSERT_EQ(fill.GetPatternKind(), kPatternKindColouredTiling);
  XATilingPatternRef ref(fill.GetSpec());
  EXPECT_EQ(std::vector<double>(ref.GetBBox().begin(), ref.GetBBox().end()), (std::vector<double>{0, 0, 100, 100}));
  // The tiling has no Matrix entry, so the matrix is the identity, with 0x10000 for 1.0.
  EXPECT_EQ(ref.GetMatrix().a, 0x10000);
  // For a tiling the source answers the ExtGState dictionary of its resources, whose entries are
  // looked up by name. For a shading pattern it answers the one graphics state itself.
  EXPECT_NEAR(CA(Get(XAColorSpaceSource(fill).GetCosColorSpace(), "G0")), 1, 0.001);
  // Colours that are no pattern hold nothing.
  EXPECT_EQ(CosObjGetType(XAColorSpaceSource(XAColor(0.1, 0.2, 0.3)).GetCosColorSpace()), CosNull);
  EXPECT_EQ(XAColorSpaceSource(XAColor(0.1, 0.2, 0.3)).GetPatternRef(), nullptr);
}

TEST_F(PatternTest, ShadingElementHidesItselfWhileItsMatrixIsSuspended) {
  OpenPage("/Shading << /Sh0 5 0 R /Sh1 6 0 R >>", "q 1 0 0 1 10 20 cm /Sh0 sh Q /Sh1 sh",
           {std::string("<< /ShadingType 2 /BBox [0 0 100 50] ") + kGrayRamp + " >>",
            "<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 1 0] /Function << /FunctionType 2 /Domain [0 1] "
            "/C0 [0 0 0 0] /C1 [1 1 1 1] /N 1 >> >>"});
  XAShadingElement boxed(Element(0));
  XAShadingElement open(Element(1));
  CosObj boxedDict = boxed.GetShading();
  // Returns the BBox in raw fixed units, or an empty vector when the entry is not an array.
  auto box = [&](CosObj shading) {
    std::vector<ASFixed> v;
    CosObj b = Get(shading, "BBox");
    for (ASInt32 i = 0; CosObjGetType(b) == CosArray && i < CosArrayLength(b); ++i) v.push_back(CosFixedValue(CosArrayGet(b, i)));
    return v;
  };
  // The numbers in tiny are raw fixed units, so the box is 1 / 65536 of a point wide and lies just
  // outside the origin. With it in place the shading has practically nothing to paint.
  const std::vector<ASFixed> saved = {0, 0, 100 << 16, 50 << 16}, tiny = {-11, -11, -10, -10};

  boxed.SetHidden(true);
  EXPECT_EQ(box(boxedDict), tiny);
  boxed.SetHidden(false);
  EXPECT_EQ(box(boxedDict), saved);

  // Both requests: hidden once, restored only when both are lifted.
  boxed.SetVisible(false);
  // This second request finds the shading hidden already. If it saved the current BBox again, it
  // would save the tiny one, and the last check would not get the original back.
  boxed.SetHidden(true);
  EXPECT_EQ(box(boxedDict), tiny);
  boxed.SetVisible(true);
  EXPECT_EQ(box(boxedDict), tiny);
  boxed.SetHidden(false);
  EXPECT_EQ(box(boxedDict), saved);

  // Without a BBox: hiding adds one, restoring removes it.
  open.SetHidden(true);
  EXPECT_EQ(box(open.GetShading()), tiny);
  // The entry has to be gone, since an element without a BBox is unbounded and any box left behind
  // would clip it.
  open.SetHidden(false);
  EXPECT_FALSE(CosDictKnown(open.GetShading(), ASAtomFromString("BBox")));
}

TEST_F(PatternTest, ShadingElementAnswersColoursUnderItsMatrix) {
  OpenPage("/Shading << /Sh0 5 0 R /Sh1 6 0 R >>", "q 1 0 0 1 10 20 cm /Sh0 sh Q /Sh1 sh",
           {std::string("<< /ShadingType 2 ") + kGrayRamp + " >>",
            "<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 1 0] /Function << /FunctionType 2 /Domain [0 1] "
            "/C0 [0 0 0 0] /C1 [1 1 1 1] /N 1 >> >>"});
  XAShadingElement moved(Element(0));
  XAColor out(-1.0);
  int32_t flag = 0;
  // The element is moved by (10, 20), so (15, 25) becomes (5, 5) and the gray is 5 / 100 = 0.05. A
  // lookup without the matrix would give 0.15.
  ASSERT_TRUE(moved.GetColorAt(out, flag, Pt(15, 25)));  // the shading at (5, 5)
  EXPECT_EQ(flag, 1);
  EXPECT_NEAR(out.GetGray(), 0.05, 0.001);

  XAShadingElement cmyk(Element(1));
  XAColor fill(0.5);
  cmyk.GetFillColor(fill);
  ASSERT_EQ(fill.GetFamily(), kColorFamilyDeviceCMYK);
  double c, m, y, k;
  fill.GetCMYK(c, m, y, k);
  EXPECT_EQ(c + m + y + k, 0);
  // The valid 0.5 is replaced by an invalid colour, because a shading has no stroke.
  XAColor stroke(0.5);
  cmyk.GetStrokeColor(stroke);
  EXPECT_FALSE(stroke.IsValid());
  EXPECT_TRUE(cmyk.HasFill());
  EXPECT_FALSE(cmyk.HasStroke());
  EXPECT_TRUE(cmyk.IsKindOf(0x200));
  EXPECT_TRUE(cmyk.IsKindOf(kShadingElementKind));
  EXPECT_FALSE(cmyk.IsKindOf(0x8000));
  // No linked node: the unbounded box meets every rectangle.
  EXPECT_TRUE(cmyk.IntersectsRect(ASFixedRect{DoubleToFixed(1000), DoubleToFixed(2000), DoubleToFixed(1001), DoubleToFixed(1999)}));
  // The caller owns the clone, but both wrappers refer to the same host element.
  std::unique_ptr<XAShadingElement> copy(cmyk.Clone());
  EXPECT_EQ(copy->GetHostElement(), cmyk.GetHostElement());
}

TEST_F(PatternTest, LinkedShadingElementIsBoundedByItsNode) {
  OpenPage("/Shading << /Sh0 5 0 R >>", "/Sh0 sh", {std::string("<< /ShadingType 2 ") + kGrayRamp + " >>"});
  // A node whose box is (10, 20, 110, 70).
  struct Node : XANode {
    XANode* Clone() const override { return new Node(*this); }
    uint32_t GetKind() const override { return 0x4; }
    void GetBBox(ASFixedRect& out) const override {
      out.left = DoubleToFixed(10), out.bottom = DoubleToFixed(20), out.right = DoubleToFixed(110), out.top = DoubleToFixed(70);
    }
  } node;
  // The element keeps a pointer to the node. Declaring the node first means that it is destroyed
  // after the element.
  XAShadingElement element(Element(0));
  element.SetLinkedNode(&node);
  auto rect = [](double l, double b, double r, double t) {
    ASFixedRect x;
    // The fields are set by name, so the tests do not depend on the order of the members in
    // ASFixedRect.
    x.left = DoubleToFixed(l), x.bottom = DoubleToFixed(b), x.right = DoubleToFixed(r), x.top = DoubleToFixed(t);
    return x;
  };
  EXPECT_TRUE(element.IntersectsRect(rect(110, 70, 120, 80)));  // touching counts
  // The left edge 111 lies just past the node's right edge 110. In the next check the top edge 19
  // stays just below the node's bottom edge 20.
  EXPECT_FALSE(element.IntersectsRect(rect(111, 0, 120, 80)));
  EXPECT_FALSE(element.IntersectsRect(rect(0, 0, 100, 19)));

  // Its host copy is a rectangle of that box filled with DeviceGray 0.
  PDEElement copy = element.MakeHostCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(PDEObjectGetType(copy), kPDEPath);
  EXPECT_EQ(PDEPathGetPaintOp(static_cast<PDEPath>(copy)) & 2u, 2u);
  PDEGraphicState gs;
  PDEElementGetGState(copy, &gs, sizeof gs);
  XAColor fill(-1.0);
  fill.InitFrom(gs.fillColorSpec);
  EXPECT_EQ(fill.GetFamily(), kColorFamilyDeviceGray);
  EXPECT_EQ(fill.GetGray(), 0);
  ASFixedRect box;
  PDEElementGetBBox(copy, &box);
  EXPECT_NEAR(FixedToDouble(box.left), 10, 1.0);
  EXPECT_NEAR(FixedToDouble(box.right), 110, 1.0);
  // The host copy belongs to the caller and has to be released.
  PDERelease(copy);

  // Each pass reaches the operation's shading callback.
  struct Visitor : XANodeVisitor {
    std::string passes;
    void ExecuteShading(XAElement&) override { passes += "e"; }
    void UndoShading(XAElement&) override { passes += "u"; }
    void RedoShading(XAElement&) override { passes += "r"; }
    // An x in the recorded string would mean that the element went to the general graphic
    // callback, so the expected eur rules that out as well.
    void ExecuteAnyGraphic(XAElement&) override { passes += "x"; }
  } visitor;
  element.AcceptExecute(visitor);
  element.AcceptUndo(visitor);
  element.AcceptRedo(visitor);
  EXPECT_EQ(visitor.passes, "eur");
}

TEST_F(PatternTest, ShadingReferenceTakesTheMatrixItIsGiven) {
  CosObj s = Shading(2, "DeviceGray", Linear({0}, {1}));
  Put(s, "Coords", Nums({0, 0, 100, 0}));
  XAShadingRef ref(s, CosNewNull());
  ASFixedMatrix m = IdentityFixedMatrix();
  m.h = DoubleToFixed(10);
  m.v = DoubleToFixed(20);
  // SetMatrix takes the matrix from shading to page, and Apply goes the opposite way: (15, 25)
  // becomes (5, 5) and gives 0.05. Applied forwards, it would look up x = 25 and give 0.25.
  ref.SetMatrix(m);
  XAColor out(-1.0);
  ASSERT_TRUE(ref.Apply(Pt(15, 25), out));
  EXPECT_NEAR(out.GetGray(), 0.05, 0.001);
  EXPECT_EQ(CosObjGetType(ref.GetExtGState()), CosNull);
}

TEST(ByteRecordTableTest, FindsTheFirstEqualRecordAndHoldsAtMost256) {
  ByteRecordTable table;
  // Reset sets the record length in bytes and empties the table. Append and IndexOf take a bare
  // pointer, so the arrays passed must be at least that long.
  table.Reset(3);
  const uint8_t a[3] = {1, 2, 3}, b[3] = {1, 2, 4};
  EXPECT_EQ(table.IndexOf(a), -1);
  EXPECT_TRUE(table.Append(b));
  EXPECT_TRUE(table.Append(a));
  EXPECT_TRUE(table.Append(a));
  // Equal records are stored again, at 1 and 2 here, and the search answers the lower index.
  EXPECT_EQ(table.IndexOf(a), 1);
  EXPECT_EQ(table.GetByte(0, 2), 4);
  table.Reset(2);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.IndexOf(a), -1);
  for (int i = 0; i < 256; ++i) {
    const uint8_t r[2] = {static_cast<uint8_t>(i), 7};
    ASSERT_TRUE(table.Append(r));
  }
  const uint8_t extra[2] = {0, 8};
  EXPECT_FALSE(table.Append(extra));  // the 257th has no room
  EXPECT_EQ(table.Count(), 256);
  ByteRecordTable never;
  // A table that has had no Reset has no record length yet and refuses to append.
  EXPECT_FALSE(never.Append(a));
}

}  // namespace
