// The colour repository through plughost, with both plug-ins loaded: the
// Inspector's colour page saves the selected object's colour into the
// user's repository file, and a file that cannot be read is told, left as
// it is and tried again at the next save (the file judged with qpdf).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {
class PlugHostColorRepository : public WinRootTest {
 protected:
  std::string Repository() const { return Path("ProgramData/Tarlemo Prefs Folder/Dorvane 4 Color Repository.pdf"); }
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
  // The repository file in qpdf's normal form, streams uncompressed.
  std::string RepositoryText() {
    return ToolOutput("qpdf --qdf --object-streams=disable '" + Repository() + "' - 2>&1");
  }
};

// A blue and a red square; the blue one is selected and its colour saved
// twice under the names given, each save answering the alerts it brings.
std::string SaveTwice(const std::string& input, const std::string& firstAnswers, const std::string& secondAnswers) {
  const std::string save = "panel inspector 71116\n";
  return "open " + input + "\nmenu KWEL:Dorvane_ShowInspector\nbutton KWEL:Dorvane_ToolSelect\nclick 40 40\nidle\n" +
         firstAnswers + "dialog 70854:Brick,70851\n" + save + secondAnswers + "dialog 70854:Slate,70851\n" + save;
}
}  // namespace

TEST_F(PlugHostColorRepository, SavedColoursGoIntoTheFileAndAnUnreadableFileIsToldAndTriedAgain) {
  Write(Path("input.pdf"), HandWrittenPdf({
                               "<< /Type /Catalog /Pages 2 0 R >>",
                               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>",
                               StreamObject("", "0 0 1 rg 20 20 40 40 re f\n1 0 0 rg 120 20 40 40 re f\n"),
                           }));
  const std::string damaged = "%PDF-1.4\nthis is not a PDF body\n";
  struct Case {
    const char* name;
    bool damagedBefore;
    const char* firstAnswers;  // for the alerts of the first save
    const char* secondAnswers;
    std::vector<std::string> stored, notStored;
    int readFailures, writeFailures;
  } cases[] = {
      {"a new file", false, "", "", {"(Brick)", "(Slate)"}, {}, 0, 0},
      // Kept: the first save is refused and told; the second asks again and
      // replaces the file.
      {"a damaged file kept, then replaced", true, "answer No\n", "answer Yes\n", {"(Slate)"}, {"(Brick)"}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Repository());
    if (c.damagedBefore) Write(Repository(), damaged);
    const PlugHostResult first = RunScript(SaveTwice(Path("input.pdf"), c.firstAnswers, ""));
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    if (c.damagedBefore) {
      // Each save tried the file and could store nothing: the file is as
      // it was.
      EXPECT_EQ(Read(Repository()), damaged);
    }
    const PlugHostResult r =
        c.damagedBefore ? RunScript(SaveTwice(Path("input.pdf"), c.firstAnswers, c.secondAnswers)) : first;
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    auto count = [&](const std::string& text) {
      int n = 0;
      for (size_t at = r.out.find(text); at != std::string::npos; at = r.out.find(text, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("Could not read data from file"), c.readFailures) << r.out;
    EXPECT_EQ(count("Could not open file for writing"), c.writeFailures) << r.out;
    int status = -1;
    ToolOutput("qpdf --check '" + Repository() + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    const std::string text = RepositoryText();
    for (const std::string& name : c.stored) EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    for (const std::string& name : c.notStored) EXPECT_EQ(text.find(name), std::string::npos) << name;
    // The stored colour is the blue square's.
    EXPECT_NE(text.find("0 0 1 rg"), std::string::npos) << text;
  }
}
