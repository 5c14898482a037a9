// The Object panel's Prepress and Statistics tabs through plughost, with
// both plug-ins loaded: the summary of the selected objects' graphics-state
// attributes, the overprint page, whose buttons switch overprint and the
// overprint mode of the selection as one edit each (judged by poppler's
// render with overprint simulated, Undo and Redo by the saved files), and
// the counts of what the selection or the page is made of, compared with
// what pdfimages and pdftotext read.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostInspector.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

using namespace inspector_test;

namespace {
// The Prepress tab, then one of its own tabs (0 Summary, 1 Overprint).
std::string PrepressTab(int tab) { return "71002=4,71602=" + std::to_string(tab); }

// A value control's line in the control tree: its value, and whether it is
// enabled.
struct ControlState {
  int value;
  bool enabled;
};
ControlState StateOf(const std::string& tree, int id) {
  const std::string line = ControlLine(tree, id);
  const size_t at = line.find(" value=");
  EXPECT_NE(at, std::string::npos) << id << "\n" << tree;
  if (at == std::string::npos) return {-1, false};
  return {std::stoi(line.substr(at + 7)), line.find(" disabled") == std::string::npos};
}

// Graphics states: overprinting fills, strokes with stroke adjustment,
// halftones that name themselves, smoothness, transfer and black generation.
const char* kStates =
    "<< /ExtGState << /Op << /op true /OP false >> /OpOne << /op true /OPM 1 >> /Sa << /SA true /OP false >> "
    "/Ht1 << /HT << /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round /HalftoneName (First) >> >> "
    "/Ht2 << /HT << /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round /HalftoneName (Second) >> >> "
    "/Sm5 << /SM 0.5 >> /Sm2 << /SM 0.25 >> "
    "/Tr << /TR /Identity /BG << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> /UCR /Default >> >> >>";
}  // namespace

// The summary page over selections of several graphics states: each line
// shows what every painted object agrees on, "-" where they differ or
// nothing is set, the halftone's own name when all name themselves.
TEST_F(PlugHostInspector, SummaryShowsWhatTheSelectedObjectsShare) {
  struct Case {
    const char* name;
    const char* content;
    bool selectAll;
    std::vector<std::string> shown;
  } cases[] = {
      // What the graphics state does not set shows as not set.
      {"a filled path whose fill overprints", "0 0 1 rg /Op gs 100 100 200 100 re f", true,
       {"71621: On", "71622: -", "71623: -", "71624: -", "71625: -", "71626: -", "71627: -", "71628: -"}},
      {"a stroked path without a graphics state", "0 0 1 RG 4 w 100 100 m 300 100 l S", true,
       {"71621: -", "71622: -", "71623: -", "71624: -", "71625: -", "71626: -", "71627: -", "71628: -"}},
      {"a stroked path with stroke adjustment", "/Sa gs 0 0 1 RG 4 w 100 100 m 300 100 l S", true,
       // Its OP false is the default every state is completed with: not set.
       {"71621: -", "71622: -", "71623: On"}},
      {"a stroked path with stroke adjustment, then a filled path",
       "q /Sa gs 0 0 1 RG 4 w 100 100 m 300 100 l S Q 1 0 0 rg 100 300 200 100 re f", true,
       {"71623: -", "71622: -"}},
      {"two paths whose halftones name themselves",
       "q /Ht1 gs 1 0 0 rg 100 100 200 100 re f Q q /Ht2 gs 1 0 0 rg 100 300 200 100 re f Q", true,
       {"71625: Second"}},
      {"a smoothness of 0.5 on both paths",
       "/Sm5 gs 1 0 0 rg 100 100 200 100 re f 100 300 200 100 re f", true, {"71628: 0.50"}},
      {"differing smoothness",
       "q /Sm5 gs 1 0 0 rg 100 100 200 100 re f Q q /Sm2 gs 1 0 0 rg 100 300 200 100 re f Q", true,
       {"71628: -"}},
      {"transfer, black generation and undercolour removal", "/Tr gs 1 0 0 rg 100 100 200 100 re f", true,
       {"71624: Identity", "71626: Custom Function", "71627: Default"}},
      {"nothing selected", "/Op gs 1 0 0 rg 100 100 200 100 re f", false,
       {"71621: -", "71622: -", "71623: -", "71624: -", "71625: -", "71626: -", "71627: -", "71628: -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Input(), OnePage(c.content, kStates));
    const PlugHostResult r = RunScript("open " + Input() + "\n" + kShowInspector + kSelectTool +
                                       (c.selectAll ? kInspectorSelectAll : "idle\n") + "panel inspector " + PrepressTab(0) +
                                       ",draw:" + Path("summary.png") + "\ndialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("BOB Parser Error"), std::string::npos) << r.out;
    const std::vector<std::string> shown = PanelRecords(r.out);
    ASSERT_EQ(shown.size(), 1u) << r.out;
    EXPECT_NE(shown[0].find("71602: Summary\n"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("71620: Smoothness:\n"), std::string::npos) << shown[0];
    ExpectShown(shown[0], c.shown);
    const std::pair<int, int> size = PngSize(Read(Path("summary.png")));
    EXPECT_GE(size.first, 440);
  }
  // The smoothness as qpdf reads it from the file is the one shown.
  EXPECT_NE(ToolOutput("qpdf --show-object=3 '" + Input() + "' 2>&1").find("/SM 0.5"), std::string::npos);
}

// A page of pdfTeX, whose content sets no graphics-state parameter: the
// summary of all its objects shows every line as not set.
TEST_F(PlugHostInspector, SummaryOfAPdfTexPageShowsNothingSet) {
  const PlugHostResult r = RunScript("open \"" DV_TEST_DATA_DIR "/e2e/fixtures/manual-page.pdf\"\n" +
                                     std::string(kShowInspector) + kSelectTool + kInspectorSelectAll +
                                     "panel inspector " + PrepressTab(0) + "\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> shown = PanelRecords(r.out);
  ASSERT_EQ(shown.size(), 1u) << r.out;
  ExpectShown(shown[0], {"71621: -", "71622: -", "71623: -", "71624: -", "71625: -", "71626: -", "71627: -",
                         "71628: -"});
}

// The overprint page's buttons by the selection: the fill and stroke
// buttons enabled where overprint can be set and checked where all
// overprint; the mode buttons enabled while an object overprints, checked
// where all overprinting objects share their mode.
TEST_F(PlugHostInspector, OverprintPageShowsTheSelectionsOverprint) {
  struct Case {
    const char* name;
    const char* content;
    ControlState fill, stroke, standard, illustrator;
  } cases[] = {
      {"a filled path whose fill overprints", "0 0 1 rg /Op gs 100 100 200 100 re f",
       {1, true}, {0, false}, {1, true}, {0, true}},
      {"two fills of different colours, both overprinting",
       "/Op gs 0 0 1 rg 100 100 200 100 re f 1 0 0 rg 100 300 200 100 re f",
       {1, true}, {0, false}, {1, true}, {0, true}},
      {"one overprinting fill and one that does not",
       "q /Op gs 0 0 1 rg 100 100 200 100 re f Q 1 0 0 rg 100 300 200 100 re f",
       {0, true}, {0, false}, {1, true}, {0, true}},
      {"overprinting fills of overprint modes 0 and 1",
       "q /Op gs 0 0 1 rg 100 100 200 100 re f Q q /OpOne gs 1 0 0 rg 100 300 200 100 re f Q",
       {1, true}, {0, false}, {0, true}, {0, true}},
      {"a stroked path that does not overprint", "/Sa gs 0 0 1 RG 4 w 100 100 m 300 100 l S",
       {0, false}, {0, true}, {0, false}, {0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r = ShowSelection(OnePage(c.content, kStates), PrepressTab(1) + ",draw:" + Path("op.png"),
                                           "dialogs controls\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string tree = r.out.substr(r.out.rfind("panel dialog "));
    EXPECT_NE(tree.find("\"Standard Overprint Mode (OPM 0)\""), std::string::npos) << tree;
    const std::pair<ControlState, int> expected[] = {
        {c.fill, 71655}, {c.stroke, 71658}, {c.standard, 71661}, {c.illustrator, 71662}};
    for (const auto& [state, id] : expected) {
      const ControlState shown = StateOf(tree, id);
      EXPECT_EQ(shown.enabled, state.enabled) << id << ": " << ControlLine(tree, id);
      if (state.enabled) {
        EXPECT_EQ(shown.value, state.value) << id << ": " << ControlLine(tree, id);
      }
    }
  }
}

namespace {
// A cyan square under a magenta one that overlaps it, the magenta's
// graphics state named: /Op overprints its fill (in overprint mode 1, so
// that its zero cyan leaves the cyan below), /Off does not, /OpZero
// overprints in mode 0, which knocks the cyan out all the same.
std::string CyanUnderMagenta(const std::string& magentaState) {
  return OnePage("q 1 0 0 0 k 100 400 200 200 re f Q q " + magentaState + " 0 1 0 0 k 200 300 200 200 re f Q",
                 "<< /ExtGState << /Op << /op true /OPM 1 >> /Off << /op false /OPM 1 >> /OpZero << /op true >> "
                 ">> >>");
}

// A PNG file's pixels, read with cairo; empty when it cannot be read.
HostRgbImage ReadPngRgb(const std::string& path) {
  HostRgbImage image;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const unsigned char* bytes = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const uint32_t pixel = *reinterpret_cast<const uint32_t*>(bytes + y * stride + x * 4);
        image.rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        image.rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        image.rgb.push_back(static_cast<unsigned char>(pixel));
      }
  }
  cairo_surface_destroy(surface);
  return image;
}

// The colour poppler draws in the overlap (250, 450 on the page), with
// overprint simulated: blue where the magenta overprints the cyan.
std::vector<int> OverlapColor(const std::string& pdf, const std::string& prefix) {
  ToolOutput("pdftoppm -overprint -png -r 72 -f 1 -l 1 -singlefile '" + pdf + "' '" + prefix + "' 2>&1");
  const HostRgbImage page = ReadPngRgb(prefix + ".png");
  if (page.width < 300) return {};
  const unsigned char* p = page.At(250, 842 - 450);
  return {p[0], p[1], p[2]};
}
bool IsBlue(const std::vector<int>& rgb) { return rgb.size() == 3 && rgb[0] < 90 && rgb[1] < 90 && rgb[2] > 110; }
bool IsMagenta(const std::vector<int>& rgb) { return rgb.size() == 3 && rgb[0] > 180 && rgb[1] < 60 && rgb[2] > 100; }
}  // namespace

// Overprint switched on the overprint page is one edit of the selection:
// the fill button over a selection whose fills disagree sets overprint on
// for all (poppler then mixes the overlap), the stroke button leaves the
// fills alone, the mode button sets the mode. Undo gives back the objects
// as they were saved before, Redo the edited page again.
TEST_F(InspectorPaletteRun, OverprintPageChangesTheSelectionAsOneEdit) {
  struct Case {
    const char* name;
    const char* magentaState;
    const char* step;
    bool blueAfter;        // the overlap as poppler draws the edited file
    const char* keyAfter;  // in the edited file's objects
  } cases[] = {
      {"fill overprint over mixed fills", "/Op gs", "71655", true, "/op true"},
      {"fill overprint of an overprinting magenta taken off", "/Op gs", "71655", false, "/op false"},
      {"fill overprint set where no fill overprinted", "/Off gs", "71655", true, "/op true"},
      {"the Illustrator overprint mode", "/OpZero gs", "71662", true, "/OPM 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = CyanUnderMagenta(c.magentaState);
    Write(Input(), original);
    const std::vector<int> before = OverlapColor(Input(), Path("original"));
    ASSERT_EQ(IsBlue(before), std::string(c.magentaState) == "/Op gs");
    // Both squares selected for the mixed case, the magenta alone otherwise.
    const bool both = std::string(c.name).find("mixed") != std::string::npos;
    const std::string select = both ? std::string(kInspectorSelectAll) : "click 350 350\nidle\n";
    const PlugHostResult r = EditUndoRedo(original, PrepressTab(1) + "\npanel inspector " + c.step, select);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(std::string(c.step) == "71662" ? "\"Undo Change Overprint Mode\"" : "\"Undo Overprint\""),
              std::string::npos)
        << r.out;
    const std::vector<int> edited = OverlapColor(Path("edited.pdf"), Path("edited"));
    EXPECT_EQ(IsBlue(edited), c.blueAfter) << edited.size();
    if (!c.blueAfter) {
      EXPECT_TRUE(IsMagenta(edited));
    }
    EXPECT_NE(QdfText(Path("edited.pdf"), Path("edited-qdf.pdf")).find(c.keyAfter), std::string::npos);
    int status = -1;
    ToolOutput("qpdf --check '" + Path("edited.pdf") + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Normalised(Path("undone.pdf"), Path("undone-qdf.pdf")),
              Normalised(Path("before.pdf"), Path("before-qdf.pdf")));
    // Redo: the edited objects again, in another order of their numbers.
    auto objects = [](std::string normal) {
      return std::regex_replace(normal, std::regex("%% Original object ID: [0-9]+ 0\n"), "");
    };
    EXPECT_EQ(objects(Normalised(Path("redone.pdf"), Path("redone-qdf.pdf"))),
              objects(Normalised(Path("edited.pdf"), Path("edited-qdf2.pdf"))));
  }
}

namespace {
// A page of two sub-paths (a rectangle of 4 anchor points and a zigzag of
// 10), a line of two text runs in two fonts, an 8-bit RGB image of 100 x 50
// samples and three shadings.
std::string CountedPage() {
  const std::string content =
      "1 0 0 rg 50 600 200 100 re f\n"
      "0 0 1 RG 50 400 m 100 420 l 150 400 l 200 420 l 250 400 l 300 420 l 350 400 l 400 420 l 450 400 l 500 420 l S\n"
      "q 100 0 0 50 50 100 cm /Im1 Do Q\n"
      "BT /F1 24 Tf 52 300 Td (Inspector) Tj /F2 24 Tf (Counts) Tj ET\n"
      "/Sh1 sh /Sh1 sh /Sh1 sh\n";
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
      "/F2 6 0 R >> /XObject << /Im1 7 0 R >> /Shading << /Sh1 8 0 R >> >> >>",
      StreamObject("", content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
      StreamObject("/Type /XObject /Subtype /Image /Width 100 /Height 50 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                   std::string(15000, '\x80')),
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [400 100 500 200] /Function << /FunctionType 2 /Domain [0 1] "
      "/C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>",
  });
}

// The decoded size of the first image as pdfimages lists it: width x height
// x components x bits per component / 8.
long ListedImageBytes(const std::string& pdf) {
  std::istringstream list(ToolOutput("pdfimages -list '" + pdf + "' 2>/dev/null"));
  std::string line;
  for (int n = 0; std::getline(list, line); ++n) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (n >= 2 && w.size() >= 8) return std::stol(w[3]) * std::stol(w[4]) * std::stol(w[6]) * std::stol(w[7]) / 8;
  }
  return -1;
}
}  // namespace

// The statistics tab over the page and over selections: the page's counts
// with nothing selected, the clicked zigzag alone, the two text runs (their
// bytes as pdftotext reads the line), the image's bytes as pdfimages lists
// them; Select All, Deselect All and Expand Selection change the selection
// the tab counts.
TEST_F(PlugHostInspector, StatisticsCountThePageOrTheSelection) {
  Write(Input(), CountedPage());
  const long imageBytes = ListedImageBytes(Input());
  ASSERT_EQ(imageBytes, 15000);
  std::string words = ToolOutput("pdftotext -layout '" + Input() + "' - 2>/dev/null");
  ASSERT_NE(words.find("InspectorCounts"), std::string::npos) << words;
  const std::string textBytes = std::to_string(std::string("InspectorCounts").size());
  const std::string image = std::to_string(imageBytes);
  struct Step {
    const char* name;
    std::string steps;
    std::vector<std::string> shown;
    std::vector<int> enabled, disabled;
  } steps[] = {
      {"nothing selected", "idle\n",
       {"71001: No Objects Selected", "71825: Graphics on Page", "71804: 14", "71805: 10", "71808: " + textBytes,
        "71809: 9", "71812: " + image, "71813: " + image, "71816: 3", "71817: -"},
       {71819}, {71820, 71821}},
      {"the zigzag clicked", "click 275 410\nidle\n",
       {"71001: 1 Path Selected", "71825: Graphics in Selection", "71804: 10", "71805: 10", "71808: 0",
        "71812: 0", "71816: 0"},
       {71819, 71820, 71821}, {}},
      {"the first run clicked, then Expand Selection", "click 80 308\nidle\npanel inspector 71821\nidle\n",
       {"71001: 2 Textlines Selected", "71825: Graphics in Selection", "71808: " + textBytes, "71809: 9",
        "71804: 0"},
       {71821}, {}},
      {"Select All", "panel inspector 71819\nidle\n",
       {"71825: Graphics in Selection", "71804: 14", "71812: " + image, "71816: 3"}, {71820}, {}},
      {"Select All, then Deselect All", "panel inspector 71819\nidle\npanel inspector 71820\nidle\n",
       {"71001: No Objects Selected", "71825: Graphics on Page", "71804: 14"}, {}, {71820, 71821}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const PlugHostResult r = RunScript("open " + Input() + "\n" + kShowInspector + kSelectTool +
                                       "idle\npanel inspector 71002=6\n" + s.steps + "panel inspector draw:" +
                                       Path("statistics.png") + "\ndialogs\necho -- controls\ndialogs controls\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("BOB Parser Error"), std::string::npos) << r.out;
    const size_t controls = r.out.find("-- controls");
    ASSERT_NE(controls, std::string::npos) << r.out;
    const std::string tree = r.out.substr(r.out.rfind("panel dialog "));
    const std::vector<std::string> shown = PanelRecords(r.out.substr(0, controls));
    ASSERT_FALSE(shown.empty()) << r.out;
    ExpectShown(shown.back(), s.shown);
    for (int id : s.enabled) EXPECT_TRUE(StateOf(tree, id).enabled) << id << ": " << ControlLine(tree, id);
    for (int id : s.disabled) EXPECT_FALSE(StateOf(tree, id).enabled) << id << ": " << ControlLine(tree, id);
    EXPECT_GE(PngSize(Read(Path("statistics.png"))).first, 440);
  }
}
