// The text tools in the combinations and on the producers' lines where they
// once lost or damaged text, through plughost on real producers' pages kept
// whole: a session of edits, then Undo of every step and Redo of every
// step, each saved and judged by pdftotext (-raw and the words' boxes),
// poppler's pixels and qpdf's check and normal form; a save in place is
// checked by qpdf too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/PdfWords.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace {
constexpr const char* kStepUndo = "menu KWEL:Dorvane_Undo\n";
constexpr const char* kStepRedo = "menu KWEL:Dorvane_Redo\n";
// Fonts embedded as subsets may be edited without a question each time.
constexpr const char* kFontsFreely = "\"38\" \"1\"\r\n";

std::string Fixture(const std::string& name) { return std::string(DV_TEST_DATA_DIR) + "/e2e/fixtures/" + name; }

std::string RawText(const std::string& pdf) { return ToolOutput("pdftotext -raw '" + pdf + "' - 2>/dev/null"); }

std::vector<std::string> RawLines(const std::string& pdf) {
  std::vector<std::string> lines;
  std::istringstream in(RawText(pdf));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The point a share of the width of a word's box from its left, halfway
// down, in page coordinates ("X Y"): the nth box of that word on the page.
std::string At(const std::string& pdf, const std::string& word, double share = 0.5, int nth = 0, int page = 1) {
  const std::string p = std::to_string(page);
  const std::string out = ToolOutput("pdftotext -f " + p + " -l " + p + " -bbox '" + pdf + "' - 2>/dev/null");
  std::smatch size;
  static const std::regex height(R"re(<page width="[\d.]+" height="([\d.]+)")re");
  const double h = std::regex_search(out, size, height) ? std::stod(size[1].str()) : 0;
  static const std::regex box(R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator it(out.begin(), out.end(), box), end; it != end; ++it) {
    if ((*it)[5].str() != word || nth-- > 0) continue;
    const double x0 = std::stod((*it)[1].str()), y0 = std::stod((*it)[2].str());
    const double x1 = std::stod((*it)[3].str()), y1 = std::stod((*it)[4].str());
    std::ostringstream at;
    at << x0 + (x1 - x0) * share << " " << h - (y0 + y1) / 2;
    return at.str();
  }
  ADD_FAILURE() << "no word " << word << " in " << pdf;
  return "0 0";
}

// A drag's two places ("X Y X2 Y2"): from a place as At gives it, by dx, dy.
std::string Drag(const std::string& from, double dx, double dy) {
  std::istringstream start(from);
  double x = 0, y = 0;
  start >> x >> y;
  std::ostringstream drag;
  drag << from << " " << x + dx << " " << y + dy;
  return drag.str();
}

class TextSessionFaults : public PlugHostFolderTest {
 protected:
  void SetUp() override {
    PlugHostFolderTest::SetUp();
    WriteProductPreferences(root_.Root(), kFontsFreely);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Edit(const std::string& pdf, const std::string& commands, const std::string& saved) {
    const PlugHostResult r = Run("open " + pdf + "\n" + commands + "save " + saved + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ASSERT_EQ(r.out.find("Undo failed"), std::string::npos) << r.out;
  }
  HostRgbImage Render(const std::string& pdf, double dpi = 72) {
    return PopplerRender(pdf, page_, dpi, Path("render" + std::to_string(++renders_)));
  }
  static bool SamePixels(const HostRgbImage& a, const HostRgbImage& b) {
    return a.width > 0 && a.width == b.width && a.height == b.height && a.rgb == b.rgb;
  }
  static void ExpectSound(const std::string& pdf) {
    int status = -1;
    const std::string check = ToolOutput("qpdf --check '" + pdf + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << pdf << "\n" << check;
  }
  static std::string Objects(const std::string& pdf) { return NormalFormWithoutDates(QpdfNormalForm(pdf)); }

  // The session of edits saved as it ends, after Undo of its steps and
  // after Redo of them, and saved in place on a copy; judged: Undo gives
  // the page's text, pixels and objects back as an unedited save has them,
  // Redo the edit's; every save passes qpdf's check. Answers the edit's
  // save.
  std::string Session(const std::string& pdf, const std::string& edit, int steps, const std::string& prefix) {
    const std::string opened = Path(prefix + "-opened.pdf"), edited = Path(prefix + "-edited.pdf"),
                      undone = Path(prefix + "-undone.pdf"), redone = Path(prefix + "-redone.pdf"),
                      inPlace = Path(prefix + "-in-place.pdf");
    std::string undo, redo;
    for (int i = 0; i < steps; ++i) undo += kStepUndo, redo += kStepRedo;
    Edit(pdf, "", opened);
    Edit(pdf, edit, edited);
    Edit(pdf, edit + undo, undone);
    Edit(pdf, edit + undo + redo, redone);
    std::filesystem::copy_file(pdf, inPlace);
    const PlugHostResult r = Run("open " + inPlace + "\n" + edit + "save\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(RawText(undone), RawText(pdf));
    EXPECT_TRUE(SamePixels(Render(undone), Render(pdf)));
    EXPECT_EQ(FirstNormalFormDifference(Objects(undone), Objects(opened)), "");
    EXPECT_EQ(RawText(redone), RawText(edited));
    EXPECT_TRUE(SamePixels(Render(redone), Render(edited)));
    EXPECT_EQ(FirstNormalFormDifference(Objects(redone), Objects(edited)), "");
    EXPECT_EQ(RawText(inPlace), RawText(edited));
    for (const std::string& saved : {edited, undone, redone, inPlace}) ExpectSound(saved);
    return edited;
  }

  ScopedWinRoot root_;
  int renders_ = 0;
  int page_ = 1;  // the page Render draws
};

// The lines of the second file that the first does not have, and the
// other way round: what an edit changed as pdftotext -raw reads it.
std::pair<std::vector<std::string>, std::vector<std::string>> Changed(const std::string& before,
                                                                      const std::string& after) {
  std::vector<std::string> a = RawLines(before), b = RawLines(after), gone, added;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
  return {gone, added};
}

// The words of the line that starts with the first box of that word, left
// to right, as pdftotext's boxes have them on its baseline (a logo's raised
// and lowered letters off it left out).
std::vector<PdfWord> LineFrom(const std::string& pdf, const std::string& first) {
  const std::vector<PdfWord> words = PdfWords(pdf);
  const auto start = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == first; });
  std::vector<PdfWord> line;
  if (start == words.end()) {
    ADD_FAILURE() << "no word " << first << " in " << pdf;
    return line;
  }
  for (auto it = start; it != words.end() && it->bottom < start->bottom + 5; ++it)
    if (std::fabs(it->bottom - start->bottom) < 0.5) line.push_back(*it);
  return line;
}

PdfWord FirstWordBox(const std::string& pdf, const std::string& text) {
  for (const PdfWord& w : PdfWords(pdf))
    if (w.text == text) return w;
  ADD_FAILURE() << "no word " << text << " in " << pdf;
  return PdfWord{0, 0, ""};
}

// The fonts pdffonts lists for the page, one row each.
std::vector<std::string> FontRows(const std::string& pdf, int page = 1) {
  const std::string p = std::to_string(page);
  std::vector<std::string> rows;
  std::istringstream in(ToolOutput("pdffonts -f " + p + " -l " + p + " '" + pdf + "' 2>/dev/null"));
  for (std::string row; std::getline(in, row);)
    if (!row.empty() && row.rfind("name ", 0) != 0 && row.rfind("----", 0) != 0) rows.push_back(row);
  return rows;
}

// The rows of a file's fonts (all pages) that name the font.
size_t FontCount(const std::string& pdf, const std::string& name) {
  std::istringstream in(ToolOutput("pdffonts '" + pdf + "' 2>/dev/null"));
  size_t n = 0;
  for (std::string row; std::getline(in, row);) n += row.find(name) != std::string::npos;
  return n;
}

// What mutool reads on a page.
std::string MutoolText(const std::string& pdf, int page = 1) {
  return ToolOutput("mutool draw -F txt '" + pdf + "' " + std::to_string(page) + " 2>/dev/null");
}

}  // namespace

// Edit Paragraph with letters typed, Paste Attributes and Split in Words on
// an xdvipdfmx page, then every step undone and redone: Redo of the split,
// whose record finds its texts by place, once replaced whole text objects
// of the page read back in another form (eleven lines lost).
TEST_F(TextSessionFaults, RedoOfEveryStepAfterUndoOfEveryStepGivesTheSessionsPageBack) {
  const std::string pdf = Fixture("xdvipdfmx-xltxtra.pdf");
  const std::string edit = "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "functionality") +
                           "\nkey a\nkey b\nkey c\nbutton KWEL:Dorvane_ToolCopyAndPaste\nclick " + At(pdf, "These") +
                           " ctrl\nclick " + At(pdf, "superior") + "\nbutton KWEL:Dorvane_ToolSelect\nclick " +
                           At(pdf, "original") + " none 2\nmenu KWEL:Dorvane_SplitInWords\n";
  const std::string edited = Session(pdf, edit, 7, "session");
  const auto [gone, added] = Changed(pdf, edited);
  EXPECT_EQ(gone.size(), 1u);
  EXPECT_EQ(added.size(), 1u);
  for (const std::string& line : added) EXPECT_NE(line.find("abc"), std::string::npos) << line;
}

// Attributes copied from a run of the body's font and size and pasted onto
// a body line of an xdvipdfmx page (two-byte codes, word gaps set by TJ
// adjustments): the line keeps its font, its glyphs' widths and its word
// gaps, so the page stays as it was.
TEST_F(TextSessionFaults, PastedAttributesOfTheLinesOwnFontKeepItsWordGaps) {
  const std::string pdf = Fixture("xdvipdfmx-xltxtra.pdf");
  const std::string edit = "button KWEL:Dorvane_ToolCopyAndPaste\nclick " + At(pdf, "These") + " ctrl\nclick " +
                           At(pdf, "superior") + "\n";
  const std::string edited = Session(pdf, edit, 1, "paste");
  EXPECT_EQ(RawText(edited), RawText(pdf));
  EXPECT_TRUE(SamePixels(Render(edited), Render(pdf)));
}

// Ghostscript parts ", a" of a groff page by a character spacing as wide as
// a space inside one show: letters typed right before the comma take the
// look of the word they continue, not that spacing ("particularp a r ,").
TEST_F(TextSessionFaults, LettersTypedBeforeAPunctuationMarkFollowEachOther) {
  const std::string pdf = Fixture("gs-groff-gvpr.pdf");
  const std::string edit = "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "particular,", 0.99) +
                           "\nkey p\nkey a\nkey r\nkey Escape\n";
  const std::string edited = Session(pdf, edit, 5, "typed");
  const auto [gone, added] = Changed(pdf, edited);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_NE(added[0].find("In particularpar, an undeclared"), std::string::npos) << added[0];
  EXPECT_EQ(gone.size(), 1u);
}

// The raised "A" and lowered "E" of the LaTeX logo in a pdfTeX paragraph
// are part of their line: a letter typed before them, by Edit Paragraph or
// Edit Text Line, moves them along with the rest of the line, each at its
// height; once the "E" stayed behind under the "X", the "A" came down onto
// the baseline, and the paragraph's first line was written after the next.
TEST_F(TextSessionFaults, RaisedAndLoweredLettersMoveWithTheirLine) {
  const std::string pdf = Fixture("pdftex-setspace.pdf");
  const PdfWord l = FirstWordBox(pdf, "L"), a = FirstWordBox(pdf, "A"), tex = FirstWordBox(pdf, "TEX");
  const char* const tools[] = {"KWEL:Dorvane_ToolEditParagraph", "KWEL:Dorvane_ToolEditLine"};
  int n = 0;
  for (const char* tool : tools) {
    SCOPED_TRACE(tool);
    const std::string edit = std::string("button ") + tool + "\nclick " + At(pdf, "package") + "\nkey a\nkey Escape\n";
    const std::string edited = Session(pdf, edit, 3, "logo" + std::to_string(++n));
    const auto [gone, added] = Changed(pdf, edited);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], "This packaage (originally based on the doublespace L");
    EXPECT_EQ(RawLines(edited).size(), RawLines(pdf).size());
    const PdfWord l2 = FirstWordBox(edited, "L"), a2 = FirstWordBox(edited, "A"), tex2 = FirstWordBox(edited, "TEX");
    EXPECT_GT(l2.x, l.x + 1);
    for (const auto& [was, now] : {std::pair{a, a2}, std::pair{tex, tex2}}) {
      EXPECT_NEAR(now.x - l2.x, was.x - l.x, 0.05) << was.text;
      EXPECT_NEAR(now.y - l2.y, was.y - l.y, 0.05) << was.text;
    }
  }
}

// dvipdfm writes its pen moves to a hundredth of a point: the TeX logo's
// lowered "E" that ends a line of the e-TeX manual's first paragraph
// ("implementations of TEX3") is followed by an "X3" standing 0.01 above
// the line. A letter typed into that line, by Edit Paragraph or Edit Text
// Line, moves the "E" and the "X3" with it; once both stayed where they
// stood, over the words the line moved there, and pdftotext read "T" and
// "EX3" apart.
TEST_F(TextSessionFaults, ALoweredLetterAtALinesEndMovesWithItsLine) {
  const std::string pdf = Fixture("dvipdfm-etex-logos.pdf");
  const auto logo = [](const std::string& file) {
    std::vector<PdfWord> found;
    for (const PdfWord& w : PdfWords(file))
      if (w.text == "TEX3" || w.text == "EX3" || w.text == "X3") found.push_back(w);
    return found;
  };
  const std::vector<PdfWord> before = logo(pdf);
  ASSERT_EQ(before.size(), 1u);
  // The justified paragraph sets the line anew to its width: the logo
  // ends it where it did. The line alone moves on by the letter.
  const struct {
    const char* tool;
    double shiftFrom, shiftTo;
  } cases[] = {{"KWEL:Dorvane_ToolEditParagraph", -0.1, 0.1}, {"KWEL:Dorvane_ToolEditLine", 2, 8}};
  int n = 0;
  for (const auto& [tool, shiftFrom, shiftTo] : cases) {
    SCOPED_TRACE(tool);
    const std::string edit =
        std::string("button ") + tool + "\nclick " + At(pdf, "versions", 0.1) + "\nkey a\nkey Escape\n";
    const std::string edited = Session(pdf, edit, 3, "dvipdfm-logo" + std::to_string(++n));
    EXPECT_NE(RawText(edited).find("vaersions"), std::string::npos) << RawText(edited);
    EXPECT_EQ(RawLines(edited).size(), RawLines(pdf).size());
    const std::vector<PdfWord> after = logo(edited);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].text, "TEX3");
    EXPECT_NEAR(after[0].y, before[0].y, 0.05);
    EXPECT_GE(after[0].x - before[0].x, shiftFrom);
    EXPECT_LE(after[0].x - before[0].x, shiftTo);
  }
}

// The same manual's next paragraph: dvipdfm sets each run after a change
// of font, and the text after each logo's lowered "E", a hundredth of a
// point off its line. Two letters typed into its first line reflow the
// paragraph whole, every line with its logos and typewriter words; once
// the runs off the line by that hundredth were lines of their own, the
// paragraph ended at the first of them, and its reflowed last line was
// written over "tex.web" on the line after it.
TEST_F(TextSessionFaults, RunsARoundedPenMoveSetsOffTheLineStayInTheirParagraph) {
  const std::string pdf = Fixture("dvipdfm-etex-logos.pdf");
  const std::string edit = "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "implementation", 0.5, 2) +
                           "\nkey a\nkey b\nkey Escape\n";
  const std::string edited = Session(pdf, edit, 4, "dvipdfm-paragraph");
  EXPECT_NE(RawText(edited).find("An implemabentation of TEX consists"), std::string::npos) << RawText(edited);
  EXPECT_EQ(RawLines(edited).size(), RawLines(pdf).size());
  // No word is written over another.
  const std::vector<PdfWord> words = PdfWords(edited);
  for (size_t i = 0; i < words.size(); ++i)
    for (size_t j = i + 1; j < words.size(); ++j) {
      const PdfWord &a = words[i], &b = words[j];
      EXPECT_FALSE(a.x < b.right - 0.5 && b.x < a.right - 0.5 && a.y < b.bottom - 1 && b.y < a.bottom - 1)
          << a.text << " over " << b.text;
    }
}

// A letter typed into a footnote's only line (a raised mark before it, a
// longer line in another font after it) stays on that line: the paragraph
// reaches its column's right edge, where it once wrapped its last word onto
// the line below.
TEST_F(TextSessionFaults, ALetterTypedIntoAShortParagraphStaysOnItsLine) {
  const std::string pdf = Fixture("pdftex-setspace.pdf");
  const std::string edit =
      "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "maintained") + "\nkey a\nkey Escape\n";
  const std::string edited = Session(pdf, edit, 3, "footnote");
  const auto [gone, added] = Changed(pdf, edited);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0], "∗Currently maintaained by David Carlisle and others at");
  EXPECT_EQ(RawLines(edited).size(), RawLines(pdf).size());
}

// A cairo line drawn in two text objects with a white field painted between
// them, the second on the field: opening an edit on it and closing it keeps
// every pixel, and a letter typed into the field's word shows on the field;
// the line once went under it.
TEST_F(TextSessionFaults, ALineDrawnOverAFieldStaysOverIt) {
  const std::string pdf = Fixture("cairo-form-field.pdf");
  const std::string open = "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "Scheme:") + "\n";
  // Closed with nothing typed, the edit leaves no step and the page as it was.
  const std::string closed = Session(pdf, open + "key Escape\n", 0, "field");
  EXPECT_EQ(RawText(closed), RawText(pdf));
  EXPECT_TRUE(SamePixels(Render(closed), Render(pdf)));
  EXPECT_TRUE(SamePixels(Render(closed, 150), Render(pdf, 150)));
  const std::string typed = Session(pdf, "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "Dark", 0.01) +
                                             "\nkey x\nkey Escape\n",
                                    3, "field-typed");
  EXPECT_NE(RawText(typed).find("Solarized xDark"), std::string::npos) << RawText(typed);
  // The words on the field are drawn after it.
  const std::string content = ToolOutput("qpdf --qdf --object-streams=disable '" + typed + "' - 2>/dev/null");
  const size_t field = content.find("160 18 re"), word = content.find("Dark");
  ASSERT_NE(field, std::string::npos);
  EXPECT_LT(field, word);
}

// Split in Words on lines whose words the file parted by moving the pen:
// FOP's adjustments after its spaces, LuaTeX's and pdfTeX's between words
// without spaces. Each word is then a run of its own: a click takes that
// word alone to Delete. Once the split changed nothing and the click took
// the whole line.
TEST_F(TextSessionFaults, SplitInWordsPartsWordsSetApartByThePen) {
  struct Case {
    const char* fixture;
    const char* lineWord;
    const char* word;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"fop-pages.pdf", "Locations", "names", "Locations may be names of either shared objects, functions, or source",
       "Locations may be of either shared objects, functions, or source"},
      {"luatex-everyshi.pdf", "packages", "hooks", "This packages provides hooks into \\sshipout called \\EveryShipout and",
       "This packages provides into \\sshipout called \\EveryShipout and"},
      {"pdftex-mixed-fonts.pdf", "Contexts", "Actually,",
       "Contexts structs. Actually, camellia192_ctx is an alias for camellia256_ctx.",
       "Contexts structs. camellia192_ctx is an alias for camellia256_ctx."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string pdf = Fixture(c.fixture);
    const std::string split =
        "button KWEL:Dorvane_ToolSelect\nclick " + At(pdf, c.lineWord) + " none 2\nmenu KWEL:Dorvane_SplitInWords\n";
    const std::string prefix = "split" + std::to_string(++n);
    // The split alone changes no glyph, and is undone and redone exactly.
    const std::string splitted = Session(pdf, split, 1, prefix);
    EXPECT_EQ(RawText(splitted), RawText(pdf));
    const std::string deleted = Session(pdf, split + "click " + At(pdf, c.word) + "\nkey Delete\n", 2, prefix + "-delete");
    const auto [gone, added] = Changed(pdf, deleted);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].rfind(c.before, 0), 0u) << gone[0];
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].rfind(c.after, 0), 0u) << added[0];
  }
}

// Split in Words on a line with one word parts nothing and records nothing:
// the Edit menu offers no Undo of it.
TEST_F(TextSessionFaults, SplitInWordsOfOneWordIsNoEdit) {
  const std::string pdf = Fixture("pdftex-setspace.pdf");
  const PlugHostResult r = Run("open " + pdf + "\nbutton KWEL:Dorvane_ToolSelect\nclick " + At(pdf, "Usage:") +
                               " none 2\nmenu KWEL:Dorvane_SplitInWords\nmenus Edit\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Undo Split In Words"), std::string::npos) << r.out;
}

// A line typed into stands in runs of one character each for the rest of
// the session; Edit Paragraph on its paragraph then still tells its words
// apart by the gaps the pen moved by: the line before, which ends its own
// paragraph, stays as it was (the edited paragraph's first word once went
// up onto it).
TEST_F(TextSessionFaults, AParagraphEditedAfterALineEditKeepsTheParagraphBefore) {
  const std::string pdf = Fixture("xdvipdfmx-xltxtra.pdf");
  const std::string edit = "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "redefined") +
                           "\nkey x\nkey Escape\nbutton KWEL:Dorvane_ToolEditParagraph\nclick " +
                           At(pdf, "advantage,") + "\nkey y\nkey Escape\n";
  const std::string edited = Session(pdf, edit, 6, "line-then-paragraph");
  const std::vector<std::string> lines = RawLines(edited);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "This functionality is achieved through loading the realscripts package."),
            lines.end());
  EXPECT_EQ(lines.size(), RawLines(pdf).size());
}

// A FOP paragraph opened by Edit Paragraph and closed unchanged after one of
// its lines was opened by Edit Text Line and closed (its runs then lie in
// three texts: the line's own and the parts of its text object before and
// after it): every glyph stays where the file placed it, to the pixel at
// 144 dpi, also after Undo of every step and Redo of every step, and the
// paragraph is written in the numbers the file placed it by. Gathered into
// the edit's text anew from their 16.16 places, its runs were written two
// millionths of a point off ("631.67" for "631.66999817"), and its Courier
// words changed pixels.
TEST_F(TextSessionFaults, AParagraphClosedUnchangedAfterALineEditKeepsItsPlaces) {
  const std::string pdf = Fixture("fop-pages.pdf");
  const std::string edit = "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "is", 0.5, 3) +
                           "\nkey Enter\nbutton KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "function", 0.25, 1) +
                           "\nkey Escape\n";
  // Both edits closed unchanged leave no step.
  const std::string edited = Session(pdf, edit, 0, "unchanged");
  const std::vector<PdfWord> was = PdfWords(pdf), now = PdfWords(edited);
  ASSERT_EQ(now.size(), was.size());
  for (size_t i = 0; i < was.size(); ++i) {
    SCOPED_TRACE(was[i].text);
    EXPECT_EQ(now[i].text, was[i].text);
    // pdftotext's six places.
    EXPECT_EQ(now[i].x, was[i].x);
    EXPECT_EQ(now[i].y, was[i].y);
    EXPECT_EQ(now[i].right, was[i].right);
  }
  const HostRgbImage original = Render(pdf, 144);
  EXPECT_TRUE(SamePixels(Render(edited, 144), original));
  EXPECT_TRUE(SamePixels(Render(Path("unchanged-redone.pdf"), 144), original));
  EXPECT_TRUE(SamePixels(Render(Path("unchanged-in-place.pdf"), 144), original));
  // The paragraph's lines start where the file placed them, in its numbers
  // (their 16.16 rounding read "82 631.67 Td" under a flip of its own).
  const std::string content = ToolOutput("qpdf --qdf --object-streams=disable '" + edited + "' - 2>/dev/null");
  for (const char* line : {"88.33000183", "100.33000183", "112.33000183", "124.33000183"})
    EXPECT_NE(content.find(std::string("1 0 0 -1 10 ") + line + " Tm"), std::string::npos) << line;
}

// A justified xdvipdfmx paragraph whose lines hang hyphens and punctuation
// into the margin (up to two points apart at their ends) and whose middle
// lines are mostly italic: Edit Paragraph takes it whole and justified, so
// a letter typed into it changes that line alone. Cut off before its
// italic lines and taken as ragged, it once pushed its last word onto the
// line below.
TEST_F(TextSessionFaults, ALetterTypedIntoAJustifiedParagraphChangesItsLineAlone) {
  const std::string pdf = Fixture("xdvipdfmx-polyglossia.pdf");
  const std::string edit =
      "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "consistency") + "\nkey a\nkey Escape\n";
  const std::string edited = Session(pdf, edit, 3, "justified");
  const std::vector<std::string> lines = RawLines(edited);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "lish) have been added. Furthermore, for consisatency reasons, some language"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Bosnian and Georgian. Version 1.52 ← introduces support for Uyghur."),
            lines.end());
  EXPECT_EQ(lines.size(), RawLines(pdf).size());
}

// Letters typed into the first line of a justified paragraph push its last
// word down to the next line; the line is set anew to the frame's width, its
// extra width spread over every word gap alike: on xdvipdfmx's tight line,
// whose words TJ adjustments part by two thirds of the font's space (once
// taken for kerns, so only the gaps a thousandth of an em wider stretched),
// and on FOP's, whose words spaces part, a dash among them (the gap after
// "--" once kept its width).
TEST_F(TextSessionFaults, AJustifiedLineSpreadsItsWidthOverEveryWordGap) {
  struct Case {
    const char* fixture;
    const char* word;    // typed into at its start
    int letters;
    const char* first;   // the line's first word
    const char* apart;   // a word pdftotext reads apart from the rest of its logo: its gap is the logo's
    const char* pushed;  // the word the letters push down
  };
  const Case cases[] = {
      {"xdvipdfmx-fontspec.pdf", "began", 3, "This", "L", "Jonathan"},
      {"fop-pages.pdf", "function", 4, "Remaining", "", "be"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string pdf = Fixture(c.fixture);
    std::string keys;
    for (int i = 0; i < c.letters; ++i) keys += "key a\n";
    const std::string edit =
        "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, c.word, 0.01) + "\n" + keys + "key Escape\n";
    const std::string edited = Session(pdf, edit, c.letters + 2, "spread" + std::to_string(++n));
    const std::vector<PdfWord> was = LineFrom(pdf, c.first), now = LineFrom(edited, c.first);
    ASSERT_GT(now.size(), 5u);
    EXPECT_NE(now.back().text, c.pushed);
    // The line still ends at the frame's right edge.
    EXPECT_NEAR(now.back().right, was.back().right, 0.5);
    double narrowest = 1e9, widest = 0;
    for (size_t i = 1; i < now.size(); ++i) {
      if (now[i - 1].text == c.apart) continue;
      const double gap = now[i].x - now[i - 1].right;
      narrowest = std::min(narrowest, gap);
      widest = std::max(widest, gap);
    }
    EXPECT_LT(widest - narrowest, 0.05) << narrowest << " .. " << widest;
    const std::vector<std::string> lines = RawLines(edited);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.rfind(std::string(c.pushed) + " ", 0) == 0; }),
              lines.end())
        << RawText(edited);
  }
}

// Letters typed into a paragraph of the page, more than its lines can
// take, and into a paragraph of one line (a title's line, set right): what
// the last line cannot hold goes on a line more below it, inside the
// paragraph's frame, and the text after it stays where it was. Once the
// last line kept what it could not hold and ran on past the frame, off the
// page.
TEST_F(TextSessionFaults, TypingPastAParagraphsLinesAddsALineBelow) {
  struct Case {
    const char* fixture;
    const char* word;
    int letters;
    const char* typed;  // the word as typed into
    const char* after;  // a word after the paragraph
  };
  const Case cases[] = {
      {"pdftex-setspace.pdf", "overall", 12, "rrrrrrrrrrrroverall", "Three"},
      {"pdftex-title-page.pdf", "version", 3, "rrrversion", "Fabio"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string pdf = Fixture(c.fixture);
    std::string keys;
    for (int i = 0; i < c.letters; ++i) keys += "key r\n";
    const std::string edit =
        "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, c.word, 0.01) + "\n" + keys + "key Escape\n";
    const std::string edited = Session(pdf, edit, c.letters + 2, "lines" + std::to_string(++n));
    EXPECT_NE(RawText(edited).find(c.typed), std::string::npos);
    EXPECT_EQ(RawLines(edited).size(), RawLines(pdf).size() + 1) << RawText(edited);
    const PdfWord was = FirstWordBox(pdf, c.after), now = FirstWordBox(edited, c.after);
    EXPECT_NEAR(now.x, was.x, 0.01);
    EXPECT_NEAR(now.y, was.y, 0.01);
    // No word lies right of where the page's words reached.
    double right = 0;
    for (const PdfWord& w : PdfWords(pdf)) right = std::max(right, w.right);
    for (const PdfWord& w : PdfWords(edited)) EXPECT_LE(w.right, right + 0.5) << w.text;
  }
}

// Letters typed into a paragraph as narrow as its one word (an option of
// a listing, set apart in a column of its own), and at the end of a
// centred authors' line longer than the line under it: what no longer fits
// goes on a line below, and no word the edit moved or set stands left or
// right of where the paragraph's words reached. Once the word ran on past
// the right edge, the centred line was centred in a frame cut to the
// shorter line, past its right edge, and a centred line as wide as the
// frame went a little right of it whenever the paragraph was set anew.
TEST_F(TextSessionFaults, TextThatNoLongerFitsGoesBelowNeverPastTheRightEdge) {
  struct Case {
    const char* fixture;
    const char* word;   // the word clicked
    double share;       // where in it
    const char* keys;   // the letters typed
    const char* reads;  // what the page reads there after it, blanks aside
    std::vector<const char*> lines;  // a word of each line of the paragraph
  };
  const Case cases[] = {
      {"gnucobol-cairo.pdf", "-Xref", 0.5, "X", "-XXref", {"-Xref"}},
      {"luatex-luaoptions.pdf", "Liska", 0.99, "aaaa", "UrsLiskaaaaa2022-10-30", {"Liska", "2022-10-30"}},
      // the longer line, untouched, stays where it stood
      {"luatex-luaoptions.pdf", "2022-10-30", 0.99, "1", "UrsLiska2022-10-301", {"Liska", "2022-10-30"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string pdf = Fixture(c.fixture);
    std::string keys;
    for (const char* k = c.keys; *k; ++k) keys += std::string("key ") + *k + "\n";
    const std::string edit = "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, c.word, c.share) + "\n" +
                             keys + "key Escape\n";
    const std::string edited =
        Session(pdf, edit, static_cast<int>(std::string(c.keys).size()) + 2, "fits" + std::to_string(++n));
    std::string reads = RawText(edited);
    reads.erase(std::remove_if(reads.begin(), reads.end(), [](unsigned char ch) { return std::isspace(ch); }),
                reads.end());
    EXPECT_NE(reads.find(c.reads), std::string::npos) << RawText(edited);
    // Where the paragraph's words reached before the edit.
    const std::vector<PdfWord> before = PdfWords(pdf), after = PdfWords(edited);
    double left = 1e9, right = -1e9;
    for (const char* word : c.lines) {
      const PdfWord line = FirstWordBox(pdf, word);
      for (const PdfWord& w : before)
        if (std::abs(w.y - line.y) < 1) left = std::min(left, w.x), right = std::max(right, w.right);
    }
    for (const PdfWord& w : after) {
      const bool stood = std::any_of(before.begin(), before.end(), [&](const PdfWord& b) {
        return b.text == w.text && std::abs(b.x - w.x) < 0.5 && std::abs(b.y - w.y) < 0.5;
      });
      if (stood) continue;
      EXPECT_GE(w.x, left - 0.5) << w.text;
      EXPECT_LE(w.right, right + 0.5) << w.text;
    }
  }
}

// A sample copied in a document that was closed since is gone with it:
// Paste Attributes in another document changes nothing there, and its page
// is saved whole (its save once failed, and plughost crashed). A sample
// copied in that document pastes as ever.
TEST_F(TextSessionFaults, ASampleGoesWithTheDocumentItWasCopiedIn) {
  const std::string corpus = std::string(DV_TEST_DATA_DIR) + "/platform/host/corpus/writer-text.pdf";
  const std::string first = Path("first.pdf"), second = Path("second.pdf"), saved = Path("second-saved.pdf"),
                    pasted = Path("second-pasted.pdf");
  std::filesystem::copy_file(corpus, first);
  std::filesystem::copy_file(corpus, second);
  const std::string copy = "button KWEL:Dorvane_ToolCopyAndPaste\nclick " + At(corpus, "black") + " ctrl\n";
  const std::string paste = "click " + At(corpus, "report") + "\n";
  PlugHostResult r = Run("open " + first + "\n" + copy + "close discard\nopen " + second + "\n" +
                         "button KWEL:Dorvane_ToolCopyAndPaste\n" + paste + "save " + saved + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectSound(saved);
  EXPECT_EQ(RawText(saved), RawText(corpus));
  EXPECT_TRUE(SamePixels(Render(saved), Render(corpus)));
  r = Run("open " + first + "\n" + copy + "close discard\nopen " + second + "\n" + copy + paste + "save " + pasted +
          "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectSound(pasted);
  EXPECT_FALSE(SamePixels(Render(pasted), Render(corpus)));
}

// After an edit of a cairo paragraph (its characters one run each for the
// rest of the session), the move tool moves the clicked character alone;
// the saved file moves that one too and leaves the characters after it
// where they stand, as the session has them. Once they went along with it
// in the file only.
TEST_F(TextSessionFaults, ACharacterMovedAfterAnEditMovesAloneInTheFile) {
  const std::string pdf = Fixture("devref-cairo.pdf");
  const std::string word = At(pdf, "message", 0.5, 2);
  const std::string edit = "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "want", 0.97) +
                           "\nkey Backspace\nkey Escape\nbutton KWEL:Dorvane_ToolSelect\nclick " + word +
                           "\nbutton KWEL:Dorvane_ToolMove\ndrag " + Drag(word, 12, -16) + "\n";
  const std::string saved = Session(pdf, edit, 4, "moved");
  for (const char* after : {"can", "easily"}) {
    const PdfWord was = FirstWordBox(pdf, after), now = FirstWordBox(saved, after);
    EXPECT_NEAR(now.x, was.x, 0.01) << after;
    EXPECT_NEAR(now.y, was.y, 0.01) << after;
  }
}

// A line edited and closed on a cairo page leaves the lines before it, its
// new text and the lines after it as three texts, which the page writes
// and reads back as one text object. A paragraph edit around it, undone
// past its start while something is selected and redone (the edit open
// again), once kept the elements its records reached on the page read back
// (the merged text, not the new line's) and the next command wrote them:
// deleting another line lost "Usually this means ..." too.
TEST_F(TextSessionFaults, ARedoneEditStartLeavesTheOtherLinesToTheNextCommand) {
  const std::string pdf = Fixture("devref-cairo.pdf");
  const std::string saved = Path("redone-start.pdf");
  Edit(pdf,
       "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "problem", 0.97) +
           "\nkey Escape\nbutton KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "work.", 0.34) +
           "\nkey Delete\nkey Escape\nbutton KWEL:Dorvane_ToolSelect\nclick " + At(pdf, "nm@debian.org") + "\n" +
           kStepUndo + kStepUndo + kStepUndo + kStepRedo + "key Escape\nbutton KWEL:Dorvane_ToolSelect\nclick " +
           At(pdf, "inform") + "\nkey Delete\n",
       saved);
  ExpectSound(saved);
  std::vector<std::string> expected = RawLines(pdf);
  const std::string cut = "In order to inform the other developers, there are two things that you should do. First ";
  const auto line = std::find(expected.begin(), expected.end(), cut + "send a mail to");
  ASSERT_NE(line, expected.end());
  *line = "send a mail to";
  EXPECT_EQ(RawLines(saved), expected);
}

// A cairo paragraph whose "fi" ligature stands in a span with its text
// (ActualText): opened by Edit Paragraph and closed, or typed into, the
// ligature keeps its span wherever its glyph goes, so pdftotext reads
// "certificate" as before (once "certiﬁcate", the span lost).
TEST_F(TextSessionFaults, ALigatureKeepsItsTextThroughAParagraphEdit) {
  const std::string pdf = Fixture("devref-cairo.pdf");
  auto spans = [](const std::string& file) {
    const std::string q = ToolOutput("qpdf --qdf --object-streams=disable '" + file + "' - 2>/dev/null");
    size_t n = 0;
    for (size_t at = q.find("/ActualText"); at != std::string::npos; at = q.find("/ActualText", at + 1)) ++n;
    return n;
  };
  const std::string closed = Session(pdf, "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "org.") +
                                              "\nkey Escape\n", 0, "ligature");
  EXPECT_EQ(RawText(closed), RawText(pdf));
  EXPECT_EQ(spans(closed), spans(pdf));
  const std::string typed = Session(pdf, "button KWEL:Dorvane_ToolEditParagraph\nclick " +
                                             At(pdf, "Authentication", 0.01) + "\nkey x\nkey Escape\n",
                                    3, "ligature-typed");
  EXPECT_NE(RawText(typed).find("xAuthentication to the NM site requires an SSO browser certificate. You can"),
            std::string::npos)
      << RawText(typed);
  EXPECT_EQ(spans(typed), spans(pdf));
}

// pdfTeX's circled characters on an iText page: a small letter drawn first,
// then the circle over it. Edit Paragraph opened and closed on their
// paragraph, or typed into, keeps that order, so the text reads as before
// (once "renders as O" / "2 .", the circle ahead of its letter).
TEST_F(TextSessionFaults, ACircledCharacterKeepsItsOrderThroughAParagraphEdit) {
  const std::string pdf = Fixture("itext-cochineal.pdf");
  const std::string closed = Session(pdf, "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "circled:") +
                                              "\nkey Escape\n", 0, "circled");
  EXPECT_EQ(RawText(closed), RawText(pdf));
  const std::string typed = Session(pdf, "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "circled:", 0.01) +
                                             "\nkey x\nkey Escape\n",
                                    3, "circled-typed");
  const std::vector<std::string> lines = RawLines(typed);
  const auto line = std::find(lines.begin(), lines.end(), "xcircled: \\textcircled{2} renders as 2");
  ASSERT_NE(line, lines.end()) << RawText(typed);
  ASSERT_NE(line + 1, lines.end());
  EXPECT_EQ(line[1], "O.");
}

// A line of text inside a form (a page that pdfTeX included), broken with
// Enter in Edit Text Line, then the two steps undone: the selection held
// the line's elements, which the Undo replaced, and plughost crashed
// drawing it. Undo gives the page back, Redo the broken line.
TEST_F(TextSessionFaults, UndoOfAnEditInsideAFormLetsGoOfItsSelection) {
  const std::string pdf = Fixture("asymptote-latex-usage.pdf");
  Session(pdf, "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "drawn") + "\nkey Enter\n", 0, "form-line");
}

// Edit Text Line clicked where no text is starts a new text; Right there
// (no character to pass) and then Delete once failed the edit with "Not
// every change could be made to the page content". Now Delete finds
// nothing after the caret, and the letters typed next make the new text.
TEST_F(TextSessionFaults, RightAndDeleteInANewTextChangeNothing) {
  const std::string pdf = Fixture("gropdf-letter.pdf");
  const std::string keys = "button KWEL:Dorvane_ToolEditLine\nclick 300 100\nkey Right\nkey Delete\n";
  const PlugHostResult r = Run("open " + pdf + "\n" + keys + "key Escape\nclose discard\n");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Not every change"), std::string::npos) << r.out;
  const std::string typed = Session(pdf, keys + "key a\nkey b\nkey Escape\n", 4, "new-text");
  const std::vector<PdfWord> words = PdfWords(typed);
  const auto ab = std::find_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "ab"; });
  ASSERT_NE(ab, words.end()) << RawText(typed);
  EXPECT_NEAR(ab->x, 300, 6);
  EXPECT_EQ(words.size(), PdfWords(pdf).size() + 1);
}

// Edit Paragraph clicked right of the period that ends a paragraph of the
// included page, where no glyph is, starts a new text; a letter typed there
// and undone leaves it empty again. Home or Left then once put the caret
// before a character -1: Delete failed the edit with "Not every change
// could be made to the page content", and a letter typed was lost. Now
// Delete finds nothing after the caret and the letter makes the new text;
// Undo of every step gives the page back (the long session sweep's find).
TEST_F(TextSessionFaults, KeysAfterTheOnlyLetterOfANewTextWasUndoneEditItsStart) {
  struct Case {
    const char* keys;   // after the letter typed and undone, up to the Escape
    int steps;          // the steps the session keeps
    const char* typed;  // the line the new text adds, or none
  };
  const Case cases[] = {
      // the letter taken back, the edit leaves no step
      {"key Home\nkey End\nkey Delete\n", 0, nullptr},
      {"key Left\nkey Delete\n", 0, nullptr},
      {"key Home\nkey b\n", 3, "b"},
  };
  const std::string pdf = Fixture("asymptote-latex-usage.pdf");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string edit = std::string("button KWEL:Dorvane_ToolEditParagraph\nclick 530.77 388.45\nkey a\n") +
                             kStepUndo + c.keys + "key Escape\n";
    Session(pdf, edit, c.steps, "emptied-session" + std::to_string(++n));
    // Any alert is one of the edit's.
    const std::string saved = Path("emptied" + std::to_string(n) + ".pdf");
    const PlugHostResult r = Run("open " + pdf + "\n" + edit + "save " + saved + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("alert ("), std::string::npos) << r.out;
    ExpectSound(saved);
    const auto [gone, added] = Changed(pdf, saved);
    EXPECT_TRUE(gone.empty());
    EXPECT_EQ(added, c.typed ? std::vector<std::string>{c.typed} : std::vector<std::string>{});
    if (!c.typed) {
      EXPECT_EQ(RawText(saved), RawText(pdf));
    }
  }
}

// A click of Select Objects on a word of a page that pdfTeX included (the
// page body is one form) takes the whole form, as the Inspector says, and
// the Move tool then moves all of it: every word of the form comes 9 points
// right and 1 up, none is lost, the page's own header stays; Undo gives the
// page back, Redo the moved one.
TEST_F(TextSessionFaults, AMoveOfAWordInsideAFormMovesTheWholeForm) {
  const std::string pdf = Fixture("asymptote-latex-usage.pdf");
  const std::string to = At(pdf, "to", 0.5, 1);
  const PlugHostResult shown = Run("menu KWEL:Dorvane_ShowInspector\nopen " + pdf +
                                   "\nbutton KWEL:Dorvane_ToolSelect\nclick " + to +
                                   "\nidle\npanel inspector 71002=5\ndialogs\nclose discard\n");
  EXPECT_NE(shown.out.find("71001: 1 Form Selected"), std::string::npos) << shown.out;
  const std::string moved = Session(pdf, "button KWEL:Dorvane_ToolSelect\nclick " + to +
                                              "\nbutton KWEL:Dorvane_ToolMove\ndrag " + Drag(to, 9, 1) + "\n",
                                    1, "form-move");
  EXPECT_EQ(RawText(moved), RawText(pdf));
  const std::vector<PdfWord> before = PdfWords(pdf), after = PdfWords(moved);
  ASSERT_EQ(after.size(), before.size());
  int shifted = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].text);
    EXPECT_EQ(after[i].text, before[i].text);
    const bool header = before[i].y < 60;  // the page's own line, outside the form
    EXPECT_NEAR(after[i].x, before[i].x + (header ? 0 : 9), 0.01);
    EXPECT_NEAR(after[i].y, before[i].y - (header ? 0 : 1), 0.01);
    shifted += header ? 0 : 1;
  }
  EXPECT_GT(shifted, 100);
}

// A pdfTeX paragraph whose first line starts with the XeTeX logo (a
// mirrored "X" and "E" in a span reading "Xe", then "TeX" in a span opened
// before its text object and closed inside it): Edit Paragraph and Edit
// Text Line, closed at once, leave its text and pixels; a letter typed
// goes in as typed and Undo of all gives the page back. (The paragraph once
// went into the logo's span, and pdftotext read its six lines as "TeX".)
TEST_F(TextSessionFaults, ALineAfterALogoInASpanKeepsItsTextOutsideTheSpan) {
  const std::string pdf = Fixture("pdftex-logos.pdf");
  const std::string original = RawText(pdf);
  ASSERT_NE(original.find("TeX: most prominently"), std::string::npos);
  struct Case {
    const char* tool;
    const char* word;  // clicked at its start; "" for the mirrored "E" (pdftotext reads no word there)
    const char* key;   // none: Escape at once
    int steps;  // an edit closed with nothing typed leaves none
  };
  const Case cases[] = {
      {"EditParagraph", "various", nullptr, 0}, {"EditParagraph", "most", "x", 3},
      {"EditLine", "most", "x", 3},             {"EditLine", "TeX:", nullptr, 0},
      {"EditParagraph", "", nullptr, 0},        {"EditLine", "", nullptr, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.word);
    const std::string at = *c.word ? At(pdf, c.word, 0.01) : "167.4 441.5";
    const std::string edit = std::string("button KWEL:Dorvane_Tool") + c.tool + "\nclick " + at + "\n" +
                             (c.key ? std::string("key ") + c.key + "\n" : "") + "key Escape\n";
    const std::string edited = Session(pdf, edit, c.steps, "logo" + std::to_string(++n));
    if (c.key == nullptr) {
      EXPECT_EQ(RawText(edited), original);
      EXPECT_TRUE(SamePixels(Render(edited), Render(pdf)));
      continue;
    }
    std::string typed = original;
    typed.replace(typed.find("TeX: most"), 9, "TeX: xmost");
    EXPECT_EQ(RawText(edited), typed);
  }
}

// Edit Text Line clicked on the small raised "A" or on the lowered "E" of a
// LaTeX logo in a pdfTeX line takes the whole line, both letters with it:
// closed at once it leaves text and pixels; a letter typed at the line's
// start moves every word of it alike, the logo's letters at their heights.
// (A click on the "A" once took its line without the "E", which the A's own
// size placed too far below it; the E was written apart from its line.)
TEST_F(TextSessionFaults, AClickOnALetterOfALogoTakesTheWholeLine) {
  const std::string pdf = Fixture("pdftex-logos.pdf");
  // The words of the line holding "modified", from that word on.
  auto lineFrom = [](const std::string& file, const std::string& first) {
    const std::vector<PdfWord> words = PdfWords(file);
    auto start = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == first; });
    std::vector<PdfWord> line;
    for (auto w = start; w != words.end() && w->bottom > start->y && w->y < start->bottom; ++w) line.push_back(*w);
    return line;
  };
  const std::vector<PdfWord> before = lineFrom(pdf, "modified");
  ASSERT_GT(before.size(), 10u);
  ASSERT_EQ(before[6].text, "La");
  ASSERT_EQ(before[7].text, "TeX");
  const std::pair<const char*, const char*> clicks[] = {{"A", "303.08 231.48"}, {"E", "314.4 228.6"}};
  int n = 0;
  for (const auto& [letter, at] : clicks) {
    SCOPED_TRACE(letter);
    const std::string click = "button KWEL:Dorvane_ToolEditLine\nclick " + std::string(at) + "\n";
    const std::string closed = Session(pdf, click + "key Escape\n", 0, "logo-line" + std::to_string(++n));
    EXPECT_EQ(RawText(closed), RawText(pdf));
    EXPECT_TRUE(SamePixels(Render(closed), Render(pdf)));
    const std::string typed =
        Session(pdf, click + "key Home\nkey x\nkey Escape\n", 3, "logo-typed" + std::to_string(n));
    const auto [gone, added] = Changed(pdf, typed);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], "xmodified under the conditions of the LaTeX Project Public License, either version 1.3c");
    EXPECT_EQ(gone.size(), 1u);
    const std::vector<PdfWord> after = lineFrom(typed, "xmodified");
    ASSERT_EQ(after.size(), before.size());
    const double dx = after[1].x - before[1].x;
    EXPECT_GT(dx, 1);
    for (size_t i = 1; i < before.size(); ++i) {
      SCOPED_TRACE(before[i].text);
      EXPECT_EQ(after[i].text, before[i].text);
      EXPECT_NEAR(after[i].x - before[i].x, dx, 0.05);
      EXPECT_NEAR(after[i].y, before[i].y, 0.05);
      EXPECT_NEAR(after[i].bottom, before[i].bottom, 0.05);
    }
  }
}

// A pdfTeX paragraph whose first line's margin note ("expansion") the
// content shows between that line and the next, and whose fourth line
// holds the pdfTeX logo (its "T", lowered "E" and "X" three runs in one
// ActualText span): Edit Paragraph from the second line on takes the lines
// after the note, so the note still reads between the first two lines;
// closed at once it keeps every pixel, the reading order and the logo's
// span. A letter typed keeps the span too. (The paragraph once went to the
// end of the page's content, its copy run by run read "pdfTEX", and then
// the note read before the first line.)
TEST_F(TextSessionFaults, AParagraphAroundAMarginNoteKeepsItsPlaceAndItsLogo) {
  const std::string pdf = Fixture("pdftex-margin-notes.pdf");
  const std::string first = "These are the main options to control the level of micro-typographic refinement";
  const std::vector<std::string> lines = RawLines(pdf);
  const auto at = std::find(lines.begin(), lines.end(), first);
  ASSERT_NE(at, lines.end());
  ASSERT_EQ(*(at + 1), "expansion");
  const std::string click = "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "which", 0.01) + "\n";
  const std::string closed = Session(pdf, click + "key Escape\n", 0, "note");
  EXPECT_EQ(RawLines(closed), lines);
  EXPECT_EQ(ToolOutput("pdftotext '" + closed + "' - 2>/dev/null"), ToolOutput("pdftotext '" + pdf + "' - 2>/dev/null"));
  EXPECT_TRUE(SamePixels(Render(closed), Render(pdf)));
  EXPECT_TRUE(SamePixels(Render(closed, 150), Render(pdf, 150)));
  const std::string typed = Session(pdf, click + "key x\nkey Escape\n", 3, "note-typed");
  const std::string text = RawText(typed);
  EXPECT_NE(text.find("xwhich the fonts"), std::string::npos) << text;
  EXPECT_NE(text.find("with pdfTeX"), std::string::npos) << text;
  EXPECT_EQ(text.find("pdfTEX"), std::string::npos) << text;
}

// A list whose items cairo shows each after its bullet in the page's one
// text object: Edit Paragraph on an item takes its own line, not the
// column of equal item lines around it, so the bullets still read before
// their items. Closed at once, the page keeps its text order and pixels; a
// letter typed changes that item alone. (The items once went back as one
// paragraph after the second bullet: "• • <MIME>/globs ... <MIME>/globs2".)
TEST_F(TextSessionFaults, ListItemsKeepTheirBulletsBeforeThem) {
  const std::string pdf = Fixture("cairo-bullet-list.pdf");
  const std::vector<std::string> lines = RawLines(pdf);
  const std::string bullet = "\xE2\x80\xA2 ";
  const std::string globs = bullet + "<MIME>/globs (contains a mapping from names to MIME types) ";
  const std::string globs2 = bullet + "<MIME>/globs2 (contains a mapping from names to MIME types and glob ";
  const std::string first = globs + "[deprecated for globs2]", second = globs2 + "weight)";
  const auto at = std::find(lines.begin(), lines.end(), first);
  ASSERT_NE(at, lines.end());
  ASSERT_EQ(*(at + 1), second);
  const struct {
    const char* word;
    const std::string& line;
    std::string typed;
  } cases[] = {
      {"[deprecated", first, globs + "x[deprecated for globs2]"},
      {"weight)", second, globs2 + "xweight)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::string click = "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, c.word, 0.01) + "\n";
    const std::string closed = Session(pdf, click + "key Escape\n", 0, std::string("list-closed-") + c.word);
    EXPECT_EQ(RawLines(closed), lines);
    EXPECT_TRUE(SamePixels(Render(closed), Render(pdf)));
    const std::string typed = Session(pdf, click + "key x\nkey Escape\n", 3, std::string("list-typed-") + c.word);
    std::vector<std::string> expected = lines;
    std::replace(expected.begin(), expected.end(), c.line, c.typed);
    EXPECT_EQ(RawLines(typed), expected);
  }
}

// A pdfTeX paragraph whose lines hold logos (spans of three runs) and a
// span around "<font name>" whose angle brackets the page also shows alone,
// each in a span of its own: after Edit Text Line on one of its lines, Edit
// Paragraph copies the paragraph run by run; closed at once, both leave its
// text and pixels. (The copies once read "pdfTEX", and the brackets took
// their own spans in place of the name's.)
TEST_F(TextSessionFaults, SpansAroundSeveralRunsSurviveARunByRunCopy) {
  const std::string pdf = Fixture("pdftex-angle-brackets.pdf");
  ASSERT_NE(RawText(pdf).find("protect <fontprotect unhbox"), std::string::npos);
  const std::string is = At(pdf, "is", 0.5, 1);
  const std::string edit = "button KWEL:Dorvane_ToolEditLine\nclick " + is +
                           "\nkey Escape\nbutton KWEL:Dorvane_ToolEditParagraph\nclick " + is + "\nkey Escape\n";
  const std::string edited = Session(pdf, edit, 0, "spans");
  EXPECT_EQ(RawText(edited), RawText(pdf));
  EXPECT_TRUE(SamePixels(Render(edited), Render(pdf)));
}

// Undo or Redo of a letter typed into a line leaves the edit open: the
// letters typed next go into the line, and Escape ends the edit with its
// step recorded (once they and the Escape were lost without a word). On
// gropdf's letter, on Ghostscript's page (text under a scaled placement)
// and on cairo's (the page flipped by its placement); Undo of the end of the
// edit opens it again, Redo of the end closes it again. The caret stands at
// the start of the text after each. On cairo's page Paste Attributes on
// another line, taken back, gives the page back whole, so that the edit
// opened again is on its line read again: the letter redone there once
// came back mirrored at the top of the page.
TEST_F(TextSessionFaults, AnEditGoesOnAfterUndoOrRedoOfALetterTypedIntoIt) {
  struct Case {
    const char* fixture;
    const char* word;
    const char* keys;  // after the click, up to the Escape
    int steps;         // the steps the session keeps
    const char* line;  // the line as edited
    // The words whose attributes Paste Attributes copies (%P), and where to.
    const char* from = "Usually";
    const char* to = "critical";
  };
  const Case cases[] = {
      {"gropdf-letter.pdf", "It", "key s\n%Ukey e\n", 3,
       "eIt has come to my attention that you have been lobbying the US government to pro-"},
      {"devref-gs.pdf", "common", "key s\n%Ukey e\n", 3,
       "eIt is common for developers to have periods of absence, whether those are planned vacations or simply "
       "being buried"},
      {"gropdf-letter.pdf", "It", "key s\n%U%Rkey e\n", 4,
       "esIt has come to my attention that you have been lobbying the US government to pro-"},
      {"devref-cairo.pdf", "common", "key s\nkey t\n%U%Rkey e\n", 5,
       "eIt is stcommon for developers to have periods of absence, whether those are planned vacations or simply "
       "being buried"},
      {"devref-cairo.pdf", "common", "key s\n%P%U%U%U%Rkey e\n", 4,
       "eIt is scommon for developers to have periods of absence, whether those are planned vacations or simply "
       "being buried"},
      // Undo of the end opens the edit again; Redo of it closes it.
      {"gropdf-letter.pdf", "It", "key s\nkey Escape\n%Ukey e\n", 4,
       "esIt has come to my attention that you have been lobbying the US government to pro-"},
      {"gropdf-letter.pdf", "It", "key s\nkey Escape\n%U%Rkey e\n", 3,
       "sIt has come to my attention that you have been lobbying the US government to pro-"},
      // Also after the Undo of a later edit gave the page back whole: on a
      // Ghostscript page whose ExtGState sets a transfer function, the
      // letters typed write under that state as the line around them.
      {"bzip2-gs-ps.pdf", "contains", "key a\nkey b\nkey c\nkey Escape\n%P%U%Ukey x\n", 6,
       "xThis chapter abccontains a copy of the bzip2 man page, and nothing else.", "NAME", "SYNOPSIS"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + c.keys);
    const std::string pdf = Fixture(c.fixture);
    std::string keys = std::regex_replace(c.keys, std::regex("%U"), kStepUndo);
    keys = std::regex_replace(keys, std::regex("%R"), kStepRedo);
    if (keys.find("%P") != std::string::npos)
      keys.replace(keys.find("%P"), 2,
                   "button KWEL:Dorvane_ToolCopyAndPaste\nclick " + At(pdf, c.from) + " ctrl\nclick " +
                       At(pdf, c.to) + "\n");
    const std::string edit =
        "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, c.word, 0.01) + "\n" + keys + "key Escape\n";
    const PlugHostResult r = Run("open " + pdf + "\n" + edit + "menus Edit\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\"Undo End Text Line Edit\""), std::string::npos) << r.out;
    const std::string edited = Session(pdf, edit, c.steps, "undo-typed" + std::to_string(++n));
    const auto [gone, added] = Changed(pdf, edited);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], c.line);
    EXPECT_EQ(gone.size(), 1u);
  }
  // Redo inside the edit lays the line out as the step did: a letter typed
  // at the start after Undo and Redo of the last letter gives the objects
  // and pixels that typing it there without them gives.
  const std::string pdf = Fixture("devref-cairo.pdf");
  const std::string click = "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "common", 0.01) + "\nkey s\nkey t\n";
  const std::string typed = Path("typed.pdf"), redone = Path("typed-redone.pdf");
  Edit(pdf, click + "key Home\nkey e\nkey Escape\n", typed);
  Edit(pdf, click + kStepUndo + kStepRedo + "key e\nkey Escape\n", redone);
  EXPECT_NE(RawText(typed).find("eIt is stcommon"), std::string::npos);
  EXPECT_EQ(FirstNormalFormDifference(Objects(redone), Objects(typed)), "");
  EXPECT_TRUE(SamePixels(Render(redone, 144), Render(typed, 144)));
}

// A paragraph of an included page held in a form, edited twice: the second
// edit's start removes runs of the form's content that the selection held,
// and the font check of its first key once read them after they were gone
// (plughost crashed).
TEST_F(TextSessionFaults, AParagraphInAFormEditedAgainTakesKeys) {
  const std::string pdf = Fixture("asymptote-latex-usage.pdf");
  const std::string edit =
      "button KWEL:Dorvane_ToolEditParagraph\nclick 388.7 388.45\nkey e\nkey Escape\n"
      "button KWEL:Dorvane_ToolEditParagraph\nclick 389.87 388.45\nkey e\nkey Escape\n";
  const std::string edited = Session(pdf, edit, 6, "form-twice");
  const auto [gone, added] = Changed(pdf, edited);
  EXPECT_FALSE(added.empty());
  size_t typed = 0;
  for (const std::string& line : added) typed += std::count(line.begin(), line.end(), 'e');
  for (const std::string& line : gone) typed -= std::count(line.begin(), line.end(), 'e');
  EXPECT_EQ(typed, 2u);
}

// The same two edits of a paragraph of the included page, judged outside
// the paragraph: the page is written again with the form that holds the
// included page drawn anew, and the form keeps the scale the file placed
// it by ("0.894775"). Rounded to 16.16 steps ("0.89478") it moved the
// figure's frame, far from the edited lines, by a pixel at 144 dpi.
TEST_F(TextSessionFaults, AFormWrittenAgainKeepsItsPlacement) {
  const std::string pdf = Fixture("asymptote-latex-usage.pdf");
  const std::string edit =
      "button KWEL:Dorvane_ToolEditParagraph\nclick 388.7 388.45\nkey e\nkey Escape\n"
      "button KWEL:Dorvane_ToolEditParagraph\nclick 389.87 388.45\nkey e\nkey Escape\n";
  const std::string edited = Session(pdf, edit, 6, "form-placed");
  const std::string objects = Objects(edited);
  // The placement of the form ("cm"); the text matrices of the edited
  // lines are the edit's.
  static const std::regex placement(R"(\n([-\d. ]+) cm\n(q\n)?/Fm\d+ Do\n)");
  std::smatch placed;
  ASSERT_TRUE(std::regex_search(objects, placed, placement)) << objects;
  EXPECT_EQ(placed[1].str(), "0.894775 0 0 0.894775 90 11.339");
  // The edited paragraph's lines, from the top of the page in points: the
  // six lines from "Each" down to the one with "the attachfile2".
  const double top = 330, bottom = 412;
  for (const PdfWord& w : PdfWords(pdf)) {
    if (w.text == "Each" || w.text == "attachfile2") {
      EXPECT_TRUE(w.y > top && w.bottom < bottom) << w.text;
    }
  }
  const HostRgbImage before = Render(pdf, 144), after = Render(edited, 144);
  ASSERT_TRUE(before.width > 0 && before.width == after.width && before.height == after.height);
  int changed = 0, outside = 0;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x) {
      if (std::equal(before.At(x, y), before.At(x, y) + 3, after.At(x, y))) continue;
      ++changed;
      if (y / 2.0 < top || y / 2.0 > bottom) ++outside;
    }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(outside, 0);
}

// The same two edits: the first click, on a word drawn inside the included
// page's form, starts new text there (the text tools take no run of a
// form's content), and the second, on that new letter, takes it with the
// paragraph of the form's lines around it. Those lines keep the size the
// file gives them under the form's scale, 11.96, in the session and in a
// fresh process of the save alike, and the letters keep theirs; the copy
// once stood on the page with the scale folded into its lines (10.70).
TEST_F(TextSessionFaults, AFormsParagraphEditedWithALetterOfThePageKeepsItsSizes) {
  const std::string pdf = Fixture("asymptote-latex-usage.pdf");
  const std::string edit =
      "button KWEL:Dorvane_ToolEditParagraph\nclick 388.7 388.45\nkey e\nkey Escape\n"
      "button KWEL:Dorvane_ToolEditParagraph\nclick 389.87 388.45\nkey e\nkey Escape\n";
  const std::string edited = Session(pdf, edit, 6, "form-sizes");
  // The size the Inspector's text page shows for the line of a word.
  auto sizeOf = [](const PlugHostResult& r) {
    static const std::regex size(R"(71405: ([\d.]+))");
    std::vector<std::string> shown;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), size), end; it != end; ++it) shown.push_back((*it)[1].str());
    return shown;
  };
  // Lines of the paragraph in one font size (the letters typed lie on
  // another, the LaTeX logo's small "A" on a third).
  for (const std::string word : {"Each", "sometimes"}) {
    SCOPED_TRACE(word);
    const std::string inspect =
        "button KWEL:Dorvane_ToolSelect\nclick " + At(edited, word) + "\nidle\npanel inspector 71002=2\ndialogs\n";
    const PlugHostResult session = Run("menu KWEL:Dorvane_ShowInspector\nopen " + pdf + "\n" + edit + inspect);
    ASSERT_EQ(session.exitCode, 0) << session.out << session.err;
    EXPECT_EQ(sizeOf(session), std::vector<std::string>{"11.96"}) << session.out;
    const PlugHostResult fresh = Run("menu KWEL:Dorvane_ShowInspector\nopen " + edited + "\n" + inspect);
    EXPECT_EQ(sizeOf(fresh), std::vector<std::string>{"11.96"}) << fresh.out;
  }
  // The form's lines are written in the form's numbers, under its
  // placement as the file gives it: no text matrix of the edit carries its
  // scale, and no placement its 16.16 rounding.
  const std::string objects = Objects(edited);
  static const std::regex folded(R"(0\.8947\d* 0 0 0\.8947\d* [-\d.]+ [-\d.]+ Tm)");
  EXPECT_FALSE(std::regex_search(objects, folded)) << objects;
  EXPECT_EQ(objects.find("0.8947753"), std::string::npos) << objects;
  EXPECT_NE(objects.find("0.894775 0 0 0.894775 90 11.339 cm\nBT\n"), std::string::npos) << objects;
  const auto [gone, added] = Changed(pdf, edited);
  size_t typed = 0;
  for (const std::string& line : added) typed += std::count(line.begin(), line.end(), 'e');
  for (const std::string& line : gone) typed -= std::count(line.begin(), line.end(), 'e');
  EXPECT_EQ(typed, 2u);
}

// Quartz sets a page's text under a scale ("0.24 0 0 -0.24 18 774 cm", then
// "45 0 0 -45 ... Tm" with a font size of 1). An edit opened and closed on
// a line keeps the size the Inspector shows for it, the file's 45.00, in the
// session and in a fresh process of the save alike (the session once showed
// 10.80, the scale folded in, while the saved file read 45.00 again). A
// Point Size typed after the edit then sets what it sets in a fresh process
// of the saved file: a glyph of 12 in the file's terms, 2.88 points high on
// the page, not 12 points there; the page keeps its look until then. The
// same for Edit Paragraph, whose lines lie in text objects of their own.
TEST_F(TextSessionFaults, AnEditKeepsTheSizeOfTextSetUnderAScale) {
  page_ = 4;
  const std::string pdf = Fixture("quartz-mie.pdf");
  const std::string at = At(pdf, "lengths", 0.5, 0, page_);
  const std::string opened = Path("scaled-opened.pdf"), closed = Path("scaled-closed.pdf");
  // A letter typed and taken back: the edit writes the line (one closed
  // with nothing typed leaves the page as it was).
  const std::string edit =
      "page 4\nbutton KWEL:Dorvane_ToolEditLine\nclick " + at + "\nkey x\nkey Backspace\nkey Escape\n";
  const std::string inspect = "button KWEL:Dorvane_ToolSelect\nclick " + at + "\nidle\npanel inspector 71002=2\n";
  // The sizes the Inspector's text page shows, in order.
  auto sizes = [](const PlugHostResult& r) {
    std::vector<std::string> shown;
    static const std::regex size(R"(71405: ([\d.]+))");
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), size), end; it != end; ++it) shown.push_back((*it)[1].str());
    return shown;
  };
  Edit(pdf, "page 4\n", opened);
  // The line alone (one text object), and its paragraph (a text object a
  // line, each under the scale).
  for (const std::string tool : {"EditLine", "EditParagraph"}) {
    SCOPED_TRACE(tool);
    const std::string open = "page 4\nbutton KWEL:Dorvane_Tool" + tool + "\nclick " + at + "\nkey Escape\n";
    const std::string saved = Path("scaled-" + tool + ".pdf");
    const PlugHostResult session = Run("menu KWEL:Dorvane_ShowInspector\nopen " + pdf + "\npage 4\n" + inspect +
                                       open + inspect + "save " + saved + "\ndialogs\n");
    ASSERT_EQ(session.exitCode, 0) << session.out << session.err;
    EXPECT_EQ(sizes(session), (std::vector<std::string>{"45.00", "45.00"})) << session.out;
    const PlugHostResult fresh =
        Run("menu KWEL:Dorvane_ShowInspector\nopen " + saved + "\npage 4\n" + inspect + "dialogs\n");
    EXPECT_EQ(sizes(fresh), std::vector<std::string>{"45.00"}) << fresh.out;
    EXPECT_EQ(RawText(saved), RawText(pdf));
    EXPECT_TRUE(SamePixels(Render(saved), Render(opened)));
    ExpectSound(saved);
    if (tool == "EditLine") std::filesystem::copy_file(saved, closed);
  }

  // Point Size 12 after the edit: a glyph (the session holds the line's
  // characters apart), undone and redone with the edit's four steps.
  const std::string sized =
      Session(pdf, "menu KWEL:Dorvane_ShowInspector\n" + edit + inspect + "panel inspector 71405:12\nidle\n", 5, "scaled");
  const PlugHostResult sizedFresh = Run("menu KWEL:Dorvane_ShowInspector\nopen " + sized + "\npage 4\n" +
                                        "button KWEL:Dorvane_ToolSelect\nclick " + At(sized, "g", 0.5, 0, page_) +
                                        "\nidle\npanel inspector 71002=2\ndialogs\n");
  EXPECT_EQ(sizes(sizedFresh), std::vector<std::string>{"12.00"}) << sizedFresh.out;
  // The same Point Size in a fresh process of the closed edit's save, on
  // the whole line there: its glyphs as high on the page as the session's.
  const std::string freshSized = Path("scaled-fresh-sized.pdf");
  Edit(closed, "menu KWEL:Dorvane_ShowInspector\npage 4\n" + inspect + "panel inspector 71405:12\nidle\n", freshSized);
  auto height = [this](const std::string& file, const std::string& word) {
    for (const PdfWord& w : PdfWords(file, page_))
      if (w.text == word) return w.bottom - w.y;
    ADD_FAILURE() << "no word " << word << " in " << file;
    return 0.0;
  };
  EXPECT_NEAR(height(sized, "g"), 45 * 0.24 * 12 / 45, 0.01);
  EXPECT_NEAR(height(freshSized, "data"), height(sized, "g"), 0.01);
}

// An xdvipdfmx paragraph holding the XeTeX logo twice (its "E" a glyph
// mirrored by its own cm, drawn apart from the logo's other letters):
// letters typed into the paragraph, pushing a word down to the next line,
// or into the line before its logos move the logos with their words, the
// mirrored "E" with its "X" and "T", so the page reads as before but for
// the letters. The mirrored glyphs once stayed where they stood, over
// other words ("X TEX", "E E" at the end).
TEST_F(TextSessionFaults, AMirroredLetterOfALogoMovesWithItsWord) {
  const std::string pdf = Fixture("xdvipdfmx-fontspec.pdf");
  auto words = [](const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string w; in >> w;) all.push_back(w);
    return all;
  };
  auto logos = [](const std::string& file) {
    std::vector<std::string> found;
    for (const PdfWord& w : PdfWords(file, 1))
      if (w.text.find("XETEX") != std::string::npos) found.push_back(w.text);
    return found;
  };
  ASSERT_EQ(logos(pdf).size(), 5u);
  const struct {
    const char* tool;
    const char* word;  // typed into at its start
  } cases[] = {{"EditParagraph", "began"}, {"EditLine", "Kew’s"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    const std::string edit = std::string("button KWEL:Dorvane_Tool") + c.tool + "\nclick " + At(pdf, c.word, 0.01) +
                             "\nkey a\nkey a\nkey a\nkey Escape\n";
    const std::string edited = Session(pdf, edit, 5, "mirrored" + std::to_string(++n));
    std::string typed = RawText(pdf);
    typed.replace(typed.find(c.word), 0, "aaa");
    EXPECT_EQ(words(RawText(edited)), words(typed)) << RawText(edited);
    EXPECT_EQ(logos(edited), logos(pdf));
    EXPECT_FALSE(SamePixels(Render(edited), Render(pdf)));
  }
}

// A pdfTeX paragraph whose XeTeX logo stands in a span of its own between
// two of its text objects (the letters mirrored, each under its own cm,
// overlapping the "TeX" after them): Edit Paragraph closed at once, then
// Point Size of a line before the paragraph. The paragraph stays before the
// span, where its first text stood, and every word but those of the resized
// line keeps its box, the span's "Xe" too, as pdftotext reads it from the
// text shown before the span. (The paragraph once went after the span, as
// if the logo were a field drawn under its later words; the resized line
// then stood right before the span and gave "Xe" its size.)
TEST_F(TextSessionFaults, AParagraphAroundALogoInASpanOfItsOwnStaysBeforeTheSpan) {
  const std::string pdf = Fixture("pdftex-logos.pdf");
  const PdfWord resized = FirstWordBox(pdf, "are");
  const std::string edit = "menu KWEL:Dorvane_ShowInspector\nbutton KWEL:Dorvane_ToolEditParagraph\nclick " +
                           At(pdf, "expansion") + "\nkey Escape\nbutton KWEL:Dorvane_ToolSelect\nclick " +
                           At(pdf, "are") + "\nidle\npanel inspector 71002=2\npanel inspector 71405:12\nidle\n";
  // The paragraph closed unchanged leaves no step: the new size is the one.
  const std::string edited = Session(pdf, edit, 1, "xelogo");
  // The words outside the resized line, with their boxes to a hundredth.
  auto words = [&resized](const std::string& file) {
    std::vector<std::string> kept;
    for (const PdfWord& w : PdfWords(file)) {
      if (std::fabs(w.bottom - resized.bottom) < 1) continue;
      std::ostringstream word;
      word << std::fixed << std::setprecision(2) << w.text << " " << w.x << " " << w.y << " " << w.right << " "
           << w.bottom;
      kept.push_back(word.str());
    }
    std::sort(kept.begin(), kept.end());
    return kept;
  };
  const std::vector<std::string> before = words(pdf), after = words(edited);
  ASSERT_GT(before.size(), 100u);
  std::vector<std::string> gone, added;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
  EXPECT_EQ(gone, std::vector<std::string>{});
  EXPECT_EQ(added, std::vector<std::string>{});
  // The resized line did change.
  EXPECT_GT(FirstWordBox(edited, "are").bottom - FirstWordBox(edited, "are").y, resized.bottom - resized.y + 2);
  // In the content's order the span still follows the paragraph's first
  // line, which stood before it.
  const std::vector<std::string> lines = RawLines(edited);
  const auto first = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.rfind("Note that character", 0) == 0; });
  const auto logo = std::find(lines.begin(), lines.end(), "Xe");
  ASSERT_NE(first, lines.end());
  ASSERT_NE(logo, lines.end());
  EXPECT_LT(first - lines.begin(), logo - lines.begin());
}

// The font licensing question for a subset font that is not installed
// comes once in a document: the Yes given for it holds for that font for
// the rest of the session, also after Undo of every step and after Redo
// gave the page back whole, read again with new handles on its fonts.
// Once the question came again there, and the letter went without a word
// when it was not answered anew.
TEST_F(TextSessionFaults, TheLicensingAnswerForAFontHoldsAfterUndoAndRedoGiveThePageBack) {
  WriteProductPreferences(root_.Root(), "");  // the question is asked
  const std::string pdf = Fixture("xdvipdfmx-luapackageloader.pdf");
  const auto typeInto = [&](const std::string& word, const char* key) {
    return "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, word) + "\nkey " + key + "\nkey Escape\n";
  };
  const std::string undoAll = std::string(kStepUndo) + kStepUndo + kStepUndo;
  const std::string redoAll = std::string(kStepRedo) + kStepRedo + kStepRedo;
  // Three body words of one font (LMRoman10-Regular): the first edit, whose
  // letter asks the question (before the subset notice: the caret stands in
  // the word), undone whole; then two more edits, the first of them undone
  // and redone.
  const std::string edit = "answer Yes\n" + typeInto("mechanism.", "x") + undoAll + typeInto("runtime", "y") +
                           undoAll + redoAll + typeInto("initialized,", "z");
  const PlugHostResult r = Run("open " + pdf + "\n" + edit + "menus Edit\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string question = "alert (alert): Font Licensing Restrictions";
  const size_t first = r.out.find(question);
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("'LMRoman10-Regular'", first), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(question, first + 1), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("fits no button"), std::string::npos) << r.err;

  const std::string edited = Session(pdf, edit, 6, "licence-kept");
  const auto [gone, added] = Changed(pdf, edited);
  EXPECT_EQ(gone.size(), 2u);
  EXPECT_EQ(added, (std::vector<std::string>{
                       "What this means is that once kpathsea is initiazlized, the normal package loading behavior is",
                       "at runtyime whether to use kpathsea or the built-in core Lua function. It uses kpathsea"}));
}

// A letter the subset lacks is set in a copy of the font; the next key,
// its caret beside that letter, touches the copy. The Yes given for the
// font holds for its copy: once the question came again there, unanswered
// it said No, and the second letter was not typed.
TEST_F(TextSessionFaults, TheLicensingAnswerForAFontHoldsForTheCopyOfItsLettersTyped) {
  WriteProductPreferences(root_.Root(), "");  // the question is asked
  const std::string pdf = Fixture("pdftex-inherited-boxes.pdf");
  const std::string edit = "answer Yes\nbutton KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "page", 0.2) +
                           "\nkey Z\nkey Q\nkey Escape\n";
  const PlugHostResult r = Run("open " + pdf + "\n" + edit);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string question = "alert (alert): Font Licensing Restrictions";
  const size_t first = r.out.find(question);
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(question, first + 1), std::string::npos) << r.out;

  const std::string edited = Session(pdf, edit, 4, "licence-copy");
  EXPECT_NE(RawText(edited).find("pZQage"), std::string::npos) << RawText(edited);
}

// Undo of a letter typed into an open edit replaces the text's runs, while
// the edit still listed the runs its last reflow had moved; the Inspector's
// summary of the selection then read a run that was gone, and plughost
// crashed at the next idle after a later paragraph edit (the included
// page's paragraphs, found by the long sweep).
TEST_F(TextSessionFaults, AnUndoInsideAnEditLeavesNoGoneRunToTheInspector) {
  const std::string pdf = Fixture("asymptote-latex-usage.pdf");
  const std::string line = "button KWEL:Dorvane_ToolEditLine\nclick ";
  const std::string paragraph = "button KWEL:Dorvane_ToolEditParagraph\nclick ";
  const std::string edit = line + "179.06 736.68\nkey Home\nkey a\nkey Backspace\nkey Escape\n" + paragraph +
                           "530.74 401.38\nkey End\nkey e\nkey Escape\n" + line + "481.76 440.15\nkey Escape\n" + line +
                           "480.7 599.41\nkey t\n" + kStepUndo + kStepRedo +
                           "key Left\nkey Backspace\nkey Backspace\nkey Escape\n" + paragraph +
                           "389.35 401.38\nkey a\nkey Escape\n" + paragraph + "244.6 427.23\nkey e\nkey r\nkey r\nkey Enter\nidle\n";
  const std::string saved = Path("undo-in-edit.pdf");
  const PlugHostResult r = Run("menu KWEL:Dorvane_ShowInspector\nopen " + pdf + "\n" + edit + "save " + saved + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectSound(saved);
  const auto [gone, added] = Changed(pdf, saved);
  EXPECT_FALSE(added.empty());
}

// Ghostscript's composite Latin Modern subsets (CFF font dictionaries that
// also give an underline position) draw their glyphs, so a click of the
// text tools on a word takes its line: the typed letter joins the word,
// where it once started a text of its own at the end of the page.
TEST_F(TextSessionFaults, ALetterTypedIntoAGhostscriptCompositeFontsWordJoinsIt) {
  const std::string pdf = Fixture("gs-circuitikz.pdf");
  const char* const tools[] = {"KWEL:Dorvane_ToolEditParagraph", "KWEL:Dorvane_ToolEditLine"};
  int n = 0;
  for (const char* tool : tools) {
    SCOPED_TRACE(tool);
    const std::string edit = std::string("button ") + tool + "\nclick " + At(pdf, "notice") + "\nkey x\nkey Escape\n";
    const std::string edited = Session(pdf, edit, 3, "composite" + std::to_string(++n));
    const auto [gone, added] = Changed(pdf, edited);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0],
              "Please notxice that this section uses the \u201cnew\u201d position for transistor labels, enabled since "
              "version");
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].rfind("Please notice that", 0), 0u) << gone[0];
    EXPECT_EQ(RawLines(edited).size(), RawLines(pdf).size());
  }
}

// The lines pdftotext -layout reads on a page, the blanks at their ends
// and empty lines left out.
std::vector<std::string> LayoutLines(const std::string& pdf, int page = 1) {
  std::vector<std::string> lines;
  const std::string p = std::to_string(page);
  std::istringstream in(ToolOutput("pdftotext -layout -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null"));
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The words of lines, one blank between each two.
std::string Words(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    for (std::string word; in >> word;) joined += (joined.empty() ? "" : " ") + word;
  }
  return joined;
}

// WeasyPrint lists whose longest item sets the list's right edge, so that
// a short item's end tells nothing of a broken line: letters typed into an
// item with Edit Paragraph reflow that item alone (items of one line and
// of two, the second hanging after the marker, in an ordered and a
// bulleted list). Every other
// line reads as it did, each item after its marker. (The items once ran
// into one paragraph: typing moved "2." and "3." to the ends of the lines
// above.)
TEST_F(TextSessionFaults, ListItemsAreParagraphsOfTheirOwn) {
  const struct {
    const char* file;
    const char* word;
    std::vector<std::string> item;  // its lines, as -layout reads them: what the letters may change
  } cases[] = {
      {"weasyprint-lists.pdf", "mains", {"2. Check the mains voltage at the bench before the supply goes on."}},
      {"weasyprint-lists.pdf", "wait",
       {"4. Check that the supply is switched off before a probe is plugged in or", "out, and wait a minute after."}},
      {"weasyprint-lists.pdf", "second",
       {"\u2022 a second probe of the same type, calibrated on the same day as the", "first,"}},
      {"weasyprint-notes.pdf", "mains", {"1. Check the mains voltage before every session."}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.word);
    const std::string pdf = Fixture(c.file);
    const std::vector<std::string> before = LayoutLines(pdf);
    std::vector<std::string> item;
    for (const std::string& line : before)
      for (const std::string& wanted : c.item)
        if (Words({line}) == wanted) item.push_back(line);
    ASSERT_EQ(item.size(), c.item.size());
    const std::string edited = Session(pdf, "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, c.word, 0.3) +
                                                "\nkey x\nkey y\nkey Escape\n",
                                       4, "list-item" + std::to_string(++n));
    // The lines each read has that the other has not, in page order.
    const std::vector<std::string> after = LayoutLines(edited);
    const auto without = [](const std::vector<std::string>& from, const std::vector<std::string>& other) {
      std::vector<std::string> out;
      for (const std::string& line : from)
        if (std::find(other.begin(), other.end(), line) == other.end()) out.push_back(line);
      return out;
    };
    const std::vector<std::string> gone = without(before, after);
    EXPECT_TRUE(!gone.empty() && without(gone, item).empty())
        << "changed lines not of the item:\n" << ToolOutput("pdftotext -layout '" + edited + "' - 2>/dev/null");
    std::string typed = Words(without(after, before));
    const size_t xy = typed.find("xy");
    ASSERT_NE(xy, std::string::npos) << typed;
    EXPECT_EQ(typed.erase(xy, 2), Words(gone));
  }
}

// A pdfTeX paragraph whose second line ends with "manip-" and whose third
// starts with "ulation.": where Edit Paragraph sets the word's two parts
// side by side, after a word deleted before it or letters typed that push
// "manip-" down, the hyphen that only broke the word goes and the word
// reads whole; every other hyphen of the page stays. (The word once read
// "manip-ulation." inside a line.)
TEST_F(TextSessionFaults, AWordBrokenAtALinesEndReadsWholeInsideALine) {
  const std::string pdf = Fixture("libtasn1.pdf");
  page_ = 2;
  const auto hyphens = [](const std::vector<std::string>& lines) {
    size_t n = 0;
    for (const std::string& line : lines) n += static_cast<size_t>(std::count(line.begin(), line.end(), '-'));
    return n;
  };
  const std::vector<std::string> before = LayoutLines(pdf, 2);
  ASSERT_EQ(Words(before).find("manipulation."), std::string::npos);
  ASSERT_NE(Words(before).find("manip- ulation."), std::string::npos);
  const struct {
    const char* name;
    std::string keys;
    int steps;
  } cases[] = {
      {"a word deleted before it", "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
                                   "key Backspace\nkey Backspace\nkey Backspace\n", 10},
      {"letters typed before it", "key x\nkey x\nkey x\nkey x\nkey x\nkey x\n", 8},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string edit = "page 2\nbutton KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "Abstract", 0.99, 0, 2) +
                             "\n" + c.keys + "key Escape\n";
    const std::string edited = Session(pdf, edit, c.steps, "broken-word" + std::to_string(++n));
    const std::vector<std::string> after = LayoutLines(edited, 2);
    const std::string words = Words(after);
    EXPECT_NE(words.find("manipulation."), std::string::npos) << words;
    EXPECT_EQ(words.find("manip-"), std::string::npos) << words;
    EXPECT_EQ(hyphens(after), hyphens(before) - 1) << words;
  }
}

// Notes pages whose fonts number their glyphs as the text met them
// (LibreOffice Writer and its PDF/A, WeasyPrint, Skia) or map the space
// glyph to a tab (Qt): attributes pasted from a body word onto the title
// leave the page's characters as they were (the title's font changes only
// where the body's subset can show it); letters typed into the first paragraph, more
// than its line holds, push "working" and "Łódź" on whole, where "working"
// once broke as "work" / "ing"; letters no subset holds read as typed,
// where "X" once read as another letter; letters typed into a list item
// of Qt's page leave the items apart, where they once ran into one
// paragraph.
TEST_F(TextSessionFaults, TextToolsKeepTheWordsOfFontsNumberedAsTheTextMetThem) {
  const char* const names[] = {"writer-notes.pdf", "weasyprint-notes.pdf", "qt-notes.pdf", "skia-notes.pdf"};
  int n = 0;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string pdf = Fixture(name), prefix = "notes" + std::to_string(++n);
    const std::string paste = "button KWEL:Dorvane_ToolCopyAndPaste\nidle\nclick " + At(pdf, "survey") +
                              " ctrl\nclick " + At(pdf, "Field") + "\n";
    // The characters in their order: a word of two runs, one of them set
    // smaller by the paste, reads with a gap between them.
    const auto letters = [](std::string text) {
      text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                 text.end());
      return text;
    };
    EXPECT_EQ(letters(RawText(Session(pdf, paste, 1, prefix + "-paste"))), letters(RawText(pdf)));
    // Fourteen letters into the paragraph, then "XQ" into a list item's line.
    std::string keys;
    for (int i = 0; i < 14; ++i) keys += "key m\n";
    const std::string typed =
        Session(pdf, "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "logged", 0.1) + "\n" + keys +
                         "key Escape\nbutton KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "mains", 0.3) +
                         "\nkey X\nkey Q\nkey Escape\n",
                20, prefix + "-typed");
    const std::string text = RawText(typed);
    EXPECT_NE(text.find("lmmmmmmmmmmmmmmogged"), std::string::npos) << text;
    EXPECT_NE(text.find("mXQains"), std::string::npos) << text;
    // "X" and "Q" share one copy of their font, where each once added one.
    EXPECT_LE(FontRows(typed).size(), FontRows(pdf).size() + 1) << ToolOutput("pdffonts '" + typed + "'");
    for (const char* word : {"working", "Łódź"}) {
      const auto count = [&](const std::string& in) {
        size_t k = 0;
        for (size_t at = in.find(word); at != std::string::npos; at = in.find(word, at + 1)) ++k;
        return k;
      };
      EXPECT_EQ(count(text), count(RawText(pdf))) << word << "\n" << text;
    }
    if (std::string(name) != "qt-notes.pdf") continue;
    const std::string item = Session(pdf, "button KWEL:Dorvane_ToolEditParagraph\nclick " + At(pdf, "mains", 0.3) +
                                              "\nkey x\nkey y\nkey Escape\n",
                                     4, prefix + "-item");
    const std::vector<std::string> lines = RawLines(item);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("2. Write the serial number", 0) == 0; }),
              lines.end())
        << RawText(item);
  }
}

// Letters a subset lacks typed into a word, then undone and redone: they
// read as typed in pdftotext and mutool, and the letters share one copy of
// the font, which reads them through its text map, where each letter once
// added a copy of its own. A letter the subset holds, typed between them,
// stays in the font itself. The pdfTeX page's Type 1 font has a built-in
// encoding, no text map and widths for the codes of the missing letters
// (pdfTeX gives the whole range between its first and last code): "Z" once
// read as a blank and "\uFFFD" there (its code draws nothing and no text
// map read it). iText's Greek part of a font gives widths for all 256
// codes: a letter typed there once took the code of another letter ("J"
// read "\u0398").
TEST_F(TextSessionFaults, LettersASubsetLacksReadAsTypedInOneCopyOfTheFont) {
  struct Case {
    const char* fixture;
    int page;
    const char* word;
    double share;
    std::vector<std::string> keys;
    std::string reads;
    const char* font;
  };
  const Case cases[] = {
      {"pdftex-inherited-boxes.pdf", 1, "First", 0.33, {"Z", "b", "a", "Z"}, "FZbaZirst", "CMR10"},
      {"itext-cochineal.pdf", 5, "\u0391", 0.9, {"J", "W"}, "\u0391JW", "Cochineal-Roman"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string pdf = Fixture(c.fixture);
    std::string edit = "page " + std::to_string(c.page) + "\nbutton KWEL:Dorvane_ToolEditLine\nclick " +
                       At(pdf, c.word, c.share, 0, c.page) + "\n";
    for (const std::string& key : c.keys) edit += "key " + key + "\n";
    edit += "key Escape\n";
    page_ = c.page;
    const std::string edited =
        Session(pdf, edit, static_cast<int>(c.keys.size()) + 2, "subset-letters" + std::to_string(++n));
    const std::string p = std::to_string(c.page);
    for (const std::string& text : {ToolOutput("pdftotext -f " + p + " -l " + p + " -raw '" + edited + "' - 2>/dev/null"),
                                    MutoolText(edited, c.page)})
      EXPECT_NE(text.find(c.reads), std::string::npos) << text;
    const std::vector<std::string> before = FontRows(pdf, c.page), after = FontRows(edited, c.page);
    const auto named = [&](const std::vector<std::string>& rows) {
      return std::count_if(rows.begin(), rows.end(), [&](const std::string& row) { return row.find(c.font) != std::string::npos; });
    };
    EXPECT_EQ(after.size(), before.size() + 1) << ToolOutput("pdffonts '" + edited + "'");
    EXPECT_EQ(named(after), named(before) + 1) << ToolOutput("pdffonts '" + edited + "'");
  }
}

// Letters the subset lacks typed in three edits on two pages of the same
// pdfTeX file, then undone and redone, and a letter met before and a new
// one typed after the saved file is opened again: every letter reads as
// typed and the font has one copy in the file, where every letter once
// added one; a redo gives back the objects the steps wrote, though the
// copy gained letters after them.
TEST_F(TextSessionFaults, LettersASubsetLacksShareOneCopyOfTheFontAcrossEditsAndPages) {
  const std::string pdf = Fixture("pdftex-inherited-boxes.pdf");
  // The word on the right first: the other edit moves it.
  const std::string edit = "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "page", 0.2) +
                           "\nkey Z\nkey q\nkey Escape\nbutton KWEL:Dorvane_ToolEditLine\nclick " +
                           At(pdf, "First", 0.33) + "\nkey Z\nkey b\nkey Escape\npage 2\n" +
                           "button KWEL:Dorvane_ToolEditLine\nclick " + At(pdf, "Second", 0.05, 0, 2) +
                           "\nkey b\nkey Q\nkey Escape\n";
  const std::string edited = Session(pdf, edit, 12, "letters-pages");
  EXPECT_NE(RawText(edited).find("FZbirst pZqage"), std::string::npos) << RawText(edited);
  EXPECT_NE(MutoolText(edited, 2).find("bQSecond"), std::string::npos) << MutoolText(edited, 2);
  EXPECT_EQ(FontCount(edited, "CMR10"), 2u) << ToolOutput("pdffonts '" + edited + "'");
  const std::string again = Path("letters-again.pdf");
  std::filesystem::copy_file(edited, again);
  const PlugHostResult r = Run("open " + again + "\npage 3\nbutton KWEL:Dorvane_ToolEditLine\nclick " +
                               At(again, "page", 0.9, 0, 3) + "\nkey Z\nkey w\nkey Escape\nsave\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectSound(again);
  EXPECT_NE(MutoolText(again, 3).find("pageZw"), std::string::npos) << MutoolText(again, 3);
  // A new session knows no copy made before it: one more at most.
  EXPECT_LE(FontCount(again, "CMR10"), 3u) << ToolOutput("pdffonts '" + again + "'");
}
