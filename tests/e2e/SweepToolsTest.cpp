// The sweep's tools say what the programs say: qpdf's verdict and normal
// form made in the test's process agree with the qpdf program's, also on a
// damaged file; texts read for many files in one run of pdftotext agree
// with each file read alone; a render is shared by files of the same
// objects, and only by them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/SweepTools.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace {
class SweepToolsTest : public WinRootTest {
 protected:
  // Real files of three producers and the first half of one of them.
  std::vector<std::string> ToolFiles() {
    const std::string damaged = Path("damaged.pdf");
    const std::string whole = FileBytes(DV_SOURCE_DIR "/tests/e2e/fixtures/fop-pages.pdf");
    Write(damaged, whole.substr(0, whole.size() / 2));
    return {DV_SOURCE_DIR "/tests/e2e/fixtures/fop-pages.pdf", DV_SOURCE_DIR "/tests/e2e/sweep/gs-prepress.pdf",
            DV_SOURCE_DIR "/tests/platform/host/corpus/writer-tagged.pdf", damaged};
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
}  // namespace
