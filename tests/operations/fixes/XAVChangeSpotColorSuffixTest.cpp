// Change Spot Color Suffix: the suffix rule on names, the rename step it
// puts after itself in a sequence and fills from fills, strokes and images,
// undo of the renames, and stored indexes outside the suffix list.
#include "operations/fixes/XAVChangeSpotColorSuffix.h"

#include "operations/fixes/XAVRenameSpotColor.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAImage.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// Checks the suffix rule on plain strings first, then the fix on pages with spot colours. The fix
// renames nothing itself: as it visits fills, strokes and images it fills a table of new names in
// its rename step, which GetDependencies lists after it and which then does the renaming. That
// order matters, since the step gets its names from the elements the fix has visited. So the
// records in the report carry the code of the rename step, not that of the fix.
struct SuffixCase {
  int32_t chosen;
  const char* name;
  const char* renamed;
};

class SuffixRuleTest : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(SuffixRuleTest, ANameEndingInAnotherSuffixTakesTheChosenOne) {
  const SuffixCase& c = GetParam();
  // Index 5 picks C and index 2 picks CVU. The character before the old suffix must not be a
  // letter, and it stays, as in Gold-CV to Gold-C. Gold CVU also ends in U, but a V stands before
  // that U, so the longer suffix is the one replaced.
  EXPECT_EQ(XAVChangeSpotColorSuffix(c.chosen).RenamedName(c.name), c.renamed);
}

INSTANTIATE_TEST_SUITE_P(Names, SuffixRuleTest,
                         ::testing::Values(SuffixCase{5, "Gold CVU", "Gold C"}, SuffixCase{5, "Gold-CV", "Gold-C"},
                                           SuffixCase{5, "Gold1CVC", "Gold1C"}, SuffixCase{5, "Gold_M", "Gold_C"},
                                           // after a letter, alone, or already chosen: left
                                           SuffixCase{5, "GoldCV", "GoldCV"}, SuffixCase{5, "CV", "CV"},
                                           SuffixCase{5, "Gold C", "Gold C"}, SuffixCase{2, "Gold U", "Gold CVU"},
                                           SuffixCase{2, "Gold CVC", "Gold CVU"}, SuffixCase{2, "Gold CVU", "Gold CVU"},
                                           // an index outside the list renames nothing
                                           SuffixCase{8, "Gold CV", "Gold CV"}, SuffixCase{-1, "Gold CV", "Gold CV"},
                                           SuffixCase{1000000, "Gold U", "Gold U"}));

const std::string kTint = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>";

class SpotSuffixTest : public ActionTest {};

TEST_F(SpotSuffixTest, TheRenameStepRenamesWhatTheFixCollected) {
  // One colourant in a fill and a stroke, and a DeviceN image with two.
  const std::string image = Stream(
      "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace [/DeviceN [/Red#20U /Blue-CVS] /DeviceCMYK 6 0 R] "
      "/BitsPerComponent 8 /Filter /ASCIIHexDecode",
      "80FF>");
  const std::string tint2 =
      Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ pop pop 0 0 0 1 }");
  // The extra objects are numbered from 5: the image, its tint function at 6 and the Separation
  // one at 7.
  OpenPdf(OnePage("/CS1 cs 0.5 scn /CS1 CS 1 SCN 20 20 40 40 re B\nq 50 0 0 50 100 100 cm /Im1 Do Q\n",
                  "/ColorSpace << /CS1 [/Separation /Gold#20CVU /DeviceCMYK 7 0 R] >> /XObject << /Im1 5 0 R >>",
                  {image, tint2, kTint}));
  const std::vector<std::string> before = AllPages();
  auto* fix = Logged(new XAVChangeSpotColorSuffix(5));
  Run(fix);
  const std::vector<std::string> after = AllPages();
  // The rectangle paints with the renamed space.
  const std::vector<std::string> spaces = Operands(PageContent(), "cs");
  ASSERT_FALSE(spaces.empty());
  PDPage p = PDDocAcquirePage(pd_, 0);
  const std::string first =
      Deep(host_->Documents().PageDict(p).getKey("/Resources").getKey("/ColorSpace").getKey(spaces[0]));
  PDPageRelease(p);
  // The space after the C matters: without it the old name Gold CVU would match as well.
  EXPECT_NE(first.find("/Separation /Gold#20C "), std::string::npos) << first;
  // The image is drawn from a renamed copy.
  const std::vector<std::string> images = Operands(PageContent(), "Do");
  ASSERT_EQ(images.size(), 1u);
  PDPage q = PDDocAcquirePage(pd_, 0);
  const std::string drawn = Deep(
      host_->Documents().PageDict(q).getKey("/Resources").getKey("/XObject").getKey(images[0]).getDict().getKey("/ColorSpace"));
  PDPageRelease(q);
  EXPECT_NE(drawn.find("[ /Red#20C /Blue-C ]"), std::string::npos) << drawn;
  // Fill and stroke of the rectangle are one rename, the image another.
  EXPECT_EQ(Reported(kRenameSpotColorCode), 2);
  EXPECT_EQ(Reported(kChangeSpotColorSuffixCode), 0);
  History().Undo();
  // Undo must bring back the same object numbers too, while redo may number its copies
  // differently.
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(SpotSuffixTest, TheImageColourantsAreCollectedEachWithItsRename) {
  const std::string image = Stream(
      "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace [/DeviceN [/Red#20U /Blue-CVS] /DeviceCMYK 6 0 R] "
      "/BitsPerComponent 8 /Filter /ASCIIHexDecode",
      "80FF>");
  const std::string tint2 =
      Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ pop pop 0 0 0 1 }");
  OpenPdf(OnePage("50 0 0 50 100 100 cm /Im1 Do\n", "/XObject << /Im1 5 0 R >>", {image, tint2}));
  XAVChangeSpotColorSuffix fix(5);
  // The array is the caller's to delete, but its entries are not: the first one is the fix on the
  // stack.
  std::unique_ptr<GPtrArray> steps(fix.GetDependencies());
  ASSERT_EQ(steps->Count(), 2);
  EXPECT_EQ((*steps)[0], static_cast<XAVOperation*>(&fix));
  EXPECT_EQ((*steps)[1], static_cast<XAVOperation*>(fix.GetRenameStep()));
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  // Collecting alone changes nothing; the table holds both renames.
  const std::vector<std::string> before = AllPages();
  PDPage page = PDDocAcquirePage(pd_, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  ASSERT_GE(PDEContentGetNumElems(content), 1);
  // The image is the last element of the page. It is visited by hand, outside a sequence, so the
  // rename step does not get its turn.
  PDEElement host = PDEContentGetElem(content, PDEContentGetNumElems(content) - 1);
  XAImage element(host, 0);
  element.AcceptExecute(fix);
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  EXPECT_EQ(AllPages(), before);
  // The table is read through the step's stored form: key 1 holds the number of renames, and the
  // new names lie at 101 and 103 in the order of the colourants.
  fix.GetRenameStep()->WriteProperties(dict, nullptr);
  int32_t count = 0;
  ASSERT_TRUE(dict.GetInt(1, count));
  EXPECT_EQ(count, 2);
  GBytes to;
  ASSERT_TRUE(dict.GetString(101, to));
  EXPECT_EQ(std::string(to.CStr()), "Red C");
  ASSERT_TRUE(dict.GetString(103, to));
  EXPECT_EQ(std::string(to.CStr()), "Blue-C");
}

TEST_F(SpotSuffixTest, AStoredIndexOutsideTheListRenamesNothing) {
  OpenPdf(OnePage("/CS1 cs 0.5 scn 20 20 40 40 re f\n", "/ColorSpace << /CS1 [/Separation /Gold#20CVU /DeviceCMYK 5 0 R] >>",
                  {kTint}));
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  XAVChangeSpotColorSuffix(3).WriteProperties(dict, nullptr);
  dict.SetInt(1, 42);
  auto* fix = Logged(new XAVChangeSpotColorSuffix);
  fix->ReadProperties(dict, nullptr);
  // The reader keeps the number as stored; it is the use of the index that finds no suffix, so the
  // description ends without one and no name is changed.
  EXPECT_EQ(fix->GetSuffixIndex(), 42);
  GText description;
  fix->GetDescription(description);
  EXPECT_EQ(S(description), "Change Spot Color Suffix to ");
  const std::vector<std::string> before = AllPages();
  Run(fix);
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(kRenameSpotColorCode), 0);
}

}  // namespace
}  // namespace action_test
