// A profile that fixes black text to overprint, run through plughost on a
// dvipdfmx file whose one figure (a form XObject with black text) is drawn
// twenty times: the uses the fix changes alike get one changed form, the
// uses drawn under a graphics state that already overprints keep a form of
// their own, the checks after the fix count every use, and Undo and Redo
// give the file back as it was and as fixed. Judged by qpdf, mutool and
// pdftoppm.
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
// Named: the unity build puts other tests' helpers beside these.
namespace sharedforms {
namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(DV_E2E_FIXTURES_DIR) + "/" + name; }

// Black text overprinted (the fix), and a check that reads every text in
// the forms after it: text smaller than 12 points is an error.
const char* const kFixAndCheck = "/1019 (1) /22005 (1) /22200 (1) /22102 (1) /22000 (1) /22001 (12) /22100 (1)";
const char* const kCheckOnly = "/1019 (1) /22000 (1) /22001 (12) /22100 (1)";

// The form XObjects each page draws, in the order its content draws them
// (one entry a use), by object number: the names of the page's XObject
// resources as mutool shows them, its content streams as qpdf decodes them.
std::vector<std::vector<int>> FormUses(const std::string& file) {
  std::vector<std::vector<int>> pages;
  const std::string shown = ToolOutput("qpdf --show-pages " + ShellQuoted(file) + " 2>/dev/null");
  const std::regex pageLine(R"(page (\d+): \d+ 0 R)"), contentLine(R"(^\s+(\d+) 0 R)");
  std::vector<std::vector<int>> contents;
  std::istringstream lines(shown);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, pageLine)) contents.emplace_back();
    else if (std::regex_search(line, m, contentLine) && !contents.empty()) contents.back().push_back(std::stoi(m[1]));
  }
  const std::regex entry(R"(/(\w+)\s+(\d+)\s+0\s+R)"), use(R"(/(\w+)\s+Do)");
  for (size_t page = 0; page < contents.size(); ++page) {
    std::map<std::string, int> names;
    const std::string xobjects = ToolOutput("mutool show " + ShellQuoted(file) + " pages/" + std::to_string(page + 1) +
                                            "/Resources/XObject 2>/dev/null");
    for (std::sregex_iterator it(xobjects.begin(), xobjects.end(), entry), end; it != end; ++it)
      names[(*it)[1]] = std::stoi((*it)[2]);
    std::string content;
    for (int object : contents[page])
      content += ToolOutput("qpdf --show-object=" + std::to_string(object) + " --filtered-stream-data " +
                            ShellQuoted(file) + " 2>/dev/null") + "\n";
    std::vector<int> uses;
    for (std::sregex_iterator it(content.begin(), content.end(), use), end; it != end; ++it) {
      const auto found = names.find((*it)[1]);
      uses.push_back(found == names.end() ? -1 : found->second);
    }
    pages.push_back(uses);
  }
  return pages;
}

// The ExtGState entries of a form's resources and its decoded content.
std::string FormStates(const std::string& file, int object) {
  return ToolOutput("mutool show " + ShellQuoted(file) + " " + std::to_string(object) + "/Resources/ExtGState 2>/dev/null");
}
std::string FormData(const std::string& file, int object) {
  return ToolOutput("qpdf --show-object=" + std::to_string(object) + " --filtered-stream-data " + ShellQuoted(file) +
                    " 2>/dev/null");
}

// Every page as pdftoppm renders it, as bytes.
std::vector<std::string> Pixels(const std::string& file, const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  ToolOutput("pdftoppm -r 36 " + ShellQuoted(file) + " " + ShellQuoted(folder + "/p") + " 2>/dev/null");
  std::vector<std::string> pages;
  std::set<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.insert(e.path());
  for (const fs::path& p : files) pages.push_back(FileBytes(p.string()));
  return pages;
}

// The report's line for text that is too small ("... (23x)").
std::string SmallTextLine(const std::string& out) {
  const std::string mark = "report: ";
  const size_t at = out.find(mark);
  if (at == std::string::npos) return {};
  const std::string report = out.substr(at + mark.size(), out.find('\n', at) - at - mark.size());
  const std::string text = ToolOutput("pdftotext " + ShellQuoted(report) + " - 2>/dev/null");
  const std::regex line(R"(Text point size [0-9.]+ is less than 12\.0[^\n]*)");
  std::smatch m;
  return std::regex_search(text, m, line) ? m.str() : std::string();
}

class PlugHostSharedFormFix : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    fs::create_directories(Path("jobs"));
    Write(Path("jobs/fix.vqz"), JobProfilePdf("Fix", kFixAndCheck));
    Write(Path("jobs/check.vqz"), JobProfilePdf("Check", kCheckOnly));
  }
  // Opens the source, preflights it, runs the menu items and saves it whole.
  PlugHostResult Session(const std::string& profile, const std::vector<std::string>& items, const std::string& saved) {
    std::string script = "open " + fSource + "\npreflight " + Path("jobs/" + profile) + "\nactivate " +
                         fs::path(fSource).filename().string() + "\n";
    for (const std::string& item : items) script += "menu " + item + "\n";
    if (!saved.empty()) script += "save " + saved + "\n";
    Write(Path("jobs/session.txt"), script);
    return RunPlugHost({"run", Path("jobs/session.txt")});
  }
  const std::string fSource = Fixture("dvipdfmx-figure-uses.pdf");
};

TEST_F(PlugHostSharedFormFix, AFixChangesAFormOnceForTheUsesItChangesAlike) {
  const std::vector<std::vector<int>> before = FormUses(fSource);
  ASSERT_EQ(before.size(), 3u);
  std::set<int> sourceForms;
  size_t uses = 0;
  for (const auto& page : before) {
    uses += page.size();
    sourceForms.insert(page.begin(), page.end());
  }
  ASSERT_EQ(sourceForms.size(), 1u);
  ASSERT_EQ(uses, 20u);
  const int sourceForm = *sourceForms.begin();
  // Page 1 draws its last two uses under a graphics state that overprints.
  const std::string overprinted = FormStates(fSource, sourceForm);
  ASSERT_EQ(overprinted.find("/op true"), std::string::npos) << overprinted;

  const std::string fixed = Path("jobs/fixed.pdf");
  const PlugHostResult run = Session("fix.vqz", {}, fixed);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(QpdfCheck(fixed), 0);
  const std::vector<std::vector<int>> after = FormUses(fixed);
  ASSERT_EQ(after.size(), before.size());
  // The uses the fix changed share one form, whose text overprints; the two
  // uses under the page's overprinting state (already overprinting, left as
  // they were) share another.
  std::set<int> changed, kept;
  for (size_t page = 0; page < after.size(); ++page) {
    ASSERT_EQ(after[page].size(), before[page].size()) << "page " << page + 1;
    for (size_t i = 0; i < after[page].size(); ++i) {
      const bool underState = page == 0 && i >= after[page].size() - 2;
      (underState ? kept : changed).insert(after[page][i]);
    }
  }
  ASSERT_EQ(changed.size(), 1u);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(*changed.begin(), *kept.begin());
  const std::string states = FormStates(fixed, *changed.begin());
  EXPECT_NE(states.find("/op true"), std::string::npos) << states;
  const std::string data = FormData(fixed, *changed.begin());
  EXPECT_TRUE(std::regex_search(data, std::regex(R"(/\w+ gs\s*BT)"))) << data;
  EXPECT_EQ(FormStates(fixed, *kept.begin()).find("/op true"), std::string::npos);
  // Overprint aside, the pages draw as before.
  EXPECT_EQ(Pixels(fixed, Path("px-fixed")), Pixels(fSource, Path("px-source")));

  // The check after the fix counts the text of every use, as the check alone does.
  const PlugHostResult alone = Session("check.vqz", {}, "");
  ASSERT_EQ(alone.exitCode, 0) << alone.out << alone.err;
  const std::string counted = SmallTextLine(run.out);
  EXPECT_FALSE(counted.empty()) << run.out;
  EXPECT_EQ(counted, SmallTextLine(alone.out));

  // Undo gives back the form the file had, drawn by every use; Redo the fix.
  const std::string undone = Path("jobs/undone.pdf");
  const PlugHostResult undo = Session("fix.vqz", {"KWEL:Dorvane_Undo"}, undone);
  ASSERT_EQ(undo.exitCode, 0) << undo.out << undo.err;
  EXPECT_EQ(QpdfCheck(undone), 0);
  const std::vector<std::vector<int>> restored = FormUses(undone);
  std::set<int> restoredForms;
  for (const auto& page : restored) restoredForms.insert(page.begin(), page.end());
  ASSERT_EQ(restoredForms.size(), 1u);
  EXPECT_EQ(FormData(undone, *restoredForms.begin()), FormData(fSource, sourceForm));
  EXPECT_EQ(FormStates(undone, *restoredForms.begin()), overprinted);
  EXPECT_EQ(Pixels(undone, Path("px-undone")), Pixels(fSource, Path("px-source")));

  const std::string redone = Path("jobs/redone.pdf");
  const PlugHostResult redo = Session("fix.vqz", {"KWEL:Dorvane_Undo", "KWEL:Dorvane_Redo"}, redone);
  ASSERT_EQ(redo.exitCode, 0) << redo.out << redo.err;
  std::set<int> redoneForms;
  for (const auto& page : FormUses(redone)) redoneForms.insert(page.begin(), page.end());
  EXPECT_EQ(redoneForms.size(), 2u);
  EXPECT_EQ(Pixels(redone, Path("px-redone")), Pixels(fSource, Path("px-source")));
}

}  // namespace sharedforms
}  // namespace
