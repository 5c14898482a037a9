// The settings editors of the Action List editor through plughost: an
// operation added in New Action Type shows its controls; what the user sets
// there shows in the row at once, is what the stored list holds when the
// editor opens it again, and is what the list then does to a real
// producer's file (judged by mutool, qpdf and pdftotext). A control that
// shows, hides or enables others does so at once, on the same row.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ToolOutput.h"

namespace {

const std::string kFixtures = DV_TEST_DATA_DIR "/e2e/fixtures/";

// One block of `dialogs controls` per Action List editor shown, in order.
std::vector<std::string> EditorBlocks(const std::string& out) {
  std::vector<std::string> blocks;
  static const std::string head = "modal dialog \"Tarlemo Dorvane Action List Editor";
  for (size_t at = out.find(head); at != std::string::npos;) {
    const size_t next = out.find("\nmodal dialog", at + 1), panel = out.find("\npanel dialog", at + 1);
    const size_t end = std::min(next, panel);
    blocks.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : out.find(head, end);
  }
  return blocks;
}

// A control's printed line in a block: its id, class and the rest after its
// frame ("value=1", "disabled", "hidden", its text).
std::string ControlLine(const std::string& block, int id, const std::string& kind) {
  std::smatch m;
  const std::regex line("\n +" + std::to_string(id) + " " + kind + " \\S+ \\S+ ([^\n]*)");
  return std::regex_search(block, m, line) ? m[1].str() : std::string("(no such control)");
}

// The row the editor shows selected, as the list box prints it.
std::string SelectedRow(const std::string& block) {
  std::smatch m;
  return std::regex_search(block, m, std::regex("14521 TabListBox \\S+ \\S+ value=\\d+ \" ([^\"]*)\"")) ? m[1].str()
                                                                                                      : std::string();
}

std::string Show(const std::string& pdf, const std::string& what) {
  return ToolOutput("mutool show '" + pdf + "' " + what + " 2>/dev/null");
}

// The numbers of a printed array, such as "[ 0 0 300 200 ]".
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  static const std::regex number("-?[0-9]+(\\.[0-9]+)?");
  for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
    out.push_back(std::stod(it->str()));
  return out;
}

// Page n drawn in grey at a low resolution.
std::string Render(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  return ToolOutput("pdftoppm -gray -r 24 -f " + n + " -l " + n + " '" + pdf + "' 2>/dev/null");
}

// The words of page 1 with their left and top, y from the top.
struct Word {
  std::string text;
  double xMin, yMin, xMax;
};
std::vector<Word> Words(const std::string& pdf) {
  const std::string xml = ToolOutput("pdftotext -bbox -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
  static const std::regex word(
      "<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\" xMax=\"(-?[0-9.]+)\" yMax=\"-?[0-9.]+\">([^<]*)</word>");
  std::vector<Word> words;
  for (std::sregex_iterator it(xml.begin(), xml.end(), word), end; it != end; ++it)
    words.push_back({(*it)[4].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str()), std::stod((*it)[3].str())});
  return words;
}

// What a case sets on its operation's row and what follows from it.
struct EditorCase {
  const char* operation;  // its name in the Changes tab of New Action Type
  const char* steps;      // the user's steps on the row
  // Controls of the pane after the steps: id, class, the printed rest.
  std::vector<std::tuple<int, const char*, const char*>> controls;
  const char* row;      // the row's description after the steps
  const char* fixture;  // the real file the list runs on
  // Judges the run's file against the input.
  std::function<void(const std::string& input, const std::string& saved)> judge;
};

void ExpectShift(const std::string& input, const std::string& saved, double dx, double dy) {
  const std::vector<Word> before = Words(input), after = Words(saved);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].text, before[i].text);
    EXPECT_NEAR(after[i].xMin - before[i].xMin, dx, 0.05) << before[i].text;
    EXPECT_NEAR(after[i].yMin - before[i].yMin, dy, 0.05) << before[i].text;
  }
}

class PlugHostOperationEditors : public WinRootTest {};

// Each operation whose settings editor was missing: the pane's controls and
// texts, the value set, the row, the stored list read again, and the run.
TEST_F(PlugHostOperationEditors, WhatTheEditorSetsIsWhatTheListStoresAndRuns) {
  const std::vector<EditorCase> cases = {
      {"Change Line Weight", "1:2.5",
       {{0, "Caption", "value=0 \"Change Line Weight to:\""}, {1, "EditField", "value=2 \"2.50\""},
        {1300, "PopupMenu", "value=0 \"Points\""}},
       "Change Line Weight to 2.50 pt", "gs-circuitikz.pdf",
       [](const std::string& input, const std::string& saved) {
         const std::string content = Show(saved, "pages/1/Contents");
         EXPECT_EQ(Show(input, "pages/1/Contents").find("\n2.5 w"), std::string::npos);
         EXPECT_NE(content.find("\n2.5 w"), std::string::npos) << content.substr(0, 2000);
         EXPECT_EQ(content.find("\n1.9925 w"), std::string::npos);
       }},
      // The width typed in millimetres is kept in points; the unit goes
      // back to points for the cases after it.
      {"Change Line Weight", "1300=4,1:1,1300=0",
       {{1, "EditField", "value=2 \"2.83\""}, {1300, "PopupMenu", "value=0 \"Points\""}},
       "Change Line Weight to 2.83 pt", "gs-circuitikz.pdf",
       [](const std::string&, const std::string& saved) {
         EXPECT_TRUE(std::regex_search(Show(saved, "pages/1/Contents"), std::regex("\n2\\.83\\d* w")));
       }},
      // A condition that the transparent group of page 2 does not meet
      // leaves it as it was; without one it becomes opaque.
      {"Remove Transparency", "2=1",
       {{3, "Caption", "value=0 \"Remove Transparency\""},
        {0, "CheckBox", "value=0 \"Only when Fill Overprint is Used\""},
        {1, "CheckBox", "value=0 \"Only when Stroke Overprint is Used\""},
        {2, "CheckBox", "value=1 \"Only when Spot Color is Used\""}},
       "Remove Transparency", "weasyprint-svg-group.pdf",
       [](const std::string& input, const std::string& saved) { EXPECT_TRUE(Render(saved, 2) == Render(input, 2)); }},
      {"Remove Transparency", "2=1,2=0",
       {{2, "CheckBox", "value=0 \"Only when Spot Color is Used\""}},
       "Remove Transparency", "weasyprint-svg-group.pdf",
       [](const std::string& input, const std::string& saved) {
         EXPECT_TRUE(Render(saved, 1) == Render(input, 1));
         EXPECT_FALSE(Render(saved, 2) == Render(input, 2));
       }},
      // A bottom typed above the top is turned around.
      {"Change TrimBox", "1=1,9:250,10:180,5:20,6:190",
       {{1, "RadioButton", "value=1 \" Define New Rectangle\""}, {5, "EditField", "value=20 \"20.00\""},
        {6, "EditField", "value=180 \"180.00\""}, {10, "EditField", "value=190 \"190.00\""},
        {13, "EditField", "value=0 disabled \"0.00\""}, {19, "Caption", "value=0 disabled \"MediaBox\""},
        {31, "CheckBox", "value=1 \"Always require box to be defined\""}},
       "Resize TrimBox", "gs-art-box.pdf",
       [](const std::string&, const std::string& saved) {
         for (const char* page : {"pages/1/TrimBox", "pages/2/TrimBox"})
           EXPECT_EQ(Numbers(Show(saved, page)), (std::vector<double>{20, 180, 250, 190})) << page;
       }},
      {"Change MediaBox", "2=1,13:10,16:5",
       {{2, "RadioButton", "value=1 \" Resize\""}, {5, "EditField", "value=0 disabled \"0.00\""},
        {13, "EditField", "value=10 \"10.00\""}, {16, "EditField", "value=5 \"5.00\""},
        {19, "Caption", "value=0 disabled \"CropBox\""}, {29, "PopupMenu", "value=0 \"No Move\""}},
       "Resize Media Box by (10.00, 5.00) Points", "gs-art-box.pdf",
       [](const std::string&, const std::string& saved) {
         for (const char* page : {"pages/1/MediaBox", "pages/2/MediaBox"})
           EXPECT_EQ(Numbers(Show(saved, page)), (std::vector<double>{-10, -5, 310, 205})) << page;
       }},
      {"Set Page Size to the Smallest in Document", "50=0",
       {{50, "CheckBox", "value=0"}, {51, "Caption", "value=0 \"Ignore page scaling factor\""}},
       "Set Page Size to the Smallest in Document", "five-pages.pdf",
       // Pages 2 and 4 state a page scaling factor of 2 and 3: taken into
       // account, the smallest size is 300 by 240 as shown (not the 120 by
       // 90 points page 4 states), which they state in their own units.
       [](const std::string&, const std::string& saved) {
         const double widths[] = {300, 150, 300, 100, 300}, heights[] = {240, 120, 240, 80, 240};
         for (int page = 1; page <= 5; ++page)
           EXPECT_EQ(Numbers(Show(saved, "pages/" + std::to_string(page) + "/MediaBox")),
                     (std::vector<double>{0, 0, widths[page - 1], heights[page - 1]}))
               << page;
       }},
      {"Move Page Contents", "2:12.5,5:-3",
       {{1, "Caption", "value=0 \"Horizontal\""}, {2, "EditField", "value=12 \"12.50\""},
        {5, "EditField", "value=-3 \"-3.00\""}, {6, "Caption", "value=0 \"Measurement Units:\""}},
       "Move Page Contents to (12.5, -3.0)", "gs-threads.pdf",
       // The offsets are taken in the page as shown, y downwards.
       [](const std::string& input, const std::string& saved) { ExpectShift(input, saved, 12.5, -3); }},
      // The corner chosen on the page as it shows it: the contents' right
      // edge comes to the media box's.
      {"Move Page Contents to Corner", "7=1",
       {{0, "Caption", "value=0 \"Move Page Contents to:\""}, {1, "RadioButton", "value=0 \"Lower Left\""},
        {7, "RadioButton", "value=1 \"Upper Right\""}},
       "Move Page Contents to Upper Right", "gs-threads.pdf",
       [](const std::string& input, const std::string& saved) {
         const std::vector<Word> before = Words(input), after = Words(saved);
         ASSERT_EQ(before.size(), after.size());
         double right = 0;
         for (const Word& w : after) right = std::max(right, w.xMax);
         EXPECT_GT(right, 395.0);
         EXPECT_GT(after[0].xMin - before[0].xMin, 30.0);
       }},
      {"Scale Page Contents", "1:50,4:50,7=1",
       {{1, "EditField", "value=50 \"50.00\""}, {4, "EditField", "value=50 \"50.00\""},
        {7, "PopupMenu", "value=1 \"Lower Left\""}},
       "Scale Page Contents", "gs-threads.pdf",
       [](const std::string& input, const std::string& saved) {
         const std::vector<Word> before = Words(input), after = Words(saved);
         ASSERT_EQ(before.size(), after.size());
         for (size_t i = 0; i < before.size(); ++i)
           EXPECT_NEAR(after[i].xMax - after[i].xMin, (before[i].xMax - before[i].xMin) / 2, 0.1) << before[i].text;
       }},
      {"Rotate Contents", "2:180,4=0",
       {{2, "EditField", "value=180 \"180.0\""}, {4, "PopupMenu", "value=0 \"Center\""}},
       "Rotate Contents 180.0 degrees", "gs-threads.pdf",
       [](const std::string& input, const std::string& saved) {
         // Turned about the page's centre: the first word ends where it
         // began, seen from the other side.
         const std::vector<Word> before = Words(input), after = Words(saved);
         ASSERT_FALSE(before.empty());
         ASSERT_EQ(before.size(), after.size());
         double right = 0;
         for (const Word& w : after) right = std::max(right, w.xMax);
         EXPECT_NEAR(right, 400 - before[0].xMin, 1.0);
       }},
      // Everything selected moves by the offset.
      {"Change Position", "8=1,10:5,12:7",
       {{1, "RadioButton", "value=0 \"  Move Absolute to\""}, {2, "PopupMenu", "value=0 disabled \"Center\""},
        {8, "RadioButton", "value=1 \"  Move Relative by\""}, {10, "EditField", "value=5 \"5.00\""},
        {12, "EditField", "value=7 \"7.00\""}},
       "Move by (5.00 pt,7.00 pt)", "gs-threads.pdf",
       [](const std::string& input, const std::string& saved) { ExpectShift(input, saved, 5, -7); }},
  };
  // One list per case: everything selected, then the operation; the
  // editor opened on each list sets its operation on row 2.
  std::ostringstream build, reopen;
  build << "menu KWEL:Dorvane_ShowActionListControlPanel\n";
  reopen << "menu KWEL:Dorvane_ShowActionListControlPanel\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    build << "dialog \"14530,14501\"\ndialog \"14610=0,14620:Select All,14601,14610=1,14620:" << cases[i].operation
          << ",14601,14602\"\npanel actionlists 14010=1,60\n"
          << "dialog \"14521=1," << cases[i].steps << ",14501\"\npanel actionlists 14005=" << i
          << ",14010=1,61\n";
    reopen << "dialog \"14521=1,14502\"\npanel actionlists 14005=" << i << ",14010=1,61\n";
  }
  build << "dialogs controls\n";
  reopen << "dialogs controls\n";
  Write(Path("build.txt"), build.str());
  Write(Path("reopen.txt"), reopen.str());
  const PlugHostResult built = RunPlugHost({"run", Path("build.txt")});
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  const PlugHostResult reopened = RunPlugHost({"run", Path("reopen.txt")});
  ASSERT_EQ(reopened.exitCode, 0) << reopened.out << reopened.err;
  // Each list's editor shows twice when built (the new list, then the
  // edit) and once when opened again.
  const std::vector<std::string> set = EditorBlocks(built.out), stored = EditorBlocks(reopened.out);
  ASSERT_EQ(set.size(), 2 * cases.size());
  ASSERT_EQ(stored.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const EditorCase& c = cases[i];
    SCOPED_TRACE(std::string(c.operation) + " " + c.steps);
    for (const std::string& block : {set[2 * i + 1], stored[i]}) {
      EXPECT_EQ(SelectedRow(block), c.row) << block;
      for (const auto& [id, kind, shown] : c.controls)
        EXPECT_EQ(ControlLine(block, id, kind), shown) << id << "\n" << block;
    }
    const std::string input = kFixtures + c.fixture, saved = Path("run" + std::to_string(i) + ".pdf");
    const PlugHostResult run = RunPlugHost({"runlist", input, std::to_string(i), "--save", saved});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ToolOutput("qpdf --check '" + saved + "' >/dev/null 2>&1; echo $?"), "0\n");
    c.judge(input, saved);
  }
}

// A control whose settings show, hide or enable others does so at once:
// the pane is read after the change without leaving the row.
TEST_F(PlugHostOperationEditors, APaneFollowsEachChangeOnTheSameRow) {
  const struct {
    const char* tab;
    const char* operation;
    const char* steps;
    std::vector<std::tuple<int, const char*, const char*>> controls;
    const char* row;
  } cases[] = {
      {"0", "Select Pages", "1=3",
       {{11, "Caption", "value=0 \"Range (e.g. 5,7,10-15,20-)\""}, {6, "EditField", "value=0"},
        {4, "CheckBox", "value=1"}, {5, "CheckBox", "value=1"}, {2, "CheckBox", "value=1 hidden"}},
       "Select Page Range"},
      {"0", "Select Pages", "1=3,6:2-3",
       {{6, "EditField", "value=2 \"2-3\""}, {9, "Caption", "value=0 \"Even\""}}, nullptr},
      {"1", "Change Trapped Flag", "1=1",
       {{1, "PopupMenu", "value=1 \"True\""}, {5, "CheckBox", "value=1"}}, "Set Trapped Flag to True"},
      {"2", "Check if Page Scaling Factor is used", "2=1",
       {{3, "PopupMenu", "value=1 \"is not\""}, {4, "EditField", "value=1 \"1\""}}, nullptr},
      {"1", "Change Transparency", "6:50",
       {{6, "EditField", "value=50 \"50.0\""}, {10, "SliderButton", "value=5000 \"5000\""}}, nullptr},
      {"1", "Change Transparency", "3=1",
       {{14, "ListBox", "value=-1"}, {16, "Caption", "value=0 \"Selected\""}}, nullptr},
      {"1", "Change CropBox", "3=1,22=1",
       {{13, "EditField", "value=0 disabled \"0.00\""}, {22, "RadioButton", "value=1"},
        {23, "Caption", "value=0 \"TrimBox\""}}, "Change CropBox to TrimBox Size"},
      {"1", "Change Position", "8=1",
       {{4, "EditField", "value=0 disabled \"0.00\""}, {10, "EditField", "value=0 \"0.00\""}},
       "Move by (0.00 pt,0.00 pt)"},
  };
  std::ostringstream script;
  script << "menu KWEL:Dorvane_ShowActionListControlPanel\n";
  for (size_t i = 0; i < std::size(cases); ++i)
    script << "dialog \"14530,14501\"\ndialog \"14610=" << cases[i].tab << ",14620:" << cases[i].operation
           << ",14601,14602\"\npanel actionlists 14010=1,60\ndialog \"14521=0," << cases[i].steps
           << ",14502\"\npanel actionlists 14005=" << i << ",14010=1,61\n";
  script << "dialogs controls\n";
  Write(Path("refresh.txt"), script.str());
  const PlugHostResult r = RunPlugHost({"run", Path("refresh.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> blocks = EditorBlocks(r.out);
  ASSERT_EQ(blocks.size(), 2 * std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(std::string(c.operation) + " " + c.steps);
    const std::string& block = blocks[2 * i + 1];
    for (const auto& [id, kind, shown] : c.controls)
      EXPECT_EQ(ControlLine(block, id, kind), shown) << id << "\n" << block;
    if (c.row) {
      EXPECT_EQ(SelectedRow(block), c.row) << block;
    }
  }
}

}  // namespace
