// Preflight runs through plughost with both plug-ins loaded: a PDF Profile
// file checks small PDFs written for it (a font that is not embedded, an
// RGB image, a trim box of the wrong size); the report PDF is read back with
// poppler and qpdf, and a report that cannot be written leaves nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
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

// A profile of the older settings format, as a profile file.
std::string ProfileFile(const std::string& name, const std::string& settings) {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo 4 0 R >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>", "<< /JobProfile 5 0 R >>",
                         "<< /Type /JobProfile /Creator /Dorvane /Version 1 /IDWithinDatabase 0 /Info 6 0 R "
                         "/Data 7 0 R >>",
                         "<< /Name (" + name + ") /Author (Tests) /Company (Tarlemo) /LastChanged (D:20261214080000Z) >>",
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
    if (i < 4) EXPECT_EQ(links[i].page, pages[i]) << i;
    EXPECT_TRUE(links[i].page == 0 || links[i].page == 1) << i;
    const std::filesystem::path target = std::filesystem::path(report).parent_path() / links[i].file;
    EXPECT_TRUE(std::filesystem::equivalent(target, Path("jobs/checked.pdf"))) << links[i].file;
  }
  // The profile's name, author and company head the file information.
  EXPECT_NE(text.find("Profile\nCreated by\nPress\nTests\nTarlemo\n"), std::string::npos) << text;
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

TEST_F(PlugHostPreflight, AReportThatCannotBeWrittenIsAnErrorAndLeavesNoFile) {
  Write(Path("jobs/checked.pdf"), CheckedPdf("[18 18 594 774]"));
  Write(Path("jobs/press.vqz"), ProfileFile("Press", "/13100 (3)"));
  // A first run makes the temporary folder; then a folder stands where the
  // report would go, so the report file cannot be written (whoever runs
  // the test, the superuser included).
  PlugHostResult first = RunPlugHost({"preflight", Path("jobs/checked.pdf"), Path("jobs/press.vqz")});
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  const std::string report = ReportPath(first);
  ASSERT_TRUE(std::filesystem::remove(report));
  std::filesystem::create_directory(report);
  Write(report + "/kept", "mine");
  PlugHostResult r = RunPlugHost({"preflight", Path("jobs/checked.pdf"), Path("jobs/press.vqz")});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("plughost: preflight: The report could not be created"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("report: "), std::string::npos) << r.out;
  // Nothing of a report was left, and what stood there is untouched.
  EXPECT_TRUE(std::filesystem::is_directory(report));
  EXPECT_EQ(Read(report + "/kept"), "mine");
  const std::filesystem::path folder = std::filesystem::path(report).parent_path();
  for (auto& e : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().find("xchg"), std::string::npos) << e.path();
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
  // A profile file that is not there is not made either.
  PlugHostResult missing = RunPlugHost({"preflight", relative("jobs/checked.pdf"), relative("jobs/none.vqz")});
  EXPECT_EQ(missing.exitCode, 1) << missing.out << missing.err;
  EXPECT_NE(missing.err.find("plughost: preflight: no such PDF Profile file"), std::string::npos) << missing.err;
  EXPECT_FALSE(std::filesystem::exists(Path("jobs/none.vqz")));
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
}  // namespace
