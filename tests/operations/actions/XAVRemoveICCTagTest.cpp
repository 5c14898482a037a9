// Remove ICC Tag on pages written for it: ICC-based fills, strokes and
// images become the device colours and spaces their profiles stand for with
// the same values, device colours are left alone, and undo and redo swap
// back and forth against the saved page.
#include "operations/actions/XAVRemoveICCTag.h"

#include <fstream>

#include "foundation/base/GLocalizedText.h"
#include "tests/operations/actions/ColourActionFixture.h"

namespace action_test {
namespace {

// Wraps a profile file as an ICC stream. /N must be the number of channels in the profile, 4 for
// CMYK and 3 for RGB. The file is opened as binary so that no byte of it is translated.
std::string ProfileStream(const char* name, int components) {
  std::ifstream in(GenericProfile(name), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  return Stream("/N " + std::to_string(components), bytes);
}

// 5 0 R is the first extra object, so the profile must come first in the tests that use this.
const std::string kICCCMYK = "/ColorSpace << /CS0 [/ICCBased 5 0 R] >>";

class RemoveICCTagTest : public ColourActionTest {
 protected:
  // Starts from the name the page contents draw with Do and looks that up in the resources, so it
  // reports the image really drawn even if the resources hold others. An array space is cut to its
  // family, so [/ICCBased 6 0 R] gives "/ICCBased".
  std::string DrawnImageSpace() {
    const std::vector<std::string> drawn = Operands(PageContent(), "Do");
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle xobjects = host_->Documents().PageDict(p).getKey("/Resources").getKey("/XObject");
    PDPageRelease(p);
    // With no image or more than one there is no single answer, and the empty string makes the
    // comparison in the test fail.
    if (!xobjects.isDictionary() || drawn.size() != 1) return "";
    QPDFObjectHandle space = xobjects.getKey(drawn[0]).getDict().getKey("/ColorSpace");
    return space.isArray() ? space.getArrayItem(0).unparse() : space.unparse();
  }
};

TEST_F(RemoveICCTagTest, AnICCBasedCMYKFillBecomesDeviceCMYKWithTheSameValues) {
  OpenPdf(OnePage("/CS0 cs 0.1 0.2 0.3 0.4 scn 20 20 40 40 re f\n0.5 g 80 80 40 40 re f\n", kICCCMYK,
                  {ProfileStream("Generic Tarlemo CMYK.icm", 4)}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  Run(Logged(new XAVRemoveICCTag));
  const std::vector<std::string> after = AllPages();
  const std::string content = PageContent();
  EXPECT_NE(content.find("0.1 0.2 0.3 0.4 k"), std::string::npos) << content;
  EXPECT_NE(content.find("0.5 g"), std::string::npos) << content;
  EXPECT_EQ(content.find("scn"), std::string::npos) << content;
  // Two fills are drawn, but the gray one is already a device colour, so only one change is
  // reported.
  EXPECT_EQ(Reported(2074), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  // The rendering is compared only after undo, since the same values may look different once their
  // profile is gone.
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(RemoveICCTagTest, AnICCBasedImageGetsDeviceRGBAndUndoBringsTheTaggedOneBack) {
  // The length 6 is given because the data holds zero bytes, at which a plain literal would end.
  // The six bytes are one red and one blue pixel.
  const std::string image = Stream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace [/ICCBased 6 0 R] /BitsPerComponent 8",
      std::string("\xFF\x00\x00\x00\x00\xFF", 6));
  // Here the image is object 5 and the profile object 6, the reverse of the CMYK tests, to match
  // the 6 0 R in its colour space.
  OpenPdf(OnePage("q 100 0 0 50 20 120 cm /Im1 Do Q\n", "/XObject << /Im1 5 0 R >>",
                  {image, ProfileStream("Generic Tarlemo RGB.icm", 3)}));
  const std::vector<std::string> before = AllPages();
  ASSERT_EQ(DrawnImageSpace(), "/ICCBased");
  Run(Logged(new XAVRemoveICCTag));
  const std::vector<std::string> after = AllPages();
  EXPECT_EQ(DrawnImageSpace(), "/DeviceRGB");
  EXPECT_EQ(Reported(2074), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(DrawnImageSpace(), "/ICCBased");
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
  EXPECT_EQ(DrawnImageSpace(), "/DeviceRGB");
}

TEST_F(RemoveICCTagTest, ATextRunChangesOnlyItsICCBasedStroke) {
  // Text mode 2 fills and strokes, so both colours are in use. The fill is already DeviceRGB and
  // must keep its rg, while the stroke becomes a K with the same four values.
  OpenPdf(OnePage("0 0 1 rg /CS0 CS 0.1 0.2 0.3 0.4 SCN 2 Tr BT /F1 24 Tf 20 150 Td (Hi) Tj ET\n",
                  kICCCMYK + " /Font << /F1 6 0 R >>",
                  {ProfileStream("Generic Tarlemo CMYK.icm", 4), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVRemoveICCTag));
  const std::string content = PageContent();
  EXPECT_NE(content.find("0.1 0.2 0.3 0.4 K"), std::string::npos) << content;
  EXPECT_NE(content.find("0 0 1 rg"), std::string::npos) << content;
  EXPECT_EQ(Reported(2074), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(RemoveICCTagTest, DeviceColoursAreLeftAlone) {
  // The B operator fills and strokes, so one path covers a device colour in both roles.
  OpenPdf(OnePage("0.1 0.2 0.3 0.4 k 1 0 0 RG 20 20 40 40 re B\n"));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVRemoveICCTag));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(2074), 0);
  GText name;
  XAVRemoveICCTag().GetName(name);
  EXPECT_EQ(S(name), "Remove ICC tag");
}

}  // namespace
}  // namespace action_test
