// The Inspector palette through plughost, with both plug-ins loaded: opened
// from its menu item, following the current tool and the selection made on
// a real page, its panels and pages drawn to PNG, and the values its pages
// show compared with what independent tools read from the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostInspector.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

using namespace inspector_test;

namespace {
namespace fs = std::filesystem;

// One page: two red rectangles (DeviceRGB fills), a blue line stroked 4
// points wide, and a line of text set in Helvetica at 24 points under a cm.
std::string ShapesAndText() {
  const std::string content =
      "1 0 0 rg 50 600 200 100 re f\n"
      "1 0 0 rg 300 600 200 100 re f\n"
      "0 0 1 RG 4 w 50 400 m 500 400 l S\n"
      "q 1 0 0 1 20 0 cm BT /F1 24 Tf 52 300 Td (Inspector) Tj ET Q\n";
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      StreamObject("", content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

// The palette opens from its menu item and shows the panel of the current
// tool: the message without a tool of the plug-in, the Object panel with the
// selection's summary for Select Objects, the Rotate panel for Rotate; the
// menu item's title follows; closing and opening again starts on the first
// tab.
TEST_F(PlugHostInspector, FollowsTheToolAndTheSelection) {
  Write(Input(), ShapesAndText());
  const PlugHostResult r = RunScript(
      "open " + Input() + "\n" + kShowInspector + "menus Window\n" + "panel inspector draw:" + Path("none.png") +
      "\n" + kSelectTool + "idle\npanel inspector draw:" + Path("object-empty.png") + "\n" + kInspectorSelectAll +
      "panel inspector draw:" + Path("object.png") + "\n" +
      "button KWEL:Dorvane_ToolRotate\nidle\npanel inspector draw:" + Path("rotate.png") + "\n" + kSelectTool +
      "idle\npanel inspector 71002=1\n" + kShowInspector + "menus Window\n" + kShowInspector +
      "panel inspector draw:" + Path("reopened.png") + "\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Hide Dorvane Inspector..."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Show Dorvane Inspector..."), std::string::npos) << r.out;

  for (const char* png : {"none.png", "object-empty.png", "object.png", "rotate.png", "reopened.png"}) {
    const std::pair<int, int> size = PngSize(Read(Path(png)));
    EXPECT_GE(size.first, 440) << png;
    EXPECT_GE(size.second, 280) << png;
  }
  EXPECT_EQ(r.out.find("BOB Parser Error"), std::string::npos) << r.out;

  const std::vector<std::string> shown = PanelRecords(r.out);
  ASSERT_EQ(shown.size(), 6u) << r.out;
  // No tool of the plug-in: the message alone.
  EXPECT_NE(shown[0].find("70201: Currently selected tool is not a Dorvane tool"), std::string::npos) << shown[0];
  EXPECT_EQ(shown[0].find("71001:"), std::string::npos) << shown[0];
  // Select Objects: the Object panel, on its first tab, with the summary.
  EXPECT_NE(shown[1].find("71001: No Objects Selected"), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find("71002: Color"), std::string::npos) << shown[1];
  EXPECT_NE(shown[2].find("71001: 1 Textline, 3 Paths Selected"), std::string::npos) << shown[2];
  EXPECT_EQ(shown[2].find("70201:"), std::string::npos) << shown[2];
  // Rotate: its own panel instead.
  EXPECT_NE(shown[3].find("70302: Rotate"), std::string::npos) << shown[3];
  EXPECT_EQ(shown[3].find("71001:"), std::string::npos) << shown[3];
  // The second tab shows at once, the colour page goes.
  EXPECT_NE(shown[4].find("71002: Fill/Stroke"), std::string::npos) << shown[4];
  EXPECT_EQ(shown[4].find("71110: Fill"), std::string::npos) << shown[4];
  // Closed and opened again: the first tab.
  EXPECT_NE(shown[5].find("71002: Color"), std::string::npos) << shown[5];
  EXPECT_NE(shown[5].find("71110: Fill"), std::string::npos) << shown[5];
}
}  // namespace

namespace {
// What the colour page shows for a selection: the lines of the palette's
// shown texts (control id: text), and controls that are enabled or not.
struct ColorCase {
  const char* name;
  std::string content;
  std::string resources;
  const char* steps;
  std::vector<std::string> shown;     // "ID: text" lines that must be there
  std::vector<int> absent;            // controls that show no text
  std::vector<int> enabled, disabled;
};

std::string SpotSpace() {
  return "<< /ColorSpace << /Spot [/Separation /Varnish /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
         "/C1 [0.2 0.4 0.6 0] /N 1 >>] /Lab0 [/Lab << /WhitePoint [0.9505 1 1.089] /Range [-128 127 -128 127] >>] "
         "/LabFlat [/Lab << /WhitePoint [0.9505 1 1.089] /Range [0 0 -100 100] >>] "
         "/Six [/DeviceN [/A /B /C /D /E /F] /DeviceCMYK 5 0 R] "
         "/Ix [/Indexed /DeviceRGB 1 <FF000000FF00>] >> >>";
}
}  // namespace

// The colour page over selections of several colour spaces: the colour
// space's page with the common colour's components in percent, empty
// fields for mixed colours, and the repository and "Change Into" buttons
// by the selection.
TEST_F(PlugHostInspector, ColorPageShowsTheCommonColorOfTheSelection) {
  const ColorCase cases[] = {
      {"two red RGB fills", "1 0 0 rg 50 600 200 100 re f 1 0 0 rg 300 600 200 100 re f", "<< >>", "",
       {"71001: 2 Paths Selected", "71163: RGB Color", "71167: 100.0", "71171: 0.0", "71175: 0.0", "71102: Fill Color"},
       {},
       {71115, 71116, 71131, 71133, 71134},
       {71132}},
      {"two CMYK fills", "0.1 0.2 0.3 0.4 k 50 600 200 100 re f 0.5 0.2 0.3 0.4 k 300 600 200 100 re f", "<< >>", "",
       {"71199: CMYK Color"},
       {71183, 71186, 71189, 71192},
       {71115, 71131, 71132},
       {71116, 71133}},
      {"a CMYK and an RGB fill", "0 0 0 1 k 50 600 200 100 re f 0 1 0 rg 300 600 200 100 re f", "<< >>", "",
       {"71001: 2 Paths Selected"},
       {71199, 71163},
       {71115, 71131, 71132, 71133, 71134},
       {71116}},
      {"a spot colour at 40 %", "/Spot cs 0.4 scn 50 600 200 100 re f", SpotSpace(), "",
       {"71201: Spot Color: Varnish", "71204: 40.0", "71208: CMYK", "71213: 8.0", "71215: 16.0", "71217: 24.0",
        "71219: 0.0"},
       {},
       {71116, 71131, 71134},
       {}},
      {"the stroke tab of a blue line", "0 0 1 RG 4 w 50 400 m 500 400 l S", "<< >>", "71102=1",
       {"71102: Stroke Color", "71163: RGB Color", "71167: 0.0", "71175: 100.0"},
       {},
       {71116},
       {71132}},
      {"a Lab colour over a* from -128 to 127", "/Lab0 cs 50 0 20 scn 50 600 200 100 re f", SpotSpace(), "",
       {"71289: CIE L*a*b* Color", "71273: 50.0", "71276: 50.2", "71279: 58.0", "71281: 0.9505", "71283: 1.0890"},
       {},
       {},
       {}},
      {"the wheel of two red RGB fills", "1 0 0 rg 50 600 200 100 re f 1 0 0 rg 300 600 200 100 re f", "<< >>",
       "71161", {"71161: Show Sliders", "71154: 0.0", "71156: 100.0", "71158: 100.0"}, {71167}, {71151, 71152}, {}},
      {"a DeviceN colour of six colourants", "/Six cs 0.1 0.2 0.3 0.4 0.5 0.6 scn 50 600 200 100 re f", SpotSpace(),
       "",
       {"70559: Multiple Spot Colors", "70532: CMYK", "70534: 6", "70535: (only 4 are shown below)", "70540: 10.0",
        "70543: 40.0", "70550: A", "70553: D"},
       {},
       {},
       {}},
      {"an indexed colour on RGB", "/Ix cs 1 sc 50 600 200 100 re f", SpotSpace(), "",
       {"70561: Indexed on RGB Color", "70562: Index: 1 in range [0, 1]"},
       {70581},
       {},
       {}},
      {"a Lab colour whose a* range is empty", "/LabFlat cs 50 0 20 scn 50 600 200 100 re f", SpotSpace(), "",
       {"71289: CIE L*a*b* Color", "71273: 50.0", "71279: 60.0"},
       {71276},
       {},
       {}},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string steps = std::string(c.steps).empty() ? "draw:" + Path("color.png") : std::string(c.steps);
    const PlugHostResult r = ShowSelection(OnePage(c.content, c.resources), steps, "dialogs controls\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("BOB Parser Error"), std::string::npos) << r.out;
    const std::vector<std::string> shown = PanelRecords(r.out.substr(0, r.out.rfind("panel dialog ")));
    ASSERT_FALSE(shown.empty()) << r.out;
    const std::string& texts = shown.back();
    const std::string tree = r.out.substr(r.out.rfind("panel dialog "));
    ExpectShown(texts, c.shown, c.absent);
    for (int id : c.enabled) {
      const std::string line = ControlLine(tree, id);
      EXPECT_FALSE(line.empty() || line.find(" disabled") != std::string::npos || line.find(" hidden") != std::string::npos)
          << id << ": " << line;
    }
    for (int id : c.disabled) EXPECT_NE(ControlLine(tree, id).find(" disabled"), std::string::npos) << id << "\n" << tree;
  }
}

// A colour changed on the colour page is one edit of the selection: typing
// a component, or "Change Into" another space. The page shows the new
// colour at the palette's next update; Undo gives back the file as saved
// before, byte for byte, and Redo the edited page again.
TEST_F(PlugHostInspector, ColorPageChangesTheSelectionAsOneEdit) {
  struct EditCase {
    const char* name;
    const char* step;
    const char* shownAfter;      // what the palette shows after the edit
    unsigned char red, green, blue;  // the rectangle's colour then, as poppler draws it
    const char* operatorAfter;   // the fill operator then in the content
    const char* undoTitle;
  } cases[] = {
      {"green typed as 50 %", "71171:50", "71171: 50.0", 255, 128, 0, " rg", "Undo Change Color"},
      {"blue moved to the middle of its slider", "71174=5000", "71175: 50.0", 255, 0, 128, " rg", "Undo Change Color"},
      {"changed into CMYK", "71133", "71199: CMYK Color", 0, 0, 0, " k", "Undo Convert Color"},
  };
  const std::string original = OnePage("1 0 0 rg 50 600 200 100 re f");
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Input(), original);
    // The palette stays open from one document to the next.
    const std::string open = "open " + Input() + " doc\n" + kSelectTool + kInspectorSelectAll;
    const std::string edit = "panel inspector " + std::string(c.step) + "\nidle\npanel inspector draw:" +
                             Path("edited.png") + "\n";
    const PlugHostResult r = RunScript(
        "open " + Input() + " doc\nsave " + Path("before.pdf") + "\nclose discard\n" + kShowInspector +
        open + edit + "menus\nsave " + Path("edited.pdf") + "\nclose discard\n" +
        open + edit + "menu KWEL:Dorvane_Undo\nsave " + Path("undone.pdf") + "\nclose discard\n" +
        open + edit + "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " + Path("redone.pdf") +
        "\nclose discard\ndialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> shown = PanelRecords(r.out);
    ASSERT_EQ(shown.size(), 6u) << r.out;
    EXPECT_NE(shown[1].find(std::string(c.shownAfter) + "\n"), std::string::npos) << shown[1];
    EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"" + std::string(c.undoTitle) + "\""), std::string::npos) << r.out;

    // The edited page as poppler draws it: the rectangle's new colour.
    const HostRgbImage edited = PopplerRender(Path("edited.pdf"), 1, 72, Path("edited"));
    ASSERT_GT(edited.width, 150);
    const unsigned char* inside = edited.At(150, 842 - 650);
    if (std::string(c.operatorAfter) == " rg") {
      EXPECT_NEAR(inside[0], c.red, 2);
      EXPECT_NEAR(inside[1], c.green, 2);
      EXPECT_NEAR(inside[2], c.blue, 2);
    } else {
      // Red converted into CMYK stays a red (poppler's own CMYK drawing).
      EXPECT_GT(inside[0], 180);
      EXPECT_LT(inside[1], 120);
    }
    const std::string content = QdfText(Path("edited.pdf"), Path("edited-qdf.pdf"));
    EXPECT_NE(content.find(c.operatorAfter), std::string::npos) << content;
    int status = -1;
    ToolOutput("qpdf --check '" + Path("edited.pdf") + "' 2>&1", &status);
    EXPECT_EQ(status, 0);

    // Undo: the document's objects as they were saved before the edit, byte
    // for byte in qpdf's normal form, but for the date the page's contents
    // last changed (an undo changes them too).
    EXPECT_EQ(Normalised(Path("undone.pdf"), Path("undone-qdf.pdf")), Normalised(Path("before.pdf"), Path("before-qdf.pdf")));
    // Redo: the edited page again.
    const HostRgbImage redone = PopplerRender(Path("redone.pdf"), 1, 72, Path("redone"));
    const HostRenderComparison same = CompareRenders(redone, edited, kHostRenderThreshold);
    EXPECT_EQ(same.Fraction(), 0.0) << same.Describe();
  }
}

namespace {
// Two 2 x 2 DeviceRGB images side by side.
std::string TwoRgbImages() {
  auto image = [](const std::string& samples) {
    return StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                        samples);
  };
  const std::string content = "q 100 0 0 100 50 600 cm /Im1 Do Q q 100 0 0 100 300 600 cm /Im2 Do Q";
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
      "/Resources << /XObject << /Im1 5 0 R /Im2 6 0 R >> >> >>",
      StreamObject("", content),
      image(std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12)),
      image(std::string("\0\0\0\xFF\0\0\0\xFF\0\0\0\xFF", 12)),
  });
}

// The colour column of pdfimages' list, one word per image.
std::string ImageColors(const std::string& pdf) {
  std::istringstream list(ToolOutput("pdfimages -list '" + pdf + "' 2>/dev/null"));
  std::string line, colors;
  for (int n = 0; std::getline(list, line); ++n) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (n >= 2 && w.size() > 5) colors += w[5] + " ";
  }
  return colors;
}
}  // namespace

// Selected RGB images on the colour page: the ICC tagging page offers the
// profiles of their space; tagging with one is one edit (pdfimages then
// lists them as ICC-based), after which the page shows the profile's name
// and untags them; Undo gives back the file as it was. A profile file of
// another space is refused with an alert and the dialog comes back. The
// stroke tab shows no tagging page.
TEST_F(PlugHostInspector, IccTaggingPageTagsAndUntagsImages) {
  Write(Input(), TwoRgbImages());
  ASSERT_EQ(ImageColors(Input()), "rgb rgb ");
  const std::string cmyk = std::string(DV_PLUGINS_DIR) + "/Dorvane/Resources/ICC/Generic Tarlemo CMYK.icm";
  const std::string open = "open " + Input() + " doc\n" + kSelectTool + kInspectorSelectAll;
  const PlugHostResult r = RunScript(
      "open " + Input() + " doc\nsave " + Path("before.pdf") + "\nclose discard\n" + kShowInspector + open +
      "panel inspector draw:" + Path("tagging.png") + "\n" +
      "dialog \"" + cmyk + "\"\ndialog cancel\npanel inspector 71295=2\n" +
      "panel inspector 71295=4\npanel inspector 71292\nidle\npanel inspector draw:" + Path("tagged.png") + "\n" +
      "save " + Path("tagged.pdf") + "\nclose discard\n" +
      open + "panel inspector 71295=4,71292\nidle\nmenu KWEL:Dorvane_Undo\nsave " + Path("undone.pdf") +
      "\nclose discard\n" +
      open + "panel inspector 71295=4,71292\nidle\npanel inspector 71292\nidle\npanel inspector 71102=1\n" +
      "save " + Path("untagged.pdf") + "\nclose discard\nalerts\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> shown = PanelRecords(r.out);
  ASSERT_EQ(shown.size(), 9u) << r.out;
  // Two RGB images: the profile to choose first; Tag Image waits for one.
  EXPECT_NE(shown[0].find("71291: ICC Tagging\n71294: Profile:\n71295: Select Profile\n71292: Tag Image\n"),
            std::string::npos)
      << shown[0];
  // A CMYK profile for RGB images is refused, the choice stays as it was.
  EXPECT_NE(r.out.find("Generic Tarlemo CMYK.icm is a CMYK color profile which cannot be used"), std::string::npos)
      << r.out;
  EXPECT_NE(shown[1].find("71295: Select Profile\n"), std::string::npos) << shown[1];
  // The generic RGB profile chosen, tagged: the profile's name and Untag.
  EXPECT_NE(shown[2].find("71295: Generic Tarlemo RGB\n"), std::string::npos) << shown[2];
  EXPECT_NE(shown[4].find("71294: ICC Name:\n71296: Generic Tarlemo RGB\n71292: Untag Image\n"), std::string::npos)
      << shown[4];
  EXPECT_EQ(ImageColors(Path("tagged.pdf")), "icc icc ");
  // The untagged images are gone from the file, not left unused beside the tagged ones.
  const std::string tagged = QdfText(Path("tagged.pdf"), Path("tagged-qdf.pdf"));
  size_t images = 0;
  for (size_t at = tagged.find("/Subtype /Image"); at != std::string::npos; at = tagged.find("/Subtype /Image", at + 1))
    ++images;
  EXPECT_EQ(images, 2u) << tagged.substr(0, 4000);
  // Undo: the objects as they were saved before.
  EXPECT_EQ(Normalised(Path("undone.pdf"), Path("undone-qdf.pdf")), Normalised(Path("before.pdf"), Path("before-qdf.pdf")));
  // Untagged again: RGB images, and no tagging page on the stroke tab.
  EXPECT_EQ(ImageColors(Path("untagged.pdf")), "rgb rgb ");
  EXPECT_NE(shown[7].find("71294: Profile:\n"), std::string::npos) << shown[7];
  EXPECT_EQ(shown[8].find("71291:"), std::string::npos) << shown[8];
}

namespace {
// The value of a control in `dialogs controls`' tree ("value=1").
int ControlValue(const std::string& tree, int id) {
  const std::string line = ControlLine(tree, id);
  const size_t at = line.find(" value=");
  return at == std::string::npos ? -99 : std::stoi(line.substr(at + 7));
}
}  // namespace

// The fill and stroke page over selections of paths and text: the on and
// off buttons, the fill rule, the colours' spaces and the stroke
// attributes where the objects agree, empty where they differ.
TEST_F(PlugHostInspector, FillStrokePageShowsWhatTheObjectsShare) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> shown;
    std::vector<int> absent;
    std::vector<std::pair<int, int>> values;  // control, value
  } cases[] = {
      {"two filled and stroked paths alike",
       "0 0 1 RG 1 0 0 rg 4 w 1 J 2 j 7 M [6 3] 1 d 50 600 200 100 re B "
       "0 0 1 RG 1 0 0 rg 4 w 1 J 2 j 7 M [6 3] 1 d 300 600 200 100 re B",
       {"71327: RGB", "71343: RGB", "71353: 4.000", "71354: pt", "71360: 7.00", "71364: 6.00", "71365: 3.00",
        "71372: 1.00"},
       {71366},
       {{71303, 1}, {71305, 0}, {71313, 1}, {71315, 0}, {71322, 1}, {71324, 0}, {71344, 0}, {71345, 1}, {71349, 1}}},
      {"one filled text run", "BT /F1 24 Tf 72 300 Td (Fill) Tj ET",
       {"71327: Gray"},
       {71321, 71343},
       {{71303, 1}, {71305, 0}, {71313, 0}, {71315, 1}}},
      {"a nonzero and an even-odd fill", "50 600 200 100 re f 300 600 200 100 re f*", {"71321: Fill"}, {},
       {{71322, 0}, {71324, 0}}},
      {"widths 1 and 1.0005", "1 w 50 400 m 500 400 l S 1.0005 w 50 300 m 500 300 l S", {"71353: 1.000"}, {}, {}},
      {"widths 1 and 1.001", "1 w 50 400 m 500 400 l S 1.001 w 50 300 m 500 300 l S", {}, {71353}, {}},
      {"two CMYK fills", "0 0 0 1 k 50 600 200 100 re f 1 0 0 0 k 300 600 200 100 re f", {"71327: CMYK"}, {}, {}},
      {"a CMYK and a spot fill", "0 0 0 1 k 50 600 200 100 re f /Spot cs 1 scn 300 600 200 100 re f", {}, {71327},
       {}},
      {"ten dash lengths", "[1 2 3 4 5 6 7 8 9 10] 0 d 50 400 m 500 400 l S", {"71364: 1.00", "71371: 8.00"}, {}, {}},
  };
  const std::string resources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> "
                                "/ColorSpace << /Spot [/Separation /Varnish /DeviceCMYK 5 0 R] >> >>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r = ShowSelection(OnePage(c.content, resources), "71002=1", "dialogs controls\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> shown = PanelRecords(r.out.substr(0, r.out.rfind("panel dialog ")));
    ASSERT_FALSE(shown.empty()) << r.out;
    const std::string& texts = shown.back();
    const std::string tree = r.out.substr(r.out.rfind("panel dialog "));
    ExpectShown(texts, c.shown, c.absent);
    for (const auto& [id, value] : c.values) EXPECT_EQ(ControlValue(tree, id), value) << id << "\n" << tree;
  }
}

// Each control of the fill and stroke page changes the selection as one
// edit, clamped where the page clamps; the content stream (qpdf) and the
// page (pdftoppm) show the change, and Undo gives back the objects as
// they were saved before.
TEST_F(PlugHostInspector, FillStrokePageChangesTheSelectionAsOneEdit) {
  struct Case {
    const char* name;
    const char* step;
    std::vector<std::string> content;  // what the edited content stream holds
    const char* edit;                  // the edit's name in the Undo and Redo items
  } cases[] = {
      {"round join", "71348", {"1 j"}, "Line Join"},
      {"square cap", "71346", {"2 J"}, "Line Cap"},
      {"miter limit 0.5 gives 1", "71360:0.5", {"1 M"}, "Miter Limit"},
      {"miter limit 20000 gives 10000", "71360:20000", {"10000 M"}, "Miter Limit"},
      {"weight typed as 6", "71353:6", {"6 w"}, "Line Weight"},
      {"weight typed as -5 gives 0", "71353:-5", {"0 w"}, "Line Weight"},
      {"3 typed into the second dash field", "71365:3", {"[0 3] 0 d"}, "Dash Pattern"},
      {"the dashed preset", "71363", {"[5 5] 0 d"}, "Dash Pattern"},
      {"even-odd fill", "71324", {"\nB*\n"}, "Change Fill Type"},
      {"stroke off", "71315", {"\nf\n"}, "Fill and/or Stroke"},
      {"fill off", "71305", {"\nS\n"}, "Fill and/or Stroke"},
  };
  const std::string original = OnePage("0 0 1 RG 1 0 0 rg 2 w 50 600 200 100 re B");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Input(), original);
    const std::string open = "open " + Input() + " doc\n" + kSelectTool + kInspectorSelectAll + "panel inspector 71002=1\n";
    const PlugHostResult r =
        RunScript("open " + Input() + " doc\nsave " + Path("before.pdf") + "\nclose discard\n" + kShowInspector +
                  open + "panel inspector " + c.step + "\nidle\nmenus Edit\nsave " + Path("edited.pdf") +
                  "\nclose discard\n" + open + "panel inspector " + c.step +
                  "\nidle\nmenu KWEL:Dorvane_Undo\nmenus Edit\nsave " + Path("undone.pdf") + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectEditItems(r.out, c.edit);
    const std::string content = QdfText(Path("edited.pdf"), Path("edited-qdf.pdf"));
    for (const std::string& piece : c.content) EXPECT_NE(content.find(piece), std::string::npos) << piece << "\n" << content;
    int status = -1;
    ToolOutput("qpdf --check '" + Path("edited.pdf") + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Normalised(Path("undone.pdf"), Path("undone-qdf.pdf")), Normalised(Path("before.pdf"), Path("before-qdf.pdf")));
  }
  // Fill off, as poppler draws it: the rectangle's inside is white now.
  const HostRgbImage edited = PopplerRender(Path("edited.pdf"), 1, 72, Path("fill-off"));
  ASSERT_GT(edited.width, 150);
  EXPECT_GT(edited.At(150, 842 - 650)[1], 240);
}

// A line weight typed within the edits' tolerance of the one the line has
// changes nothing: no Undo step, and the file saved in place keeps its
// bytes. A weight that differs is one step, as always.
TEST_F(PlugHostInspector, AWeightThatChangesNothingAddsNoUndoStep) {
  Write(Input(), OnePage("1 w 50 400 m 500 400 l S"));
  const std::string before = Read(Input());
  const std::string select = "open " + Input() + " doc\n" + kSelectTool + kInspectorSelectAll + "panel inspector 71002=1\n";
  const PlugHostResult r =
      RunScript(kShowInspector + select + "panel inspector 71353:1.0005\nidle\nmenus Edit\nsave\nclose\n" + select +
                "panel inspector 71353:1.5\nidle\nmenus Edit\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> undo = ItemTitles(r.out, "KWEL:Dorvane_Undo");
  ASSERT_EQ(undo.size(), 2u) << r.out;
  EXPECT_EQ(undo[0], "Can't Undo");
  EXPECT_EQ(undo[1], "Undo Line Weight");
  EXPECT_TRUE(Read(Input()) == before);
}

namespace {
// The middle of a word's box as pdftotext finds it on the first page, in
// the page's own coordinates (y upwards): "X Y" for `click`.
std::string WordMiddle(const std::string& pdf, const std::string& word) {
  const std::string boxes = ToolOutput("pdftotext -f 1 -l 1 -bbox '" + pdf + "' - 2>/dev/null");
  std::smatch page, box;
  if (!std::regex_search(boxes, page, std::regex(R"re(<page width="[-\d.]+" height="([-\d.]+)")re"))) return {};
  const std::regex found(R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">)re" + word +
                         "</word>");
  if (!std::regex_search(boxes, box, found)) return {};
  const double height = std::stod(page[1]);
  const double x = (std::stod(box[1]) + std::stod(box[3])) / 2, y = height - (std::stod(box[2]) + std::stod(box[4])) / 2;
  return std::to_string(x) + " " + std::to_string(y);
}

// pdffonts' row of a font whose name (after its subset prefix) is given:
// "type emb sub" as the columns read, or empty.
std::string PdffontsRow(const std::string& pdf, const std::string& name) {
  std::istringstream rows(ToolOutput("pdffonts '" + pdf + "' 2>/dev/null"));
  for (std::string row; std::getline(rows, row);) {
    std::istringstream words(row);
    std::string font;
    words >> font;
    if (font != name && !(font.size() > 7 && font[6] == '+' && font.substr(7) == name)) continue;
    // The type may be two words ("Type 1", "Type 1C").
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // The columns after the type: encoding, emb, sub, uni, object number
    // and generation.
    if (w.size() < 7) return {};
    const size_t encoding = w.size() - 6;
    std::string type;
    for (size_t i = 0; i < encoding; ++i) type += (type.empty() ? "" : " ") + w[i];
    return type + " " + w[encoding + 1] + " " + w[encoding + 2];
  }
  return {};
}
}  // namespace

// The text page for a run clicked on real PDFs of other producers: its
// font's name, type and embedding as pdffonts reads them, and its size.
TEST_F(PlugHostInspector, TextPageShowsTheFontOfTheClickedRun) {
  struct Case {
    std::string pdf;
    const char* word;
    const char* font;        // as pdffonts names it (without a subset prefix)
    const char* pdffonts;    // pdffonts' type, emb and sub for it
    std::vector<std::string> shown;
  } cases[] = {
      {DV_TEST_DATA_DIR "/e2e/fixtures/manual-page.pdf", "manual", "CMR10", "Type 1 yes yes",
       {"71403: CMR10", "71405: 10.91", "71412: Type 1", "71414: Embedded Subset", "71415: (Type 1)"}},
      {DV_TEST_DATA_DIR "/platform/host/corpus/gs-features.pdf", "Show", "Helvetica-Bold", "Type 1 no no",
       {"71403: Helvetica-Bold", "71405: 36.00", "71412: Type 1", "71414: Not embedded"}},
      {DV_TEST_DATA_DIR "/platform/host/corpus/cairo-text.pdf", "Plain", "DejaVuSans", "TrueType yes yes",
       {"71403: DejaVuSans", "71412: TrueType", "71414: Embedded Subset", "71415: (TrueType)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pdf);
    // The independent reading of the font.
    ASSERT_EQ(PdffontsRow(c.pdf, c.font), c.pdffonts);
    const std::string at = WordMiddle(c.pdf, c.word);
    ASSERT_FALSE(at.empty());
    const PlugHostResult r = RunScript("open \"" + c.pdf + "\"\n" + kShowInspector + kSelectTool + "click " + at +
                                       "\nidle\npanel inspector 71002=2\ndialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> shown = PanelRecords(r.out);
    ASSERT_EQ(shown.size(), 1u) << r.out;
    EXPECT_NE(shown[0].find("71001: 1 Textline Selected\n"), std::string::npos) << shown[0];
    ExpectShown(shown[0], c.shown);
    EXPECT_NE(shown[0].find("71431: Split in Words\n"), std::string::npos) << shown[0];
  }
}

// Size and spacing typed on the text page are one edit each, clamped where
// the page clamps: pdftotext finds the word at its new size, and Undo gives
// back the objects as they were saved before.
TEST_F(PlugHostInspector, TextPageChangesSizeAndSpacingAsOneEdit) {
  struct Case {
    const char* name;
    const char* step;
    double height;  // of the word's box after the edit, as pdftotext reads it (0: not judged)
    const char* content;  // what the edited content stream holds (empty: not judged)
    const char* edit;     // the edit's name in the Undo and Redo items
  } cases[] = {
      {"size 12", "71405:12", 12 * 1.15, "", "Point Size"},
      {"size 0.5 gives 1", "71405:0.5", 1 * 1.15, "", "Point Size"},
      {"character spacing 0.5", "71422:0.5", 0, "0.5 Tc", "Character Spacing"},
      {"word spacing 2", "71425:2", 0, "2 Tw", "Word Spacing"},
  };
  const std::string original = OnePage("BT /F1 24 Tf 72 300 Td (Inspector text) Tj ET",
                                       "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
  Write(Input(), original);
  const std::string at = WordMiddle(Input(), "Inspector");
  ASSERT_FALSE(at.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Input(), original);
    const std::string open = "open " + Input() + " doc\n" + kSelectTool + "click " + at + "\nidle\n" +
                             "panel inspector 71002=2\npanel inspector " + c.step + "\nidle\n";
    const PlugHostResult r =
        RunScript("open " + Input() + " doc\nsave " + Path("before.pdf") + "\nclose discard\n" + kShowInspector +
                  open + "menus Edit\nsave " + Path("edited.pdf") + "\nclose discard\n" + open +
                  "menu KWEL:Dorvane_Undo\nmenus Edit\nsave " + Path("undone.pdf") + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectEditItems(r.out, c.edit);
    const std::string content = QdfText(Path("edited.pdf"), Path("edited-qdf.pdf"));
    EXPECT_NE(content.find(c.content), std::string::npos) << content;
    if (c.height > 0) {
      const std::string boxes = ToolOutput("pdftotext -bbox '" + Path("edited.pdf") + "' - 2>/dev/null");
      std::smatch box;
      ASSERT_TRUE(std::regex_search(boxes, box, std::regex(R"re(yMin="([-\d.]+)" xMax="[-\d.]+" yMax="([-\d.]+)">Inspector)re")))
          << boxes;
      EXPECT_NEAR(std::stod(box[2]) - std::stod(box[1]), c.height, c.height * 0.2);
    }
    EXPECT_EQ(Normalised(Path("undone.pdf"), Path("undone-qdf.pdf")), Normalised(Path("before.pdf"), Path("before-qdf.pdf")));
  }
}

// The position page: the box of the selection in points, and for one image
// its aspect ratio and angle; a selection that cannot be resized (a line
// without width, a matrix without extent) shows no ratio and refuses the
// entry, leaving the document as it was.
TEST_F(PlugHostInspector, PositionPageShowsTheBoxAndRefusesCollapsedSelections) {
  struct Case {
    const char* name;
    std::string content;
    const char* click;  // where the object is clicked (empty: Select All)
    const char* step;   // after showing the values
    std::vector<std::string> shown;
    std::vector<int> absent;
    bool changes;  // whether the step changes the document
  } cases[] = {
      {"a rectangle", "0 0 1 rg 100 100 200 100 re f", "200 150", "71723:400",
       {"71722: 100.00", "71732: 100.00", "71723: 200.00", "71733: 100.00", "71724: 300.00", "71734: 200.00",
        "71725: pt", "71735: pt"},
       {71752, 71762},
       true},
      {"a rectangle given no width", "0 0 1 rg 100 100 200 100 re f", "200 150", "71723:0", {"71723: 200.00"}, {},
       false},
      {"a scale of 0 %", "0 0 1 rg 100 100 200 100 re f", "200 150", "71772:0,71771", {}, {}, false},
      {"an image placed by (200 0 0 100 350 500)", "q 200 0 0 100 350 500 cm /Im1 Do Q", "450 550", "71752:1",
       {"71752: 0.500", "71762: 0.00", "71722: 350.00", "71732: 500.00"},
       {},
       true},
      {"a line without width", "0 w 400 100 m 400 300 l S", "400 200", "71723:50", {"71723: 0.00"}, {71752}, false},
      // An image drawn as a line cannot be clicked: everything is selected.
      {"an image whose matrix has no first column", "q 0 0 50 100 350 500 cm /Im1 Do Q", "", "71752:1", {},
       {71752, 71762},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The image is an indirect stream: object 6 of the file.
    const std::string pdf = HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /XObject << /Im1 5 0 R "
        ">> >> >>",
        StreamObject("", c.content),
        StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                     std::string("\0\xFF\xFF\0", 4)),
    });
    Write(Input(), pdf);
    const PlugHostResult r = RunScript("open " + Input() + " doc\nsave " + Path("before.pdf") + "\n" + kShowInspector +
                                       kSelectTool + (*c.click ? "click " + std::string(c.click) + "\nidle\n" : std::string(kInspectorSelectAll)) +
                                       "panel inspector 71002=5\n" +
                                       "panel inspector " + c.step + "\nidle\nmenus\nsave " + Path("after.pdf") +
                                       "\ndialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> shown = PanelRecords(r.out);
    ASSERT_EQ(shown.size(), 2u) << r.out;
    EXPECT_NE(shown[0].find("71001: 1 "), std::string::npos) << shown[0];
    ExpectShown(shown[0], c.shown, c.absent);
    // A refused entry changes nothing and leaves nothing to undo.
    EXPECT_EQ(r.out.find("KWEL:Dorvane_Undo  \"Can't Undo\"") == std::string::npos, c.changes) << r.out;
    EXPECT_EQ(Normalised(Path("after.pdf"), Path("after-qdf.pdf")) == Normalised(Path("before.pdf"), Path("before-qdf.pdf")),
              !c.changes);
  }
}

// Moves, resizes, rotations and flips from the position page, each one edit
// of the selected rectangle (100, 100)-(300, 200): the box poppler draws it
// in afterwards, and Undo gives back the objects as they were saved before.
TEST_F(PlugHostInspector, PositionPageTransformsTheSelectionAsOneEdit) {
  struct Case {
    const char* name;
    const char* step;
    std::vector<int> box;  // left, bottom, right, top as drawn
    const char* undoTitle;
  } cases[] = {
      {"left typed as 150", "71722:150", {150, 100, 350, 200}, "Undo Change Position"},
      {"right typed as 350", "71724:350", {150, 100, 350, 200}, "Undo Change Position"},
      {"top typed as 300", "71734:300", {100, 200, 300, 300}, "Undo Change Position"},
      {"width typed as 400", "71723:400", {100, 100, 500, 200}, "Undo Resize"},
      {"height typed as 50", "71733:50", {100, 100, 300, 150}, "Undo Resize"},
      {"200 %", "71774", {0, 50, 400, 250}, "Undo Resize"},
      {"scale 50 %", "71772:50,71771", {150, 125, 250, 175}, "Undo Resize"},
      {"rotated left", "71784", {150, 50, 250, 250}, "Undo Rotate"},
      {"rotated by 90 typed", "71782:-90,71781", {150, 50, 250, 250}, "Undo Rotate"},
      {"flipped horizontally", "71791", {100, 100, 300, 200}, "Undo Flip"},
  };
  const std::string original = OnePage("0 0 1 rg 100 100 200 100 re f");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Input(), original);
    const std::string open = "open " + Input() + " doc\n" + kSelectTool + "click 200 150\nidle\n" +
                             "panel inspector 71002=5\npanel inspector " + c.step + "\nidle\n";
    const PlugHostResult r =
        RunScript("open " + Input() + " doc\nsave " + Path("before.pdf") + "\nclose discard\n" + kShowInspector +
                  open + "menus\nsave " + Path("edited.pdf") + "\nclose discard\n" + open + "menu KWEL:Dorvane_Undo\n" +
                  "save " + Path("undone.pdf") + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"" + std::string(c.undoTitle) + "\""), std::string::npos) << r.out;
    const std::vector<int> drawn = InkBox(Path("edited.pdf"), Path("edited"));
    ASSERT_EQ(drawn.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(drawn[i], c.box[i], 1) << i;
    EXPECT_EQ(Normalised(Path("undone.pdf"), Path("undone-qdf.pdf")), Normalised(Path("before.pdf"), Path("before-qdf.pdf")));
  }
}

// The image attributes page: size and resolution as pdfimages reads them,
// filters and compression, channels and colour space with its details, the
// spot colours of a DeviceN image stepped through; an image whose box has
// no extent shows its resolution as unknown.
TEST_F(PlugHostInspector, ImageAttributesPageShowsTheImage) {
  const std::string spot = "[/Separation /Varnish /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                           "/C1 [0.2 0.4 0.6 0] /N 1 >>]";
  struct Case {
    const char* name;
    std::string pdf;
    const char* steps;
    bool judgedByPdfimages;
    std::vector<std::string> shown;
    std::vector<int> absent;
  } cases[] = {
      {"80 x 60 samples over 40 x 30 points", ImagePage("40 0 0 30 100 500", "/DeviceGray", 1), "", true,
       {"71503: 80 x 60", "71508: 144 x 144", "71528: None", "71526: 100.0 % of Original Size", "71513: 8",
        "71515: Regular", "71517: 1", "71519: No", "71521: Gray"},
       {71581}},
      {"the same turned by 90 degrees", ImagePage("0 40 -30 0 200 500", "/DeviceGray", 1), "", true,
       {"71508: 144 x 144"},
       {}},
      {"a JPEG CMYK image", DV_TEST_DATA_DIR "/platform/host/corpus/imagemagick-cmyk-jpeg.pdf", "", true,
       {"71503: 120 x 90", "71508: 72 x 72", "71528: JPEG", "71517: 4", "71521: CMYK"},
       {}},
      {"a spot colour image", ImagePage("40 0 0 30 100 500", spot, 1), "", false,
       {"71521: 1 Spot Color (Monotone)", "71581: Spot Color Name: Varnish", "71533: 20.0", "71535: 40.0",
        "71537: 60.0", "71539: 0.0"},
       {71585}},
      {"a DeviceN image of Cyan, None and a spot colour",
       ImagePage("40 0 0 30 100 500", "[/DeviceN [/Cyan /None /Gold] /DeviceCMYK 6 0 R]", 3), "", false,
       {"71521: 2 Spot Colors (Duotone)", "71581: Spot Color Name: Cyan", "71591: 1", "71593: 2"},
       {}},
      {"the DeviceN image's next spot colour", ImagePage("40 0 0 30 100 500", "[/DeviceN [/Cyan /None /Gold] /DeviceCMYK 6 0 R]", 3),
       "71595", false,
       {"71581: Spot Color Name: Gold", "71591: 2"},
       {}},
      {"the DeviceN image's next, then previous spot colour",
       ImagePage("40 0 0 30 100 500", "[/DeviceN [/Cyan /None /Gold] /DeviceCMYK 6 0 R]", 3), "71595,71594", false,
       {"71581: Spot Color Name: Cyan", "71591: 1"},
       {}},
      {"an image whose box has no width", ImagePage("0 0 0 100 350 500", "/DeviceGray", 1), "", false,
       {"71503: 80 x 60"},
       {71508}},
      // Shown without decoding the samples, which the host cannot.
      {"a JPEG 2000 image", DV_TEST_DATA_DIR "/e2e/fixtures/img2pdf-jpx.pdf", "", true,
       {"71503: 24 x 16", "71528: JPEG2000", "71526: 27.7 % of Original Size", "71513: 8", "71517: 3",
        "71521: RGB"},
       {}},
      // Without ColorSpace and BitsPerComponent: the JPEG 2000 header gives them.
      {"a JPEG 2000 image that leaves its space to its data",
       DV_TEST_DATA_DIR "/e2e/fixtures/img2pdf-jpx-header-space.pdf", "", true,
       {"71503: 24 x 16", "71528: JPEG2000", "71526: 27.7 % of Original Size", "71513: 8", "71517: 3",
        "71519: No", "71521: RGB"},
       {}},
      {"a 16-bit image", DV_TEST_DATA_DIR "/e2e/fixtures/img2pdf-rgb16.pdf", "", true,
       {"71503: 24 x 16", "71528: ZIP", "71526: 4.0 % of Original Size", "71513: 16", "71517: 3"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pdf = c.pdf;
    if (pdf.rfind("%PDF", 0) == 0) {
      Write(Input(), pdf);
      pdf = Input();
    }
    const std::string steps = *c.steps ? std::string("panel inspector ") + c.steps + "\n" : std::string();
    const PlugHostResult r = RunScript("open \"" + pdf + "\"\n" + kShowInspector + kSelectTool + kInspectorSelectAll +
                                       "panel inspector 71002=3\n" + steps + "panel inspector draw:" +
                                       Path("image.png") + "\ndialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> shown = PanelRecords(r.out);
    ASSERT_FALSE(shown.empty()) << r.out;
    const std::string& texts = shown.back();
    EXPECT_NE(texts.find("71001: 1 Image Selected\n"), std::string::npos) << texts;
    ExpectShown(texts, c.shown, c.absent);
    if (c.judgedByPdfimages) {
      // The same size and resolution as pdfimages reads them.
      const std::vector<std::string> columns = FirstImageColumns(pdf);
      ASSERT_EQ(columns.size(), 8u);
      EXPECT_NE(texts.find("71503: " + columns[0] + " x " + columns[1] + "\n"), std::string::npos) << texts;
      EXPECT_NE(texts.find("71508: " + columns[6] + " x " + columns[7] + "\n"), std::string::npos) << texts;
      EXPECT_NE(texts.find("71513: " + columns[4] + "\n"), std::string::npos) << texts;
      // The compressed size against the decoded one as pdfimages rounds it.
      const std::string ratio = FirstImageRatio(pdf);
      const size_t shown = texts.find("71526: ");
      ASSERT_NE(shown, std::string::npos) << texts;
      const double percent = std::stod(texts.substr(shown + 7));
      EXPECT_NEAR(percent, std::stod(ratio), ratio.find('.') == std::string::npos ? 0.5 : 0.05) << ratio;
    }
  }
}

// The position page's unit captions name the unit of its values whether or
// not anything is selected: points, before and after a selection (without
// one they once kept the layout's "mm").
TEST_F(PlugHostInspector, PositionPageCaptionsNameTheUnitWithAndWithoutASelection) {
  Write(Input(), ShapesAndText());
  const PlugHostResult r = RunScript("open " + Input() + " doc\n" + kShowInspector + kSelectTool +
                                     "panel inspector 71002=5\nclick 150 650\nidle\npanel inspector 71002=5\n"
                                     "dialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::vector<std::string> shown = PanelRecords(r.out);
  ASSERT_EQ(shown.size(), 2u) << r.out;
  ExpectShown(shown[0], {"71725: pt", "71735: pt"}, {});
  EXPECT_EQ(shown[0].find("71722: 50.00"), std::string::npos) << shown[0];
  ExpectShown(shown[1], {"71722: 50.00", "71732: 600.00", "71725: pt", "71735: pt"}, {});
}
