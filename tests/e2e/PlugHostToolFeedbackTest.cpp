// The editing tools' feedback on the page as a user reaches it through
// plughost: the reference point the transform tools share, and the
// wireframe view, which changes the page only while it is shown and never
// reaches a saved file (judged by poppler).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/FeedbackShapes.h"
#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/HandWrittenPdf.h"

using testing::HasSubstr;
using testing::Not;

namespace {
class ToolFeedbackRun : public PlugHostFolderTest {
 protected:
  void SetUp() override {
    PlugHostFolderTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // A blue square at 60..110 and a red one at 150..190 on a 300-point page.
    std::ofstream(dir_ / "squares.pdf", std::ios::binary) << HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
        "<< /Length 52 >>\nstream\n0 0 1 rg 60 60 50 50 re f\n1 0 0 rg 150 150 40 40 re f\nendstream",
    });
  }
};

// The centre of the selection's bounds (125, 125) lies at device (125, 175)
// at 100 %; the crosshair's arms keep two pixels off it (lines land one
// pixel higher), in the reference point colour (red by default).
constexpr const char* kCrosshair =
    "line 118,174 123,174 #FF0000\n"
    "line 127,174 132,174 #FF0000\n"
    "line 125,167 125,172 #FF0000\n"
    "line 125,176 125,181 #FF0000\n";
}  // namespace

TEST_F(ToolFeedbackRun, TheTransformToolsMarkTheCentreOfTheSelection) {
  const PlugHostResult r = Run("open " + (dir_ / "squares.pdf").string() +
                               "\n"
                               "button KWEL:Dorvane_ToolRotate\n"
                               "echo -- rotate, nothing selected\n"
                               "feedback\n"
                               "button KWEL:Dorvane_ToolSelect\n"
                               "menu SelectAll\n"
                               "button KWEL:Dorvane_ToolRotate\n"
                               "button KWEL:Dorvane_ToolScale\n"
                               "echo -- scale after rotate\n"
                               "feedback\n"
                               "button KWEL:Dorvane_ToolMove\n"
                               "echo -- move\n"
                               "feedback\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string nothing = FeedbackAfter(r.out, "-- rotate, nothing selected");
  ASSERT_FALSE(nothing.empty()) << r.out;
  EXPECT_THAT(nothing, Not(HasSubstr("#FF0000")));
  EXPECT_THAT(FeedbackAfter(r.out, "-- scale after rotate"), HasSubstr(kCrosshair));
  const std::string move = FeedbackAfter(r.out, "-- move");
  ASSERT_FALSE(move.empty()) << r.out;
  EXPECT_THAT(move, Not(HasSubstr("#FF0000")));
}

TEST_F(ToolFeedbackRun, TheWireframeViewFramesThePageAndIsNeverSaved) {
  const std::string saved = (dir_ / "saved.pdf").string();
  const PlugHostResult r = Run("open " + (dir_ / "squares.pdf").string() +
                               "\n"
                               "button KWEL:Dorvane_View_Wireframe\n"
                               "echo -- wireframe\n"
                               "feedback\n"
                               "save " + saved + "\n"
                               "echo -- after the save\n"
                               "feedback\n"
                               "button KWEL:Dorvane_View_Wireframe\n"
                               "echo -- off\n"
                               "feedback\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The outlines of both squares in the wireframe colour (black by
  // default), drawn so that drawing them again takes them away.
  const std::string frames =
      "line 60,239 110,239 #000000 xor\n"
      "line 110,239 110,189 #000000 xor\n"
      "line 110,189 60,189 #000000 xor\n"
      "line 60,189 60,239 #000000 xor\n"
      "line 150,149 190,149 #000000 xor\n";
  EXPECT_THAT(FeedbackAfter(r.out, "-- wireframe"), HasSubstr(frames));
  EXPECT_THAT(FeedbackAfter(r.out, "-- after the save"), HasSubstr(frames));
  const std::string off = FeedbackAfter(r.out, "-- off");
  ASSERT_FALSE(off.empty()) << r.out;
  EXPECT_THAT(off, Not(HasSubstr("#000000 xor")));
  // Poppler paints both squares of the saved file where they belong.
  const HostRgbImage page = PopplerRender(saved, 1, 72, (dir_ / "saved").string());
  ASSERT_EQ(page.width, 300);
  const unsigned char* blue = page.At(85, 300 - 85);
  const unsigned char* red = page.At(170, 300 - 170);
  EXPECT_EQ(std::vector<int>(blue, blue + 3), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(std::vector<int>(red, red + 3), (std::vector<int>{255, 0, 0}));
}
