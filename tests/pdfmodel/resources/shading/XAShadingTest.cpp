/*
 * Builds axial, radial and function-based shading dictionaries in memory and checks the colour at
 * single points against values that follow from simple geometry. The first test calls
 * CreateShading itself to see what it reports besides the shading object, while the others go
 * through ColorOf, where an empty vector means that nothing is painted. Several tests change a
 * dictionary between queries, so an entry set early, such as a BBox or Background, stays in force
 * for the later checks unless it is replaced.
 */
#include "pdfmodel/resources/XAShading.h"

#include "tests/pdfmodel/resources/shading/ShadingFixture.h"

namespace {


TEST_F(ShadingTest, BaseReadsPatternMatrixShadingBBoxAndBackground) {
  CosObj shading = Shading(2, "DeviceGray", Linear({0}, {1}));
  Put(shading, "Coords", Nums({0, 0, 100, 0}));
  // The corners are given in the wrong order on purpose of the check below, which expects them
  // sorted to 0, 5, 10, 20.
  Put(shading, "BBox", Nums({10, 20, 0, 5}));
  Put(shading, "Background", Nums({0.25}));
  CosObj pattern = Dict(true);
  Put(pattern, "PatternType", Int(2));
  Put(pattern, "Shading", shading);

  CosObj owner{};
  ASFixedMatrix matrix{};
  XARealArray bbox;
  auto s = CreateShading(2, pattern, owner, matrix, bbox);
  ASSERT_NE(s, nullptr);
  // The owner reported is the shading dictionary, even though the pattern was passed in.
  EXPECT_TRUE(CosObjEqual(owner, shading));
  EXPECT_EQ(matrix.a, 0x10000);  // no Matrix: the inverted identity
  EXPECT_EQ(matrix.h, 0);
  EXPECT_EQ(std::vector<double>(bbox.begin(), bbox.end()), (std::vector<double>{0, 5, 10, 20}));
  EXPECT_EQ(s->GetBackground().Count(), 1);
  EXPECT_EQ(s->GetWorkingColor().GetFamily(), kColorFamilyDeviceGray);

  // The pattern's Matrix is inverted: [2 0 0 2 0 0] halves the point.
  Put(pattern, "Matrix", Nums({2, 0, 0, 2, 0, 0}));
  // The earlier box starts at y = 5 and would exclude the sample at y = 0, so it is replaced
  // first.
  Put(shading, "BBox", Nums({0, -10, 100, 10}));
  // Inverting the Matrix takes (100, 0) to (50, 0), the middle of the axis. Applied without
  // inversion it would give (200, 0), past the end.
  EXPECT_GRAY(ColorOf(pattern, 100, 0), 0.5);

  // A shading given directly: identity, not inverted; unknown types none.
  CosObj plain{};
  ASFixedMatrix m2{};
  XARealArray b2;
  EXPECT_NE(CreateShading(2, shading, plain, m2, b2), nullptr);
  EXPECT_EQ(m2.a, 0x10000);
  EXPECT_TRUE(CosObjEqual(plain, shading));
  EXPECT_EQ(CreateShading(8, shading, plain, m2, b2), nullptr);
}

TEST_F(ShadingTest, AxialShadingMapsThePointOntoItsAxis) {
  // An empty domain, extend or background leaves that entry out of the dictionary, so those rows
  // test the defaults: Domain 0 1 and no extension.
  struct Case {
    const char* what;
    double x;
    std::vector<double> domain, extend, background;
    std::vector<double> expected;  // empty: no colour
  } cases[] = {
      {"middle of the axis", 50, {}, {}, {}, {0.5}},
      {"before the start, no Extend", -1, {}, {}, {}, {}},
      {"before the start, Background", -1, {}, {}, {0.25}, {0.25}},
      {"before the start, Extend start", -1, {}, {1, 0}, {}, {0}},
      {"after the end, Extend start only", 101, {}, {1, 0}, {}, {}},
      {"Domain 2 4: t = 3", 50, {2, 4}, {}, {}, {0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double d0 = c.domain.empty() ? 0 : c.domain[0], d1 = c.domain.empty() ? 1 : c.domain[1];
    // For Domain 2 4 the midpoint gives t = 2 + 0.5 * 2 = 3, and the function yields 0.25 * 3 =
    // 0.75. Feeding it the bare axis fraction 0.5 would not give that.
    CosObj s = Shading(2, "DeviceGray", d0 == 0 ? Linear({0}, {1}) : Linear({0}, {0.25}, d0, d1));
    Put(s, "Coords", Nums({0, 0, 100, 0}));
    if (!c.domain.empty()) Put(s, "Domain", Nums({d0, d1}));
    if (!c.extend.empty()) {
      Put(s, "Extend", Array({CosNewBoolean(cos, false, c.extend[0] != 0), CosNewBoolean(cos, false, c.extend[1] != 0)}));
    }
    if (!c.background.empty()) Put(s, "Background", Nums({c.background[0]}));
    // y = 7 is off the axis, which runs along y = 0. Only the projection counts, so x = 50 gives
    // 0.5 at any height.
    const std::vector<double> got = ColorOf(s, c.x, 7);
    if (c.expected.empty()) {
      EXPECT_TRUE(got.empty());
    } else {
      EXPECT_GRAY(got, c.expected[0]);
    }
  }
}

TEST_F(ShadingTest, AxialShadingOutsideItsBBoxOrWithoutAxisPaintsNothing) {
  CosObj s = Shading(2, "DeviceGray", Linear({0}, {1}));
  Put(s, "Coords", Nums({0, 0, 100, 0}));
  Put(s, "Background", Nums({0.25}));
  Put(s, "BBox", Nums({0, 0, 50, 50}));
  EXPECT_TRUE(ColorOf(s, 60, 10).empty());  // outside BBox: not even Background
  EXPECT_GRAY(ColorOf(s, 50, 50), 0.5);  // the edges belong to the box
  // An axis of no length gives no t (and no division by zero): Background.
  Put(s, "Coords", Nums({5, 5, 5, 5}));
  // (10, 10) lies inside the BBox still set from above, so Background may show here, unlike at
  // (60, 10).
  EXPECT_GRAY(ColorOf(s, 10, 10), 0.25);
}

TEST_F(ShadingTest, RadialShadingFindsTheCircleThroughThePoint) {
  CosObj s = Shading(3, "DeviceGray", Linear({0}, {1}));
  // The circles grow from radius 0 to 10 around (50, 50), so the value is the distance from the
  // centre divided by 10: 5 gives 0.5, 8 gives 0.8, and 20 lies beyond the end.
  Put(s, "Coords", Nums({50, 50, 0, 50, 50, 10}));
  Put(s, "BBox", Nums({0, 0, 1, 1}));
  EXPECT_GRAY(ColorOf(s, 55, 50), 0.5);  // paints outside its BBox as well
  EXPECT_GRAY(ColorOf(s, 50, 58), 0.8);
  EXPECT_TRUE(ColorOf(s, 70, 50).empty());  // beyond the last circle, no Extend

  // Identical circles: inside takes t0, everything else t1.
  Put(s, "Coords", Nums({50, 50, 10, 50, 50, 10}));
  // With both circles alike no position between them can be solved for. Distance 2 is within the
  // radius and takes the start value, distance 40 takes the end value.
  EXPECT_GRAY(ColorOf(s, 52, 50), 0);
  EXPECT_GRAY(ColorOf(s, 90, 50), 1);

  // Equal radii, centres 0 and 100 apart on x: the later circle wins.
  Put(s, "Coords", Nums({0, 0, 10, 100, 0, 10}));
  // The centre at s is (100 s, 0), so |55 - 100 s| = 10 has two solutions and the larger one,
  // 0.65, is painted last.
  EXPECT_GRAY(ColorOf(s, 55, 0), 0.65);  // circles s = 0.45 and 0.65 pass through it
  EXPECT_TRUE(ColorOf(s, 50, 30).empty());         // covered by no circle
}

TEST_F(ShadingTest, FunctionBasedShadingEvaluatesInItsDomain) {
  CosObj fn = Dict();
  Put(fn, "FunctionType", Int(4));
  Put(fn, "Domain", Nums({0, 1, 0, 1}));
  Put(fn, "Range", Nums({0, 1}));
  // With x and y on the stack this computes (x + 2 y) / 3.
  CosObj calc = Stream("{ 2 mul add 3 div }", fn);
  CosObj s = Shading(1, "DeviceGray", calc);
  // The Matrix leads from the domain to the shading's space, so the point is taken back through
  // its inverse: (50, 20) becomes (0.5, 0.2), and (150, 50) becomes (1.5, 0.5), outside the
  // domain.
  Put(s, "Matrix", Nums({100, 0, 0, 100, 0, 0}));
  EXPECT_GRAY(ColorOf(s, 50, 20), (0.5 + 0.4) / 3);
  EXPECT_TRUE(ColorOf(s, 150, 50).empty());
  Put(s, "Background", Nums({1}));
  EXPECT_GRAY(ColorOf(s, 150, 50), 1);

}

TEST_F(ShadingTest, SeveralFunctionsGiveOneComponentEach) {
  // The second function falls while the first rises and the third is constant, so a swapped order
  // of components would show at x = 25.
  CosObj rgb = Shading(2, "DeviceRGB", Array({Linear({0}, {1}), Linear({1}, {0}), Linear({0.5}, {0.5})}));
  Put(rgb, "Coords", Nums({0, 0, 100, 0}));
  const std::vector<double> v = ColorOf(rgb, 25, 0);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[0], 0.25, 0.001);
  EXPECT_NEAR(v[1], 0.75, 0.001);
  EXPECT_NEAR(v[2], 0.5, 0.001);
}

}  // namespace
