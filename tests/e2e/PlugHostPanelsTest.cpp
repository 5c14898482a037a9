// The PDF Profile and Action List control panels through plughost, as a user
// works with the floating windows: opened from their menu items, a profile
// run on the front document with its report read by pdftotext, profiles
// managed and locked, damaged databases, and an Action List run as one edit
// that Undo takes back, the pages judged by pdftoppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;

namespace {

// Three pages, the second one blank; the others carry text in Helvetica
// (not embedded), the first under a cm, the third with an RGB fill.
std::string ThreePages() {
  const std::string first = "q 1 0 0 1 72 0 cm BT /F1 24 Tf 28 700 Td (Page one) Tj ET Q";
  const std::string third = "0 0.5 1 rg BT /F1 18 Tf 100 700 Td (Page three) Tj ET";
  auto stream = [](const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 6 0 R /Resources << /Font << /F1 8 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /TrimBox [0 0 200 120] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 7 0 R /Resources << /Font << /F1 8 0 R >> >> >>",
      stream(first),
      stream(third),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

class PlugHostPanels : public WinRootTest {
 protected:
  std::string Prefs(const std::string& name) const { return Path("ProgramData/Tarlemo Prefs Folder/" + name); }
  std::string ProfileDatabase() const { return Prefs("Dorvane 4 Profiles DB.pdf"); }
  std::string ActionListDatabase() const { return Prefs("Dorvane 4 ActionList DB.pdf"); }
  std::string Report() const { return Path("Temp/Dorvane Report.pdf"); }

  // The sample profile (fonts, RGB, trim size) in the default database.
  void ImportSampleProfile() {
    const PlugHostResult r = RunPlugHost({"profiles", "import", DV_SAMPLES_DIR "/press-check.vqz"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
  // The default database's listing: one line per profile or list.
  std::string Listing(const char* kind) { return RunPlugHost({kind}).out; }
  static bool QpdfAccepts(const std::string& pdf) {
    int status = -1;
    ToolOutput("qpdf --check '" + pdf + "' 2>&1", &status);
    return status == 0;
  }
  // Each page drawn in gray at 36 dpi by poppler.
  std::vector<std::string> Render(const std::string& pdf) {
    const std::string folder = Path("render-" + std::to_string(++renders_));
    fs::create_directories(folder);
    ToolOutput("pdftoppm -r 36 -gray '" + pdf + "' '" + folder + "/p' 2>&1");
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> pages;
    for (const std::string& f : files) pages.push_back(Read(f));
    return pages;
  }
  int renders_ = 0;
};

TEST_F(PlugHostPanels, TheChosenProfileChecksThePagesChosenAndWritesTheReport) {
  ImportSampleProfile();
  Write(Path("doc.pdf"), ThreePages());
  // Pages in either order, numbers beyond the document clamped.
  const struct {
    const char* steps;
    const char* range;
    bool trimBoxChecked;  // page 2 has the trim box of another size
  } cases[] = {
      {"4005=0,50", "1-3", true},
      {"4005=0,33,35:3,37:2,50", "2-3", true},
      {"4005=0,33,35:3,37:99,50", "3-3", false},
      {"4005=0,33,35:0,37:1,50", "1-1", false},
  };
  for (const auto& c : cases) {
    fs::remove(Report());
    const PlugHostResult r = RunScript("open " + Path("doc.pdf") +
                                       "\nmenu KWEL:Dorvane_ShowPreflightControlPanel\npanel profiles " + c.steps +
                                       "\nviews\n");
    ASSERT_EQ(r.exitCode, 0) << c.steps << r.out << r.err;
    // The report opens in front of the document.
    EXPECT_NE(r.out.find("1. \"Dorvane Report.pdf\""), std::string::npos) << c.steps << r.out;
    const std::string text = ToolOutput("pdftotext -layout '" + Report() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Press check: fonts, RGB, trim size"), std::string::npos) << c.steps << text;
    EXPECT_NE(text.find("Font Helvetica is not embedded"), std::string::npos) << c.steps << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Page Range +" + std::string(c.range) + "\n"))) << c.steps << text;
    EXPECT_EQ(text.find("TrimBox size (200, 120) pt of page 2") != std::string::npos, c.trimBoxChecked)
        << c.steps << text;
  }
  // The chosen profile is remembered for the next session.
  const PlugHostResult r = RunScript("open " + Path("doc.pdf") +
                                     "\nmenu KWEL:Dorvane_ShowPreflightControlPanel\npanel profiles draw:" +
                                     Path("panel.png") + "\ndialogs\n");
  EXPECT_NE(r.out.find("  22: Press check: fonts, RGB, trim size\n"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::file_size(Path("panel.png")) > 0);
}

TEST_F(PlugHostPanels, WithoutAProfileOrADocumentNothingRuns) {
  Write(Path("doc.pdf"), ThreePages());
  // No document first, then no profile: the button takes no press, and the
  // script that pressed it fails there.
  for (const std::string& before : {std::string(), "open " + Path("doc.pdf") + "\n"}) {
    const PlugHostResult r =
        RunScript(before + "menu KWEL:Dorvane_ShowPreflightControlPanel\npanel profiles 50\necho not reached\n");
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    const std::string line = before.empty() ? ":2:" : ":3:";
    EXPECT_NE(r.err.find(line + " panel: step 50: the control is disabled\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("not reached"), std::string::npos) << r.out;
  }
  EXPECT_FALSE(fs::exists(Report()));
}

TEST_F(PlugHostPanels, ProfilesAreDuplicatedRenamedExportedImportedAndRemoved) {
  ImportSampleProfile();
  const std::string exported = Path("exported.vqz");
  const PlugHostResult r = RunScript(
      "menu KWEL:Dorvane_ShowPreflightControlPanel\n"
      "panel profiles 4005=0,4010=1,63\n"
      "panel profiles \"11:Proof of press,21:Ann,31:Acme\"\n"
      "panel profiles 4010=2,\"11:For the press\"\n"
      "answer OK\n"
      "dialog " + exported + "\n"
      "panel profiles 4010=1,65\n"
      "panel profiles 4005=0\n"
      "answer Yes\n"
      "panel profiles 62\n"
      "dialog " + exported + "\n"
      "panel profiles 64,draw:" + Path("managing.png") + "\n"
      "alerts\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  // The original went; the renamed copy stays and came back once more
  // through its exported file.
  EXPECT_NE(Listing("profiles").find("  id 1  version 1.0  unlocked  \"Proof of press\"\n"
                                     "  id 2  version 1.0  unlocked  \"Proof of press\"\n"
                                     "2 profiles\n"),
            std::string::npos)
      << Listing("profiles");
  EXPECT_TRUE(QpdfAccepts(ProfileDatabase()));
  // The exported file checks the document as the panel's profile does.
  Write(Path("doc.pdf"), ThreePages());
  const PlugHostResult run = RunPlugHost({"preflight", Path("doc.pdf"), exported});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string text = ToolOutput("pdftotext -layout '" + Report() + "' - 2>/dev/null");
  EXPECT_NE(text.find("Proof of"), std::string::npos) << text;
  EXPECT_NE(text.find("Ann"), std::string::npos) << text;
  EXPECT_NE(text.find("Acme"), std::string::npos) << text;
  // Export asked first, as the profile had no password; Remove asked too.
  EXPECT_NE(r.out.find("PDF Profile has no password"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Are you sure you want to remove this Tarlemo PDF Profile?"), std::string::npos) << r.out;
}

TEST_F(PlugHostPanels, ALockedProfileTakesNoEditsUntilItsPasswordIsTyped) {
  ImportSampleProfile();
  const std::string lockScript =
      "menu KWEL:Dorvane_ShowPreflightControlPanel\n"
      "dialog \"2:secret,4\"\n"
      "panel profiles 4005=0,4010=1,41\n";
  PlugHostResult r = RunScript(lockScript + "panel profiles \"61,11:Other,63\"\n");
  // Edit and the name are refused, which fails the step; Duplicate is not.
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find(":4: panel: step 61: the control is disabled\nplughost: " + Path("script.txt") +
                       ":4: panel: step 11:Other: the control is disabled\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(Listing("profiles").find("  id 0  version 1.0  locked  \"Press check: fonts, RGB, trim size\"\n"
                                     "  id 1  version 1.0  locked  \"Copy of Press check: fonts, RGB, trim size\"\n"),
            std::string::npos)
      << Listing("profiles");
  // A wrong password is told and asked again; Cancel leaves the lock.
  r = RunScript(
      "menu KWEL:Dorvane_ShowPreflightControlPanel\n"
      "dialog \"2:wrong,4\"\ndialog 3\ndialog 3\n"
      "panel profiles 4005=0,4010=1,41\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("modal dialog \"Incorrect Password\""), std::string::npos) << r.out;
  EXPECT_NE(Listing("profiles").find("  id 0  version 1.0  locked"), std::string::npos);
  // The right one unlocks it.
  r = RunScript(
      "menu KWEL:Dorvane_ShowPreflightControlPanel\n"
      "dialog \"2:secret,4\"\n"
      "panel profiles 4005=0,4010=1,41,\"11:Open again\"\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  EXPECT_NE(Listing("profiles").find("  id 0  version 1.0  unlocked  \"Open again\"\n"), std::string::npos)
      << Listing("profiles");
}

TEST_F(PlugHostPanels, ANewProfileStartsFromATemplateAndGoesWhenTheEditorIsCancelled) {
  // A fresh installation has the sample profile as its template.
  ASSERT_EQ(RunPlugHost({"profiles"}).exitCode, 0);
  EXPECT_EQ(Read(Prefs("PDF Profile Templates/press-check.vqz")), Read(DV_SAMPLES_DIR "/press-check.vqz"));
  const std::string open = "menu KWEL:Dorvane_ShowPreflightControlPanel\n"
                           "dialog 210003=0,draw:" + Path("template.png") + ",210001\n";
  // The template is an old profile: upgraded, then edited; Cancel keeps
  // nothing.
  PlugHostResult r = RunScript(open + "answer OK\ndialog close\npanel profiles 4010=1,60\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(Listing("profiles").find("\n0 profiles\n"), std::string::npos) << Listing("profiles");
  r = RunScript(open + "answer OK\npanel profiles 4010=1,60\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(Listing("profiles").find("version 2.0  unlocked  \"New Press check: fonts, RGB, trim size\"\n1 profile\n"),
            std::string::npos)
      << Listing("profiles");
  EXPECT_TRUE(QpdfAccepts(ProfileDatabase()));
  EXPECT_TRUE(fs::file_size(Path("template.png")) > 0);
  // A template the user removed stays removed: with none, New has nothing
  // to start from and its OK takes no press.
  fs::remove(Prefs("PDF Profile Templates/press-check.vqz"));
  r = RunScript(open + "panel profiles 4010=1,60\n");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("panel: step 210001: the control is disabled"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Prefs("PDF Profile Templates/press-check.vqz")));
}

TEST_F(PlugHostPanels, DamagedDatabasesGiveAClearErrorAndLoseNothing) {
  fs::create_directories(Prefs(""));
  const std::string damagedProfiles = "%PDF-1.4\nthe user's profiles, cut short";
  const std::string damagedLists = "%PDF-1.4\nthe user's Action Lists, cut short";
  Write(ProfileDatabase(), damagedProfiles);
  Write(ActionListDatabase(), damagedLists);
  Write(Path("doc.pdf"), ThreePages());
  Write(Path("list.pdf"), ActionListFile("Imported", "<< /100000 1043 /100001 2 /100003 true >>"));
  PlugHostResult r = RunScript("open " + Path("doc.pdf") +
                               "\nmenu KWEL:Dorvane_ShowPreflightControlPanel\npanel profiles 50\n");
  // The damaged profile database is kept beside a new empty one, which has
  // no profile to run.
  EXPECT_EQ(Read(Prefs("Dorvane 4 Profiles DB.bak")), damagedProfiles);
  EXPECT_TRUE(QpdfAccepts(ProfileDatabase()));
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find(":3: panel: step 50: the control is disabled"), std::string::npos) << r.err;
  // The damaged Action List database stays as it was and takes nothing: the
  // user is told, and Import and Execute take no press.
  r = RunScript("open " + Path("doc.pdf") + "\nmenu KWEL:Dorvane_ShowActionListControlPanel\n"
                "dialog " + Path("list.pdf") + "\npanel actionlists 14010=1,64,14005=0,14010=0,50\n");
  EXPECT_EQ(Read(ActionListDatabase()), damagedLists);
  EXPECT_NE(r.out.find("alert (alert): Action List database unreadable\n\nThe Action List database could not be read."),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find(":4: panel: step 64: the control is disabled\nplughost: " + Path("script.txt") +
                       ":4: panel: step 50: the control is disabled\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Render(Path("doc.pdf")).size(), 3u);
}

TEST_F(PlugHostPanels, AnActionListRunsFromThePanelAsOneEditThatUndoTakesBack) {
  Write(Path("list.pdf"), ActionListFile("Drop blank pages", "<< /100000 1043 /100001 2 /100003 true >>"));
  ASSERT_EQ(RunPlugHost({"actionlists", "import", Path("list.pdf")}).exitCode, 0);
  Write(Path("doc.pdf"), ThreePages());
  const std::string run = "open " + Path("doc.pdf") + " doc\npanel actionlists 14005=0,draw:" + Path("executing.png") +
                          ",50\nactivate doc\n";
  const PlugHostResult r = RunScript("menu KWEL:Dorvane_ShowActionListControlPanel\n" + run + "save " + Path("A.pdf") +
                                     "\nclose discard\n" + run + "menu KWEL:Dorvane_Undo\nsave " + Path("B.pdf") +
                                     "\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Without "Create report" no report is made.
  EXPECT_EQ(r.out.find("Dorvane Report.pdf"), std::string::npos) << r.out;
  const std::vector<std::string> input = Render(Path("doc.pdf"));
  ASSERT_EQ(input.size(), 3u);
  EXPECT_TRUE(Render(Path("A.pdf")) == (std::vector<std::string>{input[0], input[2]}));
  EXPECT_TRUE(Render(Path("B.pdf")) == input);
  EXPECT_TRUE(QpdfAccepts(Path("A.pdf")));
  EXPECT_TRUE(QpdfAccepts(Path("B.pdf")));
}

TEST_F(PlugHostPanels, AnActionListMadeWithNewIsKeptOnlyWhenTheEditorIsClosedWithOK) {
  const PlugHostResult r = RunScript("menu KWEL:Dorvane_ShowActionListControlPanel\n"
                                     "dialog close\npanel actionlists 14010=1,60\n"
                                     "panel actionlists 60,\"11:Made für Ünits\",14010=2,\"11:What it is for\"\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  // The typed name arrives as typed, whatever the system's code page.
  EXPECT_NE(Listing("actionlists").find("unlocked  \"Made für Ünits\"\n1 Action List\n"), std::string::npos)
      << Listing("actionlists");
  EXPECT_TRUE(QpdfAccepts(ActionListDatabase()));
  EXPECT_NE(ToolOutput("qpdf --qdf --object-streams=disable '" + ActionListDatabase() + "' - 2>/dev/null")
                .find("(What it is for)"),
            std::string::npos);
}

// A file's bytes less the second half of its trailer's /ID and the time in
// its modification date, which every save writes anew, as it should.
std::string WithoutChangingId(const std::string& pdf) {
  const std::string id = std::regex_replace(pdf, std::regex(R"((/ID\s*\[\s*<[0-9A-Fa-f]*>\s*)<[0-9A-Fa-f]*>)"), "$1<>");
  return std::regex_replace(id, std::regex(R"((/ModDate\s*\()[^)]*\))"), "$1)");
}

// A list built in the editor through the panel's New: Add opens the New
// Action Type chooser, where "Select All" (the fourth selection, after the
// combiners) and "Flip Contents Horizontally" are added; OK keeps it, named
// after its change. Run from the panel on page 1 only, it mirrors that page;
// Undo gives back the file saved before, byte for byte. A double-click on the
// list's entry opens it in the editor from the Executing pane: with the flip
// removed there, the list changes nothing more.
TEST_F(PlugHostPanels, AnActionListBuiltInTheEditorRunsOnTheChosenPagesAndUndoGivesTheFileBack) {
  Write(Path("doc.pdf"), ThreePages());
  const std::string run = "panel actionlists 14010=0,33,35:1,37:1,50\nactivate doc\n";
  const PlugHostResult r = RunScript(
      "open " + Path("doc.pdf") + " doc\nsave " + Path("before.pdf") +
      "\nmenu KWEL:Dorvane_ShowActionListControlPanel\n"
      "dialog \"14530,draw:" + Path("editor.png") + ",14501\"\n"
      "dialog \"14610=0,14620=3,14601,14610=1,14620=57,14601,draw:" + Path("types.png") + ",14602\"\n"
      "panel actionlists 14010=1,60\n" + run + "menu KWEL:Dorvane_Undo\nsave " + Path("undone.pdf") + "\n" + run +
      "save " + Path("flipped.pdf") + "\ndialog \"14521=1,14531,14501\"\npanel actionlists 14005=0,key:enter\n" +
      run + "save " + Path("again.pdf") + "\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  EXPECT_NE(Listing("actionlists").find("unlocked  \"Flip Contents Horizontally\"\n1 Action List\n"),
            std::string::npos)
      << Listing("actionlists");
  EXPECT_NE(r.out.find("modal dialog \"Tarlemo Dorvane Action List Editor: Flip Contents Horizontally\""),
            std::string::npos)
      << r.out;
  const std::vector<std::string> input = Render(Path("doc.pdf"));
  const std::vector<std::string> flipped = Render(Path("flipped.pdf"));
  ASSERT_EQ(input.size(), 3u);
  ASSERT_EQ(flipped.size(), 3u);
  EXPECT_NE(flipped[0], input[0]);
  EXPECT_EQ(flipped[1], input[1]);
  EXPECT_EQ(flipped[2], input[2]);
  EXPECT_TRUE(WithoutChangingId(Read(Path("undone.pdf"))) == WithoutChangingId(Read(Path("before.pdf"))));
  EXPECT_TRUE(Render(Path("again.pdf")) == flipped);
  for (const char* saved : {"flipped.pdf", "undone.pdf", "again.pdf"}) EXPECT_TRUE(QpdfAccepts(Path(saved))) << saved;
  EXPECT_TRUE(fs::file_size(Path("editor.png")) > 0 && fs::file_size(Path("types.png")) > 0);
}

// Change Spot Color Suffix added in the Action List editor: its suffix pop-up
// offers the eight suffixes and nothing after them, though the plug-in's
// checks register the texts that follow the suffixes'. Choosing the last
// suffix takes; a choice past it finds no entry and keeps the last one. The
// list, run on a page painted with the spot colour "Gold CVU", renames the
// colourant to "Gold M", as qpdf reads the saved file.
TEST_F(PlugHostPanels, TheSpotColorSuffixEditorOffersTheSuffixesAlone) {
  const std::string page = "/CS0 cs 1 scn 50 50 200 200 re f";
  Write(Path("spot.pdf"),
        HandWrittenPdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << /ColorSpace "
            "<< /CS0 [/Separation /Gold#20CVU /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
            "/C1 [0 0.2 0.9 0.1] /N 1 >>] >> >> >>",
            "<< /Length " + std::to_string(page.size()) + " >>\nstream\n" + page + "\nendstream",
        }));
  const PlugHostResult r = RunScript(
      "open " + Path("spot.pdf") + " doc\nmenu KWEL:Dorvane_ShowActionListControlPanel\n"
      "dialog \"14530,1=7,1=8,14501\"\n"
      "dialog \"14610=1,14620:Change Spot Color Suffix,14601,14602\"\n"
      "panel actionlists 14010=1,60\ndialogs controls\npanel actionlists 14010=0,50\nactivate doc\nsave " +
      Path("renamed.pdf") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("          1 PopupMenu 505,64 100x20 value=7 \"M\"\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Check Number of Separations"), std::string::npos) << r.out;
  ASSERT_TRUE(QpdfAccepts(Path("renamed.pdf")));
  const std::string objects =
      ToolOutput("qpdf --qdf --object-streams=disable '" + Path("renamed.pdf") + "' - 2>/dev/null");
  // The colour space the page's content selects, and its colourant name.
  std::smatch chosen, space;
  ASSERT_TRUE(std::regex_search(objects, chosen, std::regex(R"(/(\w+) cs\s)"))) << objects;
  ASSERT_TRUE(std::regex_search(objects, space,
                                std::regex("/" + chosen[1].str() + R"(\s*\[\s*/Separation\s*(/\S+))")))
      << objects;
  EXPECT_EQ(space[1].str(), "/Gold#20M");
}

// "Remove Selection" is among the changes of the New Action Type chooser: a
// list of "Select All" and it, run on a page of three filled squares, takes
// the three away, and its report counts them.
TEST_F(PlugHostPanels, RemoveSelectionIsAChangeOfActionListsAndItsReportCountsTheObjects) {
  const std::string page = "0 0 1 rg 10 10 20 20 re f 40 10 20 20 re f 70 10 20 20 re f";
  Write(Path("squares.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 40] /Contents 4 0 R >>",
                        "<< /Length " + std::to_string(page.size()) + " >>\nstream\n" + page + "\nendstream"}));
  const PlugHostResult built = RunScript(
      "menu KWEL:Dorvane_ShowActionListControlPanel\ndialog \"14530,14501\"\n"
      "dialog \"14610=0,14620:Select All,14601,14610=1,14620:Remove Selection,14601,14602\"\n"
      "panel actionlists 14010=1,60\n");
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  EXPECT_EQ(built.out.find("step "), std::string::npos) << built.out;
  EXPECT_NE(Listing("actionlists").find("unlocked  \"Remove Selection\"\n1 Action List\n"), std::string::npos)
      << Listing("actionlists");
  const PlugHostResult run =
      RunPlugHost({"runlist", Path("squares.pdf"), "0", "--save", Path("removed.pdf")});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::smatch report;
  ASSERT_TRUE(std::regex_search(run.out, report, std::regex("report: (.*)\n"))) << run.out;
  const std::string text = ToolOutput("pdftotext '" + report[1].str() + "' - 2>/dev/null");
  EXPECT_NE(text.find("Removed object (3x)"), std::string::npos) << text;
  // The page is left as blank as a page without content.
  Write(Path("blank.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 40] >>"}));
  const std::vector<std::string> blank = Render(Path("blank.pdf"));
  ASSERT_EQ(blank.size(), 1u);
  EXPECT_TRUE(Render(Path("squares.pdf")) != blank);
  EXPECT_TRUE(Render(Path("removed.pdf")) == blank);
}

// A dialog answer stops at a step the user could not have taken: the
// editor is closed as by its window (Cancel), and the OK after that step
// adds no profile to the database.
TEST_F(PlugHostPanels, ADialogAnswerStopsAtARefusedStep) {
  ASSERT_EQ(RunPlugHost({"profiles"}).exitCode, 0);
  const PlugHostResult r = RunScript("menu KWEL:Dorvane_ShowPreflightControlPanel\ndialog 210003=0,210001\n"
                                     "answer OK\ndialog 424242,1\npanel profiles 4010=1,60\necho not reached\n");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find(":5: panel: step 424242: no such control is shown"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("not reached"), std::string::npos) << r.out;
  EXPECT_NE(Listing("profiles").find("\n0 profiles\n"), std::string::npos) << Listing("profiles");
  EXPECT_TRUE(QpdfAccepts(ProfileDatabase()));
}

// A double-click on a profile opens it in the editor even from the Checking
// pane, which is current again afterwards (an old profile is upgraded first).
TEST_F(PlugHostPanels, ADoubleClickOnAProfileEditsItAndTheCheckingPaneComesBack) {
  ImportSampleProfile();
  const PlugHostResult r = RunScript("menu KWEL:Dorvane_ShowPreflightControlPanel\nanswer OK\ndialog 200002\n"
                                     "panel profiles 4005=0,key:enter\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("modal dialog \"Tarlemo PDF Profile Editor - [Press check: fonts, RGB, trim size]\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("4010 TabPages 10,188 280x24 value=0 \"Checking\"\n    4001 View 10,220 280x270 value=0\n"),
            std::string::npos)
      << r.out;
  // Cancelled: the old profile stays, the upgraded copy goes.
  EXPECT_NE(Listing("profiles").find("  id 0  version 1.0  unlocked  \"Press check: fonts, RGB, trim size\"\n1 profile\n"),
            std::string::npos)
      << Listing("profiles");
}

// "Sealvant PDF Preflight" with both plug-ins: the page choice gives way to
// the certified status that Sealvant PDF tells ("Not Certified"); "Create
// Report" on the uncertified document asks to start the workflow and, when
// the user declines, neither checks nor starts anything. Back on "Regular
// Preflight" the page choice comes back as it was.
TEST_F(PlugHostPanels, TheCertifiedChoiceOnAnUncertifiedDocumentOffersTheWorkflowAndRunsNothingWhenDeclined) {
  ImportSampleProfile();
  Write(Path("doc.pdf"), ThreePages());
  const PlugHostResult r = RunScript("open " + Path("doc.pdf") + " doc\nmenu KWEL:Dorvane_ShowPreflightControlPanel\n"
                                     "answer Cancel\npanel profiles 4005=0,33,35:2,37:3,24,draw:" + Path("certified.png") +
                                     ",50\ndialogs controls\npanel profiles 21\ndialogs controls\nalerts\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  const size_t back = r.out.find("panel profiles: 21");
  ASSERT_NE(back, std::string::npos) << r.out;
  const std::string certified = r.out.substr(0, back), regular = r.out.substr(back);
  EXPECT_NE(certified.find("      26 Caption 115,312 175x48 value=0 \"Not Certified\"\n"), std::string::npos) << certified;
  EXPECT_NE(certified.find("      35 EditField 85,353 50x20 value=2 hidden \"2\""), std::string::npos) << certified;
  EXPECT_NE(regular.find("      35 EditField 85,353 50x20 value=2 \"2\""), std::string::npos) << regular;
  EXPECT_NE(regular.find("      37 EditField 165,353 50x20 value=3 \"3\""), std::string::npos) << regular;
  EXPECT_NE(regular.find("      26 Caption 115,312 175x48 value=0 hidden"), std::string::npos) << regular;
  EXPECT_NE(r.out.find("Do you want to start the Sealvant Workflow? -> Cancel"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("modal dialog"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(Report()));
  EXPECT_TRUE(fs::file_size(Path("certified.png")) > 0);
}

TEST_F(PlugHostPanels, AnActionListWhoseSelectionsAreUnknownIsNeverRun) {
  // An action of a type this program does not know that is a selection
  // (a gatherer, kind 4), then the blank-page fix.
  Write(Path("list.pdf"), ActionListFile("Unknown selection", "<< /100000 999999 /100001 4 /100003 true >> "
                                                              "<< /100000 1043 /100001 2 /100003 true >>"));
  ASSERT_EQ(RunPlugHost({"actionlists", "import", Path("list.pdf")}).exitCode, 0);
  Write(Path("doc.pdf"), ThreePages());
  const PlugHostResult r = RunScript("open " + Path("doc.pdf") + " doc\nmenu KWEL:Dorvane_ShowActionListControlPanel\n"
                                     "panel actionlists 14005=0,50\nactivate doc\nsave " + Path("A.pdf") + "\nalerts\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("The unknown actions include selections"), std::string::npos) << r.out;
  EXPECT_TRUE(Render(Path("A.pdf")) == Render(Path("doc.pdf")));
}
}  // namespace

namespace {
// The legacy editor's table served by a plug-in beside the main one: Edit on
// an old profile offers it, and what it hands back is taken only when it is
// a profile of the old format.
class PlugHostLegacyEditor : public PlugHostPanels {
 protected:
  void SetUp() override {
    PlugHostPanels::SetUp();
    MakePlugInFolder(Path("plug_ins"), DV_LEGACY_EDITOR_PLUGIN);
    // The certification plug-in, which the main one needs, beside them.
    fs::create_directories(Path("plug_ins/SealvantPDF"));
    for (const auto& e : fs::directory_iterator(fs::path(DV_PLUGINS_DIR) / "SealvantPDF"))
      fs::create_symlink(e.path(), Path("plug_ins/SealvantPDF/" + e.path().filename().string()));
    setenv("DV_LEGACY_EDITOR_LOG", Path("editor.log").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("DV_LEGACY_EDITOR_LOG");
    unsetenv("DV_LEGACY_EDITOR_HANDS_BACK");
    PlugHostPanels::TearDown();
  }
  // Edit on the first profile, the legacy editor chosen in the upgrade
  // question, handing back the file.
  PlugHostResult EditInLegacyEditor(const std::string& handsBack) {
    setenv("DV_LEGACY_EDITOR_HANDS_BACK", handsBack.c_str(), 1);
    Write(Path("legacy.txt"), "menu KWEL:Dorvane_ShowPreflightControlPanel\ndialog 210102\n"
                              "panel profiles 4005=0,4010=1,61\ndialogs\n");
    return RunPlugHost({"--plugins", Path("plug_ins"), "run", Path("legacy.txt")});
  }
};

TEST_F(PlugHostLegacyEditor, OnlyAnOldFormatProfileHandedBackIsTaken) {
  ImportSampleProfile();
  // An old-format profile of another name, as the legacy editor saves one.
  ASSERT_EQ(RunPlugHost({"profiles", "import", DV_SAMPLES_DIR "/press-check.vqz"}).exitCode, 0);
  ASSERT_EQ(RunScript("menu KWEL:Dorvane_ShowPreflightControlPanel\npanel profiles \"4005=1,4010=1,11:Edited\"\n")
                .exitCode,
            0);
  ASSERT_EQ(RunPlugHost({"profiles", "export", "1", Path("edited.vqz")}).exitCode, 0);
  ASSERT_EQ(RunPlugHost({"profiles", "remove", "1"}).exitCode, 0);
  // A profile of the current format: the old one upgraded in the editor
  // (without the legacy table) and renamed.
  ASSERT_EQ(RunPlugHost({"profiles", "import", DV_SAMPLES_DIR "/press-check.vqz"}).exitCode, 0);
  ASSERT_EQ(RunScript("menu KWEL:Dorvane_ShowPreflightControlPanel\nanswer OK\npanel profiles 4005=1,4010=1,61\n"
                      "panel profiles \"11:Newer format\"\n")
                .exitCode,
            0);
  ASSERT_NE(Listing("profiles").find("version 2.0  unlocked  \"Newer format\""), std::string::npos)
      << Listing("profiles");
  // The upgraded copy replaced it under its id.
  ASSERT_NE(Listing("profiles").find("  id 2  version 2.0"), std::string::npos) << Listing("profiles");
  ASSERT_EQ(RunPlugHost({"profiles", "export", "2", Path("newer.vqz")}).exitCode, 0) << Listing("profiles");
  ASSERT_EQ(RunPlugHost({"profiles", "remove", "2"}).exitCode, 0);
  Write(Path("list.pdf"), ActionListFile("A list", "<< /100000 1043 /100001 2 /100003 true >>"));
  Write(Path("garbage.vqz"), "%PDF-1.4\nnot a profile at all");
  Write(Path("Temp/editold.vqz"), "planted");
  const struct {
    std::string handsBack;
    const char* listed;
  } cases[] = {
      {Path("list.pdf"), "  id 0  version 1.0  unlocked  \"Press check: fonts, RGB, trim size\"\n1 profile\n"},
      {Path("garbage.vqz"), "  id 0  version 1.0  unlocked  \"Press check: fonts, RGB, trim size\"\n1 profile\n"},
      {Path("newer.vqz"), "  id 0  version 1.0  unlocked  \"Press check: fonts, RGB, trim size\"\n1 profile\n"},
      // Taken, keeping the profile's id in the database.
      {Path("edited.vqz"), "  id 0  version 1.0  unlocked  \"Edited\"\n1 profile\n"},
  };
  for (const auto& c : cases) {
    const PlugHostResult r = EditInLegacyEditor(c.handsBack);
    ASSERT_EQ(r.exitCode, 0) << c.handsBack << r.out << r.err;
    EXPECT_NE(r.out.find("modal dialog \"Upgrade Tarlemo PDF Profile\" -> \"210102\""), std::string::npos) << r.out;
    EXPECT_NE(Listing("profiles").find(c.listed), std::string::npos) << c.handsBack << Listing("profiles");
    EXPECT_TRUE(QpdfAccepts(ProfileDatabase()));
  }
  // Each edit had a new file in the temporary folder, with the profile in
  // it, never the fixed name of old (a file planted there stays as it is),
  // and none is left behind.
  std::istringstream log(Read(Path("editor.log")));
  int edits = 0;
  for (std::string line; std::getline(log, line); ++edits) {
    ASSERT_EQ(line.substr(line.size() - 7), " exists") << line;
    const std::string path = line.substr(0, line.size() - 7);
    EXPECT_EQ(path.rfind(Path("Temp/"), 0), 0u) << path;
    EXPECT_NE(fs::path(path).filename(), "editold.vqz") << path;
    EXPECT_FALSE(fs::exists(path)) << path;
  }
  EXPECT_EQ(edits, 4);
  EXPECT_EQ(Read(Path("Temp/editold.vqz")), "planted");
}
}  // namespace
