// The Navigator through plughost, with both plug-ins loaded: the sample is
// preflighted, a link of its report is followed, and the Navigator shows
// the result's check and steps to the other checks and their pages. The hit
// it selects is then removed with the Delete key and the document saved:
// pdfimages tells whether the Navigator had selected the sample's RGB image;
// Undo gives the image back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
class PlugHostNavigator : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    plugins_ = fs::path(root_) / "plug_ins";
    MakePlugInFolder(plugins_, DV_CERTIFICATION_PLUGIN);
    fs::copy_file(DV_SAMPLES_DIR "/press-sample.pdf", Sample());
  }
  std::string Sample() const { return Path("sample.pdf"); }
  // The sample opened and preflighted with the sample profile: the report
  // opens in front of it.
  std::string Preflighted() const {
    return "open " + Sample() + "\npreflight " DV_SAMPLES_DIR "/press-check.vqz\n";
  }
  // The middle of the report's first link, as the report lays it out.
  std::string FirstLinkClick() {
    const PlugHostResult r = RunScriptOver(plugins_, Preflighted());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::smatch report;
    const bool found = std::regex_search(r.out, report, std::regex("report: ([^\n]+)"));
    EXPECT_TRUE(found) << r.out;
    if (!found) return std::string();
    const std::string objects = ToolOutput("qpdf --qdf --object-streams=disable '" + report[1].str() + "' -");
    std::smatch rect;
    if (!std::regex_search(objects, rect,
                           std::regex("/Rect \\[\\s*([0-9.]+)\\s+([0-9.]+)\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]\\s*/Subtype /Link"))) {
      ADD_FAILURE() << "no link in the report";
      return std::string();
    }
    const int x = (std::stoi(rect[1]) + std::stoi(rect[3])) / 2, y = (std::stoi(rect[2]) + std::stoi(rect[4])) / 2;
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\nidle\n";
  }
  static int ImageCount(const std::string& pdf) {
    const std::string list = ToolOutput("pdfimages -list '" + pdf + "'");
    return static_cast<int>(std::count(list.begin(), list.end(), '\n')) - 2;
  }
  fs::path plugins_;
};

// The text a control of the Navigator showed at its last listing.
std::string NavigatorShown(const std::string& out, int id) {
  const size_t at = out.rfind(" " + std::to_string(id) + " ");
  if (at == std::string::npos) return "(not shown)";
  return out.substr(at + 1, out.find('\n', at) - at - 1);
}

TEST_F(PlugHostNavigator, AFollowedReportLinkShowsItsCheckAndTheNextCheckSelectsItsHitOnItsPage) {
  const std::string click = FirstLinkClick();
  ASSERT_FALSE(click.empty());
  ASSERT_EQ(ImageCount(Sample()), 1);
  struct StepCase {
    const char* what;
    const char* step;  // on the Navigator, before the Delete key
    int page;          // of the sample, then
    int images;        // left after Delete and a save
  };
  const StepCase cases[] = {
      {"the link's own check, a page box: nothing to delete", "draw:" , 1, 1},
      {"the next check's button: the RGB image on page 2", "4105", 2, 0},
      {"the Down key does the same", "key:down", 2, 0},
  };
  for (const StepCase& c : cases) {
    const std::string saved = Path("saved.pdf");
    const std::string undone = Path("undone.pdf");
    fs::remove(saved);
    fs::remove(undone);
    const std::string step = std::string(c.step) == "draw:" ? "draw:" + Path("navigator.png") : c.step;
    const std::string stepped = Preflighted() + click + "panel navigator " + step + "\nidle\nviews\n" +
                                "button KWEL:Dorvane_ToolSelect\nkey Delete\n";
    const PlugHostResult r = RunScriptOver(plugins_, stepped + "save " + saved + "\ndialogs controls\n");
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("1. \"sample.pdf\"  page " + std::to_string(c.page) + " of 2")) << c.what;
    EXPECT_EQ(ImageCount(saved), c.images) << c.what;
    if (c.images == 0) {
      // The removal is one edit: Undo gives the image back.
      const PlugHostResult u = RunScriptOver(plugins_, stepped + "menu KWEL:Dorvane_Undo\nsave " + undone + "\n");
      ASSERT_EQ(u.exitCode, 0) << c.what << "\n" << u.out << u.err;
      EXPECT_EQ(ImageCount(undone), 1) << c.what;
    }
    // The panel names the profile the report was made with and the check.
    EXPECT_THAT(r.out, HasSubstr("panel dialog \"Tarlemo Dorvane Navigator Panel using Press check: fonts, RGB, "
                                 "trim size\""));
    EXPECT_EQ(NavigatorShown(r.out, 4102), "4102 Caption 13,17 335x15 value=0 \"Error\"") << c.what;
    if (c.images == 1) {
      EXPECT_EQ(NavigatorShown(r.out, 4103), "4103 Caption 13,36 335x15 value=0 \"TrimBox differs from the requested size\"");
      // The trim box check has hits on both pages: the next hit leads on.
      EXPECT_EQ(NavigatorShown(r.out, 4108), "4108 IconButton 443,25 20x20 value=0");
      EXPECT_TRUE(fs::exists(Path("navigator.png")));
    } else {
      EXPECT_EQ(NavigatorShown(r.out, 4103), "4103 Caption 13,36 335x15 value=0 \"RGB color is used for image\"");
      // The last check: nothing after it.
      EXPECT_EQ(NavigatorShown(r.out, 4105), "4105 IconButton 419,39 20x20 value=0 disabled");
    }
  }
}

TEST_F(PlugHostNavigator, TheHitButtonsFollowTheReportsPagesOfTheCheck) {
  // The trim box check has a hit on each page: past the last hit of page 1
  // the next hit is on page 2, and back; the keys press the same buttons.
  const std::string click = FirstLinkClick();
  ASSERT_FALSE(click.empty());
  const PlugHostResult r = RunScriptOver(
      plugins_, Preflighted() + click + "panel navigator 4108\nidle\nviews\npanel navigator key:left\nidle\nviews\n"
                                        "panel navigator key:end\nidle\nviews\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string pages[] = {"page 2 of 2", "page 1 of 2", "page 2 of 2"};
  const std::string view = "1. \"sample.pdf\"  ";
  size_t at = 0;
  for (const std::string& page : pages) {
    at = r.out.find(view, at);
    ASSERT_NE(at, std::string::npos) << r.out;
    at += view.size();
    EXPECT_EQ(r.out.substr(at, page.size()), page);
  }
  EXPECT_EQ(NavigatorShown(r.out, 4103), "4103 Caption 13,36 335x15 value=0 \"TrimBox differs from the requested size\"");
  // On the last page of the check: nothing after it, the first hit before.
  EXPECT_EQ(NavigatorShown(r.out, 4108), "4108 IconButton 443,25 20x20 value=0 disabled");
  EXPECT_EQ(NavigatorShown(r.out, 4106), "4106 IconButton 371,25 20x20 value=0");
}

TEST_F(PlugHostNavigator, ViewProblemsWithoutAProfileSaysSoAndClosingTheWindowTurnsItOff) {
  const PlugHostResult r = RunScriptOver(
      plugins_, "open " + Sample() + "\nbutton KWEL:Dorvane_View_Problems\nidle\ntoolbars\n"
                "panel navigator draw:" + Path("problems.png") + "\npanel navigator close\nidle\ntoolbars\n"
                "dialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("alert (alert): Select a PDF Profile from the PDF Profile Panel"));
  EXPECT_THAT(r.out, HasSubstr("panel dialog \"Tarlemo Dorvane Navigator Panel using ...\""));
  EXPECT_EQ(NavigatorShown(r.out, 4102), "4102 Caption 13,17 335x15 value=0 \"No checked document\"");
  EXPECT_EQ(NavigatorShown(r.out, 4104), "4104 IconButton 419,12 20x20 value=0 disabled");
  const size_t closed = r.out.find("panel navigator: close");
  ASSERT_NE(closed, std::string::npos);
  EXPECT_THAT(r.out.substr(0, closed), HasSubstr("KWEL:Dorvane_View_Problems  \"View Problems\"  marked"));
  EXPECT_THAT(r.out.substr(closed), Not(HasSubstr("KWEL:Dorvane_View_Problems  \"View Problems\"  marked")));
}
}  // namespace
