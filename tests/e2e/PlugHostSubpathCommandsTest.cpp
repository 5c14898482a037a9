// Combine Subpaths and Split in Subpaths (the Compound Path menu's Make and
// Release) on paths picked with the select tool, through plughost: the
// saved page's content read back by qpdf, undone and redone.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {
constexpr const char* kMake = "menu KWEL:Dorvane_CompoundPathMake\n";
constexpr const char* kRelease = "menu KWEL:Dorvane_CompoundPathRelease\n";
constexpr const char* kSubpathUndo = "menu KWEL:Dorvane_Undo\n";
constexpr const char* kSubpathRedo = "menu KWEL:Dorvane_Redo\n";

// The sub-paths of the fixture, as the content writes them back.
// b1 alone is 30 points wide, the others 40.
constexpr const char* kA = "10 10 40 30 re";
constexpr const char* kB1 = "60 10 m 90 10 l 90 40 l h";
constexpr const char* kB2 = "100 10 m 140 10 l 140 40 l h";
constexpr const char* kC1 = "150 10 m 190 10 l 190 40 l h";

class SubpathCommandsRun : public PlugHostFolderTest {
 protected:
  void SetUp() override {
    PlugHostFolderTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // Path A (a rectangle), path B (two triangles b1 and b2) and path C
    // (one triangle), all filled blue.
    page_ = (dir_ / "paths.pdf").string();
    std::ofstream(page_, std::ios::binary) << HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << >> >>",
        StreamObject("", std::string("0 0 1 rg ") + kA + " f\n" + kB1 + " " + kB2 + " f\n" + kC1 + " f"),
    });
  }
  // Opens the page, picks with the select tool, runs the commands, saves;
  // the page's content as qpdf decodes it, on one line, each path's
  // sub-paths then its paint operator.
  std::string Content(const std::string& commands) {
    const std::string saved = (dir_ / ("saved" + std::to_string(++saves_) + ".pdf")).string();
    const PlugHostResult r = Run("open " + page_ + "\nbutton KWEL:Dorvane_ToolSelect\n" + commands + "save " + saved + "\n");
    EXPECT_EQ(r.exitCode, 0) << commands << r.out << r.err;
    std::string content = ToolOutput("qpdf --qdf --object-streams=disable '" + saved +
                                     "' - 2>/dev/null | awk '/^stream/{f=1;next}/^endstream/{f=0}f'");
    // The graphics state the write-back wraps round each path does not
    // matter here.
    content = std::regex_replace(content, std::regex(R"(q\s+/GS\d+ gs\s+|\s+Q\b|0 0 1 rg\s+)"), "");
    return std::regex_replace(std::regex_replace(content, std::regex(R"(\s+)"), " "), std::regex(R"(^ | $)"), "");
  }
  // The commands that run an Action List holding the one command (by its
  // type code) on the page, behind the selections given (none: the implied
  // one marks everything).
  std::string RunList(int typeCode, const std::string& selections = "") {
    const std::string list = (dir_ / ("list" + std::to_string(++lists_) + ".pdf")).string();
    std::ofstream(list, std::ios::binary) << ActionListFile(
        "paths", selections + "<< /100000 " + std::to_string(typeCode) + " /100001 2 /100003 true >>");
    return "runlist " + list + "\nactivate paths.pdf\n";
  }
  static std::string Path(std::initializer_list<const char*> subPaths) {
    std::string out;
    for (const char* s : subPaths) out += std::string(s) + " ";
    return out + "f";
  }

  std::string page_;
  int saves_ = 0;
  int lists_ = 0;
};
}  // namespace

// Every sub-path selected: B's and C's go in front of A's data, the later
// ones first, and B and C go; Undo brings the three paths back, Redo the
// combined one.
TEST_F(SubpathCommandsRun, CombineMergesIntoTheFirstPathAndIsUndoneAndRedone) {
  const std::string original = Path({kA}) + " " + Path({kB1, kB2}) + " " + Path({kC1});
  const std::string combined = Path({kC1, kB2, kB1, kA});
  const std::string all = std::string("menu SelectAll\n") + kMake;
  EXPECT_EQ(Content(""), original);
  EXPECT_EQ(Content(all), combined);
  EXPECT_EQ(Content(all + kSubpathUndo), original);
  EXPECT_EQ(Content(all + kSubpathUndo + kSubpathRedo), combined);
}

// Only b2 of B picked (with A): b2 alone moves into A, B keeps b1.
TEST_F(SubpathCommandsRun, CombineTakesOnlyThePickedSubpathOfALaterPath) {
  const std::string picked = std::string("click 15 20\nclick 125 15 shift\n") + kMake;
  EXPECT_EQ(Content(picked), Path({kB2, kA}) + " " + Path({kB1}) + " " + Path({kC1}));
  EXPECT_EQ(Content(picked + kSubpathUndo), Path({kA}) + " " + Path({kB1, kB2}) + " " + Path({kC1}));
}

// A click on b1 picks B; Release splits it into two paths in the
// sub-paths' order, where B stood.
TEST_F(SubpathCommandsRun, SplitPutsEachSubpathInAPathOfItsOwn) {
  const std::string split = std::string("click 85 15\n") + kRelease;
  const std::string apart = Path({kA}) + " " + Path({kB1}) + " " + Path({kB2}) + " " + Path({kC1});
  EXPECT_EQ(Content(split), apart);
  EXPECT_EQ(Content(split + kSubpathUndo), Path({kA}) + " " + Path({kB1, kB2}) + " " + Path({kC1}));
  EXPECT_EQ(Content(split + kSubpathUndo + kSubpathRedo), apart);
}

// Delete with one sub-path of B picked cuts it out of B, which keeps the
// other; with both picked B goes. Undo brings the sub-path back, Redo cuts
// it again.
TEST_F(SubpathCommandsRun, DeleteCutsAPickedSubpathOutOfItsPath) {
  const std::string original = Path({kA}) + " " + Path({kB1, kB2}) + " " + Path({kC1});
  const std::string cut = std::string("click 85 15\nkey Delete\n");
  const std::string withoutB1 = Path({kA}) + " " + Path({kB2}) + " " + Path({kC1});
  EXPECT_EQ(Content(cut), withoutB1);
  EXPECT_EQ(Content(cut + kSubpathUndo), original);
  EXPECT_EQ(Content(cut + kSubpathUndo + kSubpathRedo), withoutB1);
  EXPECT_EQ(Content("click 125 15\nclick 15 20 shift\nkey Delete\n"), Path({kB1}) + " " + Path({kC1}));
  EXPECT_EQ(Content("click 85 15\nclick 125 15 shift\nkey Delete\n"), Path({kA}) + " " + Path({kC1}));
}

// An Action List of each command works on what its selection marked (every
// path here), as the menu does on the selection: the same content, undone
// and redone.
TEST_F(SubpathCommandsRun, AnActionListCombinesAndSplitsTheMarkedPaths) {
  const std::string original = Path({kA}) + " " + Path({kB1, kB2}) + " " + Path({kC1});
  const std::string combined = Path({kC1, kB2, kB1, kA});
  const std::string combine = RunList(1085);
  EXPECT_EQ(Content(combine), combined);
  EXPECT_EQ(Content(combine + kSubpathUndo), original);
  EXPECT_EQ(Content(combine + kSubpathUndo + kSubpathRedo), combined);
  const std::string apart = Path({kA}) + " " + Path({kB1}) + " " + Path({kB2}) + " " + Path({kC1});
  const std::string split = RunList(1086);
  EXPECT_EQ(Content(split), apart);
  EXPECT_EQ(Content(split + kSubpathUndo), original);
  EXPECT_EQ(Content(split + kSubpathUndo + kSubpathRedo), apart);
}

// Behind a selection of the objects not 30 points wide, which marks b2 of B
// but not b1: b2 leaves B for A, which B keeps its place for, and the
// whole of C goes into A; Undo gives b2 back to B.
TEST_F(SubpathCommandsRun, AnActionListCombinesOnlyTheMarkedSubpathsOfAPath) {
  const std::string combine = RunList(1085, "<< /100000 2053 /100001 1 /100003 true /1 1 /2 4 /3 30 >> ");
  const std::string original = Path({kA}) + " " + Path({kB1, kB2}) + " " + Path({kC1});
  const std::string combined = Path({kC1, kB2, kA}) + " " + Path({kB1});
  EXPECT_EQ(Content(combine), combined);
  EXPECT_EQ(Content(combine + kSubpathUndo), original);
  EXPECT_EQ(Content(combine + kSubpathUndo + kSubpathRedo), combined);
}
