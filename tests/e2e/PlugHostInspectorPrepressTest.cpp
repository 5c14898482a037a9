// The prepress pane's halftone, OPI, duplicate and transparency pages
// through plughost with both plug-ins loaded, on real pages: what they show
// of the selected objects as qpdf reads the file, and their changes, each
// one edit that Undo takes back (judged by pdftoppm and qpdf).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostInspector.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

using namespace inspector_test;

namespace {
// The prepress tab of the Object panel and, with a tab counted from 0, one
// of its pages.
constexpr const char* kPrepress = "71002=4,71602=";

// One page with the content, the resources and further objects from
// object 5 on.
std::string Page(const std::string& content, const std::string& resources,
                 const std::vector<std::string>& more = {}) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources " + resources + " >>",
      StreamObject("", content),
  };
  objects.insert(objects.end(), more.begin(), more.end());
  return HandWrittenPdf(objects);
}

// Two red rectangles, each under its own graphics state.
std::string TwoRectangles(const std::string& gs1, const std::string& gs2) {
  return Page("/GS1 gs 1 0 0 rg 50 600 200 100 re f /GS2 gs 1 0 0 rg 300 600 200 100 re f",
              "<< /ExtGState << /GS1 << /Type /ExtGState " + gs1 + " >> /GS2 << /Type /ExtGState " + gs2 +
                  " >> >> >>");
}

// A type 1 halftone named "Screen A" and the Identity transfer.
std::string Screen(const std::string& frequency) {
  return "/HT << /Type /Halftone /HalftoneType 1 /Frequency " + frequency +
         " /Angle 45 /SpotFunction /Round /AccurateScreens true /HalftoneName (Screen A) >> /TR /Identity";
}

// A form XObject carrying OPI comments over a small gray image.
std::string FormWithOpi(const std::string& opi) {
  return Page("q 0.4 0 0 0.4 100 500 cm /Fm1 Do Q", "<< /XObject << /Fm1 5 0 R >> >>",
              {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 400 300] /Resources << /XObject << /Im1 6 0 R "
                            ">> >> /OPI << " + opi + " >>",
                            "q 400 0 0 300 0 0 cm /Im1 Do Q"),
               StreamObject("/Type /XObject /Subtype /Image /Width 4 /Height 3 /ColorSpace /DeviceGray "
                            "/BitsPerComponent 8",
                            std::string(12, '\x40'))});
}
constexpr const char* kOpi13 =
    "/1.3 << /Type /OPI /Version 1.3 /F (hires.tif) /CropRect [0 0 400 300] /Position [0 0 0 300 400 300 400 0] "
    "/Size [400 300] /ColorType /Process >>";
constexpr const char* kOpi20 =
    "/2.0 << /Type /OPI /Version 2.0 /F (hires2.tif) /Size [400 300] /CropRect [0 0 400 300] >>";

// The colour poppler draws at a point of the page (in points from the
// bottom left corner).
std::vector<int> ColorAt(const std::string& pdf, const std::string& prefix, int x, int y) {
  const HostRgbImage page = PopplerRender(pdf, 1, 72, prefix);
  if (page.width <= x || page.height <= 842 - y) return {};
  const unsigned char* p = page.At(x, 842 - y);
  return {p[0], p[1], p[2]};
}

// qpdf's normal form without its notes of the objects' numbers in the file
// it read.
std::string WithoutObjectNotes(const std::string& qdf) {
  std::istringstream in(qdf);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("%% Original object ID", 0) != 0) kept += line + "\n";
  return kept;
}

class PlugHostInspectorPrepress : public InspectorPaletteRun {};

struct ShownCase {
  const char* name;
  std::string pdf;
  const char* steps;
  std::vector<std::string> shown;
  std::vector<int> absent, enabled, disabled;
  std::string select = kInspectorSelectAll;
};

}  // namespace

// Each case's page opened, its selection made, the prepress tab and the
// case's steps run: the lines shown, the controls absent, enabled and
// disabled, and the palette drawn.
class PlugHostInspectorPrepressShown : public PlugHostInspectorPrepress {
 protected:
  void Check(const ShownCase& c) {
    SCOPED_TRACE(c.name);
    Write(Input(), c.pdf);
    const Palette p = Show(std::string(kPrepress) + c.steps + ",draw:" + Path("page.png"), c.select);
    ASSERT_EQ(p.run.exitCode, 0) << p.run.out << p.run.err;
    EXPECT_EQ(p.run.out.find("step "), std::string::npos) << p.run.out;
    ExpectShown(p.texts, c.shown, c.absent);
    for (int id : c.enabled) EXPECT_TRUE(IsShownAndEnabled(p.tree, id)) << id << "\n" << p.tree;
    for (int id : c.disabled) EXPECT_NE(ControlLine(p.tree, id).find(" disabled"), std::string::npos) << id;
    const std::pair<int, int> size = PngSize(Read(Path("page.png")));
    EXPECT_GE(size.first, 440);
  }
};

// The halftone page lists the halftones of the objects' common halftone
// and shows the chosen one's type, name, transfer and the parameters of its
// type; objects of different halftones, or none selected, show no
// information.
TEST_F(PlugHostInspectorPrepressShown, HalftonePageShowsTheCommonHalftone) {
  const std::string type5 =
      "/HT << /Type /Halftone /HalftoneType 5 /Default << /Type /Halftone /HalftoneType 1 /Frequency 85 /Angle 0 "
      "/SpotFunction 5 0 R >> /Cyan << /Type /Halftone /HalftoneType 1 /Frequency 100 /Angle 15 /SpotFunction "
      "/Ellipse /TransferFunction 5 0 R >> >>";
  const std::string function = StreamObject("/FunctionType 4 /Domain [-1 1 -1 1] /Range [-1 1]", "{ pop }");
  const std::string type5Page =
      Page("/GS1 gs 1 0 0 rg 50 600 200 100 re f", "<< /ExtGState << /GS1 << " + type5 + " >> >> >>", {function});
  const std::string type6Page =
      Page("/GS1 gs 1 0 0 rg 50 600 200 100 re f", "<< /ExtGState << /GS1 << /HT 5 0 R >> >> >>",
           {StreamObject("/Type /Halftone /HalftoneType 6 /Width 4 /Height 2", std::string(8, '\x80'))});
  const ShownCase cases[] = {
      {"two paths of equal but separate halftones", TwoRectangles(Screen("60"), Screen("60")), "2",
       {"71672: Default", "71673: Halftone Type:", "71681: 1", "71674: Halftone Name:", "71682: Screen A",
        "71675: Transfer Function:", "71683: Identity", "71676: Frequency:", "71684: 60.00", "71677: Angle:",
        "71685: 45.00", "71678: Accurate Screens:", "71686: On", "71679: Spot Function:", "71687: Round"},
       {}, {71672}, {}},
      {"two paths whose frequencies differ", TwoRectangles(Screen("60"), Screen("61")), "2",
       {"71673: (No Info)"}, {71672, 71681, 71684}, {}, {}},
      {"nothing selected", TwoRectangles(Screen("60"), Screen("60")), "2", {"71673: (No Info)"}, {71672}, {}, {}, "idle\n"},
      {"a type 5 halftone's default", type5Page, "2",
       {"71672: Default", "71684: 85.00", "71687: Custom", "71682: -"}, {}, {}, {}},
      {"a type 5 halftone's cyan", type5Page, "2,71672=1",
       {"71672: Cyan", "71684: 100.00", "71685: 15.00", "71687: Ellipse", "71683: Custom Function"}, {}, {}, {}},
      {"a type 6 halftone", type6Page, "2",
       {"71681: 6", "71676: Width:", "71684: 4", "71677: Height:", "71685: 2"}, {71686, 71687}, {}, {}},
  };
  for (const ShownCase& c : cases) Check(c);
}

// The OPI page of a form carrying OPI comments: the 1.3 rows (crop
// rectangle in integers, colour type, position, size), the 2.0 rows after
// the switch (crop rectangle in reals); Change is enabled once the file
// name differs from the stored one, even when it is typed back (the field
// reports every keystroke); objects
// without OPI, or several, show "No OPI Information".
TEST_F(PlugHostInspectorPrepressShown, OpiPageShowsTheOpiComments) {
  const std::string both = std::string(kOpi13) + " " + kOpi20;
  const ShownCase cases[] = {
      {"only OPI 1.3", FormWithOpi(kOpi13), "3",
       {"71632: Type", "71640: OPI 1.3", "71633: File name", "71641: hires.tif", "71634: Crop Rectangle",
        "71642: [0, 0, 400, 300]", "71635: Color Type", "71643: Process", "71636: Position",
        "71644: [ (0.0, 0.0), (0.0, 300.0), (400.0, 300.0) ]", "71637: Image Size", "71645: 400 * 300 pixels",
        "71648: No More Info"},
       {71646, 71647}, {71641, 71659}, {71648, 71649}},
      {"both versions", FormWithOpi(both), "3", {"71640: OPI 1.3", "71648: Show 2.0 Info"}, {}, {71648}, {71649}},
      {"both versions, switched to 2.0", FormWithOpi(both), "3,71648",
       {"71640: OPI 2.0", "71641: hires2.tif", "71642: [0.0, 0.0, 400.0, 300.0]", "71648: Show 1.3 Info"},
       {71643, 71644, 71645}, {71648}, {71649}},
      {"a new 2.0 file name typed", FormWithOpi(kOpi20), "3,71641:new.tif", {"71641: new.tif"}, {}, {71649}, {}},
      {"another name, then the stored one", FormWithOpi(kOpi20), "3,71641:x.tif,71641:hires2.tif", {}, {},
       {71649}, {}},
      {"two paths", TwoRectangles("", ""), "3", {"71632: No OPI Information"}, {71640},
       {}, {71641, 71648, 71649, 71659}},
  };
  for (const ShownCase& c : cases) Check(c);
}

// Change stores the typed file name of the shown version as one edit named
// "Change OPI Info"; Remove takes the OPI comments away (the page then
// draws the image without the form) as one edit named "Remove OPI"; Undo
// gives back the file as before.
TEST_F(PlugHostInspectorPrepress, OpiPageChangesAndRemovesAsOneEdit) {
  struct Case {
    const char* name;
    std::string pdf;
    const char* steps;
    const char* undoTitle;
    const char* contentHas;
    const char* contentLacks;
  } cases[] = {
      {"the 2.0 file name changed", FormWithOpi(kOpi20), "3,71641:new.tif,71649", "Undo Change OPI Info",
       "/F (new.tif)", ""},
      {"the 1.3 file name of both changed", FormWithOpi(std::string(kOpi13) + " " + kOpi20),
       "3,71641:new13.tif,71649", "Undo Change OPI Info", "/F (new13.tif)", ""},
      {"removed", FormWithOpi(kOpi13), "3,71659", "Undo Remove OPI", "", "/Fm1 Do"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r = EditUndoRedo(c.pdf, std::string(kPrepress) + c.steps);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string edited = QdfText(Path("edited.pdf"), Path("edited-qdf.pdf"));
    if (*c.contentHas) {
      EXPECT_NE(edited.find(c.contentHas), std::string::npos) << edited;
    }
    if (*c.contentLacks) {
      EXPECT_EQ(edited.find(c.contentLacks), std::string::npos) << edited;
      EXPECT_NE(QdfText(Path("before.pdf"), Path("before-qdf.pdf")).find(c.contentLacks), std::string::npos);
    }
    ExpectUndone(r, c.undoTitle);
    // Redo: the edited objects again (qpdf notes their numbers as saved).
    EXPECT_EQ(WithoutObjectNotes(Normalised(Path("redone.pdf"), Path("redone-qdf.pdf"))),
              WithoutObjectNotes(Normalised(Path("edited.pdf"), Path("edited-qdf.pdf"))));
  }
}

// The varnish list of the duplicate page lives in the preferences: each
// run of the host below goes on from the list the one before left. "New"
// adds "New Spot Color" and makes it current; a typed name and the
// overprint box change the current entry's row; deleting the last of three
// entries makes the second current, deleting the first the former second.
TEST_F(PlugHostInspectorPrepressShown, DuplicatePageKeepsTheVarnishList) {
  const std::string pdf = TwoRectangles("", "");
  const ShownCase cases[] = {
      {"an empty list", pdf, "4", {}, {79704, 79707}, {79710}, {79707, 79708, 79711, 79712}},
      {"a new entry", pdf, "4,79710", {"79704: New Spot Color\tOff", "79707: New Spot Color"}, {},
       {79707, 79708, 79711, 79712}, {}},
      {"its name typed", pdf, "4,79707:Varnish", {"79704: Varnish\tOff", "79707: Varnish"}, {}, {}, {}},
      {"overprint ticked", pdf, "4,79708=1", {"79704: Varnish\tOn"}, {}, {}, {}},
      {"two more, the last deleted", pdf, "4,79710,79710,79711", {"79704: New Spot Color\tOff"}, {}, {}, {}},
      {"the first deleted", pdf, "4,79704=0,79711", {"79704: New Spot Color\tOff"}, {}, {}, {}},
      {"nothing selected", pdf, "4", {"79704: New Spot Color\tOff"}, {}, {79711}, {79712}, "idle\n"},
  };
  const int currentRow[] = {-1, 0, 0, 0, 1, 0, 0};
  for (size_t i = 0; i < std::size(cases); ++i) {
    Check(cases[i]);
    const Palette p = Show(std::string(kPrepress) + "4");
    EXPECT_NE(ControlLine(p.tree, 79704).find("value=" + std::to_string(currentRow[i])), std::string::npos)
        << cases[i].name << "\n" << p.tree;
  }
}

// "Apply" of the duplicate page and the Edit menu's "Dorvane Duplicate"
// paint the selected path again in the current varnish colour, as one edit
// named "Create Varnish"; Undo gives back the file as before.
TEST_F(PlugHostInspectorPrepress, DuplicatePageCreatesTheVarnishAsOneEdit) {
  const std::string pdf = Page("1 0 0 rg 50 600 200 100 re f", "<< >>");
  for (const char* apply : {",79712", "\nmenu KWEL:Dorvane_Duplicate"}) {
    SCOPED_TRACE(apply);
    const PlugHostResult r =
        EditUndoRedo(pdf, std::string(kPrepress) + "4,79710,79707:GlossVarnish,79708=1" + apply);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string edited = QdfText(Path("edited.pdf"), Path("edited-qdf.pdf"));
    EXPECT_NE(edited.find("/GlossVarnish"), std::string::npos) << edited;
    EXPECT_EQ(QdfText(Path("before.pdf"), Path("before-qdf.pdf")).find("Gloss"), std::string::npos);
    ExpectUndone(r, "Undo Create Varnish");
  }
}

// A form that Ghostscript wrote with its own Matrix (a BBox of 0..1000
// drawn a tenth of that size at (50, 40)) is selected by a click on it and
// by a marquee round it, and its varnish covers it: (50, 40) - (150, 140).
TEST_F(PlugHostInspectorPrepress, VarnishCoversAFormDrawnThroughItsMatrix) {
  const std::string pdf = FileBytes(DV_TEST_DATA_DIR "/e2e/fixtures/gs-form.pdf");
  ASSERT_FALSE(pdf.empty());
  for (const char* select : {"click 100 90\n", "drag 40 30 160 150\n"}) {
    SCOPED_TRACE(select);
    const PlugHostResult r =
        EditUndoRedo(pdf, std::string(kPrepress) + "4,79710,79707:GlossVarnish,79708=1,79712", select);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string edited = QdfText(Path("edited.pdf"), Path("edited-qdf.pdf"));
    EXPECT_NE(edited.find("/GlossVarnish"), std::string::npos) << edited;
    EXPECT_NE(edited.find("50 40 m\n150 40 l\n150 140 l\n50 140 l\n"), std::string::npos) << edited;
    ExpectUndone(r, "Undo Create Varnish");
  }
  // The Position tab shows the same box.
  const PlugHostResult shown = ShowSelection(pdf, "71002=5", "");
  ASSERT_EQ(shown.exitCode, 0) << shown.out << shown.err;
  const std::vector<std::string> records = PanelRecords(shown.out);
  ASSERT_FALSE(records.empty()) << shown.out;
  // (The Matrix's 0.1 read as a 16.16 number makes 1000 units 100.006.)
  ExpectShown(records.back(), {"71722: 50.00", "71732: 40.00"});
  EXPECT_NE(records.back().find("71724: 150.0"), std::string::npos) << records.back();
  EXPECT_NE(records.back().find("71734: 140.0"), std::string::npos) << records.back();
}

// The alpha page shows the objects' common constant alpha, the blending
// page their common blend modes, by the table's names; controls that do
// not apply are disabled.
TEST_F(PlugHostInspectorPrepressShown, TransparencyPagesShowTheCommonValues) {
  const std::string onePath = Page("/GS1 gs 1 0 0 rg 50 600 200 100 re f",
                                   "<< /ExtGState << /GS1 << /ca 0.5 /BM /Compatible >> >> >>");
  const std::string text =
      Page("/GS1 gs BT /F1 24 Tf 50 600 Td (Alpha) Tj ET",
           "<< /Font << /F1 5 0 R >> /ExtGState << /GS1 << /ca 0.25 /BM /Foo >> >> >>",
           {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  const std::string formAndPath =
      Page("1 0 0 rg 50 600 200 100 re f q 100 0 0 100 300 600 cm /Fm1 Do Q", "<< /XObject << /Fm1 5 0 R >> >>",
           {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 1 1]", "0 0 1 rg 0 0 1 1 re f")});
  const ShownCase cases[] = {
      {"two paths, one of alpha 0.5", TwoRectangles("/ca 0.5", "/ca 1"), "5,79901=0",
       {"79914: 10000", "79915: 100.0"}, {}, {}, {79913, 79914, 79915}},
      {"one path of alpha 0.5", onePath, "5,79901=0", {"79914: 5000", "79915: 50.0"}, {}, {79914, 79915},
       {79911, 79912}},
      {"a text run without a stroke", text, "5,79901=0", {"79915: 25.0", "79912: 100.0"}, {}, {79915}, {79912}},
      {"Compatible reads Normal", onePath, "5,79901=1,79947=0", {"79947: Normal", "79950: Color"}, {},
       {79948, 79951}, {79949}},
      {"a blend mode outside the table", text, "5,79901=1,79947=0", {"79947: Foo"}, {}, {79947}, {}},
      {"Multiply added after Normal", onePath, "5,79901=1,79950=1,79948", {"79947: Multiply"}, {},
       {79949, 79951}, {}},
      {"a form and a path", formAndPath, "5,79901=1", {}, {79947}, {}, {79946, 79947, 79948, 79949, 79950, 79951}},
      {"the remove page", onePath, "5,79901=2",
       {"79984: Remove transparency from selection", "79983: Remove transparency from page"}, {}, {79983, 79984},
       {}},
  };
  for (const ShownCase& c : cases) Check(c);
}

// Changes from the transparency pages, each one edit that Undo takes back:
// a fill alpha typed as 33.35 % becomes 0.333 (poppler draws the red paler),
// "Normal" replaced by "Multiply" makes the blend mode Multiply, and
// removing transparency from the selection or the page paints it opaque.
TEST_F(PlugHostInspectorPrepress, TransparencyPagesChangeTheSelectionAsOneEdit) {
  struct Case {
    const char* name;
    const char* steps;
    const char* undoTitle;
    const char* contentHas;
    int green;  // what poppler draws inside the rectangle: red with this green and blue
  } cases[] = {
      {"fill alpha typed", "5,79901=0,79915:33.35", "Undo Change Transparency", "/ca 0.333", 170},
      {"fill slider moved", "5,79901=0,79914=2500", "Undo Change Transparency", "/ca 0.25", 191},
      {"Normal replaced by Multiply", "5,79901=1,79947=0,79950=1,79951", "Undo Change Transparency",
       "/BM /Multiply", 128},
      {"removed from the selection", "5,79901=2,79984", "Undo Remove Transparency", "", 0},
      {"removed from the page", "5,79901=2,79983", "Undo Remove Transparency", "", 0},
  };
  const std::string pdf =
      Page("/GS1 gs 1 0 0 rg 50 600 200 100 re f", "<< /ExtGState << /GS1 << /ca 0.5 /BM /Normal >> >> >>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r = EditUndoRedo(pdf, std::string(kPrepress) + c.steps);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    if (*c.contentHas) {
      const std::string edited = QdfText(Path("edited.pdf"), Path("edited-qdf.pdf"));
      EXPECT_NE(edited.find(c.contentHas), std::string::npos) << edited;
    }
    const std::vector<int> drawn = ColorAt(Path("edited.pdf"), Path("edited"), 150, 650);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], 255);
    EXPECT_NEAR(drawn[1], c.green, 3);
    EXPECT_NEAR(drawn[2], c.green, 3);
    ExpectUndone(r, c.undoTitle);
  }
}
