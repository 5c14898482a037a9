// Duplicate, Hide Selection and Show All of the Edit menu as a user reaches
// them through plughost, both plug-ins loaded, on a tagged page written by
// LibreOffice (every object inside marked content). The saved files are
// judged by poppler and qpdf; what the page shows while objects are hidden
// is read from the wireframe view's frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

namespace {
class ShellHideRun : public PlugHostFolderTest {
 protected:
  void SetUp() override {
    PlugHostFolderTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    fs::copy_file(fs::path(DV_HOST_CORPUS_DIR) / "writer-tagged.pdf", Input());
  }
  void TearDown() override {
    unsetenv("DV_WIN_ROOT");
    PlugHostFolderTest::TearDown();
  }
  fs::path Input() const { return dir_ / "tagged.pdf"; }
  // Runs a script in a host of its own whose user preferences hold the
  // spot colour list with "Varnish" (overprint off) as its current entry.
  PlugHostResult RunFresh(const std::string& name, const std::string& script) {
    const fs::path root = dir_ / ("root-" + name);
    const fs::path prefs = root / "User" / "AppData" / "Roaming" / "Tarlemo Prefs Folder";
    fs::create_directories(prefs);
    const std::string text =
        "#BEGINPREFS\r\n\r\n\"CachedPrefs\"\r\n#BEGINDICT\r\n\"1000\" \"1\"\r\n\"1001\" \"0\"\r\n"
        "\"1002\" \"Varnish\"\r\n\"1003\" \"0\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : text) utf16 += std::string{c, '\0'};
    std::ofstream(prefs / "Dorvane.uprefs", std::ios::binary) << utf16;
    setenv("DV_WIN_ROOT", root.c_str(), 1);
    return Run(script);
  }
  // Runs an Action List file over the tagged page, as the list toolbar
  // does; the report's text as poppler reads it.
  std::string RunList(const std::string& actions) {
    const fs::path root = dir_ / "root-list";
    fs::create_directories(root);
    setenv("DV_WIN_ROOT", root.c_str(), 1);
    const fs::path list = dir_ / "list.pdf";
    std::ofstream(list, std::ios::binary) << ActionListFile("Varnish", actions);
    const PlugHostResult r =
        RunPlugHost({"--plugins", (dir_ / "plug_ins").string(), "runlist", Input().string(), list.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const size_t at = r.out.find("report: ");
    if (at == std::string::npos) return "";
    const std::string report = r.out.substr(at + 8, r.out.find('\n', at) - at - 8);
    return ToolOutput("pdftotext '" + report + "' - 2>/dev/null");
  }
  std::string Open() const { return "open " + Input().string() + "\nbutton KWEL:Dorvane_ToolSelect\n"; }
  // The page as poppler draws it: in colour, or in gray without smoothing
  // (so that a cover of exactly an object's shape hides every pixel of it).
  std::string Drawn(const fs::path& pdf, bool sharpGray = false) const {
    const std::string prefix = (dir_ / (pdf.stem().string() + (sharpGray ? "-gray" : "-colour"))).string();
    const std::string options = sharpGray ? "-gray -aa no -aaVector no" : "";
    if (std::system(("pdftoppm -r 72 " + options + " -singlefile '" + pdf.string() + "' '" + prefix + "' 2>/dev/null")
                        .c_str()) != 0)
      return "";
    return FileBytes(prefix + (sharpGray ? ".pgm" : ".ppm"));
  }
  // The pixels of a gray picture darker than mid-gray.
  static int DarkPixels(const std::string& pgm) {
    size_t at = 0;
    for (int field = 0; field < 4; ++field) at = pgm.find_first_of(" \n", at) + 1;
    int n = 0;
    for (size_t i = at; i < pgm.size(); ++i) n += static_cast<unsigned char>(pgm[i]) < 128 ? 1 : 0;
    return n;
  }
  // The file's objects written out plainly by qpdf.
  std::string Plain(const fs::path& pdf) const {
    const fs::path out = dir_ / (pdf.stem().string() + ".qdf");
    ToolOutput("qpdf --qdf --object-streams=disable '" + pdf.string() + "' '" + out.string() + "' 2>&1");
    return FileBytes(out.string());
  }
  static bool Checked(const fs::path& pdf) {
    int status = -1;
    ToolOutput("qpdf --check '" + pdf.string() + "' 2>&1", &status);
    return status == 0;
  }
  // The frames the wireframe view drew after the echo of `after`.
  static std::string FramesAfter(const std::string& out, const std::string& after) {
    const size_t start = out.find(after + "\n");
    const size_t end = start == std::string::npos ? start : out.find("shapes drawn over the page\n", start);
    if (end == std::string::npos) return "none found";
    std::string frames;
    size_t line = start + after.size() + 1;
    while (line < end) {
      const size_t next = out.find('\n', line);
      if (out.compare(line, 5, "line ") == 0) frames += out.substr(line, next - line + 1);
      line = next + 1;
    }
    return frames;
  }
};
}  // namespace

TEST_F(ShellHideRun, DuplicateCoversEveryObjectWithTheVarnishAndUndoAndRedoFollow) {
  const PlugHostResult varnished = RunFresh("varnish", Open() + "menu SelectAll\nmenu KWEL:Dorvane_Duplicate\n"
                                                                "save " + (dir_ / "varnished.pdf").string() + "\n");
  ASSERT_EQ(varnished.exitCode, 0) << varnished.out << varnished.err;
  const PlugHostResult undone = RunFresh(
      "undo", Open() + "menu SelectAll\nmenu KWEL:Dorvane_Duplicate\nmenu KWEL:Dorvane_Undo\n"
                       "save " + (dir_ / "undone.pdf").string() + "\nclose discard\n" +
                  Open() + "menu SelectAll\nmenu KWEL:Dorvane_Duplicate\nmenu KWEL:Dorvane_Undo\n"
                           "menu KWEL:Dorvane_Redo\nsave " + (dir_ / "redone.pdf").string() + "\n");
  ASSERT_EQ(undone.exitCode, 0) << undone.out << undone.err;
  for (const char* name : {"varnished.pdf", "undone.pdf", "redone.pdf"}) EXPECT_TRUE(Checked(dir_ / name)) << name;

  // The varnish plate covers exactly what the page paints: drawn without
  // smoothing, where the page was dark it is now the plate's alternate,
  // white.
  const std::string input = Drawn(Input(), true);
  ASSERT_GT(DarkPixels(input), 500);
  const std::string varnishedPage = Drawn(dir_ / "varnished.pdf", true);
  EXPECT_EQ(DarkPixels(varnishedPage), 0);
  EXPECT_THAT(Plain(dir_ / "varnished.pdf"), ContainsRegex("/Separation\\s+/Varnish"));
  // Undo gives the page back as it was; redo the varnished one.
  EXPECT_EQ(Drawn(dir_ / "undone.pdf"), Drawn(Input()));
  EXPECT_THAT(Plain(dir_ / "undone.pdf"), Not(HasSubstr("/Varnish")));
  EXPECT_EQ(Drawn(dir_ / "redone.pdf", true), varnishedPage);
  EXPECT_THAT(Plain(dir_ / "redone.pdf"), ContainsRegex("/Separation\\s+/Varnish"));
}

TEST_F(ShellHideRun, HiddenObjectsInsideMarkedContentLeaveThePageAndComeBackWhereTheyWere) {
  const fs::path saved = dir_ / "shown.pdf";
  const PlugHostResult r = RunFresh("hide", Open() +
                                                "button KWEL:Dorvane_View_Wireframe\n"
                                                "echo -- before\nfeedback\n"
                                                "menu SelectAll\nmenu KWEL:Dorvane_HideSelection\n"
                                                "echo -- hidden\nfeedback\nmenus Edit\n"
                                                "menu KWEL:Dorvane_ShowAll\n"
                                                "echo -- shown\nfeedback\n"
                                                "button KWEL:Dorvane_View_Wireframe\n"
                                                "save " + saved.string() + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The objects' frames are drawn in black, the clipping paths' (which
  // paint nothing and are not hidden) in purple.
  const std::string before = FramesAfter(r.out, "-- before");
  ASSERT_THAT(before, HasSubstr("#000000"));
  // Hidden, no object of the page is drawn.
  const std::string hidden = FramesAfter(r.out, "-- hidden");
  EXPECT_THAT(hidden, Not(HasSubstr("#000000")));
  EXPECT_THAT(hidden, HasSubstr("#7F007F"));
  EXPECT_THAT(r.out, HasSubstr("KWEL:Dorvane_ShowAll  \"Dorvane Show All\"  key S (12)\n"));
  // Shown again, each where it was.
  EXPECT_EQ(FramesAfter(r.out, "-- shown"), before);
  EXPECT_TRUE(Checked(saved));
  EXPECT_EQ(Drawn(saved), Drawn(Input()));
}

// Pasted copies are hidden, copies pasted after them are sent to the back
// (the page's objects are read anew after the move, and every other object
// moves up one place per copy), and Show All puts the hidden copies back
// where they were: the page is the one made without hiding anything.
TEST_F(ShellHideRun, ObjectsHiddenWhileOthersAreSentToTheBackComeBackInTheirOwnPlaces) {
  const std::string paste = Open() + "menu SelectAll\nmenu Copy\nmenu Paste\n";
  const PlugHostResult hidden =
      RunFresh("hidden", paste + "menu KWEL:Dorvane_HideSelection\nmenu Paste\nmenu KWEL:Dorvane_SendToBack\n"
                                 "menu KWEL:Dorvane_ShowAll\nsave " + (dir_ / "hidden.pdf").string() + "\n");
  ASSERT_EQ(hidden.exitCode, 0) << hidden.out << hidden.err;
  const PlugHostResult plain = RunFresh(
      "plain", paste + "menu Paste\nmenu KWEL:Dorvane_SendToBack\nsave " + (dir_ / "plain.pdf").string() + "\n");
  ASSERT_EQ(plain.exitCode, 0) << plain.out << plain.err;
  EXPECT_TRUE(Checked(dir_ / "hidden.pdf"));
  const std::string page = Drawn(dir_ / "plain.pdf");
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page, Drawn(Input()));
  EXPECT_EQ(Drawn(dir_ / "hidden.pdf"), page);
}

// Create Varnish kept in an Action List (type code 2060, the colourant
// under key 1, overprint under key 2) varnishes the page's objects and the
// report counts them.
TEST_F(ShellHideRun, AnActionListCreatesTheVarnishAndTheReportCountsIt) {
  const std::string report = RunList("<< /100000 2060 /100001 2 /100003 true /1 (Varnish) /2 true >>");
  EXPECT_THAT(report, HasSubstr("Report for tagged.pdf"));
  EXPECT_THAT(report, ContainsRegex("Fixed\n+Created varnish object \\([1-9][0-9]*x\\)"));
}
