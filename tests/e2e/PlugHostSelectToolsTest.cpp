// The select tool and the area tools as a user drives them through plughost
// with both plug-ins: clicks, Shift-clicks, double-clicks and marquees
// select, Delete removes what is selected as one undoable edit; the saved
// page judged by poppler (pdftoppm for the squares, pdftotext for the
// words). The area tools' outlines are read from what plughost shows was
// drawn over the page, and the rectangular area is used by Replace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/e2e/FeedbackShapes.h"
#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

using testing::HasSubstr;
using testing::Not;

namespace {
constexpr const char* kSelectTool = "button KWEL:Dorvane_ToolSelect\n";
constexpr const char* kUndo = "menu KWEL:Dorvane_Undo\n";
constexpr const char* kRedo = "menu KWEL:Dorvane_Redo\n";

class SelectToolsRun : public PlugHostFolderTest {
 protected:
  void SetUp() override {
    PlugHostFolderTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // On a 300-point page: a blue square at 60..110, a red one at 150..190,
    // and the words "Hello" and "World" side by side on one baseline at
    // y 250, each a text object of its own, both under a translation.
    const std::string content =
        "0 0 1 rg 60 60 50 50 re f\n1 0 0 rg 150 150 40 40 re f\n"
        "q 1 0 0 1 40 250 cm 0 g BT /F1 14 Tf 0 0 Td (Hello) Tj ET BT /F1 14 Tf 38 0 Td (World) Tj ET Q";
    original_ = (dir_ / "page.pdf").string();
    std::ofstream(original_, std::ios::binary) << HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        StreamObject("", content),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
  }
  // Opens the page, runs the commands with the select tool and saves to a
  // new file.
  PlugHostResult Edit(const std::string& commands, const std::string& saved) {
    return Run("open " + original_ + "\n" + kSelectTool + commands + "save " + saved + "\n");
  }
  std::string Saved(const std::string& name) const { return (dir_ / name).string(); }
  HostRgbImage Render(const std::string& pdf) {
    return PopplerRender(pdf, 1, 72, (dir_ / ("render" + std::to_string(++renders_))).string());
  }
  // The colour at page point (x, y) of a 72 dpi render of the 300-point page.
  static std::string ColourAt(const HostRgbImage& image, int x, int y) {
    if (image.width != 300 || image.height != 300) return "no render";
    const unsigned char* p = image.At(x, 300 - y);
    if (p[0] == 255 && p[1] == 255 && p[2] == 255) return "white";
    if (p[0] == 0 && p[1] == 0 && p[2] == 255) return "blue";
    if (p[0] == 255 && p[1] == 0 && p[2] == 0) return "red";
    return "other";
  }
  static std::string Words(const std::string& pdf) {
    std::istringstream in(ToolOutput("pdftotext -f 1 -l 1 '" + pdf + "' - 2>/dev/null"));
    std::string word, words;
    while (in >> word) words += (words.empty() ? "" : " ") + word;
    return words;
  }

  std::string original_;
  int renders_ = 0;
};

}  // namespace

// Which objects a gesture selects, shown by deleting them: at 100 % a page
// point is a device pixel. The preference "Alt-rectangle selects" starts at
// "contained items", so a plain marquee takes what it overlaps and an Alt
// marquee only what it contains.
TEST_F(SelectToolsRun, ClicksShiftClicksDoubleClicksAndMarqueesSelectWhatDeleteRemoves) {
  struct Case {
    const char* gesture;
    const char* blue;
    const char* red;
    const char* words;
  } const cases[] = {
      {"click 85 85\n", "white", "red", "Hello World"},
      {"click 85 85\nclick 170 170 shift\n", "white", "white", "Hello World"},
      {"click 85 85\nclick 85 85 shift\n", "blue", "red", "Hello World"},  // Shift-click deselects
      {"click 85 85\nclick 250 30\n", "blue", "red", "Hello World"},       // empty space clears
      {"click 85 85\nclick 250 30 shift\n", "white", "red", "Hello World"},
      {"click 55 255\n", "blue", "red", "World"},                    // one word of the line
      {"click 55 255 none 2\n", "blue", "red", ""},                   // the whole line
      {"click 85 85\nclick 55 255 shift 2\n", "white", "red", ""},    // added, not toggled
      {"drag 50 50 120 120\n", "white", "red", "Hello World"},        // contains the blue square
      {"drag 50 50 170 170\n", "white", "white", "Hello World"},      // overlaps the red one too
      {"drag 50 50 170 170 alt\n", "white", "red", "Hello World"},    // only what it contains
      {"drag 85 85 95 285\n", "white", "red", "Hello World"},         // 10 x 200: a click at the start
      {"drag 55 55 66 66\n", "white", "red", "Hello World"},          // 11 x 11: a marquee
      {"drag 55 55 65 65\n", "blue", "red", "Hello World"},           // 10 x 10: a click beside the square
      {"", "blue", "red", "Hello World"},                             // Delete with nothing selected
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gesture);
    const std::string saved = Saved("case" + std::to_string(++n) + ".pdf");
    const PlugHostResult r = Edit(std::string(c.gesture) + "key Delete\nmenus Edit\n", saved);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // Delete is one edit named "Remove", also when it removes nothing.
    EXPECT_THAT(r.out, HasSubstr("KWEL:Dorvane_Undo  \"Undo Remove\""));
    const HostRgbImage image = Render(saved);
    EXPECT_EQ(ColourAt(image, 85, 85), c.blue);
    EXPECT_EQ(ColourAt(image, 170, 170), c.red);
    EXPECT_EQ(Words(saved), c.words);
  }
}

// Undo puts the removed square back where it was and Redo takes it out
// again, each saved and drawn by poppler pixel for pixel as the file before
// and after the Delete.
TEST_F(SelectToolsRun, DeleteIsUndoneAndRedone) {
  const std::string before = Saved("before.pdf"), removed = Saved("removed.pdf");
  const std::string undone = Saved("undone.pdf"), redone = Saved("redone.pdf");
  ASSERT_EQ(Edit("", before).exitCode, 0);
  const std::string del = "click 170 170\nkey Backspace\n";
  for (const auto& [commands, file] : std::map<std::string, std::string>{
           {del, removed}, {del + kUndo, undone}, {del + kUndo + kRedo, redone}}) {
    const PlugHostResult r = Edit(commands, file);
    ASSERT_EQ(r.exitCode, 0) << commands << r.out << r.err;
  }
  const HostRgbImage withSquare = Render(before), withoutSquare = Render(removed);
  ASSERT_EQ(ColourAt(withSquare, 170, 170), "red");
  ASSERT_EQ(ColourAt(withoutSquare, 170, 170), "white");
  EXPECT_EQ(ColourAt(withoutSquare, 85, 85), "blue");
  const HostRenderComparison undo = CompareRenders(Render(undone), withSquare, 0);
  EXPECT_EQ(undo.differing, 0u) << undo.Describe();
  const HostRenderComparison redo = CompareRenders(Render(redone), withoutSquare, 0);
  EXPECT_EQ(redo.differing, 0u) << redo.Describe();
  EXPECT_EQ(Words(undone), "Hello World");
  EXPECT_EQ(Words(redone), "Hello World");
}

// The rectangular area tool lays a rectangle with a handle at each corner,
// in the selected-object colour; Replace scales the copied square into it.
// A press and release without a drag takes the area away again.
TEST_F(SelectToolsRun, TheRectangularAreaIsDrawnAndReplaceFillsIt) {
  const std::string replaced = Saved("replaced.pdf");
  const PlugHostResult r = Run("open " + original_ + "\n" + kSelectTool +
                               "click 85 85\nmenu Copy\n"
                               "button KWEL:Dorvane_ToolRectArea\n"
                               "drag 200 20 280 100\n"
                               "echo -- area\nfeedback\n"
                               "menu KWEL:Dorvane_Replace\n"
                               "save " + replaced + "\n"
                               "click 30 150\n"
                               "echo -- no area\nfeedback\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string area = FeedbackAfter(r.out, "-- area");
  // Device y is 300 - page y (lines land a pixel higher): the corners
  // left top, left bottom, right bottom, right top, and back to the first.
  EXPECT_THAT(area, HasSubstr("fill rect 198,197 203,202 #4E7FFF\n"
                              "line 200,199 200,279 #4E7FFF\n"
                              "fill rect 198,277 203,282 #4E7FFF\n"
                              "line 200,279 280,279 #4E7FFF\n"
                              "fill rect 278,277 283,282 #4E7FFF\n"
                              "line 280,279 280,199 #4E7FFF\n"
                              "fill rect 278,197 283,202 #4E7FFF\n"
                              "line 280,199 200,199 #4E7FFF\n"))
      << r.out;
  EXPECT_THAT(FeedbackAfter(r.out, "-- no area"), Not(HasSubstr("fill rect 198,197")));
  const HostRgbImage image = Render(replaced);
  for (auto [x, y] : {std::pair{205, 25}, {240, 60}, {275, 95}}) EXPECT_EQ(ColourAt(image, x, y), "blue") << x << "," << y;
  EXPECT_EQ(ColourAt(image, 195, 60), "white");
  EXPECT_EQ(ColourAt(image, 85, 85), "blue");
}

// The polygonal area grows by a vertex per click and closes on a
// double-click; dragging a vertex with Shift keeps it on the axis of the
// larger movement, and its XOR feedback is drawn an even number of times,
// so that nothing of it stays on the page.
TEST_F(SelectToolsRun, ThePolygonalAreaClosesAndItsVertexIsDraggedWithoutTraces) {
  const PlugHostResult r = Run("open " + original_ +
                               "\nbutton KWEL:Dorvane_ToolRectPoly\n"
                               "click 20 20\nclick 120 20\nclick 70 120\n"
                               "echo -- open\nfeedback\n"
                               "click 70 120 none 2\n"
                               "echo -- closed\nfeedback\n"
                               "feedback since\n"
                               "drag 120 20 140 24 shift\n"
                               "echo -- dragging\nfeedback since\n"
                               "echo -- dragged\nfeedback\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  constexpr const char* kClosing = "line 70,179 20,279 #4E7FFF\n";
  EXPECT_THAT(FeedbackAfter(r.out, "-- open"), HasSubstr("line 120,279 70,179 #4E7FFF\n"));
  EXPECT_THAT(FeedbackAfter(r.out, "-- open"), Not(HasSubstr(kClosing)));
  EXPECT_THAT(FeedbackAfter(r.out, "-- closed"), HasSubstr(kClosing));
  // Every XOR shape of the drag comes in pairs.
  std::map<std::string, int> xor_shapes;
  std::istringstream drawn(FeedbackAfter(r.out, "-- dragging"));
  for (std::string line; std::getline(drawn, line);)
    if (line.size() > 4 && line.compare(line.size() - 4, 4, " xor") == 0) ++xor_shapes[line];
  EXPECT_FALSE(xor_shapes.empty()) << r.out;
  for (const auto& [shape, times] : xor_shapes) EXPECT_EQ(times % 2, 0) << shape;
  // The vertex went right by 20 and not up: (140, 280) in device pixels.
  const std::string dragged = FeedbackAfter(r.out, "-- dragged");
  EXPECT_THAT(dragged, HasSubstr("line 20,279 140,279 #4E7FFF\nfill rect 138,277 143,282 #4E7FFF\n"
                                 "line 140,279 70,179 #4E7FFF\n"));
  EXPECT_THAT(dragged, Not(HasSubstr("xor")));
}

// Deleting, edit by edit, everything that tagged containers hold (a square
// filled in RGB with a word beside it, a CMYK square and a green line, a
// red square) leaves the containers empty: the saved page holds no
// operator that poppler or qpdf complain about and shows only the gray
// square outside them; Undo of every edit brings back the file as it was.
// Select All and Delete empty them alike and take the gray square too: the
// menu selects the objects of the page, not the containers that tag them.
TEST_F(SelectToolsRun, ContainersEmptiedByDeletesAreWrittenSoundAndUndone) {
  const std::string content =
      "/Span <</MCID 0>> BDC\n0 0 1 rg 20 20 60 60 re f\n0.2 g BT /F1 12 Tf 1 0 0 1 100 40 Tm (Hello) Tj ET\nEMC\n"
      "/Artifact /MC0 BDC\n0.1 0.2 0.3 0.4 k 120 120 60 60 re f\n0 1 0 RG 2 w 200 200 m 280 280 l S\nEMC\n"
      "/P <</MCID 1>> BDC\n1 0 0 rg 20 200 60 60 re f\nEMC\n0.5 g 200 20 60 60 re f\n";
  const std::string tagged = Saved("tagged.pdf");
  std::ofstream(tagged, std::ios::binary) << HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> /Properties << /MC0 << /Subtype /Pagination >> >> >> >>",
      StreamObject("", content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
  const std::string deletes = "click 50 50\nclick 110 44 shift\nkey Delete\nclick 150 150\nkey Delete\n"
                              "click 240 240\nclick 50 230 shift\nkey Delete\n";
  const std::string emptied = Saved("emptied.pdf"), undone = Saved("undone.pdf"), before = Saved("as-read.pdf");
  const std::string all = Saved("all.pdf");
  for (const auto& [commands, file] : std::map<std::string, std::string>{
           {"", before},
           {deletes, emptied},
           {deletes + kUndo + kUndo + kUndo, undone},
           {"menu SelectAll\nkey Delete\n", all}}) {
    const PlugHostResult r = Run("open " + tagged + "\n" + kSelectTool + commands + "save " + file + "\n");
    ASSERT_EQ(r.exitCode, 0) << commands << r.out << r.err;
  }
  for (const std::string& file : {emptied, all, undone}) {
    SCOPED_TRACE(file);
    int status = -1;
    EXPECT_EQ(ToolOutput("pdftoppm -r 20 '" + file + "' '" + file + "' 2>&1", &status), "");
    EXPECT_EQ(status, 0);
    const std::string check = ToolOutput("qpdf --check '" + file + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
  }
  for (const std::string& file : {emptied, all}) {
    SCOPED_TRACE(file);
    const HostRgbImage image = Render(file);
    for (const auto& [x, y] : {std::pair{50, 50}, {150, 150}, {240, 240}, {50, 230}})
      EXPECT_EQ(ColourAt(image, x, y), "white") << x << "," << y;
    EXPECT_EQ(ColourAt(image, 230, 50), file == all ? "white" : "other");  // the gray square
    EXPECT_EQ(Words(file), "");
    // The containers stay, empty, in the page's content.
    const std::string written = ToolOutput("qpdf --qdf --object-streams=disable '" + file + "' - | tr -s ' \\n' ' '");
    for (const char* container : {"/Span <</MCID 0>> BDC EMC", "/Artifact /MC0 BDC EMC", "/P <</MCID 1>> BDC EMC"})
      EXPECT_THAT(written, HasSubstr(container));
  }
  EXPECT_EQ(SavedBytes(undone), SavedBytes(before));
  EXPECT_EQ(Words(undone), "Hello");
}
