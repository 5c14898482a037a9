// Figures moved with the Move tool on LuaTeX pages of the PGF manual, kept
// whole: a shading form clipped to a triangle, an image clipped to a circle,
// and a disc that shares its frame's clip with the frame's other elements.
// A moved figure shows whole at its new place, cut by its own clip moved
// with it, and nothing else on the page changes; Undo gives the file back,
// Redo the move. Judged by poppler's renders inside and outside the moved
// boxes and by qpdf's normal forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/ToolOutput.h"

namespace {

const std::string kMovedClipFixtures = DV_E2E_FIXTURES_DIR;

// A box of page points: left, bottom, right, top.
struct FigureBox {
  int left, bottom, right, top;
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

class MovedClipsRun : public PlugHostFolderTest {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  HostRgbImage Render(const std::string& pdf) { return PopplerRender(pdf, 1, 72, pdf + "-render"); }
  static bool Differs(const HostRgbImage& a, const HostRgbImage& b, int x, int y) {
    const unsigned char *p = a.At(x, a.height - 1 - y), *q = b.At(x, b.height - 1 - y);
    return p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
  }
};

TEST_F(MovedClipsRun, AMovedFigureTakesItsClipAlongAndLeavesEverythingElse) {
  struct Case {
    const char* fixture;
    int x, y;    // a point of the figure, where the click selects it
    int dx, dy;  // the drag
    FigureBox box;     // the figure's place before the move, widened a little
  };
  const Case cases[] = {
      // The shading form clipped to a triangle, into the blank margin.
      {"pgf-path-pictures.pdf", 177, 359, -120, 0, {150, 335, 185, 400}},
      // The image clipped to a circle (the click off the circle's stroke,
      // which is drawn over it), into the blank margin.
      {"pgf-path-pictures.pdf", 113, 292, -80, 0, {66, 220, 145, 335}},
      // The red disc of a view's frame, cut by the frame's rectangle, which
      // also clips the frame's text and squares: they stay as they were.
      {"pgf-views.pdf", 128, 550, 0, -100, {98, 532, 143, 560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    const std::string input = kMovedClipFixtures + "/" + c.fixture;
    const std::string plain = Path("plain.pdf"), moved = Path("moved.pdf"), undone = Path("undone.pdf"),
                      redone = Path("redone.pdf");
    const std::string select = "open " + input + " doc\nbutton KWEL:Dorvane_ToolSelect\nclick " +
                               std::to_string(c.x) + " " + std::to_string(c.y) + "\nbutton KWEL:Dorvane_ToolMove\ndrag " +
                               std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.x + c.dx) +
                               " " + std::to_string(c.y + c.dy) + "\nmenus Edit\n";
    PlugHostResult r = Run("open " + input + " doc\nsave " + plain + "\nclose discard\n" + select + "save " + moved +
                           "\nclose discard\n" + select + "menu KWEL:Dorvane_Undo\nsave " + undone + "\nclose discard\n" +
                           select + "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " + redone +
                           "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\"Undo Move\""), std::string::npos) << r.out;
    int status = -1;
    ToolOutput("qpdf --check '" + moved + "' 2>&1", &status);
    EXPECT_EQ(status, 0);

    const HostRgbImage before = Render(plain), after = Render(moved);
    ASSERT_GT(before.width, 0);
    ASSERT_EQ(before.width, after.width);
    const FigureBox target{c.box.left + c.dx, c.box.bottom + c.dy, c.box.right + c.dx, c.box.top + c.dy};
    // Outside both places the page is as it was; the figure went from its
    // old place and shows at its new one as it showed there.
    size_t outside = 0, gone = 0, shown = 0, alike = 0;
    for (int y = 0; y < before.height; ++y)
      for (int x = 0; x < before.width; ++x) {
        if (!c.box.Holds(x, y) && !target.Holds(x, y)) {
          outside += Differs(before, after, x, y);
          continue;
        }
        const int nx = x + c.dx, ny = y + c.dy;
        if (!c.box.Holds(x, y) || nx < 0 || ny < 0 || nx >= before.width || ny >= before.height) continue;
        if (!Differs(before, after, x, y)) continue;
        ++gone;
        shown += Differs(before, after, nx, ny);
        const unsigned char *p = before.At(x, before.height - 1 - y), *q = after.At(nx, after.height - 1 - ny);
        alike += std::abs(p[0] - q[0]) < 24 && std::abs(p[1] - q[1]) < 24 && std::abs(p[2] - q[2]) < 24;
      }
    EXPECT_EQ(outside, 0u);
    EXPECT_GT(gone, 100u);
    // Every pixel the figure left shows its new place changed, and most of
    // them (the rest lay under strokes that stayed) in the colour it had.
    EXPECT_GE(shown * 100, gone * 95) << shown << " of " << gone;
    EXPECT_GE(alike * 100, gone * 60) << alike << " of " << gone;

    // Undo gives the page back as the file had it; Redo the move.
    EXPECT_EQ(NormalizedObjects(undone), NormalizedObjects(plain));
    const HostRenderComparison redo = CompareRenders(Render(redone), after, kHostRenderThreshold);
    EXPECT_EQ(redo.differing, 0u) << redo.Describe();
  }
}

// A marquee that takes a figure and some of the paths of its clip, not all
// (the wider rectangle of a state inside reaches past it): the figure moves
// once with its whole clip, as if it had been clicked alone, and not again
// with the paths that moved by themselves. Undo gives the file back, Redo
// the move.
TEST_F(MovedClipsRun, AFigureTakenWithPartOfItsClipMovesOnce) {
  const std::string input = kMovedClipFixtures + "/cairo-clipped-figures.pdf";
  const std::string plain = Path("plain.pdf"), clicked = Path("clicked.pdf"), taken = Path("taken.pdf"),
                    undone = Path("undone.pdf"), redone = Path("redone.pdf");
  const std::string move = "button KWEL:Dorvane_ToolMove\ndrag 131 524 131 384\n";
  const std::string click = "open " + input + " doc\nbutton KWEL:Dorvane_ToolSelect\nclick 131 524\n" + move;
  const std::string marquee = "open " + input + " doc\nbutton KWEL:Dorvane_ToolSelect\ndrag 65 445 200 570\n" + move;
  const PlugHostResult r =
      Run("open " + input + " doc\nsave " + plain + "\nclose discard\n" + click + "save " + clicked +
          "\nclose discard\n" + marquee + "menus Edit\nsave " + taken + "\nclose discard\n" + marquee +
          "menu KWEL:Dorvane_Undo\nsave " + undone + "\nclose discard\n" + marquee +
          "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " + redone + "\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\"Undo Move\""), std::string::npos) << r.out;
  int status = -1;
  ToolOutput("qpdf --check '" + taken + "' 2>&1", &status);
  EXPECT_EQ(status, 0);

  const HostRgbImage before = Render(plain), alone = Render(clicked), after = Render(taken);
  ASSERT_GT(before.width, 0);
  ASSERT_EQ(before.width, after.width);
  // The triangle left its place and shows at the new one.
  const FigureBox from{75, 459, 188, 557}, to{75, 319, 188, 417};
  size_t left = 0, shown = 0;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x) {
      left += from.Holds(x, y) && Differs(before, after, x, y);
      shown += to.Holds(x, y) && Differs(before, after, x, y);
    }
  EXPECT_GT(left, 2000u);
  EXPECT_GT(shown, 2000u);
  const HostRenderComparison same = CompareRenders(after, alone, kHostRenderThreshold);
  EXPECT_EQ(same.differing, 0u) << same.Describe();

  EXPECT_EQ(NormalizedObjects(undone), NormalizedObjects(plain));
  const HostRenderComparison redo = CompareRenders(Render(redone), after, kHostRenderThreshold);
  EXPECT_EQ(redo.differing, 0u) << redo.Describe();
}

}  // namespace
