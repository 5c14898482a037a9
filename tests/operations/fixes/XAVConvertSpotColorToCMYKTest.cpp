// Convert Spot Color to equivalent CMYK color on spot fills and strokes of
// pages written for it: the tint times the alternate's full-tint CMYK, a
// Lab alternate through the colour conversion for paths only, one report
// line per colourant, undo back to the saved page.
#include "operations/fixes/XAVConvertSpotColorToCMYK.h"

#include "tests/operations/actions/ColourActionFixture.h"

namespace action_test {
namespace {

const std::string kSpaces =
    "/ColorSpace << /CS1 [/Separation /Gold /DeviceCMYK 5 0 R] /CS2 [/Separation /Blue /DeviceCMYK 6 0 R] "
    "/CS3 [/Separation /Sky /DeviceRGB 7 0 R] >> /Font << /F1 8 0 R >>";
const std::vector<std::string> kObjects = {
    "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.5 1 0] /N 1 >>",
    "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0.6 0 0.1] /N 1 >>",
    "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0.2 0.6 1] /N 1 >>",
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
};

class ConvertSpotTest : public ColourActionTest {
 protected:
  std::vector<std::string> Lines() {
    ReportWriter writer;
    XACosDict record = XACosDict::OpenChildAt(records_.get(), 1042, 0);
    EXPECT_TRUE(XAVConvertSpotColorToCMYK().Report(record, writer));
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(S(writer.GetFixedLines()[i]));
    return out;
  }
};

TEST_F(ConvertSpotTest, AHalfTintBecomesHalfTheFullTintCMYK) {
  OpenPdf(OnePage("/CS1 cs 0.5 scn /CS1 CS 1 SCN 4 w 20 20 100 100 re B\n", kSpaces, kObjects));
  const std::vector<std::string> before = AllPages();
  const std::string look = Render();
  Run(Logged(new XAVConvertSpotColorToCMYK));
  const std::vector<std::string> after = AllPages();
  const std::string content = PageContent();
  const auto fills = Numbers(content, "k", 4);
  const auto strokes = Numbers(content, "K", 4);
  ASSERT_EQ(fills.size(), 1u) << content;
  ASSERT_EQ(strokes.size(), 1u) << content;
  const double fill[4] = {0, 0.25, 0.5, 0}, stroke[4] = {0, 0.5, 1, 0};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(fills[0][k], fill[k], 0.001) << k;
    EXPECT_NEAR(strokes[0][k], stroke[k], 0.001) << k;
  }
  // Fill and stroke of one path in one spot colour: two entries, one line.
  EXPECT_EQ(Reported(1042), 2);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Spot color Gold converted to the equivalent CMYK process color (2x)"), std::string::npos)
      << lines[0];
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), look);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(ConvertSpotTest, EachColourantHasItsLineAndTextNeedsACMYKAlternate) {
  OpenPdf(OnePage("/CS1 cs 1 scn 10 10 20 20 re f\n/CS2 cs 0.4 scn 40 40 20 20 re f\n/CS3 cs 1 scn 70 70 20 20 re f\n"
                  "BT /F1 12 Tf /CS3 cs 1 scn 10 150 Td (Sky) Tj ET\n",
                  kSpaces, kObjects));
  Run(Logged(new XAVConvertSpotColorToCMYK));
  const std::string content = PageContent();
  // The RGB-alternate path is converted; the text in the same colour is not.
  const auto fills = Numbers(content, "k", 4);
  ASSERT_EQ(fills.size(), 3u) << content;
  EXPECT_NE(content.find("scn"), std::string::npos) << content;
  // The RGB alternate's full tint goes through the generic profiles; the
  // tint transform's output reaches the transform quantised to bytes, so a
  // component may differ by one input step.
  const uint8_t in[3] = {static_cast<uint8_t>(0.2 * 255), static_cast<uint8_t>(0.6 * 255), 255};
  uint8_t out[4];
  Transform("Generic Tarlemo RGB.icm", "Generic Tarlemo CMYK.icm", TYPE_RGB_8, TYPE_CMYK_8, in, out, 1);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(fills[2][k] * 255.0, out[k], 1.5) << "component " << k;
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("Gold"), std::string::npos);
  EXPECT_NE(lines[1].find("Blue"), std::string::npos);
  EXPECT_NE(lines[2].find("Sky"), std::string::npos);
}

TEST_F(ConvertSpotTest, ProcessColoursStayAsTheyAre) {
  OpenPdf(OnePage("0.1 0.2 0.3 0.4 k 10 10 20 20 re f\n0.5 g 40 40 20 20 re f\n", kSpaces, kObjects));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVConvertSpotColorToCMYK));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(1042), 0);
}

}  // namespace
}  // namespace action_test
