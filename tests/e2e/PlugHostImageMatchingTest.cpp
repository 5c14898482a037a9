// The Image Matching panel through plughost, with both plug-ins loaded: a
// document of two DeviceRGB images on its first page and a DeviceCMYK one on
// its second; the panel's profile choices, its own Undo and Redo, and the
// saved file judged by pdfimages (each image's colour space).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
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
class PlugHostImageMatching : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    plugins_ = fs::path(root_) / "plug_ins";
    MakePlugInFolder(plugins_, DV_CERTIFICATION_PLUGIN);
    const std::string rgb("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);
    const std::string cmyk("\x00\xff\xff\x00\x00\xff\xff\x00\x00\xff\xff\x00\x00\xff\xff\x00", 16);
    auto image = [](const std::string& space, const std::string& samples) {
      return StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace " + space +
                              " /BitsPerComponent 8",
                          samples);
    };
    Write(Document(), HandWrittenPdf({
                          "<< /Type /Catalog /Pages 2 0 R >>",
                          "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 5 0 R "
                          "/Resources << /XObject << /A 7 0 R /B 8 0 R >> >> >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 6 0 R "
                          "/Resources << /XObject << /C 9 0 R >> >> >>",
                          StreamObject("", "q 100 0 0 100 20 20 cm /A Do Q q 100 0 0 100 150 150 cm /B Do Q"),
                          StreamObject("", "q 100 0 0 100 50 50 cm /C Do Q"),
                          image("/DeviceRGB", rgb),
                          image("/DeviceRGB", rgb),
                          image("/DeviceCMYK", cmyk),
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
  // Undo pressed six times: the sixth press finds the button disabled, and
  // the image stays as the first change left it.
  std::string steps = "30045=0,30005=0";
  for (int i = 0; i < 3; ++i) steps += ",30040=4,30040=0";
  for (int i = 0; i < 6; ++i) steps += ",30055";
  steps += ",draw:" + Path("matching.png") + ",30050";
  const std::string saved = Path("saved.pdf");
  const PlugHostResult r =
      Answer("dialog \"90103:5,90001\"\nmenu KWEL:Dorvane_Prefs\n", steps, saved);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("step 30055: the control is disabled"));
  EXPECT_EQ(ImageSpaces(saved), (Spaces{"icc", "rgb", "cmyk"}));
  EXPECT_THAT(r.out, HasSubstr("30060 TextButton 420,408 80x22 value=0 \"Redo\""));
  EXPECT_THAT(r.out, HasSubstr("30005 TabListBox 20,50 560x248 value=0 \"1 RGB Generic Tarlemo RGB\""));
  EXPECT_TRUE(fs::exists(Path("matching.png")));
}
}  // namespace
