// Both plug-ins as installed, through plughost: the edit log of a certified
// document, written from its sessions and opened; its links lead back to the
// changed regions of the certified document. The edit log is saved from its
// view and read with pdftotext and qpdf; the highlights are judged from
// what the certification plug-in drew over the page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
// What a command line prints on its standard output.
std::string EditLogToolOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

class PlugHostEditLog : public CertificationPlugHostTest {
 protected:
  // The fixture saved once (its revision from outside the workflow becomes
  // a session of its own with the description given), then a session with
  // a rectangle drawn by the main plug-in, saved.
  fs::path CertifiedWithEdits() {
    const fs::path file = Write("certified.pdf", CertifiedPdf(&original_));
    const PlugHostResult r = Run("dialog \"105005:certified by hand\"\nopen " + file.string() +
                                 "\nsave\nbutton KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\nsave\n"
                                 "close discard\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return file;
  }
  std::string PdfText(const fs::path& pdf) {
    return EditLogToolOutput("pdftotext -layout '" + pdf.string() + "' -");
  }
  std::string original_;
};

TEST_F(PlugHostEditLog, TheEditLogShowsEverySessionWithItsChangesAndOpensUnmodified) {
  const fs::path file = CertifiedWithEdits();
  const auto stored = StoredSessions(file, dir_);
  ASSERT_EQ(stored.size(), 3u);
  const fs::path saved = dir_ / "editlog-copy.pdf";
  // A second rectangle in the running session; then the edit log.
  const PlugHostResult r = Run("open " + file.string() +
                               "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 300 40 360 100\n"
                               "menu KWEL:TSW:Show_Edit_Log\nviews\nsave " +
                               saved.string() + "\nclose\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The edit log is the front view, titled as its file, and unmodified:
  // closing it asks nothing.
  EXPECT_THAT(r.out, HasSubstr("1. \"Edit Log.pdf\"  page 1 of 6"));
  EXPECT_THAT(r.out, HasSubstr("2. \"certified.pdf\""));
  EXPECT_THAT(r.out, HasSubstr("closed \"Edit Log.pdf\""));
  EXPECT_EQ(std::system(("qpdf --check '" + saved.string() + "' > /dev/null 2>&1").c_str()), 0);

  // The pages as pdftotext reads them, the blanks between columns made one,
  // those at the ends of lines and empty lines dropped.
  const std::string text = std::regex_replace(
      std::regex_replace("\n" + PdfText(saved), std::regex("[ \t\f]*\n[ \t\f\n]*"), "\n"), std::regex("[ \t\f]+"),
      " ");
  const auto pageOf = [&](const std::string& title) {
    const size_t at = text.find("\n" + title);
    const size_t end = at == std::string::npos ? at : text.find("Report for certified.pdf", at);
    return at == std::string::npos ? std::string() : text.substr(at, end - at);
  };
  const std::string general = pageOf("General File Info");
  EXPECT_THAT(general, HasSubstr("Number of Sessions 4\n"));
  EXPECT_THAT(general, HasSubstr("Document Name certified.pdf\n"));
  EXPECT_THAT(general, HasSubstr("PDF Version 1.4\n"));
  EXPECT_THAT(general, HasSubstr("Number of Pages 1\n"));
  EXPECT_THAT(general, HasSubstr("No original documents found"));
  // The revision from outside: not certified, with its description.
  const std::string first = pageOf("Session 1\n");
  EXPECT_THAT(first, HasSubstr("THIS SESSION WAS NOT CERTIFIED"));
  EXPECT_THAT(first, HasSubstr("Comments certified by hand"));
  // The first workflow save changed nothing; the second stored the
  // rectangle, and the running session holds the second one.
  const std::string second = pageOf("Session 2 - ");
  EXPECT_THAT(second, HasSubstr("No products found"));
  EXPECT_THAT(second, HasSubstr("Nothing changed in this session"));
  EXPECT_THAT(second, Not(HasSubstr("Still running")));
  const std::string third = pageOf("Session 3 - ");
  EXPECT_THAT(third, HasSubstr("DX Tarlemo Dorvane Professional ("));
  EXPECT_THAT(third, HasSubstr("Create New Rectangle (Page: 1)"));
  const std::string active = pageOf("Active Session - ");
  EXPECT_THAT(active, HasSubstr("Session End Still running"));
  EXPECT_THAT(active, HasSubstr("Create New Rectangle (Page: 1)"));
  EXPECT_THAT(active, HasSubstr("Environment Tarlemo Sealvant PDF"));
  const std::string summary = pageOf("Edit Log Summary");
  EXPECT_THAT(summary, testing::ContainsRegex("SESSION 1\nTHIS SESSION WAS NOT CERTIFIED\nSESSION 2\nNothing changed "
                                              "in this session\nSESSION 3\nDX .* Create New Rectangle \\(Page: 1\\)\n"
                                              "ACTIVE SESSION\nDX .* Create New Rectangle \\(Page: 1\\)"));

  // Each change line links back with its session and change, on the third
  // session's page, the active one's and twice on the summary.
  QpdfOutput("--qdf --object-streams=disable '" + saved.string() + "' '" + (dir_ / "qdf.pdf").string() + "'");
  const std::string objects = Read(dir_ / "qdf.pdf");
  const std::regex link("/KWEL:Data1 (\\d+)\\s*/KWEL:Data2 (\\d+)\\s*/S /SealvantWF");
  std::vector<std::string> targets;
  for (auto it = std::sregex_iterator(objects.begin(), objects.end(), link); it != std::sregex_iterator(); ++it)
    targets.push_back(it->str(1) + "/" + it->str(2));
  EXPECT_THAT(targets, testing::UnorderedElementsAre("2/0", "3/0", "2/0", "3/0"));
  EXPECT_EQ(std::regex_search(objects, std::regex("/Subtype /SealvantWF")), true);
}
}  // namespace
