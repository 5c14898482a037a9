/*
 * Checks the conversions between fixed-point rectangles and Cos arrays, the small point, rectangle
 * and rendering-intent helpers, and the search for attributes that a page inherits. The
 * inheritance test builds its own Parent chains, among them a loop, to show that the climb is
 * bounded.
 */
#include "pdfmodel/cos/CosGeometry.h"

#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

// Takes whole points in the order left, top, right, bottom, whereas the Cos array holds left,
// bottom, right, top.
ASFixedRect Rect(int left, int top, int right, int bottom) {
  ASFixedRect r;
  r.left = left << 16, r.top = top << 16, r.right = right << 16, r.bottom = bottom << 16;
  return r;
}

TEST_F(CosTest, RectanglesAsCosArraysKeepTheirOrder) {
  CosObj a = FixedRectToCosArray(Rect(10, 100, 50, 20), cos);
  EXPECT_TRUE(CosObjIsIndirect(a));
  std::vector<int> values;
  for (int i = 0; i < 4; ++i) values.push_back(CosFixedValue(CosArrayGet(a, i)) >> 16);
  EXPECT_EQ(values, (std::vector<int>{10, 20, 50, 100}));
  ASFixedRect back;
  CosArrayToFixedRect(a, back);
  EXPECT_EQ(back.top, 100 << 16);
  CosObj reversed = Array();
  for (int v : {50, 100, 10, 20}) CosArrayPut(reversed, CosArrayLength(reversed), Int(v));
  // Values are read by position and not sorted: 50, 100, 10, 20 gives left 50 and bottom 100,
  // although right is 10 and top 20.
  CosArrayToFixedRect(reversed, back);
  EXPECT_EQ(back.left, 50 << 16);
  EXPECT_EQ(back.top, 20 << 16);
  EXPECT_EQ(back.bottom, 100 << 16);
}

TEST_F(CosTest, PointsRectanglesAndIntents) {
  const ASFixedRect r = Rect(0, 10, 10, 0);
  EXPECT_FALSE(RectContainsPoint(r, {0, 5 << 16}));  // on the edge
  EXPECT_TRUE(RectContainsPoint(r, {1 << 16, 5 << 16}));
  EXPECT_TRUE(RectContainsRect(Rect(0, 10, 10, 0), Rect(1, 9, 9, 1)));
  EXPECT_FALSE(RectContainsRect(Rect(0, 10, 10, 0), Rect(0, 9, 9, 1)));
  // Values go to the nearest unit; cutting off the fraction would give 0 here and 1 for the 1.5
  // units below.
  EXPECT_EQ(RealPointToFixed({-0.00001, 1.5 / 65536}).h, -1);  // -0.66 units
  EXPECT_EQ(RealPointToFixed({-0.00001, 1.5 / 65536}).v, 2);
  ASFixedRect grown = r;
  GrowRectToPoint(grown, {-(3 << 16), 20 << 16});
  EXPECT_EQ(grown.left, -(3 << 16));
  EXPECT_EQ(grown.top, 20 << 16);
  ASFixedPoint corners[4];
  RectCorners(r, corners);
  ASFixedMatrix shift;
  shift.a = shift.d = fixedOne, shift.h = 5 << 16;
  TransformRectCorners(shift, corners);
  // The right corner at 10 moves by the matrix's 5.
  EXPECT_EQ(corners[1].h, 15 << 16);
  AVDevRect d{10, 10, 20, 20};
  InflateDeviceRect(d, 2, 3);
  EXPECT_EQ(d.top, 7);
  EXPECT_EQ(d.right, 22);
  EXPECT_EQ(RenderingIntentCode(GText("Perceptual")), 3);
  EXPECT_EQ(RenderingIntentCode(GText("perceptual")), 5);
  GText name;
  RenderingIntentName(4, name);
  EXPECT_EQ(name, GText("Saturation"));
  // The name still holds the text of the call before, so an empty result shows that an unknown
  // code clears it.
  RenderingIntentName(9, name);
  EXPECT_TRUE(name.IsEmpty());
  PDETextState ts;
  InitTextState(ts);
  EXPECT_EQ(ts.fontSize, fixedOne);
}

TEST_F(CosTest, InheritedAttributesFollowParentsAndSurviveLoops) {
  ASFixedRect media = Rect(0, 100, 100, 0);
  PDPage page = PDDocCreatePage(doc, -1, media);
  CosObj pageDict = PDPageGetCosObj(page);
  CosObj root = Get(pageDict, "Parent");
  ASSERT_EQ(CosObjGetType(root), CosDict);
  Put(root, "Rotate", Int(90));
  EXPECT_EQ(CosIntegerValue(GetInheritedPageAttribute(page, ASAtomFromString("Rotate"))), 90);
  EXPECT_EQ(CosObjGetType(GetInheritedPageAttribute(page, ASAtomFromString("NoSuchKey"))), CosNull);
  PDPageRelease(page);
  // Crafted trees: a Parent loop and a very deep chain end.
  CosObj a = Dict(true), b = Dict(true);
  Put(a, "Parent", b), Put(b, "Parent", a);
  EXPECT_EQ(CosObjGetType(GetInheritedDictAttribute(a, ASAtomFromString("CropBox"))), CosNull);
  CosObj leaf = Dict(true), cur = leaf;
  // The key sits at the very top, ten levels past the limit, so the search gives up before it gets
  // there and answers null as if the key were absent.
  for (int i = 0; i < kMaxPageTreeDepth + 10; ++i) {
    CosObj up = Dict(true);
    Put(cur, "Parent", up);
    cur = up;
  }
  Put(cur, "CropBox", Int(1));
  EXPECT_EQ(CosObjGetType(GetInheritedDictAttribute(leaf, ASAtomFromString("CropBox"))), CosNull);
}

}  // namespace
