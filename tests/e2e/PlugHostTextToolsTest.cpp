// The text tools as a user reaches them through plughost: a click on a line
// of text opens an edit on it, keys type, delete and move the caret, Escape
// closes the edit; the saved page is read back by poppler (pdftotext for the
// text, pdftoppm for what must not change) and qpdf, and Undo and Redo take
// back and repeat each step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/PdfWords.h"
#include "tests/support/ToolOutput.h"

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr const char* kTextUndo = "menu KWEL:Dorvane_Undo\n";
constexpr const char* kTextRedo = "menu KWEL:Dorvane_Redo\n";
constexpr const char* kLineTool = "button KWEL:Dorvane_ToolEditLine\n";

// "Hello" in Helvetica at 20 points from (40, 100), its size set with Tf
// under a cm, and a blue square that no text edit may touch.
std::string HelloPage() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      StreamObject("", "q 1 0 0 1 40 100 cm BT /F1 20 Tf 0 0 Td (Hello) Tj ET Q\n0 0 1 rg 200 20 60 40 re f"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
  });
}

// A paragraph of three lines in Helvetica at 10 points from (50, 150), 12
// points apart, each line ending in a space as word processors write them;
// the same square beside it.
std::string ParagraphPage() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      StreamObject("", "BT /F1 10 Tf 50 150 Td (aaaa bbbb cccc ) Tj 0 -12 Td (dddd eeee ffff ) Tj 0 -12 Td "
                       "(gggg hhhh) Tj ET\n0 0 1 rg 200 20 60 40 re f"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
  });
}

using Word = PdfWord;

class TextToolsRun : public PlugHostFolderTest {
 protected:
  void SetUp() override {
    PlugHostFolderTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    original_ = (dir_ / "hello.pdf").string();
    std::ofstream(original_, std::ios::binary) << HelloPage();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Opens the page, runs the commands and saves to the file.
  PlugHostResult Edit(const std::string& commands, const std::string& saved) {
    return Run("open " + original_ + "\n" + commands + "save " + saved + "\n");
  }
  static std::string Text(const std::string& pdf) {
    std::string text = ToolOutput("pdftotext -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
    text.erase(text.find_last_not_of(" \n\f") + 1);
    return text;
  }
  static std::vector<Word> Words(const std::string& pdf) { return PdfWords(pdf); }
  static void ExpectSound(const std::string& pdf) {
    int status = -1;
    const std::string check = ToolOutput("qpdf --check '" + pdf + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << pdf << "\n" << check;
  }
  HostRgbImage Render(const std::string& pdf) {
    return PopplerRender(pdf, 1, 72, Path("page" + std::to_string(++renders_)));
  }
  // The blue square, inside and at its edges, as the original page has it.
  void ExpectSquareKept(const std::string& pdf) {
    const HostRgbImage page = Render(pdf);
    ASSERT_EQ(page.width, 300);
    for (const auto& [x, y] : {std::pair{201, 21}, std::pair{230, 40}, std::pair{258, 58}}) {
      const unsigned char* p = page.At(x, 200 - y);
      EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{0, 0, 255})) << x << "," << y;
    }
  }
  static std::string Normalized(const std::string& pdf) { return NormalizedObjects(pdf); }

  std::string original_;
  int renders_ = 0;
};

struct TypingCase {
  const char* what;
  const char* keys;  // after the click, before Escape
  double clickX;
  const char* expected;
};

}  // namespace

// Each case clicks on "Hello" with Edit Text Line, changes it with keys and
// closes the edit: pdftotext reads the changed line at the line's old
// start, the square stays, and qpdf finds the file whole.
TEST_F(TextToolsRun, KeysChangeTheClickedLineWhichStaysWhereItStarted) {
  // Helvetica's widths: H 722, e 556, l 222, o 556; "Hello" ends at 85.56.
  const TypingCase cases[] = {
      {"a letter before the first", "key X\n", 41, "XHello"},
      {"a letter after the last", "key s\n", 88, "Hellos"},
      {"two letters in the middle", "key a\nkey b\n", 66, "Heabllo"},
      {"Backspace at the end", "key Backspace\n", 88, "Hell"},
      {"Delete before the first l", "key Delete\n", 66, "Helo"},
      {"Left twice from the end, then a letter", "key Left\nkey Left\nkey Y\n", 88, "HelYlo"},
      {"Home, then a letter", "key Home\nkey Z\n", 80, "ZHello"},
      {"two letters chosen with Shift+Left, then a letter", "key Left shift\nkey Left shift\nkey Y\n", 88, "HelY"},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string saved = Path("typed.pdf");
    const PlugHostResult r =
        Edit(std::string(kLineTool) + "click " + std::to_string(c.clickX) + " 106\n" + c.keys + "key Escape\n", saved);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Text(saved), c.expected) << r.out;
    const std::vector<Word> words = Words(saved);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_NEAR(words[0].x, 40, 0.5);
    ExpectSound(saved);
    ExpectSquareKept(saved);
  }
}

// The same edit undone step by step gives the file saved before it, byte
// for byte, and Redo repeats every step. (A save ends the undo history, so
// each run saves once after its steps.)
TEST_F(TextToolsRun, UndoTakesBackEachStepAndRedoRepeatsThem) {
  const std::string before = Path("before.pdf"), edited = Path("edited.pdf"), undone = Path("undone.pdf"),
                    redone = Path("redone.pdf");
  const std::string edit = std::string(kLineTool) + "click 88 106\nkey s\nkey Backspace\nkey Backspace\nkey Escape\n";
  std::string undoAll, redoAll;
  for (int i = 0; i < 5; ++i) undoAll += kTextUndo, redoAll += kTextRedo;
  PlugHostResult r = Run("open " + original_ + "\nsave " + before + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  r = Edit(edit, edited);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  r = Edit(edit + undoAll, undone);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  r = Edit(edit + undoAll + redoAll, redone);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, Not(HasSubstr("failed")));
  EXPECT_EQ(Text(before), "Hello");
  EXPECT_EQ(Text(edited), "Hell");
  EXPECT_EQ(Text(undone), "Hello");
  const std::string normalBefore = Normalized(before);
  ASSERT_NE(normalBefore.find("(Hello) Tj"), std::string::npos) << normalBefore;
  EXPECT_EQ(Normalized(undone), normalBefore);
  EXPECT_EQ(Text(redone), "Hell");
  const std::vector<Word> words = Words(redone);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_NEAR(words[0].x, 40, 0.5);
  ExpectSound(redone);
  ExpectSquareKept(redone);
}

// While a paragraph is edited its frame is drawn in exclusive-or mode over
// the page (in the paragraph editing colour, red by default), with the
// filled move handle at its bottom-left corner, and the caret blinks at the
// click; Escape takes both away, so nothing of the edit is left on the page.
TEST_F(TextToolsRun, TheFrameAndTheCaretAreShownWhileEditingAndGoneAfterEscape) {
  const std::string page = Path("paragraph.pdf");
  std::ofstream(page, std::ios::binary) << ParagraphPage();
  const PlugHostResult r = Run("open " + page + "\nbutton KWEL:Dorvane_ToolEditParagraph\n" +
                               "click 50.5 152\n"
                               "echo -- editing\n"
                               "feedback\n"
                               "key Escape\n"
                               "echo -- closed\n"
                               "feedback\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const size_t editing = r.out.find("-- editing"), closed = r.out.find("-- closed");
  ASSERT_NE(editing, std::string::npos) << r.out;
  ASSERT_NE(closed, std::string::npos) << r.out;
  const std::string during = r.out.substr(editing, closed - editing), after = r.out.substr(closed);
  // The frame's top edge, 2 units above the paragraph's box, from its left
  // (2 units left of the text at 50) to its right (2 right of the first
  // line's end at 122.82, its closing space included).
  static const std::regex top(R"(line 48,(\d+) 125,(\d+) #FF0000 xor)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(during, m, top)) << during;
  EXPECT_EQ(m[1].str(), m[2].str());
  EXPECT_THAT(during, HasSubstr("line 48,"));
  EXPECT_THAT(after, Not(HasSubstr("#FF0000 xor")));
  // The caret, when the blink shows it, stands before the first character
  // (device x 50), from a third of the size below the baseline to the size
  // above it; it is never left behind.
  static const std::regex caret(R"(line (\d+),(\d+) (\d+),(\d+) #000000 xor)");
  for (std::sregex_iterator it(during.begin(), during.end(), caret), end; it != end; ++it) {
    EXPECT_EQ((*it)[1].str(), "50");
    EXPECT_EQ((*it)[3].str(), "50");
    EXPECT_GT(std::stoi((*it)[2].str()), std::stoi((*it)[4].str()));
  }
  EXPECT_THAT(after, Not(HasSubstr("#000000 xor")));
}

// Edit Paragraph keeps the paragraph's words on lines that fit its frame
// (Helvetica: a, b, d, e, g, h 556, c 500, f 278, X 667, space 278 per
// thousand): typing widens the first line, so that its last word and then
// the second line's last word move down; dragging the frame's right edge
// (2 units right of the first line's end at 122.82, its space included) 22
// units to the left breaks the paragraph into four lines, 78 units to the
// right into two (the words up to "ffff" end at 133.98, within 1.01 times
// the new width of 150.82; "gggg" would end at 159). Dragging the move
// handle (the square inside the frame's bottom-left corner) moves the
// frame, which grows by a hundredth of its width (0.7282) on each side, and
// the lines with it; with Shift only the larger of the two movements
// counts. Each line starts at the frame's left, the lines 12 apart.
TEST_F(TextToolsRun, ParagraphWordsMoveBetweenLinesToFitTheFrame) {
  const std::string page = Path("paragraph.pdf");
  std::ofstream(page, std::ios::binary) << ParagraphPage();
  ASSERT_EQ(Text(page), "aaaa bbbb cccc\ndddd eeee ffff\ngggg hhhh");
  const std::vector<Word> original = Words(page);
  ASSERT_FALSE(original.empty());
  const double firstTop = original.front().y;
  const std::string sameText = "aaaa bbbb cccc\ndddd eeee ffff\ngggg hhhh";
  const struct {
    const char* what;
    std::string commands;
    std::string expected;
    double left, down;  // where the first line's first word starts, and how far it went down
  } cases[] = {
      {"a letter before the first", "click 50.5 152\nkey X\n", "Xaaaa bbbb\ncccc dddd eeee\nffff gggg hhhh", 50, 0},
      {"a word chosen by a double-click in the open edit, then a letter",
       "click 60 140\nclick 80 152 none 2\nkey Z\n",
       "aaaa Z cccc\ndddd eeee ffff\ngggg hhhh", 50, 0},
      {"the right edge dragged left", "click 60 140\ndrag 124 140 102 140\n",
       "aaaa bbbb\ncccc dddd\neeee ffff\ngggg hhhh", 50, 0},
      {"the right edge dragged right", "click 60 140\ndrag 124 140 202 140\n",
       "aaaa bbbb cccc dddd eeee ffff\ngggg hhhh", 50, 0},
      {"the frame moved by its handle", "click 60 140\ndrag 51 125 81 95\n", sameText, 80 - 0.7282, 30},
      {"the frame moved with Shift", "click 60 140\ndrag 51 125 81 115 shift\n", sameText, 80 - 0.7282, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string saved = Path("paragraph-edited.pdf");
    const PlugHostResult r = Run("open " + page + "\nbutton KWEL:Dorvane_ToolEditParagraph\n" + c.commands +
                                 "key Escape\nsave " + saved + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Text(saved), c.expected) << r.out;
    std::vector<Word> starts;
    for (const Word& w : Words(saved))
      if (std::fabs(w.x - c.left) < 0.5) starts.push_back(w);
    const size_t lines = static_cast<size_t>(std::count(c.expected.begin(), c.expected.end(), '\n') + 1);
    ASSERT_EQ(starts.size(), lines);
    EXPECT_NEAR(starts.front().y, firstTop + c.down, 0.05);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i].y - starts[i - 1].y, 12, 0.05);
    ExpectSound(saved);
    ExpectSquareKept(saved);
  }
}

// Edit Vertical Text Line on a column of letters (each shown at the same x,
// 20 points below the one before): a letter typed before "B" takes B's
// place, and the letters after it move down the column by its height,
// every one by the same distance; the column keeps its x.
TEST_F(TextToolsRun, AVerticalLineTakesATypedLetterDownTheColumn) {
  const std::string page = Path("column.pdf");
  std::ofstream(page, std::ios::binary) << HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      StreamObject("", "BT /F1 20 Tf 1 0 0 1 100 150 Tm (A) Tj 1 0 0 1 100 130 Tm (B) Tj 1 0 0 1 100 110 Tm (C) Tj "
                       "ET\n0 0 1 rg 200 20 60 40 re f"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
  });
  const std::vector<Word> before = Words(page);
  ASSERT_EQ(before.size(), 3u);
  const std::string saved = Path("column-typed.pdf");
  const PlugHostResult r = Run("open " + page + "\nbutton KWEL:Dorvane_ToolEditVertLine\nclick 105 137\nkey X\n" +
                               "key Escape\nsave " + saved + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<Word> after = Words(saved);
  ASSERT_EQ(after.size(), 4u) << r.out;
  EXPECT_EQ(after[0].text, "A");
  EXPECT_EQ(after[1].text, "X");
  EXPECT_EQ(after[2].text, "B");
  EXPECT_EQ(after[3].text, "C");
  for (const Word& w : after) EXPECT_NEAR(w.x, 100, 0.05) << w.text;
  EXPECT_NEAR(after[0].y, before[0].y, 0.05);
  EXPECT_NEAR(after[1].y, before[1].y, 0.05);
  const double down = after[2].y - before[1].y;
  EXPECT_GT(down, 10);
  EXPECT_NEAR(after[3].y - before[2].y, down, 0.05);
  ExpectSound(saved);
  ExpectSquareKept(saved);
}

// A click away from any text starts new text where the user clicked: the
// typed letters land there in the default text sample's font, which a
// machine without system fonts sets in the standard Helvetica (pdffonts
// reads it, unembedded); Undo of every step gives the page back.
TEST_F(TextToolsRun, NewTextAwayFromAnyTextKeepsTheTypedLetters) {
  const std::string saved = Path("new.pdf"), undone = Path("new-undone.pdf"), before = Path("before.pdf");
  PlugHostResult r = Edit(std::string(kLineTool) + "click 60 160\nkey N\nkey E\nkey W\nkey Escape\n", saved);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectSound(saved);
  EXPECT_THAT(Text(saved), HasSubstr("NEW"));
  bool placed = false;
  for (const Word& w : Words(saved))
    if (w.text == "NEW") placed = std::fabs(w.x - 60) < 6 && w.y < 200 - 160 && w.y > 200 - 160 - 30;
  EXPECT_TRUE(placed) << ToolOutput("pdftotext -bbox '" + saved + "' - 2>/dev/null");
  EXPECT_THAT(ToolOutput("pdffonts '" + saved + "' 2>&1"), testing::ContainsRegex("\n[A-Za-z-]+ +(Type 1|TrueType)"));
  ExpectSquareKept(saved);

  r = Run("open " + original_ + "\nsave " + before + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::string undo;
  for (int i = 0; i < 5; ++i) undo += kUndo;  // start, three letters, end
  r = Edit(std::string(kLineTool) + "click 60 160\nkey N\nkey E\nkey W\nkey Escape\n" + undo, undone);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Normalized(undone), Normalized(before));
}

// Before a key changes text, the fonts of the characters it touches are
// checked. The standard 14 fonts count as installed (no alert; the host
// has no other installed fonts). A font embedded as a subset and not
// installed asks once whether the user has the vendor's permission: Yes
// lets the edit go on and is kept for the session, No refuses every key
// and asks again. A font neither embedded nor installed refuses with an
// OK alert. Preferences 38 and 39 of the product's section waive the two
// checks. pdftotext reads the text saved after two Backspaces at the end
// of the first word, pdffonts the font, which stays as it was. Copy of a
// character chosen in the edit follows the same check without asking:
// the Edit menu offers it only for text that may be edited.
TEST_F(TextToolsRun, TheFontsOfTheTextDecideWhetherKeysMayChangeIt) {
  const std::string subset = std::string(DV_TEST_DATA_DIR) + "/platform/host/corpus/cairo-features.pdf";
  const std::string missing = Path("calibri.pdf");
  // "Hello" in Calibri, unembedded, as office programs write fonts they
  // were not allowed to embed: a descriptor and widths, no font program.
  std::string widths;
  for (int i = 32; i <= 126; ++i) widths += i == 32 ? "226 " : "507 ";
  std::ofstream(missing, std::ios::binary) << HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      StreamObject("", "q 1 0 0 1 40 100 cm BT /F1 20 Tf 0 0 Td (Hello) Tj ET Q"),
      "<< /Type /Font /Subtype /TrueType /BaseFont /Calibri /FirstChar 32 /LastChar 126 /Widths [" + widths +
          "] /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>",
      "<< /Type /FontDescriptor /FontName /Calibri /Flags 32 /FontBBox [-503 -250 1240 750] /ItalicAngle 0 "
      "/Ascent 750 /Descent -250 /CapHeight 632 /StemV 80 >>",
  });
  const std::string ask = "Did you obtain permission from your font vendor to edit this text? -> ";
  const std::string refuse = "You do not have the font 'Calibri' installed on your system. You are not able to edit "
                             "this text. -> OK";
  struct FontCase {
    const char* what;
    std::string file;
    const char* click;  // at the end of the first word (Calibri's "Hello" ends at 90.7)
    const char* prefs;  // entries of the product's section
    const char* answer;
    const char* text;
    std::string alert;
    int alerts;
    const char* font;  // the line pdffonts gives for it, from its name to the sub column
    bool copy;
  } cases[] = {
      {"the standard Helvetica", original_, "click 88 106\n", "", "", "Hel", "", 0,
       "Helvetica +Type 1 +WinAnsi +no +no", true},
      {"a subset allowed", subset, "click 117 245\n", "", "answer Yes\n", "Sh",
       "font 'NimbusSans-Bold' which is not installed on your system. " "You are required to comply with applicable "
       "law and the terms of your license agreement. " + ask + "Yes",
       1, "PYBHBN\\+NimbusSans-Bold +Type 1C +WinAnsi +yes +yes", true},
      // asked once in the edit: the second Backspace is refused unasked
      {"a subset not allowed", subset, "click 117 245\n", "", "answer No\n", "Show", ask + "No", 1,
       "PYBHBN\\+NimbusSans-Bold +Type 1C +WinAnsi +yes +yes", false},
      {"a subset with the question waived", subset, "click 117 245\n", "\"38\" \"1\"\r\n", "", "Sh", "", 0,
       "PYBHBN\\+NimbusSans-Bold +Type 1C +WinAnsi +yes +yes", true},
      {"a missing font", missing, "click 92 106\n", "", "", "Hello", refuse, 2, "Calibri +TrueType +WinAnsi +no +no",
       false},
      {"a missing font with the refusal waived", missing, "click 92 106\n", "\"39\" \"1\"\r\n", "", "Hel", "", 0,
       "Calibri +TrueType +WinAnsi +no +no", true},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedWinRoot root;
    ASSERT_FALSE(root.Root().empty());
    if (*c.prefs != 0) WriteProductPreferences(root.Root(), c.prefs);
    const std::string saved = Path("fonts-edited.pdf");
    std::filesystem::remove(saved);
    const PlugHostResult r = Run("open " + c.file + "\n" + kLineTool + c.click + c.answer +
                                 "key Backspace\nkey Backspace\nkey Left shift\nmenus Edit\nkey Escape\nsave " + saved +
                                 "\nalerts\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const size_t copy = r.out.find("  Copy  \"Copy\"");
    ASSERT_NE(copy, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(copy, r.out.find('\n', copy) - copy).find("disabled") == std::string::npos, c.copy);
    const std::string shown = r.out.substr(r.out.rfind("\nsaved "));
    int licensing = 0;
    for (size_t at = shown.find("Font Licensing Restrictions"); at != std::string::npos;
         at = shown.find("Font Licensing Restrictions", at + 1))
      ++licensing;
    EXPECT_EQ(licensing, c.alerts) << shown;
    if (!c.alert.empty()) {
      EXPECT_THAT(shown, HasSubstr(c.alert));
    }
    std::string text = Text(saved);
    text = text.substr(0, text.find('\n'));
    EXPECT_EQ(text, c.text) << r.out;
    EXPECT_THAT(ToolOutput("pdffonts '" + saved + "' 2>&1"), testing::ContainsRegex(c.font));
    ExpectSound(saved);
  }
}
