// The attribute-choice pages of the Copy and Paste Attributes and Select
// Similar Objects panels through plughost, with both plug-ins loaded: what
// the boxes show after the tools picked an object on a real page, how the
// group boxes switch their items, that the two pages keep their own
// choices across a restart, and that the choices steer what the tools
// paste and select (the page judged with pdftoppm).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/InspectorControls.h"
#include "tests/e2e/PlugHostInspector.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {
constexpr const char* kCopyTool = "button KWEL:Dorvane_ToolCopyAndPaste\nidle\n";
constexpr const char* kSimilarTool = "button KWEL:Dorvane_PixelSelect\nidle\n";
constexpr int kSimilarOffset = 200;

// The 25 check boxes of the Copy and Paste page in their order: stroke,
// fill, text, prepress, each group's own box first.
std::vector<int> ChoiceBoxes() {
  std::vector<int> ids;
  for (int id = 74101; id <= 74115; id += 2) ids.push_back(id);
  for (int id = 74119; id <= 74123; id += 2) ids.push_back(id);
  for (int id = 74127; id <= 74133; id += 2) ids.push_back(id);
  for (int id = 74135; id <= 74153; id += 2) ids.push_back(id);
  return ids;
}

// The boxes of a page in one word, a letter a box: 'x' checked, 'o'
// unchecked, '-' disabled and unchecked ('!' a disabled box that is
// checked, '?' a box that is not there), groups apart by blanks.
std::string BoxStates(const std::string& tree, int offset) {
  std::string states;
  const std::vector<int> ids = ChoiceBoxes();
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i == 8 || i == 11 || i == 15) states += ' ';
    const std::string line = ControlLine(tree, ids[i] + offset);
    const bool checked = line.find(" value=1") != std::string::npos;
    const bool disabled = line.find(" disabled") != std::string::npos;
    states += line.empty() ? '?' : disabled ? (checked ? '!' : '-') : (checked ? 'x' : 'o');
  }
  return states;
}



// A page of 300 x 300 points: three squares along the bottom (blue, blue,
// red), a blue square higher up, a red line stroked 6 points wide across
// the top, a word in Helvetica 24 points under a cm, and an RGB image with
// a soft mask.
std::string ChoicePage() {
  const std::string content =
      "0 0 1 rg 20 20 40 40 re f\n0 0 1 rg 120 20 40 40 re f\n1 0 0 rg 220 20 40 40 re f\n"
      "0 0 1 rg 200 150 40 40 re f\n"
      "q 1 0 0 RG 6 w 100 280 m 260 280 l S Q\n"
      "q 1 0 0 1 10 0 cm BT /F1 24 Tf 10 240 Td (Hi) Tj ET Q\n"
      "q 40 0 0 40 100 150 cm /Im1 Do Q\n";
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> /XObject << /Im1 6 0 R >> >> >>",
      StreamObject("", content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                   "/SMask 7 0 R",
                   std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12)),
      StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                   std::string("\xFF\xFF\xFF\xFF", 4)),
  });
}

class PlugHostAttributeChoice : public WinRootTest {
 protected:
  std::string Input() const { return Path("input.pdf"); }
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
  // The page drawn by poppler at 72 dpi; (x, y) in page points.
  std::vector<int> Pixel(const HostRgbImage& page, int x, int y) const {
    if (page.width < 300) return {};
    const unsigned char* p = page.At(x, 300 - y);
    return {p[0], p[1], p[2]};
  }
};

const std::vector<int> kWhite{255, 255, 255}, kBlue{0, 0, 255}, kRed{255, 0, 0};
}  // namespace

// The boxes follow what the tool picked and what the user chose: nothing
// before a pick, the picked object's groups after it; a group switched off
// unchecks and disables its items but keeps their choices, so that it
// brings them back switched on again; the two pages keep their own pairs,
// and the choices are there after a restart.
TEST_F(PlugHostAttributeChoice, BoxesFollowThePickAndTheChoices) {
  Write(Input(), ChoicePage());
  struct Step {
    const char* name;
    std::string script;  // the steps, ending with one on the Inspector
    int offset;          // which page: 0 Copy and Paste, 200 Select Similar
    const char* header;
    const char* boxes;
  } steps[] = {
      {"nothing picked", std::string(kCopyTool) + "panel inspector draw:" + Path("copy.png") + "\n", 0,
       "No Attributes on Pasteboard", "-------- --- ---- ----------"},
      {"the word copied", "click 30 248 ctrl\nidle\npanel inspector draw:" + Path("copy-text.png") + "\n", 0,
       "Text Attributes on Pasteboard", "x------- xx- xxxx xx--xxxx-x"},
      {"Text switched off", "panel inspector 74127=0\n", 0, "Text Attributes on Pasteboard",
       "x------- xx- o--- xx--xxxx-x"},
      {"Text switched on again", "panel inspector 74127=1\n", 0, "Text Attributes on Pasteboard",
       "x------- xx- xxxx xx--xxxx-x"},
      {"Font left out", "panel inspector 74129=0\n", 0, "Text Attributes on Pasteboard",
       "x------- xx- xoxx xx--xxxx-x"},
      {"Select Similar before its pick", std::string(kSimilarTool) + "panel inspector draw:" + Path("similar.png") +
       "\n", kSimilarOffset, "No Attributes on Pasteboard", "-------- --- ---- ----------"},
      {"the image picked", "click 120 170\nidle\npanel inspector draw:" + Path("similar-image.png") + "\n",
       kSimilarOffset, "Image Attributes on Pasteboard", "-------- xx- ---- xx--xxxx-x"},
      {"the word picked", "click 30 248\nidle\npanel inspector 74329=0\n", kSimilarOffset,
       "Text Attributes on Pasteboard", "-------- xx- xoxx xx--xxxx-x"},
      {"Fill switched off on Select Similar", "panel inspector 74319=0\n", kSimilarOffset,
       "Text Attributes on Pasteboard", "-------- o-- xoxx xx--xxxx-x"},
      {"Copy and Paste keeps its own choices", std::string(kCopyTool) + "panel inspector draw:" + Path("copy-again.png") + "\n", 0,
       "Text Attributes on Pasteboard", "x------- xx- xoxx xx--xxxx-x"},
  };
  std::string script = "open " + Input() + "\n" + inspector_test::kShowInspector;
  for (const Step& s : steps) script += s.script;
  // The choices outlive the process: a second run shows the page as the
  // first one left it.
  const PlugHostResult first = RunScript(script + "dialogs controls\n");
  const PlugHostResult second = RunScript("open " + Input() + "\n" + inspector_test::kShowInspector + kCopyTool +
                                          "panel inspector draw:" + Path("restarted.png") + "\ndialogs controls\n");
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  const std::vector<std::string> trees = PanelTrees(first.out);
  ASSERT_EQ(trees.size(), std::size(steps)) << first.out;
  for (size_t i = 0; i < trees.size(); ++i) {
    SCOPED_TRACE(steps[i].name);
    EXPECT_EQ(BoxStates(trees[i], steps[i].offset), steps[i].boxes) << trees[i];
    EXPECT_EQ(ControlText(trees[i], 74001 + steps[i].offset), steps[i].header) << trees[i];
  }
  const std::vector<std::string> restarted = PanelTrees(second.out);
  ASSERT_EQ(restarted.size(), 1u) << second.out;
  EXPECT_EQ(BoxStates(restarted[0], 0), steps[std::size(steps) - 1].boxes) << restarted[0];
  // A new panel starts with the first header.
  EXPECT_EQ(ControlText(restarted[0], 74001), "No Attributes on Pasteboard");
  for (const char* png : {"copy.png", "copy-text.png", "similar.png", "similar-image.png", "restarted.png"})
    EXPECT_EQ(Read(Path(png)).compare(1, 3, "PNG"), 0) << png;
}

// "Select similar objects" selects what is like the picked blue square in
// the attributes chosen on the page: the selection is then moved 60 points
// up, so that poppler's drawing shows what was selected; Undo gives the
// page back as it was.
TEST_F(PlugHostAttributeChoice, SelectSimilarButtonComparesTheChosenAttributes) {
  struct Case {
    const char* name;
    const char* choice;  // the page's steps before the button
    bool redMoves;       // the red square is like the blue one
  } cases[] = {
      {"fill colour compared", "", false},
      {"fill colour left out", "74321=0,", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Input(), ChoicePage());
    const std::string open = "open " + Input() + "\n";
    const std::string select = std::string(kSimilarTool) + "click 40 40\nidle\npanel inspector 74321=1," + c.choice +
                               "74355\nidle\nbutton KWEL:Dorvane_ToolMove\ndrag 40 40 40 100\n";
    // A save leaves nothing to undo: the edit is made again for Undo.
    const PlugHostResult r =
        RunScript(open + "save " + Path("before.pdf") + "\n" + inspector_test::kShowInspector + select + "save " + Path("moved.pdf") +
                  "\nclose discard\n" + open + select + "menu KWEL:Dorvane_Undo\nsave " + Path("undone.pdf") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const HostRgbImage moved = PopplerRender(Path("moved.pdf"), 1, 72, Path("moved"));
    // Both plain blue squares along the bottom moved; the one higher up
    // moved with them.
    EXPECT_EQ(Pixel(moved, 40, 40), kWhite);
    EXPECT_EQ(Pixel(moved, 40, 100), kBlue);
    EXPECT_EQ(Pixel(moved, 140, 100), kBlue);
    EXPECT_EQ(Pixel(moved, 220, 240), kBlue);
    // The red one only when its colour does not count.
    EXPECT_EQ(Pixel(moved, 240, 40), c.redMoves ? kWhite : kRed);
    EXPECT_EQ(Pixel(moved, 240, 100), c.redMoves ? kRed : kWhite);
    const HostRgbImage before = PopplerRender(Path("before.pdf"), 1, 72, Path("before"));
    const HostRgbImage undone = PopplerRender(Path("undone.pdf"), 1, 72, Path("undone"));
    const HostRenderComparison same = CompareRenders(undone, before, kHostRenderThreshold);
    EXPECT_EQ(same.Fraction(), 0.0) << same.Describe();
  }
}

// What Copy and Paste Attributes pastes of the red 6-point line onto the
// blue square follows the page: the whole stroke, the stroke without its
// width, or no stroke when the group is off (the line has no fill, so the
// square loses its fill each time). Undo gives back the objects as saved
// before (qpdf's page content).
TEST_F(PlugHostAttributeChoice, PasteTakesTheChosenAttributes) {
  struct Case {
    const char* name;
    const char* choice;
    std::vector<int> outside, onEdge;  // 2 points outside the square's edge and on it
  } cases[] = {
      {"the whole stroke", "", kRed, kRed},
      {"without the line width", "74105=0", kWhite, kRed},
      {"stroke group off", "74101=0", kWhite, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Input(), ChoicePage());
    const std::string choice = *c.choice ? "panel inspector " + std::string(c.choice) + "\n" : "";
    const std::string open = "open " + Input() + "\n";
    const std::string paste = std::string(kCopyTool) + "click 180 280 ctrl\nidle\npanel inspector 74101=1,74105=1\n" +
                              choice + "click 40 40\nidle\n";
    const PlugHostResult r =
        RunScript(open + "save " + Path("before.pdf") + "\n" + inspector_test::kShowInspector + paste + "save " + Path("pasted.pdf") +
                  "\nclose discard\n" + open + paste + "menu KWEL:Dorvane_Undo\nsave " + Path("undone.pdf") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const HostRgbImage pasted = PopplerRender(Path("pasted.pdf"), 1, 72, Path("pasted"));
    EXPECT_EQ(Pixel(pasted, 40, 40), kWhite);
    EXPECT_EQ(Pixel(pasted, 18, 40), c.outside);
    EXPECT_EQ(Pixel(pasted, 20, 40), c.onEdge);
    auto content = [&](const std::string& pdf) {
      return ToolOutput("qpdf --show-object=4 --filtered-stream-data '" + Path(pdf) + "' 2>&1");
    };
    EXPECT_EQ(content("undone.pdf"), content("before.pdf"));
    EXPECT_NE(content("pasted.pdf"), content("before.pdf"));
  }
}
