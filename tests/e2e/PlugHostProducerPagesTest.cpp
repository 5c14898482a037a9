// Editing pages as real producers write them (pdfTeX with TJ word gaps and
// several lines in one text object, FOP, LibreOffice, cairo, Ghostscript),
// kept whole, through plughost: a line deleted with the select tool, then
// Undo and Redo, each saved and judged by pdftotext (the exact lines),
// pdftoppm and qpdf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/PdfWords.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace {
constexpr const char* kPageUndo = "menu KWEL:Dorvane_Undo\n";
constexpr const char* kPageRedo = "menu KWEL:Dorvane_Redo\n";

class ProducerPagesRun : public PlugHostFolderTest {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::vector<std::string> Lines(const std::string& pdf) {
    std::vector<std::string> out;
    for (const PdfLine& line : PdfLines(pdf)) out.push_back(line.text);
    return out;
  }
  // The edited file reads as the original with the one line changed.
  static void ExpectOneLineChanged(const std::string& pdf, const std::string& edited, const std::string& from,
                                   const std::string& to) {
    std::vector<std::string> expected = Lines(pdf);
    const auto line = std::find(expected.begin(), expected.end(), from);
    ASSERT_NE(line, expected.end()) << from;
    *line = to;
    EXPECT_EQ(Lines(edited), expected);
  }
  static std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  static double PageHeight(const std::string& pdf) {
    std::smatch m;
    const std::string info = ToolOutput("pdfinfo '" + pdf + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex(R"(Page size:\s+[\d.]+ x ([\d.]+))")) ? std::stod(m[1].str()) : 0;
  }
  // The middle of the line of that text in page coordinates, as "X Y".
  static std::string Middle(const std::string& pdf, const std::string& text) {
    for (const PdfLine& line : PdfLines(pdf))
      if (line.text == text) {
        std::ostringstream at;
        at << (line.box[0] + line.box[2]) / 2 << " " << PageHeight(pdf) - (line.box[1] + line.box[3]) / 2;
        return at.str();
      }
    ADD_FAILURE() << "no line \"" << text << "\" in " << pdf;
    return "0 0";
  }
  // The commands that select the line with a double-click and delete it.
  static std::string DeleteLine(const std::string& pdf, const std::string& line) {
    return "button KWEL:Dorvane_ToolSelect\nclick " + Middle(pdf, line) + " none 2\nkey Delete\n";
  }
  // Opens the file, runs the commands and saves.
  void Edit(const std::string& pdf, const std::string& commands, const std::string& saved) {
    const PlugHostResult r = Run("open " + pdf + "\n" + commands + "save " + saved + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }
  // The objects of a save, in qpdf's normal form, the dates it stamped aside.
  static std::string Objects(const std::string& pdf) { return NormalFormWithoutDates(QpdfNormalForm(pdf)); }
  static void ExpectSound(const std::string& pdf) {
    int status = -1;
    const std::string check = ToolOutput("qpdf --check '" + pdf + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << pdf << "\n" << check;
  }
  HostRgbImage Render(const std::string& pdf, double dpi = 50) {
    return PopplerRender(pdf, 1, dpi, Path("render" + std::to_string(++renders_)));
  }
  static bool SamePixels(const HostRgbImage& a, const HostRgbImage& b) {
    return a.width > 0 && a.width == b.width && a.height == b.height && a.rgb == b.rgb;
  }
  // The same, but for the rows from top to bottom (points from the page's
  // top) of renders at that resolution.
  static bool SamePixelsOutside(const HostRgbImage& a, const HostRgbImage& b, double top, double bottom, double dpi) {
    if (a.width == 0 || a.width != b.width || a.height != b.height) return false;
    const int from = static_cast<int>(top * dpi / 72) - 1, to = static_cast<int>(bottom * dpi / 72) + 1;
    const size_t row = 3 * static_cast<size_t>(a.width);
    for (int y = 0; y < a.height; ++y)
      if ((y < from || y > to) && !std::equal(a.rgb.begin() + y * row, a.rgb.begin() + (y + 1) * row, b.rgb.begin() + y * row))
        return false;
    return true;
  }
  // An edit saved, then undone step by step and saved, then redone and
  // saved: the three files.
  struct EditSaves {
    std::string edited, undone, redone;
  };
  EditSaves EditUndoRedo(const std::string& pdf, const std::string& edit, int steps, const std::string& prefix) {
    EditSaves saves{Path(prefix + "-edited.pdf"), Path(prefix + "-undone.pdf"), Path(prefix + "-redone.pdf")};
    std::string undo, redo;
    for (int i = 0; i < steps; ++i) undo += kPageUndo, redo += kPageRedo;
    Edit(pdf, edit, saves.edited);
    Edit(pdf, edit + undo, saves.undone);
    Edit(pdf, edit + undo + redo, saves.redone);
    return saves;
  }
  // Undo gives the page back as it was, Redo the edit, each saved whole.
  void ExpectUndoneAndRedone(const std::string& pdf, const EditSaves& saves) {
    EXPECT_EQ(Lines(saves.undone), Lines(pdf));
    EXPECT_TRUE(SamePixels(Render(saves.undone), Render(pdf)));
    EXPECT_EQ(Lines(saves.redone), Lines(saves.edited));
    EXPECT_TRUE(SamePixels(Render(saves.redone), Render(saves.edited)));
    for (const std::string& saved : {saves.edited, saves.undone, saves.redone}) ExpectSound(saved);
  }

  int renders_ = 0;
};

std::string ProducerFixture(const std::string& name) { return std::string(DV_TEST_DATA_DIR) + "/e2e/fixtures/" + name; }

// The word on the line at that height (top of its box, points from the
// page's top, within the few points that another font's box may differ;
// any line for a negative one).
PdfWord WordOf(const std::vector<PdfWord>& words, const std::string& text, double y = -1) {
  for (const PdfWord& w : words)
    if (w.text == text && (y < 0 || std::abs(w.y - y) < 5)) return w;
  ADD_FAILURE() << "no word " << text;
  return PdfWord{0, 0, ""};
}

// The gaps between the words of that line, left to right.
std::vector<double> Gaps(const std::vector<PdfWord>& words, const PdfLine& line) {
  std::vector<PdfWord> on;
  for (const PdfWord& w : words)
    if (std::abs(w.y - line.box[1]) < 5 && w.x >= line.box[0] - 0.01 && w.right <= line.box[2] + 0.01) on.push_back(w);
  std::sort(on.begin(), on.end(), [](const PdfWord& a, const PdfWord& b) { return a.x < b.x; });
  std::vector<double> gaps;
  for (size_t i = 1; i < on.size(); ++i) gaps.push_back(on[i].x - on[i - 1].right);
  return gaps;
}

// A click into the first box of that word (on the line that starts with
// the given text, when one is given): a share of its width from its left,
// halfway down (page coordinates, the page that high).
std::string ClickIn(const std::string& pdf, double pageHeight, const std::string& word, double share,
                    const std::string& line = "") {
  double lineTop = -1;
  for (const PdfLine& l : PdfLines(pdf))
    if (!line.empty() && l.text.rfind(line, 0) == 0) lineTop = l.box[1];
  const std::string out = ToolOutput("pdftotext -f 1 -l 1 -bbox '" + pdf + "' - 2>/dev/null");
  static const std::regex box(R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator it(out.begin(), out.end(), box), end; it != end; ++it) {
    if ((*it)[5].str() != word) continue;
    const double x0 = std::stod((*it)[1].str()), y0 = std::stod((*it)[2].str());
    if (!line.empty() && std::abs(y0 - lineTop) > 2) continue;
    const double x1 = std::stod((*it)[3].str()), y1 = std::stod((*it)[4].str());
    std::ostringstream at;
    at << "click " << x0 + (x1 - x0) * share << " " << pageHeight - (y0 + y1) / 2;
    return at.str();
  }
  ADD_FAILURE() << "no word " << word << " in " << pdf;
  return "click 0 0";
}

// Lines of a page that changes font within them, as three producers wrote
// it (pdfTeX's TJ word gaps, cairo's and Ghostscript's kerning).
const char* const kMixedFontPages[] = {"pdftex-mixed-fonts.pdf", "cairo-mixed-fonts.pdf", "gs-mixed-fonts.pdf"};
// The preference that lets text be edited in fonts embedded but not
// installed without asking each time.
constexpr const char* kEditFontsFreely = "\"38\" \"1\"\r\n";
constexpr const char* kMixedFontLine = "Contexts structs. Actually, camellia192_ctx is an alias for camellia256_ctx.";
// A producer's page and one of its lines, as pdftotext reads it.
struct PageLine {
  std::string pdf;
  const char* line;
};
std::string ProducerCorpus(const std::string& name) { return std::string(DV_TEST_DATA_DIR) + "/platform/host/corpus/" + name; }

}  // namespace

// A double-click selects one line and Delete removes that line alone, also
// where the producer wrote several lines in one text object (pdfTeX's
// version line shares its BT with the subtitle and the authors) and where
// the line changes font (its runs parted by word gaps that TJ adjustments
// set); Undo gives the page back as it was and Redo removes the same line
// again.
TEST_F(ProducerPagesRun, DeleteRemovesTheSelectedLineAloneAndUndoGivesItBack) {
  const PageLine cases[] = {
      {ProducerFixture(kMixedFontPages[0]), kMixedFontLine},
      {ProducerFixture(kMixedFontPages[1]), kMixedFontLine},
      {ProducerFixture(kMixedFontPages[2]), kMixedFontLine},
      {ProducerFixture(kMixedFontPages[0]),
       "Given a context src initialized for encryption, initializes the context struct dst for"},
      {ProducerFixture("libtasn1.pdf"), "for version 4.19.0, 18 August 2022"},
      {ProducerFixture("pdftex-title-page.pdf"), "Abstract Syntax Notation One (ASN.1) library for the GNU system"},
      {ProducerFixture("fop-pages.pdf"), "up to 24 of these lines."},
      {ProducerCorpus("writer-text.pdf"), "Quarterly report"},
      {ProducerCorpus("writer-tagged.pdf"), "Second item, bold"},  // inside marked content
      {ProducerCorpus("cairo-text.pdf"), "£ ¥."},
      {ProducerCorpus("gs-text.pdf"), "Quarterly report"},
      // Lines with "fi" and "ff" ligatures in ActualText spans (cairo) or
      // shown in Td pieces (Ghostscript): the text objects the Delete
      // empties are gone from the page.
      {ProducerFixture("devref-cairo.pdf"), "takes significant time and effort."},
      {ProducerFixture("devref-gs.pdf"),
       "It is important that the above process is followed, because finding inactive developers and orphaning their packages"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdf + ": " + c.line);
    const std::string prefix = "case" + std::to_string(++n);
    const std::string removed = Path(prefix + "-removed.pdf"), undone = Path(prefix + "-undone.pdf"),
                      redone = Path(prefix + "-redone.pdf");
    const std::string del = DeleteLine(c.pdf, c.line);
    Edit(c.pdf, del, removed);
    Edit(c.pdf, del + kPageUndo, undone);
    Edit(c.pdf, del + kPageUndo + kPageRedo, redone);
    std::vector<std::string> expected = Lines(c.pdf);
    ASSERT_GT(expected.size(), 3u);
    EXPECT_EQ(Lines(undone), expected);
    EXPECT_TRUE(SamePixels(Render(undone), Render(c.pdf)));
    // (Without the line pdftotext may read the blocks beside it in another
    // order.)
    expected.erase(std::find(expected.begin(), expected.end(), c.line));
    EXPECT_EQ(Sorted(Lines(removed)), Sorted(expected));
    EXPECT_EQ(Lines(redone), Lines(removed));
    EXPECT_TRUE(SamePixels(Render(redone), Render(removed)));
    for (const std::string& saved : {removed, undone, redone}) ExpectSound(saved);
  }
}

// A deleted line undone, redone and undone again: the second Undo gives the
// page back exactly as the first does (the same objects), with no alert,
// and the Redo after it takes the line away again. The first Undo must not
// leave behind a record of the page's structure that the second Undo then
// checks against the page as the Redo left it.
TEST_F(ProducerPagesRun, ASecondUndoOfADeletedLineGivesThePageBackAsTheFirstDoes) {
  const PageLine cases[] = {
      {ProducerFixture("devref-gs.pdf"), "3.2.4 Going on vacation gracefully"},
      {ProducerFixture(kMixedFontPages[2]), kMixedFontLine},
      {ProducerFixture(kMixedFontPages[0]), kMixedFontLine},
  };
  int n = 0;
  for (const PageLine& c : cases) {
    SCOPED_TRACE(c.pdf + ": " + c.line);
    const std::string prefix = "again" + std::to_string(++n);
    const std::string once = Path(prefix + "-undone-once.pdf"), twice = Path(prefix + "-undone-twice.pdf"),
                      redone = Path(prefix + "-redone-twice.pdf");
    const std::string del = DeleteLine(c.pdf, c.line);
    const std::string undoRedoUndo = std::string(kPageUndo) + kPageRedo + kPageUndo;
    Edit(c.pdf, del + kPageUndo, once);
    const PlugHostResult r =
        Run("open " + c.pdf + "\n" + del + undoRedoUndo + "save " + twice + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Undo failed"), std::string::npos) << r.out;
    Edit(c.pdf, del + undoRedoUndo + kPageRedo, redone);
    EXPECT_EQ(Lines(twice), Lines(c.pdf));
    EXPECT_EQ(Objects(twice), Objects(once));
    EXPECT_TRUE(SamePixels(Render(twice), Render(c.pdf)));
    std::vector<std::string> expected = Lines(c.pdf);
    expected.erase(std::find(expected.begin(), expected.end(), c.line));
    EXPECT_EQ(Sorted(Lines(redone)), Sorted(expected));
    for (const std::string& saved : {twice, redone}) ExpectSound(saved);
  }
}

// Edit Text Line opened on a line and closed with Escape, nothing typed,
// leaves the page as it was: the same lines, drawn the same, the word gaps
// of pdfTeX's and cairo's TJ adjustments where they were.
TEST_F(ProducerPagesRun, AnEditOpenedAndClosedLeavesTheLineAsItWas) {
  const PageLine cases[] = {
      {ProducerFixture("pdftex-title-page.pdf"), "Abstract Syntax Notation One (ASN.1) library for the GNU system"},
      {ProducerFixture("fop-pages.pdf"), "up to 24 of these lines."},
      {ProducerCorpus("writer-text.pdf"), "Quarterly report"},
      {ProducerCorpus("cairo-text.pdf"),
       "Plain text in DejaVu Sans with bold, italic and underlined words; accents: café, naïve, Ærø,"},
      {ProducerCorpus("gs-text.pdf"), "Quarterly report"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdf + ": " + c.line);
    const std::string saved = Path("closed" + std::to_string(++n) + ".pdf");
    Edit(c.pdf, "button KWEL:Dorvane_ToolEditLine\nclick " + Middle(c.pdf, c.line) + "\nkey Escape\n", saved);
    EXPECT_EQ(Lines(saved), Lines(c.pdf));
    const std::vector<PdfWord> before = PdfWords(c.pdf), after = PdfWords(saved);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_NEAR(after[i].x, before[i].x, 0.01) << before[i].text;
      EXPECT_NEAR(after[i].y, before[i].y, 0.01) << before[i].text;
    }
    // (At some resolutions a glyph placed anew at its place rounds to the
    // pixel grid differently; at 72 dpi every page here draws the same.)
    EXPECT_TRUE(SamePixels(Render(saved, 72), Render(c.pdf, 72)));
    ExpectSound(saved);
  }
}

// Two letters taken from the end of a word with Edit Text Line, on pdfTeX's
// title page (its word gaps TJ adjustments), on FOP's page (several lines
// in one text object under a flipped text matrix, beside a path) and on
// Ghostscript's (text under a scaled placement):
// the words after it move left by what went and keep their gaps, the other
// lines stay. The edit's four steps (the start, two deletions, the close)
// are undone one by one: each Undo gives back the file saved before that
// step, object for object; four Redos give back the edit.
TEST_F(ProducerPagesRun, ATypedEditIsUndoneStepByStepAndKeepsTheGapsOfTheOtherWords) {
  struct Case {
    std::string pdf;
    const char* word;   // the word that loses its last two letters
    const char* next;   // the word after it, which moves left
    double before;      // where the click goes: so far left of the next word
    const char* line;   // the edited line as it reads afterwards
  } const cases[] = {
      {ProducerFixture("pdftex-title-page.pdf"), "Notation", "One", 4.5,
       "Abstract Syntax Notati One (ASN.1) library for the GNU system"},
      {ProducerFixture("fop-pages.pdf"), "these", "lines.", 3.2, "up to 24 of the lines."},
      // Ghostscript's text under "0.1 0 0 0.1 0 0 cm": Redo types into the
      // text read again after the Undos.
      {ProducerFixture("devref-gs.pdf"), "whatever", "is", 1.9,
       "can do whatev is needed if a problem occurs with your packages or other duties in the project."},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdf);
    const std::string prefix = "typed" + std::to_string(++n);
    const std::vector<PdfWord> before = PdfWords(c.pdf);
    const PdfWord edited = WordOf(before, c.word), next = WordOf(before, c.next, edited.y);
    std::ostringstream click;
    click << "click " << next.x - c.before << " " << PageHeight(c.pdf) - edited.y - 5 << "\n";
    const std::string steps[] = {"button KWEL:Dorvane_ToolEditLine\n" + click.str() + "answer Yes\n",
                                 "key Backspace\n", "key Backspace\n", "key Escape\n"};
    // stepSaves[k]: saved after the first k steps.
    std::vector<std::string> stepSaves;
    std::string script;
    for (size_t k = 0; k <= std::size(steps); ++k) {
      if (k > 0) script += steps[k - 1];
      stepSaves.push_back(Path(prefix + "-step" + std::to_string(k) + ".pdf"));
      Edit(c.pdf, script, stepSaves.back());
    }
    std::string undo;
    for (size_t k = 1; k <= std::size(steps); ++k) {
      SCOPED_TRACE("Undo " + std::to_string(k) + " time(s)");
      undo += kPageUndo;
      const std::string undone = Path(prefix + "-undo" + std::to_string(k) + ".pdf");
      Edit(c.pdf, script + undo, undone);
      const std::string& expected = stepSaves[std::size(steps) - k];
      EXPECT_EQ(FirstNormalFormDifference(Objects(undone), Objects(expected)), "");
      EXPECT_EQ(Lines(undone), Lines(expected));
      EXPECT_TRUE(SamePixels(Render(undone), Render(expected)));
      ExpectSound(undone);
    }
    const std::string redone = Path(prefix + "-redone.pdf");
    std::string redo;
    for (size_t k = 0; k < std::size(steps); ++k) redo += kPageRedo;
    Edit(c.pdf, script + undo + redo, redone);
    const std::string& whole = stepSaves.back();
    EXPECT_EQ(FirstNormalFormDifference(Objects(redone), Objects(whole)), "");
    EXPECT_EQ(Lines(redone), Lines(whole));
    EXPECT_TRUE(SamePixels(Render(redone), Render(whole)));
    // The edit itself: one line changed, the words after the edit moved by
    // what went.
    std::vector<std::string> expected = Lines(c.pdf);
    const auto at = std::find_if(expected.begin(), expected.end(),
                                 [&](const std::string& l) { return l.find(c.word) != std::string::npos; });
    ASSERT_NE(at, expected.end());
    *at = c.line;
    EXPECT_EQ(Lines(whole), expected);
    EXPECT_TRUE(SamePixels(Render(stepSaves.front()), Render(c.pdf)));
    const std::vector<PdfWord> after = PdfWords(whole);
    const std::string line = c.line, first = line.substr(0, line.find(' '));
    EXPECT_NEAR(WordOf(after, first, edited.y).x, WordOf(before, first, edited.y).x, 0.01);
    // What went is two letters, as wide as the shift of every word after it.
    const double shift = next.x - WordOf(after, c.next, edited.y).x;
    EXPECT_GT(shift, 4);
    std::istringstream rest(line.substr(line.find(c.next)));
    for (std::string w; rest >> w;)
      EXPECT_NEAR(WordOf(before, w, edited.y).x - WordOf(after, w, edited.y).x, shift, 0.01) << w;
    for (const std::string& saved : stepSaves) ExpectSound(saved);
    ExpectSound(redone);
  }
}

// Edit Paragraph on paragraphs whose words pdfTeX parted by TJ adjustments
// (no spaces), as pdfTeX and Ghostscript wrote them: letters taken from
// the end of a word let the words after it close up, and the next line's
// first word moves up where it fits; every word keeps its gap, so the page
// reads the same words in the same order. The lines of a justified
// paragraph but its last end at the frame's right edge; words are measured
// with their natural gap, which a line set anew may close a little, so a
// word moves up wherever it fits, and the last line, flush left, keeps
// that gap. A paragraph that mixes roman and italic type keeps its order,
// its lines starting at its left and ending at its right. The lines the
// change does not reach and the other paragraphs stay where they were;
// Undo gives the page back object for object and Redo the reflowed one.
TEST_F(ProducerPagesRun, AReflowedParagraphKeepsItsWordsAndFillsItsLines) {
  // "granted" taken with the "s" before it: "terms of" fits with the
  // line's gaps closed a little; the line after the next starts as it did.
  const std::vector<std::string> quotation = {
      "Permission i to copy, distribute and/or modify this document under the terms of",
      "the GNU Free Documentation License, Version 1.3 or any later version"};
  const std::vector<std::string> mixed = {
      "decryption, using the same key. If the same context struct is p for both src and dst,",
      "it is converted in place. These functions are mainly useful for applications which"};
  // "struct" taken with one of its gaps: "it" moves up, and a word of
  // each line after it.
  const std::vector<std::string> closer = {
      "decryption, using the same key. If the same context is passed for both src and dst, it",
      "is converted in place. These functions are mainly useful for applications which needs",
      "to both encrypt and decrypt using the same key."};
  // "simply" taken from the first line of a justified paragraph with a
  // short last line: two words of each next line move up.
  const std::vector<std::string> common = {
      "It is common for developers to have periods of absence, whether those are planned vacations or being buried in "
      "other",
      "work. The important thing to notice is that other developers need to know that you&apos;re on vacation so that "
      "they can do",
      "whatever is needed if a problem occurs with your packages or other duties in the project."};
  struct Case {
    const char* pdf;
    const char* word;  // its right end clicked, then Backspace so often
    int keys;
    std::vector<std::string> lines;  // its line and the next ones as they read afterwards
    size_t above, below;  // the paragraph's other lines, before and after those
    const char* on = "";  // the start of the word's line where the word is not the first of its kind
    // The rest of the page draws as it did. Where one text object holds
    // the whole page, written back whole, its other lines keep their words'
    // places, but their glyphs may round to other pixels.
    bool samePixels = true;
  } const cases[] = {
      {"manual-page.pdf", "granted", 8, quotation, 0, 2},
      {"gs-manual-page.pdf", "granted", 8, quotation, 0, 2},
      {kMixedFontPages[0], "passed", 5, mixed, 1, 1},
      {kMixedFontPages[2], "passed", 5, mixed, 1, 1},
      {kMixedFontPages[0], "struct", 6, closer, 1, 0, "decryption,"},
      {"devref-pdftex.pdf", "simply", 6, common, 0, 0, "", false},
  };
  ScopedWinRoot root;
  WriteProductPreferences(root.Root(), kEditFontsFreely);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdf);
    const std::string pdf = ProducerFixture(c.pdf);
    std::string edit = "button KWEL:Dorvane_ToolEditParagraph\n" + ClickIn(pdf, PageHeight(pdf), c.word, 0.97, c.on) + "\n";
    for (int i = 0; i < c.keys; ++i) edit += "key Backspace\n";
    edit += "key Escape\n";
    const EditSaves saves = EditUndoRedo(pdf, edit, c.keys + 2, "reflow" + std::to_string(++n));
    const std::vector<PdfLine> original = PdfLines(pdf), reflowed = PdfLines(saves.edited);
    const auto at = std::find_if(original.begin(), original.end(), [&](const PdfLine& l) {
      if (*c.on != 0) return l.text.rfind(c.on, 0) == 0;
      return l.text.find(std::string(" ") + c.word + " ") != std::string::npos;
    });
    ASSERT_NE(at, original.end());
    ASSERT_NE(std::next(at), original.end());
    const size_t first = static_cast<size_t>(at - original.begin()), changed = c.lines.size();
    std::vector<std::string> expected = Lines(pdf);
    for (size_t k = 0; k < changed; ++k) expected[first + k] = c.lines[k];
    EXPECT_EQ(Lines(saves.edited), expected);
    ASSERT_EQ(reflowed.size(), original.size());
    const std::vector<PdfWord> before = PdfWords(pdf), after = PdfWords(saves.edited);
    // The paragraph's frame: the left and right of the lines as they stood.
    for (size_t k = first; k < first + changed; ++k) {
      EXPECT_NEAR(reflowed[k].box[0], original[k].box[0], 0.05) << reflowed[k].text;
      if (c.below == 0 && k + 1 == first + changed) {
        // The last line ends short, its words one natural gap apart: the
        // middle gap of the last line as it stood, where that ended short.
        EXPECT_LT(reflowed[k].box[2], original[first].box[2] - 10) << reflowed[k].text;
        std::vector<double> now = Gaps(after, reflowed[k]), was = Gaps(before, original[k]);
        ASSERT_FALSE(now.empty());
        for (double gap : now) EXPECT_NEAR(gap, now.front(), 0.02) << reflowed[k].text;
        if (original[k].box[2] < original[first].box[2] - 10 && !was.empty()) {
          std::nth_element(was.begin(), was.begin() + static_cast<std::ptrdiff_t>(was.size() / 2), was.end());
          EXPECT_NEAR(now.front(), was[was.size() / 2], 0.02) << original[k].text;
        }
      } else {
        // A justified line ends at the frame's edge, up to the half point
        // that is not worth spreading.
        EXPECT_NEAR(reflowed[k].box[2], original[first].box[2], 0.5) << reflowed[k].text;
      }
    }
    // The paragraph's other lines keep every word in its place (its glyphs,
    // placed anew, may round to other pixels); the rest of the page draws
    // as it did.
    for (size_t k = first - c.above; k < first + changed + c.below; ++k) {
      if (k >= first && k < first + changed) continue;
      std::istringstream rest(original[k].text);
      for (std::string w; rest >> w;) {
        const PdfWord was = WordOf(before, w, original[k].box[1]), now = WordOf(after, w, original[k].box[1]);
        EXPECT_NEAR(now.x, was.x, 0.01) << w;
        EXPECT_NEAR(now.y, was.y, 0.01) << w;
      }
    }
    const double top = original[first - c.above].box[1] - 2, bottom = original[first + changed - 1 + c.below].box[3] + 2;
    if (c.samePixels) {
      EXPECT_TRUE(SamePixelsOutside(Render(saves.edited), Render(pdf), top, bottom, 50));
    } else {
      std::vector<PdfWord> kept, placed;
      for (const PdfWord& w : before)
        if (w.y < top || w.y > bottom) kept.push_back(w);
      for (const PdfWord& w : after)
        if (w.y < top || w.y > bottom) placed.push_back(w);
      ASSERT_EQ(placed.size(), kept.size());
      for (size_t k = 0; k < kept.size(); ++k) {
        EXPECT_EQ(placed[k].text, kept[k].text);
        EXPECT_NEAR(placed[k].x, kept[k].x, 0.01) << kept[k].text;
        EXPECT_NEAR(placed[k].y, kept[k].y, 0.01) << kept[k].text;
      }
    }
    ExpectUndoneAndRedone(pdf, saves);
    EXPECT_EQ(FirstNormalFormDifference(Objects(saves.undone), Objects(pdf)), "");
    EXPECT_EQ(FirstNormalFormDifference(Objects(saves.redone), Objects(saves.edited)), "");
  }
}

// Letters typed with Edit Paragraph into a justified paragraph, whose
// reflow moves the typed letters with the words around them: Undo of the
// keys while the edit is open and Redo give the typed paragraph back, and
// so do Undo of the whole edit and Redo; Undo gives the page back.
TEST_F(ProducerPagesRun, TypedLettersOfAReflowedParagraphComeBackOnRedo) {
  struct Case {
    const char* pdf;
    const char* word;  // its right end clicked, then the letters typed
    const char* letters;
  } const cases[] = {
      {"manual-page.pdf", "granted", "xyz"},
      // pdfTeX's justified paragraph whose last line is short.
      {"devref-pdftex.pdf", "common", "place"},
  };
  ScopedWinRoot root;
  WriteProductPreferences(root.Root(), kEditFontsFreely);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdf);
    const std::string pdf = ProducerFixture(c.pdf), word = c.word, letters = c.letters;
    std::string edit = "button KWEL:Dorvane_ToolEditParagraph\n" + ClickIn(pdf, PageHeight(pdf), word, 0.97) + "\n";
    for (char letter : letters) edit += std::string("key ") + letter + "\n";
    edit += "key Escape\n";
    const int keys = static_cast<int>(letters.size());
    const std::string prefix = "typedpara" + std::to_string(++n);
    const EditSaves saves = EditUndoRedo(pdf, edit, keys + 2, prefix);
    // The typed word reads whole where it was typed (the lines after it may
    // take other words).
    const std::string raw = ToolOutput("pdftotext -raw '" + saves.edited + "' - 2>/dev/null");
    EXPECT_NE(raw.find(" " + word + letters + " "), std::string::npos) << raw;
    ExpectUndoneAndRedone(pdf, saves);
    // The keys and the edit's end undone while it is open, then redone.
    std::string steps;
    for (int i = 0; i <= keys; ++i) steps += kPageUndo;
    for (int i = 0; i <= keys; ++i) steps += kPageRedo;
    const std::string inside = Path(prefix + "-inside.pdf");
    Edit(pdf, edit + steps, inside);
    EXPECT_EQ(Lines(inside), Lines(saves.edited));
    EXPECT_TRUE(SamePixels(Render(inside), Render(saves.edited)));
  }
}

// A click with the select tool on the first run of a line that changes
// font selects that run; its handles (the baseline drawn from the run's
// origin to its end) reach the end of its last glyph, TJ adjustments and
// kerning of the three producers included.
TEST_F(ProducerPagesRun, ASelectedRunsHandlesReachItsLastGlyph) {
  for (const char* name : kMixedFontPages) {
    SCOPED_TRACE(name);
    const std::string pdf = ProducerFixture(name);
    const PdfWord first = WordOf(PdfWords(pdf), "Contexts");
    const PlugHostResult r = Run("open " + pdf + "\nbutton KWEL:Dorvane_ToolSelect\n" +
                                 ClickIn(pdf, PageHeight(pdf), "Contexts", 0.5) + "\nfeedback\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The page is shown at 100 %: device x is page x.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(line (\d+),(\d+) (\d+),(\d+) #0000FF xor)"))) << r.out;
    EXPECT_EQ(m[2].str(), m[4].str());
    EXPECT_NEAR(std::stod(m[1].str()), first.x, 1);
    std::string out = ToolOutput("pdftotext -f 1 -l 1 -bbox '" + pdf + "' - 2>/dev/null");
    std::smatch end;
    ASSERT_TRUE(std::regex_search(out, end, std::regex(R"re(xMax="([\d.]+)"[^>]*>Actually,<)re")));
    EXPECT_NEAR(std::stod(m[3].str()), std::stod(end[1].str()), 1);
  }
}

// Edit Text Line on a line that goes from roman into typewriter type: a
// word typed after "Actually," (its comma's right half clicked) stands
// right after it, in its font, and every word after it moves right by the
// same distance; the words before it stay. The edit's six steps (the start,
// four keys, the close) are undone and redone.
TEST_F(ProducerPagesRun, AWordTypedIntoALineThatChangesFontMovesTheWordsAfterIt) {
  const std::string typed = "Contexts structs. Actually, new camellia192_ctx is an alias for camellia256_ctx.";
  ScopedWinRoot root;
  WriteProductPreferences(root.Root(), kEditFontsFreely);
  int n = 0;
  for (const char* name : kMixedFontPages) {
    SCOPED_TRACE(name);
    const std::string pdf = ProducerFixture(name);
    const std::string edit = "button KWEL:Dorvane_ToolEditLine\n" + ClickIn(pdf, PageHeight(pdf), "Actually,", 0.99) +
                             "\nkey Space\nkey n\nkey e\nkey w\nkey Escape\n";
    const EditSaves saves = EditUndoRedo(pdf, edit, 6, "typed" + std::to_string(++n));
    ExpectOneLineChanged(pdf, saves.edited, kMixedFontLine, typed);
    const std::vector<PdfWord> before = PdfWords(pdf), after = PdfWords(saves.edited);
    const double y = WordOf(before, "Contexts").y;
    for (const char* w : {"Contexts", "structs.", "Actually,"}) {
      EXPECT_NEAR(WordOf(after, w, y).x, WordOf(before, w, y).x, 0.01) << w;
    }
    // What was typed, a space and a word, is more than 10 points wide.
    const double shift = WordOf(after, "camellia192_ctx", y).x - WordOf(before, "camellia192_ctx", y).x;
    EXPECT_GT(shift, 10);
    for (const char* w : {"is", "an", "alias", "for", "camellia256_ctx."}) {
      EXPECT_NEAR(WordOf(after, w, y).x - WordOf(before, w, y).x, shift, 0.01) << w;
    }
    ExpectUndoneAndRedone(pdf, saves);
  }
}

// Edit Text Line: a word taken away letter by letter with Backspace takes
// one of its word gaps along where TJ adjustments, not blanks, part the
// words: the word after it stands where it stood, the words before stay.
// The edit's five steps are undone and redone.
TEST_F(ProducerPagesRun, AWordTakenAwayTakesItsWordGapAlong) {
  ScopedWinRoot root;
  WriteProductPreferences(root.Root(), kEditFontsFreely);
  int n = 0;
  for (const char* name : kMixedFontPages) {
    SCOPED_TRACE(name);
    const std::string pdf = ProducerFixture(name);
    const std::string edit = "button KWEL:Dorvane_ToolEditLine\n" + ClickIn(pdf, PageHeight(pdf), "key", 0.97) +
                             "\nkey Backspace\nkey Backspace\nkey Backspace\nkey Escape\n";
    const EditSaves saves = EditUndoRedo(pdf, edit, 5, "taken" + std::to_string(++n));
    ExpectOneLineChanged(pdf, saves.edited, "Default CAMELLIA key size, 32.", "Default CAMELLIA size, 32.");
    const std::vector<PdfWord> before = PdfWords(pdf), after = PdfWords(saves.edited);
    const double y = WordOf(before, "Default").y;
    for (const char* w : {"Default", "CAMELLIA"}) EXPECT_NEAR(WordOf(after, w, y).x, WordOf(before, w, y).x, 0.01) << w;
    const double shift = WordOf(before, "size,", y).x - WordOf(after, "size,", y).x;
    EXPECT_NEAR(WordOf(after, "size,", y).x, WordOf(before, "key", y).x, 0.05);
    EXPECT_NEAR(WordOf(before, "32.", y).x - WordOf(after, "32.", y).x, shift, 0.01);
    ExpectUndoneAndRedone(pdf, saves);
  }
}

// In an open Edit Text Line edit a letter typed goes where the user
// pointed: a click on the right half of a word's last glyph puts the caret
// after it, on the left half before it (cairo's kerned "Contexts"), also
// where the word gap that follows is narrower than that glyph. A
// double-click chooses one word also where no blank or punctuation parts
// it from the next, only a word gap that pdfTeX set with a TJ adjustment,
// and a letter typed then replaces that word alone. Undo of every step
// gives the page back, Redo the edit.
TEST_F(ProducerPagesRun, ALetterTypedInAnOpenEditGoesWhereTheUserPointed) {
  struct Case {
    const char* pdf;
    const char* word;
    const char* clicks;  // at the share of the word's width, this many clicks
    double share;
    const char* before;  // the line's text that the letter X changes
    const char* after;
  } const cases[] = {
      {kMixedFontPages[1], "Contexts", "", 0.98, "Contexts structs.", "ContextsX structs."},
      {kMixedFontPages[1], "Contexts", "", 0.91, "Contexts structs.", "ContextXs structs."},
      // The word gap after "key" is narrower than its "y": the next origin
      // lies nearer than that of the glyph clicked.
      {kMixedFontPages[0], "key", "", 0.97, "Default CAMELLIA key size", "Default CAMELLIA keyX size"},
      {kMixedFontPages[0], "context", " none 2", 0.5, "Given a context src", "Given a X src"},
      {kMixedFontPages[2], "context", " none 2", 0.5, "Given a context src", "Given a X src"},
  };
  ScopedWinRoot root;
  WriteProductPreferences(root.Root(), kEditFontsFreely);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pdf) + ": " + c.after);
    const std::string pdf = ProducerFixture(c.pdf);
    const std::string click = ClickIn(pdf, PageHeight(pdf), c.word, c.share);
    // The edit opens with a first click; a double-click comes second.
    std::string edit = "button KWEL:Dorvane_ToolEditLine\n" + click + "\n";
    if (*c.clicks != 0) edit += click + c.clicks + "\n";
    edit += "key X\nkey Escape\n";
    const EditSaves saves = EditUndoRedo(pdf, edit, 3, "pointed" + std::to_string(++n));
    std::vector<std::string> expected = Lines(pdf);
    const auto changed = std::find_if(expected.begin(), expected.end(),
                                      [&](const std::string& l) { return l.rfind(c.before, 0) == 0; });
    ASSERT_NE(changed, expected.end());
    changed->replace(0, std::string(c.before).size(), c.after);
    EXPECT_EQ(Lines(saves.edited), expected);
    ExpectUndoneAndRedone(pdf, saves);
  }
}

// Backspace in Edit Text Line where a pen move, not a blank, parts the
// words (pdfTeX's TJ adjustments, as Ghostscript writes them again): the
// caret goes where the deleted character stood. Clicked in the gap before
// "src", nearer "src", two Backspaces take "t" and "x" of "context" and an
// "x" typed goes where they were, the gap still before "src"; clicked after
// the "s" of "src", one Backspace takes it and an "S" typed goes where it
// stood, after the gap. Undo of every step gives the page back, Redo the
// edit.
TEST_F(ProducerPagesRun, ABackspaceLeavesTheCaretWhereTheCharacterStood) {
  struct Case {
    const char* pdf;
    double share;  // of the width of "src", from its left (negative: in the gap before it)
    int backspaces;
    const char* typed;
    const char* line;  // how the line's start reads afterwards
  } const cases[] = {
      {kMixedFontPages[2], -0.07, 2, "x", "Given a contex src initialized"},
      {kMixedFontPages[0], -0.07, 2, "x", "Given a contex src initialized"},
      {kMixedFontPages[2], 0.22, 1, "S", "Given a context Src initialized"},
  };
  ScopedWinRoot root;
  WriteProductPreferences(root.Root(), kEditFontsFreely);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pdf) + ": " + c.line);
    const std::string pdf = ProducerFixture(c.pdf);
    std::string edit = "button KWEL:Dorvane_ToolEditLine\n" + ClickIn(pdf, PageHeight(pdf), "src", c.share, "Given") + "\n";
    for (int i = 0; i < c.backspaces; ++i) edit += "key Backspace\n";
    edit += std::string("key ") + c.typed + "\nkey Escape\n";
    const EditSaves saves = EditUndoRedo(pdf, edit, c.backspaces + 3, "backspace" + std::to_string(++n));
    std::vector<std::string> expected = Lines(pdf);
    const std::string before = "Given a context src initialized";
    const auto changed = std::find_if(expected.begin(), expected.end(),
                                      [&](const std::string& l) { return l.rfind(before, 0) == 0; });
    ASSERT_NE(changed, expected.end());
    changed->replace(0, before.size(), c.line);
    EXPECT_EQ(Lines(saves.edited), expected);
    ExpectUndoneAndRedone(pdf, saves);
  }
}

namespace {
// The first page's content as qpdf's normal form shows it.
std::string FirstPageContent(const std::string& pdf) {
  const std::string page = ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' - 2>/dev/null");
  const size_t from = page.find("%% Contents for page 1"), to = page.find("endstream", from);
  return from == std::string::npos ? std::string() : page.substr(from, to - from);
}

// The numbers of the first page's content that miss a short decimal by
// its last bits: what a write-back through 16.16 values or an inverted
// matrix leaves ("71.99999999" for 72, "9.999999999999998" for 10).
std::vector<std::string> NearlyRoundNumbers(const std::string& pdf) {
  const std::string content = FirstPageContent(pdf);
  static const std::regex number(R"(-?\d+\.\d{6,})");
  std::vector<std::string> out;
  for (std::sregex_iterator it(content.begin(), content.end(), number), end; it != end; ++it) {
    const double v = std::stod(it->str()), round = std::round(v * 1e5) / 1e5;
    if (v != round && std::fabs(v - round) < 1e-7) out.push_back(it->str());
  }
  return out;
}

// The text objects and marked contents of the first page's content, in
// order: which marked content holds which text, and which text a span.
std::string Nesting(const std::string& pdf) {
  const std::string content = FirstPageContent(pdf);
  static const std::regex op(R"((^|[\s\]>)])(BT|ET|BDC|BMC|EMC)(?=\s|$))");
  std::string out;
  for (std::sregex_iterator it(content.begin(), content.end(), op), end; it != end; ++it) out += (*it)[2].str() + " ";
  return out;
}

// How many times the first page's content shows text.
int Shows(const std::string& pdf) {
  const std::string content = FirstPageContent(pdf);
  static const std::regex show(R"((^|[^A-Za-z0-9])(Tj|TJ)(?![A-Za-z0-9]))");
  return static_cast<int>(std::distance(std::sregex_iterator(content.begin(), content.end(), show), std::sregex_iterator()));
}

// The text moves ("x y Td") of the first page's content that the file's
// own content does not make: a line written again by a move from another
// place than the file's, or by numbers the file did not write.
std::vector<std::string> TextMovesNotInFile(const std::string& pdf, const std::string& file) {
  auto moves = [](const std::string& content) {
    std::vector<std::string> out, last;
    std::istringstream in(content);
    for (std::string token; in >> token;) {
      if (token == "Td" && last.size() >= 2) out.push_back(last[last.size() - 2] + " " + last.back());
      last.push_back(token);
    }
    return out;
  };
  const std::vector<std::string> had = moves(FirstPageContent(file));
  std::vector<std::string> out;
  for (const std::string& m : moves(FirstPageContent(pdf)))
    if (std::find(had.begin(), had.end(), m) == had.end()) out.push_back(m);
  return out;
}

// How many marked contents the first page opens inside a text object.
int MarkedInText(const std::string& pdf) {
  std::istringstream ops(Nesting(pdf));
  bool inText = false;
  int count = 0;
  for (std::string op; ops >> op;) {
    if (op == "BT" || op == "ET") inText = op == "BT";
    else if (inText && (op == "BDC" || op == "BMC")) ++count;
  }
  return count;
}
}  // namespace

// An edit of a line opened and closed, nothing typed, on pages of pdfTeX
// (all of a page in one text object), cairo (ligatures in ActualText spans
// inside their text objects, the page flipped), Ghostscript (text under a
// scaled placement) and LibreOffice (tagged lines in a clip over a
// background picture): the line goes back where it was drawn, in its clip
// and marked content, also where it shares its text object with other
// lines (pdfTeX's body line between the lines before and after it, cairo's
// heading first in its text object and a line with ligature spans last in
// its): pdftotext -raw reads the page in the same order; the lines of a
// text object it shares are still moved on to by the file's own numbers, in
// that text object; the other text objects stay as the file wrote them,
// with their marked content and numbers; marked content read inside a text
// object stays inside it; pdftotext reads every line as before (the
// ligatures too), and the pages draw the same. Closed, the edit leaves the
// page as opened, object for object, and no step.
TEST_F(ProducerPagesRun, AnEditStartChangesNothingOnThePage) {
  struct Case {
    std::string pdf;
    const char* line;
  } const cases[] = {
      {ProducerFixture("devref-pdftex.pdf"),
       "can do whatever is needed if a problem occurs with your packages or other duties in the project."},
      {ProducerFixture("devref-cairo.pdf"), "3.2.4 Going on vacation gracefully"},
      // The heading shares the page's first text object with ligature spans,
      // the page's flip and saved state before it: the spans stay in it, and
      // it begins in that state again.
      {ProducerFixture("libtasn1-cairo.pdf"), "1 Introduction"},
      // A line whose ligatures lie in spans inside the text object it ends:
      // the line stays in it, the spans around their glyphs.
      {ProducerFixture("devref-cairo.pdf"), "takes significant time and effort."},
      {ProducerFixture("devref-gs.pdf"), "3.2.4 Going on vacation gracefully"},
      {ProducerFixture("writer-background.pdf"), "This page carries a picture behind its text, as a page background does."},
  };
  auto raw = [](const std::string& pdf) { return ToolOutput("pdftotext -raw '" + pdf + "' - 2>/dev/null"); };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdf);
    const std::string prefix = "start" + std::to_string(++n);
    const std::string started = Path(prefix + "-started.pdf"), closed = Path(prefix + "-closed.pdf"),
                      undone = Path(prefix + "-undone.pdf"), redone = Path(prefix + "-redone.pdf"),
                      opened = Path(prefix + "-opened.pdf");
    const std::string start = "button KWEL:Dorvane_ToolEditLine\nclick " + Middle(c.pdf, c.line) + "\n";
    Edit(c.pdf, "", opened);
    Edit(c.pdf, start, started);
    Edit(c.pdf, start + "key Escape\n", closed);
    // Closed with nothing typed, the edit leaves no step to undo or redo:
    // the page is the one opened.
    Edit(c.pdf, start + "key Escape\n", undone);
    Edit(c.pdf, start + "key Escape\n", redone);
    for (const std::string& saved : {started, closed, redone}) {
      SCOPED_TRACE(saved);
      EXPECT_EQ(Lines(saved), Lines(c.pdf));
      EXPECT_EQ(raw(saved), raw(c.pdf));
      EXPECT_EQ(MarkedInText(saved), MarkedInText(c.pdf));
      // The line is shown in the pieces it was read in, not a piece per
      // few glyphs where the file's adjustments were.
      EXPECT_LE(Shows(saved), Shows(c.pdf));
      EXPECT_EQ(TextMovesNotInFile(saved, c.pdf), std::vector<std::string>{});
      EXPECT_EQ(Nesting(saved), Nesting(c.pdf));
      EXPECT_TRUE(SamePixels(Render(saved, 72), Render(c.pdf, 72)));
      EXPECT_EQ(NearlyRoundNumbers(saved), std::vector<std::string>{});
      ExpectSound(saved);
    }
    EXPECT_EQ(FirstNormalFormDifference(Objects(undone), Objects(opened)), "");
    EXPECT_EQ(FirstNormalFormDifference(Objects(closed), Objects(opened)), "");
  }
}

// Copy and Paste Attributes from a heading onto a line of body text, on
// pdfTeX's page (the size set with Tf under a text matrix of scale 1) and on
// cairo's (the size in the text matrix, the page flipped): the line takes
// the heading's size (and its font where that font can draw the line) where it stood, its first word at the same
// place on the same baseline; Undo gives the page back and Redo the paste.
TEST_F(ProducerPagesRun, PastedAttributesGiveALineTheHeadingsSizeWhereItStands) {
  const char* heading = "3.2.4 Going on vacation gracefully";
  const char* body = "can do whatever is needed if a problem occurs with your packages or other duties in the project.";
  auto line = [](const std::string& pdf, const std::string& text) {
    for (const PdfLine& l : PdfLines(pdf))
      if (l.text == text) return l;
    ADD_FAILURE() << "no line \"" << text << "\" in " << pdf;
    return PdfLine{};
  };
  int n = 0;
  for (const std::string& pdf : {ProducerFixture("devref-pdftex.pdf"), ProducerFixture("devref-cairo.pdf")}) {
    SCOPED_TRACE(pdf);
    const std::string prefix = "paste" + std::to_string(++n);
    const std::string opened = Path(prefix + "-opened.pdf"), pasted = Path(prefix + "-pasted.pdf"),
                      undone = Path(prefix + "-undone.pdf"), redone = Path(prefix + "-redone.pdf");
    const std::string paste = "button KWEL:Dorvane_ToolCopyAndPaste\nclick " + Middle(pdf, heading) + " ctrl\nclick " +
                              Middle(pdf, body) + "\n";
    Edit(pdf, "", opened);
    Edit(pdf, paste, pasted);
    Edit(pdf, paste + kPageUndo, undone);
    Edit(pdf, paste + kPageUndo + kPageRedo, redone);
    const PdfLine before = line(pdf, body), after = line(pasted, body), big = line(pdf, heading);
    const double headingHeight = big.box[3] - big.box[1];
    // cairo's heading is a subset without the line's other letters: the
    // line keeps its own font at the heading's size, so that it reads as
    // before, and its box is as high as that font's at that size.
    EXPECT_NEAR(after.box[3] - after.box[1], headingHeight, 1.5);
    EXPECT_NEAR(after.box[0], before.box[0], 0.01);
    // The baseline stays: the box's bottom moves by no more than the
    // descender grows.
    EXPECT_NEAR(after.box[3], before.box[3], 1.0);
    std::vector<std::string> others = Lines(pdf), othersAfter = Lines(pasted);
    others.erase(std::find(others.begin(), others.end(), body));
    othersAfter.erase(std::find(othersAfter.begin(), othersAfter.end(), body));
    EXPECT_EQ(othersAfter, others);
    EXPECT_EQ(FirstNormalFormDifference(Objects(undone), Objects(opened)), "");
    EXPECT_EQ(FirstNormalFormDifference(Objects(redone), Objects(pasted)), "");
    for (const std::string& saved : {pasted, undone, redone}) ExpectSound(saved);
  }
}

// A click on text drawn over a page's background picture (a tagged
// LibreOffice page) selects the text, not the picture under it: Delete
// takes the heading away and leaves every picture; Undo gives it back.
TEST_F(ProducerPagesRun, AClickSelectsTheTextDrawnOverABackgroundPicture) {
  const std::string pdf = ProducerFixture("writer-background.pdf");
  const char* heading = "Notes on the background";
  const std::string opened = Path("background-opened.pdf"), removed = Path("background-removed.pdf"),
                    undone = Path("background-undone.pdf");
  const std::string del = "button KWEL:Dorvane_ToolSelect\nclick " + Middle(pdf, heading) + "\nkey Delete\n";
  Edit(pdf, "", opened);
  Edit(pdf, del, removed);
  Edit(pdf, del + kPageUndo, undone);
  auto pictures = [](const std::string& file) {
    std::istringstream rows(ToolOutput("pdfimages -list '" + file + "' 2>/dev/null"));
    int count = 0;
    for (std::string row; std::getline(rows, row);) count += row.find(" image ") != std::string::npos ? 1 : 0;
    return count;
  };
  ASSERT_GT(pictures(pdf), 0);
  EXPECT_EQ(pictures(removed), pictures(pdf));
  std::vector<std::string> expected = Lines(pdf);
  expected.erase(std::find(expected.begin(), expected.end(), heading));
  EXPECT_EQ(Lines(removed), expected);
  EXPECT_EQ(FirstNormalFormDifference(Objects(undone), Objects(opened)), "");
  for (const std::string& saved : {removed, undone}) ExpectSound(saved);
}

// Edit Text Line on a line in the middle of a text object that holds the
// lines before and after it (pdfTeX sets a page in one; Ghostscript a
// paragraph), or at its end (cairo's, with ligature spans): a letter
// typed into it leaves the line where it was in the content, in its text
// object, so pdftotext -raw reads the page in the same order with the
// line's new word; the other lines draw as they did. Undo gives the page
// back, Redo the edit.
TEST_F(ProducerPagesRun, ATypedLineKeepsItsPlaceInItsTextObject) {
  struct Case {
    const char* pdf;
    const char* word;  // its right end clicked, then X typed
    const char* line;
  } const cases[] = {
      {"devref-pdftex.pdf", "whatever",
       "can do whatever is needed if a problem occurs with your packages or other duties in the project."},
      {kMixedFontPages[0], "context", "Given a context src initialized for encryption, initializes the context struct dst for"},
      {kMixedFontPages[2], "context", "Given a context src initialized for encryption, initializes the context struct dst for"},
      // cairo: the line ends its text object, its ligatures in ActualText
      // spans that pdftotext reads them by.
      {"devref-cairo.pdf", "takes", "takes significant time and effort."},
  };
  auto raw = [](const std::string& pdf) { return ToolOutput("pdftotext -raw '" + pdf + "' - 2>/dev/null"); };
  ScopedWinRoot root;
  WriteProductPreferences(root.Root(), kEditFontsFreely);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdf);
    const std::string pdf = ProducerFixture(c.pdf);
    const std::string edit = "button KWEL:Dorvane_ToolEditLine\n" + ClickIn(pdf, PageHeight(pdf), c.word, 0.97, c.line) +
                             "\nkey X\nkey Escape\n";
    const EditSaves saves = EditUndoRedo(pdf, edit, 3, "inplace" + std::to_string(++n));
    std::string expected = raw(pdf);
    const std::string line = c.line, word = c.word;
    const size_t at = expected.find(line);
    ASSERT_NE(at, std::string::npos);
    std::string typed = line;
    typed.insert(typed.find(word + " ") + word.size(), "X");
    expected.replace(at, line.size(), typed);
    EXPECT_EQ(raw(saves.edited), expected);
    // The typed letter is shown in the text object, and its spans stay in it.
    EXPECT_EQ(Nesting(saves.edited), Nesting(pdf));
    for (const PdfLine& l : PdfLines(pdf)) {
      if (l.text != line) continue;
      EXPECT_TRUE(SamePixelsOutside(Render(saves.edited, 72), Render(pdf, 72), l.box[1] - 1, l.box[3] + 1, 72));
    }
    ExpectUndoneAndRedone(pdf, saves);
  }
}

namespace {
// How many font sets (Tf) of the first page's content nothing shows text
// with: another Tf or the end of the text object comes first.
int UnusedFontSets(const std::string& pdf) {
  const std::string content = FirstPageContent(pdf);
  static const std::regex token(R"re(\((?:\\.|[^\\)])*\)|<[0-9A-Fa-f\s]*>|/[^\s/\[\]()<>]*|[-+]?[0-9.]+|[A-Za-z'"*]+)re");
  int unused = 0;
  bool pending = false;
  for (std::sregex_iterator it(content.begin(), content.end(), token), end; it != end; ++it) {
    const std::string t = it->str();
    if (t == "Tf" || t == "ET") {
      unused += pending ? 1 : 0;
      pending = t == "Tf";
    } else if (t == "Tj" || t == "TJ" || t == "'" || t == "\"") {
      pending = false;
    }
  }
  return unused + (pending ? 1 : 0);
}
}  // namespace

// A line deleted from cairo's page, whose next text object sets its font
// itself, and from pdfTeX's and Ghostscript's pages that change font within
// it: no font is set that nothing shows with, and every word left stands
// where it stood. Undo gives the page back, Redo the deletion.
TEST_F(ProducerPagesRun, ADeletedLineLeavesNoFontSetBehind) {
  const PageLine cases[] = {
      {ProducerFixture("devref-cairo.pdf"),
       "Usually this means that other developers are allowed to NMU (see Non-Maintainer Uploads (NMUs)) your package if"},
      {ProducerFixture(kMixedFontPages[0]), kMixedFontLine},
      {ProducerFixture(kMixedFontPages[2]), kMixedFontLine},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdf);
    ASSERT_EQ(UnusedFontSets(c.pdf), 0);
    const std::string del = DeleteLine(c.pdf, c.line);
    const EditSaves saves = EditUndoRedo(c.pdf, del, 1, "unused" + std::to_string(++n));
    std::vector<std::string> expected = Lines(c.pdf);
    expected.erase(std::find(expected.begin(), expected.end(), c.line));
    EXPECT_EQ(Sorted(Lines(saves.edited)), Sorted(expected));
    EXPECT_EQ(UnusedFontSets(saves.edited), 0);
    // Every word left stands where it stood.
    const std::vector<PdfWord> before = PdfWords(c.pdf), after = PdfWords(saves.edited);
    for (const PdfWord& w : after) {
      EXPECT_TRUE(std::any_of(before.begin(), before.end(), [&](const PdfWord& b) {
        return b.text == w.text && std::abs(b.x - w.x) < 0.01 && std::abs(b.y - w.y) < 0.01;
      })) << w.text;
    }
    EXPECT_EQ(UnusedFontSets(saves.redone), 0);
    ExpectUndoneAndRedone(c.pdf, saves);
  }
}
