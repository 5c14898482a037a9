// The Color Retouch panel through plughost, with both plug-ins loaded, on a
// page of Scitex line-work and continuous-tone layers: it takes the place
// of the Object panel for the Select Objects and area tools, its header
// names the area the area tools marked, its Position tab shows the area's
// bounds, and without a layer colour to start from nothing can be
// replaced; with a colour picked by the EyeDropper, Replace changes that
// colour of the layers as one edit that Undo and Redo take back and redo.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/InspectorControls.h"
#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"

namespace {
class PlugHostColorRetouch : public WinRootTest {
 protected:
  std::string Input() const { return Path("layers.pdf"); }
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
  // A red square in a line-work layer and a blue one in a continuous-tone
  // layer, on a page of 300 x 300 points.
  // The line-work square's fill operator can be another, to draw what a
  // replacement should give.
  void WriteLayers(const std::string& path = "", const std::string& lineWorkFill = "1 0 0 rg") {
    Write(path.empty() ? Input() : path,
          HandWrittenPdf({
              "<< /Type /Catalog /Pages 2 0 R >>",
              "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>",
              StreamObject("", "/SCTX_TagLayer << /Layer /Scitex_LW >> BDC\n" + lineWorkFill +
                                   " 20 20 100 100 re f\n"
                                   "EMC\n/SCTX_TagLayer << /Layer /Scitex_CT >> BDC\n"
                                   "0 0 1 rg 150 150 100 100 re f\nEMC\n"),
          }));
  }
};


bool Disabled(const std::string& tree, int id) { return ControlLine(tree, id).find(" disabled") != std::string::npos; }
bool Checked(const std::string& tree, int id) { return ControlLine(tree, id).find(" value=1") != std::string::npos; }
}  // namespace

// The header and the Position tab follow the area the tools marked: none,
// a rectangle dragged out, a polygon clicked out; the tab's fields are the
// area's corners and size in points (the program's unit here).
TEST_F(PlugHostColorRetouch, HeaderAndPositionFollowTheMarkedArea) {
  WriteLayers();
  struct Case {
    const char* name;
    const char* steps;
    const char* header;
    std::vector<std::string> fields;  // lower-left x, width, upper-right x, lower-left y, height, upper-right y
  } cases[] = {
      {"no area", "button KWEL:Dorvane_ToolSelect\nidle\n", "No area selected", {"", "", "", "", "", ""}},
      {"a rectangle", "button KWEL:Dorvane_ToolRectArea\ndrag 30 30 200 120\nidle\n", "Rectangle area selected",
       {"30.00", "170.00", "200.00", "30.00", "90.00", "120.00"}},
      {"a polygon", "button KWEL:Dorvane_ToolRectPoly\nclick 20 40\nclick 220 40\nclick 120 260\nclick 120 260 none 2\nidle\n",
       "Polygon area selected", {"20.00", "200.00", "220.00", "40.00", "220.00", "260.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r =
        RunScript("open " + Input() + "\nmenu KWEL:Dorvane_ShowInspector\n" + c.steps +
                  "panel inspector 78002=1\npanel inspector draw:" + Path("position.png") + "\ndialogs controls\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> trees = PanelTrees(r.out);
    ASSERT_EQ(trees.size(), 2u) << r.out;
    const std::string& tree = trees[1];
    EXPECT_EQ(ControlText(tree, 78001), c.header) << tree;
    EXPECT_EQ(ControlText(tree, 78002), "Position") << tree;
    const int ids[] = {78222, 78223, 78224, 78232, 78233, 78234};
    for (size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(ControlText(tree, ids[i]), c.fields[i]) << ids[i] << "\n" << tree;
    // The Object panel is not shown in the layer case.
    const std::string objectHeader = ControlLine(tree, 71001);
    EXPECT_TRUE(objectHeader.empty() || objectHeader.find(" hidden") != std::string::npos) << tree;
    EXPECT_EQ(Read(Path("position.png")).compare(1, 3, "PNG"), 0);
  }
}

// A layer selected that carries no colour picked from it gives neither a
// source nor a replacement: the swatches are empty, the conversion and
// overprint choices and the three Replace buttons are disabled, with
// "Unchanged" the overprint shown; the pane is drawn with its controls.
TEST_F(PlugHostColorRetouch, WithoutALayerColourNothingCanBeReplaced) {
  WriteLayers();
  const PlugHostResult r = RunScript("open " + Input() +
                                     "\nmenu KWEL:Dorvane_ShowInspector\nbutton KWEL:Dorvane_ToolSelect\nclick 60 60\n"
                                     "idle\npanel inspector draw:" + Path("retouch.png") + "\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> trees = PanelTrees(r.out);
  ASSERT_EQ(trees.size(), 1u) << r.out;
  const std::string& tree = trees[0];
  EXPECT_EQ(ControlText(tree, 78002), "Color Retouch") << tree;
  for (int id : {78122, 78124, 78131, 78133, 78135, 78150, 78151, 78152})
    EXPECT_TRUE(Disabled(tree, id)) << id << "\n" << tree;
  EXPECT_TRUE(Checked(tree, 78135)) << tree;
  EXPECT_FALSE(Checked(tree, 78131)) << tree;
  for (int id = 78104; id <= 78113; ++id) EXPECT_EQ(ControlText(tree, id), "") << id << "\n" << tree;
  // No replacement-colour page is shown.
  for (int id : {78300, 78400, 78500, 78600}) {
    const std::string line = ControlLine(tree, id);
    EXPECT_TRUE(line.empty() || line.find(" hidden") != std::string::npos) << id << "\n" << tree;
  }
  EXPECT_EQ(Read(Path("retouch.png")).compare(1, 3, "PNG"), 0);
}

// The red of the line-work square picked with the EyeDropper, the layer
// selected, the replacement turned into CMYK and set in the CMYK page's
// fields, then replaced on the page or in the document: poppler paints the
// square as it paints the same square filled with the replacement, the
// blue continuous-tone square stays as it was; Undo gives back the file
// saved before, Redo the replaced page again.
TEST_F(PlugHostColorRetouch, ReplacingThePickedColourIsOneEdit) {
  WriteLayers();
  struct Case {
    const char* name;
    int button;
    const char* fields;  // Cyan, Magenta, Yellow and Black typed in percent
    const char* expectedFill;
  } cases[] = {
      {"on the page, with cyan", 78151, "78303:100,78306:0,78309:0,78312:0", "1 0 0 0 k"},
      {"in the document, with magenta and some black", 78150, "78303:0,78306:100,78309:0,78312:20", "0 1 0 0.2 k"},
  };
  const PlugHostResult original = RunScript("open " + Input() + "\nsave " + Path("original.pdf") + "\n");
  ASSERT_EQ(original.exitCode, 0) << original.out << original.err;
  const HostRgbImage before = PopplerRender(Path("original.pdf"), 1, 72, Path("before"));
  ASSERT_EQ(before.width, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string open = "open " + Input() + "\n";
    const std::string replace = "button KWEL:Dorvane_ToolEyeDropper\nclick 60 60\nidle\nbutton KWEL:Dorvane_ToolSelect\n"
                                "click 60 60\nidle\npanel inspector 78122\npanel inspector " +
                                std::string(c.fields) + "\npanel inspector " + std::to_string(c.button) + "\n";
    // A save leaves nothing to undo or redo: the edit is made again for
    // Undo and again for Redo, each time on a layer new to the pane.
    const PlugHostResult r = RunScript(
        open + "menu KWEL:Dorvane_ShowInspector\n" + replace + "save " + Path("replaced.pdf") + "\nclose discard\n" +
        open + replace + "menu KWEL:Dorvane_Undo\nsave " + Path("undone.pdf") + "\nclose discard\n" + open + replace +
        "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " + Path("redone.pdf") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("no such control"), std::string::npos) << r.out;
    WriteLayers(Path("expected.pdf"), c.expectedFill);
    const HostRgbImage expected = PopplerRender(Path("expected.pdf"), 1, 72, Path("expected"));
    ASSERT_EQ(expected.width, 300);
    // The line-work square's middle, then the continuous-tone square's (rows from the top).
    const int points[][2] = {{70, 300 - 70}, {200, 300 - 200}};
    for (const char* saved : {"replaced.pdf", "redone.pdf"}) {
      const HostRgbImage page = PopplerRender(Path(saved), 1, 72, Path("page"));
      ASSERT_EQ(page.width, 300) << saved;
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(page.At(points[0][0], points[0][1])[k], expected.At(points[0][0], points[0][1])[k]) << saved << k;
        EXPECT_EQ(page.At(points[1][0], points[1][1])[k], before.At(points[1][0], points[1][1])[k]) << saved << k;
      }
    }
    EXPECT_NE(before.At(points[0][0], points[0][1])[0], expected.At(points[0][0], points[0][1])[0]);
    EXPECT_EQ(SavedBytes(Path("undone.pdf")), SavedBytes(Path("original.pdf")));
  }
}
