// Convert Color on pages written for it: device fills, strokes and images
// converted through the generic profiles and checked against Little CMS,
// what is left alone (colours already in the family, shading patterns and
// shadings in another space), the stroke-only choice, undo and redo against
// the saved page and its render, the report and the stored keys.
#include "operations/actions/XAVConvertColor.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ColourActionFixture.h"

namespace action_test {
namespace {

// A 2 x 1 DeviceRGB image: red and blue.
const std::string kImage = Stream(
    "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
    std::string("\xFF\x00\x00\x00\x00\xFF", 6));
const std::string kImageResources = "/XObject << /Im1 5 0 R >>";
// The matrix stretches the unit square of the image to 100 x 50 points with its lower left corner
// at (20, 120).
const std::string kImagePlacement = "q 100 0 0 50 20 120 cm /Im1 Do Q\n";

class ConvertColorTest : public ColourActionTest {
 protected:
  // The decoded samples and the colour space of the image the page draws.
  bool PageImage(std::string& samples, std::string& space) {
    // The image is looked up by the name the content draws, not by Im1, so it is found even if the
    // conversion puts it under another resource name.
    const std::vector<std::string> drawn = Operands(PageContent(), "Do");
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle xobjects = host_->Documents().PageDict(p).getKey("/Resources").getKey("/XObject");
    // The page is given back before the first early return, so no path out of this method keeps it
    // acquired.
    PDPageRelease(p);
    // Exactly one Do is required; with two the samples could not be tied to one image.
    if (!xobjects.isDictionary() || drawn.size() != 1) return false;
    {
      QPDFObjectHandle image = xobjects.getKey(drawn[0]);
      if (!image.isStream() || image.getDict().getKey("/Subtype").unparse() != "/Image") return false;
      // qpdf_dl_all undoes every filter qpdf can decode, so the samples compare the same however
      // the stream is compressed.
      std::shared_ptr<Buffer> data = image.getStreamData(qpdf_dl_all);
      samples.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
      space = image.getDict().getKey("/ColorSpace").unparse();
      return true;
    }
    return false;
  }
  std::vector<std::string> FixedLines() {
    ReportWriter writer;
    // 2007 is the type code under which this action keeps its records, and the first child is the
    // one reported. The reporter is a fresh default action, so the lines depend on the record
    // alone.
    XACosDict record = XACosDict::OpenChildAt(records_.get(), 2007, 0);
    XAVConvertColor reporter;
    EXPECT_TRUE(reporter.Report(record, writer));
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(S(writer.GetFixedLines()[i]));
    return out;
  }
};

TEST_F(ConvertColorTest, RGBFillBecomesTheProfilesCMYKAndTheCMYKStrokeStays) {
  // B fills and strokes in one operator, so one element carries an RGB fill to convert and a CMYK
  // stroke that is already in the target family.
  OpenPdf(OnePage("0.8 0.3 0.1 rg 0.1 0.2 0.3 0.4 K 4 w 20 20 100 100 re B\n"));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  // The expected numbers further down come from the ICC profiles, so they only apply while colour
  // management is on.
  ASSERT_TRUE(XAScratchStack::Instance().IsColorManagementOn());
  Run(Logged(new XAVConvertColor(kColorIndexDeviceCMYK, 0, false)));
  const std::vector<std::string> after = AllPages();
  const std::string content = PageContent();
  const auto fills = Numbers(content, "k", 4);
  ASSERT_EQ(fills.size(), 1u) << content;
  EXPECT_EQ(content.find(" rg"), std::string::npos) << content;
  EXPECT_NE(content.find("0.1 0.2 0.3 0.4 K"), std::string::npos) << content;
  // The value passes as bytes: each component truncated to 0..255.
  const double rgb[3] = {0.8, 0.3, 0.1};
  uint8_t in[3], out[4];
  // The trip through fixed point matters because the cast cuts off fractions. 0.3 gives 76.5 and
  // so 76 either way, but 0.8 sits right on 204: the fixed value 52428 would give 203 and 52429
  // gives 204.
  for (int k = 0; k < 3; ++k) in[k] = static_cast<uint8_t>(FixedToDouble(DoubleToFixed(rgb[k])) * 255.0);
  Transform("Generic Tarlemo RGB.icm", "Generic Tarlemo CMYK.icm", TYPE_RGB_8, TYPE_CMYK_8, in, out, 1);
  // The operands are scaled back to bytes for the comparison, and 0.05 of a byte step leaves room
  // for no more than the rounding of the written decimals.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(fills[0][k] * 255.0, out[k], 0.05) << "component " << k;
  EXPECT_EQ(Reported(2007), 1);
  const std::vector<std::string> lines = FixedLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], S(GetLocalizedText(301000)) + ": Converted color (1x)");

  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
  // A second undo after the redo checks that redoing leaves the change able to restore the
  // original again.
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(ConvertColorTest, StrokeConvertedOnOneElementIsNotSetOnTheNextOnRedo) {
  // The first path converts its stroke only, the second its fill only: each
  // recorded change sets again only what it converted.
  OpenPdf(OnePage("0 0 0 1 k 0.2 0.4 0.6 RG 20 20 40 40 re B\n0.9 0.1 0.1 rg 0 0 0 1 K 80 80 40 40 re B\n"));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVConvertColor(kColorIndexDeviceCMYK, 0, false)));
  const std::vector<std::string> after = AllPages();
  const std::string content = PageContent();
  // Each operator appears twice, once with the colour that was CMYK from the start and once with
  // the converted one.
  EXPECT_EQ(Numbers(content, "k", 4).size(), 2u) << content;
  EXPECT_EQ(Numbers(content, "K", 4).size(), 2u) << content;
  EXPECT_EQ(Reported(2007), 2);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  // If redo applied the first path's stroke to the second, the second path's 0 0 0 1 K would
  // differ here.
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(ConvertColorTest, RGBImageGetsConvertedSamplesAndUndoBringsBackTheOriginal) {
  OpenPdf(OnePage(kImagePlacement, kImageResources, {kImage}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  Run(Logged(new XAVConvertColor(kColorIndexDeviceCMYK, 0, false)));
  const std::vector<std::string> after = AllPages();
  std::string samples, space;
  ASSERT_TRUE(PageImage(samples, space));
  EXPECT_EQ(space, "/DeviceCMYK");
  // Two pixels with four components of 8 bits make 8 bytes, where the RGB original had 6.
  ASSERT_EQ(samples.size(), 8u);
  // The same red and blue pixel as in kImage, fed to Little CMS directly as the reference.
  const uint8_t in[6] = {255, 0, 0, 0, 0, 255};
  uint8_t out[8];
  Transform("Generic Tarlemo RGB.icm", "Generic Tarlemo CMYK.icm", TYPE_RGB_8, TYPE_CMYK_8, in, out, 2);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(static_cast<uint8_t>(samples[i]), out[i], 1) << "sample " << i;
  EXPECT_EQ(Reported(2007), 1);

  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
  ASSERT_TRUE(PageImage(samples, space));
  EXPECT_EQ(space, "/DeviceCMYK");
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(ConvertColorTest, ToGrayTheRenderKeepsItsLook) {
  OpenPdf(OnePage("0.5 0.5 0.5 rg 20 20 100 100 re f\n"));
  const std::string renderedBefore = Render();
  Run(Logged(new XAVConvertColor(kColorIndexDeviceGray, 0, false)));
  const std::string content = PageContent();
  const auto grays = Numbers(content, "g", 1);
  ASSERT_EQ(grays.size(), 1u) << content;
  const std::string renderedAfter = Render();
  ASSERT_EQ(renderedAfter.size(), renderedBefore.size());
  // Two failed renders would have equal sizes and pass the check above. The loop start would then
  // wrap round to a huge index, no pixel would be compared and worst would stay 0.
  ASSERT_FALSE(renderedAfter.empty());
  // A neutral gray stays within a few levels of itself.
  int worst = 0;
  // Only the last 200 * 200 bytes are compared, which leaves the header out. The casts to unsigned
  // bytes keep a level above 127 from turning negative and spoiling the difference.
  for (size_t i = renderedBefore.size() - 200 * 200; i < renderedBefore.size(); ++i)
    worst = std::max(worst, std::abs(static_cast<uint8_t>(renderedAfter[i]) - static_cast<uint8_t>(renderedBefore[i])));
  EXPECT_LE(worst, 8);
}

TEST_F(ConvertColorTest, StrokeChoiceLeavesImagesAndFillsAlone) {
  OpenPdf(OnePage("0.8 0.3 0.1 rg 0.1 0.5 0.9 RG 4 w 20 20 60 60 re B\n" + kImagePlacement, kImageResources, {kImage}));
  auto* action = Logged(new XAVConvertColor(kColorIndexDeviceCMYK, 0, false));
  // The choice has to be set before Run, since it decides which colours the action touches.
  action->SetChoice(XAVConvertColor::kStroke);
  Run(action);
  const std::string content = PageContent();
  EXPECT_NE(content.find("0.8 0.3 0.1 rg"), std::string::npos) << content;
  EXPECT_EQ(Numbers(content, "K", 4).size(), 1u) << content;
  std::string samples, space;
  ASSERT_TRUE(PageImage(samples, space));
  EXPECT_EQ(space, "/DeviceRGB");
  // The path counts once for its stroke; the RGB image and fill are passed over and add nothing to
  // the count.
  EXPECT_EQ(Reported(2007), 1);
}

struct LeftAloneCase {
  const char* name;
  std::string content;
  std::string resources;
  // Objects appended to the file and numbered from 5, so the references in the resources depend on
  // their order in this list.
  std::vector<std::string> extra;
};

class ConvertColorLeavesTest : public ConvertColorTest, public ::testing::WithParamInterface<LeftAloneCase> {};

TEST_P(ConvertColorLeavesTest, NothingChangesAndNothingIsReported) {
  const LeftAloneCase& c = GetParam();
  OpenPdf(OnePage(c.content, c.resources, c.extra));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVConvertColor(kColorIndexDeviceCMYK, 0, false)));
  // The target is CMYK for every case, so an unchanged page shows that the colour was skipped and
  // not converted to equal values.
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(2007), 0);
}

// An axial shading from red to blue in DeviceRGB. It serves as object 6 behind the pattern and as
// object 5 when sh paints it directly.
const std::string kRGBShading = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Function "
                                "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertColorLeavesTest,
    ::testing::Values(
        LeftAloneCase{"AlreadyCMYK", "0.1 0.2 0.3 0.4 k 0 0 0 1 K 20 20 40 40 re B\n", "", {}},
        LeftAloneCase{"ShadingPatternFill", "/Pattern cs /P1 scn 20 20 100 100 re f\n",
                      "/Pattern << /P1 5 0 R >>", {"<< /PatternType 2 /Shading 6 0 R >>", kRGBShading}},
        LeftAloneCase{"ShadingInAnotherSpace", "q 20 20 100 100 re W n /Sh1 sh Q\n", "/Shading << /Sh1 5 0 R >>",
                      {kRGBShading}}),
    [](const ::testing::TestParamInfo<LeftAloneCase>& info) { return info.param.name; });

TEST_F(ConvertColorTest, DescriptionsNameTheTargetFamily) {
  OpenPdf(OnePage(""));
  const char* names[3] = {"Gray", "RGB", "CMYK"};
  // The loop index is passed as the target itself, so the test relies on the device families being
  // numbered Gray 0, RGB 1 and CMYK 2.
  for (int32_t target = 0; target < 3; ++target) {
    XAVConvertColor action(target, 0, false);
    GText text;
    action.GetDescription(text);
    EXPECT_EQ(S(text), std::string("Convert Color to ") + names[target]);
  }
  GText name;
  XAVConvertColor().GetName(name);
  EXPECT_EQ(S(name), "Convert Color");
}

TEST_F(ConvertColorTest, StoredKeysAreTargetAndChoice) {
  OpenPdf(OnePage(""));
  XAVConvertColor action(kColorIndexDeviceRGB, 0, true);
  action.SetChoice(XAVConvertColor::kFill);
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  action.WriteProperties(dict, nullptr);
  int32_t target = -1, choice = -1;
  // Key 1 holds the target and key 2 the choice. Stored settings depend on these numbers, so
  // renumbering them would make existing ones unreadable.
  ASSERT_TRUE(dict.GetInt(1, target));
  ASSERT_TRUE(dict.GetInt(2, choice));
  EXPECT_EQ(target, 1);
  EXPECT_EQ(choice, 1);
  XAVConvertColor read;
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetTarget(), 1);
  EXPECT_EQ(read.GetChoice(), 1);
  EXPECT_TRUE(read.IsEnabled());

  // Without the choice key the choice is fill and stroke; a target outside
  // the device families reads as Gray.
  XAVPropertyDictionary bare(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  bare.SetInt(1, 7);
  // The same object is read into again while it still holds RGB and fill only, so the defaults
  // checked below must have been set by this call and cannot be left over from construction.
  read.ReadProperties(bare, nullptr);
  EXPECT_EQ(read.GetChoice(), XAVConvertColor::kFillAndStroke);
  EXPECT_EQ(read.GetTarget(), kColorIndexDeviceGray);
}

}  // namespace
}  // namespace action_test
