// The default Action List database through plughost: made at the plug-in's
// first start in the shared preferences folder, listed, judged by qpdf; a
// database file listed with ids, versions, locks and names; Action Lists
// imported, exported, duplicated and removed inside the plug-in; an Action
// List file run on a page.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/HeldMarker.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;

namespace {

class PlugHostActionLists : public WinRootTest {
 protected:
  std::string Database() const { return Path("ProgramData/Tarlemo Prefs Folder/Dorvane 4 ActionList DB.pdf"); }
  static int Check(const std::string& file) {
    return std::system(("qpdf --check '" + file + "' > /dev/null 2>&1").c_str());
  }
  // An Action List file of two lists, the first unlocked but still holding
  // a password, with one action of a type this program does not know.
  void WriteListFile(const std::string& file) {
    Write(file, HandWrittenPdf({
                    "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /ActionListDatabase [4 0 R 12 5 0 R] "
                    "/NextIDWithinDatabase 9 >> >> >>",
                    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                    "<< /Type /ActionList /Creator /Dorvane /Version 1 /IDWithinDatabase 3 /Info << /Name (Hairlines) "
                    "/Password (forgotten) /LockState false /LastChanged (D:20240102030405Z) >> "
                    "/Data [<< /100000 999999 /100001 2 >>] >>",
                    "<< /Type /ActionList /Creator /Dorvane /Version 1.5 /IDWithinDatabase 8 /Info << /Name "
                    "<FEFF00DC006E0069> /LockState true /Password (x) /LastChanged (D:20240102030405Z) >> >>",
                }));
  }
};

TEST_F(PlugHostActionLists, TheFirstStartMakesAnEmptyDefaultDatabase) {
  ASSERT_FALSE(fs::exists(Database()));
  PlugHostResult r = RunPlugHost({"actionlists"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Dorvane 4 ActionList DB.pdf\n0 Action Lists\n"), std::string::npos) << r.out;
  ASSERT_TRUE(fs::exists(Database()));
  EXPECT_EQ(Check(Database()), 0);
  const std::string bytes = Read(Database());
  r = RunPlugHost({"actionlists"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Read(Database()), bytes);
}

TEST_F(PlugHostActionLists, ListsIdsVersionsLocksAndNamesButNoPasswords) {
  const std::string file = Path("lists.pdf");
  WriteListFile(file);
  const std::string bytes = Read(file);
  PlugHostResult r = RunPlugHost({"actionlists", file});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("  id 3  version 1.0  unlocked  \"Hairlines\"\n"
                       "  id 8  version 1.500  locked  \"Üni\"\n"
                       "2 Action Lists\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("forgotten"), std::string::npos);
  EXPECT_EQ(Read(file), bytes);
  r = RunPlugHost({"actionlists", Path("missing.pdf")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(fs::exists(Path("missing.pdf")));
}

TEST_F(PlugHostActionLists, ImportExportDuplicateAndRemove) {
  const std::string source = Path("lists.pdf");
  WriteListFile(source);
  const std::string sourceBytes = Read(source);
  PlugHostResult r = RunPlugHost({"actionlists", "import", source});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("imported " + source + " as id 1\n"), std::string::npos) << r.out;
  EXPECT_EQ(Read(source), sourceBytes);  // the source is never written
  EXPECT_EQ(Check(Database()), 0);
  // A password that locked nothing does not travel into the database.
  EXPECT_EQ(Read(Database()).find("forgotten"), std::string::npos);

  const std::string exported = Path("Hairlines.pdf");
  r = RunPlugHost({"actionlists", "export", "1", exported});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("exported id 1 to " + exported), std::string::npos) << r.out;
  EXPECT_EQ(Check(exported), 0);
  r = RunPlugHost({"actionlists", exported});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("  id 0  version 1.0  unlocked  \"Hairlines\"\n1 Action List\n"), std::string::npos) << r.out;
  // The unknown action went along unchanged.
  EXPECT_NE(Read(exported).find("/100000 999999"), std::string::npos);

  r = RunPlugHost({"actionlists", "duplicate", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("duplicated id 1 as id 2\n"), std::string::npos) << r.out;
  r = RunPlugHost({"actionlists", "import", exported});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("as id 4\n"), std::string::npos) << r.out;
  r = RunPlugHost({"actionlists", "remove", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("removed id 1\n"), std::string::npos) << r.out;

  r = RunPlugHost({"actionlists"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("  id 2  version 1.0  unlocked  \"Hairlines\"\n"
                       "  id 4  version 1.0  unlocked  \"Hairlines\"\n"
                       "2 Action Lists\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Check(Database()), 0);
}

TEST_F(PlugHostActionLists, RefusedCommandsTellWhyAndChangeNothing) {
  RunPlugHost({"actionlists"});
  Write(Path("blank.pdf"), "");
  Write(Path("quoted.txt"), "\"Name\" \"not a list\"");
  Write(Path("old.pdf"), "an earlier export");
  const struct {
    std::vector<std::string> args;
    int exit;
    const char* says;
  } cases[] = {
      {{"actionlists", "import", Path("blank.pdf")}, 1, "not recognized as an Tarlemo Action List"},
      {{"actionlists", "import", Path("quoted.txt")}, 1, "not recognized as an Tarlemo Action List"},
      {{"actionlists", "import", Path("missing.pdf")}, 1, "missing.pdf does not exist"},
      {{"actionlists", "export", "7", Path("old.pdf")}, 1, "no Action List has this id"},
      {{"actionlists", "remove", "x"}, 2, "is not an Action List id"},
      {{"actionlists", "duplicate"}, 2, "usage: actionlists duplicate ID"},
      {{"actionlists", "remove", "0", Path("quoted.txt")}, 1, "the Action List database could not be opened"},
  };
  for (const auto& c : cases) {
    PlugHostResult r = RunPlugHost(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << c.args[1] << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(Read(Path("old.pdf")), "an earlier export");
  EXPECT_EQ(Read(Path("blank.pdf")), "");
  EXPECT_FALSE(fs::exists(Path("missing.pdf")));
  PlugHostResult r = RunPlugHost({"actionlists"});
  EXPECT_NE(r.out.find("0 Action Lists"), std::string::npos) << r.out;
}

TEST_F(PlugHostActionLists, ADatabaseAnotherProgramHoldsRefusesEditsButExports) {
  const std::string source = Path("lists.pdf");
  WriteListFile(source);
  PlugHostResult r = RunPlugHost({"actionlists", "import", source});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string before = Read(Database());
  HeldMarker other(Path("ProgramData/Tarlemo Prefs Folder"), "ActionDB");
  ASSERT_TRUE(other.Locked());
  ExpectRefused({{"actionlists", "import", source},
                 {"actionlists", "duplicate", "1"},
                 {"actionlists", "remove", "1"}},
                "The Action List database is currently in use by an other application.");
  EXPECT_EQ(Read(Database()), before);
  // An export is a file of its own, which the other program does not share.
  const std::string exported = Path("Hairlines.pdf");
  r = RunPlugHost({"actionlists", "export", "1", exported});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Check(exported), 0);
  r = RunPlugHost({"actionlists", exported});
  EXPECT_NE(r.out.find("  id 0  version 1.0  unlocked  \"Hairlines\"\n1 Action List\n"), std::string::npos) << r.out;
  // Once the other program is gone, edits are taken again.
  other.Release();
  r = RunPlugHost({"actionlists", "duplicate", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("duplicated id 1 as id 2\n"), std::string::npos) << r.out;
}

// An Action List that selects the lines of weight 1 (equal within 0.000016)
// and changes them to 3 points, run through plughost on a page of lines
// whose widths lie closer to 1 than one step of 16.16 fixed point; the saved
// page's widths are read back with qpdf.
TEST_F(PlugHostActionLists, SelectByLineWeightTellsWidthsApartAsTheyAreWritten) {
  const std::string data =
      "[<< /100000 1215 /100001 1 >> << /100000 1232 /100001 4 /100002 0 /1 3 /2 1.0 >> "
      "<< /100000 1217 /100001 1 >> << /100000 1010 /100001 2 /100003 true /1 3.0 >>]";
  Write(Path("weights.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /ActionListDatabase [4 0 R] "
                        "/NextIDWithinDatabase 4 >> >> >>",
                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                        "<< /Type /ActionList /Creator /Dorvane /Version 1 /IDWithinDatabase 3 /Info << /Name "
                        "(Weights) /LockState false /LastChanged (D:20240102030405Z) >> /Data " + data + " >>"}));
  const std::vector<std::string> widths = {"0.99999", "0.99998", "1", "1.00001", "1.00002", "1.000004"};
  std::string content;
  int y = 0;
  for (const std::string& w : widths) content += w + " w 10 " + std::to_string(y += 20) + " m 100 0 l S\n";
  Write(Path("lines.pdf"), HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
                                           "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                                               "endstream"}));
  Write(Path("weights.txt"), "open \"" + Path("lines.pdf") + "\"\nrunlist \"" + Path("weights.pdf") +
                                 "\"\nactivate lines.pdf\nsave \"" + Path("out.pdf") + "\"\n");
  PlugHostResult r = RunPlugHost({"run", Path("weights.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The widths of the saved page in content order.
  std::vector<std::string> saved;
  const std::string qdf = ToolOutput("qpdf --qdf --object-streams=disable '" + Path("out.pdf") + "' - 2>/dev/null");
  // (an unchanged line is written as it was read, its width on its line)
  const std::regex width("(?:^|[\\s])([0-9.]+) w\\s");
  for (std::sregex_iterator it(qdf.begin(), qdf.end(), width), end; it != end; ++it) saved.push_back((*it)[1].str());
  // The third and fourth lines, one after the other, share the width set once.
  EXPECT_EQ(saved, (std::vector<std::string>{"3", "0.99998", "3", "1.00002", "3"})) << qdf;
}

// A run from the command line saves the corrected document where the user
// says: to a new path, or over the file itself only when asked; without
// either the file is left as it was. Pages are counted by qpdf and the
// saved text read by pdftotext.
TEST_F(PlugHostActionLists, ARunSavesTheCorrectedDocumentWhereTheUserSays) {
  auto page = [](const std::string& text) {
    const std::string data = "BT /F1 24 Tf 72 700 Td (" + text + ") Tj ET";
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  // Three pages, the second blank.
  const std::string document = HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 6 0 R /Resources << /Font << /F1 8 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 7 0 R /Resources << /Font << /F1 8 0 R >> >> >>",
      page("Page one"), page("Page three"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  Write(Path("blank.pdf"), ActionListFile("Drop blank pages", "<< /100000 1043 /100001 2 /100003 true >>"));
  auto pages = [](const std::string& file) { return ToolOutput("qpdf --show-npages '" + file + "' 2>&1"); };
  Write(Path("doc.pdf"), document);
  Write(Path("out.pdf"), "an older file at the path");

  // Unsaved: the file stays as it was.
  PlugHostResult r = RunPlugHost({"runlist", Path("doc.pdf"), Path("blank.pdf")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("saved: "), std::string::npos) << r.out;
  EXPECT_EQ(Read(Path("doc.pdf")), document);

  // To a new path, over the file that stood there.
  r = RunPlugHost({"runlist", Path("doc.pdf"), Path("blank.pdf"), "--save", Path("out.pdf")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("saved: " + Path("out.pdf") + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(Check(Path("out.pdf")), 0);
  EXPECT_EQ(pages(Path("out.pdf")), "2\n");
  const std::string text = ToolOutput("pdftotext '" + Path("out.pdf") + "' - 2>/dev/null");
  EXPECT_NE(text.find("Page one"), std::string::npos) << text;
  EXPECT_NE(text.find("Page three"), std::string::npos) << text;
  EXPECT_EQ(Read(Path("doc.pdf")), document);
  // No file is left beside it.
  for (const auto& entry : fs::directory_iterator(Path("")))
    EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos) << entry.path();

  // --save never names the input; the input is replaced only by --in-place.
  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"runlist", Path("doc.pdf"), Path("blank.pdf"), "--save", Path("doc.pdf")},
        {"runlist", Path("doc.pdf"), Path("blank.pdf"), "--save", Path("./doc.pdf")},
        {"runlist", Path("doc.pdf"), Path("blank.pdf"), "--save"},
        {"runlist", Path("doc.pdf"), Path("blank.pdf"), "--save", Path("a.pdf"), "--in-place"}}) {
    r = RunPlugHost(refused);
    EXPECT_EQ(r.exitCode, 2) << refused.back() << r.out << r.err;
    EXPECT_EQ(Read(Path("doc.pdf")), document);
  }
  EXPECT_FALSE(fs::exists(Path("a.pdf")));
  r = RunPlugHost({"runlist", Path("doc.pdf"), Path("blank.pdf"), "--in-place"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Check(Path("doc.pdf")), 0);
  EXPECT_EQ(pages(Path("doc.pdf")), "2\n");
  // A file no one may write is not replaced, however it is corrected.
  const std::string corrected = Read(Path("doc.pdf"));
  fs::permissions(Path("doc.pdf"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  r = RunPlugHost({"runlist", Path("doc.pdf"), Path("blank.pdf"), "--in-place"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("plughost: runlist: cannot save " + Path("doc.pdf") +
                       ": The document could not be saved. The file is read-only. (its permissions let no one "
                       "write it)\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Read(Path("doc.pdf")), corrected);
  EXPECT_EQ(fs::status(Path("doc.pdf")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  // A path that cannot be written: the reason, exit 1, nothing made.
  r = RunPlugHost({"runlist", Path("out.pdf"), Path("blank.pdf"), "--save", Path("missing/folder/new.pdf")});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("plughost: runlist: cannot save " + Path("missing/folder/new.pdf") + ": "), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(Path("missing")));
}
}  // namespace

// A run from the command line is checked as the toolbar and the panels check
// theirs: a list with a selection this build does not know, with broken OR
// logic or with an incomplete action (the alert names its line and cause) is
// refused with their alert and nothing is saved; a list with an unknown
// change runs once the user agrees. Poppler draws the pages.
TEST_F(PlugHostActionLists, ARunFromTheCommandLineIsCheckedAsEveryOtherRun) {
  const std::string rotate = EnabledAction(2057, "/1 90");
  const struct {
    const char* name;
    std::string actions;
    const char* alert;
    bool runs;
  } cases[] = {
      {"an unknown selection", "<< /100000 9999 /100001 1 /100003 true >> " + rotate,
       "The unknown actions include selections - executing this Action List is not possible.", false},
      {"broken OR logic", "<< /100000 1216 /100001 1 /100003 true >> " + rotate,
       "This Action List has an incorrect syntax.", false},
      {"an unknown change", "<< /100000 9997 /100001 2 /100003 true >> " + rotate,
       "The unknown actions are changes - executing the Action List is possible", true},
      // An incomplete action: the alert names its line and what it lacks.
      {"Tag with ICC profile set to None", rotate + " " + EnabledAction(2066, "/1 2"),
       "(Line 2: No ICC profile selected)", false},
      {"Add Page Number without a sample", rotate + " " + EnabledAction(2015), "(Line 2: No sample was grabbed)",
       false},
      {"Change Transparency with nothing set", EnabledAction(3124) + " " + rotate, "(Line 1: Action has no effect)",
       false},
  };
  const std::string content = "q 1 0 0 rg 50 50 200 40 re f Q";
  const std::string document =
      HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>",
                      StreamObject("", content)});
  Write(Path("doc.pdf"), document);
  auto render = [this](const std::string& pdf) {
    ToolOutput("pdftoppm -r 36 -gray -singlefile '" + pdf + "' '" + Path("render") + "' 2>&1");
    return Read(Path("render.pgm"));
  };
  const std::string original = render(Path("doc.pdf"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Path("out.pdf"));
    Write(Path("list.pdf"), ActionListFile("Checked", c.actions));
    const PlugHostResult r = RunPlugHost({"runlist", Path("doc.pdf"), Path("list.pdf"), "--save", Path("out.pdf")});
    EXPECT_NE(r.out.find(c.alert), std::string::npos) << r.out;
    EXPECT_EQ(Read(Path("doc.pdf")), document);
    if (!c.runs) {
      EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
      EXPECT_NE(r.err.find("plughost: runlist: the Action List was not run"), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(Path("out.pdf")));
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Check(Path("out.pdf")), 0);
    EXPECT_NE(render(Path("out.pdf")), original);
  }
}
