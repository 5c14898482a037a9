#include <gtest/gtest.h>

#include "binding/CosCalls.h"
#include "tests/pdfmodel/elements/PageFixture.h"

namespace {

class XAPageBoxesTest : public PageTest {
 protected:
  // Two pages under a Pages node that gives the media box [0 0 300 400];
  // page 0 has swapped crop and art corners, both pages share an indirect
  // trim box array (object 5). Extra entries go into page 0.
  void OpenTwoPages(const std::string& page0Extra = "", const std::string& page1Extra = "") {
    ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>",
                    "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 300 400] >>",
                    "<< /Type /Page /Parent 2 0 R /CropBox [200 300 10 20] /ArtBox [100 100 50 50] /TrimBox 5 0 R " +
                        page0Extra + " >>",
                    "<< /Type /Page /Parent 2 0 R /TrimBox 5 0 R " + page1Extra + " >>", "[20 20 280 380]"}),
              nullptr);
  }
  bool CatalogKnows(const char* key) { return CosDictKnown(CosDocGetRoot(PDDocGetCosDoc(pdfDoc)), ASAtomFromString(key)); }
};

TEST_F(XAPageBoxesTest, BoxesAreReadFromInheritedAndSwappedArrays) {
  OpenTwoPages();
  XAPage& page = Page(0);
  XARect r{};
  page.GetMediaBox(r);
  ExpectRect(r, 0, 0, 300, 400);
  EXPECT_TRUE(page.GetCropBox(r, false));
  ExpectRect(r, 10, 20, 200, 300);
  EXPECT_TRUE(page.GetArtBox(r, false));
  ExpectRect(r, 50, 50, 100, 100);
  EXPECT_TRUE(page.GetTrimBox(r, true));
  ExpectRect(r, 20, 20, 280, 380);
  // No bleed box: the crop box, and false.
  EXPECT_FALSE(page.GetBleedBox(r, false));
  ExpectRect(r, 10, 20, 200, 300);
  EXPECT_TRUE(page.HasBox(kMediaBox));
  EXPECT_TRUE(page.HasBox(kArtBox));
  EXPECT_FALSE(page.HasBox(kBleedBox));
  EXPECT_FALSE(page.HasBox(6));
  EXPECT_FALSE(page.GetBox(6, false, r));
  // Reading boxes leaves the catalog alone.
  EXPECT_FALSE(CatalogKnows("KWEL:Tarlemo"));
}

TEST_F(XAPageBoxesTest, SettingOnePagesSharedBoxLeavesTheOtherPageAlone) {
  OpenTwoPages();
  XARect written{};
  Page(0).SetTrimBox(written, XARect{30, 40, 250, 350});
  ExpectRect(written, 30, 40, 250, 350);
  XARect r{};
  EXPECT_TRUE(Page(1).GetTrimBox(r, false));
  ExpectRect(r, 20, 20, 280, 380);
  // An independent reader sees the same boxes in the saved file.
  const std::string info = Run("pdfinfo -box -f 1 -l 2 '" + Save() + "'");
  EXPECT_NE(info.find("Page    1 TrimBox:      30.00    40.00   250.00   350.00"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 TrimBox:      20.00    20.00   280.00   380.00"), std::string::npos) << info;
}

TEST_F(XAPageBoxesTest, SettersLimitToTheMediaBox) {
  OpenTwoPages("/TrimBox [-10 -10 320 420]");
  XAPage& page = Page(0);
  struct Case {
    int box;
    XARect in;
    XARect expected;
  } cases[] = {
      {kCropBox, {400, 500, 600, 700}, {0, 0, 0, 0}},     // wholly outside
      {kCropBox, {50, 60, 50, 100}, {50, 60, 50, 100}},   // zero width inside: unchanged
      {kArtBox, {-50, 10, 100, 500}, {0, 10, 100, 400}},  // cut at the media box
      // The bleed box grows to hold the trim box but not beyond the media box.
      {kBleedBox, {10, 10, 20, 20}, {0, 0, 300, 400}},
      {kBleedBox, {0, 0, 0, 0}, {0, 0, 300, 400}},
      {7, {1, 2, 3, 4}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    XARect out{9, 9, 9, 9};
    page.SetBox(out, c.box, c.in);
    ExpectRect(out, c.expected.left, c.expected.bottom, c.expected.right, c.expected.top);
    XARect read{};
    if (c.box <= kBleedBox) {
      page.GetBox(c.box, false, read);
      ExpectRect(read, c.expected.left, c.expected.bottom, c.expected.right, c.expected.top);
    }
  }
}

TEST_F(XAPageBoxesTest, BleedBoxWithoutTrimBoxHoldsTheCropBox) {
  OpenTwoPages();
  XAPage& page = Page(0);
  page.RemoveBox(kTrimBox);
  EXPECT_FALSE(page.HasTrimBox());
  XARect out{};
  page.SetBleedBox(out, XARect{0, 0, 0, 0});
  ExpectRect(out, 10, 20, 200, 300);
}

TEST_F(XAPageBoxesTest, SmallerMediaBoxShrinksTheOtherBoxes) {
  OpenTwoPages("/BleedBox [5 5 295 395]");
  XAPage& page = Page(0);
  page.SetMediaBox(XARect{0, 0, 150, 250});
  XARect r{};
  page.GetCropBox(r, false);
  ExpectRect(r, 10, 20, 150, 250);
  page.GetArtBox(r, false);
  ExpectRect(r, 50, 50, 100, 100);  // inside: as it was
  page.GetTrimBox(r, false);
  ExpectRect(r, 20, 20, 150, 250);
  page.GetBleedBox(r, false);
  ExpectRect(r, 5, 5, 150, 250);
  // The other page keeps the inherited media box and the shared trim box.
  Page(1).GetMediaBox(r);
  ExpectRect(r, 0, 0, 300, 400);
  const std::string out = Save();
  EXPECT_NE(Run("qpdf --check '" + out + "' 2>&1").find("No syntax or stream encoding errors"), std::string::npos);
  const std::string info = Run("pdfinfo -box -f 1 -l 1 '" + out + "'");
  EXPECT_NE(info.find("Page    1 MediaBox:      0.00     0.00   150.00   250.00"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    1 CropBox:      10.00    20.00   150.00   250.00"), std::string::npos) << info;
}

TEST_F(XAPageBoxesTest, UserUnitAcceptsAnyNumber) {
  OpenTwoPages("/UserUnit 2.5", "/UserUnit 3");
  double unit = 0;
  EXPECT_TRUE(Page(0).GetUserUnit(unit));
  EXPECT_DOUBLE_EQ(unit, 2.5);
  EXPECT_TRUE(Page(1).GetUserUnit(unit));
  EXPECT_DOUBLE_EQ(unit, 3);
  EXPECT_TRUE(Page(0).RemoveUserUnit());
  EXPECT_FALSE(Page(0).GetUserUnit(unit));
  EXPECT_DOUBLE_EQ(unit, 1);
  EXPECT_FALSE(Page(0).RemoveUserUnit());
  Page(0).SetUserUnit(0.75);
  EXPECT_TRUE(Page(0).GetUserUnit(unit));
  EXPECT_NEAR(unit, 0.75, 1e-4);
}

TEST_F(XAPageBoxesTest, MediaBoxViewKeepsTheCropBoxAsideForItsPageOnly) {
  OpenTwoPages("", "/CropBox [1 2 3 4]");
  XAPage& page = Page(0);
  XAPage& other = Page(1);
  EXPECT_FALSE(page.SetMediaBoxView(true));
  EXPECT_TRUE(CatalogKnows("KWEL:Tarlemo"));
  EXPECT_TRUE(page.IsInMediaBoxView());
  EXPECT_FALSE(other.IsInMediaBoxView());
  // The page shows its media box; the model answers the kept crop box.
  ASFixedRect shown{};
  PDPageGetCropBox(page.GetHostPage(), &shown);
  EXPECT_EQ(shown.right, 300 << 16);
  XARect r{};
  page.GetCropBox(r, false);
  ExpectRect(r, 10, 20, 200, 300);
  // A change while the view is on goes to the kept box.
  XARect out{};
  page.SetCropBox(out, XARect{15, 25, 150, 250});
  page.GetCropBox(r, false);
  ExpectRect(r, 15, 25, 150, 250);
  // Switching on again changes nothing; switching off on another page
  // restores nothing there.
  page.SetMediaBoxView(true);
  page.GetCropBox(r, false);
  ExpectRect(r, 15, 25, 150, 250);
  other.SetMediaBoxView(false);
  other.GetCropBox(r, false);
  ExpectRect(r, 1, 2, 3, 4);
  EXPECT_TRUE(page.IsInMediaBoxView());
  // Off on its own page: the kept box comes back.
  page.SetMediaBoxView(false);
  EXPECT_FALSE(page.IsInMediaBoxView());
  PDPageGetCropBox(page.GetHostPage(), &shown);
  EXPECT_EQ(shown.right, 150 << 16);
  const std::string info = Run("pdfinfo -box -f 1 -l 1 '" + Save() + "'");
  EXPECT_NE(info.find("Page    1 CropBox:      15.00    25.00   150.00   250.00"), std::string::npos) << info;
}

TEST_F(XAPageBoxesTest, TransformBoxesMovesThePresentBoxesOnly) {
  OpenTwoPages();
  XAPage& page = Page(1);
  const double move[6] = {1, 0, 0, 1, 10, 20};
  page.TransformBoxes(move, false);
  XARect r{};
  page.GetMediaBox(r);
  ExpectRect(r, 10, 20, 310, 420);
  page.GetTrimBox(r, false);
  ExpectRect(r, 30, 40, 290, 400);
  EXPECT_FALSE(page.HasArtBox());
  EXPECT_FALSE(page.HasBleedBox());
  page.GetCropBox(r, false);
  ExpectRect(r, 10, 20, 310, 420);
}

TEST_F(XAPageBoxesTest, PlacementTurnsWithTheRotatedPage) {
  ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] /Rotate 90 >>"}),
            nullptr);
  double m[6];
  BuildPlacementMatrix(m, XARect{0, 0, 10, 20}, 1, 0, 5, 0, Page(0), 1);
  const double expected[6] = {0, 1, -1, 0, 100, 5};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(m[i], expected[i], 1e-9) << i;
}

}  // namespace
