// The Object panel's Prepress tab through plughost, with both plug-ins
// loaded: the summary of the selected objects' graphics-state attributes,
// and the overprint page, whose buttons switch overprint and the overprint
// mode of the selection as one edit each. The edits are judged by poppler's
// render with overprint simulated, and Undo and Redo by the saved files.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/InspectorScript.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/ToolOutput.h"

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
      // The page's graphics state names the device's own functions.
      {"a filled path whose fill overprints", "0 0 1 rg /Op gs 100 100 200 100 re f", true,
       {"71621: On", "71622: -", "71623: -", "71624: Default", "71625: Default", "71626: Default",
        "71627: Default", "71628: -"}},
      {"a stroked path with stroke adjustment", "/Sa gs 0 0 1 RG 4 w 100 100 m 300 100 l S", true,
       {"71621: -", "71622: Off", "71623: On"}},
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
                                       (c.selectAll ? kSelectAll : "idle\n") + "panel inspector " + PrepressTab(0) +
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
TEST_F(PlugHostInspector, OverprintPageChangesTheSelectionAsOneEdit) {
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
    const std::string select = both ? std::string(kSelectAll) : "click 350 350\nidle\n";
    const std::string open = "open " + Input() + " doc\n" + kSelectTool + select + "panel inspector " +
                             PrepressTab(1) + "\npanel inspector " + c.step + "\nidle\n";
    const PlugHostResult r = RunScript(
        "open " + Input() + " doc\nsave " + Path("before.pdf") + "\nclose discard\n" + kShowInspector + open +
        "menus Edit\nsave " + Path("edited.pdf") + "\nclose discard\n" + open + "menu KWEL:Dorvane_Undo\nsave " +
        Path("undone.pdf") + "\nclose discard\n" + open + "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " +
        Path("redone.pdf") + "\nclose discard\n");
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
