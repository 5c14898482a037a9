// The Measure, Guides and EyeDropper tools as a user drives them through
// plughost with both plug-ins loaded, and the Inspector panels that follow
// them: the read-outs compared with the geometry of the clicks and with
// poppler's render of the page, the guides' drawing over the page (their
// drag drawn in exclusive-or mode and taken away again), and the saved file
// left as it was, since none of these tools changes the document.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/FeedbackShapes.h"
#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/HandWrittenPdf.h"

using testing::HasSubstr;
using testing::Not;

namespace {
constexpr const char* kShowInspector = "menu KWEL:Dorvane_ShowInspector\n";

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

class ToolPanelsRun : public PlugHostFolderTest {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A one-page file: the page's box and rotation, its content and resources.
  void WritePage(const std::string& name, const std::string& content, const std::string& resources = "<< >>",
                 const std::string& box = "0 0 595 842", int rotate = 0) {
    std::ofstream(Path(name), std::ios::binary) << HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Rotate " + std::to_string(rotate) +
            " /Contents 4 0 R /Resources " + resources + " >>",
        StreamObject("", content),
    });
  }

  // The file opened with the Inspector shown and the tool chosen.
  std::string OpenWithTool(const std::string& name, const std::string& tool) const {
    return "open " + Path(name) + "\n" + kShowInspector + "button " + tool + "\nidle\n";
  }

  // The "ID: text" lines that the panel showed after a step, as `dialogs`
  // printed them (the first block of that step); empty when there is none.
  static std::string Shown(const std::string& out, const std::string& step) {
    const size_t start = out.find("panel dialog \"Tarlemo Dorvane Inspector\" -> \"" + step + "\"\n");
    if (start == std::string::npos) return "";
    std::istringstream lines(out.substr(out.find('\n', start) + 1));
    std::string block;
    for (std::string line; std::getline(lines, line) && line.rfind("  ", 0) == 0;) block += line.substr(2) + "\n";
    return block;
  }
  // A step that shows the panel as it stands, pictured.
  std::string Snapshot(const std::string& name) const { return "panel inspector draw:" + Path(name) + "\n"; }
  std::string SnapshotStep(const std::string& name) const { return "draw:" + Path(name); }

  // Every line must be shown, no control of `absent` may show a text.
  static void ExpectShown(const std::string& shown, const std::vector<std::string>& lines,
                          const std::vector<int>& absent = {}) {
    EXPECT_FALSE(shown.empty());
    for (const std::string& line : lines) EXPECT_THAT(shown, HasSubstr(line + "\n"));
    for (int id : absent) EXPECT_THAT(shown, Not(HasSubstr(std::to_string(id) + ": ")));
  }

  // The file saved after the steps, without what every save writes anew.
  std::string SavedAfter(const std::string& name, const std::string& steps) {
    const PlugHostResult r = Run(steps + "save " + Path(name) + "\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return SavedBytes(Path(name));
  }

  // The lines of a `feedback` block after the marker line, each with how
  // often it was drawn.
  static std::map<std::string, int> Shapes(const std::string& out, const std::string& after) {
    return CountedShapesAfter(out, after, [](const std::string& line) { return line.rfind("line ", 0) == 0; });
  }
};

// ---- Measure ----

struct MeasureCase {
  const char* name;
  const char* axisControl;  // 76204 no sign, 76206 Y up, 76208 Y down
  double x1, y1, x2, y2;    // the clicks, page points
};

// Both points, their distances and the angle on an upright page, by the
// axis mode: the values follow from the clicks as the page shows them.
TEST_F(ToolPanelsRun, MeasurePanelShowsThePointsDistancesAndAngleByTheAxisMode) {
  WritePage("page.pdf", "0 0 1 rg 60 60 50 50 re f");
  const MeasureCase cases[] = {
      {"Y axis points up", "76206", 100, 100, 130, 140},
      {"Y axis points down", "76208", 100, 100, 130, 140},
      {"no sign, the points swapped", "76204", 130, 140, 100, 100},
  };
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string clicks = "click " + Fixed(c.x1, 0) + " " + Fixed(c.y1, 0) + "\n" + Snapshot("one.png") +
                               "click " + Fixed(c.x2, 0) + " " + Fixed(c.y2, 0) + "\n";
    const PlugHostResult r = Run(OpenWithTool("page.pdf", "KWEL:Dorvane_ToolMeasure") + "panel inspector " +
                                 c.axisControl + "\n" + clicks + Snapshot("two.png") + "dialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    double dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    const std::string mode = c.axisControl;
    if (mode == "76204") dx = std::fabs(dx), dy = std::fabs(dy);
    if (mode == "76208") dy = -dy;
    ExpectShown(Shown(r.out, SnapshotStep("one.png")),
                {"76001: Click to Set Point 2", "76152: " + Fixed(c.x1, 2), "76155: " + Fixed(c.y1, 2)},
                {76162, 76165});
    ExpectShown(Shown(r.out, SnapshotStep("two.png")),
                {"76001: Click to Set Point 1", "76152: " + Fixed(c.x1, 2), "76155: " + Fixed(c.y1, 2),
                 "76162: " + Fixed(c.x2, 2), "76165: " + Fixed(c.y2, 2), "76102: " + Fixed(dx, 2),
                 "76105: " + Fixed(dy, 2), "76108: " + Fixed(std::hypot(dx, dy), 2),
                 "76111: " + Fixed(std::atan2(dy, dx) * 180 / 3.14159265358979323846, 1), "76103: pt"});
    EXPECT_GT(FileBytes(Path("two.png")).size(), 1000u);
    EXPECT_EQ(FileBytes(Path("two.png")).compare(1, 3, "PNG"), 0);
  }
  // Measuring changes nothing in the document.
  const std::string unchanged = SavedAfter("unchanged.pdf", "open " + Path("page.pdf") + "\n");
  EXPECT_EQ(SavedAfter("measured.pdf", OpenWithTool("page.pdf", "KWEL:Dorvane_ToolMeasure") +
                                           "click 100 100\nclick 130 140\nkey Right\n"),
            unchanged);
}

// The values follow the pointer and the keys; on a page turned by 90
// degrees a point shows in the page's displayed orientation; the cross
// hair colours are preferences, and the colour of a point that is there
// recolours its cross hair at once.
TEST_F(ToolPanelsRun, MeasurePanelFollowsThePointerTheKeysAndThePageRotation) {
  WritePage("page.pdf", "0 0 1 rg 60 60 50 50 re f");
  PlugHostResult r = Run(OpenWithTool("page.pdf", "KWEL:Dorvane_ToolMeasure") + "panel inspector 76206\n" +
                         "click 100 100\nmove 160 180\n" + Snapshot("moving.png") + "click 160 180\nkey Right\n" +
                         Snapshot("nudged.png") + "dialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Point 2 follows the pointer, point 1 stays, the results follow.
  ExpectShown(Shown(r.out, SnapshotStep("moving.png")),
              {"76152: 100.00", "76155: 100.00", "76162: 160.00", "76165: 180.00", "76102: 60.00", "76105: 80.00",
               "76108: 100.00"});
  // The arrow key moves the current point (the end point) by a pixel: a
  // point at 100 %.
  ExpectShown(Shown(r.out, SnapshotStep("nudged.png")), {"76162: 161.00", "76165: 180.00", "76102: 61.00"});

  // A page of 612 x 792 points turned by 90 degrees: the point (x, y) shows
  // as (y, 612 - x).
  WritePage("turned.pdf", "0 0 1 rg 60 60 50 50 re f", "<< >>", "0 0 612 792", 90);
  r = Run(OpenWithTool("turned.pdf", "KWEL:Dorvane_ToolMeasure") + "click 100 200\n" + Snapshot("turned.png") +
          "dialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectShown(Shown(r.out, SnapshotStep("turned.png")), {"76152: 200.00", "76155: " + Fixed(612 - 100, 2)});

  // The colour picker halves the value of each cross hair's colour: point
  // 2's is stored though no end point is there, point 1's cross hair takes
  // its new colour at once.
  r = Run(OpenWithTool("page.pdf", "KWEL:Dorvane_ToolMeasure") + "click 100 100\n" +
          "dialog \"1012=5000,1016\"\npanel inspector 76214\ndialog \"1012=5000,1016\"\npanel inspector 76212\n" +
          "echo -- recoloured\nfeedback\n" + Snapshot("colours.png") + "dialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string colours = Shown(r.out, SnapshotStep("colours.png"));
  ExpectShown(colours, {"76212: 0 0.5 0", "76214: 0 0 0.5"});
  const std::map<std::string, int> crosshair = Shapes(r.out, "-- recoloured");
  ASSERT_EQ(crosshair.size(), 4u) << r.out;
  for (const auto& [line, count] : crosshair) EXPECT_THAT(line, HasSubstr("#007F00")) << line;
}

// ---- Guides ----

// New guides through the centre of the view; a drag on their crossing
// moves both (drawn in exclusive-or mode on the way and taken away), the
// arrow keys move them by a pixel, and a guide dragged off the page is
// deleted; the panel shows the selected guides' positions in the chosen
// unit. Nothing of it reaches the saved file.
TEST_F(ToolPanelsRun, GuidesPanelMakesGuidesThatTheToolMovesAndDeletes) {
  WritePage("page.pdf", "0 0 1 rg 60 60 50 50 re f");
  const std::string opening = OpenWithTool("page.pdf", "KWEL:Dorvane_ToolGuides") +
                              "panel inspector 77111=1\npanel inspector 77102,77103\n";
  PlugHostResult r = Run(opening + "echo -- new\nfeedback\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Each guide is one line across the page, through the same point: the
  // horizontal one's device y and the vertical one's x give that point.
  const std::map<std::string, int> made = Shapes(r.out, "-- new");
  ASSERT_EQ(made.size(), 2u) << r.out;
  int hy = 0, vx = 0, ignored = 0;
  ASSERT_EQ(std::sscanf(made.begin()->first.c_str(), "line -1,%d 596,%d", &hy, &ignored), 2) << made.begin()->first;
  ASSERT_EQ(std::sscanf(std::next(made.begin())->first.c_str(), "line %d,-2", &vx), 1) << r.out;
  const int crossX = vx, crossY = 842 - (hy + 1);  // page point of the crossing (lines land a pixel higher)

  r = Run(opening + "feedback since\ndrag " + std::to_string(crossX) + " " + std::to_string(crossY) +
          " 300 300\necho -- after the drag\nfeedback since\necho -- drawn anew\nfeedback\n" + Snapshot("moved.png") +
          "panel inspector 77119=4\n" + "key Up\nkey Left\necho -- nudged\nfeedback\n" +
          "drag 299 301 -5 301\necho -- off\nfeedback\n" + Snapshot("off.png") +
          "button KWEL:Dorvane_ToolGuides\nclick 500 500\nkey Up\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Moved to (300, 300): each guide drawn there in its colour.
  const std::map<std::string, int> anew = Shapes(r.out, "-- drawn anew");
  EXPECT_EQ(anew.count("line -1,541 596,541 #00FF00"), 1u) << r.out;
  EXPECT_EQ(anew.count("line 300,-2 300,842 #0000FF"), 1u) << r.out;
  // The drag's exclusive-or lines: the first blanks each guide where it
  // stood, every later one is drawn twice, so that none stays.
  const std::map<std::string, int> drag = Shapes(r.out, "-- after the drag");
  ASSERT_FALSE(drag.empty());
  for (const auto& [line, count] : drag) {
    if (line.find(" xor") == std::string::npos) continue;
    const bool blanking = line == "line -1," + std::to_string(hy) + " 596," + std::to_string(hy) + " #00FF00 xor" ||
                          line == "line " + std::to_string(vx) + ",-2 " + std::to_string(vx) + ",842 #0000FF xor";
    EXPECT_EQ(count % 2, blanking ? 1 : 0) << line << " drawn " << count << " times";
  }
  ExpectShown(Shown(r.out, SnapshotStep("moved.png")),
              {"77001: One Horizontal and One Vertical Guide Selected", "77122: 300.00", "77123: pt",
               "77125: 300.00"});
  // Millimetres: the same positions in the new unit.
  ExpectShown(Shown(r.out, "77119=4"), {"77122: " + Fixed(300 / 72.0 * 25.4, 2), "77123: mm"});
  // The keys move the horizontal guide up a pixel and the vertical one left.
  const std::map<std::string, int> nudged = Shapes(r.out, "-- nudged");
  EXPECT_EQ(nudged.count("line -1,540 596,540 #00FF00"), 1u) << r.out;
  EXPECT_EQ(nudged.count("line 299,-2 299,842 #0000FF"), 1u) << r.out;
  // Both dragged to x = -5: the vertical guide left the page and is gone,
  // the horizontal one stays at y = 301.
  const std::map<std::string, int> off = Shapes(r.out, "-- off");
  EXPECT_EQ(off.size(), 1u) << r.out;
  EXPECT_EQ(off.count("line -1,540 596,540 #00FF00"), 1u) << r.out;
  ExpectShown(Shown(r.out, SnapshotStep("off.png")), {"77001: One Horizontal Guide Selected", "77124: Vertical Guide:"},
              {77125});
  // A click away from the guides selects none; an arrow key then is not
  // the tool's.
  EXPECT_THAT(r.out, HasSubstr("key Up: not handled"));

  // Guides are no part of the document.
  const std::string unchanged = SavedAfter("unchanged.pdf", "open " + Path("page.pdf") + "\n");
  EXPECT_EQ(SavedAfter("guided.pdf", opening + "drag " + std::to_string(crossX) + " " + std::to_string(crossY) +
                                         " 300 300\n"),
            unchanged);
}

// On a page turned by 90 degrees the guides run the other way across the
// view, and the panel shows their positions as the page is displayed: a
// horizontal guide through x shows 612 - x, a vertical one through y
// shows y.
TEST_F(ToolPanelsRun, GuidesPanelShowsPositionsAsThePageIsDisplayed) {
  WritePage("turned.pdf", "0 0 1 rg 60 60 50 50 re f", "<< >>", "0 0 612 792", 90);
  const std::string opening = OpenWithTool("turned.pdf", "KWEL:Dorvane_ToolGuides") +
                              "panel inspector 77111=1,77119=0\npanel inspector 77102,77103\n";
  PlugHostResult r = Run(opening + "echo -- new\nfeedback\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The horizontal guide (page y) is a vertical line of the view, the
  // vertical guide (page x) a horizontal one; their crossing is the page
  // point (x, y).
  int x = -1, y = -1;
  for (const auto& [line, count] : Shapes(r.out, "-- new")) {
    int a = 0, b = 0;
    if (std::sscanf(line.c_str(), "line %d,-2 %d,612", &a, &b) == 2 && a == b) y = a;
    if (std::sscanf(line.c_str(), "line -1,%d 793,%d", &a, &b) == 2 && a == b) x = a + 1;  // a pixel higher
  }
  ASSERT_GE(x, 0) << r.out;
  ASSERT_GE(y, 0) << r.out;
  r = Run(opening + "drag " + std::to_string(x) + " " + std::to_string(y) + " 100 300\n" + Snapshot("turned.png") +
          "dialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectShown(Shown(r.out, SnapshotStep("turned.png")),
              {"77001: One Horizontal and One Vertical Guide Selected", "77122: " + Fixed(612 - 100, 2),
               "77125: " + Fixed(300, 2)});
}

// Magnetic guides snap the dragged selection where the pointer took it:
// guides crossing at (150, 150), a snap distance of 5 points, the blue
// square (60..110) dragged by 37 points lands with its edges on the guides
// (100..150); dragged by 20 it is nowhere near them and lands at 80..130.
TEST_F(ToolPanelsRun, MagneticGuidesSnapTheSelectionWhereItIsDragged) {
  WritePage("page.pdf", "0 0 1 rg 60 60 50 50 re f", "<< >>", "0 0 300 300");
  const std::string opening = OpenWithTool("page.pdf", "KWEL:Dorvane_ToolGuides") +
                              "panel inspector 77111=1,77119=0,77113=1,77116:5\npanel inspector 77102,77103\n";
  PlugHostResult r = Run(opening + "echo -- new\nfeedback\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  int hy = -1, vx = -1;
  for (const auto& [line, count] : Shapes(r.out, "-- new")) {
    int a = 0, b = 0;
    if (std::sscanf(line.c_str(), "line -1,%d %*d,%d", &a, &b) == 2 && a == b) hy = a;
    if (std::sscanf(line.c_str(), "line %d,-2 %d,", &a, &b) == 2 && a == b) vx = a;
  }
  ASSERT_GE(hy, 0) << r.out;
  ASSERT_GE(vx, 0) << r.out;
  const std::string guides = opening + "drag " + std::to_string(vx) + " " + std::to_string(300 - (hy + 1)) +
                             " 150 150\nbutton KWEL:Dorvane_ToolSelect\nclick 85 85\nbutton KWEL:Dorvane_ToolMove\n";
  struct Case {
    const char* drag;
    int inside, outside;  // the square's right and top edge: last blue and first white point
  } const cases[] = {{"drag 85 85 122 122\n", 149, 150}, {"drag 85 85 105 105\n", 129, 130}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    r = Run(guides + c.drag + "save " + Path("moved.pdf") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const HostRgbImage page = PopplerRender(Path("moved.pdf"), 1, 72, Path("moved"));
    ASSERT_EQ(page.width, 300);
    auto blue = [&](int x, int y) {
      const unsigned char* p = page.At(x, 299 - y);
      return p[0] == 0 && p[1] == 0 && p[2] == 255;
    };
    EXPECT_TRUE(blue(c.inside, c.inside));
    EXPECT_FALSE(blue(c.outside, c.inside));
    EXPECT_FALSE(blue(c.inside, c.outside));
    EXPECT_TRUE(blue(c.inside - 49, c.inside - 49));
    EXPECT_FALSE(blue(c.inside - 50, c.inside - 49));
  }
}

// The preferences of the Guides page: the magnetic area is empty and
// disabled while guides are not magnetic; a distance typed in millimetres
// is stored in points and shown again in millimetres.
TEST_F(ToolPanelsRun, GuidesPanelKeepsTheMagneticAreaInPoints) {
  WritePage("page.pdf", "0 0 1 rg 60 60 50 50 re f");
  const PlugHostResult r = Run(OpenWithTool("page.pdf", "KWEL:Dorvane_ToolGuides") +
                               "panel inspector 77113=0\npanel inspector 77119=4,77113=1,77116:3\n"
                               "panel inspector " + SnapshotStep("magnetic.png") + "\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string off = Shown(r.out, "77113=0");
  EXPECT_THAT(off, Not(HasSubstr("77116: ")));
  ExpectShown(Shown(r.out, SnapshotStep("magnetic.png")), {"77116: 3.00", "77117: mm", "77119: Millimeters"});
  EXPECT_THAT(r.out, Not(HasSubstr("no such control")));
}

// ---- EyeDropper ----

struct PickCase {
  const char* name;
  std::string content;
  std::string resources;
  std::string steps;  // after the pick at (100, 100)
  std::vector<std::string> shown;
  std::vector<int> absent;
};

std::string Percent(double fraction) { return Fixed(fraction * 100, 1) + "%"; }

// A click picks the colour of the object under the pointer: its type, the
// colour space in words and the components in the family's group; on a
// page with layers a layer answers for what it paints; empty page area
// shows nothing.
TEST_F(ToolPanelsRun, EyeDropperPanelShowsThePickedColourByItsFamily) {
  const std::string spaces =
      "<< /ColorSpace << /Spot [/Separation /Varnish /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
      "/C0 [0 0 0 0] /C1 [0.2 0.4 0.6 0] /N 1 >>] "
      "/Three [/DeviceN [/Cyan /None /Orange] /DeviceCMYK << /FunctionType 2 /Domain [0 1 0 1 0 1] "
      "/C0 [0 0 0 0] /C1 [1 1 1 1] /N 1 >>] "
      "/Ix [/Indexed /DeviceRGB 1 <FF000000FF00>] >> /ExtGState << /OP << /op true /OP true >> >> >>";
  const PickCase cases[] = {
      {"CMYK at full ink", "1 1 1 1 k 50 50 100 100 re f", "<< >>", "",
       {"12002: Path", "75001: Path", "12032: CMYK", "12303: " + Percent(1), "12309: " + Percent(1),
        "12312: " + Percent(4), "12042: Off"},
       {12203, 12503}},
      {"indexed entry over RGB, overprinted", "/GS0 gs /Ix cs 1 sc 50 50 100 100 re f",
       "<< /ColorSpace << /Ix [/Indexed /DeviceRGB 1 <FF000000FF00>] >> "
       "/ExtGState << /GS0 << /op true /OP true >> >> >>",
       "panel inspector 12209=0\n",
       {"12032: Indexed - RGB", "12203: 0", "12205: 255", "12207: 0", "12042: On"},
       {12303}},
      {"spot colour with a CMYK alternate", "/Spot cs 0.5 scn 50 50 100 100 re f", spaces, "",
       {"12032: Spot Color - CMYK", "12503: Varnish", "12505: " + Percent(0.5), "12510: Cyan:",
        "12511: " + Percent(0.5 * 0.2), "12513: " + Percent(0.5 * 0.4), "12515: " + Percent(0.5 * 0.6),
        "12517: " + Percent(0)},
       {12518, 12303}},
      {"DeviceN without its None colourant", "/Three cs 0.25 0.5 0.75 scn 50 50 100 100 re f", spaces, "",
       {"12032: DeviceN", "12601: Tint (%):"},
       {12503}},
      {"gray", "0.5 g 50 50 100 100 re f", "<< >>", "panel inspector 12105=1\n",
       {"12032: Gray", "12103: " + Percent(0.5)},
       {12403, 12203}},
      {"inside a layer, which the pick reaches through the layer", "/SCTX_TagLayer BMC 0 0 1 rg 50 50 100 100 re f EMC",
       "<< >>", "panel inspector 12209=1\n",
       {"12002: Unknown Object", "12032: RGB", "12203: " + Percent(0), "12207: " + Percent(1)},
       {12303}},
      {"empty page area", "0.5 g 300 300 100 100 re f", "<< >>", "",
       {"12001: Object Type:"},
       {12002, 12032, 12042, 12103, 12203, 12303, 75001}},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    WritePage("pick.pdf", c.content, c.resources);
    const PlugHostResult r = Run(OpenWithTool("pick.pdf", "KWEL:Dorvane_ToolEyeDropper") + "click 100 100\n" +
                                 c.steps + Snapshot("picked.png") + "dialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectShown(Shown(r.out, SnapshotStep("picked.png")), c.shown, c.absent);
  }
}

// An RGB fill picked with "Show as Percentage" off shows what poppler
// paints there in 0..255 (cut, not rounded); turned on, the same colour in
// percent at once. The pick changes nothing in the document.
TEST_F(ToolPanelsRun, EyeDropperShowsTheRenderedColourInEitherForm) {
  WritePage("pick.pdf", "q 1 0 0 1 50 50 cm 1 0.5 0 rg 0 0 100 100 re f Q");
  const std::string pick = OpenWithTool("pick.pdf", "KWEL:Dorvane_ToolEyeDropper") + "click 100 100\n";
  const PlugHostResult r = Run(pick + "panel inspector 12209=1\npanel inspector 12209=0\n" +
                               Snapshot("levels.png") + "panel inspector 12209=1\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const HostRgbImage page = PopplerRender(Path("pick.pdf"), 1, 72, Path("render"));
  ASSERT_GT(page.width, 100);
  const unsigned char* pixel = page.At(100, page.height - 1 - 100);
  const std::string levels = Shown(r.out, SnapshotStep("levels.png"));
  for (int i = 0; i < 3; ++i) {
    int shown = -1;
    const std::string id = std::to_string(12203 + 2 * i) + ": ";
    const size_t at = levels.find(id);
    ASSERT_NE(at, std::string::npos) << levels;
    std::sscanf(levels.c_str() + at + id.size(), "%d", &shown);
    EXPECT_NEAR(shown, pixel[i], 1) << id;  // poppler rounds 127.5 up
  }
  ExpectShown(levels, {"12032: RGB", "12002: Path", "12209: Show as Percentage"});
  ExpectShown(Shown(r.out, "12209=1"), {"12203: 100.0%", "12205: 50.0%", "12207: 0.0%"});
  const std::string unchanged = SavedAfter("unchanged.pdf", "open " + Path("pick.pdf") + "\n");
  EXPECT_EQ(SavedAfter("picked.pdf", pick), unchanged);
}
}  // namespace
