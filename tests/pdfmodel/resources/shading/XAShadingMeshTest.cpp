/*
 * Packs small triangle meshes (shading types 4 and 5) and patch meshes (types 6 and 7) field by
 * field, wraps the bytes in a shading stream and compares the colour found at chosen points with
 * values worked out by hand. MeshTest supplies the vertex records and PatchTest extends it with
 * patch records. Both hand the bytes to Mesh and then ask ColorOf, which gives an empty vector
 * where nothing is painted. Record order matters, because a nonzero flag refers back to the
 * triangle or patch before it. One test reaches a mesh through a page's content instead.
 */
#include "pdfmodel/resources/XAShadingMesh.h"

#include "pdfmodel/elements/XAShadingElement.h"
#include "tests/pdfmodel/resources/shading/ShadingFixture.h"

namespace {

// The largest 8-bit field, which a Decode pair of 0 1 turns into exactly 1.
constexpr uint8_t kFF = 255;

class MeshTest : public ShadingTest {
 protected:
  // A free-form vertex of 8-bit fields: flag, x, y, then values.
  static void Vertex(BitPacker& p, int flag, int x, int y, std::initializer_list<int> values) {
    p.Put(flag, 8).Put(x, 8).Put(y, 8);
    for (int v : values) p.Put(v, 8);
    p.EndRecord();
  }
  // The default Decode maps stored x and y onto themselves, so a vertex packed as 90 lies at 90,
  // and scales each of the three colour bytes to 0..1. Coordinates must therefore stay within
  // 0..255.
  CosObj FreeForm(const std::string& data, std::initializer_list<double> decode = {0, 255, 0, 255, 0, 1, 0, 1, 0, 1}) {
    return Mesh(4, "DeviceRGB", 8, 8, 8, decode, data);
  }
  static void ExpectRGB(const std::vector<double>& got, double r, double g, double b) {
    // An empty result stops here, before the indexing below. The assertion leaves only this
    // helper, so the calling test goes on.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0], r, 0.002);
    EXPECT_NEAR(got[1], g, 0.002);
    EXPECT_NEAR(got[2], b, 0.002);
  }
  // Red, green, blue at (0,0), (90,0), (0,90).
  static void RGBTriangle(BitPacker& p) {
    // The triangle covers the points with x >= 0, y >= 0 and x + y <= 90, which tells whether a
    // sample below is inside: 30 + 30 is, 80 + 80 is not.
    Vertex(p, 0, 0, 0, {kFF, 0, 0});
    Vertex(p, 0, 90, 0, {0, kFF, 0});
    Vertex(p, 0, 0, 90, {0, 0, kFF});
  }
};

TEST_F(MeshTest, FreeFormTriangleInterpolatesItsVertices) {
  BitPacker p;
  RGBTriangle(p);
  CosObj s = FreeForm(p.Bytes());
  ExpectRGB(ColorOf(s, 30, 30), 1.0 / 3, 1.0 / 3, 1.0 / 3);  // the centroid
  ExpectRGB(ColorOf(s, 90, 0), 0, 1, 0);                     // a vertex exactly
  ExpectRGB(ColorOf(s, 45, 0), 0.5, 0.5, 0);                 // on the horizontal edge
  // Halfway along the vertical edge from red to blue, so green has no weight.
  ExpectRGB(ColorOf(s, 0, 45), 0.5, 0, 0.5);
  EXPECT_TRUE(ColorOf(s, 80, 80).empty());
}

// With a, b, c the first triangle and d the new vertex, flag 1 keeps b and c and flag 2 keeps a
// and c. One extra record is thus enough for a second triangle.
TEST_F(MeshTest, FreeFormFlagsReuseTheLastTriangle) {
  for (int flag : {1, 2}) {
    SCOPED_TRACE(flag);
    BitPacker p;
    RGBTriangle(p);
    Vertex(p, flag, 90, 90, {kFF, kFF, kFF});
    CosObj s = FreeForm(p.Bytes());
    // (85, 20) lies only in the triangle (b, c, d) that flag 1 makes;
    // (20, 85) lies in (a, c, d) and (b, c, d) and not in (a, b, c).
    EXPECT_EQ(ColorOf(s, 85, 20).empty(), flag == 2);
    EXPECT_FALSE(ColorOf(s, 20, 85).empty());
    // The new vertex is a corner of the added triangle under either flag, so its own white must
    // come back unblended.
    ExpectRGB(ColorOf(s, 90, 90), 1, 1, 1);
  }
}

TEST_F(MeshTest, LaterTrianglesPaintOverEarlierOnes) {
  BitPacker p;
  RGBTriangle(p);
  // The same three positions again in black, each with flag 0 to start afresh. If the first
  // triangle won, the centroid would still be a third of each colour.
  Vertex(p, 0, 0, 0, {0, 0, 0});
  Vertex(p, 0, 90, 0, {0, 0, 0});
  Vertex(p, 0, 0, 90, {0, 0, 0});
  ExpectRGB(ColorOf(FreeForm(p.Bytes()), 30, 30), 0, 0, 0);
}

TEST_F(MeshTest, VerticesCarryTheFunctionInput) {
  BitPacker p;
  p.Put(0, 8).Put(0, 8).Put(0, 8).Put(0, 8).EndRecord();
  p.Put(0, 8).Put(90, 8).Put(0, 8).Put(kFF, 8).EndRecord();
  p.Put(0, 8).Put(0, 8).Put(90, 8).Put(0, 8).EndRecord();
  // With a Function, a vertex holds a single input value in place of three components, so Decode
  // has just one pair after x and y. At (45, 0) the input is midway between 0 and 1, and the
  // function turns 0.5 into (0.5, 0, 1).
  CosObj s = Mesh(4, "DeviceRGB", 8, 8, 8, {0, 255, 0, 255, 0, 1}, p.Bytes(), Linear({0, 0, 1}, {1, 0, 1}));
  ExpectRGB(ColorOf(s, 45, 0), 0.5, 0, 1);
}

TEST_F(MeshTest, ThirtyTwoBitCoordinatesUseTheirWholeRange) {
  BitPacker p;
  p.Put(0, 8).Put(0, 32).Put(0, 32).Put(0, 8).EndRecord();
  // All 32 bits set must decode to the upper limit, 1000. Reading the field as a signed number, or
  // computing its maximum in 32-bit signed arithmetic, would move this vertex.
  p.Put(0, 8).Put(0xFFFFFFFFu, 32).Put(0, 32).Put(kFF, 8).EndRecord();
  p.Put(0, 8).Put(0, 32).Put(0xFFFFFFFFu, 32).Put(0, 8).EndRecord();
  CosObj s = Mesh(4, "DeviceGray", 32, 8, 8, {0, 1000, 0, 1000, 0, 1}, p.Bytes());
  // The sample sits exactly on the far vertex, so a coordinate that decoded short of 1000 would
  // leave it outside the triangle.
  const std::vector<double> v = ColorOf(s, 1000, 0);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(v[0], 1, 0.001);
}

TEST_F(MeshTest, DamagedMeshesReadNothingBeyondTheirData) {
  BitPacker whole;
  RGBTriangle(whole);
  Vertex(whole, 0, 90, 90, {0, 0, 0});
  Vertex(whole, 0, 90, 0, {0, 0, 0});
  Vertex(whole, 0, 0, 90, {0, 0, 0});
  // Each record takes 6 bytes, so 34 of the 36 remain: five whole records and 4 bytes of the
  // sixth. The second triangle is left with two vertices and cannot form.
  const std::string cut = whole.Bytes().substr(0, whole.Bytes().size() - 2);

  // A record cut short ends the mesh at the last whole record.
  CosObj s = FreeForm(cut);
  ExpectRGB(ColorOf(s, 30, 30), 1.0 / 3, 1.0 / 3, 1.0 / 3);
  // (85, 85) would lie inside the second triangle if its last vertex had been accepted.
  EXPECT_TRUE(ColorOf(s, 85, 85).empty());

  // Bit sizes a mesh cannot use, and a Decode without a pair for every
  // value, paint nothing, or the Background.
  struct Bad {
    // Each row spoils one entry and keeps the others usable, so a failure points at that entry.
    // The last row has pairs for x, y and one component, while DeviceRGB needs three.
    const char* what;
    int coord, comp, flag;
    std::vector<double> decode;
  } bad[] = {
      {"7 bits per coordinate", 7, 8, 8, {0, 255, 0, 255, 0, 1, 0, 1, 0, 1}},
      {"0 bits per component", 8, 0, 8, {0, 255, 0, 255, 0, 1, 0, 1, 0, 1}},
      {"64 bits per component", 8, 64, 8, {0, 255, 0, 255, 0, 1, 0, 1, 0, 1}},
      {"3 bits per flag", 8, 8, 3, {0, 255, 0, 255, 0, 1, 0, 1, 0, 1}},
      {"Decode for one value of three", 8, 8, 8, {0, 255, 0, 255, 0, 1}},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    CosObj d = Dict();
    Put(d, "ShadingType", Int(4));
    Put(d, "ColorSpace", Name("DeviceRGB"));
    Put(d, "BitsPerCoordinate", Int(b.coord));
    Put(d, "BitsPerComponent", Int(b.comp));
    Put(d, "BitsPerFlag", Int(b.flag));
    CosObj decode = CosNewArray(cos, false, 1);
    // Putting at the current length appends, which keeps the minimum and maximum of each pair in
    // order.
    for (double v : b.decode) CosArrayPut(decode, CosArrayLength(decode), Num(v));
    Put(d, "Decode", decode);
    // The data is the uncut stream, whose first triangle covers (30, 30), so only the dictionary
    // can be the reason that no colour comes back.
    CosObj mesh = Stream(whole.Bytes(), d);
    EXPECT_TRUE(ColorOf(mesh, 30, 30).empty());
    // Background is added to the mesh already queried, so the second answer has to reflect the
    // changed dictionary.
    Put(mesh, "Background", Nums({0, 0, 1}));
    ExpectRGB(ColorOf(mesh, 30, 30), 0, 0, 1);
  }

  // A first vertex that refers to a triangle never read is dropped.
  BitPacker early;
  Vertex(early, 1, 50, 50, {kFF, kFF, kFF});
  // The three records after the dropped one must still be read in step and form their own
  // triangle. (60, 60) lies outside it, since 120 > 90.
  RGBTriangle(early);
  ExpectRGB(ColorOf(FreeForm(early.Bytes()), 90, 0), 0, 1, 0);
  EXPECT_TRUE(ColorOf(FreeForm(early.Bytes()), 60, 60).empty());
}

TEST_F(MeshTest, LatticeRowsMakeTwoTrianglesPerCell) {
  // Builds rows of vertices 50 apart in y, with x spread over 0..100 and gray 100 times the row,
  // so inside the lattice the gray is 2 * y. Type 5 records have no flag, and the fifth argument
  // of Mesh is the vertices per row here. Three rows reach gray 200; a fourth would need 300,
  // which does not fit in 8 bits.
  auto lattice = [&](int rows, int perRow) {
    BitPacker p;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < perRow; ++c) p.Put(c * 100 / std::max(perRow - 1, 1), 8).Put(r * 50, 8).Put(r * 100, 8).EndRecord();
    return Mesh(5, "DeviceGray", 8, 8, perRow, {0, 255, 0, 255, 0, 255}, p.Bytes());
  };
  // Returns -1 for no colour, which cannot be confused with a lattice gray of 0..200.
  auto gray = [&](CosObj s, double x, double y) {
    const std::vector<double> v = ColorOf(s, x, y);
    return v.empty() ? -1.0 : v[0];
  };
  CosObj two = lattice(2, 2);
  EXPECT_NEAR(gray(two, 10, 5), 10, 0.01);   // lower-left triangle
  EXPECT_NEAR(gray(two, 90, 45), 90, 0.01);  // upper-right triangle
  EXPECT_EQ(gray(two, 50, 75), -1);          // no third row
  // The middle row serves both cells: it closes the first and opens the second. At y = 75 the gray
  // is halfway between 100 and 200.
  CosObj three = lattice(3, 2);
  EXPECT_NEAR(gray(three, 50, 75), 150, 0.01);
  EXPECT_NEAR(gray(three, 90, 95), 190, 0.01);
  EXPECT_EQ(gray(lattice(3, 1), 0, 50), -1);  // one vertex per row forms nothing
}

TEST_F(MeshTest, MeshOfAPageIsReadThroughItsFilters) {
  BitPacker p;
  RGBTriangle(p);
  std::string hex;
  for (unsigned char c : p.Bytes()) {
    // Two hex digits and the terminating null. The loop variable is unsigned, so a byte such as
    // 0xFF prints as FF and not as a sign-extended number.
    char two[3];
    std::snprintf(two, sizeof two, "%02X", c);
    hex += two;
  }
  // The > marks the end of ASCIIHex data, and Length below counts it as well.
  hex += ">";
  // The content moves the origin by (100, 100) before painting, so page point (130, 130) is the
  // mesh's centroid (30, 30).
  OpenPage("/Shading << /Sh0 5 0 R >>", "q 1 0 0 1 100 100 cm /Sh0 sh Q",
           {"<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
            "/Decode [0 255 0 255 0 1 0 1 0 1] /Filter /ASCIIHexDecode /Length " +
            std::to_string(hex.size()) + " >>\nstream\n" + hex + "\nendstream"});
  ASSERT_EQ(PDEObjectGetType(Element(0)), kPDEShading);
  XAShadingElement element(Element(0));
  XAColor out(-1.0);
  int32_t flag = 0;
  ASSERT_TRUE(element.GetColorAt(out, flag, Pt(130, 130)));
  double r, g, b;
  out.GetRGB(r, g, b);
  EXPECT_NEAR(r, 1.0 / 3, 0.002);
  EXPECT_NEAR(g, 1.0 / 3, 0.002);
  EXPECT_NEAR(b, 1.0 / 3, 0.002);
  // Page point (30, 30) is (-70, -70) in the mesh. On a miss the call returns false and must leave
  // the caller's colour alone.
  XAColor kept(0.5);
  EXPECT_FALSE(element.GetColorAt(kept, flag, Pt(30, 30)));
  EXPECT_NEAR(kept.GetGray(), 0.5, 0.001);
}

class PatchTest : public MeshTest {
 protected:
  // A flag-0 Coons patch: the square (x0, 0)-(x0 + 90, 90) with straight
  // edges at thirds, corner grays c00 c03 c33 c30.
  static void Square(BitPacker& p, int x0, std::initializer_list<int> corners) {
    // The boundary in stream order: up the left edge, along the top, down the right and back along
    // the bottom, so the corners come in the order c00, c03, c33, c30. x0 may be at most 165, or
    // x0 + 90 overflows its 8 bits.
    const int pts[12][2] = {{0, 0},  {0, 30},  {0, 60}, {0, 90},  {30, 90}, {60, 90},
                            {90, 90}, {90, 60}, {90, 30}, {90, 0}, {60, 0},  {30, 0}};
    p.Put(0, 8);
    for (const auto& q : pts) p.Put(x0 + q[0], 8).Put(q[1], 8);
    for (int c : corners) p.Put(c, 8);
    p.EndRecord();
  }
  CosObj Patch(const std::string& data) { return Mesh(6, "DeviceGray", 8, 8, 8, {0, 255, 0, 255, 0, 1}, data); }
};

TEST_F(PatchTest, CoonsPatchBlendsItsCornerColours) {
  BitPacker p;
  Square(p, 0, {0, 51, kFF, 153});  // c00 0, c03 0.2, c33 1, c30 0.6
  CosObj s = Patch(p.Bytes());
  // The centre weighs the four corners equally: (0 + 0.2 + 1 + 0.6) / 4 = 0.45.
  EXPECT_GRAY_TOL(ColorOf(s, 45, 45), 0.45, 0.003);
  EXPECT_GRAY_TOL(ColorOf(s, 0, 90), 0.2, 0.003);
  EXPECT_TRUE(ColorOf(s, 100, 45).empty());

  XAPatchMeshShading::Grid g{};
  // Only the twelve boundary points are filled in and the inner four stay zero, so the result must
  // come from the boundary alone. With control points at even thirds the square maps evenly: 90 *
  // 1/3 = 30 and 90 * 2/3 = 60.
  const int pts[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
  for (const auto& q : pts) g[q[0]][q[1]] = {q[0] * 30.0, q[1] * 30.0};
  const XAPatchMeshShading::Point inner = XAPatchMeshShading::CoonsPoint(g, 1.0 / 3, 2.0 / 3);
  EXPECT_NEAR(inner.x, 30, 1e-9);
  EXPECT_NEAR(inner.y, 60, 1e-9);
}

TEST_F(PatchTest, FlaggedPatchSharesTheEdgeAndColoursOfThePrevious) {
  BitPacker p;
  Square(p, 0, {0, 51, kFF, 153});
  // Flag 2: the previous p33 p32 p31 p30 become p00..p03; c00 and c03 are
  // the previous c33 and c30; p13.. and c33, c30 are read.
  const int pts[8][2] = {{120, 0}, {150, 0}, {180, 0}, {180, 30}, {180, 60}, {180, 90}, {150, 90}, {120, 90}};
  // A flagged record is shorter: eight points and two colours, 19 bytes against 29 for flag 0. The
  // reader has to choose the length by the flag.
  p.Put(2, 8);
  for (const auto& q : pts) p.Put(q[0], 8).Put(q[1], 8);
  p.Put(0, 8).Put(0, 8).EndRecord();
  CosObj s = Patch(p.Bytes());
  // The shared edge is x = 90, with gray 1 at y = 90 and 0.6 at y = 0. (100, 80) is 1/9 of the way
  // from both that edge and the top, and the two corners at x = 180 add nothing because they are
  // 0.
  EXPECT_GRAY_TOL(ColorOf(s, 100, 80), (8.0 / 9) * (8.0 / 9) + (1.0 / 9) * (8.0 / 9) * 0.6, 0.003);
  EXPECT_GRAY_TOL(ColorOf(s, 135, 45), (1.0 + 0.6) / 4, 0.003);

  // The same record first in the stream has no edge to share: skipped.
  BitPacker alone;
  alone.Put(2, 8);
  for (const auto& q : pts) alone.Put(q[0], 8).Put(q[1], 8);
  alone.Put(0, 8).Put(0, 8).EndRecord();
  EXPECT_TRUE(ColorOf(Patch(alone.Bytes()), 135, 45).empty());
}

TEST_F(PatchTest, TensorPatchReadsItsInnerPoints) {
  // The boundary as before, then the inner points p11, p12, p22, p21. They lie at even thirds too,
  // so the surface is the same flat square and its centre again gives 0.45.
  const int pts[16][2] = {{0, 0},  {0, 30}, {0, 60}, {0, 90}, {30, 90}, {60, 90}, {90, 90}, {90, 60},
                          {90, 30}, {90, 0}, {60, 0}, {30, 0}, {30, 30}, {30, 60}, {60, 60}, {60, 30}};
  BitPacker p;
  p.Put(0, 8);
  for (const auto& q : pts) p.Put(q[0], 8).Put(q[1], 8);
  for (int c : {0, 51, 255, 153}) p.Put(c, 8);
  p.EndRecord();
  CosObj s = Mesh(7, "DeviceGray", 8, 8, 8, {0, 255, 0, 255, 0, 1}, p.Bytes());
  EXPECT_GRAY_TOL(ColorOf(s, 45, 45), 0.45, 0.003);
  // A record one byte short is no patch.
  CosObj cut = Mesh(7, "DeviceGray", 8, 8, 8, {0, 255, 0, 255, 0, 1}, p.Bytes().substr(0, p.Bytes().size() - 1));
  EXPECT_TRUE(ColorOf(cut, 45, 45).empty());
}

TEST_F(PatchTest, TolerancesFollowTheMatrixScale) {
  double u = 0, v = 0;
  XAPatchMeshShading::Tolerances(IdentityFixedMatrix(), u, v);
  EXPECT_DOUBLE_EQ(u, 1.0 / 16);
  EXPECT_DOUBLE_EQ(v, 1.0 / 16);
  ASFixedMatrix small = IdentityFixedMatrix();
  // A sixteenth of 0.0001 would be about 0.000006, so the 0.000016 expected below is a lower limit
  // and not the scaled value.
  small.a = DoubleToFixed(0.0001);
  XAPatchMeshShading::Tolerances(small, u, v);
  EXPECT_DOUBLE_EQ(u, 0.000016);
}

}  // namespace
