// The Image Matching panel through plughost, with both plug-ins loaded: a
// document of two DeviceRGB images on its first page and a DeviceCMYK one on
// its second; the panel's profile choices, its own Undo and Redo, and the
// saved file judged by pdfimages (each image's colour space).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/LittleCms.h"

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {
// Red, green, blue and white: the samples of a 2 by 2 RGB image.
const std::string kRGBSamples("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);

// A 2 by 2 image XObject in the colour space.
std::string ImageObject(const std::string& space, const std::string& samples) {
  return StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace " + space + " /BitsPerComponent 8",
                      samples);
}

class PlugHostImageMatching : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    plugins_ = fs::path(root_) / "plug_ins";
    MakePlugInFolder(plugins_, DV_CERTIFICATION_PLUGIN);
    const std::string rgb(kRGBSamples);
    const std::string cmyk("\x00\xff\xff\x00\x00\xff\xff\x00\x00\xff\xff\x00\x00\xff\xff\x00", 16);
    Write(Document(), HandWrittenPdf({
                          "<< /Type /Catalog /Pages 2 0 R >>",
                          "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 5 0 R "
                          "/Resources << /XObject << /A 7 0 R /B 8 0 R >> >> >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 6 0 R "
                          "/Resources << /XObject << /C 9 0 R >> >> >>",
                          StreamObject("", "q 100 0 0 100 20 20 cm /A Do Q q 100 0 0 100 150 150 cm /B Do Q"),
                          StreamObject("", "q 100 0 0 100 50 50 cm /C Do Q"),
                          ImageObject("/DeviceRGB", rgb),
                          ImageObject("/DeviceRGB", rgb),
                          ImageObject("/DeviceCMYK", cmyk),
                      }));
  }
  std::string Document() const { return Path("images.pdf"); }
  // The colour column of pdfimages for each image, in page order.
  static std::vector<std::string> ImageSpaces(const std::string& pdf) {
    std::istringstream lines(ToolOutput("pdfimages -list '" + pdf + "'"));
    std::vector<std::string> spaces;
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
      if (n < 2) continue;
      std::istringstream fields(line);
      std::string field;
      for (int i = 0; i < 6 && fields >> field; ++i) {
      }
      spaces.push_back(field);
    }
    return spaces;
  }
  // The panel answered with the steps over the document, which is saved.
  PlugHostResult Answer(const std::string& opening, const std::string& steps, const std::string& saved) {
    return RunScriptOver(plugins_, opening + "open " + Document() + "\ndialog \"" + steps +
                                       "\"\nmenu KWEL:Dorvane_ShowImageMatchingPanel\nmenus Edit\ndialogs controls\n"
                                       "save " + saved + "\n");
  }
  fs::path plugins_;
};

using Spaces = std::vector<std::string>;

TEST_F(PlugHostImageMatching, ProfileChoicesTagAndUntagTheImagesAsOneEditEach) {
  ASSERT_EQ(ImageSpaces(Document()), (Spaces{"rgb", "rgb", "cmyk"}));
  const struct {
    const char* what;
    const char* steps;  // rows sorted by page: 0 and 1 the RGB images, 2 the CMYK one
    Spaces spaces;
    const char* undo;   // the Edit menu's Undo afterwards
  } cases[] = {
      {"the first listed profile for one image", "30045=0,30005=0,30040=4,30050", {"icc", "rgb", "cmyk"}, "Undo Tag object"},
      {"with the box: every image that had no profile", "30045=1,30005=0,30040=4,30050", {"icc", "icc", "cmyk"},
       "Undo Tag object"},
      {"a CMYK image takes a CMYK profile", "30045=0,30005=2,30040=4,30050", {"rgb", "rgb", "icc"}, "Undo Tag object"},
      {"tagged, then untagged with (None)", "30045=0,30005=0,30040=4,30040=0,30050", {"rgb", "rgb", "cmyk"},
       "Undo Remove ICC tag"},
      {"(None) on an image without a profile does nothing", "30045=0,30005=1,30040=0,30050", {"rgb", "rgb", "cmyk"},
       "Can't Undo"},
      {"two changes, Undo twice, Redo once", "30045=0,30005=0,30040=4,30005=1,30040=4,30055,30055,30060,30050",
       {"icc", "rgb", "cmyk"}, "Undo Tag object"},
  };
  for (const auto& c : cases) {
    const std::string saved = Path("saved.pdf");
    fs::remove(saved);
    const PlugHostResult r = Answer("", c.steps, saved);
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.out << r.err;
    EXPECT_EQ(ImageSpaces(saved), c.spaces) << c.what;
    EXPECT_THAT(r.out, HasSubstr(std::string("KWEL:Dorvane_Undo  \"") + c.undo + "\"")) << c.what;
  }
}

TEST_F(PlugHostImageMatching, TheUndoStepsOfferedStayWithinTheNumberOfUndos) {
  // Five undo steps; six changes (tag, untag, ...) on the first image, then
  // Undo pressed five times: the button is disabled after the fifth, and
  // the image stays as the first change left it.
  std::string changes = "30045=0,30005=0";
  for (int i = 0; i < 3; ++i) changes += ",30040=4,30040=0";
  std::string steps = changes;
  for (int i = 0; i < 5; ++i) steps += ",30055";
  steps += ",draw:" + Path("matching.png") + ",30050";
  const std::string saved = Path("saved.pdf");
  const PlugHostResult r =
      Answer("dialog \"90103:5,90001\"\nmenu KWEL:Dorvane_Prefs\n", steps, saved);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\n *30055 TextButton [^\n]* disabled "))) << r.out;
  EXPECT_EQ(ImageSpaces(saved), (Spaces{"icc", "rgb", "cmyk"}));
  EXPECT_THAT(r.out, HasSubstr("30060 TextButton 420,408 80x22 value=0 \"Redo\""));
  EXPECT_THAT(r.out, HasSubstr("30005 TabListBox 20,50 560x248 value=0 \"1 RGB Generic Tarlemo RGB\""));
  EXPECT_TRUE(fs::exists(Path("matching.png")));
  // A sixth press is refused, which fails the script there: nothing is saved.
  steps = changes;
  for (int i = 0; i < 6; ++i) steps += ",30055";
  const PlugHostResult refused =
      Answer("dialog \"90103:5,90001\"\nmenu KWEL:Dorvane_Prefs\n", steps + ",30050", Path("refused.pdf"));
  EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
  EXPECT_THAT(refused.err, HasSubstr(":5: menu: step 30055: the control is disabled"));
  EXPECT_FALSE(fs::exists(Path("refused.pdf")));
}
// An RGB profile without a description of its own, as bytes.
std::string NamelessRGBProfile(double gamma) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsHPROFILE profile = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
  cmsFreeToneCurve(curve);
  cmsSetProfileVersion(profile, 2.1);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, nullptr);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

TEST_F(PlugHostImageMatching, NamelessProfilesShareAGeneratedNamePerSpaceAndSpotImagesTakeNone) {
  // /A and /B share one nameless ICC stream, /C has another, /S is a
  // Separation image.
  const std::string rgb(kRGBSamples);
  Write(Document(), HandWrittenPdf({
                        "<< /Type /Catalog /Pages 2 0 R >>",
                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
                        "/Resources << /XObject << /A 5 0 R /B 6 0 R /C 7 0 R /S 8 0 R >> >> >>",
                        StreamObject("", "q 50 0 0 50 10 10 cm /A Do Q q 50 0 0 50 70 10 cm /B Do Q "
                                         "q 50 0 0 50 130 10 cm /C Do Q q 50 0 0 50 190 10 cm /S Do Q"),
                        ImageObject("[/ICCBased 9 0 R]", rgb),
                        ImageObject("[/ICCBased 9 0 R]", rgb),
                        ImageObject("[/ICCBased 10 0 R]", rgb),
                        ImageObject("[/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                              "/C1 [0 0.2 1 0] /N 1 >>]",
                              std::string("\x00\x40\x80\xff", 4)),
                        StreamObject("/N 3", NamelessRGBProfile(2.2)),
                        StreamObject("/N 3", NamelessRGBProfile(1.8)),
                    }));
  // One opening per row; each shows the chosen row (a profile chosen for
  // the spot image is refused).
  std::string script = "open " + Document() + "\n";
  for (int row = 0; row < 4; ++row)
    script += "dialog \"30005=" + std::to_string(row) + "\"\nmenu KWEL:Dorvane_ShowImageMatchingPanel\n";
  const PlugHostResult r = RunScriptOver(plugins_, script + "dialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const char* rows[] = {"1 RGB (Profile 1)", "1 RGB (Profile 1)", "1 RGB (Profile 2)", "1 Separation  "};
  size_t at = 0;
  for (int row = 0; row < 4; ++row) {
    at = r.out.find("modal dialog \"Tarlemo Dorvane Image Matching Panel\"", at + 1);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string shown = r.out.substr(at, r.out.find("modal dialog", at + 1) - at);
    EXPECT_THAT(shown, HasSubstr("30005 TabListBox 20,50 560x248 value=" + std::to_string(row) + " \"" + rows[row] +
                                 "\"\n"));
    // A spot image takes no profile: its pop-up is disabled.
    EXPECT_EQ(std::regex_search(shown, std::regex("\n *30040 PopupMenu [^\n]* disabled")), row == 3) << shown;
  }
  // Choosing one there is refused, which fails the script.
  const PlugHostResult refused = RunScriptOver(
      plugins_, "open " + Document() + "\ndialog \"30005=3,30040=4\"\nmenu KWEL:Dorvane_ShowImageMatchingPanel\n");
  EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
  EXPECT_THAT(refused.err, HasSubstr(":3: menu: step 30040=4: the control is disabled"));
  EXPECT_EQ(ImageSpaces(Document()), (Spaces{"icc", "icc", "icc", "sep"}));
}

}  // namespace
