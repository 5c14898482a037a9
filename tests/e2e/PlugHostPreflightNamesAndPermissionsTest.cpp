// Preflight through plughost with both plug-ins loaded, on real producers'
// files: the permission checks read what encrypted copies made by qpdf allow
// (AES-128 and AES-256 side by side, qpdf --show-encryption judging), and
// the font type check names Type 3 fonts that have no name of their own
// (Chromium's Skia writes them) by their resource name and object, as
// pdffonts and qpdf find them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/JobProfilePdf.h"
#include "tests/support/PdfToolChecks.h"
#include "tests/support/ToolOutput.h"

namespace {
namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(DV_E2E_FIXTURES_DIR) + "/" + name; }

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PlugHostPreflightNames : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    fs::create_directories(Path("jobs"));
  }
  // Preflights the file against the profile and answers the report's text
  // as pdftotext reads it.
  std::string ReportText(const std::string& file, const std::string& profile) {
    const PlugHostResult r = RunPlugHost({"preflight", file, profile});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string mark = "report: ";
    const size_t at = r.out.find(mark);
    if (at == std::string::npos) return {};
    const std::string report = r.out.substr(at + mark.size(), r.out.find('\n', at) - at - mark.size());
    int status = -1;
    const std::string text = ToolOutput("pdftotext " + ShellQuoted(report) + " - 2>/dev/null", &status);
    EXPECT_EQ(status, 0) << report;
    return text;
  }
};

// What each permission check reports when the file denies it, by the line
// qpdf --show-encryption writes for it.
struct PermissionLine {
  const char* qpdfLine;
  const char* operation;  // as the report line names it
};
const PermissionLine kPermissionLines[] = {
    {"print low resolution", "printing the document"},
    {"print high resolution", "high resolution printing"},
    {"modify other", "editing the document"},
    {"extract for any purpose", "copying or extracting contents"},
    {"modify annotations", "authoring form fields"},
    {"modify forms", "fill-in and sign form fields"},
    {"extract for accessibility", "accessibility"},
    {"modify document assembly", "document assembly"},
};

// Every permission of the profile's security category (printing, high
// resolution printing, editing, copying, annotating, filling in,
// accessibility, assembly) must be allowed (value 1), or must not (value 0);
// each is an error when the file says otherwise.
std::string EveryPermission(bool mustAllow) {
  std::string settings = "/1002 (1)";
  for (int key = 5005; key <= 5019; key += 2)
    settings += " /" + std::to_string(key) + " (1) /" + std::to_string(key + 1) + (mustAllow ? " (1)" : " (0)");
  return settings;
}

// Copies of a FOP document encrypted by qpdf with an empty user password and
// restricted permissions, in AES-128 and AES-256: with every permission
// required, each one the copy denies (as qpdf --show-encryption tells) gets
// its line, and no other; with every permission forbidden, each one it
// allows; whatever the key length. Among them a copy that denies
// high-resolution printing only and one that allows only accessibility.
TEST_F(PlugHostPreflightNames, PermissionsAreReadAsTheFileStatesThemForAes128AndAes256) {
  Write(Path("jobs/required.vqz"), JobProfilePdf("Required", EveryPermission(true)));
  Write(Path("jobs/forbidden.vqz"), JobProfilePdf("Forbidden", EveryPermission(false)));
  const char* const restrictions[] = {
      "--print=low",
      "--print=none --modify=none --extract=n",
      "--modify=annotate --extract=n",
      "--modify=form --assemble=n",
      "--modify=assembly --print=low",
      "--annotate=n --form=n --modify-other=n",
  };
  const std::string source = Fixture("fop-pages.pdf");
  for (const char* restriction : restrictions) {
    std::map<std::string, std::set<std::string>> linesByKey;
    for (const std::string bits : {"128 --use-aes=y", "256"}) {
      SCOPED_TRACE(std::string(restriction) + ", " + bits);
      const std::string copy = Path("jobs/secured.pdf");
      int status = -1;
      ToolOutput("qpdf --encrypt '' owner " + bits + " " + restriction + " -- " + ShellQuoted(source) + " " +
                     ShellQuoted(copy) + " 2>&1",
                 &status);
      ASSERT_EQ(status, 0);
      const std::string shown = ToolOutput("qpdf --show-encryption " + ShellQuoted(copy) + " 2>&1");
      std::set<std::string> denied, allowed;
      for (const PermissionLine& p : kPermissionLines) {
        const bool yes = shown.find(std::string(p.qpdfLine) + ": allowed") != std::string::npos;
        const bool no = shown.find(std::string(p.qpdfLine) + ": not allowed") != std::string::npos;
        ASSERT_NE(yes, no) << p.qpdfLine << "\n" << shown;
        (no ? denied : allowed).insert(std::string("Document security ") + (no ? "does not allow " : "allows ") +
                                       p.operation);
      }
      ASSERT_FALSE(denied.empty()) << shown;
      ASSERT_FALSE(allowed.empty()) << shown;
      for (const char* profile : {"jobs/required.vqz", "jobs/forbidden.vqz"}) {
        std::set<std::string> reported;
        for (const std::string& line : LinesOf(ReportText(copy, Path(profile))))
          if (line.starts_with("Document security")) reported.insert(line);
        EXPECT_EQ(reported, std::string(profile) == "jobs/required.vqz" ? denied : allowed) << profile << "\n" << shown;
        linesByKey[bits].insert(reported.begin(), reported.end());
      }
    }
    EXPECT_EQ(linesByKey["128 --use-aes=y"], linesByKey["256"]) << restriction;
  }
}

// A two-page Skia document whose eleven Type 3 fonts have no name: each is
// reported once (the two that show text on both pages too), named by the key
// its page's resources hold it under and by its object, in the result lines
// and in the report's font information alike.
TEST_F(PlugHostPreflightNames, Type3FontsWithoutANameAreNamedByTheirResourceAndObject) {
  const std::string file = Path("jobs/skia.pdf");
  fs::copy_file(Fixture("skia-type3-fonts.pdf"), file);
  const std::string bytes = FileBytes(file);
  Write(Path("jobs/type3.vqz"), JobProfilePdf("Type 3", "/1015 (1) /18002 (1) /2002 (1)"));
  const std::string text = ReportText(file, Path("jobs/type3.vqz"));
  EXPECT_EQ(text.find("Font  is"), std::string::npos) << text;
  // The Type 3 fonts pdffonts finds, by object number.
  std::set<std::string> expected;
  for (const std::string& line : LinesOf(ToolOutput("pdffonts " + ShellQuoted(file) + " 2>&1")))
    if (line.find("Type 3") != std::string::npos) {
      std::smatch m;
      ASSERT_TRUE(std::regex_search(line, m, std::regex(R"((\d+)\s+(\d+)\s*$)"))) << line;
      expected.insert(m[1].str() + " " + m[2].str());
    }
  ASSERT_EQ(expected.size(), 11u);
  // The keys the pages' resources hold them under, as qpdf reads them.
  std::map<std::string, std::string> keyOf;
  for (const std::string& page : LinesOf(ToolOutput("qpdf --show-pages " + ShellQuoted(file)))) {
    std::smatch m;
    if (!std::regex_search(page, m, std::regex(R"(^page \d+: (\d+) (\d+) R)"))) continue;
    const std::string dict = ToolOutput("qpdf --show-object=" + m[1].str() + " " + ShellQuoted(file));
    const std::regex entry(R"(/(F\d+) (\d+ \d+) R)");
    for (std::sregex_iterator it(dict.begin(), dict.end(), entry), end; it != end; ++it)
      keyOf[(*it)[2].str()] = (*it)[1].str();
  }
  std::set<std::string> reported;
  const std::regex line(R"(^Font (F\d+) \((\d+ \d+) R\) is a Type3 font(?: \(\d+x\))?$)");
  for (const std::string& l : LinesOf(text)) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    EXPECT_EQ(keyOf[m[2].str()], m[1].str()) << l;
    EXPECT_TRUE(reported.insert(m[2].str()).second) << l;
  }
  EXPECT_EQ(reported, expected) << text;
  // The font information: one row each, under the same name.
  std::set<std::string> described;
  for (const std::string& l : LinesOf(text)) {
    std::smatch m;
    if (std::regex_match(l, m, std::regex(R"(^F\d+ \((\d+ \d+) R\)$)"))) described.insert(m[1].str());
  }
  EXPECT_EQ(described, expected) << text;
  // The checked file keeps its bytes.
  EXPECT_EQ(FileBytes(file), bytes);
}
}  // namespace
