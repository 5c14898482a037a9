// The Preferences dialog's New Objects page through plughost, with both
// plug-ins loaded: its Grab buttons follow the selection, and a grabbed
// path's look is what a rectangle drawn afterwards gets (judged in
// pdftoppm's render of the saved page); a cancelled dialog forgets the grab.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"

namespace fs = std::filesystem;

namespace {
class PlugHostNewObjects : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    plugins_ = fs::path(root_) / "plug_ins";
    MakePlugInFolder(plugins_, DV_CERTIFICATION_PLUGIN);
  }
  fs::path plugins_;
};

TEST_F(PlugHostNewObjects, GrabTakesTheSelectedPathsLookForNewShapesAndCancelForgetsIt) {
  // A blue square filled without a stroke, and a text line.
  Write(Path("shapes.pdf"), HandWrittenPdf({
                                "<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
                                "/Resources << /Font << /F1 5 0 R >> >> >>",
                                StreamObject("", "q 1 0 0 1 60 60 cm 0 0 1 rg 0 0 50 50 re f Q\n"
                                                 "BT /F1 24 Tf 1 0 0 1 150 200 Tm (Hi) Tj ET"),
                                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                            }));
  // The Grab buttons follow the selection: nothing, the square, both
  // objects, the text line.
  const PlugHostResult states = RunScriptOver(
      plugins_, "open " + Path("shapes.pdf") + "\nbutton KWEL:Dorvane_ToolSelect\n"
                "dialog 90004=3,90002\nmenu KWEL:Dorvane_Prefs\nclick 85 85\n"
                "dialog 90004=3,90002\nmenu KWEL:Dorvane_Prefs\nmenu SelectAll\n"
                "dialog 90004=3,90002\nmenu KWEL:Dorvane_Prefs\nclick 0 0\nclick 160 208\n"
                "dialog 90004=3,90002\nmenu KWEL:Dorvane_Prefs\ndialogs controls\n");
  ASSERT_EQ(states.exitCode, 0) << states.out << states.err;
  std::vector<std::string> shown;
  for (size_t at = states.out.find(" TextButton "); at != std::string::npos; at = states.out.find(" TextButton ", at + 1)) {
    const size_t start = states.out.rfind(' ', at - 1) + 1;
    const std::string line = states.out.substr(start, states.out.find('\n', at) - start);
    if (line.rfind("9040", 0) == 0)
      shown.push_back(line.substr(0, 5) + (line.find("disabled") != std::string::npos ? " off" : " on"));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"90403 off", "90405 off", "90403 on", "90405 off", "90403 off",
                                             "90405 off", "90403 off", "90405 on"}));

  // A rectangle drawn after a grab that was cancelled keeps the look it had
  // (no fill); after a confirmed grab of the square it takes its blue fill
  // (which the samples keep from then on, so that case comes last).
  const struct {
    const char* answer;
    std::vector<int> centre;
  } cases[] = {{"90004=3,90403,90002", {255, 255, 255}}, {"90004=3,90403,90001", {0, 0, 255}}};
  for (const auto& c : cases) {
    const std::string saved = Path("drawn.pdf");
    fs::remove(saved);
    const PlugHostResult r = RunScriptOver(
        plugins_, "open " + Path("shapes.pdf") + "\nbutton KWEL:Dorvane_ToolSelect\nclick 85 85\ndialog " + c.answer +
                      "\nmenu KWEL:Dorvane_Prefs\nbutton KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\nsave " +
                      saved + "\n");
    ASSERT_EQ(r.exitCode, 0) << c.answer << "\n" << r.out << r.err;
    const HostRgbImage page = PopplerRender(saved, 1, 72, Path("drawn"));
    ASSERT_GT(page.width, 0) << c.answer;
    const unsigned char* centre = page.At(230, page.height - 1 - 70);
    EXPECT_EQ((std::vector<int>{centre[0], centre[1], centre[2]}), c.centre) << c.answer;
  }
}

}  // namespace
