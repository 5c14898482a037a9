// Change Matrix as a user reaches it through plughost: an Action List of
// one Change Matrix run on the front document, then Undo and Redo, the
// saved page drawn by poppler. A matrix that would collapse the objects is
// refused, so that nothing is lost that Undo could not bring back; two
// moves in a row are one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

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

namespace {
const std::string kFixtures = DV_E2E_FIXTURES_DIR;

// An area of a render, in pixels from the top left.
struct Area {
  int left, top, right, bottom;
};

// The smallest area holding the pixels of the area that are not white;
// all -1 when there is none.
Area InkBox(const HostRgbImage& image, const Area& in) {
  Area box{-1, -1, -1, -1};
  for (int y = in.top; y < in.bottom && y < image.height; ++y)
    for (int x = in.left; x < in.right && x < image.width; ++x) {
      const unsigned char* p = image.At(x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) continue;
      if (box.left < 0) box = {x, y, x + 1, y + 1};
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
  return box;
}

// The share of the area's pixels of `after` that differ from those of
// `before` taken through `from` (a pixel of `after` to the one of `before`
// it shows), more than 60 apart in a channel.
template <typename From>
double Differing(const HostRgbImage& before, const HostRgbImage& after, const Area& area, From from) {
  int differ = 0, all = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      ++all;
      const auto [bx, by] = from(x, y);
      const bool inside = bx >= 0 && by >= 0 && bx < before.width && by < before.height;
      static const unsigned char kWhite[3] = {255, 255, 255};
      const unsigned char* b = inside ? before.At(bx, by) : kWhite;
      const unsigned char* a = after.At(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > 60) {
          ++differ;
          break;
        }
    }
  return all == 0 ? 1 : static_cast<double>(differ) / all;
}

class FigureTransform : public PlugHostFolderTest {};
}  // namespace

// A figure (a form XObject) moved, scaled or flipped, with the tools on
// pdfTeX's page of an included figure (its Matrix the identity, its inside
// drawn at a tenth of its size) and by Change Matrix on Ghostscript's form
// (its own /Matrix [0.1 0 0 0.1 0 0]) and on pdfTeX's figure of figures:
// the form, and a form inside it, stays the very object the file stored (its box, Matrix and bytes), only the matrix that places it
// changes, and pdftoppm draws the whole figure where it went: its render
// is the one before moved, or its ink fills the box it was scaled or
// flipped to.
TEST_F(FigureTransform, AFigureIsPlacedAnewWithItsInside) {
  const std::string select = "button KWEL:Dorvane_ToolSelect\nclick 306 298\nidle\n";
  const std::string move = "runlist " + (dir_ / "move.pdf").string() + "\nactivate doc\n";
  const std::string scale = "runlist " + (dir_ / "scale.pdf").string() + "\nactivate doc\n";
  std::ofstream((dir_ / "move.pdf").string(), std::ios::binary)
      << ActionListFile("Move", "<< /100000 1002 /100001 2 /100003 true /1 [1 0 0 1 20 -10] /2 1065 >>");
  std::ofstream((dir_ / "scale.pdf").string(), std::ios::binary)
      << ActionListFile("Scale", "<< /100000 1002 /100001 2 /100003 true /1 [0.5 0 0 0.5 0 0] /2 1066 >>");
  struct Case {
    const char* name;
    std::string fixture;
    std::vector<int> forms;  // the form XObjects' object numbers
    std::string steps;
    const char* placed;  // the matrix that places the form afterwards, as written
    Area area;           // where the figure is drawn, at 72 dpi
    int dx, dy;          // a move: the render's offset; else 0
    Area scaledInk;      // else: where its ink lies afterwards
    bool mirrored;       // and whether it shows mirrored about its centre
  };
  const Case cases[] = {
      {"pdfTeX figure, Move tool", "gcrypt-figures.pdf", {41},
       select + "button KWEL:Dorvane_ToolMove\ndrag 306 298 336 288\nidle\n",
       "0.871305 0 0 0.871305 123.402 156.875 cm", {88, 358, 524, 630}, 30, 10, {}, false},
      {"pdfTeX figure, Scale tool", "gcrypt-figures.pdf", {41},
       select + "button KWEL:Dorvane_ToolScale\nclick 306 298\ndrag 406 398 356 348\nidle\n", nullptr,
       {88, 358, 524, 630}, 0, 0, {200, 429, 412, 560}, false},
      {"pdfTeX figure, flipped with the Scale tool", "gcrypt-figures.pdf", {41},
       select + "button KWEL:Dorvane_ToolScale\nclick 306 298\ndrag 400 350 212 350\nidle\n", nullptr,
       {88, 358, 524, 630}, 0, 0, {93, 365, 518, 626}, true},
      {"Ghostscript form, Change Matrix move", "gs-form.pdf", {6}, move, nullptr, {45, 55, 155, 165}, 20, 10, {},
       false},
      {"Ghostscript form, Change Matrix 50 %", "gs-form.pdf", {6}, scale, nullptr, {20, 125, 80, 185}, 0, 0,
       {25, 130, 75, 180}, false},
      // A figure holding a figure twice, whose lines take their fill colour
      // from the black set before it: neither is written again.
      {"pdfTeX figure of figures, Change Matrix move", "pdftex-nested-figures.pdf", {1, 9}, move, nullptr,
       {45, 55, 330, 245}, 20, 10, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = kFixtures + "/" + c.fixture, saved = (dir_ / "saved.pdf").string();
    std::remove(saved.c_str());
    const PlugHostResult r = Run("open " + input + " doc\n" + c.steps + "save " + saved + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The form is the very object it was; the page places it anew.
    const auto stored = [](const std::string& pdf, int n) {
      const std::string object = "qpdf --show-object=" + std::to_string(n) + " '" + pdf + "'";
      return ToolOutput(object + " 2>&1") + ToolOutput(object + " --raw-stream-data 2>&1");
    };
    for (int form : c.forms) {
      ASSERT_NE(stored(input, form).find("/Subtype /Form"), std::string::npos) << form;
      EXPECT_EQ(stored(saved, form), stored(input, form)) << form;
    }
    if (c.placed) {
      const std::string page = ToolOutput("qpdf --qdf --object-streams=disable '" + saved + "' - 2>/dev/null");
      EXPECT_NE(page.find(c.placed), std::string::npos) << page.substr(0, 3000);
    }
    const HostRgbImage before = PopplerRender(input, 1, 72, (dir_ / "before").string());
    const HostRgbImage after = PopplerRender(saved, 1, 72, (dir_ / "after").string());
    ASSERT_GT(before.width, 0);
    ASSERT_EQ(after.width, before.width);
    if (c.dx != 0 || c.dy != 0) {
      // The figure's pixels, moved by whole pixels, and white where it was.
      const Area around{c.area.left, c.area.top, c.area.right + c.dx, c.area.bottom + c.dy};
      EXPECT_LT(Differing(before, after, around,
                          [&](int x, int y) {
                            const int bx = x - c.dx, by = y - c.dy;
                            const bool source = bx >= c.area.left && bx < c.area.right && by >= c.area.top &&
                                                by < c.area.bottom;
                            return source ? std::pair{bx, by} : std::pair{-1, -1};
                          }),
                0.001);
      continue;
    }
    const Area ink = InkBox(after, c.area);
    EXPECT_NEAR(ink.left, c.scaledInk.left, 2);
    EXPECT_NEAR(ink.top, c.scaledInk.top, 2);
    EXPECT_NEAR(ink.right, c.scaledInk.right, 2);
    EXPECT_NEAR(ink.bottom, c.scaledInk.bottom, 2);
    if (c.mirrored) {
      // Mirrored about the figure's centre, x = 306 (pixel 611 - x).
      const int axis = 611;
      EXPECT_LT(Differing(before, after, c.scaledInk, [&](int x, int y) { return std::pair{axis - x, y}; }), 0.05);
      EXPECT_GT(Differing(before, after, c.scaledInk, [](int x, int y) { return std::pair{x, y}; }), 0.01);
    }
  }
}
