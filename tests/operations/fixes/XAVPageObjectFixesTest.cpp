// Rotate Object, Remove Empty Page and the page scaling factor fixes over
// documents written for them: where the ink goes as poppler renders it, the
// pages and boxes poppler reads, undo back to the document as it was and
// redo, the report lines, and the factors that cannot be applied.
#include <cmath>

#include "operations/fixes/XAVPageScalingFactor.h"
#include "operations/fixes/XAVRemoveEmptyPage.h"
#include "operations/fixes/XAVRotateObject.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "tests/operations/actions/MovedInk.h"
#include "tests/operations/fixes/PageFixFixture.h"
#include "tools/XAVRectSelection.h"

namespace page_fix_test {
namespace {

using action_test::InkBox;
using action_test::InkOf;

using RotateObjectTest = PageFixTest;

TEST_F(RotateObjectTest, ASquareTurnsInPlaceAndATriangleComesBackOnUndo) {
  OpenPages({{"/MediaBox [0 0 200 200]", "0 g 20 20 40 40 re f\n"},
             {"/MediaBox [0 0 200 200]", "0 g 20 20 m 120 20 l 20 60 l h f\n"}});
  const std::vector<std::string> before = Document();
  const InkBox square = InkOf(RenderPage(0));
  ASSERT_EQ(square, (InkBox{20, 20, 60, 60}));
  ASSERT_EQ(InkOf(RenderPage(1)), (InkBox{20, 20, 119, 60}));
  Run(Logged(new XAVRotateObject(90.0)));
  EXPECT_EQ(InkOf(RenderPage(0)), square);
  // The triangle turned a quarter about the centre of its box (70, 40): it
  const InkBox turned = InkOf(RenderPage(1));
  // now has its corners at (90, -10), (90, 90) and (50, -10), the part
  // below the page's edge cut off (its left edge meets y = 0 at x = 54).
  EXPECT_EQ(turned, (InkBox{54, 0, 90, 89}));
  EXPECT_TRUE(QpdfAccepts());
  XAVRotateObject fix;
  const std::vector<std::string> lines = FixedLines(fix);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Has(lines, "Rotated oject (2x)")) << lines[0];
  History().Undo();
  EXPECT_EQ(Document(), before);
  History().Redo();
  EXPECT_EQ(InkOf(RenderPage(1)), turned);
}

TEST_F(RotateObjectTest, UndoIsTheExactInverseForAnAsymmetricShape) {
  // Turned by 45 degrees, a triangle's box has another centre than before:
  // turning back about that centre would leave it displaced.
  OpenPages({{"/MediaBox [0 0 200 200]", "0 g 20 20 m 120 20 l 20 60 l h f\n"}});
  XAPage page(pd_, 0);
  XAElement* path = page.GetContent()->Children().At(0);
  ASSERT_NE(path, nullptr);
  double original[4], turned[4], back[4];
  path->GetBoundingBox(original);
  XAVRotateObject fix(45.0);
  ASSERT_TRUE(fix.ApplyNewValue(*path));
  path->GetBoundingBox(turned);
  EXPECT_GT(std::fabs((turned[0] + turned[2]) / 2 - (original[0] + original[2]) / 2) +
                std::fabs((turned[1] + turned[3]) / 2 - (original[1] + original[3]) / 2),
            1.0);
  fix.RestoreOldValue(*path);
  path->GetBoundingBox(back);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], original[i], 0.01) << i;
  fix.ReapplyNewValue(*path);
  path->GetBoundingBox(back);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], turned[i], 0.01) << i;
}

TEST_F(RotateObjectTest, StoredAngle) {
  OpenPages({{"/MediaBox [0 0 200 200]", ""}});
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 4));
  XAVRotateObject(-12.5).WriteProperties(stored, nullptr);
  XAVRotateObject read;
  EXPECT_EQ(read.GetAngle(), 90.0);
  read.ReadProperties(stored, nullptr);
  EXPECT_NEAR(read.GetAngle(), -12.5, 1e-4);
}

using RemoveEmptyPageTest = PageFixTest;

const char* const kTrimmed = "/MediaBox [0 0 300 300] /TrimBox [50 50 250 250]";

std::vector<PageSpec> FourPages() {
  return {{kTrimmed, "0 g 100 100 50 50 re f\n"},
          {kTrimmed, ""},
          {kTrimmed, "0 g 5 5 30 30 re f\n"},
          {kTrimmed, "0 g 240 240 40 40 re f\n"}};
}

TEST_F(RemoveEmptyPageTest, BlankPagesGoAndComeBackOnUndo) {
  OpenPages(FourPages());
  const std::vector<std::string> before = Document();
  Run(Logged(new XAVRemoveEmptyPage(false, 1)));
  EXPECT_EQ(Poppler().size(), 3u);
  EXPECT_TRUE(QpdfAccepts());
  XAVRemoveEmptyPage fix;
  EXPECT_TRUE(Has(FixedLines(fix), "Removed empty pages (1x)"));
  History().Undo();
  EXPECT_EQ(Document(), before);
  History().Redo();
  EXPECT_EQ(Poppler().size(), 3u);
}

TEST_F(RemoveEmptyPageTest, ObjectsOutsideTheChosenBoxDoNotCount) {
  // The area probe of the editing tools, as the plug-in registers it.
  RegisterToolServices();
  OpenPages(FourPages());
  const std::vector<std::string> before = Document();
  const std::string kept0 = RenderPage(0), kept3 = RenderPage(3);
  Run(Logged(new XAVRemoveEmptyPage(true, 4)));
  // The empty page and the one whose square lies outside the trim box go;
  // the page whose square overlaps the trim box edge stays.
  ASSERT_EQ(Poppler().size(), 2u);
  EXPECT_EQ(RenderPage(0), kept0);
  EXPECT_EQ(RenderPage(1), kept3);
  XAVRemoveEmptyPage fix;
  EXPECT_TRUE(Has(FixedLines(fix), "Removed empty pages (2x)"));
  History().Undo();
  EXPECT_EQ(Document(), before);
  UnregisterToolServices();
}

TEST_F(RemoveEmptyPageTest, TheLastPageStays) {
  OpenPages({{"/MediaBox [0 0 100 100]", ""}, {"/MediaBox [0 0 100 100]", ""}});
  Run(Logged(new XAVRemoveEmptyPage(false, 1)));
  EXPECT_EQ(Poppler().size(), 1u);
  Run(Logged(new XAVRemoveEmptyPage(false, 1)));
  EXPECT_EQ(Poppler().size(), 1u);
}

TEST_F(RemoveEmptyPageTest, StoredSettingsByVersion) {
  OpenPages({{"/MediaBox [0 0 100 100]", ""}});
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 4));
  XAVRemoveEmptyPage(true, 5).WriteProperties(stored, nullptr);
  XAVRemoveEmptyPage read;
  read.ReadProperties(stored, nullptr);
  EXPECT_TRUE(read.IsOnlyInBox());
  EXPECT_EQ(read.GetBox(), 5);
  // A fix stored at version 1 reads as the defaults.
  GArray<int32_t> versions;
  versions.Append(1);
  stored.SetIntList(100005, versions);
  read.ReadProperties(stored, nullptr);
  EXPECT_FALSE(read.IsOnlyInBox());
  EXPECT_EQ(read.GetBox(), 1);
  // Parameters without a version list, as the profile conversion writes.
  XAVPropertyDictionary unversioned(CosNewDict(PDDocGetCosDoc(pd_), false, 4));
  unversioned.SetBool(1, true);
  unversioned.SetInt(2, 3);
  read.ReadProperties(unversioned, nullptr);
  EXPECT_TRUE(read.IsOnlyInBox());
  EXPECT_EQ(read.GetBox(), 3);
}

using PageScalingFactorTest = PageFixTest;

TEST_F(PageScalingFactorTest, ApplyScalesContentsAndBoxesAndUndoPutsThemBack) {
  OpenPages({{"/MediaBox [0 0 612 792] /TrimBox [10 10 602 782] /UserUnit 2", "0 g 20 20 40 40 re f\n"}});
  const std::vector<std::string> before = Document();
  Run(Logged(new XAVPageScalingFactor(true)));
  // The page had no crop box: it crops at its scaled media box without one.
  EXPECT_EQ(Boxes(0), "/MediaBox 0 0 1224 1584 /CropBox - /TrimBox 20 20 1204 1564 /BleedBox - /ArtBox - ");
  EXPECT_EQ(Poppler(), (std::vector<std::string>{"1224 x 1584 r0"}));
  EXPECT_EQ(InkOf(RenderPage(0)), (InkBox{40, 40, 120, 120}));
  EXPECT_TRUE(QpdfAccepts());
  XAVPageScalingFactor fix(true);
  EXPECT_TRUE(Has(FixedLines(fix), "Applied page scaling factor (1 x)"));
  History().Undo();
  EXPECT_EQ(Document(), before);
  History().Redo();
  EXPECT_EQ(Poppler(), (std::vector<std::string>{"1224 x 1584 r0"}));
  EXPECT_EQ(InkOf(RenderPage(0)), (InkBox{40, 40, 120, 120}));
}

TEST_F(PageScalingFactorTest, FactorsThatCannotBeAppliedAreRefused) {
  // 100 leaves the fixed-point range; 0 and -2 are no units.
  for (const char* unit : {"100", "0", "-2"}) {
    OpenPages({{std::string("/MediaBox [0 0 612 792] /UserUnit ") + unit, "0 g 20 20 40 40 re f\n"}});
    const std::vector<std::string> before = Document();
    Run(Logged(new XAVPageScalingFactor(true)));
    EXPECT_EQ(Document(), before) << unit;
    XAVPageScalingFactor fix(true);
    EXPECT_TRUE(Has(ErrorLines(fix), "Failed to apply page scaling factor (1 x)")) << unit;
    EXPECT_TRUE(FixedLines(fix).empty()) << unit;
    records_.reset();
    Close();
  }
}

TEST_F(PageScalingFactorTest, RemoveTakesTheEntryOffAndKeepsTheBoxes) {
  OpenPages({{"/MediaBox [0 0 612 792] /UserUnit 100", "0 g 20 20 40 40 re f\n"},
             {"/MediaBox [0 0 612 792] /UserUnit 1", ""},
             {"/MediaBox [0 0 612 792] /UserUnit 2.5", ""},
             {"/MediaBox [0 0 612 792]", ""}});
  const std::vector<std::string> before = Document();
  Run(Logged(new XAVPageScalingFactor(false)));
  PDPage p = PDDocAcquirePage(pd_, 0);
  EXPECT_FALSE(host_->Documents().PageDict(p).hasKey("/UserUnit"));
  PDPageRelease(p);
  p = PDDocAcquirePage(pd_, 2);
  // A unit that is no integer is not recognised.
  EXPECT_TRUE(host_->Documents().PageDict(p).hasKey("/UserUnit"));
  PDPageRelease(p);
  EXPECT_EQ(Poppler(), (std::vector<std::string>(4, "612 x 792 r0")));
  XAVPageScalingFactor fix(false);
  EXPECT_TRUE(Has(FixedLines(fix), "Removed page scaling factor (2 x)"));
  History().Undo();
  EXPECT_EQ(Document(), before);
}

}  // namespace
}  // namespace page_fix_test
