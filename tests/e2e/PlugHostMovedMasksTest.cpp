// Objects moved, nudged and released on pages that browsers, office suites
// and hand-written files give graphics states, soft masks and group clips,
// each file kept whole and judged by poppler, mutool and qpdf: a nudge and
// its way back leaves the page's content and resources as they were; a box
// shadow moved shows at its new place; a marquee over an SVG group moves
// no clip its other elements stand in; a faded text moved takes its fading
// along; Release Mask paints nothing; a
// gradient box moved keeps sharing the document's fonts; a nudge and back
// over matplotlib's hatches and glyph forms writes no new form or pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/e2e/SweepTools.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {

const std::string kMovedMaskFixtures = DV_E2E_FIXTURES_DIR;

// Dark pixels of a render: what a page painted black would be full of.
size_t InkedDarkPixels(const HostRgbImage& img) {
  size_t dark = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const unsigned char* p = img.At(x, y);
      dark += p[0] < 64 && p[1] < 64 && p[2] < 64;
    }
  return dark;
}

// What poppler and mutool print about a page beyond drawing it.
std::string ReadersComplaints(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  return ToolOutput("pdftoppm -r 20 -f " + n + " -l " + n + " '" + pdf + "' 2>&1 >/dev/null; mutool draw -r 20 -o /dev/null '" +
                    pdf + "' " + n + " 2>&1 | grep -iv 'ICC support\\|^page '");
}

class MovedMasksRun : public PlugHostFolderTest {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Renders into the test's own folder, whichever folder the file is in.
  HostRgbImage Render(const std::string& pdf, int page = 1) {
    return PopplerRender(pdf, page, 72, Path(std::filesystem::path(pdf).filename().string() + "-render"));
  }
  std::string Copy(const std::string& from, const std::string& name) {
    std::filesystem::copy_file(from, Path(name), std::filesystem::copy_options::overwrite_existing);
    return Path(name);
  }
};

// Two fills under two graphics states, the first of an opacity the editing
// layer cannot hold exactly: Select All, the arrow keys there and back, a
// save in place. The content comes out as it was read, and both states
// with it, their values as the file gave them. So it goes on Visio's and
// Word's pages, whose elements name graphics states of their own.
TEST_F(MovedMasksRun, ANudgeAndItsWayBackLeavesContentAndGraphicsStatesAsRead) {
  const std::string content = "q /GS7 gs 1 0 0 rg 50 50 100 100 re f Q\nq /GS8 gs 0 0 1 rg 100 100 100 100 re f Q";
  std::vector<std::string> objects =
      PageTreeObjects({content}, "0 0 300 300", "<< /ExtGState << /GS7 5 0 R /GS8 6 0 R >> >>");
  objects.push_back("<< /Type /ExtGState /ca 0.50196 >>");
  objects.push_back("<< /Type /ExtGState /ca 0.7 /CA 0.7 >>");
  const std::string handMade = Path("hand-made.pdf");
  std::ofstream(handMade, std::ios::binary) << HandWrittenPdf(objects);
  struct Case {
    std::string file;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {handMade, {"Right", "Left"}},
      {handMade, {"Up", "Up", "Down", "Down"}},
      {kMovedMaskFixtures + "/visio-use-case.pdf", {"Right", "Left"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string copy = Copy(c.file, "nudged.pdf");
    std::string keys;
    for (const std::string& k : c.keys) keys += "key " + k + "\n";
    const PlugHostResult r = Run("open " + copy + " doc\nbutton KWEL:Dorvane_ToolSelect\nmenu SelectAll\n"
                                 "button KWEL:Dorvane_ToolMove\n" + keys + "save\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadersComplaints(copy, 1), "");
    int status = -1;
    ToolOutput("qpdf --check '" + copy + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    const HostRenderComparison same = CompareRenders(Render(copy), Render(c.file), 8);
    EXPECT_EQ(same.differing, 0u) << same.Describe();
    if (c.file != handMade) continue;
    const std::string written = ToolOutput("qpdf --qdf --object-streams=disable '" + copy + "' -");
    EXPECT_NE(written.find("/GS7 gs"), std::string::npos);
    EXPECT_NE(written.find("/GS8 gs"), std::string::npos);
    EXPECT_NE(written.find("/ca 0.50196"), std::string::npos);
    EXPECT_EQ(written.find("/ca 0.50195"), std::string::npos);
  }
}

// A box shadow as Skia writes it: a path under a graphics state whose soft
// mask (a group without a matrix) holds the blur. Clicked and moved alone,
// and moved with the card it belongs to, the shadow shows at its new place;
// Undo gives the file back.
TEST_F(MovedMasksRun, ABoxShadowMovesWithItsSoftMask) {
  const std::string input = kMovedMaskFixtures + "/skia-shadows.pdf";
  struct Case {
    std::string select;  // select tool steps
    int x, y, dx, dy;    // the drag
  };
  // The shadow shows right of the card and below it (page points, y up).
  const Case cases[] = {
      {"click 196 180\n", 196, 180, -150, 0},
      {"drag 40 130 205 250\n", 100, 180, 0, 50},
  };
  const HostRgbImage before = Render(input);
  ASSERT_GT(before.width, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    const std::string moved = Copy(input, "moved.pdf"), undone = Path("undone.pdf");
    const std::string steps = "button KWEL:Dorvane_ToolSelect\n" + c.select + "button KWEL:Dorvane_ToolMove\ndrag " +
                              std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.x + c.dx) + " " +
                              std::to_string(c.y + c.dy) + "\n";
    const PlugHostResult r = Run("open " + moved + " doc\n" + steps + "save\nclose discard\nopen " + input + " doc\n" +
                                 steps + "menu KWEL:Dorvane_Undo\nsave " + undone + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadersComplaints(moved, 1), "");
    const HostRgbImage after = Render(moved);
    ASSERT_EQ(after.width, before.width);
    // The shadow's grey right of the card (page 192..200 x 152..225,
    // beside the card's own box) leaves, and shows as far away.
    size_t left = 0, shown = 0;
    for (int py = 152; py < 225; ++py)
      for (int px = 192; px < 200; ++px) {
        const int x = px, y = before.height - 1 - py, nx = px + c.dx, ny = before.height - 1 - (py + c.dy);
        const unsigned char *was = before.At(x, y), *now = after.At(nx, ny);
        if (was[0] > 200) continue;  // no shadow there
        ++left;
        shown += std::abs(now[0] - was[0]) < 24;
      }
    EXPECT_GT(left, 100u);
    EXPECT_GE(shown * 100, left * 80) << shown << " of " << left;
    EXPECT_EQ(CompareRenders(Render(undone), before, 8).differing, 0u);
  }
}

// TikZ scope fadings: PGF sets a graphics state with a soft mask under a
// matrix of its own and then shows the scope's text under it. A faded title
// moved alone shows faded as before at its new place; a text moved out of a
// fading it shares with a box takes the fading along, and the box, which
// stays, keeps it where it was. Undo gives the page back object for object.
TEST_F(MovedMasksRun, ATextRunTakesItsSoftMaskAlong) {
  const std::string input = kMovedMaskFixtures + "/tikz-fadings.pdf";
  struct Area {
    int left, bottom, right, top;  // page points
  };
  struct Case {
    int x, y, dx, dy;  // the click on the text and its drag
    Area text;         // the text's ink before the move
    Area stays;        // ink of what shares the fading and stays (empty: none)
  };
  const Case cases[] = {
      {60, 252, 0, -100, {40, 238, 215, 265}, {0, 0, -1, -1}},
      {60, 167, 0, -100, {36, 160, 116, 175}, {147, 139, 246, 195}},
  };
  const HostRgbImage before = Render(input);
  ASSERT_GT(before.width, 0);
  const int h = before.height;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const std::string moved = Copy(input, "moved.pdf"), opened = Path("opened.pdf"), undone = Path("undone.pdf");
    const std::string steps = "button KWEL:Dorvane_ToolSelect\nclick " + std::to_string(c.x) + " " +
                              std::to_string(c.y) + "\nbutton KWEL:Dorvane_ToolMove\ndrag " + std::to_string(c.x) + " " +
                              std::to_string(c.y) + " " + std::to_string(c.x + c.dx) + " " + std::to_string(c.y + c.dy) +
                              "\n";
    const PlugHostResult r = Run("open " + input + " doc\nsave " + opened + "\nclose discard\nopen " + moved + " doc\n" +
                                 steps + "save\nclose discard\nopen " + input + " doc\n" + steps +
                                 "menu KWEL:Dorvane_Undo\nsave " + undone + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadersComplaints(moved, 1), "");
    const HostRgbImage after = Render(moved);
    ASSERT_EQ(after.width, before.width);
    // The text's ink, faded as it was, shows as far away.
    size_t ink = 0, shown = 0;
    for (int py = c.text.bottom; py <= c.text.top; ++py)
      for (int px = c.text.left; px <= c.text.right; ++px) {
        const unsigned char *was = before.At(px, h - 1 - py), *now = after.At(px + c.dx, h - 1 - (py + c.dy));
        if (std::min({was[0], was[1], was[2]}) > 200) continue;
        ++ink;
        shown += std::abs(now[0] - was[0]) < 24 && std::abs(now[1] - was[1]) < 24 && std::abs(now[2] - was[2]) < 24;
      }
    EXPECT_GT(ink, 100u);
    EXPECT_GE(shown * 100, ink * 80) << shown << " of " << ink;
    // What shares the fading and stays is drawn as before.
    size_t changed = 0;
    for (int py = c.stays.bottom; py <= c.stays.top; ++py)
      for (int px = c.stays.left; px <= c.stays.right; ++px) changed += ChannelDifference(before, after, px, h - 1 - py) > 24;
    EXPECT_EQ(changed, 0u);
    EXPECT_EQ(CompareRenders(Render(undone), before, 8).differing, 0u);
    EXPECT_EQ(PageContentObjects(undone), PageContentObjects(opened));
  }
}

// WeasyPrint's SVG group: its viewport clip stands in every element of the
// group, and each clip holds a "0 0 0 0 re" at the group's origin. A
// marquee there takes clip paths with the empty fills beside them; moving
// them changes nothing drawn. A marquee over the gradient box moves the
// box alone: the circle, its text and the dashed line stay whole.
TEST_F(MovedMasksRun, AMarqueeOverAnSvgGroupMovesNoClipItsOtherElementsStandIn) {
  const std::string input = kMovedMaskFixtures + "/weasyprint-svg-group.pdf";
  struct Case {
    std::string marquee;
    int dx, dy;
    int changedLeft, changedBottom, changedRight, changedTop;  // where the page may change (points)
  };
  const Case cases[] = {
      // round the group's origin, clear of its elements
      {"drag 22 209 47 228\n", 0, -100, 0, 0, -1, -1},
      // round the gradient box (and the origin)
      {"drag 25 150 125 225\n", 0, -110, 20, 152, 130, 215},
  };
  const HostRgbImage before = Render(input);
  ASSERT_GT(before.width, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marquee);
    const std::string moved = Copy(input, "moved.pdf");
    const PlugHostResult r = Run("open " + moved + " doc\nbutton KWEL:Dorvane_ToolSelect\n" + c.marquee +
                                 "button KWEL:Dorvane_ToolMove\ndrag 35 200 " + std::to_string(35 + c.dx) + " " +
                                 std::to_string(200 + c.dy) + "\nsave\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadersComplaints(moved, 1), "");
    const HostRgbImage after = Render(moved);
    ASSERT_EQ(after.width, before.width);
    size_t outside = 0;
    for (int y = 0; y < before.height; ++y)
      for (int x = 0; x < before.width; ++x) {
        const int py = before.height - 1 - y;
        if (x >= c.changedLeft && x <= c.changedRight && py >= c.changedBottom + std::min(0, c.dy) &&
            py <= c.changedTop)
          continue;
        outside += ChannelDifference(before, after, x, y) > 40;
      }
    EXPECT_EQ(outside, 0u);
  }
}

// Release Mask on a Skia page (the shadows' and the rounded box's clips)
// and a LibreOffice page (its pictures' clips): the clipping paths come
// back as paths that paint nothing, so no page turns black. Undo gives the
// clips back.
TEST_F(MovedMasksRun, ReleasedClipsPaintNothing) {
  for (const std::string name : {"skia-shadows.pdf", "writer-background.pdf"}) {
    SCOPED_TRACE(name);
    const std::string input = kMovedMaskFixtures + "/" + name;
    const std::string released = Copy(input, "released.pdf"), undone = Path("undone.pdf");
    const std::string steps = "button KWEL:Dorvane_ToolSelect\nmenu SelectAll\nmenu KWEL:Dorvane_MaskRelease\n";
    const PlugHostResult r = Run("open " + released + " doc\n" + steps + "save\nclose discard\nopen " + input +
                                 " doc\n" + steps + "menu KWEL:Dorvane_Undo\nsave " + undone + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("ran KWEL:Dorvane_MaskRelease"), std::string::npos) << r.out;
    const HostRgbImage before = Render(input), after = Render(released);
    ASSERT_EQ(after.width, before.width);
    const size_t page = static_cast<size_t>(before.width) * before.height;
    // Released clips may let more of what they cut show; they add no ink.
    EXPECT_LE(InkedDarkPixels(after), InkedDarkPixels(before) + page / 50) << InkedDarkPixels(before) << " -> " << InkedDarkPixels(after);
    EXPECT_EQ(CompareRenders(Render(undone), before, 8).differing, 0u);
  }
}

// WeasyPrint's gradient box is a tiling pattern whose resources hold every
// font of the document. Moved, the box gets a pattern of its own whose
// resources are the same objects: the save in place appends the page's
// content and a little, and the fonts stay one each.
TEST_F(MovedMasksRun, AMovedPatternSharesTheDocumentsResources) {
  const std::string input = kMovedMaskFixtures + "/weasyprint-svg-group.pdf";
  const std::string moved = Copy(input, "moved.pdf");
  const PlugHostResult r = Run("open " + moved + " doc\nbutton KWEL:Dorvane_ToolSelect\nclick 80 185\n"
                               "button KWEL:Dorvane_ToolMove\ndrag 80 185 80 85\nsave\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(ReadersComplaints(moved, 1), "");
  EXPECT_EQ(ToolOutput("pdffonts '" + moved + "' | tail -n +3 | wc -l"), ToolOutput("pdffonts '" + input + "' | tail -n +3 | wc -l"));
  const auto grown = std::filesystem::file_size(moved) - std::filesystem::file_size(input);
  EXPECT_LT(grown, 6000u) << grown;
  // The box shows lower down, its pattern moved with it.
  const HostRgbImage before = Render(input), after = Render(moved);
  ASSERT_EQ(after.width, before.width);
  const unsigned char *was = before.At(60, before.height - 1 - 185), *now = after.At(60, after.height - 1 - 85);
  EXPECT_NEAR(was[0], now[0], 24);
  EXPECT_NEAR(was[2], now[2], 24);
}

// matplotlib's page: hatched fills (tiling patterns a transform moves with
// the fill) and the minus of its tick labels drawn by a form without
// resources of its own. Select All, the arrow keys there and back, a save
// in place: the page names the forms and patterns it was read with, the
// file holds no other, and the save appends the page's content and little
// more, whatever the number of steps.
TEST_F(MovedMasksRun, ANudgeAndBackKeepsFormsAndPatternsTheObjectsTheyWere) {
  const std::string input = kMovedMaskFixtures + "/matplotlib-alpha.pdf";
  // The objects a page's resources category names, one a line, sorted.
  auto named = [](const std::string& pdf, const char* category) {
    return ToolOutput("mutool show '" + pdf + "' pages/1/Resources/" + category + " | grep -o '[0-9]* 0 R' | sort");
  };
  // Forms and patterns the file holds (qpdf writes only those it reaches).
  auto formsAndPatterns = [](const std::string& pdf) {
    return ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' - | grep -a -c '/PatternType\\|/Subtype /Form'");
  };
  const std::string xobjects = named(input, "XObject"), patterns = named(input, "Pattern");
  ASSERT_NE(xobjects, "");
  ASSERT_NE(patterns, "");
  for (const char* keys : {"key Up\nkey Down\n", "key Up\nkey Up\nkey Up\nkey Down\nkey Down\nkey Down\n"}) {
    SCOPED_TRACE(keys);
    const std::string nudged = Copy(input, "nudged.pdf");
    const PlugHostResult r = Run("open " + nudged + " doc\nbutton KWEL:Dorvane_ToolSelect\nmenu SelectAll\n"
                                 "button KWEL:Dorvane_ToolMove\n" + std::string(keys) + "save\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadersComplaints(nudged, 1), "");
    EXPECT_EQ(named(nudged, "XObject"), xobjects);
    EXPECT_EQ(named(nudged, "Pattern"), patterns);
    EXPECT_EQ(formsAndPatterns(nudged), formsAndPatterns(input));
    const auto grown = std::filesystem::file_size(nudged) - std::filesystem::file_size(input);
    const auto content = std::stoul(ToolOutput("mutool show '" + nudged + "' pages/1/Contents/Length"));
    EXPECT_LT(grown, content + 2000) << grown << " bytes appended for " << content << " of content";
    EXPECT_EQ(CompareRenders(Render(nudged), Render(input), 8).differing, 0u);
  }
}

}  // namespace
