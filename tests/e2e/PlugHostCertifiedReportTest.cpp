// The workflow's own report through plughost with both plug-ins: Preflight
// and Save of a certified document builds "Sealv Workfl PDF Report.pdf" in
// the temporary folder from the run's report database, saves it and opens
// it in front of the document, linked to it. The report is judged by
// pdftotext and qpdf, its links by following one, the document's stamps by
// MD4 computed here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {
// Every file of the folder tree whose name begins with the prefix.
std::vector<fs::path> WorkflowReportFilesNamed(const fs::path& root, const std::string& prefix) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (auto& entry : fs::recursive_directory_iterator(root, ec))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  return found;
}

class PlugHostCertifiedReport : public CertificationPlugHostTest {
 protected:
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    KeepHostRoot();
    CopyPressSample(fs::path(DV_SOURCE_DIR) / "samples");
  }
  // Preflight and Save of the edited sample; then the rest of the script.
  PlugHostResult StartEditAndPreflight(const std::string& then) {
    return Run(PressSamplePreflightScript() + "views\n" + then);
  }
};

TEST_F(PlugHostCertifiedReport, PreflightAndSaveBuildsTheReportSavesItAndLinksItToTheDocument) {
  // The report's second result line (the trim box of page 2) is clicked.
  // Then the report, brought to the front, is saved as a file of the user's.
  const fs::path kept = dir_ / "kept-report.pdf";
  const PlugHostResult r = StartEditAndPreflight("click 50 642\nviews\nactivate 2\nsave " +
                                                 kept.string() + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.err, testing::Not(HasSubstr("plughost:")));
  // The report opened in front of the document...
  EXPECT_THAT(r.out, testing::ContainsRegex("1\\. \"Sealv Workfl PDF Report.pdf\"  page 1 of [1-9]"));
  EXPECT_THAT(r.out, HasSubstr("2. \"press-sample.pdf\"  page 1 of 2"));
  // ...and its link leads back to the document's page.
  EXPECT_THAT(r.out, HasSubstr("1. \"press-sample.pdf\"  page 2 of 2"));
  EXPECT_THAT(r.out, testing::Not(HasSubstr("Error locating document")));

  // The run's report file in the temporary folder is gone once plughost
  // has ended; the user's copy holds the report.
  EXPECT_TRUE(WorkflowReportFilesNamed(dir_ / "root", "Sealv Workfl PDF Report.pdf").empty());
  const fs::path& report = kept;
  EXPECT_EQ(std::system(("qpdf --check '" + report.string() + "' > /dev/null 2>&1").c_str()), 0);
  const std::string text = ToolOutput("pdftotext '" + report.string() + "' -");
  EXPECT_THAT(text, HasSubstr("Report for press-sample.pdf"));
  EXPECT_THAT(text, HasSubstr("TrimBox size (576, 756) pt of page 2 is not equal to (595, 842) pt"));
  EXPECT_THAT(text, HasSubstr("Font Helvetica is not embedded"));
  EXPECT_THAT(text, HasSubstr("Press check: fonts, RGB, trim size"));
  // The saved report keeps the run's profile and the checked document's
  // information in its private data.
  const std::string objects =
      ToolOutput("qpdf --qdf --object-streams=disable '" + report.string() + "' - 2>/dev/null");
  EXPECT_THAT(objects, HasSubstr("/KWEL:Tarlemo"));
  EXPECT_THAT(objects, HasSubstr("/JobProfile"));
  EXPECT_THAT(objects, HasSubstr("/FileInfo"));
  // The run's own report database is gone once the report is built.
  EXPECT_TRUE(WorkflowReportFilesNamed(dir_ / "root", "DorvaneRepDB").empty());

  // The document's save after the preflight: every stamp holds.
  ExpectStampedAndSound(dir_ / "press-sample.pdf");
  const std::vector<StoredSession> sessions = StoredSessions(dir_ / "press-sample.pdf", dir_);
  ASSERT_FALSE(sessions.empty());
  EXPECT_EQ(sessions.back().comment, "First round");
  EXPECT_EQ(sessions.back().kind, 2);
}

TEST_F(PlugHostCertifiedReport, ASecondPreflightReplacesTheFirstReportsView) {
  const PlugHostResult r = StartEditAndPreflight(
      "activate press-sample.pdf\ndrag 300 40 360 100\ndialog \"101005:Second round,101007\"\n"
      "menu KWEL:TSW:Preflight_and_save\nviews\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // After the second run one report view stands in front of the document.
  const std::string last = r.out.substr(r.out.rfind("1. \""));
  EXPECT_THAT(last, testing::StartsWith("1. \"Sealv Workfl PDF Report.pdf\""));
  EXPECT_THAT(last, HasSubstr("2. \"press-sample.pdf\""));
  EXPECT_THAT(last, testing::Not(HasSubstr("3. ")));
  ExpectStampedAndSound(dir_ / "press-sample.pdf");
  // One session per Preflight and Save.
  EXPECT_EQ(StoredSessions(dir_ / "press-sample.pdf", dir_).size(), 2u);
}
}  // namespace
