// Preflight runs through plughost of small profiles of the current settings
// format: a page count, a page size and a document information entry are
// checked on small PDFs, and the report's result lines are read back with
// poppler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {
// A profile of the current settings format, as a profile file.
std::string ProfileFile(const std::string& settings) {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo 4 0 R >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>", "<< /JobProfile 5 0 R >>",
                         "<< /Type /JobProfile /Creator /Dorvane /Version 2 /IDWithinDatabase 0 /Info 6 0 R "
                         "/Data 7 0 R >>",
                         "<< /Name (Items) /Author (Tests) /Company (Tarlemo) /LastChanged (D:20261214080000Z) >>",
                         "<< " + settings + " >>"});
}

// Pages of the media box given, empty, with a title.
std::string CheckedPdf(int pages, const std::string& mediaBox, const std::string& title) {
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>"};
  for (int i = 0; i < pages; ++i) objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " >>");
  objects.push_back("<< /Title (" + title + ") /Producer (Hand) /CreationDate (D:20261214080000Z) >>");
  return HandWrittenPdf(objects, " /Info " + std::to_string(3 + pages) + " 0 R");
}

class PlugHostProfileItems : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    std::filesystem::create_directories(Path("jobs"));
  }
  // The report's text, one line per text run, blank lines left out.
  std::string RunText(const std::string& pdf, const std::string& settings) {
    Write(Path("jobs/checked.pdf"), pdf);
    Write(Path("jobs/items.vqz"), ProfileFile(settings));
    PlugHostResult r = RunPlugHost({"preflight", Path("jobs/checked.pdf"), Path("jobs/items.vqz")});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string mark = "report: ";
    const size_t at = r.out.find(mark);
    if (at == std::string::npos) return "<no report> " + r.out + r.err;
    const size_t end = r.out.find('\n', at);
    const std::string report = r.out.substr(at + mark.size(), end - at - mark.size());
    const std::string raw = ToolOutput("pdftotext '" + report + "' - 2>/dev/null");
    std::string text;
    size_t start = 0;
    while (start < raw.size()) {
      size_t stop = raw.find('\n', start);
      if (stop == std::string::npos) stop = raw.size();
      const std::string line = raw.substr(start, stop - start);
      if (line.find_first_not_of(" \f") != std::string::npos) text += line + "\n";
      start = stop + 1;
    }
    return text;
  }
};

// The page information category with "more than 1 page"; the page size
// category with A4 in the MediaBox; the title "is" Draft, as an error.
const std::string kSettings =
    "/1005 (1) /8003 (1) /8004 (0) /8005 (4) /8006 (1) /8101 (1) "
    "/1004 (1) /7003 (1) /7000 (0) /7004 (595.276) /7005 (841.89) /7202 (1) "
    "/1001 (1) /4000 (1) /4001 (0) /4002 (Draft) /4100 (1)";

TEST_F(PlugHostProfileItems, PageCountPageSizeAndTitleAreReported) {
  const std::string text = RunText(CheckedPdf(2, "[0 0 612 792]", "Draft of May"), kSettings);
  const std::string lines =
      "Severity\nDescription\nError\nError\nError\nError\n"
      "Number of pages more than 1\n"
      "Page size (612, 792) pt of page 1 is not equal to (595, 842) pt\n"
      "Page size (612, 792) pt of page 2 is not equal to (595, 842) pt\n"
      "Document Title info string contains: Draft\n"
      "Report for checked.pdf\n";
  EXPECT_NE(text.find(lines), std::string::npos) << text;
}

TEST_F(PlugHostProfileItems, ADocumentThatMeetsTheProfileHasNoErrorLines) {
  const std::string text = RunText(CheckedPdf(1, "[0 0 595.276 841.89]", "Final"), kSettings);
  EXPECT_EQ(text.find("Error\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Report for checked.pdf"), std::string::npos) << text;
}
// The page scaling category with its problem as a caution: a profile entry
// without settings of its own, so the check runs as its defaults make it
// (pages that use a scaling factor are reported). Judged on a page with a
// UserUnit and on one without.
TEST_F(PlugHostProfileItems, PageScalingIsReportedOnPagesThatUseAFactor) {
  const std::string settings = "/1033 (1) /34003 (1) /34101 (0)";
  const struct {
    const char* userUnit;
    bool reported;
  } cases[] = {{" /UserUnit 2", true}, {"", false}};
  for (const auto& c : cases) {
    const std::string pdf = HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300]" +
                                                std::string(c.userUnit) + " >>"});
    const std::string text = RunText(pdf, settings);
    EXPECT_EQ(text.find("Page scaling factor is used (1 x)") != std::string::npos, c.reported) << c.userUnit << text;
    EXPECT_EQ(text.find("No Errors or Warnings") != std::string::npos, !c.reported) << c.userUnit << text;
    EXPECT_EQ(text.find("not used"), std::string::npos) << c.userUnit << text;
  }
}
// The sizes of the text a page shows, in content order, as qpdf gives the
// page's content: the size of the "Tf" in force at each operator that shows
// text.
std::vector<double> ShownSizes(const std::string& pdf) {
  const std::string qdf = ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' - 2>/dev/null");
  const size_t page = qdf.find("%% Contents for page 1");
  const size_t start = qdf.find("stream\n", page);
  const size_t end = qdf.find("endstream", start);
  std::vector<double> sizes;
  if (page == std::string::npos || start == std::string::npos || end == std::string::npos) return sizes;
  const std::string content = qdf.substr(start + 7, end - start - 7);
  const std::string delimiters = "()[]<>/ \t\r\n";
  double last = 0, size = 0;
  for (size_t i = 0; i < content.size();) {
    const char c = content[i];
    if (c == '(') {  // a string, with nested parentheses and escapes
      int depth = 0;
      for (; i < content.size(); ++i) {
        if (content[i] == '\\') ++i;
        else if (content[i] == '(') ++depth;
        else if (content[i] == ')' && --depth == 0) break;
      }
      ++i;
      continue;
    }
    if (delimiters.find(c) != std::string::npos) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < content.size() && delimiters.find(content[j]) == std::string::npos) ++j;
    const std::string token = content.substr(i, j - i);
    if (i > 0 && content[i - 1] == '/') {
      // a name
    } else if (token == "Tf") {
      size = last;
    } else if (token == "Tj" || token == "TJ" || token == "'" || token == "\"") {
      sizes.push_back(size);
    } else if (token.find_first_not_of("0123456789.-") == std::string::npos) {
      last = std::stod(token);
    }
    i = j;
  }
  return sizes;
}

// A page as pdfTeX sets it, its sizes set with "Tf" under text matrices of
// scale 1, checked for small text at limits below, between and above its
// sizes, and at the whole size just above pdfTeX's 9.9626 pt; the sizes qpdf
// reads from the page decide which text is too small, and the line read
// back must say so: the size it shows below the limit it shows, each as
// near the true one as its decimals can be.
TEST_F(PlugHostProfileItems, SmallTextIsFoundAtTheSizesSetWithTf) {
  const std::string fixture = std::string(DV_E2E_FIXTURES_DIR) + "/pdftex-title-page.pdf";
  const std::vector<double> shown = ShownSizes(fixture);
  std::vector<double> sizes = shown;
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  ASSERT_EQ(sizes.size(), 3u);
  const auto between = [](double a, double b) { return std::round((a + b) * 5) / 10; };
  for (const double limit : {std::floor(sizes[0]) - 1, std::ceil(sizes[0]), between(sizes[0], sizes[1]),
                             between(sizes[1], sizes[2])}) {
    char limitText[32];
    std::snprintf(limitText, sizeof limitText, "%.1f", limit);
    const std::string text =
        RunText(FileBytes(fixture), "/1019 (1) /22000 (1) /22001 (" + std::string(limitText) + ") /22100 (0)");
    int count = 0;
    double latest = 0;
    for (double size : shown)
      if (size < limit - 0.01) ++count, latest = size;
    if (count == 0) {
      EXPECT_NE(text.find("No Errors or Warnings"), std::string::npos) << limitText << "\n" << text;
      EXPECT_EQ(text.find("Text point size"), std::string::npos) << limitText << "\n" << text;
      continue;
    }
    const std::regex line(R"(Text point size ([0-9]+\.([0-9]+)) is less than ([0-9]+\.[0-9]+) \(([0-9]+)x\))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, line)) << limitText << "\n" << text;
    const double size = std::stod(m[1].str()), said = std::stod(m[3].str());
    EXPECT_LT(size, said) << m[0];
    EXPECT_DOUBLE_EQ(said, limit) << m[0];
    EXPECT_LE(std::fabs(size - latest), 0.5 * std::pow(10.0, -static_cast<double>(m[2].length())) + 1e-9) << m[0];
    EXPECT_EQ(std::stoi(m[4].str()), count) << m[0];
  }
}

}  // namespace
