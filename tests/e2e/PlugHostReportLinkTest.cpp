// A preflight report's link followed through plughost: the main plug-in
// finds the checked document the report describes, opens it and shows the
// result's page; a report whose document is gone says so once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"

namespace {
class PlugHostReportLink : public WinRootTest {
 protected:
  // jobs/checked.pdf of three pages, and reports/report.pdf whose file
  // information describes it and whose one link leads to a result on its
  // third page (record key 3, page key 25 written "P").
  void MakeFiles() {
    std::filesystem::create_directories(Path("jobs"));
    std::filesystem::create_directories(Path("reports"));
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    const std::string checked[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                                   page,
                                   page,
                                   page,
                                   "<< /Creator (Maker) /Producer (Press) >>"};
    std::ofstream(Path("jobs/checked.pdf"), std::ios::binary)
        << HandWrittenPdf({std::begin(checked), std::end(checked)}, " /Info 6 0 R");
    const std::string report[] = {
        "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /ReportDatabase << /3 [ << /P 2 >> ] >> "
        "/FileInfo << /Major -1 /Minor -1 /UniqueID [() ()] /DIPath (" +
            Path("jobs/checked.pdf") +
            ") /Creator (Maker) /Producer (Press) /Trapped (Unknown) /Relative#20DIPath (../jobs/checked.pdf) >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>",
        "<< /Type /Annot /Subtype /Link /Rect [10 10 100 100] /A << /S /Dorvane /KWEL:ActionID 3 >> >>"};
    std::ofstream(Path("reports/report.pdf"), std::ios::binary)
        << HandWrittenPdf({std::begin(report), std::end(report)});
  }
  PlugHostResult Run(const std::string& commands, std::vector<std::string> options = {}) {
    std::ofstream(Path("links.txt")) << "open " << Path("reports/report.pdf") << "\n" << commands;
    options.insert(options.end(), {"run", Path("links.txt")});
    return RunPlugHost(options);
  }
};

TEST_F(PlugHostReportLink, AFollowedLinkOpensTheCheckedDocumentAtTheResultsPage) {
  MakeFiles();
  PlugHostResult r = Run("click 50 50\nviews\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The report carries no modification date: the document may have changed.
  EXPECT_NE(r.out.find("alert (alert): Document has changed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1. \"checked.pdf\"  page 3 of 3"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2. \"report.pdf\""), std::string::npos) << r.out;
}

// The alerts of a followed link are the plug-in's own alert window, answered
// in turn as the user answers them: once opening the checked document is
// allowed, the cancel button of the alert that the document may have
// changed, by name from the script or by number from the command line, stops
// the report's links; its default button lets the next click lead to the
// result again.
TEST_F(PlugHostReportLink, TheChangedDocumentAlertsButtonsDecideWhetherTheLinksGoOn) {
  const struct {
    std::string answer;
    std::vector<std::string> options;
    const char* shown;     // the alert as "alerts" lists it
    const char* position;  // the checked document after the second click
  } cases[] = {
      {"answer OK\nanswer Cancel\n", {}, "-> Cancel\n", "\"checked.pdf\"  page 1 of 3"},
      {"", {"--answer", "1", "--answer", "2"}, "-> Cancel\n", "\"checked.pdf\"  page 1 of 3"},
      {"", {}, "-> OK\n", "\"checked.pdf\"  page 3 of 3"},
  };
  MakeFiles();
  for (const auto& c : cases) {
    // The first click opens the checked document on the result's page;
    // it is turned to page 1, and the report's link is clicked again.
    PlugHostResult r = Run(c.answer + "click 50 50\npage 1\nactivate report.pdf\nclick 50 50\nviews\nalerts\n",
                           c.options);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string alert = "Document has changed";
    const size_t listed = r.out.rfind(alert);
    ASSERT_NE(listed, std::string::npos) << r.out;
    // Asked once, with OK and Cancel, and answered as scripted.
    EXPECT_EQ(r.out.find("alert: " + alert), r.out.rfind("alert: " + alert)) << r.out;
    EXPECT_NE(r.out.find(c.shown, listed), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.position), std::string::npos) << r.out;
  }
}

TEST_F(PlugHostReportLink, ALostCheckedDocumentIsReportedOnceAndItsLinksStop) {
  MakeFiles();
  std::filesystem::remove(Path("jobs/checked.pdf"));
  PlugHostResult r = Run("click 50 50\nclick 50 50\nviews\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string alert = "Error locating document";
  const size_t first = r.out.find(alert);
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(alert, first + 1), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1. \"report.pdf\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("checked.pdf\"  page"), std::string::npos) << r.out;
}
}  // namespace
