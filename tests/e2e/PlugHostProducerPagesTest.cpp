// Editing pages as real producers write them (pdfTeX with TJ word gaps and
// several lines in one text object, FOP, LibreOffice, cairo, Ghostscript),
// kept whole, through plughost: a line deleted with the select tool, then
// Undo and Redo, each saved and judged by pdftotext (the exact lines),
// pdftoppm and qpdf.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/PdfWords.h"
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
  // Opens the file, runs the commands and saves.
  void Edit(const std::string& pdf, const std::string& commands, const std::string& saved) {
    const PlugHostResult r = Run("open " + pdf + "\n" + commands + "save " + saved + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }
  static void ExpectSound(const std::string& pdf) {
    int status = -1;
    const std::string check = ToolOutput("qpdf --check '" + pdf + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << pdf << "\n" << check;
  }
  HostRgbImage Render(const std::string& pdf) {
    return PopplerRender(pdf, 1, 50, Path("render" + std::to_string(++renders_)));
  }
  static bool SamePixels(const HostRgbImage& a, const HostRgbImage& b) {
    return a.width > 0 && a.width == b.width && a.height == b.height && a.rgb == b.rgb;
  }

  int renders_ = 0;
};

std::string ProducerFixture(const std::string& name) { return std::string(DV_TEST_DATA_DIR) + "/e2e/fixtures/" + name; }
std::string ProducerCorpus(const std::string& name) { return std::string(DV_TEST_DATA_DIR) + "/platform/host/corpus/" + name; }

}  // namespace

// A double-click selects one line and Delete removes that line alone, also
// where the producer wrote several lines in one text object (pdfTeX's
// version line shares its BT with the subtitle and the authors); Undo gives
// the page back as it was and Redo removes the same line again.
TEST_F(ProducerPagesRun, DeleteRemovesTheSelectedLineAloneAndUndoGivesItBack) {
  struct Case {
    std::string pdf;
    const char* line;
  } const cases[] = {
      {ProducerFixture("libtasn1.pdf"), "for version 4.19.0, 18 August 2022"},
      {ProducerFixture("pdftex-title-page.pdf"), "Abstract Syntax Notation One (ASN.1) library for the GNU system"},
      {ProducerFixture("fop-pages.pdf"), "up to 24 of these lines."},
      {ProducerCorpus("writer-text.pdf"), "Quarterly report"},
      {ProducerCorpus("cairo-text.pdf"), "£ ¥."},
      {ProducerCorpus("gs-text.pdf"), "Quarterly report"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pdf + ": " + c.line);
    const std::string prefix = "case" + std::to_string(++n);
    const std::string removed = Path(prefix + "-removed.pdf"), undone = Path(prefix + "-undone.pdf"),
                      redone = Path(prefix + "-redone.pdf");
    const std::string del = "button KWEL:Dorvane_ToolSelect\nclick " + Middle(c.pdf, c.line) + " none 2\nkey Delete\n";
    Edit(c.pdf, del, removed);
    Edit(c.pdf, del + kPageUndo, undone);
    Edit(c.pdf, del + kPageUndo + kPageRedo, redone);
    std::vector<std::string> expected = Lines(c.pdf);
    ASSERT_GT(expected.size(), 3u);
    EXPECT_EQ(Lines(undone), expected);
    EXPECT_TRUE(SamePixels(Render(undone), Render(c.pdf)));
    expected.erase(std::find(expected.begin(), expected.end(), c.line));
    EXPECT_EQ(Lines(removed), expected);
    EXPECT_EQ(Lines(redone), expected);
    EXPECT_TRUE(SamePixels(Render(redone), Render(removed)));
    for (const std::string& saved : {removed, undone, redone}) ExpectSound(saved);
  }
}
