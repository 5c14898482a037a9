// The path tools as a user drives them through plughost: Edit Path picks,
// drags and nudges nodes, Add Anchor Point splits a segment, Remove Anchor
// Point takes anchors out, Create New Path draws a new path click by click.
// Each case edits a real page and saves it (A); undone to the start and
// saved, it is byte for byte the file saved before the edit (B); undone and
// redone, it is byte for byte A (C). Poppler draws A: the page is dark where
// the edited outline now runs and light where it no longer does.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/FeedbackShapes.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {

// A 300-point page: a blue open path from (50, 50) right to (150, 50) and up
// to (150, 150), 4 points wide; a red curve from (50, 200) to (250, 200)
// bulging up to y 237.5 at x 150, 2 points wide.
constexpr const char* kContent =
    "0 0 1 RG 4 w 50 50 m 150 50 l 150 150 l S\n"
    "1 0 0 RG 2 w 50 200 m 100 250 200 250 250 200 c S";

std::string Page(const std::string& content) {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  });
}

struct Point {
  int x, y;  // page coordinates
};

struct PathToolCase {
  const char* name;
  const char* button;
  // The user's steps after choosing the tool, and how many undoable edits
  // they make.
  const char* steps;
  int edits;
  // Where the page is dark after the edit (and was light before), and where
  // it is light after (and was dark before).
  std::vector<Point> nowDark;
  std::vector<Point> nowLight;
  // Where the edit leaves the page dark, and where light.
  std::vector<Point> stillDark;
  std::vector<Point> stillLight = {};
  const char* content = kContent;
};

class PathToolRun : public WinRootTest, public ::testing::WithParamInterface<PathToolCase> {
 protected:
  // The page drawn in gray at 72 dpi: one byte a pixel, rows top down.
  struct Gray {
    int width = 0, height = 0;
    std::string pixels;
    int At(Point p) const {
      const int row = height - p.y;
      return static_cast<unsigned char>(pixels[static_cast<size_t>(row) * width + p.x]);
    }
  };
  Gray Render(const std::string& pdf) {
    const std::string prefix = pdf + "-page";
    int status = -1;
    ToolOutput("pdftoppm -r 72 -gray -singlefile '" + pdf + "' '" + prefix + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << pdf;
    std::istringstream in(Read(prefix + ".pgm"));
    std::string magic;
    int max = 0;
    Gray g;
    in >> magic >> g.width >> g.height >> max;
    in.get();
    g.pixels.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(magic, "P5");
    EXPECT_EQ(g.pixels.size(), static_cast<size_t>(g.width) * g.height);
    return g;
  }
  // Strokes of 1 point may fall across two pixel rows: half covered is dark.
  static bool Dark(const Gray& g, Point p) { return g.At(p) < 200; }
  // The page's content streams, decoded, as qpdf reads them.
  static std::string PageContent(const std::string& pdf) {
    const std::string pages = ToolOutput("qpdf --show-pages '" + pdf + "' 2>/dev/null");
    std::string content;
    const std::regex stream(R"(\n\s+(\d+) 0 R)");
    for (auto it = std::sregex_iterator(pages.begin(), pages.end(), stream); it != std::sregex_iterator(); ++it)
      content += ToolOutput("qpdf --show-object=" + (*it)[1].str() + " --filtered-stream-data '" + pdf + "'");
    return content;
  }
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
};

TEST_P(PathToolRun, TheEditChangesTheOutlineAndUndoAndRedoGiveTheFilesBack) {
  const PathToolCase& c = GetParam();
  Write(Path("input.pdf"), Page(c.content));
  const std::string open = "open " + Path("input.pdf") + " doc\n";
  const std::string edit = std::string("button ") + c.button + "\n" + c.steps;
  std::string undo;
  for (int i = 0; i < c.edits; ++i) undo += "menu KWEL:Dorvane_Undo\n";
  std::string redo;
  for (int i = 0; i < c.edits; ++i) redo += "menu KWEL:Dorvane_Redo\n";
  const PlugHostResult r =
      RunScript(open + "save " + Path("before.pdf") + "\n" + edit + "save " + Path("A.pdf") + "\nclose discard\n" +
                open + "save " + Path("before-B.pdf") + "\n" + edit + undo + "save " + Path("B.pdf") +
                "\nclose discard\n" + open + edit + undo + redo + "save " + Path("C.pdf") + "\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The files differ in their trailer's ID and the page's date of change;
  // the page's content is compared byte for byte, the pages as drawn.
  const std::string before = PageContent(Path("before.pdf"));
  ASSERT_FALSE(before.empty());
  EXPECT_NE(PageContent(Path("A.pdf")), before);
  EXPECT_EQ(PageContent(Path("B.pdf")), PageContent(Path("before-B.pdf")));
  // The page writer numbers the graphics-state resource it adds anew each
  // time a page is written: redone, the content is A's under that name.
  const std::regex stateName("/GS[0-9]+ ");
  EXPECT_EQ(std::regex_replace(PageContent(Path("C.pdf")), stateName, "/GS "),
            std::regex_replace(PageContent(Path("A.pdf")), stateName, "/GS "));
  for (const char* file : {"A.pdf", "B.pdf", "C.pdf"}) {
    int status = -1;
    ToolOutput("qpdf --check '" + Path(file) + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << file;
  }

  const Gray was = Render(Path("before.pdf")), is = Render(Path("A.pdf"));
  EXPECT_EQ(Render(Path("B.pdf")).pixels, was.pixels);
  EXPECT_EQ(Render(Path("C.pdf")).pixels, is.pixels);
  ASSERT_EQ(is.width, 300);
  for (Point p : c.nowDark) {
    EXPECT_FALSE(Dark(was, p)) << p.x << "," << p.y;
    EXPECT_TRUE(Dark(is, p)) << p.x << "," << p.y;
  }
  for (Point p : c.nowLight) {
    EXPECT_TRUE(Dark(was, p)) << p.x << "," << p.y;
    EXPECT_FALSE(Dark(is, p)) << p.x << "," << p.y;
  }
  for (Point p : c.stillDark) EXPECT_TRUE(Dark(is, p)) << p.x << "," << p.y;
  for (Point p : c.stillLight) EXPECT_FALSE(Dark(is, p)) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, PathToolRun,
    ::testing::Values(
        // A click picks the corner, a drag moves it 50 to the right: the
        // bottom line grows and the side leans.
        PathToolCase{"DragAnAnchor", "KWEL:Dorvane_ToolNodeSelect", "click 150 50\ndrag 150 50 200 50\n", 1,
                     {{190, 50}, {175, 100}}, {{150, 100}}, {{100, 50}, {150, 237}}},
        // Ten presses of the right arrow move the picked corner 10 points
        // as one undo step.
        PathToolCase{"NudgeAnAnchor", "KWEL:Dorvane_ToolNodeSelect",
                     "click 150 50\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\n"
                     "key Right\nkey Right\nkey Right\n",
                     1, {{158, 51}}, {{149, 58}}, {{100, 50}, {150, 148}}},
        // A marquee from empty space picks both corners; dragging one moves
        // both: the side moves whole.
        PathToolCase{"MarqueeAndDragTwoAnchors", "KWEL:Dorvane_ToolNodeSelect",
                     "drag 140 40 160 160\ndrag 150 150 170 150\n", 1, {{170, 100}, {165, 50}}, {{150, 100}},
                     {{100, 50}}},
        // Shift adds the second corner to the picked one.
        PathToolCase{"ShiftClickAddsAnAnchor", "KWEL:Dorvane_ToolNodeSelect",
                     "click 150 50\nclick 150 150 shift\ndrag 150 50 170 50\n", 1, {{170, 100}}, {{150, 100}},
                     {{100, 50}}},
        // The curve's end picked shows its handle at (200, 250); dragging
        // the handle down pulls the middle of the curve down to y 200.
        PathToolCase{"DragAControlPoint", "KWEL:Dorvane_ToolNodeSelect", "click 250 200\ndrag 200 250 200 150\n", 1,
                     {{150, 201}}, {{150, 237}}, {{100, 50}}},
        // A new anchor on the bottom line, then dragged down: the line
        // becomes a V.
        PathToolCase{"AddAnAnchorAndDragIt", "KWEL:Dorvane_ToolNodeAdd",
                     "click 100 50\nbutton KWEL:Dorvane_ToolNodeSelect\nclick 100 50\ndrag 100 50 100 20\n", 2,
                     {{100, 22}}, {{100, 50}}, {{150, 100}}},
        // Removing the corner joins its neighbours with one diagonal.
        PathToolCase{"RemoveAnAnchor", "KWEL:Dorvane_ToolNodeRemove", "click 150 50\n", 1, {{100, 100}},
                     {{100, 50}, {150, 100}}, {{150, 237}}},
        // A marquee over every anchor of the path removes the path.
        PathToolCase{"RemoveEveryAnchor", "KWEL:Dorvane_ToolNodeRemove", "drag 40 40 160 160\n", 1, {},
                     {{100, 50}, {150, 100}}, {{150, 237}}},
        // Four clicks draw a triangle, the last one on the first anchor
        // closing it.
        PathToolCase{"CreateAClosedPath", "KWEL:Dorvane_ToolNodeCreate",
                     "click 180 70\nclick 280 70\nclick 280 130\nclick 181 71\n", 4, {{230, 70}, {280, 100}, {230, 100}},
                     {}, {{100, 50}}},
        // A green square cut by a square hole of the other winding (filled
        // by the non-zero rule): the outer corner dragged out, the outline
        // runs as PDF paints the rectangle and the hole stays open.
        PathToolCase{"DragARectangleCorner", "KWEL:Dorvane_ToolNodeSelect", "click 250 250\ndrag 250 250 270 270\n",
                     1, {{258, 200}}, {}, {{200, 110}, {120, 240}}, {{155, 155}, {265, 110}},
                     "1 w 0 0.6 0 rg 100 100 150 150 re 130 130 m 130 180 l 180 180 l 180 130 l h f"},
        // A double click takes back the segment of its first press and ends
        // the path: the line to (280, 130) is gone.
        PathToolCase{"DoubleClickEndsAPath", "KWEL:Dorvane_ToolNodeCreate",
                     "click 180 70\nclick 280 70\nclick 280 130\nclick 280 130 none 2\n", 2, {{230, 70}}, {},
                     {{100, 50}}}),
    [](const ::testing::TestParamInfo<PathToolCase>& info) { return info.param.name; });

}  // namespace

namespace {

class PathToolNames : public PathToolRun {};

// Each tool's edit is named in the Undo item; the Path menu's node commands
// act on the anchor the tool picked.
TEST_F(PathToolNames, TheEditsAreNamedAndThePathMenuActsOnThePickedAnchor) {
  Write(Path("input.pdf"), Page(kContent));
  const PlugHostResult r = RunScript(
      "open " + Path("input.pdf") +
      " doc\n"
      "button KWEL:Dorvane_ToolNodeAdd\nclick 100 50\nmenus Edit\n"
      "button KWEL:Dorvane_ToolNodeRemove\nclick 100 50\nmenus Edit\n"
      "button KWEL:Dorvane_ToolNodeSelect\nclick 150 50\ndrag 150 50 150 40\nmenus Edit\nkey Up\nmenus Edit\n"
      "menu KWEL:Dorvane_SetCurveNode\nmenus Edit\n"
      "button KWEL:Dorvane_ToolNodeCreate\nclick 200 20\nmenus Edit\nclick 260 20\nmenus Edit\n"
      "save " + Path("A.pdf") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  size_t at = 0;
  for (const char* expected : {"\"Undo Add Node\"", "\"Undo Remove Node\"",
                               "\"Undo Move Node\"", "\"Undo Nudge\"", "\"Undo Change to Curve Node\"",
                               "\"Undo Create Path\"", "\"Undo Add Node\""}) {
    const size_t found = r.out.find(expected, at);
    ASSERT_NE(found, std::string::npos) << expected << "\n" << r.out;
    at = found + 1;
  }
  // The corner moved down 10 and up 1; its line became a curve of the same
  // shape; the new path's line runs from (200, 20) to (260, 20).
  const std::string content = PageContent(Path("A.pdf"));
  // (A pixel of the view is a point within the page view's fixed-point
  // conversion.)
  EXPECT_TRUE(std::regex_search(
      content, std::regex("50 50 m\n83.33333 47 116.66667 44(\\.0000\\d)? 150 41(\\.0000\\d)? c\n150 150 l")))
      << content;
  EXPECT_NE(content.find("200 20 m\n260 20 l"), std::string::npos) << content;
}


// Each drag of the path tools shows its outline, handles or marquee in
// exclusive-or mode while the button is down and takes that away again:
// every shape drawn during the drag that the view showed neither before
// (`feedback`) nor after it (drawn anew; an edit repaints the page) is
// drawn an even number of times.
TEST_F(PathToolNames, EveryDragTakesItsExclusiveOrFeedbackAway) {
  Write(Path("input.pdf"), Page(kContent));
  struct Drag {
    const char* name;
    const char* button;
    const char* pick;
    const char* drag;
  } drags[] = {
      {"an anchor", "KWEL:Dorvane_ToolNodeSelect", "click 150 50\n", "drag 150 50 200 50\n"},
      {"a control point", "KWEL:Dorvane_ToolNodeSelect", "click 250 200\n", "drag 200 250 200 150\n"},
      {"a marquee", "KWEL:Dorvane_ToolNodeSelect", "", "drag 140 40 160 160\n"},
      {"two anchors", "KWEL:Dorvane_ToolNodeSelect", "drag 140 40 160 160\n", "drag 150 150 170 150\n"},
  };
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.name);
    const PlugHostResult r =
        RunScript("open " + Path("input.pdf") + " doc\nbutton " + d.button + "\n" + d.pick +
                  "echo -- before\nfeedback\n" + d.drag +
                  "echo -- after the drag\nfeedback since\necho -- drawn anew\nfeedback\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::map<std::string, int> before = XorShapesAfter(r.out, "-- before");
    const std::map<std::string, int> drag = XorShapesAfter(r.out, "-- after the drag");
    const std::map<std::string, int> after = XorShapesAfter(r.out, "-- drawn anew");
    EXPECT_FALSE(drag.empty()) << r.out;
    for (const auto& [shape, count] : drag) {
      if (before.count(shape) != 0 || after.count(shape) != 0) continue;
      EXPECT_EQ(count % 2, 0) << shape << " drawn " << count;
    }
  }
}

}  // namespace
