// The documentation the Help menu opens, as the build installs it beside the
// main plug-in: the first start in a new profile opens the Quick Tour, Help ›
// Manual opens the manual, and a folder without them keeps the alert. What
// opened is saved through plughost and read by poppler, which must find the
// user's guide in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kTour = "Dorvane QuickTour.pdf";
constexpr const char* kManual = "Dorvane Manual.pdf";
constexpr const char* kMissing = "Documentation missing\n\nThe documentation file '";

// The headings of a page of the guide, as its Markdown writes them.
std::vector<std::string> Headings(const std::string& page) {
  std::ifstream in(std::string(DV_DOCS_DIR) + "/" + page);
  std::vector<std::string> found;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("# ", 0) == 0 || line.rfind("## ", 0) == 0) found.push_back(line.substr(line.find(' ') + 1));
  return found;
}

// The pages the manual is made of: the numbered links of the guide's index.
std::vector<std::string> ManualPages() {
  std::ifstream in(std::string(DV_DOCS_DIR) + "/README.md");
  std::vector<std::string> pages;
  static const std::regex kItem(R"(^\d+\. \[[^\]]*\]\(([a-z-]+\.md)\))");
  for (std::string line; std::getline(in, line);)
    if (std::smatch m; std::regex_search(line, m, kItem)) pages.push_back(m[1]);
  return pages;
}

// Poppler's text with its lines joined by blanks, so that a heading broken
// over two lines still reads as one.
std::string TextOf(const std::string& pdf) {
  std::string text = ToolOutput("pdftotext '" + pdf + "' - 2>/dev/null");
  for (char& c : text)
    if (c == '\n' || c == '\f') c = ' ';
  return std::regex_replace(text, std::regex(" +"), " ");
}

class PlugHostHelpDocumentation : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    plugins_ = fs::path(root_) / "plug_ins";
    MakePlugInFolder(plugins_, DV_CERTIFICATION_PLUGIN);
  }
  // The plug-in folder's "Documentation" with only the files named: a real
  // folder of links to the installed ones in place of the link to all.
  void KeepDocumentation(const std::vector<std::string>& kept) {
    const fs::path folder = plugins_ / "Dorvane" / "Documentation";
    fs::remove_all(folder);  // a link is removed, not followed
    fs::create_directories(folder);
    for (const std::string& name : kept)
      fs::create_symlink(fs::path(DV_PLUGINS_DIR) / "Dorvane" / "Documentation" / name, folder / name);
  }
  // A run of the script in the test's root as a user's start: the first
  // one in a new root, unless the root has started before.
  PlugHostResult Start(const std::string& script) {
    const std::string file = Path("script.txt");
    Write(file, script);
    return RunPlugHostAtFirstStart({"--plugins", plugins_.string(), "run", file});
  }
  fs::path plugins_;
};

// The installed files are the guide: the manual holds every page of the
// index in order (their headings), the tour the tour's page.
TEST_F(PlugHostHelpDocumentation, TheInstalledFilesAreTheGuide) {
  const std::string documentation = std::string(DV_PLUGINS_DIR) + "/Dorvane/Documentation/";
  const std::string tour = TextOf(documentation + kTour);
  for (const std::string& heading : Headings("quick-tour.md")) EXPECT_NE(tour.find(heading), std::string::npos) << heading;
  const std::string manual = TextOf(documentation + kManual);
  const std::vector<std::string> pages = ManualPages();
  ASSERT_GE(pages.size(), 8u);
  size_t at = 0;
  for (const std::string& page : pages)
    for (const std::string& heading : Headings(page)) {
      const size_t found = manual.find(heading, at);
      EXPECT_NE(found, std::string::npos) << page << ": " << heading;
      if (found != std::string::npos) at = found;
    }
  EXPECT_EQ(ToolOutput("qpdf --check '" + documentation + kManual + "' >/dev/null 2>&1; echo $?"), "0\n");
}

// The first start opens the Quick Tour in front, fitted to the window, and
// nothing else; the next start opens nothing. What opened, saved, is the
// tour.
TEST_F(PlugHostHelpDocumentation, TheFirstStartOpensTheQuickTourOnce) {
  const std::string saved = Path("tour.pdf");
  PlugHostResult r = Start("views\nsave " + saved + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find(kMissing), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1. \"" + std::string(kTour) + "\"  page 1 of "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("2. "), std::string::npos) << r.out;
  const std::string text = TextOf(saved);
  for (const std::string& heading : Headings("quick-tour.md")) EXPECT_NE(text.find(heading), std::string::npos) << heading;

  r = Start("views\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("no documents are open"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("alert ("), std::string::npos) << r.out;
}

// Help › Manual opens the manual, whatever the first start opened.
TEST_F(PlugHostHelpDocumentation, TheManualItemOpensTheManual) {
  const std::string saved = Path("manual.pdf");
  const PlugHostResult r = Start("menu KWEL:Dorvane_HelpManual\nviews\nsave " + saved + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("1. \"" + std::string(kManual) + "\"  page 1 of "), std::string::npos) << r.out;
  const std::string text = TextOf(saved);
  for (const std::string& page : ManualPages()) {
    const std::vector<std::string> headings = Headings(page);
    ASSERT_FALSE(headings.empty()) << page;
    EXPECT_NE(text.find(headings.front()), std::string::npos) << page;
  }
}

// A folder whose files were removed: the first start falls back to the
// manual, or says the tour is missing; the Manual item says the manual is.
TEST_F(PlugHostHelpDocumentation, AFolderWithoutTheFilesKeepsTheAlert) {
  const struct {
    const char* what;
    std::vector<std::string> kept;
    const char* script;
    const char* opened;   // the view in front, or none
    const char* missing;  // the file the alert names, or none
  } cases[] = {
      {"the tour removed: the first start opens the manual", {kManual}, "views\n", kManual, nullptr},
      {"both removed: the first start names the tour", {}, "views\n", nullptr, kTour},
      {"the manual removed: its item names it", {kTour}, "close discard\nmenu KWEL:Dorvane_HelpManual\nviews\n",
       nullptr, kManual},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Path("User"));
    KeepDocumentation(c.kept);
    const PlugHostResult r = Start(c.script);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    if (c.opened)
      EXPECT_NE(r.out.find("1. \"" + std::string(c.opened) + "\""), std::string::npos) << r.out;
    else
      EXPECT_NE(r.out.find("no documents are open"), std::string::npos) << r.out;
    if (c.missing)
      EXPECT_NE(r.out.find(kMissing + std::string(c.missing) + "' is missing"), std::string::npos) << r.out;
    else
      EXPECT_EQ(r.out.find(kMissing), std::string::npos) << r.out;
  }
}
}  // namespace
