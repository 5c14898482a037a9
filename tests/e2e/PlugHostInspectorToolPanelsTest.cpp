// The Inspector's panels of the transform tools and the new shape tools
// through plughost, with both plug-ins loaded: the selection's box as the
// page is seen (compared with poppler's render of the page, rotated or
// not), the measurement unit shared by every page, the constrain angle, the
// cross hair the tool places and moves, and the box of a shape drawn with
// the rectangle and ellipse tools; the Line-art Editing panel of the path
// tools and its path commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostInspector.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

using namespace inspector_test;

namespace {
// A page of the given size and rotation holding one blue rectangle.
std::string RectangleOnPage(const std::string& rect, int width, int height, int rotation) {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
          "] /Rotate " + std::to_string(rotation) + " /Contents 4 0 R /Resources << >> >>",
      StreamObject("", "0 0 1 rg " + rect + " re f"),
  });
}

// A number of points as the pages show it with two decimals.
std::string Points(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.00", value);
  return text;
}

// The tools' buttons and their pages' first control (b: the box fields are
// b+6..b+8 and b+11..b+13, the unit popup where given).
struct ToolPage {
  const char* button;
  int definition;
  int unitPopup;
};
const ToolPage kToolPages[] = {
    {"KWEL:Dorvane_ToolRotate", 70310, 70341},
    {"KWEL:Dorvane_ToolShear", 70360, 70391},
    {"KWEL:Dorvane_ToolScale", 70410, 70441},
    {"KWEL:Dorvane_ToolMove", 70460, 70491},
};
}  // namespace

// Each transform page shows the selected rectangle's box in points as the
// page is seen on screen: on an upright page and on pages turned by 90, 180
// and 270 degrees, the box poppler draws the page's ink in.
TEST_F(PlugHostInspector, TransformPagesShowTheBoxAsThePageIsSeen) {
  struct Case {
    int rotation;
    const char* rect;
  } cases[] = {{0, "100 200 50 60"}, {90, "100 200 50 60"}, {180, "100 200 50 60"}, {270, "100 200 50 60"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    Write(Input(), RectangleOnPage(c.rect, 612, 792, c.rotation));
    const std::vector<int> ink = InkBox(Input(), Path("page"));
    ASSERT_EQ(ink.size(), 4u);
    ASSERT_GE(ink[0], 0);
    std::string script = "open " + Input() + "\n" + kShowInspector + kSelectTool + kInspectorSelectAll;
    for (const ToolPage& tool : kToolPages)
      script += "button " + std::string(tool.button) + "\nidle\npanel inspector " + std::to_string(tool.unitPopup) +
                "=0,draw:" + Path(std::to_string(tool.definition) + ".png") + "\n";
    const PlugHostResult r = RunScript(script + "dialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("BOB Parser Error"), std::string::npos) << r.out;
    const std::vector<std::string> shown = PanelRecords(r.out);
    ASSERT_EQ(shown.size(), std::size(kToolPages)) << r.out;
    for (size_t i = 0; i < std::size(kToolPages); ++i) {
      const int b = kToolPages[i].definition;
      SCOPED_TRACE(b);
      const std::string& texts = shown[i];
      EXPECT_NE(texts.find(std::to_string(b - 9) + ": 1 Path Selected\n"), std::string::npos) << texts;
      ExpectShown(texts, {std::to_string(b + 6) + ": " + Points(ink[0]), std::to_string(b + 11) + ": " + Points(ink[1]),
                          std::to_string(b + 8) + ": " + Points(ink[2]), std::to_string(b + 13) + ": " + Points(ink[3]),
                          std::to_string(b + 7) + ": " + Points(ink[2] - ink[0]),
                          std::to_string(b + 12) + ": " + Points(ink[3] - ink[1]), std::to_string(b + 9) + ": pt",
                          std::to_string(b + 14) + ": pt"});
      EXPECT_GE(PngSize(Read(Path(std::to_string(b) + ".png"))).first, 440);
    }
    // The live values as they stand without a drag.
    ExpectShown(shown[0], {"70333: 0.00", "70335: Constrain Angle:"});
    ExpectShown(shown[1], {"70383: 0.00", "70393: 0.00"});
    ExpectShown(shown[2], {"70433: 1.00", "70443: 1.00"});
  }
}

// The unit chosen on one page is the unit of every page: a box 72 points
// wide in points, millimetres, inches and picas; the constrain angle typed
// on the Rotate page is kept in whole degrees from 0 to 90 and shown on the
// Shear page too.
TEST_F(PlugHostInspector, TransformPagesShareTheUnitAndTheConstrainAngle) {
  Write(Input(), RectangleOnPage("100 100 72 36", 612, 792, 0));
  const PlugHostResult r = RunScript(
      "open " + Input() + "\n" + kShowInspector + kSelectTool + kInspectorSelectAll + "button KWEL:Dorvane_ToolScale\nidle\n" +
      "panel inspector 70441=0\npanel inspector 70441=4\npanel inspector 70441=2\npanel inspector 70441=1\n" +
      "button KWEL:Dorvane_ToolMove\nidle\npanel inspector draw:" + Path("move.png") + "\n" +
      "button KWEL:Dorvane_ToolRotate\nidle\npanel inspector 70336:135\npanel inspector 70336:90\n"
      "panel inspector 70336:400\nbutton KWEL:Dorvane_ToolShear\nidle\npanel inspector draw:" + Path("shear.png") +
      "\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> shown = PanelRecords(r.out);
  ASSERT_EQ(shown.size(), 9u) << r.out;
  struct Expected {
    size_t step;
    std::vector<std::string> lines;
  } expected[] = {
      {0, {"70417: 72.00", "70419: pt"}},
      {1, {"70417: 25.40", "70419: mm"}},
      {2, {"70417: 1.000", "70419: in"}},
      {3, {"70417: 6.000", "70419: pi", "70418: 14.333"}},
      // The Move page, never touched, in picas too.
      {4, {"70467: 6.000", "70469: pi"}},
      {5, {"70336: 45"}},
      {6, {"70336: 90"}},
      {7, {"70336: 40"}},
      {8, {"70386: 40"}},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.step);
    ExpectShown(shown[e.step], e.lines);
  }
}

// The Rotate tool's cross hair: a click away from the selection and a
// second click place it there, and the page shows its place; an arrow key
// moves it by a pixel and the page follows. Scale and Shear do the same.
TEST_F(PlugHostInspector, TransformPagesFollowTheCrossHair) {
  Write(Input(), RectangleOnPage("100 100 72 36", 612, 792, 0));
  for (const ToolPage& tool : {kToolPages[0], kToolPages[1], kToolPages[2]}) {
    SCOPED_TRACE(tool.button);
    const int x = tool.definition + 17, y = tool.definition + 20;
    const PlugHostResult r = RunScript("open " + Input() + "\n" + kShowInspector + kSelectTool + kInspectorSelectAll +
                                       "button " + tool.button + "\nidle\npanel inspector " +
                                       std::to_string(tool.unitPopup) + "=0\nclick 400 500\nclick 400 500\n" +
                                       "panel inspector draw:" + Path("placed.png") + "\nkey Right\nkey Up\n" +
                                       "panel inspector draw:" + Path("moved.png") + "\ndialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> shown = PanelRecords(r.out);
    ASSERT_EQ(shown.size(), 3u) << r.out;
    ExpectShown(shown[1], {std::to_string(x) + ": 400.00", std::to_string(y) + ": 500.00"});
    ExpectShown(shown[2], {std::to_string(x) + ": 401.00", std::to_string(y) + ": 501.00"});
  }
}

// The new shape panel follows the rectangle and ellipse tools: its header
// names the shape; with nothing selected its box is all zero; a rectangle
// drawn shows its box in the page's own coordinates (y upwards from the
// page's bottom, as the Position tab shows it), also on a page turned by
// 90 degrees, where poppler draws the new path.
TEST_F(PlugHostInspector, NewShapePanelShowsTheShapesBox) {
  for (int rotation : {0, 90}) {
    SCOPED_TRACE(rotation);
    Write(Input(), RectangleOnPage("500 700 20 20", 612, 792, rotation));
    const PlugHostResult r = RunScript(
        "open " + Input() + " doc\n" + kShowInspector + "button KWEL:Dorvane_ToolRectangle\nidle\n" +
        "panel inspector draw:" + Path("empty.png") + "\ndrag 100 300 172 264\nidle\npanel inspector draw:" +
        Path("drawn.png") + "\nbutton KWEL:Dorvane_ToolEllipse\nidle\npanel inspector draw:" + Path("ellipse.png") +
        "\nsave " + Path("drawn.pdf") + "\ndialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> shown = PanelRecords(r.out);
    ASSERT_EQ(shown.size(), 3u) << r.out;
    ExpectShown(shown[0], {"71901: New rectangle", "71911: Bounding Box", "71918: 0.00", "71919: 0.00",
                           "71923: 0.00", "71925: 0.00", "71921: pt"});
    // The new rectangle as poppler draws it with the page unturned, less
    // the old square in the page's upper right (y upwards).
    ToolOutput("qpdf --rotate=0 '" + Path("drawn.pdf") + "' '" + Path("unturned.pdf") + "' 2>&1");
    const std::vector<int> ink = InkBox(Path("unturned.pdf"), Path("drawn"));
    ASSERT_EQ(ink.size(), 4u);
    const std::vector<int> old = {500, 700, 520, 720};
    ASSERT_EQ(ink[2], old[2]);
    // Its box with half its line around it: where poppler draws its ink,
    // the page's y counting up from the page's bottom.
    auto number = [&](int id) {
      const std::string key = std::to_string(id) + ": ";
      const size_t at = shown[1].find(key);
      return at == std::string::npos ? -1e9 : std::stod(shown[1].substr(at + key.size()));
    };
    EXPECT_NE(shown[1].find("71901: New rectangle\n"), std::string::npos) << shown[1];
    EXPECT_NEAR(number(71918), ink[0], 1);
    EXPECT_NEAR(number(71919), 72, 1.5);
    EXPECT_NEAR(number(71923), ink[1], 1);
    EXPECT_NEAR(number(71924), 36, 1.5);
    EXPECT_NEAR(number(71920), number(71918) + number(71919), 0.011);
    EXPECT_NEAR(number(71925), number(71923) + number(71924), 0.011);
    ExpectShown(shown[2], {"71901: New Ellipse"});
  }
}

namespace {
// An open blue path (two lines, then a curve) and a closed green triangle.
std::string TwoPaths() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << >> >>",
      StreamObject("", "2 w 0 0 1 RG 100 50 m 150 50 l 150 100 l 250 200 300 200 350 150 c S\n"
                       "0 0.5 0 RG 400 400 m 500 400 l 450 480 l h S\n"),
  });
}

// The enabled and disabled buttons of the Path Editing page in a control
// tree.
void ExpectButtons(const std::string& tree, const std::vector<int>& enabled) {
  for (int id : {73114, 73115, 73116, 73117, 73118, 73122, 73123, 73124}) {
    const std::string line = ControlLine(tree, id);
    ASSERT_FALSE(line.empty()) << id << "\n" << tree;
    const bool on = std::find(enabled.begin(), enabled.end(), id) != enabled.end();
    EXPECT_EQ(line.find(" disabled") == std::string::npos, on) << line;
  }
}
}  // namespace

// The Line-art Editing panel follows the Edit Path tool's clicks: nothing
// selected (empty bounds, every button off), a path picked on its line
// (Close and Reverse), one of its anchors (the point command its segment
// allows, the header counting one anchor), the curve's end anchor, the
// closed triangle (Open), and the unit chosen there.
TEST_F(PlugHostInspector, LineArtPanelFollowsTheNodeSelection) {
  Write(Input(), TwoPaths());
  struct Step {
    const char* name;
    const char* steps;
    std::vector<std::string> shown;
    std::vector<int> absent;
    std::vector<int> enabled;
  } steps[] = {
      {"nothing selected", "idle\n", {"73001: No Anchor Points Selected", "73108: pt", "73113: pt"},
       {73105, 73106, 73107, 73110, 73111, 73112}, {}},
      {"the open path picked on its line", "click 125 50\nidle\n",
       {"73001: No Anchor Points Selected", "73105: 99.00", "73107: 351.00", "73110: 49.00", "73112: 201.00"}, {},
       {73115, 73116}},
      {"the corner where a line ends", "click 125 50\nidle\nclick 150 50\nidle\n",
       {"73001: 1 Anchor Point Selected"}, {}, {73123}},
      {"the end of the curve", "click 125 50\nidle\nclick 350 150\nidle\n", {"73001: 1 Anchor Point Selected"}, {},
       {73122}},
      {"the closed triangle picked on its line", "click 450 400\nidle\n", {"73001: No Anchor Points Selected"}, {},
       {73114, 73116}},
      {"millimetres chosen", "click 125 50\nidle\npanel inspector 73120=4\n", {"73108: mm", "73105: 34.93"}, {},
       {73115, 73116}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const PlugHostResult r = RunScript("open " + Input() + "\n" + kShowInspector +
                                       "button KWEL:Dorvane_ToolNodeSelect\n" + s.steps + "panel inspector draw:" +
                                       Path("lineart.png") + "\ndialogs\necho -- controls\ndialogs controls\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("BOB Parser Error"), std::string::npos) << r.out;
    const size_t controls = r.out.find("-- controls");
    ASSERT_NE(controls, std::string::npos) << r.out;
    const std::vector<std::string> shown = PanelRecords(r.out.substr(0, controls));
    ASSERT_FALSE(shown.empty()) << r.out;
    ExpectShown(shown.back(), s.shown, s.absent);
    ExpectButtons(r.out.substr(r.out.rfind("panel dialog ")), s.enabled);
    EXPECT_GE(PngSize(Read(Path("lineart.png"))).first, 440);
  }
}

// A Path Editing button is one edit of the selected path: Close Path draws
// the line back to the start (poppler then inks its middle), Curve Point
// turns the line ending at the picked corner into a curve that still runs
// along it (poppler draws the same page). Undo gives back
// the objects as they were saved before, Redo the edited page again.
TEST_F(InspectorPaletteRun, LineArtPanelRunsThePathCommandsAsOneEdit) {
  struct Case {
    const char* name;
    const char* picks;
    int button;
    const char* undoTitle;
    const char* contentAfter;
  } cases[] = {
      {"Close Path", "click 125 50\nidle\n", 73115, "Undo Close Path", "350 150 c\nh\nS"},
      {"Curve Point", "click 125 50\nidle\nclick 150 50\nidle\n", 73123, "Undo Change to Curve Node",
       "100 50 m\n116.66667 50 133.33333 50 150 50 c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r = EditUndoRedo(TwoPaths(), std::to_string(c.button),
                                          "button KWEL:Dorvane_ToolNodeSelect\n" + std::string(c.picks));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"" + std::string(c.undoTitle) + "\""), std::string::npos) << r.out;
    EXPECT_NE(QdfText(Path("edited.pdf"), Path("edited-qdf.pdf")).find(c.contentAfter), std::string::npos);
    const HostRgbImage before = PopplerRender(Path("before.pdf"), 1, 72, Path("before"));
    const HostRgbImage edited = PopplerRender(Path("edited.pdf"), 1, 72, Path("edited"));
    ASSERT_GT(edited.width, 300);
    // The middle of the closing line from (350, 150) to (100, 50).
    const unsigned char* closing = edited.At(225, 792 - 100);
    const bool closed = std::string(c.name) == "Close Path";
    EXPECT_EQ(closing[2] > 150 && closing[0] < 100, closed);
    EXPECT_EQ(CompareRenders(edited, before, kHostRenderThreshold).Fraction() > 0.0, closed);
    EXPECT_EQ(Normalised(Path("undone.pdf"), Path("undone-qdf.pdf")),
              Normalised(Path("before.pdf"), Path("before-qdf.pdf")));
    const HostRgbImage redone = PopplerRender(Path("redone.pdf"), 1, 72, Path("redone"));
    EXPECT_EQ(CompareRenders(redone, edited, kHostRenderThreshold).Fraction(), 0.0);
  }
}
