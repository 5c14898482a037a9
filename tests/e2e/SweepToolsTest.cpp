// The sweep's tools say what the programs say: qpdf's verdict and normal
// form made in the test's process agree with the qpdf program's, also on a
// damaged file; texts read for many files in one run of pdftotext agree
// with each file read alone; a render is shared by files of the same
// objects, and only by them, under the same fonts; pages drawn without their annotations lose
// only those; a page's content compares by its decoded data; the objects
// a revision appended are those another program appended; a run whose
// saves hang on the runs before it in its session is told from its run
// afresh, and one that saves alike but for its dates is not.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/SweepTools.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace {
// A stand-in for a session of one operation's runs (plughost keeps no
// state that the test could set): each run gives its input a title and
// stamps the date (as a save and a page write-back do), in a whole save and in a revision appended to a copy of
// the input. When `dependsOnOrder`, the title counts the runs of the
// session so far, as a run would whose result hangs on the runs before it.
class StandInSession {
 public:
  StandInSession(std::string folder, bool dependsOnOrder)
      : folder_(std::move(folder)), dependsOnOrder_(dependsOnOrder) {
    std::filesystem::create_directories(folder_);
  }

  RunSaves Run(const std::string& input) {
    ++runs_;
    const std::string title = dependsOnOrder_ ? "(Sweep " + std::to_string(runs_) + ")" : "(Sweep)";
    const std::string date = "(D:202612161200" + std::to_string(10 + runs_) + "Z)";
    const std::string info = "<< /Title " + title + " /ModDate " + date + " /LastModified " + date + " >>";
    const std::string base = folder_ + "/" + std::to_string(runs_);
    const RunSaves saves{base + "-save.pdf", base + "-in-place.pdf"};
    QPDF pdf;
    pdf.processFile(input.c_str());
    const long long size = pdf.getTrailer().getKey("/Size").getIntValueAsInt();
    const std::string root = pdf.getTrailer().getKey("/Root").unparse();
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(QPDFObjectHandle::parse(info)));
    QPDFWriter whole(pdf, saves.save.c_str());
    whole.setStaticID(true);
    whole.write();
    // The revision: the information dictionary as a new object, a
    // cross-reference section for it and a trailer that leads back to the
    // input's.
    std::string bytes = FileBytes(input);
    const size_t startxref = bytes.rfind("startxref");
    const std::string previous = std::to_string(std::stoll(bytes.substr(startxref + 9)));
    if (bytes.back() != '\n') bytes += '\n';
    char offset[11];
    std::snprintf(offset, sizeof offset, "%010zu", bytes.size());
    const std::string object = std::to_string(size) + " 0 obj\n" + info + "\nendobj\n";
    const size_t xref = bytes.size() + object.size();
    bytes += object + "xref\n0 1\n0000000000 65535 f \n" + std::to_string(size) + " 1\n" + offset +
             " 00000 n \ntrailer\n<< /Size " + std::to_string(size + 1) + " /Root " + root + " /Info " +
             std::to_string(size) + " 0 R /Prev " + previous + " >>\nstartxref\n" + std::to_string(xref) +
             "\n%%EOF\n";
    WinRootTest::Write(saves.inPlace, bytes);
    return saves;
  }

 private:
  std::string folder_;
  bool dependsOnOrder_;
  int runs_ = 0;
};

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
// A render kept for later runs holds for the fonts it was drawn with: the
// FOP pages' Courier is not embedded, and a configuration without the URW
// fonts gives poppler another to draw it with.
TEST_F(SweepToolsTest, AKeptRenderHoldsUnderTheSameFontsOnly) {
  const std::string input = DV_SOURCE_DIR "/tests/e2e/fixtures/fop-pages.pdf", cache = Path("cache");
  const std::string tests = std::getenv("FONTCONFIG_FILE"), other = Path("other-fonts.conf");
  std::istringstream lines(FileBytes(tests));
  std::ofstream without(other);
  for (std::string line; std::getline(lines, line);)
    if (line.find("NimbusMono") == std::string::npos) without << line << "\n";
  without.close();
  const std::vector<size_t> kept = SweepTools(Path(""), 36, cache).Judge(input).renders;
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(SweepTools(Path(""), 36, cache).Judge(input).renders, kept);
  setenv("FONTCONFIG_FILE", other.c_str(), 1);
  const std::vector<size_t> drawn = SweepTools(Path(""), 36, cache).Judge(input).renders;
  const std::vector<size_t> fresh = SweepTools(Path(""), 36).Judge(input).renders;
  setenv("FONTCONFIG_FILE", tests.c_str(), 1);
  EXPECT_NE(fresh, kept) << "Courier was drawn alike without the URW fonts";
  EXPECT_EQ(drawn, fresh);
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

TEST_F(SweepToolsTest, ARunThatHangsOnTheRunsBeforeItIsToldFromItsRunAfresh) {
  SweepTools tools(Path(""), 36);
  const std::string input = DV_SOURCE_DIR "/tests/e2e/fixtures/fop-pages.pdf";
  const size_t inputSize = FileBytes(input).size();
  for (const bool dependsOnOrder : {false, true}) {
    const std::string folder = Path(dependsOnOrder ? "dependent" : "independent");
    // Two runs on other files, then the input's; and the input's alone in a
    // session of its own.
    StandInSession session(folder + "/session", dependsOnOrder);
    session.Run(DV_SOURCE_DIR "/tests/e2e/sweep/gs-prepress.pdf");
    session.Run(DV_SOURCE_DIR "/tests/platform/host/corpus/writer-tagged.pdf");
    const RunSaves late = session.Run(input);
    StandInSession fresh(folder + "/fresh", dependsOnOrder);
    const RunSaves first = fresh.Run(input);
    ASSERT_FALSE(SweepTools::SameContent(late.inPlace, first.inPlace)) << "the dates differ";
    ASSERT_EQ(tools.Check(first.inPlace).qpdfRank, 0) << tools.Check(first.inPlace).qpdfSays;
    const std::vector<std::string> found = OrderDifferences(tools, late, first, inputSize);
    if (!dependsOnOrder) {
      EXPECT_TRUE(found.empty()) << found.front();
      continue;
    }
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].find("/Title (Sweep 3)"), std::string::npos) << found[0];
    EXPECT_NE(found[0].find("/Title (Sweep 1)"), std::string::npos) << found[0];
    EXPECT_NE(found[1].find("/Title (Sweep 1)"), std::string::npos) << found[1];
    EXPECT_NE(found[1].find("/Title (Sweep 3)"), std::string::npos) << found[1];
  }
}
}  // namespace
