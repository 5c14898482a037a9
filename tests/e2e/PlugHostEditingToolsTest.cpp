// The editing tools as a user drives them through plughost: a drag with
// the Move, Rotate, Scale and Shear tools and with the rectangle and
// ellipse tools, Copy and Paste Attributes and Select Similar, each edit
// one undoable step, and the Measure tool's points; the saved page judged
// by poppler's render, Undo judged byte for byte against the file saved
// before the edit, and a drag's exclusive-or feedback drawn an even number
// of times.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/FeedbackShapes.h"
#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

using testing::HasSubstr;
using testing::Not;

namespace {
using Rgb = std::vector<int>;
// What a drag drew, then the view drawn anew.
constexpr const char* kShowFeedback = "echo -- after the drag\nfeedback since\necho -- drawn anew\nfeedback\n";
const Rgb kWhite{255, 255, 255}, kBlue{0, 0, 255}, kRed{255, 0, 0};

class TransformToolsRun : public PlugHostFolderTest {
 protected:
  void SetUp() override {
    PlugHostFolderTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // A blue square at 60..110 and a red one at 150..190 on a 300-point
    // page, each under a cm of its own as producers write them.
    std::ofstream(Path("squares.pdf"), std::ios::binary) << HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
        StreamObject("", "q 1 0 0 1 60 60 cm 0 0 1 rg 0 0 50 50 re f Q\n"
                         "q 1 0 0 1 150 150 cm 1 0 0 rg 0 0 40 40 re f Q"),
    });
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Opens the squares, selects everything with the select tool, chooses
  // the tool and runs the steps; saved to `saved` when given.
  PlugHostResult Edit(const std::string& tool, const std::string& steps, const std::string& saved = "") {
    return Run(WithAllSelected(tool) + steps + (saved.empty() ? "" : "save " + Path(saved) + "\n"));
  }
  // The squares opened with everything selected and the tool chosen.
  std::string WithAllSelected(const std::string& tool) const {
    return "open " + Path("squares.pdf") + "\nbutton KWEL:Dorvane_ToolSelect\nmenu SelectAll\nbutton " + tool + "\n";
  }
  // One drag after the opening steps as an edit: run with its feedback and
  // the Edit menu shown and saved (the result answered, its undo entry's
  // name checked), then again with Undo, which gives the unchanged file
  // back.
  PlugHostResult DragAndUndo(const std::string& opening, const std::string& drag, const std::string& undoName,
                             const std::string& saved, const std::string& unchanged) {
    PlugHostResult r = Run(opening + "feedback since\n" + drag + "\n" + kShowFeedback + "menus Edit\nsave " +
                           Path(saved) + "\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("\"Undo " + undoName + "\""));
    const PlugHostResult undone =
        Run(opening + drag + "\nmenu KWEL:Dorvane_Undo\nsave " + Path("undone-" + saved) + "\n");
    EXPECT_EQ(undone.exitCode, 0) << undone.out << undone.err;
    EXPECT_EQ(SavedBytes(Path("undone-" + saved)), unchanged);
    return r;
  }
  // The file as saved without any edit.
  std::string SavedUnchanged() {
    const PlugHostResult r = Run("open " + Path("squares.pdf") + "\nsave " + Path("unchanged.pdf") + "\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return SavedBytes(Path("unchanged.pdf"));
  }
  HostRgbImage Render(const std::string& name) {
    return PopplerRender(Path(name), 1, 72, Path(name + "-render"));
  }
  // The colour of the render at page point (x, y) (72 dpi: a pixel a point).
  static Rgb At(const HostRgbImage& page, int x, int y) {
    if (page.width == 0) return {};
    const unsigned char* p = page.At(x, page.height - 1 - y);
    return {p[0], p[1], p[2]};
  }
  // Whether a thin line was drawn through page point (x, y): a pixel of it
  // or of its neighbours is dark.
  static bool DrawnNear(const HostRgbImage& page, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const Rgb c = At(page, x + dx, y + dy);
        if (!c.empty() && c[0] < 160 && c[1] < 160 && c[2] < 160) return true;
      }
    return false;
  }
  // Every exclusive-or shape of the drag drawn an even number of times,
  // besides the drawing that stays (the selection's feedback, drawn as
  // often as the view drawn anew shows it).
  static void ExpectAllErased(const std::string& out) {
    const std::map<std::string, int> drag = XorShapesAfter(out, "-- after the drag");
    const std::map<std::string, int> stays = XorShapesAfter(out, "-- drawn anew");
    EXPECT_FALSE(drag.empty()) << out;
    for (const auto& [shape, count] : drag) {
      const auto kept = stays.find(shape);
      const int erased = count - (kept == stays.end() ? 0 : kept->second);
      EXPECT_EQ(erased % 2, 0) << shape << " drawn " << count << " times";
    }
  }
};
}  // namespace

TEST_F(TransformToolsRun, AMoveDragMovesTheSelectionAsOneUndoableEdit) {
  const std::string unchanged = SavedUnchanged();
  // From inside the blue square 30 points right and 20 down.
  PlugHostResult r = Edit("KWEL:Dorvane_ToolMove",
                          std::string("feedback since\ndrag 85 85 115 65\n") + kShowFeedback + "menus Edit\n",
                          "moved.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("\"Undo Move\""));
  ExpectAllErased(r.out);
  const HostRgbImage moved = Render("moved.pdf");
  ASSERT_GT(moved.width, 0);
  EXPECT_EQ(At(moved, 65, 105), kWhite);   // where the blue square was
  EXPECT_EQ(At(moved, 135, 45), kBlue);    // 60..110 moved to 90..140, 40..90
  EXPECT_EQ(At(moved, 215, 135), kRed);    // 150..190 moved to 180..220, 130..170
  EXPECT_EQ(At(moved, 155, 185), kWhite);

  r = Edit("KWEL:Dorvane_ToolMove", "drag 85 85 115 65\nmenu KWEL:Dorvane_Undo\n", "undone.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(SavedBytes(Path("undone.pdf")), unchanged);

  r = Edit("KWEL:Dorvane_ToolMove", "drag 85 85 115 65\nmenu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\n",
           "redone.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const HostRgbImage redone = Render("redone.pdf");
  EXPECT_EQ(redone.rgb, moved.rgb);
}

TEST_F(TransformToolsRun, ShiftKeepsTheMoveOnOneAxisAndAltMovesACopy) {
  // 30 right and 10 down with Shift: only the horizontal move stays.
  PlugHostResult r = Edit("KWEL:Dorvane_ToolMove", "drag 85 85 115 75 shift\n", "shift.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const HostRgbImage shifted = Render("shift.pdf");
  EXPECT_EQ(At(shifted, 135, 105), kBlue);   // 90..140, still 60..110
  EXPECT_EQ(At(shifted, 65, 85), kWhite);
  EXPECT_EQ(At(shifted, 95, 55), kWhite);

  // With Alt the squares stay and a moved copy is added; one Undo takes
  // the copy away again.
  const std::string unchanged = SavedUnchanged();
  r = Edit("KWEL:Dorvane_ToolMove", "drag 85 85 115 65 alt\nmenus Edit\n", "copy.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("\"Undo Move\""));
  const HostRgbImage copy = Render("copy.pdf");
  EXPECT_EQ(At(copy, 65, 105), kBlue);   // the original
  EXPECT_EQ(At(copy, 135, 45), kBlue);   // the copy
  EXPECT_EQ(At(copy, 170, 170), kRed);
  EXPECT_EQ(At(copy, 215, 135), kRed);
  r = Edit("KWEL:Dorvane_ToolMove", "drag 85 85 115 65 alt\nmenu KWEL:Dorvane_Undo\n", "copy-undone.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(SavedBytes(Path("copy-undone.pdf")), unchanged);
}

TEST_F(TransformToolsRun, ArrowKeysNudgeTheSelectionByADevicePixel) {
  const std::string unchanged = SavedUnchanged();
  std::string nudges;
  for (int i = 0; i < 10; ++i) nudges += "key Right\n";
  PlugHostResult r = Edit("KWEL:Dorvane_ToolMove", nudges + "menus Edit\n", "nudged.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("key Right: handled"));
  EXPECT_THAT(r.out, HasSubstr("\"Undo Nudge\""));
  const HostRgbImage nudged = Render("nudged.pdf");
  EXPECT_EQ(At(nudged, 63, 85), kWhite);   // 60..110 moved to 70..120
  EXPECT_EQ(At(nudged, 117, 85), kBlue);

  // The ten nudges are one undo step: one Undo gives the unchanged file
  // back and leaves nothing to undo, one Redo all ten again.
  r = Edit("KWEL:Dorvane_ToolMove", nudges + "menu KWEL:Dorvane_Undo\nmenus Edit\n", "nudge-undone.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(SavedBytes(Path("nudge-undone.pdf")), unchanged);
  EXPECT_THAT(r.out, HasSubstr("\"Can't Undo\""));
  r = Edit("KWEL:Dorvane_ToolMove", nudges + "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\n", "nudge-redone.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Render("nudge-redone.pdf").rgb, nudged.rgb);
  // With nothing selected the key is not the tool's.
  r = Run("open " + Path("squares.pdf") + "\nbutton KWEL:Dorvane_ToolMove\nkey Right\n");
  EXPECT_THAT(r.out, HasSubstr("key Right: not handled"));
}

// Each drag about the centre of the selection (125, 125): the render shows
// where a point of the blue square went.
TEST_F(TransformToolsRun, RotateScaleAndShearTransformAboutTheReferencePoint) {
  struct Case {
    const char* tool;
    const char* drag;
    const char* undoName;
    int blueX, blueY, whiteX, whiteY;
  } cases[] = {
      // A quarter turn counter-clockwise: the blue square's corner near
      // (65, 65) goes to (185, 65).
      {"KWEL:Dorvane_ToolRotate", "drag 165 125 125 165", "Rotate", 185, 65, 65, 65},
      // Twice the size about (125, 125): 60..110 becomes -5..95.
      {"KWEL:Dorvane_ToolScale", "drag 165 165 205 205", "Resize", 10, 10, 100, 100},
      // Shift keeps the aspect: the horizontal factor 2 for both axes.
      {"KWEL:Dorvane_ToolScale", "drag 165 165 205 185 shift", "Resize", 10, 10, 100, 100},
      // A vertical shear by 1: x' = x, y' = y + (x - 125); (65, 95) goes to
      // (65, 35).
      {"KWEL:Dorvane_ToolShear", "drag 165 125 165 165", "Shear", 65, 35, 65, 105},
  };
  const std::string unchanged = SavedUnchanged();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.drag);
    const std::string saved = "transformed" + std::to_string(++n) + ".pdf";
    const PlugHostResult r = DragAndUndo(WithAllSelected(c.tool), c.drag, c.undoName, saved, unchanged);
    const HostRgbImage page = Render(saved);
    EXPECT_EQ(At(page, c.blueX, c.blueY), kBlue);
    EXPECT_EQ(At(page, c.whiteX, c.whiteY), kWhite);
    // The rotate tool leaves its last preview for the edit's repaint.
    if (std::string(c.undoName) != "Rotate") ExpectAllErased(r.out);
  }
}

TEST_F(TransformToolsRun, AClickAwayFromTheReferencePointSetsItForTheDragThatFollows) {
  const std::string unchanged = SavedUnchanged();
  // One click places the reference point at (60, 60), about which a scale
  // by 2 keeps that corner in place; a second click moves it there again.
  for (const char* clicks : {"click 60 60\n", "click 200 40\nclick 60 60\n"}) {
    SCOPED_TRACE(clicks);
    PlugHostResult r = Edit("KWEL:Dorvane_ToolScale", std::string(clicks) + "drag 110 110 160 160\nmenus Edit\n",
                            "scaled.pdf");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("\"Undo Resize\""));
    const HostRgbImage page = Render("scaled.pdf");
    EXPECT_EQ(At(page, 62, 62), kBlue);
    EXPECT_EQ(At(page, 155, 155), kBlue);  // 60..110 became 60..160
    EXPECT_EQ(At(page, 55, 55), kWhite);
  }
  // The click alone leaves the file as it was.
  PlugHostResult r = Edit("KWEL:Dorvane_ToolScale", "click 200 40\n", "clicked.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(SavedBytes(Path("clicked.pdf")), unchanged);
}

TEST_F(TransformToolsRun, AScaleDragLevelWithTheReferencePointNeverCollapsesTheSelection) {
  // The drag starts level with the centre (125, 125) in y: the vertical
  // factor stays 1 and the horizontal one doubles; the file holds only
  // finite numbers.
  PlugHostResult r = Edit("KWEL:Dorvane_ToolScale", "drag 165 125 205 145\n", "level.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const HostRgbImage page = Render("level.pdf");
  EXPECT_EQ(At(page, 10, 85), kBlue);    // 60..110 in x became -5..95
  EXPECT_EQ(At(page, 10, 115), kWhite);  // the height 60..110 kept
  const std::string content = ToolOutput("qpdf --qdf --object-streams=disable '" + Path("level.pdf") + "' - ");
  EXPECT_EQ(content.find("nan"), std::string::npos);
  EXPECT_EQ(content.find("inf"), std::string::npos);
}

TEST_F(TransformToolsRun, ShapeToolsAddASelectedPathAsOneUndoableEdit) {
  const std::string unchanged = SavedUnchanged();
  struct Case {
    const char* tool;
    const char* drag;
    const char* undoName;
    int onX, onY, offX, offY;
  } cases[] = {
      // A rectangle from (200, 40) to (260, 100): its bottom edge is drawn.
      {"KWEL:Dorvane_ToolRectangle", "drag 200 40 260 100", "Create New Rectangle", 230, 40, 195, 40},
      // Dragged to the left and down: a negative size, the same rectangle.
      {"KWEL:Dorvane_ToolRectangle", "drag 260 100 200 40", "Create New Rectangle", 230, 40, 265, 40},
      // Alt: from the centre (230, 70) out by 30.
      {"KWEL:Dorvane_ToolRectangle", "drag 230 70 260 100 alt", "Create New Rectangle", 230, 40, 230, 37},
      // An ellipse inscribed in 200..260 x 40..100: it touches the box's
      // edges in their middles and leaves its corners.
      {"KWEL:Dorvane_ToolEllipse", "drag 200 40 260 100", "Create New Ellipse", 230, 40, 202, 42},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.drag);
    const std::string saved = "shape" + std::to_string(++n) + ".pdf";
    const PlugHostResult r =
        DragAndUndo("open " + Path("squares.pdf") + "\nbutton " + c.tool + "\n", c.drag, c.undoName, saved, unchanged);
    ExpectAllErased(r.out);
    // The new path is painted in the user's line-art look (a black stroke
    // by default): drawn on its outline, nothing beyond it, and the
    // squares as they were.
    const HostRgbImage page = Render(saved);
    EXPECT_TRUE(DrawnNear(page, c.onX, c.onY));
    EXPECT_EQ(At(page, c.offX, c.offY), kWhite);
    EXPECT_EQ(At(page, 85, 85), kBlue);
  }
  // A press without a movement adds nothing.
  PlugHostResult r = Run("open " + Path("squares.pdf") + "\nbutton KWEL:Dorvane_ToolRectangle\nclick 200 40\nsave " +
                         Path("clicked.pdf") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(SavedBytes(Path("clicked.pdf")), unchanged);
}

// The tools that add objects (the rectangle and ellipse tools, Paste) add
// them as one step: Undo gives the file saved before the edit back byte
// for byte, Redo the objects of the file saved after it (numbered anew, as
// the new objects are written again). The paste's copy of the blue
// square stands 5 points right of and 5 below the original.
TEST_F(TransformToolsRun, AddedObjectsGoWithUndoAndComeBackWithRedoByteForByte) {
  const std::string unchanged = SavedUnchanged();
  const struct {
    const char* what;
    const char* steps;
    int addedX, addedY;  // a point of the new object that was white before
    bool outline;        // a stroked outline passes there, else the blue copy
  } cases[] = {
      {"rectangle", "button KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\n", 230, 40, true},
      {"ellipse", "button KWEL:Dorvane_ToolEllipse\ndrag 200 40 260 100\n", 230, 40, true},
      {"paste", "button KWEL:Dorvane_ToolSelect\nclick 85 85\nmenu Copy\nmenu Paste\n", 113, 57, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string open = "open " + Path("squares.pdf") + "\n" + c.steps;
    const std::string edited = std::string(c.what) + ".pdf", undone = std::string(c.what) + "-undone.pdf",
                      redone = std::string(c.what) + "-redone.pdf";
    PlugHostResult r = Run(open + "save " + Path(edited) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    r = Run(open + "menu KWEL:Dorvane_Undo\nsave " + Path(undone) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    r = Run(open + "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " + Path(redone) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string after = SavedBytes(Path(edited));
    EXPECT_NE(after, unchanged);
    EXPECT_EQ(SavedBytes(Path(undone)), unchanged);
    EXPECT_EQ(NormalizedObjects(Path(redone)), NormalizedObjects(Path(edited)));
    const HostRgbImage page = Render(redone);
    EXPECT_TRUE(c.outline ? DrawnNear(page, c.addedX, c.addedY) : At(page, c.addedX, c.addedY) == kBlue);
    EXPECT_EQ(At(Render(undone), c.addedX, c.addedY), kWhite);
    EXPECT_EQ(At(page, 85, 85), kBlue);
  }
}

TEST_F(TransformToolsRun, ShiftDrawsASquareWhoseSideIsTheDragsHeight) {
  // 100 x 40: the horizontal movement is the larger, so the side is 40:
  // 150..190 x 20..60.
  PlugHostResult r =
      Run("open " + Path("squares.pdf") + "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 150 20 250 60 shift\nsave " +
          Path("square.pdf") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const HostRgbImage page = Render("square.pdf");
  EXPECT_TRUE(DrawnNear(page, 170, 60));
  EXPECT_TRUE(DrawnNear(page, 190, 40));
  EXPECT_EQ(At(page, 200, 60), kWhite);
  EXPECT_EQ(At(page, 240, 40), kWhite);
}

namespace {
// A red line 6 points wide with round caps across the top and a blue
// square without a stroke below it.
class AttributeToolsRun : public TransformToolsRun {
 protected:
  void SetUp() override {
    TransformToolsRun::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    std::ofstream(Path("attributes.pdf"), std::ios::binary) << HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
        StreamObject("", "q 1 0 0 RG 6 w 1 J 40 250 m 260 250 l S Q\n"
                         "q 1 0 0 1 60 60 cm 0 0 1 rg 0 0 50 50 re f Q"),
    });
    const PlugHostResult r = Run("open " + Path("attributes.pdf") + "\nsave " + Path("attributes-saved.pdf") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    unchanged_ = SavedBytes(Path("attributes-saved.pdf"));
  }
  PlugHostResult Attributes(const std::string& steps, const std::string& saved) {
    return Run("open " + Path("attributes.pdf") + "\nbutton KWEL:Dorvane_ToolCopyAndPaste\n" + steps + "save " +
               Path(saved) + "\n");
  }
  std::string unchanged_;
};
}  // namespace

TEST_F(AttributeToolsRun, ACtrlClickCopiesTheLinesLookAndAClickPastesItOntoTheSquare) {
  // The sample is stroked and not filled: the square takes the red 6-point
  // stroke and loses its fill.
  PlugHostResult r = Attributes("click 150 250 ctrl\nclick 85 85\nmenus Edit\n", "pasted.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("\"Undo Paste Attributes\""));
  const HostRgbImage page = Render("pasted.pdf");
  EXPECT_EQ(At(page, 85, 85), kWhite);     // the fill is gone
  EXPECT_EQ(At(page, 60, 85), kRed);       // the edge carries the red stroke
  EXPECT_EQ(At(page, 58, 85), kRed);       // 6 points wide: 57..63
  EXPECT_EQ(At(page, 150, 250), kRed);     // the line as it was
  const std::string content = ToolOutput("qpdf --qdf --object-streams=disable '" + Path("pasted.pdf") + "' - ");
  EXPECT_NE(content.find("6 w"), std::string::npos);

  // One Undo gives the file back.
  r = Attributes("click 150 250 ctrl\nclick 85 85\nmenu KWEL:Dorvane_Undo\n", "paste-undone.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(SavedBytes(Path("paste-undone.pdf")), unchanged_);
}

TEST_F(AttributeToolsRun, AMarqueePastesOntoEveryObjectItTouchesAndAPasteBeforeACopyDoesNothing) {
  // The square's fill look (blue, no stroke) pasted onto the line by a
  // marquee round both: the line loses its stroke, the square stays blue.
  PlugHostResult r = Attributes("click 85 85 ctrl\ndrag 20 40 280 270\n", "marquee.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const HostRgbImage page = Render("marquee.pdf");
  EXPECT_EQ(At(page, 150, 250), kWhite);
  EXPECT_EQ(At(page, 85, 85), kBlue);

  r = Attributes("click 85 85\n", "nothing.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(SavedBytes(Path("nothing.pdf")), unchanged_);
  // A small drag is a click: on the empty page it pastes nowhere.
  r = Attributes("click 150 250 ctrl\ndrag 200 150 205 155\n", "small-drag.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(SavedBytes(Path("small-drag.pdf")), unchanged_);
}

namespace {
// Three blue squares, a red one and a blue one with a 3-point black
// stroke: the squares like the first blue one are the other plain blue
// ones.
class SelectSimilarRun : public TransformToolsRun {
 protected:
  void SetUp() override {
    TransformToolsRun::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    std::ofstream(Path("similar.pdf"), std::ios::binary) << HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
        StreamObject("", "0 0 1 rg 20 20 40 40 re f\n0 0 1 rg 120 20 40 40 re f\n1 0 0 rg 220 20 40 40 re f\n"
                         "0 0 1 rg 20 150 40 40 re f\n0 0 1 rg 0 G 3 w 150 150 40 40 re B"),
    });
  }
  // Picks the first blue square, selects the like ones, and moves the
  // selection 0 right and 100 up with the move tool, so that the render
  // shows what was selected.
  PlugHostResult PickSelectAndMove(const std::string& selectStep, const std::string& saved) {
    return Run("open " + Path("similar.pdf") + "\nbutton KWEL:Dorvane_PixelSelect\nclick 40 40\n" + selectStep +
               "button KWEL:Dorvane_ToolMove\ndrag 40 40 40 140\nsave " + Path(saved) + "\n");
  }
};
}  // namespace

TEST_F(SelectSimilarRun, ADoubleClickSelectsTheObjectsLikeThePickedOne) {
  PlugHostResult r = PickSelectAndMove("click 40 40 none 2\n", "similar-moved.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const HostRgbImage page = Render("similar-moved.pdf");
  ASSERT_GT(page.width, 0);
  // The two plain blue squares along the bottom moved up by 100.
  EXPECT_EQ(At(page, 40, 40), kWhite);
  EXPECT_EQ(At(page, 40, 140), kBlue);
  EXPECT_EQ(At(page, 140, 40), kWhite);
  EXPECT_EQ(At(page, 140, 140), kBlue);
  // So did the plain blue square above (150..190 to 250..290); the red
  // square and the stroked blue one stayed.
  EXPECT_EQ(At(page, 40, 170), kWhite);
  EXPECT_EQ(At(page, 40, 270), kBlue);
  EXPECT_EQ(At(page, 240, 40), kRed);
  EXPECT_EQ(At(page, 170, 170), kBlue);
}

TEST_F(SelectSimilarRun, APickAloneSelectsTheSampleAndADoubleClickWithoutASampleNothing) {
  // Only the picked square moves.
  PlugHostResult r = PickSelectAndMove("", "picked-moved.pdf");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  HostRgbImage page = Render("picked-moved.pdf");
  EXPECT_EQ(At(page, 40, 140), kBlue);
  EXPECT_EQ(At(page, 140, 40), kBlue);
  EXPECT_EQ(At(page, 40, 170), kBlue);
  // A double click before any pick selects nothing: the move moves nothing.
  r = Run("open " + Path("similar.pdf") + "\nbutton KWEL:Dorvane_PixelSelect\nclick 280 280 none 2\n"
          "button KWEL:Dorvane_ToolMove\ndrag 40 40 40 140\nsave " + Path("none.pdf") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  page = Render("none.pdf");
  EXPECT_EQ(At(page, 40, 40), kBlue);
  EXPECT_EQ(At(page, 140, 40), kBlue);
}

namespace {
// The left arm of the crosshair of a marker at page point (x, y) of the
// 300-point page at 100 %: its lines land a pixel higher and keep two pixels
// off the centre.
std::string CrosshairArm(int x, int y) {
  const int dy = 300 - y - 1;
  return "line " + std::to_string(x - 7) + "," + std::to_string(dy) + " " + std::to_string(x - 2) + "," +
         std::to_string(dy) + " ";
}
}  // namespace

TEST_F(TransformToolsRun, TheMeasureToolPlacesMovesAndRestartsItsTwoPoints) {
  PlugHostResult r = Run("open " + Path("squares.pdf") +
                         "\nbutton KWEL:Dorvane_ToolMeasure\nkey Right\nclick 50 50\nclick 150 100\n"
                         "echo -- two points\nfeedback\nkey Right\necho -- the end nudged\nfeedback\n"
                         "feedback since\ndrag 50 50 80 60\n" + kShowFeedback +
                         "click 250 250\necho -- a new start\nfeedback\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // No point yet: the arrow key is not the tool's.
  EXPECT_THAT(r.out, HasSubstr("key Right: not handled"));
  EXPECT_THAT(r.out, HasSubstr("key Right: handled"));
  const std::string two = r.out.substr(r.out.find("-- two points"));
  EXPECT_THAT(two.substr(0, two.find("shapes drawn")), HasSubstr(CrosshairArm(50, 50)));
  EXPECT_THAT(two.substr(0, two.find("shapes drawn")), HasSubstr(CrosshairArm(150, 100)));
  const std::string nudged = r.out.substr(r.out.find("-- the end nudged"));
  EXPECT_THAT(nudged.substr(0, nudged.find("shapes drawn")), HasSubstr(CrosshairArm(151, 100)));
  // The start point dragged to (80, 60), its crosshair erased on the way.
  const std::string after = r.out.substr(r.out.find("-- drawn anew"));
  EXPECT_THAT(after.substr(0, after.find("shapes drawn")), HasSubstr(CrosshairArm(80, 60)));
  EXPECT_THAT(after.substr(0, after.find("shapes drawn")), Not(HasSubstr(CrosshairArm(50, 50))));
  ExpectAllErased(r.out);
  // A third click away from both points starts anew: only its start shows.
  const std::string restart = r.out.substr(r.out.find("-- a new start"));
  const std::string shown = restart.substr(0, restart.find("shapes drawn"));
  EXPECT_THAT(shown, HasSubstr(CrosshairArm(250, 250)));
  EXPECT_THAT(shown, Not(HasSubstr(CrosshairArm(80, 60))));
  EXPECT_THAT(shown, Not(HasSubstr(CrosshairArm(151, 100))));
}

TEST_F(TransformToolsRun, TheToolBehaviorPageStoresEachChangeAtOnceAndCancelTakesItBack) {
  // Guides tool off, object editing tools on, the version lock on and the
  // unit inches, confirmed; then the Copy and Paste box cleared but
  // cancelled; the third opening shows what was kept.
  const PlugHostResult r = Run("dialog 90004=2,90310=0,90302=1,90319=1,90317=2,90001\nmenu KWEL:Dorvane_Prefs\n"
                               "dialog 90004=2,90306=0,90002\nmenu KWEL:Dorvane_Prefs\n"
                               "dialog 90004=2,90001\nmenu KWEL:Dorvane_Prefs\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const size_t third = r.out.rfind("modal dialog \"Tarlemo Dorvane Preferences\" -> \"90004=2,90001\"");
  ASSERT_NE(third, std::string::npos) << r.out;
  const std::string shown = r.out.substr(third);
  for (const char* line : {"90302 CheckBox 25,57 16x16 value=1\n", "90310 CheckBox 25,129 16x16 value=0\n",
                           "90306 CheckBox 25,93 16x16 value=1\n", "90319 CheckBox 25,227 16x16 value=1\n",
                           "90317 PopupMenu 119,190 84x20 value=2 \"Inches\"\n"})
    EXPECT_THAT(shown, HasSubstr(line));
}
