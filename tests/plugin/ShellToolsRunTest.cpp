// The View buttons and the editing tools as a user reaches them through
// plughost, on a real file, with a stand-in of the certification plug-in
// beside the main plug-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/support/HandWrittenPdf.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
// Runs plughost on a two-page PDF with a script of commands, one per line, and judges the run by
// its exit code and printed output. Each test writes the PDF anew, so a layout or view left by one
// cannot reach the next. The script's toolbars command prints a listing with the marks as they
// stand at that moment, and the tests cut the output at the View toolbar's heading to look at one
// listing at a time. The order of the script lines is therefore part of what is tested.
class ShellToolsRun : public PlugHostFolderTest {
 protected:
  void SetUp() override {
    PlugHostFolderTest::SetUp();
    // An ASSERT that fails in the base set-up returns from that function alone, so the failure is
    // looked up here before dir_ is used.
    ASSERT_FALSE(HasFatalFailure());
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete before plughost opens it. Both pages inherit their MediaBox from the Pages node.
    std::ofstream(dir_ / "in.pdf", std::ios::binary) << HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>",
        "<< /Type /Page /Parent 2 0 R >>",
        "<< /Type /Page /Parent 2 0 R >>",
    });
  }
};
}  // namespace

TEST_F(ShellToolsRun, ViewButtonsAndToolsOnARealFile) {
  const PlugHostResult r = Run("open " + (dir_ / "in.pdf").string() +
                               "\n"
                               "button KWEL:Dorvane_View_Wireframe\n"
                               "button KWEL:Dorvane_View_Annotations\n"
                               "toolbars\n"
                               "button KWEL:Dorvane_View_Annotations\n"
                               "button KWEL:Dorvane_ToolRotate\n"
                               "tools\n"
                               "toolbars\n"
                               "tool Hand\n"
                               "toolbars\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, Not(HasSubstr("Required plug-in missing")));
  EXPECT_THAT(r.out, HasSubstr("ran KWEL:Dorvane_View_Wireframe\n"));
  // The first listing: wireframe and annotations marked.
  const size_t first = r.out.find("KWEL:Toolbar:View ");
  // Starting one character further on makes the search pass over the heading just found.
  const size_t second = r.out.find("KWEL:Toolbar:View ", first + 1);
  const size_t third = r.out.find("KWEL:Toolbar:View ", second + 1);
  ASSERT_NE(third, std::string::npos) << r.out;
  // Each of the first two slices ends where the next listing begins; the last runs to the end of
  // the output.
  const std::string one = r.out.substr(first, second - first), two = r.out.substr(second, third - second),
                    three = r.out.substr(third);
  EXPECT_THAT(one, HasSubstr("KWEL:Dorvane_View_Wireframe  \"View Wireframe\"  marked\n"));
  EXPECT_THAT(one, HasSubstr("KWEL:Dorvane_View_Annotations  \"View Annotations\"  marked\n"));
  // The line break straight after the quoted title is what proves the button unmarked, as a marked
  // one has the word between them.
  EXPECT_THAT(one, HasSubstr("KWEL:Dorvane_View_Problems  \"View Problems\"\n"));
  // The second: annotations off again, the Rotate tool chosen and marked.
  EXPECT_THAT(two, HasSubstr("KWEL:Dorvane_View_Annotations  \"View Annotations\"\n"));
  EXPECT_THAT(two, HasSubstr("KWEL:Dorvane_ToolRotate  \"Rotate Selection\"  marked\n"));
  EXPECT_THAT(r.out, HasSubstr("* KWEL:Dorvane_AcrobatTool"));
  // The host's Hand tool leaves the plug-in's tool: nothing is marked.
  EXPECT_THAT(three, HasSubstr("KWEL:Dorvane_ToolRotate  \"Rotate Selection\"\n"));
  // Wireframe is a view of the document and not a tool, so its mark outlives the change to Hand.
  EXPECT_THAT(three, HasSubstr("KWEL:Dorvane_View_Wireframe  \"View Wireframe\"  marked\n"));
}

TEST_F(ShellToolsRun, ViewButtonsAskToSwitchToTheSinglePageLayout) {
  const PlugHostResult r = Run("open " + (dir_ / "in.pdf").string() +
                               "\n"
                               "layout continuous\n"
                               "answer Cancel\n"
                               "button KWEL:Dorvane_View_PageBoxes\n"
                               "toolbars\n"
                               "answer OK+\n"
                               "button KWEL:Dorvane_View_PageBoxes\n"
                               "views\n"
                               "toolbars\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string alert = "Layout mode warning\n\nDorvane requires 'Single Page' layout mode for this document.";
  const size_t first = r.out.find(alert);
  ASSERT_NE(first, std::string::npos) << r.out;
  // The alert comes a second time because the first answer, Cancel without a plus sign, was not
  // kept.
  EXPECT_NE(r.out.find(alert, first + 1), std::string::npos);
  const size_t listing = r.out.find("KWEL:Toolbar:View ");
  const size_t next = r.out.find("KWEL:Toolbar:View ", listing + 1);
  ASSERT_NE(next, std::string::npos);
  // The refused switch left the view off.
  EXPECT_THAT(r.out.substr(listing, next - listing), HasSubstr("KWEL:Dorvane_View_PageBoxes  \"View Page Boxes\"\n"));
  EXPECT_THAT(r.out.substr(next), HasSubstr("KWEL:Dorvane_View_PageBoxes  \"View Page Boxes\"  marked\n"));
  EXPECT_THAT(r.out, HasSubstr("layout 1"));
  // The second answer was kept.
  EXPECT_THAT(r.out, HasSubstr(" -> OK [x] Don't show this message again\n"));
}
