// Rename and Remap Spot Color on the colour spaces of images and shading
// elements: Separation, DeviceN and Indexed images and an axial shading get
// renamed copies that poppler draws as before; images in the spot colour
// are moved onto another spot colour (drawn as before when its CMYK is the
// old tint transform's) or converted to CMYK; inline, process-colour and
// colliding ones are left alone; undo and redo swap the copies back and
// forth. Names that cannot be colourant names are refused.
#include <string>
#include <vector>

#include "color/XAUndoEntry.h"
#include "operations/fixes/XAVRemapSpotColor.h"
#include "operations/fixes/XAVRenameSpotColor.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/images/ImageFixture.h"

namespace image_test {
namespace {

// Builds pages whose images or shading use a spot colour, runs a rename or a remap, and checks
// both the saved text and the rendered look. The two parameterised tests share one course: save
// and render, run, look for fragments, render again, then undo, redo and undo. Rows with no
// expected fragments stop after checking that nothing changed. The remaining tests cover which
// names the rename table accepts and how it treats stored entries it would have refused. Object 5
// is the tint function and object 6 the image or shading that uses it.
const std::string kTint = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>";
// For inputs a and b the stack goes a b, a 0 b, a 0 0 b, so the first colourant drives cyan and
// the second black.
const std::string kTint2 =
    Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ 0 exch 0 exch }");
// The space refers to object 5, so a case using it must list its tint function first.
const std::string kGold = "[/Separation /Gold /DeviceCMYK 5 0 R]";
const std::string kPlaced = "q 100 0 0 100 50 50 cm /Im1 Do Q\n";

// The component count has to fit the space: 1 for Separation or Indexed, 2 for the DeviceN pair, 3
// for RGB. The Indexed cases pass 1 bit because their table has just two entries.
std::string Image(const std::string& space, int components, int bits = 8) {
  return ImageXObject("/Width 4 /Height 4 /ColorSpace " + space + " /BitsPerComponent " + std::to_string(bits) +
                          " /Filter /FlateDecode",
                      Flate(Gradient(4, 4, components, bits)));
}

struct SpaceCase {
  const char* name;
  std::string content, resources;
  std::vector<std::string> extra;  // objects from 5
  std::vector<std::pair<std::string, std::string>> table;
  std::vector<std::string> expected;  // empty: nothing changes
};

class RenameSpaceTest : public ImageTest, public ::testing::WithParamInterface<SpaceCase> {
 protected:
  // The flag is cleared after the base set-up so that the check for 0 after redo speaks of this
  // test alone.
  void SetUp() override {
    ImageTest::SetUp();
    SetPendingFlag(0);
  }
};

TEST_P(RenameSpaceTest, ImagesAndShadingsGetRenamedCopies) {
  const SpaceCase& c = GetParam();
  OpenPdf(OnePage(c.content, c.resources, c.extra));
  const std::vector<std::string> before = AllPages();
  // Rendered before the run, as the reference for the later comparison.
  const Gray look = RenderPage(Save(), 0);
  auto* fix = new XAVRenameSpotColor;
  for (const auto& [from, to] : c.table) ASSERT_TRUE(fix->AddRenameEntry(from, to));
  Run(Logged(fix));
  const std::vector<std::string> after = AllPages();
  if (c.expected.empty()) {
    EXPECT_EQ(after, before);
    EXPECT_EQ(Reported(kRenameSpotColorCode), 0);
    return;
  }
  for (const std::string& text : c.expected) EXPECT_NE(after[0].find(text), std::string::npos) << after[0];
  EXPECT_EQ(Reported(kRenameSpotColorCode), 1);
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  // No difference at all is allowed, because a rename keeps the alternate space and the tint
  // transform and changes only the name.
  EXPECT_EQ(MeanDifference(look, RenderPage(saved, 0)), 0);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(GetPendingFlag(), 0);
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
  // A second undo shows that the copies can be swapped more than once.
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

const std::string kImage = "/XObject << /Im1 6 0 R >>";

// For an Indexed image the name to change sits in the base space. The RGB image is run against the
// catch-all entry and still stays, having no colourant to rename. The inline image reaches Gold
// through the resource G1, and neither is changed.
INSTANTIATE_TEST_SUITE_P(
    Spaces, RenameSpaceTest,
    ::testing::Values(
        SpaceCase{"SeparationImage", kPlaced, kImage, {kTint, Image(kGold, 1)}, {{"Gold", "Silver"}},
                  {"/Separation /Silver"}},
        SpaceCase{"IndexedImageOverASeparation", kPlaced, kImage,
                  {kTint, Image("[/Indexed " + kGold + " 1 <00FF>]", 1, 1)}, {{"Gold", "Silver"}},
                  {"/Indexed [ /Separation /Silver"}},
        SpaceCase{"DeviceNImage", kPlaced, kImage,
                  {kTint2, Image("[/DeviceN [/SpotA /SpotB] /DeviceCMYK 5 0 R]", 2)}, {{"SpotA", "SpotX"}},
                  {"[ /SpotX /SpotB ]"}},
        SpaceCase{"AxialShading", "q 20 20 160 160 re W n /Sh1 sh Q\n", "/Shading << /Sh1 6 0 R >>",
                  {kTint,
                   "<< /ShadingType 2 /ColorSpace " + kGold +
                       " /Coords [0 0 200 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> "
                       "/Extend [true true] >>"},
                  {{"Gold", "Silver"}}, {"/Separation /Silver"}},
        SpaceCase{"InlineImage", "q 100 0 0 100 50 50 cm BI /W 2 /H 1 /CS /G1 /BPC 8 ID \x10\xF0 EI Q\n",
                  "/ColorSpace << /G1 " + kGold + " >>", {kTint}, {{"Gold", "Silver"}}, {}},
        SpaceCase{"ProcessImage", kPlaced, kImage, {kTint, Image("/DeviceRGB", 3)}, {{"", "Silver"}}, {}},
        SpaceCase{"CollidingDeviceNImage", kPlaced, kImage,
                  {kTint2, Image("[/DeviceN [/SpotA /SpotB] /DeviceCMYK 5 0 R]", 2)}, {{"SpotA", "SpotB"}}, {}}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

// As the cases below use it, mode 0 asks for gray, 1 for the spot's own CMYK, 2 for process CMYK
// and 3 for another spot colour.
struct RemapCase {
  const char* name;
  std::string content, resources;
  std::vector<std::string> extra;
  int32_t mode;
  std::string spot;
  std::vector<std::string> expected;  // empty: nothing changes
  // Read only when something is expected to change, so it has no effect in rows with no expected
  // fragments.
  bool sameLook;
};

class RemapImageSpaceTest : public ImageTest, public ::testing::WithParamInterface<RemapCase> {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    SetPendingFlag(0);
  }
};

TEST_P(RemapImageSpaceTest, ImagesInTheSpotColourMoveOrConvert) {
  const RemapCase& c = GetParam();
  OpenPdf(OnePage(c.content, c.resources, c.extra));
  const std::vector<std::string> before = AllPages();
  const Gray look = RenderPage(Save(), 0);
  // The other spot colour's CMYK is the one the Gold tint transform ends at.
  Run(Logged(new XAVRemapSpotColor(GBytes(c.spot.c_str()), c.mode, 0, 20, 100, 0, GBytes("Silver"))));
  const std::vector<std::string> after = AllPages();
  if (c.expected.empty()) {
    EXPECT_EQ(after, before);
    // Only the untouched cases check the reported count; a changed image is judged by its text and
    // its look.
    EXPECT_EQ(ReportedAt(kRemapSpotColorCode, 0), 0);
    return;
  }
  for (const std::string& text : c.expected) EXPECT_NE(after[0].find(text), std::string::npos) << after[0];
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  const Gray drawn = RenderPage(saved, 0);
  // Guards against an empty rendering, and is the only check on the picture where the look may
  // change.
  ASSERT_GT(drawn.width, 0);
  if (c.sameLook) {
    // Unlike a rename, a remap replaces the tint transform or the samples, so a mean difference of
    // up to 1 is accepted.
    EXPECT_LE(MeanDifference(look, drawn), 1.0);
  }
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(GetPendingFlag(), 0);
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RemapImageSpaceTest,
    ::testing::Values(
        RemapCase{"SeparationImageToAnotherSpot", kPlaced, kImage, {kTint, Image(kGold, 1)}, 3, "Gold",
                  {"/Separation /Silver /DeviceCMYK", "/FunctionType 0", "/Size [ 2 ]"}, true},
        RemapCase{"IndexedImageToAnotherSpot", kPlaced, kImage,
                  {kTint, Image("[/Indexed " + kGold + " 1 <00FF>]", 1, 1)}, 3, "Gold",
                  {"/Indexed [ /Separation /Silver /DeviceCMYK"}, true},
        RemapCase{"DeviceNImageColourantToAnotherSpot", kPlaced, kImage,
                  {kTint2, Image("[/DeviceN [/SpotA /SpotB] /DeviceCMYK 5 0 R]", 2)}, 3, "SpotB",
                  {"[ /SpotA /Silver ]"}, false},
        RemapCase{"SeparationImageToItsCMYK", kPlaced, kImage, {kTint, Image(kGold, 1)}, 1, "Gold",
                  {"/ColorSpace /DeviceCMYK"}, true},
        RemapCase{"SeparationImageIsNotMadeGray", kPlaced, kImage, {kTint, Image(kGold, 1)}, 0, "Gold", {}, false},
        RemapCase{"SeparationImageIsNotMadeProcessCMYK", kPlaced, kImage, {kTint, Image(kGold, 1)}, 2, "Gold", {},
                  false},
        RemapCase{"OtherSpotImageIsLeft", kPlaced, kImage, {kTint, Image(kGold, 1)}, 3, "Bronze", {}, false},
        RemapCase{"InlineImageIsLeft", "q 100 0 0 100 50 50 cm BI /W 2 /H 1 /CS /G1 /BPC 8 ID \x10\xF0 EI Q\n",
                  "/ColorSpace << /G1 " + kGold + " >>", {kTint}, 3, "Gold", {}, false}),
    [](const ::testing::TestParamInfo<RemapCase>& info) { return std::string(info.param.name); });

// The longest accepted name has 127 bytes. Explicit lengths carry the zero byte into the strings,
// 3 + 1 + 3 = 7 for the first. An empty source is accepted, being the catch-all, while an empty
// target is refused.
TEST(RenameSpotNames, NamesThatCannotBeColourantNamesAreRefused) {
  XAVRenameSpotColor fix;
  EXPECT_FALSE(fix.AddRenameEntry("Gold", ""));
  EXPECT_FALSE(fix.AddRenameEntry("Gold", std::string("Sil\0ver", 7)));
  EXPECT_FALSE(fix.AddRenameEntry("Gold", std::string(128, 'a')));
  EXPECT_FALSE(fix.AddRenameEntry(std::string("Go\0ld", 5), "Silver"));
  EXPECT_TRUE(fix.AddRenameEntry("Gold", std::string(127, 'a')));
  EXPECT_TRUE(fix.AddRenameEntry("", "X"));
  EXPECT_TRUE(XAVRenameSpotColor::IsUsableColorantName("None"));
}

class RenameStoredNamesTest : public ImageTest {};

TEST_F(RenameStoredNamesTest, AStoredEntryWithAnUnusableNameIsPassedOver) {
  OpenPdf(OnePage("/CS1 cs 0.4 scn 20 20 40 40 re f\n", "/ColorSpace << /CS1 " + kGold + " >>", {kTint}));
  const std::vector<std::string> before = AllPages();
  // Settings from a damaged store: an entry to an empty name after a good
  // one. The good one applies, the empty name never reaches the page.
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  // Two entries at keys 100 to 103. Both name Gold, and as a later entry normally wins, Silver can
  // only appear if the empty target is skipped when the table is applied.
  dict.SetInt(1, 2);
  dict.SetString(100, GBytes("Gold"), false);
  dict.SetString(101, GBytes("Silver"), false);
  dict.SetString(102, GBytes("Gold"), false);
  dict.SetString(103, GBytes(""), false);
  auto* fix = new XAVRenameSpotColor;
  fix->ReadProperties(dict, nullptr);
  Run(Logged(fix));
  const std::string page = AllPages()[0];
  EXPECT_NE(page.find("/Separation /Silver"), std::string::npos) << page;
  // An empty name would be written as a lone slash followed by a space.
  EXPECT_EQ(page.find("/Separation / "), std::string::npos) << page;
  // Both entries are kept for the stored form.
  XAVPropertyDictionary again(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  // The fix is used again here, so it has to outlive the run.
  fix->WriteProperties(again, nullptr);
  int32_t count = 0;
  EXPECT_TRUE(again.GetInt(1, count));
  EXPECT_EQ(count, 2);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

}  // namespace
}  // namespace image_test
