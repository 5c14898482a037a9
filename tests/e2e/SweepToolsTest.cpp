// The sweep's tools say what the programs say: qpdf's verdict and normal
// form made in the test's process agree with the qpdf program's, also on a
// damaged file; texts read for many files in one run of pdftotext agree
// with each file read alone; a render is shared by files of the same
// objects, and only by them; pages drawn without their annotations lose
// only those; a page's content compares by its decoded data; the objects
// a revision appended are those another program appended.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/SweepTools.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace {
class SweepToolsTest : public WinRootTest {
 protected:
  // Real files of three producers (one in object streams) and the first
  // half of one of them.
  std::vector<std::string> ToolFiles() {
    const std::string damaged = Path("damaged.pdf");
    const std::string whole = FileBytes(DV_SOURCE_DIR "/tests/e2e/fixtures/fop-pages.pdf");
    Write(damaged, whole.substr(0, whole.size() / 2));
    return {DV_SOURCE_DIR "/tests/e2e/fixtures/fop-pages.pdf", DV_SOURCE_DIR "/tests/e2e/sweep/gs-prepress.pdf",
            DV_SOURCE_DIR "/tests/platform/host/corpus/writer-tagged.pdf",
            DV_SOURCE_DIR "/tests/e2e/sweep/gs-shared.pdf", damaged};
  }
};

TEST_F(SweepToolsTest, QpdfInTheTestSaysWhatTheProgramSays) {
  SweepTools tools(Path(""), 36);
  int damagedRank = -1;
  for (const std::string& file : ToolFiles()) {
    int status = -1;
    ToolOutput("qpdf --check '" + file + "' >/dev/null 2>&1", &status);
    const int rank = status == 0 ? 0 : status == 3 ? 1 : status == 2 ? 2 : 3;
    EXPECT_EQ(tools.Judge(file).qpdfRank, rank) << file;
    EXPECT_EQ(tools.NormalForm(file), QpdfNormalForm(file)) << file;
    damagedRank = rank;
  }
  // The damaged file is one that qpdf faults.
  EXPECT_GT(damagedRank, 0);
}

TEST_F(SweepToolsTest, TextsReadTogetherAreEachFileReadAlone) {
  SweepTools tools(Path(""), 36);
  const std::vector<std::string> files = ToolFiles();
  tools.ReadTexts(files);
  for (const std::string& file : files) {
    const std::string alone = ToolOutput("pdftotext -layout '" + file + "' - 2>/dev/null");
    EXPECT_EQ(tools.Text(file), alone) << file;
  }
  EXPECT_NE(tools.Text(files[0]).find("Valgrind"), std::string::npos);
}

TEST_F(SweepToolsTest, ARenderIsSharedByTheSameObjectsOnly) {
  SweepTools tools(Path(""), 36);
  const std::string input = DV_SOURCE_DIR "/tests/e2e/fixtures/fop-pages.pdf";
  const std::string file = Path("saved.pdf"), again = Path("again.pdf"), turned = Path("turned.pdf");
  // The same objects in other bytes (the streams not compressed); the first
  // page turned.
  ToolOutput("qpdf '" + input + "' '" + file + "'");
  ToolOutput("qpdf --stream-data=uncompress '" + input + "' '" + again + "'");
  ToolOutput("qpdf --rotate=+90:1 '" + file + "' '" + turned + "'");
  ASSERT_EQ(tools.NormalForm(file), tools.NormalForm(again));
  ASSERT_FALSE(SweepTools::SameContent(file, again));
  const PdfVerdict& first = tools.Judge(file, true);
  ASSERT_EQ(first.renders.size(), 2u);
  EXPECT_EQ(SweepTools::FirstDifferentPage(first, tools.Judge(again, true)), 0);
  const PdfVerdict& other = tools.Judge(turned, true);
  EXPECT_EQ(SweepTools::FirstDifferentPage(first, other), 1);
  ASSERT_EQ(other.renders.size(), 2u);
  EXPECT_EQ(other.renders[1], first.renders[1]);
  EXPECT_NE(first.fonts.find("Times-Roman"), std::string::npos) << first.fonts;
}
TEST_F(SweepToolsTest, PagesDrawnWithoutAnnotationsLoseOnlyThem) {
  SweepTools tools(Path(""), 36);
  // Page 1 holds a square annotation, page 2 none.
  const std::string file = DV_SOURCE_DIR "/tests/e2e/sweep/gs-shared.pdf";
  const std::vector<size_t> drawn = tools.Judge(file).renders;
  const std::vector<size_t> bare = tools.RendersWithoutAnnotations(file);
  ASSERT_EQ(drawn.size(), 2u);
  ASSERT_EQ(bare.size(), 2u);
  EXPECT_NE(bare[0], drawn[0]);
  EXPECT_EQ(bare[1], drawn[1]);
  EXPECT_EQ(SweepTools::FirstDifferentPage(drawn, bare), 1);
}

TEST_F(SweepToolsTest, PageContentComparesByDecodedData) {
  const std::string input = DV_SOURCE_DIR "/tests/e2e/fixtures/fop-pages.pdf";
  const std::string file = Path("saved.pdf"), again = Path("again.pdf"), rewritten = Path("rewritten.pdf");
  // The same objects, the streams once compressed and once not; then the
  // first page's content in other words (its lines as qpdf normalizes them).
  ToolOutput("qpdf '" + input + "' '" + file + "'");
  ToolOutput("qpdf --stream-data=uncompress '" + input + "' '" + again + "'");
  ToolOutput("qpdf --stream-data=uncompress --normalize-content=y '" + input + "' '" + rewritten + "'");
  ASSERT_FALSE(SweepTools::SameContent(file, again));
  const std::vector<std::string> pages = PageContentObjects(file);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(PageContentObjects(again), pages);
  const std::vector<std::string> normalized = PageContentObjects(rewritten);
  ASSERT_EQ(normalized.size(), 2u);
  EXPECT_NE(normalized[0], pages[0]);
}

TEST_F(SweepToolsTest, AppendedObjectsAreThoseOfTheLastRevision) {
  // ExifTool appended a revision to the manual: four objects after its bytes.
  const std::string original = DV_SOURCE_DIR "/tests/e2e/fixtures/libtasn1.pdf";
  const std::string updated = DV_SOURCE_DIR "/tests/e2e/fixtures/libtasn1-exiftool.pdf";
  const size_t size = FileBytes(original).size();
  ASSERT_EQ(FileBytes(updated).compare(0, size, FileBytes(original)), 0);
  const std::string appended = AppendedObjects(updated, size);
  std::vector<std::string> headers;
  std::istringstream lines(appended);
  for (std::string line; std::getline(lines, line);) headers.push_back(line.substr(0, line.find(" obj") + 4));
  EXPECT_EQ(headers, (std::vector<std::string>{"  438 0 obj", "  439 0 obj", "  441 0 obj", "  442 0 obj"}))
      << appended;
  EXPECT_EQ(AppendedObjects(original, size), "");
  // Dates aside, a file is the same as itself with other dates.
  const std::string redated = Path("redated.pdf");
  std::string bytes = FileBytes(updated);
  const size_t date = bytes.find("(D:", size);
  ASSERT_NE(date, std::string::npos);
  bytes[date + 3] = bytes[date + 3] == '1' ? '2' : '1';
  Write(redated, bytes);
  EXPECT_FALSE(SweepTools::SameContent(updated, redated));
  EXPECT_TRUE(SweepTools::SameContent(updated, redated, true));
}
}  // namespace
