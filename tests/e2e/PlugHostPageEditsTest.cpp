// Edits that write a page back, the clipboard and the text split commands
// as a user reaches them through plughost with both plug-ins: Select All
// with the Select Objects tool, then the Edit menu; the saved files judged
// by poppler (pdftoppm, pdftotext) and qpdf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/PdfWords.h"
#include "tests/support/ToolOutput.h"

namespace {

constexpr const char* kCopy = "menu Copy\n";
constexpr const char* kPaste = "menu Paste\n";
constexpr const char* kUndo = "menu KWEL:Dorvane_Undo\n";
constexpr const char* kRedo = "menu KWEL:Dorvane_Redo\n";
constexpr const char* kSelectAll = "menu SelectAll\n";
constexpr const char* kSplitInWords = "menu KWEL:Dorvane_SplitInWords\n";
constexpr const char* kSplitInCharacters = "menu KWEL:Dorvane_SplitInCharacters\n";

using Word = PdfWord;

class PlugHostPageEdits : public WinRootTest {
 protected:
  // Opens the file, selects everything on its first page, runs the
  // commands and saves: to a new file, or in place (an incremental save)
  // when `saved` is the file itself.
  PlugHostResult Edit(const std::string& pdf, const std::string& commands, const std::string& saved) {
    const std::string script = Path("script" + std::to_string(++scripts_) + ".txt");
    Write(script, "open " + pdf + "\nbutton KWEL:Dorvane_ToolSelect\n" + kSelectAll + commands +
                      (saved == pdf ? "save\nclose\n" : "save " + saved + "\n"));
    return RunPlugHost({"run", script});
  }
  // A copy of the file in the test's folder, to be saved in place.
  std::string CopyOf(const std::string& pdf, const std::string& name) {
    const std::string copy = Path(name);
    Write(copy, Read(pdf));
    return copy;
  }
  HostRgbImage Render(const std::string& pdf) { return PopplerRender(pdf, 1, 72, Path("render" + std::to_string(++renders_))); }
  void ExpectLooksLike(const std::string& pdf, const HostRgbImage& reference) {
    const HostRenderComparison c = CompareRenders(Render(pdf), reference, kHostRenderThreshold);
    EXPECT_LE(c.Fraction(), kHostRenderMaxFraction) << pdf << ": " << c.Describe();
  }
  // The image moved right and down by whole pixels, white where it was.
  static HostRgbImage Shifted(const HostRgbImage& image, int dx, int dy) {
    HostRgbImage out = image;
    std::fill(out.rgb.begin(), out.rgb.end(), 255);
    for (int y = 0; y + dy < image.height; ++y)
      for (int x = 0; x + dx < image.width; ++x)
        std::copy(image.At(x, y), image.At(x, y) + 3, &out.rgb[3 * (static_cast<size_t>(y + dy) * out.width + x + dx)]);
    return out;
  }
  static std::string Text(const std::string& pdf) {
    return ToolOutput("pdftotext -f 1 -l 1 -layout '" + pdf + "' - 2>/dev/null");
  }
  static std::vector<Word> Words(const std::string& pdf) { return PdfWords(pdf); }
  static bool Has(const std::vector<Word>& words, const Word& w, double dx, double dy) {
    for (const Word& o : words)
      if (o.text == w.text && std::fabs(o.x - (w.x + dx)) < 0.05 && std::fabs(o.y - (w.y + dy)) < 0.05) return true;
    return false;
  }
  // qpdf finds no damage, and every object the file refers to is in it (a
  // reference to an object that is not there reads as null).
  static void ExpectSound(const std::string& pdf) {
    int status = -1;
    const std::string check = ToolOutput("qpdf --check '" + pdf + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << pdf << "\n" << check;
    const std::string objects = ToolOutput("qpdf --json --json-key=qpdf '" + pdf + "' 2>&1");
    EXPECT_NE(objects.find("\"obj:1 0 R\""), std::string::npos) << objects.substr(0, 200);
    EXPECT_EQ(objects.find("\"value\": null"), std::string::npos) << pdf << " refers to objects it does not hold";
  }

 private:
  int scripts_ = 0, renders_ = 0;
};

// A 400 x 300 page: a transparency group form and a plain form, both drawn
// at half opacity (blue and red squares overlapping in each), and a word
// under a transformation.
std::string FormsAtHalfOpacity() {
  const std::string squares = "0 0 1 rg 0 0 50 50 re f 1 0 0 rg 25 25 50 50 re f";
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Contents 4 0 R /Resources << /Font << /F1 7 0 R >> "
      "/XObject << /Group 5 0 R /Plain 6 0 R >> /ExtGState << /Half << /ca 0.5 /CA 0.5 >> >> >> >>",
      StreamObject("", "q /Half gs 1 0 0 1 100 100 cm /Group Do Q q /Half gs 1 0 0 1 250 100 cm /Plain Do Q\n"
                       "q 2 0 0 2 60 220 cm BT /F1 12 Tf 0 0 Td (Forms) Tj ET Q"),
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 75 75] /Group << /S /Transparency >> /Resources << >>",
                   squares),
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 75 75] /Resources << >>", squares),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

}  // namespace

// Each edit writes the page back (the plain form's squares among it); a form
// placed with opacity keeps it, group or not, and the file stays whole.
TEST_F(PlugHostPageEdits, AFormDrawnWithOpacityLooksTheSameAfterEveryWriteBack) {
  const std::string original = Path("forms.pdf");
  Write(original, FormsAtHalfOpacity());
  const HostRgbImage before = Render(original);
  // Where the plain form's red square lies over its blue one, each at half
  // opacity: red over light blue. (Only the group's inside is opaque.)
  auto blended = [](const HostRgbImage& page, int dx = 0, int dy = 0) {
    const unsigned char* p = page.At(290 + dx, 300 - 140 + dy);
    return std::abs(p[0] - 191) <= 2 && std::abs(p[1] - 64) <= 2 && std::abs(p[2] - 128) <= 2;
  };
  ASSERT_TRUE(blended(before));
  struct Case {
    std::string commands;
    bool inPlace;
  };
  const Case cases[] = {
      {std::string(kCopy) + kPaste + kUndo, false},
      {std::string(kCopy) + kPaste + kUndo + kRedo + kUndo, true},
      {kSplitInCharacters, false},
      {std::string(kSplitInCharacters) + kUndo, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    const std::string saved = c.inPlace ? CopyOf(original, "in-place" + std::to_string(n) + ".pdf")
                                        : Path("saved" + std::to_string(n) + ".pdf");
    ++n;
    const PlugHostResult r = Edit(c.inPlace ? saved : original, c.commands, saved);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectSound(saved);
    EXPECT_TRUE(blended(Render(saved)));
    ExpectLooksLike(saved, before);
    EXPECT_EQ(Text(saved), Text(original));
  }
  // Cut and Paste give the page back moved by the paste offset, 5 points
  // right and 5 down: the forms keep their opacity there.
  const std::string moved = Path("moved.pdf");
  const PlugHostResult r = Edit(original, "menu Cut\n" + std::string(kPaste), moved);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectSound(moved);
  EXPECT_TRUE(blended(Render(moved), 5, 5));
  ExpectLooksLike(moved, Shifted(before, 5, 5));
}

// One form drawn at four places under different states: from its third use
// on, its content is made from the parse the host keeps of it. Copy and
// Paste write the page back with every use and a moved copy of each, Undo
// gives the page back, Redo the copies again: each use shows its own text
// where it was, and no use's content lands in another.
TEST_F(PlugHostPageEdits, AFormDrawnAtFourPlacesIsWrittenBackInEachUseOnItsOwn) {
  const std::string original = Path("uses.pdf");
  Write(original,
        HandWrittenPdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Contents 4 0 R "
            "/Resources << /XObject << /Fm 5 0 R >> >> >>",
            StreamObject("", "q 1 0 0 1 40 200 cm /Fm Do Q q 1 0 0 1 220 200 cm /Fm Do Q "
                             "q 1 0 0 1 40 80 cm 1 0 0 rg /Fm Do Q q 2 0 0 2 220 60 cm /Fm Do Q"),
            StreamObject("/Type /XObject /Subtype /Form /BBox [0 -20 80 20] /Resources << /Font << /F1 6 0 R >> >>",
                         "BT /F1 12 Tf 0 0 Td (Placed) Tj ET 0 -10 60 4 re f"),
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        }));
  const std::vector<Word> words = Words(original);
  ASSERT_EQ(words.size(), 4u);
  const HostRgbImage before = Render(original);
  struct Case {
    std::string commands;
    bool copies;  // the moved copies are on the page
  };
  const Case cases[] = {{std::string(kCopy) + kPaste, true},
                        {std::string(kCopy) + kPaste + kUndo, false},
                        {std::string(kCopy) + kPaste + kUndo + kRedo, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    const std::string saved = Path("uses-saved" + std::to_string(n++) + ".pdf");
    const PlugHostResult r = Edit(original, c.commands, saved);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectSound(saved);
    const std::vector<Word> after = Words(saved);
    EXPECT_EQ(after.size(), words.size() * (c.copies ? 2 : 1));
    for (const Word& w : words) {
      EXPECT_TRUE(Has(after, w, 0, 0)) << w.text << " at " << w.x << " " << w.y;
      EXPECT_EQ(Has(after, w, 5, 5), c.copies) << w.text << " at " << w.x << " " << w.y;
    }
    if (!c.copies) ExpectLooksLike(saved, before);
  }
}

// A paste on the page of the copy moves the objects by the paste offset (5
// points right and 5 down by default) on the page, whatever
// transformation their text was shown under; a clipped object takes its
// clip along. Undo puts the page back.
TEST_F(PlugHostPageEdits, PasteMovesTextUnderATransformationByTheOffsetOnThePage) {
  const std::string original = Path("moved.pdf");
  Write(original,
        HandWrittenPdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Contents 4 0 R "
            "/Resources << /Font << /F1 5 0 R >> >> >>",
            StreamObject("", "q 2 0 0 2 40 220 cm BT /F1 12 Tf 0 0 Td (Scaled) Tj ET Q\n"
                             "q 0 1 -1 0 360 40 cm BT /F1 14 Tf 0 0 Td (Turned) Tj ET Q\n"
                             "q 1 0 0.3 1 40 120 cm BT /F1 14 Tf 0 0 Td (Slanted) Tj ET Q\n"
                             "q 200 50 60 60 re W n 0 0 1 rg 150 0 200 200 re f Q"),
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        }));
  const std::vector<Word> words = Words(original);
  ASSERT_EQ(words.size(), 3u);
  const HostRgbImage before = Render(original);

  const std::string pasted = Path("pasted.pdf");
  PlugHostResult r = Edit(original, std::string(kCopy) + kPaste, pasted);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectSound(pasted);
  const std::vector<Word> after = Words(pasted);
  EXPECT_EQ(after.size(), 6u);
  for (const Word& w : words) {
    EXPECT_TRUE(Has(after, w, 0, 0)) << w.text;
    EXPECT_TRUE(Has(after, w, 5, 5)) << w.text << " was not moved by the offset";
  }
  // The copy of the square shows 5 points right of the original's clip.
  const HostRgbImage page = Render(pasted);
  const unsigned char* right = page.At(262, 300 - 80);
  EXPECT_EQ(std::vector<int>(right, right + 3), (std::vector<int>{0, 0, 255}));
  const unsigned char* white = before.At(262, 300 - 80);
  EXPECT_EQ(std::vector<int>(white, white + 3), (std::vector<int>{255, 255, 255}));

  const std::string undone = Path("undone.pdf");
  r = Edit(original, std::string(kCopy) + kPaste + kUndo, undone);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectSound(undone);
  const std::vector<Word> back = Words(undone);
  EXPECT_EQ(back.size(), 3u);
  for (const Word& w : words) EXPECT_TRUE(Has(back, w, 0, 0)) << w.text;
  ExpectLooksLike(undone, before);
}

// Split in Words and Split in Characters over a page of a pdfTeX manual,
// whose word gaps are TJ adjustments, and over pages of other producers:
// the text keeps its words and places through the split, Undo, Redo, a
// second split and saves in place. On a page of one word (cairo's) Split in
// Words parts nothing and is no edit to undo.
TEST_F(PlugHostPageEdits, TextSplitsKeepTheTextAndTheFileWhole) {
  const std::string corpus = std::string(DV_TEST_DATA_DIR) + "/platform/host/corpus/";
  const std::string oneWord = corpus + "cairo-features.pdf";
  const std::string files[] = {std::string(DV_TEST_DATA_DIR) + "/e2e/fixtures/manual-page.pdf", oneWord,
                               corpus + "writer-tagged.pdf", corpus + "writer-text.pdf"};
  const std::string commands[] = {
      kSplitInWords,
      std::string(kSplitInWords) + kUndo,
      std::string(kSplitInWords) + kUndo + kRedo,
      std::string(kSplitInCharacters) + kSelectAll + kSplitInWords + kSelectAll + kSplitInCharacters,
  };
  int n = 0;
  for (const std::string& file : files) {
    const std::string text = Text(file);
    ASSERT_NE(text.find_first_not_of(" \n\f"), std::string::npos) << file;
    const HostRgbImage before = Render(file);
    for (const std::string& c : commands) {
      SCOPED_TRACE(file + "\n" + c);
      if (file == oneWord && c.find(kUndo) != std::string::npos) {
        const PlugHostResult r = Edit(file, std::string(kSplitInWords) + "menus Edit\n", Path("one-word.pdf"));
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(r.out.find("Undo Split In Words"), std::string::npos) << r.out;
        continue;
      }
      // Every other run saves in place.
      const bool inPlace = n % 2 == 1;
      const std::string saved = inPlace ? CopyOf(file, "split" + std::to_string(n) + ".pdf")
                                        : Path("split" + std::to_string(n) + ".pdf");
      ++n;
      const PlugHostResult r = Edit(inPlace ? saved : file, c, saved);
      ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
      ExpectSound(saved);
      EXPECT_EQ(Text(saved), text);
      ExpectLooksLike(saved, before);
    }
  }
}

// Make Mask from the Edit menu with a text first: the word leaves the
// content and clips what follows; Undo puts the page back as it was and
// Redo masks it again, each written back and saved.
TEST_F(PlugHostPageEdits, AMaskMadeOfTextIsUndoneAndRedone) {
  const std::string original = Path("mask.pdf");
  Write(original, HandWrittenPdf({
                      "<< /Type /Catalog /Pages 2 0 R >>",
                      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Contents 4 0 R "
                      "/Resources << /Font << /F1 5 0 R >> >> >>",
                      StreamObject("", "q 2 0 0 2 20 100 cm BT /F1 40 Tf 0 0 Td (Hello) Tj ET Q\n"
                                       "0 0 1 rg 10 90 380 100 re f 1 0 0 rg 10 10 100 60 re f"),
                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>",
                  }));
  const HostRgbImage before = Render(original);
  constexpr const char* kMakeMask = "menu KWEL:Dorvane_MaskMake\n";
  // Blue where the letters are not (between the rows of "H"), red below.
  auto at = [](const HostRgbImage& page, int x, int y) {
    const unsigned char* p = page.At(x, 300 - y);
    return std::vector<int>(p, p + 3);
  };
  const std::vector<int> blue{0, 0, 255}, red{255, 0, 0}, white{255, 255, 255};
  ASSERT_EQ(at(before, 30, 180), blue);
  ASSERT_EQ(at(before, 50, 40), red);

  const std::string masked = Path("masked.pdf");
  PlugHostResult r = Edit(original, kMakeMask, masked);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectSound(masked);
  const HostRgbImage maskedLook = Render(masked);
  EXPECT_EQ(at(maskedLook, 30, 180), white);
  EXPECT_EQ(at(maskedLook, 50, 40), white);

  const std::string undone = Path("undone.pdf");
  r = Edit(original, std::string(kMakeMask) + kUndo, undone);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Undo failed"), std::string::npos) << r.out;
  ExpectSound(undone);
  ExpectLooksLike(undone, before);
  EXPECT_EQ(Text(undone), Text(original));

  const std::string redone = Path("redone.pdf");
  r = Edit(original, std::string(kMakeMask) + kUndo + kRedo, redone);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("failed"), std::string::npos) << r.out;
  ExpectSound(redone);
  ExpectLooksLike(redone, maskedLook);
}
