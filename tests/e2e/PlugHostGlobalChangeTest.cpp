// The Global Change palette through plughost, with both plug-ins loaded:
// opened from its menu item, its scope and pages set as a user does, each
// change applied to a real PDF as one edit, judged by poppler, pdfimages and
// qpdf; Undo gives back the file saved before and Redo the changed one.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/InspectorControls.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {
constexpr const char* kShowPalette = "menu KWEL:Dorvane_SearchAndChange2\n";

// Pages whose contents are given, each 595 x 842 points; the resources of
// every page are the same. The file has its identifier, which every save
// keeps as the first half of the trailer's /ID.
std::string Pages(const std::vector<std::string>& contents, const std::string& resources = "<< >>",
                  const std::vector<std::string>& more = {}, const std::vector<std::string>& pageEntries = {}) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  const size_t first = 3;
  for (size_t i = 0; i < contents.size(); ++i) {
    const size_t page = first + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " + std::to_string(page + 1) +
                      " 0 R /Resources " + resources +
                      (i < pageEntries.size() ? " " + pageEntries[i] : std::string()) + " >>");
    objects.push_back(StreamObject("", contents[i]));
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>";
  objects.insert(objects.end(), more.begin(), more.end());
  return HandWrittenPdf(objects, " /ID [<5DA1A0E4C0A94B2F8A5E2D27E1C40F11> <5DA1A0E4C0A94B2F8A5E2D27E1C40F11>]");
}

// A file's bytes less the second half of its trailer's /ID and the time in
// its modification date, which every save writes anew, as it should.
std::string WithoutChangingId(const std::string& pdf) {
  const std::string id = std::regex_replace(pdf, std::regex(R"((/ID\s*\[\s*<[0-9A-Fa-f]*>\s*)<[0-9A-Fa-f]*>)"), "$1<>");
  return std::regex_replace(id, std::regex(R"((/ModDate\s*\()[^)]*\))"), "$1)");
}

bool QpdfAccepts(const std::string& pdf) {
  int status = -1;
  ToolOutput("qpdf --check '" + pdf + "' 2>&1", &status);
  return status == 0;
}

class PlugHostGlobalChange : public WinRootTest {
 protected:
  std::string Input() const { return Path("input.pdf"); }
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
  // With the palette shown, four times opens the document and sets the
  // palette with the steps: saved as it was before; applied and saved;
  // applied, undone and saved; applied, undone, redone and saved. (A save
  // starts the document's history anew. What the palette shows of a page
  // counts as before.)
  // The script lines of `prepare` run after each opening (a selection);
  // `command` is what applies (the palette's "Apply").
  PlugHostResult ApplyUndoRedo(const std::string& pdf, const std::string& steps, const std::string& prepare = "",
                               const std::string& command = "panel globalchange 80012") {
    Write(Input(), pdf);
    const std::string set =
        "open " + Input() + " doc\n" + prepare + "panel globalchange " + steps + "\nactivate doc\n";
    const std::string apply = set + command + "\nactivate doc\nmenus Edit\n";
    return RunScript(std::string(kShowPalette) + set + "save " + Path("before.pdf") + "\nclose discard\n" + apply +
                     "save " + Path("changed.pdf") + "\nclose discard\n" + apply + "menu KWEL:Dorvane_Undo\nsave " +
                     Path("undone.pdf") + "\nclose discard\n" + apply +
                     "menu KWEL:Dorvane_Undo\nmenus Edit\nmenu KWEL:Dorvane_Redo\nsave " + Path("redone.pdf") +
                     "\nclose discard\n");
  }
  // Undo gave back the file saved before; Redo the changed file's pages.
  void ExpectUndoAndRedo(int pages) {
    EXPECT_TRUE(WithoutChangingId(Read(Path("undone.pdf"))) == WithoutChangingId(Read(Path("before.pdf"))));
    for (int page = 1; page <= pages; ++page) {
      const HostRgbImage changed = PopplerRender(Path("changed.pdf"), page, 36, Path("changed"));
      const HostRgbImage redone = PopplerRender(Path("redone.pdf"), page, 36, Path("redone"));
      EXPECT_EQ(CompareRenders(redone, changed, kHostRenderThreshold).Fraction(), 0.0) << "page " << page;
    }
    for (const char* saved : {"changed.pdf", "undone.pdf", "redone.pdf"})
      EXPECT_TRUE(QpdfAccepts(Path(saved))) << saved;
  }
};

}  // namespace

// The palette opens from its menu item on the "Object" category with its
// "Color" page, drawn with its controls; without a selection the scope
// offers no "Selection"; Pages shows the filter and the page range, whose
// span count never goes below 2; typed percentages are held within 0 to
// 100. Without a document "Apply" stays disabled; the "Page" tab shows its
// own pages. Closed and shown again, the palette keeps its category and
// scope, the category starting on its first tab.
TEST_F(PlugHostGlobalChange, OpensFromItsMenuAndKeepsItsScope) {
  const PlugHostResult r = RunScript(std::string(kShowPalette) + "menus Edit\npanel globalchange draw:" +
                                     Path("palette.png") +
                                     "\npanel globalchange 80006=1,80016:1\n"
                                     "panel globalchange 80016:2.9,80133:150\n"
                                     "panel globalchange 80016:-4,80020,80021:3-9\n"
                                     "panel globalchange 80004=1,80064=2,draw:" + Path("page.png") + "\n" +
                                     kShowPalette + kShowPalette + "panel globalchange draw:" + Path("again.png") +
                                     "\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\"Hide Dorvane Global Change...\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  const std::pair<int, int> size = PngSize(Read(Path("palette.png")));
  EXPECT_EQ(size.first, 510);
  EXPECT_GE(size.second, 467);

  // The control tree after each step.
  std::vector<std::string> trees;
  for (size_t at = r.out.find("panel dialog "); at != std::string::npos; at = r.out.find("panel dialog ", at + 1))
    trees.push_back(r.out.substr(at, r.out.find("panel dialog ", at + 1) - at));
  ASSERT_EQ(trees.size(), 6u) << r.out;
  // Opened: current page, no filter, no range, nothing to apply to.
  EXPECT_NE(ControlLine(trees[0], 80006).find("value=0 \"Current Page\""), std::string::npos) << trees[0];
  EXPECT_NE(ControlLine(trees[0], 80007).find(" hidden"), std::string::npos) << trees[0];
  EXPECT_NE(ControlLine(trees[0], 80010).find(" hidden"), std::string::npos) << trees[0];
  EXPECT_NE(ControlLine(trees[0], 80012).find(" disabled \"Apply\""), std::string::npos) << trees[0];
  EXPECT_NE(ControlLine(trees[0], 80054).find("\"Color\""), std::string::npos) << trees[0];
  // Pages: the filter and the span of pages; 1 becomes 2.
  EXPECT_NE(ControlLine(trees[1], 80006).find("value=1 \"Pages\""), std::string::npos) << trees[1];
  EXPECT_EQ(ControlLine(trees[1], 80007).find(" hidden"), std::string::npos) << trees[1];
  EXPECT_EQ(ControlLine(trees[1], 80010).find(" hidden"), std::string::npos) << trees[1];
  EXPECT_NE(ControlLine(trees[1], 80016).find("value=2 "), std::string::npos) << trees[1];
  EXPECT_NE(ControlLine(trees[1], 80021).find(" disabled"), std::string::npos) << trees[1];
  // 2.9 is 2 pages; 150 % is 100 %.
  EXPECT_NE(ControlLine(trees[2], 80016).find("value=2 "), std::string::npos) << trees[2];
  EXPECT_NE(ControlLine(trees[2], 80133).find("\"100.00\""), std::string::npos) << trees[2];
  // -4 pages are 2; the range mode takes the typed range, the span field is
  // off.
  EXPECT_NE(ControlLine(trees[3], 80016).find("value=2 "), std::string::npos) << trees[3];
  EXPECT_NE(ControlLine(trees[3], 80021).find("\"3-9\""), std::string::npos) << trees[3];
  EXPECT_EQ(ControlLine(trees[3], 80021).find(" disabled"), std::string::npos) << trees[3];
  EXPECT_NE(ControlLine(trees[3], 80016).find(" disabled"), std::string::npos) << trees[3];
  // The "Page" category on its third tab, the "Color" page gone.
  EXPECT_NE(ControlLine(trees[4], 80064).find("value=2 \"Remove\""), std::string::npos) << trees[4];
  EXPECT_TRUE(ControlLine(trees[4], 80101).empty() || ControlLine(trees[4], 80101).find(" hidden") != std::string::npos)
      << trees[4];
  EXPECT_GT(PngSize(Read(Path("page.png"))).first, 0);
  // Closed and shown again: the "Page" category anew, on its first tab; the
  // scope as it was.
  EXPECT_NE(ControlLine(trees[5], 80004).find("value=1 \"Page\""), std::string::npos) << trees[5];
  EXPECT_NE(ControlLine(trees[5], 80064).find("value=0 \"Position\""), std::string::npos) << trees[5];
  EXPECT_NE(ControlLine(trees[5], 80006).find("value=1 \"Pages\""), std::string::npos) << trees[5];
  EXPECT_NE(ControlLine(trees[5], 80021).find("\"3-9\""), std::string::npos) << trees[5];
}

// Every page of both categories is built from its layout and drawn with
// its controls where the layout puts them: each tab chosen in turn shows
// its own first control, none of another page, and no layout is refused.
TEST_F(PlugHostGlobalChange, EveryPageIsDrawnWithItsControls) {
  struct Page {
    const char* steps;
    int view;          // the page's own view
    int control;
    const char* line;  // the start of the control's line after its id
  } pages[] = {
      {"80004=0,80054=0", 80100, 80101, "GroupBox 15,60 238x310 value=0 \"From\""},
      {"80054=1", 80400, 80402, "RadioButton 25,97 200x18"},
      {"80054=2", 80800, 80801, "GroupBox 15,60 238x80 value=0 \"  Overprint\""},
      {"80054=3", 82000, 82001, "GroupBox 15,60 480x100 value=0 \" Color Bitmap Images\""},
      {"80004=1,80064=0", 80600, 80610, "GroupBox 15,60 325x110 value=0 \"  Move Contents\""},
      {"80064=1", 81000, 81002, "PopupMenu 25,70 110x22 value=0 \"Media Box\""},
      {"80064=2", 81100, 81120, "GroupBox 15,60 480x100 value=0 \"Area on Page\""},
      {"80064=3", 80900, 80920, "GroupBox 15,60 480x117 value=0 \"Page Numbers to Apply\""},
  };
  std::string script = kShowPalette;
  for (size_t i = 0; i < std::size(pages); ++i)
    script += "panel globalchange " + std::string(pages[i].steps) + ",draw:" + Path("page" + std::to_string(i) + ".png") +
              "\n";
  const PlugHostResult r = RunScript(script + "dialogs controls\nalerts\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("BOB Parser Error"), std::string::npos) << r.out;
  std::vector<std::string> trees;
  for (size_t at = r.out.find("panel dialog "); at != std::string::npos; at = r.out.find("panel dialog ", at + 1))
    trees.push_back(r.out.substr(at, r.out.find("panel dialog ", at + 1) - at));
  ASSERT_EQ(trees.size(), std::size(pages)) << r.out;
  for (size_t i = 0; i < std::size(pages); ++i) {
    SCOPED_TRACE(pages[i].steps);
    EXPECT_GE(PngSize(Read(Path("page" + std::to_string(i) + ".png"))).first, 510);
    const std::string line = ControlLine(trees[i], pages[i].control);
    EXPECT_NE(line.find(std::to_string(pages[i].control) + " " + pages[i].line), std::string::npos) << trees[i];
    EXPECT_EQ(line.find(" hidden"), std::string::npos) << line;
    EXPECT_EQ(ControlLine(trees[i], pages[i].view).find(" hidden"), std::string::npos) << trees[i];
    // The page shown before it is hidden now (the first category as a
    // whole when the second is chosen).
    if (i > 0) {
      const int hidden = i == 4 ? 80050 : pages[i - 1].view;
      EXPECT_NE(ControlLine(trees[i], hidden).find(" hidden"), std::string::npos) << hidden << "\n" << trees[i];
    }
  }
}

namespace {
// A page of a yellow CMYK rectangle, a red RGB rectangle and a magenta CMYK
// line 6 points wide under a cm, painted with the given operators.
std::string ColoredPage(const std::string& yellow = "0 0 1 0 k", const std::string& red = "1 0 0 rg",
                        const std::string& magenta = "0 1 0 0 K") {
  return yellow + " 50 600 200 100 re f\n" + red + " 300 600 200 100 re f\n" + "q 1 0 0 1 0 -10 cm " + magenta +
         " 6 w 50 410 m 500 410 l S Q\n";
}
std::string ThreeColoredPages() { return Pages({ColoredPage(), ColoredPage(), ColoredPage()}); }

// Each page of the file as poppler draws it equals the page of the other.
void ExpectPagesDrawnAlike(const std::string& pdf, const std::string& expected, int pages, const std::string& prefix) {
  for (int page = 1; page <= pages; ++page) {
    const HostRgbImage got = PopplerRender(pdf, page, 36, prefix + "-got");
    const HostRgbImage want = PopplerRender(expected, page, 36, prefix + "-want");
    ASSERT_GT(got.width, 250);
    EXPECT_EQ(CompareRenders(got, want, kHostRenderThreshold).Fraction(), 0.0) << "page " << page;
  }
}
}  // namespace

// The colour page replaces a colour in fills and strokes over the scope:
// each case sets the source, the target and the scope and applies; every
// page is drawn as a page painted by hand with the colours expected of it.
TEST_F(PlugHostGlobalChange, ColorPageChangesFillsAndStrokesOverTheScope) {
  struct Case {
    const char* name;
    std::string steps;
    std::vector<bool> changed;            // per page: whether the change reached it
    std::string yellow, red, magenta;     // the operators of a changed page
    std::string prepare = "";             // a selection made first
  } cases[] = {
      {"every CMYK colour to typed cyan over the whole document", "80194,80202:100,80006=2",
       {true, true, true}, "1 0 0 0 k", "1 0 0 rg", "1 0 0 0 K"},
      {"pages 2 to 3, odd only", "80194,80202:100,80006=1,80020,80021:2-3,80007=1",
       {false, false, true}, "1 0 0 0 k", "1 0 0 rg", "1 0 0 0 K"},
      {"an empty page range: no page", "80194,80202:100,80006=1,80020", {false, false, false}, "", "", ""},
      {"two pages from the current one", "80194,80202:100,80006=1,80015",
       {true, true, false}, "1 0 0 0 k", "1 0 0 rg", "1 0 0 0 K"},
      {"an RGB range of reds to typed black on the current page",
       "80121,80133:90,80143:10,80150:10,80194,80208:100,80006=0",
       {true, false, false}, "0 0 1 0 k", "0 0 0 1 k", "0 1 0 0 K"},
      // With a selection the scope offers "Selection" first.
      {"the clicked rectangle's fill grabbed as the source, to typed cyan everywhere", "80163,80194,80202:100,80006=3",
       {true, true, true}, "1 0 0 0 k", "1 0 0 rg", "0 1 0 0 K", "button KWEL:Dorvane_ToolSelect\nclick 150 650\nidle\n"},
      {"the selection only: the clicked rectangle, not the line", "80194,80202:100,80006=0", {true, false, false},
       "1 0 0 0 k", "1 0 0 rg", "0 1 0 0 K", "button KWEL:Dorvane_ToolSelect\nclick 150 650\nidle\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r = ApplyUndoRedo(ThreeColoredPages(), c.steps, c.prepare);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Undo Global Color Change\""), std::string::npos) << r.out;
    std::vector<std::string> expected;
    for (const bool changed : c.changed)
      expected.push_back(changed ? ColoredPage(c.yellow, c.red, c.magenta) : ColoredPage());
    Write(Path("expected.pdf"), Pages(expected));
    ExpectPagesDrawnAlike(Path("changed.pdf"), Path("expected.pdf"), 3, Path("color"));
    ExpectUndoAndRedo(3);
  }
}

namespace {
// One page: a 150 x 150 RGB image and a 150 x 150 gray image, each drawn
// 36 points wide (300 pixels per inch).
std::string TwoImagesAt300Dpi() {
  std::string rgb, gray;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 150; ++x) {
      rgb += static_cast<char>(x * 255 / 149);
      rgb += static_cast<char>(y * 255 / 149);
      rgb += static_cast<char>(128);
      gray += static_cast<char>((x + y) * 255 / 298);
    }
  auto image = [](const std::string& space, const std::string& samples) {
    return StreamObject("/Type /XObject /Subtype /Image /Width 150 /Height 150 /ColorSpace " + space +
                            " /BitsPerComponent 8",
                        samples);
  };
  return Pages({"q 36 0 0 36 100 600 cm /Im1 Do Q q 36 0 0 36 300 600 cm /Im2 Do Q"},
               "<< /XObject << /Im1 5 0 R /Im2 6 0 R >> >>", {image("/DeviceRGB", rgb), image("/DeviceGray", gray)});
}

// Each image's width, height and colour as pdfimages lists them.
std::vector<std::string> ImageList(const std::string& pdf) {
  std::istringstream list(ToolOutput("pdfimages -list '" + pdf + "' 2>/dev/null"));
  std::vector<std::string> images;
  std::string line;
  for (int n = 0; std::getline(list, line); ++n) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (n >= 2 && w.size() > 5) images.push_back(w[3] + "x" + w[4] + " " + w[5]);
  }
  return images;
}
}  // namespace

// The image page resamples the images of the kinds whose section is on:
// the colour image alone to 72 pixels per inch (36 pixels over its 36
// points), the gray one left; both kinds on, with the gray one above a
// threshold it does not pass, only the colour one. One edit, undone and
// redone.
TEST_F(PlugHostGlobalChange, ImagePageResamplesTheImagesOfTheChosenKinds) {
  struct Case {
    const char* name;
    std::string steps;
    std::vector<std::string> images;
  } cases[] = {
      {"colour images at 72 dpi", "80054=3,82004=1,82010:72", {"36x36 rgb", "150x150 gray"}},
      {"gray images at 150 dpi, bicubic", "80054=3,82004=0,82005=1,82008=2,82011:150", {"150x150 rgb", "75x75 gray"}},
      {"gray images only above 400 dpi", "80054=3,82004=0,82005=1,82011:150,82026=1,82020:400",
       {"150x150 rgb", "150x150 gray"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r = ApplyUndoRedo(TwoImagesAt300Dpi(), c.steps);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
    EXPECT_EQ(ImageList(Path("before.pdf")), (std::vector<std::string>{"150x150 rgb", "150x150 gray"}));
    EXPECT_EQ(ImageList(Path("changed.pdf")), c.images) << r.out;
    EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Undo Resample Images\""), std::string::npos) << r.out;
    EXPECT_EQ(ImageList(Path("redone.pdf")), c.images);
    ExpectUndoAndRedo(1);
  }
}

// "Save as Action List" hands the page's change with its scope to the
// Action List panel as a new list; run from the panel on another document,
// it makes the same change.
TEST_F(PlugHostGlobalChange, SaveAsActionListKeepsTheChangeAsAList) {
  Write(Input(), ThreeColoredPages());
  const PlugHostResult r = RunScript("open " + Input() + " doc\n" + kShowPalette +
                                     "panel globalchange 80194,80202:100,80006=2,80013\ndialogs\n"
                                     "panel actionlists 14010=0,50\nactivate doc\nsave " + Path("run.pdf") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  const std::string listing = RunPlugHost({"actionlists"}).out;
  EXPECT_NE(listing.find("1 Action List\n"), std::string::npos) << listing;
  const std::string cyan = ColoredPage("1 0 0 0 k", "1 0 0 rg", "1 0 0 0 K");
  Write(Path("expected.pdf"), Pages({cyan, cyan, cyan}));
  ExpectPagesDrawnAlike(Path("run.pdf"), Path("expected.pdf"), 3, Path("run"));
}

namespace {
// The page's dictionary as qpdf shows it.
std::string PageDictionary(const std::string& pdf, int page) {
  const std::string qdf = ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' - 2>/dev/null");
  std::smatch m;
  const std::regex original("%% Page " + std::to_string(page) + "\n%% Original object ID: (\\d+) 0");
  if (!std::regex_search(qdf, m, original)) return std::string();
  return ToolOutput("qpdf --show-object=" + m[1].str() + " '" + pdf + "' 2>/dev/null");
}

// The numbers of the page's box of that name ("20 30 575 800"); empty
// when the page has no such box.
std::string PageBox(const std::string& pdf, int page, const std::string& box) {
  std::smatch m;
  const std::string dict = PageDictionary(pdf, page);
  return std::regex_search(dict, m, std::regex("/" + box + " \\[ ([^\\]]*) \\]")) ? m[1].str() : std::string();
}
}  // namespace

// "Set Trimbox" (Edit menu) gives the current page the selection's bounds
// grown by the margins typed on the Page Boxes page, as one edit: the
// clicked rectangle (100, 200 to 300, 300) with 5 and 10 points.
TEST_F(PlugHostGlobalChange, SetTrimboxTakesTheSelectionGrownByTheMargins) {
  const std::string page = "0 0 1 0 k 100 200 200 100 re f";
  const PlugHostResult r =
      ApplyUndoRedo(Pages({page, page}), "80004=1,80064=1,81068:5,81071:10",
                    "button KWEL:Dorvane_ToolSelect\nclick 150 250\nidle\n", "menu KWEL:Dorvane_SetTrimbox");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Undo Set trim box based on selection\""), std::string::npos) << r.out;
  for (const char* saved : {"changed.pdf", "redone.pdf"}) {
    EXPECT_EQ(PageBox(Path(saved), 1, "TrimBox"), "95 190 305 310") << saved;
    EXPECT_EQ(PageBox(Path(saved), 2, "TrimBox"), "") << saved;
  }
  EXPECT_EQ(PageBox(Path("before.pdf"), 1, "TrimBox"), "");
  ExpectUndoAndRedo(2);
}

// The Page Boxes page sets a box of the pages of the scope to the rectangle
// its fields hold, shown in the page's displayed orientation: typed over
// the whole document, typed as offset and size on the current page,
// grabbed from another box, moved by one edge on a page turned by 90
// degrees. qpdf reads the boxes of the changed file; one edit, undone and
// redone.
TEST_F(PlugHostGlobalChange, PageBoxesPageSetsTheBoxOfThePagesInTheScope) {
  const std::string page = "0 0 1 0 k 50 600 200 100 re f";
  struct Case {
    const char* name;
    std::vector<std::string> entries;  // of each page's dictionary
    std::string steps;
    std::string box;
    std::vector<std::string> after;    // the box of each page after the change
    std::vector<std::string> shown;    // control lines shown before Apply
  } cases[] = {
      {"a trim box typed for the whole document", {"", "", ""},
       "81002=3,81005:20,81008:575,81011:30,81014:800,80006=2", "TrimBox",
       {"20 30 575 800", "20 30 575 800", "20 30 575 800"}, {"81004 Caption", "\"Left\""}},
      {"a crop box as offset and size on the current page", {"", "", ""},
       "81002=1,81053=1,81005:10,81008:300,81011:20,81014:400,80006=0", "CropBox",
       {"10 20 310 420", "", ""}, {"81007 Caption", "\"Width\""}},
      {"a crop box grabbed from the trim box", {"/TrimBox [20 30 400 500]", "", ""}, "81002=1,81022=3,81023,80006=0",
       "CropBox", {"20 30 400 500", "", ""}, {"81014 SpinValue", "\"500.0000\""}},
      {"the trim box's displayed left edge on a page turned by 90 degrees",
       {"/Rotate 90 /TrimBox [10 20 300 400]", "", ""}, "81002=3,81005:50,80006=0", "TrimBox",
       {"10 50 300 400", "", ""}, {"81008 SpinValue", "\"400.0000\""}},
      // Kept to what a page may measure, with the media box that grows to
      // hold it: 14400 points.
      {"a trim box bottom beyond the page limit", {"", "", ""}, "81002=3,81011:99999999,80006=2", "TrimBox",
       {"0 842 595 14400", "0 842 595 14400", "0 842 595 14400"}, {"81011 SpinValue", "\"14400.0000\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = Pages({page, page, page}, "<< >>", {}, c.entries);
    Write(Input(), pdf);
    const PlugHostResult shown =
        RunScript("open " + Input() + " doc\n" + kShowPalette + "panel globalchange 80004=1,80064=1," + c.steps +
                  "\ndialogs controls\n");
    ASSERT_EQ(shown.exitCode, 0) << shown.out << shown.err;
    const std::string tree = shown.out.substr(shown.out.rfind("panel dialog "));
    EXPECT_NE(ControlLine(tree, std::stoi(c.shown[0])).find(c.shown[1]), std::string::npos) << tree;
    const PlugHostResult r = ApplyUndoRedo(pdf, "80004=1,80064=1," + c.steps);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Undo Change " + c.box + "\""), std::string::npos) << r.out;
    for (int n = 1; n <= 3; ++n) {
      const std::string& expected = c.after[static_cast<size_t>(n - 1)];
      // A page the change did not reach keeps its box (or has none).
      const std::string before = PageBox(Path("before.pdf"), n, c.box);
      EXPECT_EQ(PageBox(Path("changed.pdf"), n, c.box), expected.empty() ? before : expected) << "page " << n;
      EXPECT_EQ(PageBox(Path("redone.pdf"), n, c.box), expected.empty() ? before : expected) << "page " << n;
      // No page measures more than the limit.
      std::istringstream media(PageBox(Path("changed.pdf"), n, "MediaBox"));
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      ASSERT_TRUE(media >> x0 >> y0 >> x1 >> y1) << "page " << n;
      EXPECT_LE(x1 - x0, 14400) << "page " << n;
      EXPECT_LE(y1 - y0, 14400) << "page " << n;
    }
    ExpectUndoAndRedo(3);
  }
}

namespace {
// Two pages: "Times" in Times-Roman at 24 points; "Small" and "Large" in
// Helvetica at 12 and 24 points.
std::string TwoFontPages(const std::string& first = "BT /F2 24 Tf 50 700 Td (Times) Tj ET",
                         const std::string& second = "BT /F1 12 Tf 50 700 Td (Small) Tj ET "
                                                     "BT /F1 24 Tf 50 600 Td (Large) Tj ET") {
  return Pages({first, second}, "<< /Font << /F1 7 0 R /F2 8 0 R >> >>",
               {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"});
}
}  // namespace

// The font page selects text by font and point size and changes its font
// and size over the scope; each page is drawn as a page set by hand with
// the fonts and sizes expected. One edit, undone and redone.
TEST_F(PlugHostGlobalChange, FontPageChangesTheTextOfTheScope) {
  struct Case {
    const char* name;
    std::string prepare, steps;
    std::string first, second;  // the pages as expected after the change
  } cases[] = {
      {"sizes from 20 to 30 points set to 10, the upper limit typed first", "",
       "80054=1,80430=1,80432:30,80434:20,80478=1,80482:10,80006=2", "BT /F2 10 Tf 50 700 Td (Times) Tj ET",
       "BT /F1 12 Tf 50 700 Td (Small) Tj ET BT /F1 10 Tf 50 600 Td (Large) Tj ET"},
      {"sizes made 4 points smaller on the current page", "", "80054=1,80478=1,80484,80486:-4,80006=0",
       "BT /F2 20 Tf 50 700 Td (Times) Tj ET",
       "BT /F1 12 Tf 50 700 Td (Small) Tj ET BT /F1 24 Tf 50 600 Td (Large) Tj ET"},
      {"the selected text's font given to all text", "button KWEL:Dorvane_ToolSelect\nmenu SelectAll\nidle\n",
       "80054=1,80562,80006=2", "BT /F2 24 Tf 50 700 Td (Times) Tj ET",
       "BT /F2 12 Tf 50 700 Td (Small) Tj ET BT /F2 24 Tf 50 600 Td (Large) Tj ET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r = ApplyUndoRedo(TwoFontPages(), c.steps, c.prepare);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Undo Global Font Change\""), std::string::npos) << r.out;
    Write(Path("expected.pdf"), TwoFontPages(c.first, c.second));
    ExpectPagesDrawnAlike(Path("changed.pdf"), Path("expected.pdf"), 2, Path("font"));
    ExpectUndoAndRedo(2);
  }
}

namespace {
// The graphics states that a page's resources name, as qpdf shows them
// (held in the resources or as objects of their own).
std::string PageGraphicsStates(const std::string& pdf, int page) {
  auto show = [&](const std::string& number) {
    return ToolOutput("qpdf --show-object=" + number + " '" + pdf + "' 2>/dev/null");
  };
  std::string holder = PageDictionary(pdf, page);
  std::smatch m;
  if (std::regex_search(holder, m, std::regex("/Resources (\\d+) 0 R"))) holder = show(m[1].str());
  const size_t at = holder.find("/ExtGState");
  if (at == std::string::npos) return std::string();
  std::string states;
  const std::string rest = holder.substr(at + 10);
  if (std::regex_search(rest, m, std::regex("^ *(\\d+) 0 R"))) {
    states = show(m[1].str());
  } else {
    // The inline dictionary, to its closing brackets.
    int depth = 0;
    for (size_t i = rest.find("<<"); i != std::string::npos && i + 1 < rest.size(); ++i) {
      if (rest.compare(i, 2, "<<") == 0) ++depth, ++i;
      else if (rest.compare(i, 2, ">>") == 0 && --depth == 0) {
        states = rest.substr(0, i + 2);
        break;
      } else if (rest.compare(i, 2, ">>") == 0) ++i;
    }
  }
  std::string shown = states + "\n";
  const std::regex reference("(\\d+) 0 R");
  for (std::sregex_iterator it(states.begin(), states.end(), reference), end; it != end; ++it)
    shown += show((*it)[1].str()) + "\n";
  return shown;
}
}  // namespace

// The prepress page's overprint mode: text whose fill counts as black (K at
// least 95 %, or RGB and gray at most 5 %) is set to overprint its fill
// over the whole document, text of another colour is left alone; qpdf reads
// the graphics states the pages name. One edit, undone and redone.
TEST_F(PlugHostGlobalChange, PrepressPageSetsBlackTextToOverprint) {
  const std::string black = "0.5 0 0 0.96 k BT /F1 24 Tf 50 700 Td (Black) Tj ET";
  const std::string notBlack = "0.06 0 0 rg BT /F1 24 Tf 50 700 Td (Reddish) Tj ET";
  const std::string pdf = Pages({black, notBlack}, "<< /Font << /F1 5 0 R >> >>",
                                {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  const PlugHostResult r = ApplyUndoRedo(pdf, "80054=2,80803=1,80006=2");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Undo Global Overprint Setting\""), std::string::npos) << r.out;
  for (const char* saved : {"changed.pdf", "redone.pdf"}) {
    SCOPED_TRACE(saved);
    EXPECT_NE(PageGraphicsStates(Path(saved), 1).find("/op true"), std::string::npos) << PageGraphicsStates(Path(saved), 1);
    EXPECT_EQ(PageGraphicsStates(Path(saved), 2).find("/op true"), std::string::npos);
  }
  EXPECT_EQ(PageGraphicsStates(Path("before.pdf"), 1).find("/op true"), std::string::npos);
  ExpectUndoAndRedo(2);
}

// The prepress page's line weight mode: lines thinner than the minimum
// (typed in millimetres) are raised to it, thicker ones stay; the page is
// drawn as one drawn by hand with those weights. Undone and redone.
TEST_F(PlugHostGlobalChange, PrepressPageRaisesThinLinesToTheMinimum) {
  auto lines = [](const std::string& first, const std::string& second) {
    return "0 0 1 RG " + first + " w 50 600 m 500 600 l S " + second + " w 50 400 m 500 400 l S";
  };
  // 2.1167 mm are 6 points.
  const PlugHostResult r = ApplyUndoRedo(Pages({lines("1", "8")}), "80054=2,80808,80813=4,80810:2.1167,80006=0");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Undo Global Enforce Line Weight\""), std::string::npos) << r.out;
  Write(Path("expected.pdf"), Pages({lines("6", "8")}));
  ExpectPagesDrawnAlike(Path("changed.pdf"), Path("expected.pdf"), 1, Path("lines"));
  ExpectUndoAndRedo(1);
}

// The position page moves, scales, flips or rotates the contents of the
// scope's pages; each page is drawn as the page painted by hand under the
// matrix expected of it (an empty matrix: left as it was). Moves are given
// as the page is shown (downwards for a positive Y); a scale puts the
// anchor of the contents' bounds (here 100, 200 to 400, 600) on the same
// anchor of the page, a flip or turn keeps the page's centre. One edit,
// undone and redone.
TEST_F(PlugHostGlobalChange, PositionPageTransformsTheContentsOfTheScope) {
  struct Case {
    const char* name;
    std::string steps;
    std::vector<std::string> matrices;  // per page, the contents' expected cm
    const char* undoTitle;
  } cases[] = {
      {"odd pages moved right by 100 points, even pages left by 50", "80614:100,80618:-50,80006=2",
       {"1 0 0 1 100 0", "1 0 0 1 -50 0", "1 0 0 1 100 0"}, "Move Contents"},
      {"odd pages only moved down by an inch", "80622=2,80615:1,80619:1,80006=2,80007=1",
       {"1 0 0 1 0 -72", "", "1 0 0 1 0 -72"}, "Move Contents"},
      {"scaled to half about the lower left on pages 2 to 3",
       "80631,80639:50,80642:50,80646=1,80006=1,80020,80021:2-3", {"", "0.5 0 0 0.5 -50 -100", "0.5 0 0 0.5 -50 -100"},
       "Scale Contents"},
      {"flipped horizontally on the current page", "80651,80006=0", {"-1 0 0 1 595 0", "", ""},
       "Flip Page Contents"},
      {"turned by 180 degrees about the centre", "80661,80663:180,80006=2",
       {"-1 0 0 -1 595 842", "-1 0 0 -1 595 842", "-1 0 0 -1 595 842"}, "Rotate Page Contents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = "0 0 1 0 k 100 200 200 100 re f\n1 0 0 rg 300 500 100 100 re f\n";
    const PlugHostResult r = ApplyUndoRedo(Pages({page, page, page}), "80004=1,80064=0," + c.steps);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Undo " + std::string(c.undoTitle) + "\""), std::string::npos) << r.out;
    std::vector<std::string> expected;
    for (const std::string& m : c.matrices)
      expected.push_back(m.empty() ? page : "q " + m + " cm\n" + page + "Q\n");
    Write(Path("expected.pdf"), Pages(expected));
    ExpectPagesDrawnAlike(Path("changed.pdf"), Path("expected.pdf"), 3, Path("position"));
    ExpectUndoAndRedo(3);
  }
}

// The remove page takes its area from the selection (the red rectangle,
// clicked) and removes what lies inside it, or only the text outside it,
// on the scope's pages; each page is drawn as one painted by hand without
// the removed objects. One edit, undone and redone.
TEST_F(PlugHostGlobalChange, RemovePageRemovesTheObjectsOfAnArea) {
  const std::string yellow = "0 0 1 0 k 100 200 200 100 re f ", red = "1 0 0 rg 300 500 100 100 re f ",
                    text = "BT /F1 24 Tf 100 700 Td (Keep) Tj ET";
  const std::string page = yellow + red + text;
  const std::string select = "button KWEL:Dorvane_ToolSelect\nclick 350 550\nidle\n";
  struct Case {
    const char* name;
    std::string steps;
    std::vector<std::string> expected;
  } cases[] = {
      {"everything inside the area over the whole document", "81140,80006=2",
       {yellow + "1 0 0 rg " + text, yellow + "1 0 0 rg " + text, yellow + "1 0 0 rg " + text}},
      {"the text outside the area on the current page", "81140,81144,81147,80006=0", {yellow + red, page, page}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fonts = "<< /Font << /F1 9 0 R >> >>";
    const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    const PlugHostResult r = ApplyUndoRedo(Pages({page, page, page}, fonts, {font}), "80004=1,80064=2," + c.steps, select);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Undo Remove Objects\""), std::string::npos) << r.out;
    Write(Path("expected.pdf"), Pages(c.expected, fonts, {font}));
    ExpectPagesDrawnAlike(Path("changed.pdf"), Path("expected.pdf"), 3, Path("remove"));
    ExpectUndoAndRedo(3);
  }
}

namespace {
// The words of a page as pdftotext reads them, joined by single spaces.
std::string PageWords(const std::string& pdf, int page) {
  std::istringstream text(ToolOutput("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                     pdf + "' - 2>/dev/null"));
  std::string words;
  for (std::string word; text >> word;) words += (words.empty() ? "" : " ") + word;
  return words;
}
}  // namespace

// The page numbers page grabs the selected "Page 7" of the first page as
// its sample and numbers the scope's pages from the first number at the
// scope's first page; pdftotext reads each page. One edit, undone and
// redone.
TEST_F(PlugHostGlobalChange, PageNumbersPageNumbersThePagesOfTheScope) {
  const std::string body = "BT /F1 24 Tf 100 700 Td (Body) Tj ET";
  const std::string numbered = body + " BT /F1 12 Tf 500 40 Td (Page 7) Tj ET";
  const std::string select = "button KWEL:Dorvane_ToolSelect\nclick 520 44\nidle\n";
  struct Case {
    const char* name;
    std::string steps;
    std::vector<std::string> words;
  } cases[] = {
      {"pages 2 to 3 from 1", "80006=1,80020,80021:2-3", {"Body Page 7", "Body Page 1", "Body Page 2"}},
      {"the even pages of the document from 10", "80932:10,80006=2,80007=2",
       {"Body Page 7", "Body Page 10", "Body"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r =
        ApplyUndoRedo(Pages({numbered, body, body}, "<< /Font << /F1 9 0 R >> >>",
                            {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}),
                      "80004=1,80064=3,80923," + c.steps, select);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Undo Add Page Number"), std::string::npos) << r.out;
    for (int page = 1; page <= 3; ++page) {
      EXPECT_EQ(PageWords(Path("changed.pdf"), page), c.words[static_cast<size_t>(page - 1)]) << page;
      EXPECT_EQ(PageWords(Path("redone.pdf"), page), c.words[static_cast<size_t>(page - 1)]) << page;
    }
    ExpectUndoAndRedo(3);
  }
}
