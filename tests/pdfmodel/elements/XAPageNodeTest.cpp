/*
 * The page node is tested as a view of its page dictionary: rotation, color space lookup, trap and
 * piece information, and the mapping of matrices. Each test opens one page below two levels of the
 * page tree, with extra entries where needed. Some answers are read from the dictionary each time,
 * others are kept in the node, so tests that change the dictionary directly check which of the two
 * holds.
 */
#include <gtest/gtest.h>

#include "binding/CosCalls.h"
#include "tests/pdfmodel/elements/PageFixture.h"

namespace {

// Each color space name is defined at exactly one level and with a different value, so the value
// found tells where the lookup succeeded.
class XAPageNodeTest : public PageTest {
 protected:
  // A page under two page-tree levels: the middle one gives /CS1 directly,
  // the catalog /CS2, the page's resources /CS0; extra entries go into the
  // page dictionary.
  void OpenNested(const std::string& pageExtra) {
    ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R /CS2 /DeviceCMYK >>",
                    "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 100] >>",
                    "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 /CS1 /DeviceRGB >>",
                    "<< /Type /Page /Parent 3 0 R /Resources << /ColorSpace << /CS0 /DeviceGray >> >> " + pageExtra +
                        " >>"}),
              nullptr);
  }
};

TEST_F(XAPageNodeTest, RotationMatrixFollowsTheRotation) {
  struct Case {
    int rotation;
    ASFixedMatrix expected;
  } cases[] = {
      {0, {fixedOne, 0, 0, fixedOne, 0, 0}},
      // The 200 x 100 page shown turned is 100 wide and 200 high.
      {90, {0, -fixedOne, fixedOne, 0, 0, 200 << 16}},
      {180, {-fixedOne, 0, 0, -fixedOne, 200 << 16, 100 << 16}},
      {270, {0, fixedOne, -fixedOne, 0, 100 << 16, 0}},
  };
  OpenNested("");
  XAPage& page = Page(0);
  for (const Case& c : cases) {
    page.SetRotation(c.rotation);
    EXPECT_EQ(page.GetRotation(), c.rotation);
    ASFixedMatrix m{};
    page.GetRotationMatrix(m);
    EXPECT_EQ(m.a, c.expected.a) << c.rotation;
    EXPECT_EQ(m.b, c.expected.b) << c.rotation;
    EXPECT_EQ(m.c, c.expected.c) << c.rotation;
    EXPECT_EQ(m.d, c.expected.d) << c.rotation;
    EXPECT_EQ(m.h, c.expected.h) << c.rotation;
    EXPECT_EQ(m.v, c.expected.v) << c.rotation;
  }
}

TEST_F(XAPageNodeTest, ColorSpaceEntriesAreLookedUpThroughResourcesTreeAndCatalog) {
  OpenNested("");
  XAPage& page = Page(0);
  EXPECT_EQ(CosNameValue(page.LookUpColorSpaceEntry(ASAtomFromString("CS0"), 1)), ASAtomFromString("DeviceGray"));
  EXPECT_EQ(CosNameValue(page.LookUpColorSpaceEntry(ASAtomFromString("CS1"), 1)), ASAtomFromString("DeviceRGB"));
  EXPECT_EQ(CosNameValue(page.LookUpColorSpaceEntry(ASAtomFromString("CS2"), 1)), ASAtomFromString("DeviceCMYK"));
  // With 0 as the second argument even the entry in the page's own resources is not found.
  EXPECT_EQ(CosObjGetType(page.LookUpColorSpaceEntry(ASAtomFromString("CS0"), 0)), CosNull);
  EXPECT_EQ(CosObjGetType(page.LookUpColorSpaceEntry(ASAtomFromString("None"), 1)), CosNull);
}

TEST_F(XAPageNodeTest, TrapInfoIsLookedUpOnce) {
  OpenNested("/HDAG_Tools << /TrapInfo 7 >>");
  XAPage& page = Page(0);
  // The entry exists but is the number 7, and only a dictionary counts.
  EXPECT_FALSE(page.HasTrapInfo());
  CosObj tools = CosDictGet(page.GetPageDict(), ASAtomFromString("HDAG_Tools"));
  CosDictPut(tools, ASAtomFromString("TrapInfo"), CosNewDict(PDDocGetCosDoc(pdfDoc), false, 1));
  EXPECT_FALSE(page.HasTrapInfo());  // the answer stays
  // A new node for the same page has no kept answer, so it sees the dictionary put in above.
  XAPage fresh(pdfDoc, 0);
  EXPECT_TRUE(fresh.HasTrapInfo());
  std::unique_ptr<XANode> copy(fresh.Clone());
  EXPECT_TRUE(static_cast<XAPage&>(*copy).HasTrapInfo());
  // The nodes hold different trap answers yet are equal, so the kept answer plays no part in
  // equality.
  EXPECT_TRUE(copy->Equals(page));
}

TEST_F(XAPageNodeTest, PieceInfoKeysAreListedRemovedAndPutBack) {
  OpenNested("/PieceInfo << /Illustrator << /Private 1 >> /Other << >> >> /Group << /S /Transparency >>");
  XAPage& page = Page(0);
  EXPECT_TRUE(page.HasTransparencyGroup());
  GArray<GBytes> names;
  const CosObj info = page.GetPieceInfo(names);
  ASSERT_EQ(names.Count(), 2);
  // The order of the keys is left open, so the name may be in either place.
  EXPECT_TRUE(*names.At(0) == GBytes("Illustrator", 11) || *names.At(1) == GBytes("Illustrator", 11));
  // Removal hands back the dictionary, and the same object can later be put in again.
  EXPECT_TRUE(CosObjEqual(page.RemovePieceInfo(), info));
  GArray<GBytes> none;
  EXPECT_EQ(CosObjGetType(page.GetPieceInfo(none)), CosNull);
  EXPECT_EQ(none.Count(), 0);
  page.SetPieceInfo(info);
  EXPECT_TRUE(CosObjEqual(page.GetPieceInfo(none), info));
}

TEST_F(XAPageNodeTest, PagesMapMatricesThroughTheirDefaultMatrix) {
  OpenNested("/Rotate 90");
  XAPage& page = Page(0);
  ASFixedMatrix d{};
  PDPageGetDefaultMatrix(page.GetHostPage(), &d);
  // T becomes D × T × D⁻¹: mapping a point by it equals mapping by D, T and
  // D⁻¹ in turn.
  double m[6] = {1, 0, 0, 1, 10, 0};
  page.MapMatrixToPage(m);
  // The host's matrix is 16.16 fixed point; dividing by 65536 gives the doubles the model works
  // with.
  XAMatrix dm = XAMatrix{d.a / 65536.0, d.b / 65536.0, d.c / 65536.0, d.d / 65536.0, d.h / 65536.0, d.v / 65536.0};
  XAMatrix inverse = dm;
  inverse.Invert();
  XAPoint p{3, 4}, q{3, 4};
  p.Transform(m);
  q.Transform(dm);
  // Adding 10 to x is T applied by hand, between D and its inverse.
  q.x += 10;
  q.Transform(inverse);
  EXPECT_NEAR(p.x, q.x, 1e-6);
  EXPECT_NEAR(p.y, q.y, 1e-6);
}

}  // namespace
