// Preflight runs through plughost with both plug-ins loaded: a PDF Profile
// file checks small PDFs written for it (a font that is not embedded, an
// RGB image, a trim box of the wrong size); the report PDF is read back with
// poppler and qpdf, and a report that cannot be written leaves nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {
std::string Stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A profile of the older settings format, as a profile file; info adds
// entries to its information dictionary.
std::string ProfileFile(const std::string& name, const std::string& settings, const std::string& info = "") {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo 4 0 R >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>", "<< /JobProfile 5 0 R >>",
                         "<< /Type /JobProfile /Creator /Dorvane /Version 1 /IDWithinDatabase 0 /Info 6 0 R "
                         "/Data 7 0 R >>",
                         "<< /Name (" + name + ") /Author (Tests) /Company (Tarlemo) /LastChanged (D:20261214080000Z) " +
                             info + " >>",
                         "<< " + settings + " >>"});
}

// Page 1: a line of Helvetica, not embedded. Page 2: an RGB image. Both
// pages have the trim box given.
std::string CheckedPdf(const std::string& trimBox) {
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 700 900] /TrimBox " + trimBox;
  return HandWrittenPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
       page + " /Resources << /Font << /F1 5 0 R >> >> /Contents 6 0 R >>",
       page + " /Resources << /XObject << /Im1 7 0 R >> >> /Contents 8 0 R >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       Stream("", "BT /F1 24 Tf 72 700 Td (Not embedded) Tj ET"),
       Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
              "/Filter /ASCIIHexDecode",
              "FF0000 00FF00 0000FF FFFF00>"),
       Stream("", "q 200 0 0 200 72 400 cm /Im1 Do Q"),
       "<< /Title (Checked) /Creator (Tests) /Producer (Hand) /CreationDate (D:20261214080000Z) >>"},
      " /Info 9 0 R");
}

// The go-to links of a report: the page index each leads to and the file
// named, in the order of the report's objects (read through qpdf).
struct GoToLink {
  int page;
  std::string file;
};
std::vector<GoToLink> GoToLinks(const std::string& pdf, const std::string& scratch) {
  ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' '" + scratch + "' 2>&1");
  const std::string text = FileBytes(scratch);
  std::vector<GoToLink> links;
  const std::regex action(R"(/D \[\s*(\d+)\s*/FitR[^\]]*\]\s*/F (\d+) 0 R\s*/S /GoToR)");
  for (std::sregex_iterator it(text.begin(), text.end(), action), end; it != end; ++it) {
    std::smatch name;
    const std::regex object("\n" + (*it)[2].str() + R"( 0 obj\s*\(([^)]*)\))");
    const std::string file = std::regex_search(text, name, object) ? name[1].str() : std::string();
    links.push_back({std::stoi((*it)[1].str()), file});
  }
  return links;
}

class PlugHostPreflight : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    std::filesystem::create_directories(Path("jobs"));
  }
  // The report path printed by a run, or empty.
  static std::string ReportPath(const PlugHostResult& r) {
    const std::string mark = "report: ";
    const size_t at = r.out.find(mark);
    if (at == std::string::npos) return {};
    const size_t end = r.out.find('\n', at);
    return r.out.substr(at + mark.size(), end - at - mark.size());
  }
  // The report's text as poppler reads it, one line per text run, blank
  // lines left out.
  static std::string Text(const std::string& pdf) {
    const std::string raw = ToolOutput("pdftotext '" + pdf + "' - 2>/dev/null");
    std::string text;
    size_t start = 0;
    while (start < raw.size()) {
      size_t end = raw.find('\n', start);
      if (end == std::string::npos) end = raw.size();
      const std::string line = raw.substr(start, end - start);
      if (line.find_first_not_of(" \f") != std::string::npos) text += line + "\n";
      start = end + 1;
    }
    return text;
  }
};

TEST_F(PlugHostPreflight, AProfileFileChecksFontsImagesAndTrimSizeIntoAReportPdf) {
  Write(Path("jobs/checked.pdf"), CheckedPdf("[18 18 594 774]"));
  Write(Path("jobs/press.vqz"),
        ProfileFile("Press", "/13100 (3) /14004 (3) /14005 (3) /12011 (3) /12012 (595.276 841.89)"));
  PlugHostResult r = RunPlugHost({"preflight", Path("jobs/checked.pdf"), Path("jobs/press.vqz")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string report = ReportPath(r);
  ASSERT_FALSE(report.empty()) << r.out;
  int status = -1;
  const std::string info = ToolOutput("pdfinfo '" + report + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << info;
  const std::string text = Text(report);
  // The result lines, errors in report order: page checks, fonts, colours.
  const std::string lines =
      "Error\nError\nError\nError\n"
      "TrimBox size (576, 756) pt of page 1 is not equal to (595, 842) pt\n"
      "TrimBox size (576, 756) pt of page 2 is not equal to (595, 842) pt\n"
      "Font Helvetica is not embedded\n"
      "RGB color is used for images\n";
  EXPECT_NE(text.find("Errors & Warnings"), std::string::npos) << text;
  EXPECT_NE(text.find(lines), std::string::npos) << text;
  EXPECT_NE(text.find("Report for checked.pdf"), std::string::npos) << text;
  // The information sections: the font, the colour spaces, the image.
  EXPECT_NE(text.find("Helvetica\nType 1\nWinAnsi\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Color Space\nRGB\n"), std::string::npos) << text;
  // Each result line's link (the first four) leads to its page of the
  // checked document; so do the links of the information records.
  const std::vector<GoToLink> links = GoToLinks(report, Path("qdf.pdf"));
  ASSERT_GE(links.size(), 4u) << FileBytes(Path("qdf.pdf")).size();
  const int pages[] = {0, 1, 0, 1};
  for (size_t i = 0; i < links.size(); ++i) {
    if (i < 4) {
      EXPECT_EQ(links[i].page, pages[i]) << i;
    }
    EXPECT_TRUE(links[i].page == 0 || links[i].page == 1) << i;
    // Named from the report's folder, so that the two can move together.
    EXPECT_EQ(links[i].file, "../jobs/checked.pdf") << i;
    const std::filesystem::path target = std::filesystem::path(report).parent_path() / links[i].file;
    EXPECT_TRUE(std::filesystem::equivalent(target, Path("jobs/checked.pdf"))) << links[i].file;
  }
  // The profile's name, author and company head the file information.
  EXPECT_NE(text.find("Profile\nCreated by\nPress\nTests\nTarlemo\n"), std::string::npos) << text;
  // The document's dates in local time (08:00 UTC on the 14th falls on the
  // 13th to the 15th wherever the test runs); the missing ModDate is the
  // creation date.
  const std::regex date(R"(December 1[345], 2026 - \d\d:\d\d:\d\d\n)");
  EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), date), std::sregex_iterator()), 2) << text;
}

TEST_F(PlugHostPreflight, ADocumentWithoutProblemsGetsAReportWithoutErrorLines) {
  Write(Path("jobs/checked.pdf"), CheckedPdf("[50 20 645.276 861.89]"));
  Write(Path("jobs/fonts.vqz"), ProfileFile("Trim only", "/12011 (3) /12012 (595.276 841.89)"));
  PlugHostResult r = RunPlugHost({"preflight", Path("jobs/checked.pdf"), Path("jobs/fonts.vqz")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string text = Text(ReportPath(r));
  EXPECT_EQ(text.find("TrimBox size"), std::string::npos) << text;
  EXPECT_EQ(text.find("Error\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Report for checked.pdf"), std::string::npos) << text;
}

// A report that cannot be written is an error that tells why, and leaves
// what stood there as it was: a folder where the report goes, or the
// previous report when the new one cannot be staged beside it (the run then
// fails after its record files were written) or the disk is full. Folders
// block whoever runs the test, the superuser included.
TEST_F(PlugHostPreflight, AReportThatCannotBeWrittenIsAnErrorAndLeavesWhatStoodThere) {
  Write(Path("jobs/checked.pdf"), CheckedPdf("[18 18 594 774]"));
  Write(Path("jobs/press.vqz"), ProfileFile("Press", "/13100 (3)"));
  const std::vector<std::string> run = {"preflight", Path("jobs/checked.pdf"), Path("jobs/press.vqz")};
  std::string report;
  for (const bool stagingBlocked : {false, true}) {
    SCOPED_TRACE(stagingBlocked ? "the new report's file blocked" : "the report's place blocked");
    PlugHostResult first = RunPlugHost(run);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    report = ReportPath(first);
    const std::string previous = Read(report);
    ASSERT_FALSE(previous.empty());
    const std::string blocked = stagingBlocked ? report + ".part" : report;
    if (!stagingBlocked) {
      ASSERT_TRUE(std::filesystem::remove(report));
    }
    std::filesystem::create_directory(blocked);
    Write(blocked + "/kept", "mine");
    PlugHostResult r = RunPlugHost(run);
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    // What stood in the way, and what became of the report.
    const std::string told =
        stagingBlocked ? "plughost: preflight: The report could not be created: the previous report is as it was (" +
                             blocked + ": not a regular file"
                       : "plughost: preflight: The report could not be created: a folder stands where the report "
                         "goes (" + report + "); no report was written\n";
    EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("report: "), std::string::npos) << r.out;
    EXPECT_EQ(Read(blocked + "/kept"), "mine");
    if (stagingBlocked) {
      EXPECT_EQ(Read(report), previous);
      int status = -1;
      const std::string check = ToolOutput("qpdf --check '" + report + "' 2>&1", &status);
      EXPECT_EQ(status, 0) << check;
    }
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(report).parent_path()))
      EXPECT_EQ(e.path().filename().string().find("xchg"), std::string::npos) << e.path();
    std::filesystem::remove_all(blocked);
  }
  // Once the way is free, the next report takes the place.
  PlugHostResult again = RunPlugHost(run);
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_NE(Text(report).find("Font Helvetica is not embedded"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(report + ".part"));
  // A full disk (a file-size limit stands for it) is told as the cause,
  // with the folder, and the previous report stays.
  const std::string previous = Read(report);
  PlugHostResult full = RunPlugHost(run, 4096);
  EXPECT_EQ(full.exitCode, 1) << full.out << full.err;
  EXPECT_NE(full.err.find("plughost: preflight: The report could not be created: the disk is full or the "
                          "file-size limit was reached (" +
                          std::filesystem::path(report).parent_path().string() +
                          "); the previous report is as it was\n"),
            std::string::npos)
      << full.err;
  EXPECT_EQ(Read(report), previous);
}

TEST_F(PlugHostPreflight, TheReportCarriesTheProfileWithoutItsPassword) {
  Write(Path("jobs/checked.pdf"), CheckedPdf("[18 18 594 774]"));
  const struct {
    const char* name;
    const char* info;
    const char* lock;
  } cases[] = {
      {"Locked", "/LockState true /Password (Kept in the database)", "/LockState true"},
      {"Open", "/LockState false /Password (Left from an old lock)", "/LockState false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string profile = Path(std::string("jobs/") + c.name + ".vqz");
    Write(profile, ProfileFile(c.name, "/13100 (3)", c.info));
    // The report as the user keeps it: saved from its view, with everything
    // the run put into it.
    const std::string saved = Path(std::string("jobs/") + c.name + " report.pdf");
    Write(Path("keep.txt"), "open \"" + Path("jobs/checked.pdf") + "\"\npreflight \"" + profile + "\"\nsave \"" +
                                saved + "\"\n");
    PlugHostResult r = RunPlugHost({"run", Path("keep.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ToolOutput("qpdf --qdf --object-streams=disable '" + saved + "' '" + Path("qdf.pdf") + "' 2>&1");
    const std::string objects = FileBytes(Path("qdf.pdf"));
    // The profile is there, with its name and lock state; the password not.
    EXPECT_NE(objects.find(std::string("/Name (") + c.name + ")"), std::string::npos);
    EXPECT_NE(objects.find(c.lock), std::string::npos);
    EXPECT_EQ(objects.find("/Password"), std::string::npos);
    EXPECT_EQ(objects.find("database)"), std::string::npos);
    EXPECT_EQ(objects.find("old lock)"), std::string::npos);
    // The profile file keeps its own.
    EXPECT_NE(Read(profile).find("/Password"), std::string::npos);
  }
}

TEST_F(PlugHostPreflight, AReportLinkFollowedFindsTheCheckedDocument) {
  Write(Path("jobs/checked.pdf"), CheckedPdf("[18 18 594 774]"));
  Write(Path("jobs/press.vqz"), ProfileFile("Press", "/13100 (3) /12011 (3) /12012 (595.276 841.89)"));
  // The second result line (the trim box of page 2) is clicked after the
  // checked document was closed: the report finds it again and shows the
  // page.
  Write(Path("follow.txt"), "open " + Path("jobs/checked.pdf") + "\npreflight " + Path("jobs/press.vqz") +
                                "\nactivate checked.pdf\nclose discard\nclick 50 642\nviews\n");
  PlugHostResult r = RunPlugHost({"run", Path("follow.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Error locating document"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1. \"checked.pdf\"  page 2 of 2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2. \"Dorvane Report.pdf\""), std::string::npos) << r.out;
}

// The report file that a preflight prints is the report as it opens in a
// session: its title and author, its results, the profile and the checked
// document's information are in the file. Kept elsewhere and opened by a
// later process, a followed link finds the checked document and the
// Navigator shows the report's results there.
TEST_F(PlugHostPreflight, TheReportFileIsTheReportWithItsResultsAndLinks) {
  Write(Path("jobs/checked.pdf"), CheckedPdf("[18 18 594 774]"));
  Write(Path("jobs/press.vqz"), ProfileFile("Press", "/13100 (3) /12011 (3) /12012 (595.276 841.89)"));
  const PlugHostResult r = RunPlugHost({"preflight", Path("jobs/checked.pdf"), Path("jobs/press.vqz")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string report = ReportPath(r);
  ASSERT_FALSE(report.empty()) << r.out;
  const std::string info = ToolOutput("pdfinfo '" + report + "' 2>&1");
  EXPECT_NE(info.find("Title:           Tarlemo Dorvane Report\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          Tarlemo Software\n"), std::string::npos) << info;
  int status = -1;
  ToolOutput("qpdf --check '" + report + "' 2>&1", &status);
  EXPECT_EQ(status, 0);
  ToolOutput("qpdf --qdf --object-streams=disable '" + report + "' '" + Path("qdf.pdf") + "' 2>&1");
  const std::string objects = FileBytes(Path("qdf.pdf"));
  for (const std::string& part : {std::string("/ReportDatabase"), std::string("/FileInfo"),
                                  "/DIPath (" + Path("jobs/checked.pdf") + ")", std::string("/Name (Press)")})
    EXPECT_NE(objects.find(part), std::string::npos) << part;

  std::filesystem::create_directories(Path("kept"));
  std::filesystem::copy_file(report, Path("kept/press report.pdf"));
  // The second result line: the trim box of page 2.
  Write(Path("later.txt"), "open \"" + Path("kept/press report.pdf") +
                               "\"\nclick 50 642\nviews\npanel navigator draw:" + Path("navigator.png") +
                               "\ndialogs\n");
  const PlugHostResult later = RunPlugHost({"run", Path("later.txt")});
  ASSERT_EQ(later.exitCode, 0) << later.out << later.err;
  EXPECT_NE(later.out.find("1. \"checked.pdf\"  page 2 of 2"), std::string::npos) << later.out;
  EXPECT_NE(later.out.find("panel dialog \"Tarlemo Dorvane Navigator Panel using Press\""), std::string::npos)
      << later.out;
  EXPECT_NE(later.out.find("TrimBox differs from the requested size"), std::string::npos) << later.out;
  EXPECT_EQ(later.out.find("This document is not checked"), std::string::npos) << later.out;
}

// A disk that fills once the report is written: its file cannot take the
// results and the document's information that the report opened with. The
// report is still shown and its path printed; plughost says what kept the
// file from taking them, and the file is the report as it was written,
// whole, nothing half-appended to it.
TEST_F(PlugHostPreflight, AReportFileThatCannotTakeItsResultsSaysWhy) {
  Write(Path("jobs/checked.pdf"), CheckedPdf("[18 18 594 774]"));
  Write(Path("jobs/press.vqz"), ProfileFile("Press", "/13100 (3) /12011 (3) /12012 (595.276 841.89)"));
  const std::vector<std::string> run = {"preflight", Path("jobs/checked.pdf"), Path("jobs/press.vqz")};
  const PlugHostResult whole = RunPlugHost(run);
  ASSERT_EQ(whole.exitCode, 0) << whole.out << whole.err;
  const std::string report = ReportPath(whole);
  const std::string kept = FileBytes(report);
  const size_t firstEnd = kept.find("%%EOF");
  ASSERT_NE(firstEnd, std::string::npos);
  ASSERT_LT(firstEnd + 1024, kept.size()) << "the results are appended to the report as written";
  std::filesystem::remove(report);

  const PlugHostResult r = RunPlugHost(run, static_cast<long long>((firstEnd + kept.size()) / 2));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(ReportPath(r), report);
  EXPECT_NE(r.err.find("plughost: preflight: the report was written, but its results and the document's "
                       "information could not be added to its file"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("File too large; the file is as it was"), std::string::npos) << r.err;
  const std::string written = FileBytes(report);
  EXPECT_EQ(written.find("%%EOF"), written.rfind("%%EOF"));
  int status = -1;
  ToolOutput("qpdf --check '" + report + "' 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(ToolOutput("pdftotext '" + report + "' - 2>/dev/null").find("Report for checked.pdf"), std::string::npos);
}

TEST_F(PlugHostPreflight, FilesNamedRelativeToTheWorkingFolderAreFound) {
  Write(Path("jobs/checked.pdf"), CheckedPdf("[18 18 594 774]"));
  Write(Path("jobs/fonts.vqz"), ProfileFile("Fonts", "/13100 (3)"));
  const auto relative = [&](const std::string& name) {
    return std::filesystem::relative(Path(name), std::filesystem::current_path()).string();
  };
  PlugHostResult r = RunPlugHost({"preflight", relative("jobs/checked.pdf"), relative("jobs/fonts.vqz")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(Text(ReportPath(r)).find("Error\nFont Helvetica is not embedded\n"), std::string::npos);
  // The report's links name the checked file from the report's folder, as
  // when it was named by its full path.
  const std::vector<GoToLink> links = GoToLinks(ReportPath(r), Path("qdf.pdf"));
  ASSERT_FALSE(links.empty());
  for (const GoToLink& link : links) EXPECT_EQ(link.file, "../jobs/checked.pdf");
  // A profile file that is not there is not made either.
  PlugHostResult missing = RunPlugHost({"preflight", relative("jobs/checked.pdf"), relative("jobs/none.vqz")});
  EXPECT_EQ(missing.exitCode, 1) << missing.out << missing.err;
  EXPECT_NE(missing.err.find("plughost: preflight: no such PDF Profile file"), std::string::npos) << missing.err;
  EXPECT_FALSE(std::filesystem::exists(Path("jobs/none.vqz")));
  // A document that cannot be opened: the host's reason, not its code.
  Write(Path("jobs/cut.pdf"), "%PDF-1.4\nnothing more");
  PlugHostResult cut = RunPlugHost({"preflight", Path("jobs/cut.pdf"), Path("jobs/fonts.vqz")});
  EXPECT_EQ(cut.exitCode, 1) << cut.out << cut.err;
  EXPECT_NE(cut.err.find("plughost: preflight: cannot open " + Path("jobs/cut.pdf") +
                         ": The file is damaged and could not be repaired. ("),
            std::string::npos)
      << cut.err;
}

TEST_F(PlugHostPreflight, ASessionChecksTheFrontDocumentAndTheReportOpensInFront) {
  Write(Path("jobs/checked.pdf"), CheckedPdf("[18 18 594 774]"));
  Write(Path("jobs/press.vqz"), ProfileFile("Press", "/13100 (3)"));
  Write(Path("jobs/session.txt"), "open " + Path("jobs/checked.pdf") + "\npreflight " + Path("jobs/press.vqz") +
                                      "\nviews\nsave " + Path("jobs/report.pdf") + "\n");
  PlugHostResult r = RunPlugHost({"run", Path("jobs/session.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string report = ReportPath(r);
  ASSERT_FALSE(report.empty()) << r.out;
  // The report is the front view, the checked document behind it.
  EXPECT_NE(r.out.find("1. \"Dorvane Report.pdf\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2. \"checked.pdf\""), std::string::npos) << r.out;
  EXPECT_NE(Text(Path("jobs/report.pdf")).find("Error\nFont Helvetica is not embedded\n"), std::string::npos);

  // Without a document there is nothing to run on; a list needs its file.
  for (const char* command : {"preflight", "runlist"}) {
    Write(Path("jobs/alone.txt"), std::string(command) + " " + Path("jobs/press.vqz") + "\n");
    PlugHostResult alone = RunPlugHost({"run", Path("jobs/alone.txt")});
    EXPECT_EQ(alone.exitCode, 1) << command;
    EXPECT_NE(alone.err.find(std::string(command) + ": no document is open"), std::string::npos) << alone.err;
    Write(Path("jobs/usage.txt"), "open " + Path("jobs/checked.pdf") + "\n" + command + "\n");
    PlugHostResult usage = RunPlugHost({"run", Path("jobs/usage.txt")});
    EXPECT_EQ(usage.exitCode, 2) << command;
    EXPECT_NE(usage.err.find(std::string("usage: ") + command), std::string::npos) << usage.err;
  }
}

TEST_F(PlugHostPreflight, ANamedProfileThatIsNoProfileFileIsRefused) {
  Write(Path("jobs/checked.pdf"), CheckedPdf("[18 18 594 774]"));
  PlugHostResult r = RunPlugHost({"preflight", Path("jobs/checked.pdf"), Path("jobs/checked.pdf")});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("plughost: preflight: not a PDF Profile file"), std::string::npos) << r.err;
  PlugHostResult usage = RunPlugHost({"preflight", Path("jobs/checked.pdf")});
  EXPECT_EQ(usage.exitCode, 2) << usage.err;
}
// The three artificial style checks of a profile run one after the other
// over the same pages: each finds its own style, page after page, whatever
// the one before it found. Page 1: Helvetica painted twice a fifth of a
// point apart (bold), slanted (italic) and stroked only (outline); page 2:
// Times filled and stroked in one colour (bold) and Helvetica upright and
// filled only (no style).
TEST_F(PlugHostPreflight, EachArtificialStyleCheckFindsItsStyleOnEveryPage) {
  const auto text = [](const std::string& font, const std::string& state, const std::string& matrix,
                       const std::string& words) {
    return "BT " + font + " 20 Tf " + state + " " + matrix + " Tm (" + words + ") Tj ET\n";
  };
  const std::string first = text("/F1", "0 g", "1 0 0 1 50 400", "Twice") +
                            text("/F1", "0 g", "1 0 0 1 50.2 400", "Twice") +
                            text("/F1", "0 g", "1 0 0.3 1 50 300", "Slanted") +
                            text("/F1", "0 G 1 Tr", "1 0 0 1 50 200", "Outline");
  const std::string second = text("/F2", "0 g 0 G 2 Tr", "1 0 0 1 50 400", "Heavy") +
                             text("/F1", "0 g", "1 0 0 1 50 300", "Plain");
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] /Resources << /Font << /F1 5 0 R "
                           "/F2 6 0 R >> >> /Contents ";
  Write(Path("jobs/checked.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                        page + "7 0 R >>", page + "8 0 R >>",
                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>", Stream("", first),
                        Stream("", second)}));
  Write(Path("jobs/styles.vqz"), ProfileFile("Styles", "/13110 (3) /13111 (3) /13112 (3)"));
  PlugHostResult r = RunPlugHost({"preflight", Path("jobs/checked.pdf"), Path("jobs/styles.vqz")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string report = Text(ReportPath(r));
  EXPECT_NE(report.find("Font Helvetica uses an artificial bold style\n"
                        "Font Times-Roman uses an artificial bold style\n"
                        "Font Helvetica uses an artificial italic style\n"
                        "Font Helvetica uses an artificial outline style\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("Font Times-Roman uses an artificial italic"), std::string::npos) << report;
  EXPECT_EQ(report.find("Font Times-Roman uses an artificial outline"), std::string::npos) << report;
}

// The Font Information table of a report on the pdfTeX manual Debian ships,
// judged by pdffonts: it lists each font the manual uses once, as embedded
// subsets of Type 1 fonts. The mark before each row is the icon of the row's
// link back to the checked document (the go-to link), which leads to a page
// where pdffonts finds that font; the table marks nothing else.
TEST_F(PlugHostPreflight, TheFontTableListsTheFontsPdffontsFindsEachLinkedToAPageThatUsesIt) {
  const std::string manual = "/usr/share/doc/libtasn1-doc/libtasn1.pdf";
  if (!std::filesystem::exists(manual)) GTEST_SKIP() << manual << " is not installed";
  std::filesystem::copy_file(manual, Path("jobs/libtasn1.pdf"));
  const auto fontsOf = [&](const std::string& pages) {
    std::map<std::string, std::string> fonts;  // name without its subset prefix -> "emb sub"
    std::istringstream out(ToolOutput("pdffonts " + pages + " '" + Path("jobs/libtasn1.pdf") + "' 2>/dev/null"));
    std::string line;
    for (int n = 0; std::getline(out, line); ++n) {
      std::istringstream fields(line);
      std::string name, type, subtype, encoding, emb, sub;
      if (n < 2 || !(fields >> name >> type >> subtype >> encoding >> emb >> sub)) continue;
      fonts[name.substr(name.find('+') + 1)] = emb + " " + sub;
    }
    return fonts;
  };
  const std::map<std::string, std::string> used = fontsOf("");
  ASSERT_FALSE(used.empty());
  Write(Path("jobs/press.vqz"),
        ProfileFile("Press", "/13100 (3) /14004 (3) /14005 (3) /12011 (3) /12012 (595.276 841.89)"));
  PlugHostResult r = RunPlugHost({"preflight", Path("jobs/libtasn1.pdf"), Path("jobs/press.vqz")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string report = ReportPath(r);
  // The report page of the font table.
  int page = 0;
  const int pages = std::stoi(ToolOutput("pdfinfo '" + report + "' | sed -n 's/^Pages: *//p'"));
  for (int p = 1; p <= pages && page == 0; ++p)
    if (ToolOutput("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + report + "' - 2>/dev/null")
            .find("Font Information") != std::string::npos)
      page = p;
  ASSERT_GT(page, 0);
  // Its rows: name, type, encoding, embedded as, subset.
  std::istringstream layout(ToolOutput("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                       " '" + report + "' - 2>/dev/null"));
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(layout, line)) {
    if (line.find("PostScript font name") != std::string::npos) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.find("Report for") != std::string::npos) break;
    std::istringstream fields(line);
    std::vector<std::string> row;
    for (std::string field; fields >> field;)
      if (static_cast<unsigned char>(field[0]) < 0x80) row.push_back(field);
    if (!row.empty()) rows.push_back(row);
  }
  std::set<std::string> listed;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 7u) << line;  // name, "Type 1", encoding, "Type 1", subset
    EXPECT_TRUE(listed.insert(row[0]).second) << row[0];
    ASSERT_TRUE(used.count(row[0])) << row[0];
    EXPECT_EQ(used.at(row[0]), "yes yes") << row[0];
    EXPECT_EQ(row[5], "1") << row[0];  // embedded as Type 1
    EXPECT_EQ(row[6], "yes") << row[0];
  }
  EXPECT_EQ(listed.size(), used.size());
  // One go-to link per row, top to bottom, each to a page using its font.
  const std::string pageObject =
      ToolOutput("qpdf --show-pages '" + report + "' | sed -n 's/^page " + std::to_string(page) + ": \\([0-9]*\\) 0 R/\\1/p'");
  std::vector<std::pair<int, int>> links;  // (top of the link's rectangle, page index of its destination)
  const std::string pageDict = ToolOutput("qpdf --show-object=" + std::to_string(std::stoi(pageObject)) + " '" + report + "'");
  const std::regex ref(R"((\d+) 0 R)");
  const size_t annotsAt = pageDict.find("/Annots [");
  ASSERT_NE(annotsAt, std::string::npos) << pageDict;
  const std::string list = pageDict.substr(annotsAt, pageDict.find(']', annotsAt) - annotsAt);
  for (std::sregex_iterator it(list.begin(), list.end(), ref), end; it != end; ++it) {
    const std::string annot = ToolOutput("qpdf --show-object=" + (*it)[1].str() + " '" + report + "'");
    std::smatch action, rect, dest;
    ASSERT_TRUE(std::regex_search(annot, action, std::regex(R"(/A (\d+) 0 R)"))) << annot;
    ASSERT_TRUE(std::regex_search(annot, rect, std::regex(R"(/Rect \[ \S+ \S+ \S+ (\S+) \])"))) << annot;
    const std::string target = ToolOutput("qpdf --show-object=" + action[1].str() + " '" + report + "'");
    ASSERT_TRUE(std::regex_search(target, dest, std::regex(R"(/D \[ (\d+) /FitR)"))) << target;
    links.push_back({std::stoi(rect[1].str()), std::stoi(dest[1].str())});
  }
  std::sort(links.begin(), links.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  ASSERT_EQ(links.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string p = std::to_string(links[i].second + 1);
    EXPECT_TRUE(fontsOf("-f " + p + " -l " + p).count(rows[i][0])) << rows[i][0] << " on page " << p;
  }
}
}  // namespace

// One form XObject whose squares take their fill colour from where it is
// drawn, drawn six times in red (RGB) and three times in black (CMYK) on
// three pages: the RGB check counts the squares of the red uses only, each
// use as often as the first, and links its line to the first.
TEST_F(PlugHostPreflight, AFormDrawnAgainIsCheckedInTheColoursOfEachUse) {
  const auto use = [](const std::string& color, int x) {
    return "q " + color + " 1 0 0 1 " + std::to_string(x) + " 0 cm /Fm Do Q\n";
  };
  const std::string red = "1 0 0 rg", black = "0 0 0 1 k";
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /XObject << /Fm 4 "
                           "0 R >> >> /Contents ";
  Write(Path("jobs/uses.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 6 0 R 8 0 R] /Count 3 >>",
                        page + "5 0 R >>",
                        Stream("/Type /XObject /Subtype /Form /BBox [0 0 40 40]", "10 10 5 5 re f 20 20 5 5 re f"),
                        Stream("", use(red, 0) + use(red, 50) + use(black, 100) + use(red, 150)), page + "7 0 R >>",
                        Stream("", use(black, 0) + use(red, 50) + use(red, 100)), page + "9 0 R >>",
                        Stream("", use(black, 0) + use(red, 50))}));
  Write(Path("jobs/rgb.vqz"), ProfileFile("RGB", "/14004 (3)"));
  PlugHostResult r = RunPlugHost({"preflight", Path("jobs/uses.pdf"), Path("jobs/rgb.vqz")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string report = Text(ReportPath(r));
  EXPECT_NE(report.find("RGB color is used for text and line art (12x)\n"), std::string::npos) << report;
  const std::vector<GoToLink> links = GoToLinks(ReportPath(r), Path("jobs/report.qdf"));
  ASSERT_FALSE(links.empty());
  EXPECT_EQ(links[0].page, 0);
}

// One form XObject (a line of Helvetica, not embedded, and an RGB square)
// drawn as it is, mirrored, doubled and half off the page on three pages:
// a session that checks the document twice gets the report a run of its
// own gets, both times (the pages' contents are let go between the runs and
// read again).
TEST_F(PlugHostPreflight, AFormDrawnOnManyPagesIsReportedAlikeByEachRunOfASession) {
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /XObject << /Fm 4 "
                           "0 R >> >> /Contents ";
  Write(Path("jobs/uses.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 6 0 R 8 0 R] /Count 3 >>",
                        page + "5 0 R >>",
                        Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 40] /Resources << /Font << /F1 10 0 R "
                               ">> >>",
                               "1 0 0 rg 0 0 10 10 re f 0 g BT /F1 12 Tf 15 2 Td (Form) Tj ET"),
                        Stream("", "q 1 0 0 1 20 20 cm /Fm Do Q q -1 0 0 1 200 100 cm /Fm Do Q"), page + "7 0 R >>",
                        Stream("", "q 2 0 0 2 20 20 cm /Fm Do Q q 1 0 0 1 250 200 cm /Fm Do Q"), page + "9 0 R >>",
                        Stream("", "q 1 0 0 1 20 20 cm /Fm Do Q q 0 1 -1 0 150 150 cm /Fm Do Q"),
                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"}));
  Write(Path("jobs/press.vqz"), ProfileFile("Fonts and RGB", "/13100 (3) /14004 (3)"));
  // The report's text without the lines that carry the time of the run.
  const auto results = [](const std::string& pdf) {
    return std::regex_replace(Text(pdf), std::regex(R"([^\n]*\d{1,2}[:.]\d{2}[:.]\d{2}[^\n]*\n)"), "");
  };
  const PlugHostResult alone = RunPlugHost({"preflight", Path("jobs/uses.pdf"), Path("jobs/press.vqz")});
  ASSERT_EQ(alone.exitCode, 0) << alone.out << alone.err;
  const std::string expected = results(ReportPath(alone));
  EXPECT_NE(expected.find("Font Helvetica is not embedded (6x)"), std::string::npos) << expected;
  EXPECT_NE(expected.find("RGB color is used for text and line art (6x)"), std::string::npos) << expected;

  Write(Path("jobs/twice.txt"), "open " + Path("jobs/uses.pdf") + "\npreflight " + Path("jobs/press.vqz") +
                                    "\nsave " + Path("jobs/first.pdf") + "\nclose discard\npreflight " +
                                    Path("jobs/press.vqz") + "\nsave " + Path("jobs/second.pdf") + "\n");
  const PlugHostResult twice = RunPlugHost({"run", Path("jobs/twice.txt")});
  ASSERT_EQ(twice.exitCode, 0) << twice.out << twice.err;
  EXPECT_EQ(results(Path("jobs/first.pdf")), expected);
  EXPECT_EQ(results(Path("jobs/second.pdf")), expected);
}
