// Every dialog and palette of both plug-ins, in each of its layouts (its
// tabs and pages, each operation's settings in the Action List editor, each
// tool's Inspector panel), opened through plughost as a user opens them; the
// frames that `dialogs controls` prints must keep every control inside the
// frame it stands in, no two shown controls over each other and no label
// cut by its control's width.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/DialogLayout.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"

namespace {
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The checker on trees written for it: it finds what it is for and lets
// alone what is laid out so on purpose.
TEST(DialogLayoutFaults, FindControlsOutsideTheirFrameAndOverEachOther) {
  const struct {
    const char* what;
    const char* tree;
    size_t faults;
  } cases[] = {
      {"a sound dialog", "modal dialog \"D\" -> \"1\"\n"
                         "  1 DialogWindow 0,0 300x200 value=0 \"D\"\n"
                         "    2 GroupBox 10,10 200x100 value=0 \"G\"\n"
                         "      3 Caption 20,30 80x16 value=0 \"Name\"\n"
                         "      4 EditField 100,28 100x20 value=0\n"
                         "    5 TextButton 200,170 90x22 value=0 \"OK\"\n",
       0},
      {"a field wider than its group", "modal dialog \"D\" -> \"1\"\n"
                                       "  1 DialogWindow 0,0 300x200 value=0 \"D\"\n"
                                       "    2 GroupBox 10,10 200x100 value=0 \"G\"\n"
                                       "      4 EditField 100,28 120x20 value=0\n",
       1},
      {"a hidden pane laid out of the window",
       "panel dialog \"P\" -> \"1\"\n"
       "  1 Window 0,0 300x200 value=0 \"P\"\n"
       "    2 View 250,10 100x100 value=0 hidden\n",
       1},
      {"a caption over its field", "modal dialog \"D\" -> \"1\"\n"
                                   "  1 DialogWindow 0,0 300x200 value=0 \"D\"\n"
                                   "    3 Caption 20,30 100x16 value=0 \"Name\"\n"
                                   "    4 EditField 100,28 100x20 value=0\n",
       1},
      {"alternates, one hidden, and crossing lines",
       "modal dialog \"D\" -> \"1\"\n"
       "  1 DialogWindow 0,0 300x200 value=0 \"D\"\n"
       "    3 PopupMenu 20,30 100x20 value=0 \"A\"\n"
       "    4 PopupMenu 20,30 100x20 value=0 hidden \"B\"\n"
       "    5 GroupBox 10,100 200x2 value=0\n"
       "    6 GroupBox 50,60 2x100 value=0\n",
       0},
      {"a check box whose label its width cuts, hidden or not",
       "modal dialog \"D\" -> \"1\"\n"
       "  1 DialogWindow 0,0 300x200 value=0 \"D\"\n"
       "    3 CheckBox 20,30 100x16 value=0 cut \"Make page boxes layout conform\"\n"
       "    4 CheckBox 20,60 100x16 value=0 hidden cut \"Make page boxes layout conform\"\n"
       "    5 TextButton 200,170 90x22 value=0 \"Do not cut\"\n",
       2},
      {"two dialogs, each with a fault", "modal dialog \"D\" -> \"1\"\n"
                                         "  1 DialogWindow 0,0 300x200 value=0 \"D\"\n"
                                         "    4 EditField 250,28 100x20 value=0\n"
                                         "panel dialog \"P\" -> \"1\"\n"
                                         "  1 Window 0,0 300x200 value=0 \"P\"\n"
                                         "    3 TextButton 20,30 100x22 value=0 \"A\"\n"
                                         "    4 TextButton 60,40 100x22 value=0 \"B\"\n",
       2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DialogLayoutFaults(c.tree).size(), c.faults) << c.what << "\n" << Joined(DialogLayoutFaults(c.tree));
}

class PlugHostDialogLayout : public WinRootTest {
 protected:
  // Runs the session and expects it to end well and to have shown its
  // dialogs without a layout fault.
  void ExpectLaidOut(const std::string& script, size_t leastDialogs) {
    Write(Path("layout.txt"), script + "dialogs controls\n");
    const PlugHostResult r = RunPlugHost({"run", Path("layout.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    size_t shown = 0;
    for (size_t at = r.out.find(" dialog \""); at != std::string::npos; at = r.out.find(" dialog \"", at + 1)) ++shown;
    EXPECT_GE(shown, leastDialogs) << r.out;
    const std::vector<std::string> faults = DialogLayoutFaults(r.out);
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:\n" << Joined(faults);
  }
  // The number of operations the New Action Type dialog lists on a tab.
  int OperationsOnTab(int tab) {
    Write(Path("count.txt"), "menu KWEL:Dorvane_ShowActionListControlPanel\ndialog \"14530,14502\"\n"
                             "dialog \"14610=" + std::to_string(tab) + ",14620=0,key:end,14602\"\n"
                             "panel actionlists 14010=1,60\ndialogs controls\n");
    const PlugHostResult r = RunPlugHost({"run", Path("count.txt")});
    std::smatch m;
    if (r.exitCode != 0 || !std::regex_search(r.out, m, std::regex(R"(14620 ListBox \S+ \S+ value=(\d+))"))) return 0;
    return std::stoi(m[1].str()) + 1;
  }
  // A list of every operation of the tab, then the list's editor opened on
  // each of its rows.
  void ExpectEveryOperationLaidOut(int tab) {
    const int count = OperationsOnTab(tab);
    ASSERT_GT(count, 0);
    std::ostringstream script;
    script << "menu KWEL:Dorvane_ShowActionListControlPanel\ndialog \"14530,14501\"\ndialog \"14610=" << tab;
    for (int i = 0; i < count; ++i) script << ",14620=" << i << ",14601";
    script << ",14602\"\npanel actionlists 14010=1,60\n";
    for (int i = 0; i < count; ++i)
      script << "dialog \"14521=" << i << ",14502\"\npanel actionlists 14005=0,14010=1,61\n";
    ExpectLaidOut(script.str(), static_cast<size_t>(count));
  }
};

TEST_F(PlugHostDialogLayout, TheActionListEditorShowsEverySelectionsSettingsInside) { ExpectEveryOperationLaidOut(0); }
TEST_F(PlugHostDialogLayout, TheActionListEditorShowsEveryChangesSettingsInside) { ExpectEveryOperationLaidOut(1); }
TEST_F(PlugHostDialogLayout, TheActionListEditorShowsEveryChecksSettingsInside) { ExpectEveryOperationLaidOut(2); }
TEST_F(PlugHostDialogLayout, TheActionListEditorShowsEveryInformsSettingsInside) { ExpectEveryOperationLaidOut(3); }

// The PDF Profile editor on each of its 34 pages, a profile made from the
// first template.
TEST_F(PlugHostDialogLayout, EveryPageOfTheProfileEditor) {
  std::ostringstream script;
  script << "menu KWEL:Dorvane_ShowPreflightControlPanel\ndialog \"210003=0,210001\"\ndialog \"200010\"\n"
            "panel profiles 4010=1,60\n";
  for (int page = 0; page < 34; ++page) script << "dialog \"200001=" << page << ",200002\"\neditprofile 0\n";
  ExpectLaidOut(script.str(), 36);
}

// The main plug-in's dialogs and palettes: each tab of the preferences, the
// control panels, the chooser of new operations, the Global Change pages,
// the Inspector's tabs and the panels of its tools, and the dialogs their
// buttons open.
TEST_F(PlugHostDialogLayout, TheMainPlugInsDialogsAndPalettes) {
  std::ostringstream s;
  s << "dialog \"60021=13,close\"\nmenu KWEL:Dorvane_NewDocument\n";
  for (int tab = 0; tab < 5; ++tab) s << "dialog \"90004=" << tab << ",close\"\nmenu KWEL:Dorvane_Prefs\n";
  s << "dialog \"90004=1,90204,close\"\ndialog close\nmenu KWEL:Dorvane_Prefs\n";
  s << "dialog close\nmenu KWEL:Dorvane_About\ndialog \"1911=2,close\"\nmenu KWEL:Dorvane_About\n";
  s << "menu KWEL:Dorvane_ShowPreflightControlPanel\n";
  for (int tab = 0; tab < 3; ++tab) s << "panel profiles 4010=" << tab << "\n";
  s << "menu KWEL:Dorvane_ShowActionListControlPanel\n";
  for (int tab = 0; tab < 3; ++tab) s << "panel actionlists 14010=" << tab << "\n";
  // The templates of a new profile; a profile made from the first, locked
  // with a password.
  s << "dialog close\npanel profiles 4010=1,60\n";
  s << "dialog \"210003=0,210001\"\ndialog 200010\npanel profiles 4010=1,60\ndialog close\npanel profiles 4010=1,41\n";
  for (int tab = 0; tab < 4; ++tab)
    s << "dialog \"14530,14502\"\ndialog \"14610=" << tab << ",close\"\npanel actionlists 14010=1,60\n";
  // The colour remapping rule of a Remap Color list.
  s << "dialog \"14530,14501\"\ndialog \"14610=1,14620:Remap Color,14601,14602\"\npanel actionlists 14010=1,60\n"
       "dialog \"14521=0,23,14502\"\ndialog \"15012=0,15014=2,15704=1,close\"\npanel actionlists 14005=0,14010=1,61\n";
  s << "dialog close\nbutton KWEL:Toolbar:ActionLists:SelectWindow\n"
       "dialog close\nbutton KWEL:Toolbar:PDFProfiles:SelectWindow\n"
       "dialog close\nmenu KWEL:Dorvane_ShowImageMatchingPanel\n";
  s << "open " DV_SAMPLES_DIR "/press-sample.pdf doc\nmenu KWEL:Dorvane_SearchAndChange\n";
  for (int category = 0; category < 2; ++category)
    for (int tab = 0; tab < 4; ++tab)
      s << "panel globalchange 80004=" << category << "," << (category == 0 ? 80054 : 80064) << "=" << tab << "\n";
  s << "activate doc\nmenu KWEL:Dorvane_ShowInspector\nbutton KWEL:Dorvane_ToolSelect\nmenu SelectAll\nidle\n";
  for (int tab = 0; tab < 7; ++tab) s << "panel inspector 71002=" << tab << "\n";
  s << "panel inspector 71002=0,71102=1\n";
  for (int tab = 0; tab < 6; ++tab) s << "panel inspector 71002=4,71602=" << tab << "\n";
  for (int tab = 0; tab < 3; ++tab) s << "panel inspector 71002=4,71602=5,79901=" << tab << "\n";
  for (int tab = 0; tab < 4; ++tab) s << "panel inspector 71002=3,79402=" << tab << "\n";
  // With the sample's line of text selected: the colour picker on its
  // sources, the colour saved to the repository, the font picker on its
  // tabs.
  s << "click 100 707\nidle\n";
  for (int source = 0; source < 2; ++source) s << "dialog \"70904=" << source << ",close\"\npanel inspector 71002=0,71102=0,71115\n";
  s << "dialog close\npanel inspector 71002=0,71102=0,71116\n";
  s << "dialog \"70904=1,70911,close\"\ndialog close\npanel inspector 71002=0,71102=0,71115\n";
  for (int tab = 0; tab < 3; ++tab) s << "dialog \"79003=" << tab << ",close\"\npanel inspector 71002=2,71407\n";
  for (const char* tool : {"ToolRectArea", "ToolRectPoly", "ToolMove", "ToolRotate", "ToolScale", "ToolShear",
                           "ToolRectangle", "ToolEllipse", "ToolNodeSelect", "ToolNodeAdd", "ToolNodeRemove",
                           "ToolNodeCreate", "ToolCopyAndPaste", "ToolEyeDropper", "ToolGuides", "ToolMeasure",
                           "ToolEditLine", "ToolEditParagraph", "ToolEditVertLine", "PixelSelect"})
    s << "button KWEL:Dorvane_" << tool << "\nidle\npanel inspector draw:" << Path("tool.png") << "\n";
  ExpectLaidOut(s.str(), 60);
}

// The Navigator on a report's results, from the report's link.
TEST_F(PlugHostDialogLayout, TheNavigator) {
  ExpectLaidOut("open " DV_SAMPLES_DIR "/press-sample.pdf\npreflight " DV_SAMPLES_DIR
                "/press-check.vqz\nclick 50 657\npanel navigator 4105\n",
                1);
}

// The games' dialogs: the level chooser and the information on its tabs.
TEST_F(PlugHostDialogLayout, TheGamesDialogs) {
  std::ostringstream s;
  s << "open " DV_SAMPLES_DIR "/press-sample.pdf\nbutton KWEL:Dorvane_ToolEyeDropper\n";
  for (const char* letter : {"B", "R", "A", "S", "K"}) s << "key " << letter << " shift\n";
  s << "dialog \"close\"\nkey g\n";
  for (int tab = 0; tab < 2; ++tab) s << "dialog \"310002=" << tab << ",close\"\nkey i\n";
  s << "key Escape\n";
  ExpectLaidOut(s.str(), 3);
}

// The certification plug-in's dialogs: the workflow's start on each tab, its
// preferences on each page, the personal and job information.
TEST_F(PlugHostDialogLayout, TheCertificationPlugInsDialogs) {
  std::ostringstream s;
  s << "open " DV_SAMPLES_DIR "/press-sample.pdf doc\n";
  for (int tab = 0; tab < 3; ++tab) s << "dialog \"100003=" << tab << ",close\"\nmenu KWEL:TSW:StartSealvantWF\n";
  for (int tab = 0; tab < 3; ++tab) s << "dialog \"32003=" << tab << ",close\"\nmenu KWEL:MenuPrefs_SealvantPDF\n";
  for (int tab = 0; tab < 2; ++tab) s << "dialog \"106003=" << tab << ",close\"\nmenu KWEL:TSW:Show_User_Identification\n";
  ExpectLaidOut(s.str(), 8);
}

// The dialogs of a certified document: the workflow started, one round of
// Preflight and Save, then the status, the history and a session's
// details on each tab, the job information and the original documents, and
// the questions of a save in place and of a save as another file.
TEST_F(PlugHostDialogLayout, TheDialogsOfACertifiedDocument) {
  Write(Path("press-sample.pdf"), Read(DV_SAMPLES_DIR "/press-sample.pdf"));
  std::ostringstream s;
  s << "profiles import " DV_SAMPLES_DIR "/press-check.vqz\nopen " << Path("press-sample.pdf") << "\n"
    << "dialog \"100212=2,100215:Received,100002\"\ndialog 100613\nmenu KWEL:TSW:StartSealvantWF\n"
    << "button KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\n"
    << "dialog \"101005:First round,101007\"\nmenu KWEL:TSW:Preflight_and_save\nactivate press-sample.pdf\n"
    << "dialog close\nmenu KWEL:TSW:Show_Document_Status\n";
  for (int tab = 0; tab < 3; ++tab)
    s << "dialog \"104050=1,double:104050,104004\"\ndialog \"104302=" << tab
      << ",close\"\nmenu KWEL:TSW:Show_Document_History\n";
  s << "dialog close\nmenu KWEL:TSW:Show_Jobinfo\ndialog close\nmenu KWEL:TSW:Verify_Original_Doc\n";
  // A save without the workflow's preflight, and a save as another file.
  s << "drag 300 40 360 100\ndialog 105104\nsave\ndialog 105306\nsave " << Path("copy.pdf") << "\n";
  ExpectLaidOut(s.str(), 11);
}
}  // namespace
