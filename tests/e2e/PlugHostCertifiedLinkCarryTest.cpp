// Both plug-ins as installed, through plughost: a certified document's
// workflow report and edit log name the document by a path relative to
// their own file. Saved to other folders (the document with Save As, the
// report or the edit log from its view), their links still lead to the
// document: the saved files' link actions and file information are read by
// qpdf, a link is followed in a new run, the document's stamps are checked
// with MD4 computed here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <regex>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {
// What a saved report or edit log names its document by: the file of
// every link action that has one, and the absolute and relative path of
// its file information.
struct LinkCarryTargets {
  size_t actions = 0;  // the link actions that open another file
  std::vector<std::string> actionFiles;
  std::string path, relativePath;
};

LinkCarryTargets LinkCarryTargetsOf(const fs::path& pdf) {
  LinkCarryTargets targets;
  const std::string objects = QpdfOutput("--qdf --object-streams=disable '" + pdf.string() + "' -");
  // Link actions are the dictionaries of /S /GoToR (keys sorted by qpdf);
  // their /F, when a string, is the file.
  static const std::regex kind("/S /GoToR"), action("/F \\(([^)]*)\\)\\s*/S /GoToR");
  targets.actions = std::distance(std::sregex_iterator(objects.begin(), objects.end(), kind), std::sregex_iterator());
  for (auto it = std::sregex_iterator(objects.begin(), objects.end(), action); it != std::sregex_iterator(); ++it)
    targets.actionFiles.push_back(it->str(1));
  std::smatch m;
  if (std::regex_search(objects, m, std::regex("/DIPath \\(([^)]*)\\)"))) targets.path = m.str(1);
  if (std::regex_search(objects, m, std::regex("/Relative#20DIPath \\(([^)]*)\\)"))) targets.relativePath = m.str(1);
  return targets;
}

class PlugHostCertifiedLinkCarry : public CertificationPlugHostTest {
 protected:
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    KeepHostRoot();
    CopyPressSample(fs::path(DV_SOURCE_DIR) / "samples");
    for (const char* folder : {"moved", "kept", "logs"}) fs::create_directories(dir_ / folder);
  }
  // Preflight and Save of the edited sample (the report opens in front,
  // linked); then the rest.
  PlugHostResult PreflightedThen(const std::string& then) { return Run(PressSamplePreflightScript() + then); }
  // The saved report's every link action names the file, and its file
  // information names it too.
  void ExpectNames(const fs::path& saved, const fs::path& document, const std::string& relative) {
    const LinkCarryTargets targets = LinkCarryTargetsOf(saved);
    EXPECT_GT(targets.actions, 0u);
    EXPECT_EQ(targets.actionFiles.size(), targets.actions);
    for (const std::string& file : targets.actionFiles) EXPECT_EQ(file, relative);
    EXPECT_EQ(targets.path, document.string());
    EXPECT_EQ(targets.relativePath, relative);
  }
};

TEST_F(PlugHostCertifiedLinkCarry, TheReportFollowsTheDocumentSavedAsAnotherFileAndIsSavedWithoutTouchingIt) {
  const fs::path copy = dir_ / "moved" / "press-copy.pdf";
  const fs::path report = dir_ / "kept" / "report.pdf";
  // Save As of the document ("Copy and Save"), then the report saved from
  // its view to a folder of its own.
  PlugHostResult r = PreflightedThen("activate press-sample.pdf\nsave " + copy.string() + "\nactivate 2\nsave " +
                                     report.string() + "\nviews\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("saved \"Sealv Workfl PDF Report.pdf\" as"));
  ExpectNames(report, copy, "../moved/press-copy.pdf");
  ExpectStampedAndSound(copy);
  EXPECT_EQ(std::system(("qpdf --check '" + report.string() + "' > /dev/null 2>&1").c_str()), 0);

  // Both folders moved elsewhere, so that only the relative path leads to
  // the copy: in a new run the saved report's link opens it on the page the
  // result names (the trim box of page 2).
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  for (const char* folder : {"moved", "kept"}) fs::rename(dir_ / folder, elsewhere / folder);
  r = Run("answer OK\nopen " + (elsewhere / "kept" / "report.pdf").string() + "\nclick 50 642\nviews\nalerts\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("1. \"press-copy.pdf\"  page 2 of 2"));
  EXPECT_THAT(r.out, HasSubstr((elsewhere / "moved" / "press-copy.pdf").string()));
  EXPECT_THAT(r.out, testing::Not(HasSubstr("Error locating document")));
}

TEST_F(PlugHostCertifiedLinkCarry, AfterPreflightAndSaveTheLinkedReportIsUnchangedAndClosesWithoutAQuestion) {
  // The workflow's save points the report's links at the document again;
  // the report itself is left as the run made it.
  const PlugHostResult r = PreflightedThen("close\nviews\nalerts\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("closed \"Sealv Workfl PDF Report.pdf\""));
  EXPECT_THAT(r.out, testing::Not(HasSubstr("save changes:")));
  EXPECT_THAT(r.out, HasSubstr("1. \"press-sample.pdf\"  page 1 of 2"));
  ExpectStampedAndSound(dir_ / "press-sample.pdf");
}

TEST_F(PlugHostCertifiedLinkCarry, AReportShownAgainFollowsTheDocumentAndItsOwnSaveLeavesTheDocumentAsItWas) {
  const fs::path copy = dir_ / "moved" / "press-copy.pdf";
  PlugHostResult r = PreflightedThen("activate press-sample.pdf\nsave " + copy.string() + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string certified = Read(copy);

  // The kept report shown again beside the copy: the report of a document
  // saved to another file follows it there; the report saved to a file of
  // its own leaves the document's file alone.
  const fs::path finalCopy = dir_ / "moved" / "final.pdf";
  const fs::path report = dir_ / "kept" / "shown-again.pdf";
  r = Run("open " + copy.string() + "\nmenu KWEL:TSW:Show_Preflight_Report\nactivate press-copy.pdf\nsave " +
          finalCopy.string() + "\nactivate 2\nsave " + report.string() + "\nviews\nclose discard\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("saved \"Sealv Workfl PDF Report.pdf\" as"));
  ExpectNames(report, finalCopy, "../moved/final.pdf");
  ExpectStampedAndSound(finalCopy);

  // The report alone, saved from its view beside the open document: the
  // document's file is byte for byte as it was and its stamps hold.
  const fs::path again = dir_ / "kept" / "again.pdf";
  r = Run("open " + copy.string() + "\nmenu KWEL:TSW:Show_Preflight_Report\nsave " + again.string() +
          "\nclose discard\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Read(copy), certified);
  ExpectStampedAndSound(copy);
  ExpectNames(again, copy, "../moved/press-copy.pdf");
}

TEST_F(PlugHostCertifiedLinkCarry, AnEditLogSavedToAnotherFolderStillLeadsToItsDocument) {
  PlugHostResult r = PreflightedThen("close discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const fs::path document = dir_ / "press-sample.pdf";
  const std::string certified = Read(document);
  const fs::path log = dir_ / "logs" / "edit-log.pdf";
  r = Run("open " + document.string() + "\nmenu KWEL:TSW:Show_Edit_Log\nsave " + log.string() +
          "\nclose discard\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("saved \"Edit Log.pdf\" as"));
  const LinkCarryTargets targets = LinkCarryTargetsOf(log);
  EXPECT_EQ(targets.path, document.string());
  EXPECT_EQ(targets.relativePath, "../press-sample.pdf");
  EXPECT_EQ(Read(document), certified);
  EXPECT_EQ(std::system(("qpdf --check '" + log.string() + "' > /dev/null 2>&1").c_str()), 0);

  // The document and the edit log's folder moved elsewhere together: in a
  // new run the link of the session's change opens the document there.
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::rename(document, elsewhere / "press-sample.pdf");
  fs::rename(dir_ / "logs", elsewhere / "logs");
  r = Run("answer OK\nopen " + (elsewhere / "logs" / "edit-log.pdf").string() +
          "\npage 2\nclick 110 267\nviews\nalerts\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("1. \"press-sample.pdf\"  page 1 of 2"));
  EXPECT_THAT(r.out, HasSubstr((elsewhere / "press-sample.pdf").string()));
  EXPECT_THAT(r.out, testing::Not(HasSubstr("Error locating document")));
}
}  // namespace
