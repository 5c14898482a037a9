// The certified workflow's preflight runs its profile page after page
// through plughost with both plug-ins: fixes that remove a page and turn the
// others, the merge of equal colour spaces once the pages are done, and a
// host error on one page that the report names while the later pages still
// run. The saved document is judged by pdfinfo, pdftotext and qpdf, its
// stamps by MD4 computed here, the workflow report by pdftotext.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {
// A profile of the current settings format holding the settings given.
std::string PageRunProfile(const std::string& settings) {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo 4 0 R >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>", "<< /JobProfile 5 0 R >>",
                         "<< /Type /JobProfile /Creator /Dorvane /Version 2 /IDWithinDatabase 0 /Info 6 0 R "
                         "/Data 7 0 R >>",
                         "<< /Name (Page run) /Author (Tests) /Company (Tarlemo) /LastChanged (D:20261214080000Z) >>",
                         "<< " + settings + " >>"});
}

// Three letter pages: text and a gold spot colour on pages 1 and 3, each
// with a copy of its own of the same colour space; page 2 as given (empty
// unless a page dictionary and its content are given).
std::string PageRunDocument(const std::string& secondPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                            const std::string& secondContent = "") {
  const std::string gold =
      "[/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 0.8 0] /N 1 >>]";
  auto page = [](int content, int space) {
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(content) +
           " 0 R /Resources << /Font << /F1 8 0 R >> /ColorSpace << /CS0 " + std::to_string(space) + " 0 R >> >> >>";
  };
  auto text = [](const std::string& words) {
    return "BT /F1 24 Tf 72 700 Td (" + words + ") Tj ET /CS0 cs 1 scn 100 100 200 200 re f";
  };
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                                      page(6, 10),
                                      secondPage,
                                      page(7, 11),
                                      StreamObject("", text("First page")),
                                      StreamObject("", text("Third page")),
                                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                      "<< /Title (Three pages) /Producer (Hand) >>",
                                      gold,
                                      gold};
  if (!secondContent.empty()) objects.push_back(StreamObject("", secondContent));
  return HandWrittenPdf(objects, " /Info 9 0 R");
}

class PlugHostCertifiedPageRun : public CertificationPlugHostTest {
 protected:
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    KeepHostRoot();
  }
  // Imports the profile, starts the workflow on the document with it and
  // runs Preflight and Save; the report, opened in front, is saved as a
  // file of the user's (the run's own goes with the run).
  PlugHostResult StartAndPreflight(const fs::path& document, const fs::path& profile) {
    return Run("profiles import " + profile.string() + "\nopen " + document.string() +
               "\ndialog \"100212=2,100215:Received,100002\"\ndialog 100613\nmenu KWEL:TSW:StartSealvantWF\n"
               "dialog \"101005:Page run,101007\"\nmenu KWEL:TSW:Preflight_and_save\nviews\nsave " +
               (dir_ / "workflow-report.pdf").string() + "\n");
  }
  std::string ReportText() { return ToolOutput("pdftotext '" + (dir_ / "workflow-report.pdf").string() + "' -"); }
  std::string Object(const fs::path& file, int number) {
    return QpdfOutput("--show-object=" + std::to_string(number) + " '" + file.string() + "'");
  }
};

TEST_F(PlugHostCertifiedPageRun, FixesRemoveAnEmptyPageTurnEveryPageLeftAndEqualColourSpacesMergeAfterThePages) {
  const fs::path document = Write("three.pdf", PageRunDocument());
  // Remove empty pages, every page to landscape, fixes reported.
  const fs::path profile = Write(
      "fixes.vqz", PageRunProfile("/1005 (1) /8000 (1) /8200 (1) /1004 (1) /7002 (1) /7306 (1) /7307 (1) /7308 (0) "
                                  "/2001 (1)"));
  const PlugHostResult r = StartAndPreflight(document, profile);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.err, testing::Not(HasSubstr("plughost:")));

  const std::string report = ReportText();
  EXPECT_THAT(report, HasSubstr("Removed empty pages (1x)"));
  EXPECT_THAT(report, HasSubstr("Changed page layout to landscape"));

  ExpectStampedAndSound(document);
  EXPECT_THAT(ToolOutput("pdfinfo '" + document.string() + "'"), testing::ContainsRegex("Pages: +2\n"));
  // The first page first, the third on the page after it.
  const std::string text = ToolOutput("pdftotext '" + document.string() + "' -");
  const size_t firstText = text.find("First page"), thirdText = text.find("Third page");
  ASSERT_NE(thirdText, std::string::npos) << text;
  EXPECT_LT(firstText, text.find('\f'));
  EXPECT_LT(text.find('\f'), thirdText);
  // The third page moved into the removed page's place and was run there:
  // it is turned too.
  const std::string first = Object(document, 3), third = Object(document, 5);
  EXPECT_THAT(first, HasSubstr("/Rotate 90"));
  EXPECT_THAT(third, HasSubstr("/Rotate 90"));
  // After the pages the run merged the third page's copy of the colour
  // space into the first page's.
  EXPECT_THAT(first, HasSubstr("/CS0 10 0 R"));
  EXPECT_THAT(third, HasSubstr("/CS0 10 0 R"));

  const std::vector<StoredSession> sessions = StoredSessions(document, dir_);
  ASSERT_FALSE(sessions.empty());
  EXPECT_EQ(sessions.back().comment, "Page run");
}

TEST_F(PlugHostCertifiedPageRun, AHostErrorOnOnePageIsReportedAndTheLaterPagesStillRun) {
  // Page 2 shows text in a font whose object is missing from the file.
  const fs::path document = Write(
      "damaged.pdf",
      PageRunDocument("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 12 0 R /Resources << /Font << "
                      "/F1 99 0 R >> >> >>",
                      "BT /F1 12 Tf 72 72 Td (Lost) Tj ET"));
  fs::copy_file(fs::path(DV_SOURCE_DIR) / "samples" / "press-check.vqz", dir_ / "press-check.vqz");
  const PlugHostResult r = StartAndPreflight(document, dir_ / "press-check.vqz");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string report = ReportText();
  EXPECT_THAT(report, HasSubstr("Fatal PDF error on page 2"));
  // The pages after it ran: the third page's box and font are reported.
  EXPECT_THAT(report, HasSubstr("TrimBox size (612, 792) pt of page 3 is not equal to (595, 842) pt"));
  EXPECT_THAT(report, HasSubstr("Font Helvetica is not embedded (2x)"));
  ExpectStampedAndSound(document);
}

}  // namespace
