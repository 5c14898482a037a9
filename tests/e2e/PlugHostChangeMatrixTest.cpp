// Change Matrix as a user reaches it through plughost: an Action List of
// one Change Matrix run on the front document, then Undo and Redo, the
// saved page drawn by poppler. A matrix that would collapse the objects is
// refused, so that nothing is lost that Undo could not bring back; two
// moves in a row are one undo step.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/HandWrittenPdf.h"

namespace {
constexpr const char* kMatrixUndo = "menu KWEL:Dorvane_Undo\n";
constexpr const char* kMatrixRedo = "menu KWEL:Dorvane_Redo\n";

class ChangeMatrixRun : public PlugHostFolderTest {
 protected:
  void SetUp() override {
    PlugHostFolderTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // A blue square at 60..110 and a red one at 150..190 on a 300-point
    // page, the red one under a translation.
    page_ = (dir_ / "page.pdf").string();
    std::ofstream(page_, std::ios::binary) << HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
        StreamObject("", "0 0 1 rg 60 60 50 50 re f\nq 1 0 0 1 150 150 cm 1 0 0 rg 0 0 40 40 re f Q"),
    });
  }
  // The list of one Change Matrix (type code 1002) with the matrix and the
  // edit code.
  std::string List(const std::string& matrix, int editCode) {
    const std::string list = (dir_ / ("list" + std::to_string(++lists_) + ".pdf")).string();
    std::ofstream(list, std::ios::binary) << ActionListFile(
        "Transform", "<< /100000 1002 /100001 2 /100003 true /1 [" + matrix + "] /2 " + std::to_string(editCode) + " >>");
    return list;
  }
  // Opens the page, runs the commands and saves to a new file; the colours
  // at the points of a 72 dpi render.
  std::string ColoursAfter(const std::string& commands, std::initializer_list<std::pair<int, int>> points) {
    const std::string saved = (dir_ / ("saved" + std::to_string(++saves_) + ".pdf")).string();
    const PlugHostResult r = Run("open " + page_ + " doc\n" + commands + "save " + saved + "\n");
    EXPECT_EQ(r.exitCode, 0) << commands << r.out << r.err;
    const HostRgbImage image = PopplerRender(saved, 1, 72, (dir_ / ("render" + std::to_string(saves_))).string());
    std::string colours;
    for (auto [x, y] : points) {
      if (image.width != 300 || image.height != 300) return "no render";
      const unsigned char* p = image.At(x, 300 - y);
      colours += p[2] == 255 && p[0] == 0 ? "B" : p[0] == 255 && p[1] == 0 ? "R" : p[0] == 255 ? "." : "?";
    }
    return colours;
  }
  static std::string RunList(const std::string& list) { return "runlist " + list + "\nactivate doc\n"; }

  std::string page_;
  int lists_ = 0, saves_ = 0;
};
}  // namespace

// Each matrix run, undone, and undone and redone; the colours at (85, 85),
// (42, 42) and (170, 170): B blue, R red, . white.
TEST_F(ChangeMatrixRun, MatricesAreUndoneAndRedoneAndACollapseIsRefused) {
  struct Case {
    const char* matrix;
    int editCode;
    const char* done;
  } const cases[] = {
      {"0.5 0 0 0.5 0 0", 1066, "RB."},  // the blue square at 30..55, the red one at 75..95
      {"1 0 0 1 -40 -40", 1065, ".B."},  // the blue square at 20..70, the red one at 110..150
      {"0 0 0 0 10 10", 1066, "B.R"},    // a scale by 0: refused, nothing changes
      {"2 4 1 2 0 0", 1002, "B.R"},      // determinant 0: refused as well
  };
  const auto points = {std::pair{85, 85}, std::pair{42, 42}, std::pair{170, 170}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matrix);
    const std::string run = RunList(List(c.matrix, c.editCode));
    EXPECT_EQ(ColoursAfter(run, points), c.done);
    EXPECT_EQ(ColoursAfter(run + kMatrixUndo, points), "B.R");
    EXPECT_EQ(ColoursAfter(run + kMatrixUndo + kMatrixRedo, points), c.done);
  }
}

// Two moves of 20 points to the right merge: one Undo takes both back. The
// colours at (62, 85), (125, 85) and (145, 85).
TEST_F(ChangeMatrixRun, TwoMovesInARowAreOneUndoStep) {
  const std::string move = RunList(List("1 0 0 1 20 0", 1065));
  const auto points = {std::pair{62, 85}, std::pair{125, 85}, std::pair{145, 85}};
  EXPECT_EQ(ColoursAfter(move + move, points), ".BB");
  EXPECT_EQ(ColoursAfter(move + move + kMatrixUndo, points), "B..");
  EXPECT_EQ(ColoursAfter(move + move + kMatrixUndo + kMatrixRedo, points), ".BB");
}
