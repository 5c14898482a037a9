// The list toolbars and the page box tools through plughost, as a user works
// with them: Action Lists imported into the default database, bound to the
// Action Lists toolbar's buttons in its setup dialog and run on an open PDF
// with a click; the result saved, or undone and saved, and judged by poppler
// and qpdf. A list with broken OR logic is refused with the control panel's
// alert and leaves the document as it was. A page box template applied with
// the Page Box Tools, judged by pdfinfo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/EditMenuItems.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {
namespace fs = std::filesystem;

// Rotate Object by 90 degrees, and the OR of two selections.
const char kRotate[] = "<< /100000 2057 /100001 2 /100003 true /1 90 >>";
const char kOr[] = "<< /100000 1216 /100001 1 /100003 true >>";

// A red bar across the lower part of a square page.
std::string BarPage() {
  const std::string content = "q 1 0 0 rg 50 50 200 40 re f Q";
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>",
                         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                             "\nendstream"});
}

class PlugHostListToolbars : public WinRootTest {
 protected:
  std::string Input() const { return Path("input.pdf"); }
  std::string UserPrefs() const { return Path("User/AppData/Roaming/Tarlemo Prefs Folder/Dorvane.uprefs"); }

  // Imports the lists into the default database, in order (ids 1, 3, ...).
  void Import(const std::vector<std::pair<std::string, std::vector<std::string>>>& lists) {
    for (const auto& [name, operations] : lists) {
      const std::string file = Path(name + ".pdf");
      std::string actions;
      for (const std::string& operation : operations) actions += operation + " ";
      Write(file, ActionListFile(name, actions));
      const PlugHostResult r = RunPlugHost({"actionlists", "import", file});
      ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    }
  }
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
  // The page drawn in gray by poppler.
  std::string Render(const std::string& pdf) {
    int status = -1;
    ToolOutput("pdftoppm -r 36 -gray -singlefile '" + pdf + "' '" + Path("render") + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << pdf;
    return Read(Path("render.pgm"));
  }
  static bool QpdfAccepts(const std::string& pdf) {
    int status = -1;
    ToolOutput("qpdf --check '" + pdf + "' 2>&1", &status);
    return status == 0;
  }
  // The template "Card": trim 200 by 100 with 10 points of bleed and 20 of
  // media around it; a page with an art box, 300 by 300, as the input.
  void WriteCardTemplate() {
    auto box = [](const char* name, std::vector<int> c) {
      std::string text = std::string("\"") + name + "\"\r\n#BEGINDICT\r\n";
      for (size_t i = 0; i < c.size(); ++i)
        text += "\"" + std::to_string(i + 1) + "\" \"" + std::to_string(c[i]) + "\"\r\n";
      return text + "#ENDDICT\r\n";
    };
    const fs::path folder = Path("ProgramData/Tarlemo Prefs Folder/Page Box Templates");
    fs::create_directories(folder);
    Write((folder / "card.pbt").string(),
          "#BEGINTEMPLATE\r\n\"Info\"\r\n#BEGINDICT\r\n\"100\" \"Card\"\r\n\"101\" \"ISPBT\"\r\n\"102\" \"1\"\r\n"
          "#ENDDICT\r\n" +
              box("TrimBox", {0, 0, 200, 100}) + box("BleedBox", {-10, -10, 210, 110}) +
              box("MediaBox", {-20, -20, 220, 120}) + box("CropBox", {-20, -20, 220, 120}) +
              box("SafetyBox", {10, 10, 190, 90}) + "#ENDTEMPLATE\r\n");
    const std::string content = "q 1 0 0 rg 50 50 200 40 re f Q";
    Write(Input(), HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /ArtBox [5 5 295 295] "
                                   "/Contents 4 0 R >>",
                                   "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                                       "\nendstream"}));
  }
  // The user preferences as text (the store is UTF-16).
  std::string Prefs() const { return ToolOutput("iconv -f UTF-16 -t UTF-8 '" + UserPrefs() + "' 2>/dev/null"); }
};

// Binds button k of the Action Lists toolbar to list n of the database in
// its setup dialog (opened by the unbound button's click) and confirms.
std::string Bind(int k, int n) {
  return "dialog 95503=" + std::to_string(k) + ",95504=" + std::to_string(n) +
         ",95505,1\nbutton KWEL:Toolbar:ActionLists:ActionList" + std::to_string(k) + "\n";
}

TEST_F(PlugHostListToolbars, ABoundListRunsAsOneEditThatUndoTakesBackAndABrokenOneIsRefused) {
  Import({{"Rotate", {kRotate}}, {"Broken", {kOr, kRotate}}});
  Write(Input(), BarPage());
  const std::string open = "open " + Input() + " doc\n";
  const std::string rotate = "button KWEL:Toolbar:ActionLists:ActionList0\n";
  const std::string broken = "button KWEL:Toolbar:ActionLists:ActionList1\n";
  PlugHostResult r = RunScript(open + Bind(0, 0) + Bind(1, 1) + rotate + "save " + Path("run.pdf") +
                               "\nclose discard\n" + open + rotate + "menu KWEL:Dorvane_Undo\nsave " +
                               Path("undone.pdf") + "\nclose discard\n" + open + broken + "save " +
                               Path("refused.pdf") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The bindings were made once and kept.
  const std::string prefs = Prefs();
  EXPECT_NE(prefs.find("\"1001\" \"1\""), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("\"1002\" \"3\""), std::string::npos) << prefs;
  // The broken list: the syntax alert with the faulty line, and no change.
  EXPECT_NE(r.out.find("alert (alert): Incorrect Action List\n\nThis Action List has an incorrect syntax."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("(Line 1: OR without two elements on the stack)"), std::string::npos) << r.out;
  const std::string original = Render(Input());
  EXPECT_NE(Render(Path("run.pdf")), original);
  EXPECT_EQ(Render(Path("undone.pdf")), original);
  EXPECT_EQ(Render(Path("refused.pdf")), original);
  for (const char* saved : {"run.pdf", "undone.pdf", "refused.pdf"}) EXPECT_TRUE(QpdfAccepts(Path(saved))) << saved;
}

// A list holding an operation this build does not know: a selection, as
// this plug-in stores its own or as a light operation stores it, refuses
// the run (the actions after it would change everything); an unknown
// change runs once the user agrees.
TEST_F(PlugHostListToolbars, AListWithAnUnknownSelectionIsRefusedAndAnUnknownChangeAsked) {
  const struct {
    const char* name;
    const char* unknown;
    bool runs;
  } cases[] = {
      {"a selection", "<< /100000 9999 /100001 1 /100003 true >>", false},
      {"a light selection", "<< /100000 9998 /100001 4 /100002 0 /100003 true >>", false},
      {"a change", "<< /100000 9997 /100001 2 /100003 true >>", true},
  };
  const std::string selections = "The unknown actions include selections - executing this Action List is not possible.";
  const std::string changes = "The unknown actions are changes - executing the Action List is possible";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Path("ProgramData"));
    fs::remove_all(Path("User"));
    Import({{"Unknown", {c.unknown, kRotate}}});
    Write(Input(), BarPage());
    const PlugHostResult r = RunScript("open " + Input() + " doc\n" + Bind(0, 0) +
                                       "answer OK\nbutton KWEL:Toolbar:ActionLists:ActionList0\nsave " +
                                       Path("after.pdf") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("alert (alert): Incomplete Action List"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.runs ? changes : selections), std::string::npos) << r.out;
    EXPECT_EQ(Render(Path("after.pdf")) != Render(Input()), c.runs);
    EXPECT_TRUE(QpdfAccepts(Path("after.pdf")));
  }
}

// Every button of the list toolbars, the panels toolbar and the page box
// tools shows its picture, the separators none.
TEST_F(PlugHostListToolbars, TheButtonsShowTheirPictures) {
  WriteCardTemplate();
  const PlugHostResult r = RunScript("toolbars icons\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::vector<std::string> names;
  for (const char* list : {"PDFProfiles:Profile", "ActionLists:ActionList"})
    for (int k = 0; k < 5; ++k) names.push_back(std::string("KWEL:Toolbar:") + list + std::to_string(k));
  for (const char* other : {"PDFProfiles:SelectWindow", "ActionLists:SelectWindow", "PageBoxTools", "Apply",
                            "Panels:Inspector", "Panels:GlobalChange", "Panels:Profile", "Panels:ActionList"})
    names.push_back(std::string("KWEL:Toolbar:") + other);
  for (const std::string& name : names) {
    const size_t at = r.out.find("  " + name + "  ");
    ASSERT_NE(at, std::string::npos) << name << "\n" << r.out;
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_TRUE(line.size() > 6 && line.substr(line.size() - 6) == "  icon") << line;
  }
  const size_t separator = r.out.find("  KWEL:Toolbar:ActionLists:Sep1");
  ASSERT_NE(separator, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(separator, r.out.find('\n', separator) - separator).find("icon"), std::string::npos);
}

TEST_F(PlugHostListToolbars, CancelInTheSetupDialogTakesBackOnlyItsBindings) {
  Import({{"Rotate", {kRotate}}});
  Write(Input(), BarPage());
  // Button 2 is bound with Set, then the dialog is cancelled.
  const PlugHostResult r = RunScript("open " + Input() + " doc\ndialog 95503=2,95504=0,95505,2\n"
                                     "button KWEL:Toolbar:ActionLists:SelectWindow\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string prefs = Prefs();
  EXPECT_EQ(prefs.find("\"1003\""), std::string::npos) << prefs;
  // The dialog's place, written as it closed, stays.
  EXPECT_NE(prefs.find("\"95500\""), std::string::npos) << prefs;
}

TEST_F(PlugHostListToolbars, ThePageBoxToolsApplyTheTemplateCentredOnThePageAsOneEdit) {
  WriteCardTemplate();
  const std::string open = "open " + Input() + " doc\n";
  const std::string apply = "button KWEL:Toolbar:Apply\n";
  // The tool, switched on with a document in front, stays on.
  const PlugHostResult r = RunScript(open + "button KWEL:Toolbar:PageBoxTools\n" + apply + "menus Edit\nsave " +
                                     Path("boxes.pdf") + "\nclose discard\n" + open + apply +
                                     "menu KWEL:Dorvane_Undo\nmenus Edit\nsave " + Path("undone.pdf") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectEditItems(r.out, "Set the page boxes");
  // The template's trim box centre (100, 50) lies on the page's (150, 150);
  // without an art box pdfinfo shows the crop box for it.
  auto boxes = [](const std::string& pdf) { return ToolOutput("pdfinfo -box '" + pdf + "' | grep Box:"); };
  EXPECT_EQ(boxes(Path("boxes.pdf")),
            "MediaBox:           30.00    80.00   270.00   220.00\n"
            "CropBox:            30.00    80.00   270.00   220.00\n"
            "BleedBox:           40.00    90.00   260.00   210.00\n"
            "TrimBox:            50.00   100.00   250.00   200.00\n"
            "ArtBox:             30.00    80.00   270.00   220.00\n");
  // Undo puts every box back, the removed art box too, as the input had it.
  EXPECT_EQ(boxes(Path("undone.pdf")), boxes(Input()));
  EXPECT_TRUE(QpdfAccepts(Path("boxes.pdf")));
  EXPECT_TRUE(QpdfAccepts(Path("undone.pdf")));
}
TEST_F(PlugHostListToolbars, ThePageBoxToolMovesTheTemplateByDragsAndKeysAndCentresItAgain) {
  WriteCardTemplate();
  // The template's trim box centred on the page: 50 100 250 200. At zoom 100
  // a device pixel is a point, at 200 half a point; the y axis of the device
  // runs down. Drags are given in page coordinates.
  const struct {
    const char* commands;
    int zoom;
    const char* trim;
  } cases[] = {
      {"", 100, "50.00   100.00   250.00   200.00"},
      {"key Right\nkey Right\nkey Right\nkey Right\n", 100, "54.00   100.00   254.00   200.00"},
      {"key Right\nkey Right\nkey Right\nkey Right\n", 200, "52.00   100.00   252.00   200.00"},
      {"key Up\nkey Up\nkey Left\n", 100, "49.00   102.00   249.00   202.00"},
      {"drag 100 100 130 110\n", 100, "80.00   110.00   280.00   210.00"},
      {"drag 100 100 100 100\n", 100, "50.00   100.00   250.00   200.00"},
      {"drag 100 100 130 110\nkey Down\nkey c\n", 100, "50.00   100.00   250.00   200.00"},
  };
  for (const auto& c : cases) {
    fs::remove(Path("moved.pdf"));
    const PlugHostResult r = RunScript("open " + Input() + " doc\nzoom " + std::to_string(c.zoom) +
                                       "\nbutton KWEL:Toolbar:PageBoxTools\n" + c.commands + "key Enter\nsave " +
                                       Path("moved.pdf") + "\n");
    ASSERT_EQ(r.exitCode, 0) << c.commands << r.out << r.err;
    const std::string trim = ToolOutput("pdfinfo -box '" + Path("moved.pdf") + "' | grep TrimBox:");
    EXPECT_NE(trim.find(c.trim), std::string::npos) << c.commands << " at " << c.zoom << ": " << trim;
  }
}
// How many lines of the text hold the piece.
int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST_F(PlugHostListToolbars, TheOverlayMasksOutsideTheTrimBoxAsTheLetterKeysChoose) {
  WriteCardTemplate();
  // At zoom 100 the trim box lies from 50 to 250 across and 100 to 200 down
  // the device; the centre mark crosses at 150, 149.
  const PlugHostResult r = RunScript("open " + Input() + " doc\nzoom 100\nbutton KWEL:Toolbar:PageBoxTools\n"
                                     "echo as stored\nfeedback\nkey t\necho grey\nfeedback\nkey o\necho white\n"
                                     "feedback\nkey a\nkey s\necho bare\nfeedback\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  auto part = [&](const std::string& from, const std::string& to) {
    const size_t begin = r.out.find(from + "\n");
    const size_t end = to.empty() ? std::string::npos : r.out.find(to + "\n");
    if (begin == std::string::npos) return std::string();
    return r.out.substr(begin, end == std::string::npos ? end : end - begin);
  };
  const struct {
    std::string shown;
    int greyBands, whiteBands, markLines;
  } cases[] = {
      {part("as stored", "grey"), 0, 0, 2},
      {part("grey", "white"), 4, 0, 2},
      {part("white", "bare"), 0, 4, 2},
      {part("bare", ""), 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Count(c.shown, "polygon "), c.greyBands) << c.shown;
    EXPECT_EQ(Count(c.shown, "#CCCCCC"), c.greyBands) << c.shown;
    EXPECT_EQ(Count(c.shown, "#FFFFFF"), c.whiteBands) << c.shown;
    EXPECT_EQ(Count(c.shown, "line "), c.markLines) << c.shown;
    // The five boxes outlined and the name's label, whatever the mask.
    EXPECT_EQ(Count(c.shown, "frame rect "), 6) << c.shown;
  }
  EXPECT_NE(cases[1].shown.find("polygon 0,100 50,100 50,200 0,200 #CCCCCC"), std::string::npos) << cases[1].shown;
  EXPECT_NE(cases[0].shown.find("line 0,149 800,149"), std::string::npos) << cases[0].shown;
}
TEST_F(PlugHostListToolbars, AProfileOfANewerApplicationRunsFromTheToolbarOnlyWhenTheUserAgrees) {
  // The default profile database, made before the plug-in's first start,
  // holds one profile of version 2.7.
  fs::create_directories(Path("ProgramData/Tarlemo Prefs Folder"));
  Write(Path("ProgramData/Tarlemo Prefs Folder/Dorvane 4 Profiles DB.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /JobProfileDatabase [4 0 R] "
                        "/NextIDWithinDatabase 9 >> >> >>",
                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                        "<< /Type /JobProfile /Creator /Dorvane /Version 2.007 /IDWithinDatabase 8 "
                        "/Info << /Name (Newer) /LastChanged (D:20240102030405Z) >> >>"}));
  Write(Input(), BarPage());
  const std::string click = "button KWEL:Toolbar:PDFProfiles:Profile0\n";
  const PlugHostResult r = RunScript("open " + Input() + " doc\ndialog 95003=0,95004=0,95005,1\n" + click +
                                     "answer Cancel\n" + click + "echo cancelled\nviews\nanswer OK\n" + click +
                                     "echo agreed\nviews\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string question = "alert (alert): PDF Profile not fully recognized\n\nThis PDF Profile has been "
                               "created with a more recent application";
  EXPECT_EQ(Count(r.out, question), 2) << r.out;
  const size_t cancelled = r.out.find("cancelled\n"), agreed = r.out.find("agreed\n");
  ASSERT_NE(agreed, std::string::npos) << r.out;
  // No report after Cancel; the report in front after OK.
  EXPECT_EQ(r.out.substr(cancelled, agreed - cancelled).find("Dorvane Report.pdf"), std::string::npos) << r.out;
  EXPECT_NE(r.out.substr(agreed).find("1. \"Dorvane Report.pdf\""), std::string::npos) << r.out;
}
}  // namespace
