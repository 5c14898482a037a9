// The easter eggs through plughost: a word typed with Shift in the
// EyeDropper tool starts its egg on a document of its own, Escape ends it
// and leaves the user's document as it was; the Sokoban game is played to
// solved levels from a level file in the preferences folder, its score file
// written and read back by the next game; broken level and score files.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/support/HandWrittenPdf.h"

namespace fs = std::filesystem;

namespace {

class EggsRun : public PlugHostFolderTest {
 protected:
  void SetUp() override {
    PlugHostFolderTest::SetUp();
    // One stand-in root for all runs of a test, so that the preferences
    // folder with its level and score files outlives each run.
    fs::create_directories(Prefs());
    setenv("DV_WIN_ROOT", (dir_ / "root").c_str(), 1);
    std::ofstream(Path("user.pdf"), std::ios::binary) << HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> "
        ">> >>",
        StreamObject("", "BT /F1 24 Tf 1 0 0 1 72 700 Tm (Quarterly report) Tj ET 0.2 0.4 0.6 rg 72 500 200 100 re f"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
  }
  void TearDown() override {
    unsetenv("DV_WIN_ROOT");
    PlugHostFolderTest::TearDown();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path Prefs() const { return dir_ / "root" / "ProgramData" / "Tarlemo Prefs Folder"; }
  std::string LevelFile() const { return (Prefs() / "SokobanGame.sok").string(); }
  std::string ScoreFile() const { return (Prefs() / "SokobanScore.ini").string(); }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The user's document open with the EyeDropper current.
  std::string OpenWithEyeDropper() const {
    return "open " + Path("user.pdf") + "\nbutton KWEL:Dorvane_ToolEyeDropper\nidle\n";
  }
  // Each letter as a key, with the modifiers given.
  static std::string Type(const std::string& letters, const std::string& modifiers = "shift") {
    std::string script;
    for (char c : letters) script += "key " + std::string(1, c) + " " + modifiers + "\n";
    return script;
  }
  static std::string Keys(const std::vector<std::string>& keys) {
    std::string script;
    for (const std::string& key : keys) script += "key " + key + "\n";
    return script;
  }
  static int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // The red, green and blue of the saved one-page document at a page point
  // (x, y), drawn by pdftoppm at one pixel per point; empty when unreadable.
  static std::vector<int> PixelAt(const std::string& pdf, double x, double y) {
    const std::string ppm = ToolOutput("pdftoppm -r 72 -x " + std::to_string(static_cast<int>(x)) + " -y " +
                                       std::to_string(static_cast<int>(1000 - y)) + " -W 1 -H 1 '" + pdf + "'");
    if (ppm.size() < 3) return {};
    const size_t at = ppm.size() - 3;
    return {static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
            static_cast<unsigned char>(ppm[at + 2])};
  }
  static std::string ColourAt(const std::string& pdf, double x, double y) {
    const std::vector<int> p = PixelAt(pdf, x, y);
    if (p.size() != 3) return "unreadable";
    const int r = p[0], g = p[1], b = p[2];
    if (r > 150 && g < 90 && b < 90) return "red";
    if (b > 150 && r < 90) return "blue";
    if (g > 120 && r < 90 && b < 120) return "green";
    if (r > 90 && r < 140 && g > 55 && g < 100 && b < 80) return "brown";
    if (r > 240 && g > 240 && b > 240) return "white";
    if (r > 220 && g > 215 && b > 190) return "pale";
    if (r < 20 && g < 20 && b < 20) return "black";
    return "other " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
  }
  // The colour at the centre of a board cell of a level w cells wide and h
  // high, offset by (dx, dy) points.
  static std::string CellColour(const std::string& pdf, int w, int h, int column, int row, int dx = 0, int dy = 0) {
    return ColourAt(pdf, 600 + 30 * column - 15 * w + dx, 500 + 15 * h - 30 * row + dy);
  }
  // The score file's lines, sorted, since the map keeps no order of its own.
  std::string Scores() const {
    std::ifstream in(ScoreFile(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  }
};

constexpr const char* kEggView = "\"Dorvane Easter Egg\"  page 1 of 1";

// Two levels: the first solved with one push to the right, the second with
// two; comments, blank lines, a name and text lines around them.
const char* const kTwoLevels =
    "; two small levels\r\n"
    ">First\r\n"
    ":Warm-up\r\n"
    "=Push the ball onto the goal\r\n"
    "\r\n"
    "#####\r\n"
    "#@$.#\r\n"
    "#####\r\n"
    "\r\n"
    ">Second\r\n"
    "######\r\n"
    "#@ $.#\r\n"
    "######\r\n";

TEST_F(EggsRun, OnlyAWholeWordTypedWithShiftInTheEyeDropperStartsTheGame) {
  struct Case {
    const char* what;
    std::string keys;
    int eggs;
  };
  const Case cases[] = {
      {"the word with Shift", Type("BRASK"), 1},
      {"the word without Shift", Type("BRASK", "none"), 0},
      {"a stray letter first", Type("XBRASK"), 0},
      {"a stray letter, a key without Shift, then the word", Type("X") + "key a\n" + Type("BRASK"), 1},
      {"another tool", "button KWEL:Dorvane_ToolSelect\n" + Type("BRASK"), 0},
      {"the word while the game runs", Type("BRASK") + Type("BRASK"), 1},
  };
  for (const Case& c : cases) {
    const PlugHostResult r = Run(OpenWithEyeDropper() + c.keys + "views\n");
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.out << r.err;
    EXPECT_EQ(CountOf(r.out, kEggView), c.eggs) << c.what << "\n" << r.out;
  }
}

TEST_F(EggsRun, EscapeEndsTheGameAndTheUsersDocumentSavesAsItWould) {
  // The user's document saved without any egg, as the baseline.
  PlugHostResult r = Run(OpenWithEyeDropper() + "save " + Path("plain.pdf") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The game started, played, ended with Escape; then started again, which
  // makes a new document, and ended again.
  WriteFile(LevelFile(), kTwoLevels);
  r = Run(OpenWithEyeDropper() + Type("BRASK") + Keys({"Right", "Escape"}) + "idle\nviews\n" + Type("BRASK") +
          "views\nkey Escape\nidle\nactivate user.pdf\nsave " + Path("after.pdf") + "\nviews\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // After each Escape the egg's document stays open; the second word made a
  // second one.
  const size_t second = r.out.find("key K: handled", r.out.find("key K: handled") + 1);
  ASSERT_NE(second, std::string::npos) << r.out;
  EXPECT_EQ(CountOf(r.out.substr(0, second), kEggView), 1) << r.out;
  EXPECT_EQ(CountOf(r.out.substr(r.out.rfind("saved")), kEggView), 2) << r.out;
  // Escape ended the game: the keys after it belong to the EyeDropper again,
  // and the game wrote its score when it ended.
  EXPECT_EQ(Scores(), "\"First\" \"\"\r\n\"KWEL:CurrentGame\" \"Second\"\r\n");
  EXPECT_EQ(ToolOutput("qpdf --check '" + Path("after.pdf") + "' > /dev/null 2>&1; echo $?"), "0\n");
  EXPECT_EQ(SavedBytes(Path("after.pdf")), SavedBytes(Path("plain.pdf")));
}

TEST_F(EggsRun, TheGameIsPlayedToSolvedLevelsAndTheNextGameResumesFromTheScore) {
  WriteFile(LevelFile(), kTwoLevels);
  // First game: into the wall (nothing moves), the push, its undo (the
  // agent and the ball go back together), the push again solves "First".
  PlugHostResult r =
      Run(OpenWithEyeDropper() + Type("BRASK") + Keys({"Left", "Up", "Right", "Backspace", "Right", "Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Scores(), "\"First\" \"\"\r\n\"KWEL:CurrentGame\" \"Second\"\r\n");
  // Second game: it resumes "Second", read back from the score file; a
  // move, a snapshot, two steps that solve nothing more than the level.
  r = Run(OpenWithEyeDropper() + Type("BRASK") + Keys({"Right", "Right", "Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Scores(), "\"First\" \"\"\r\n\"KWEL:CurrentGame\" \"Second\"\r\n\"Second\" \"\"\r\n");
  // Third game: every level is solved and none follows "Second": the keys
  // change nothing and the score stays.
  r = Run(OpenWithEyeDropper() + Type("BRASK") + Keys({"Right", "Enter", "Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Scores(), "\"First\" \"\"\r\n\"KWEL:CurrentGame\" \"Second\"\r\n\"Second\" \"\"\r\n");
}

TEST_F(EggsRun, TheBoardIsDrawnFromTheSkinAndFollowsTheMovesAndTheirUndo) {
  WriteFile(LevelFile(), kTwoLevels);
  const auto save = [&](const std::string& name) { return "save " + Path(name) + "\n"; };
  // "First": the push solves it; Enter shows "Second", where a step into
  // the wall changes nothing, a step and its undo leave the agent where it
  // was, so does a step between saving and loading, and a push is drawn.
  const PlugHostResult r = Run(OpenWithEyeDropper() + Type("BRASK") + save("start.pdf") + Keys({"Right"}) +
                               save("solved.pdf") + Keys({"Enter", "Left"}) + save("second.pdf") +
                               Keys({"Right", "Backspace"}) + save("undone.pdf") + Keys({"s", "Right", "l"}) +
                               save("loaded.pdf") + Keys({"Right", "Right"}) + save("pushed.pdf") +
                               Keys({"Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // "First" (5 by 3): walls around, the agent, the ball and the goal's ring
  // (its middle open) in row 1; the name as the title, the text below.
  const std::string start = Path("start.pdf");
  EXPECT_EQ(CellColour(start, 5, 3, 0, 0, -8, -8), "brown");
  EXPECT_EQ(CellColour(start, 5, 3, 4, 2, -8, -8), "brown");
  EXPECT_EQ(CellColour(start, 5, 3, 1, 1), "blue");
  EXPECT_EQ(CellColour(start, 5, 3, 2, 1), "red");
  EXPECT_EQ(CellColour(start, 5, 3, 3, 1), "pale");
  EXPECT_EQ(CellColour(start, 5, 3, 3, 1, 7, 0), "green");
  const std::string startText = ToolOutput("pdftotext '" + start + "' -");
  EXPECT_NE(startText.find("Warm-up"), std::string::npos) << startText;
  EXPECT_NE(startText.find("Push the ball onto the goal"), std::string::npos) << startText;
  EXPECT_EQ(startText.find("Level solved"), std::string::npos) << startText;
  // Solved: the ball on the goal, the agent behind it, the notice on top.
  const std::string solved = Path("solved.pdf");
  EXPECT_EQ(CellColour(solved, 5, 3, 3, 1), "red");
  EXPECT_EQ(CellColour(solved, 5, 3, 2, 1), "blue");
  EXPECT_EQ(CellColour(solved, 5, 3, 1, 1), "pale");
  EXPECT_NE(ToolOutput("pdftotext '" + solved + "' -").find("Level solved"), std::string::npos);
  // "Second" (6 by 3), titled by its id, without the notice; the step into
  // the wall left the agent in column 1, and so did the undo, and the
  // snapshot loaded after a step.
  for (const char* name : {"second.pdf", "undone.pdf", "loaded.pdf"}) {
    const std::string pdf = Path(name);
    EXPECT_EQ(CellColour(pdf, 6, 3, 1, 1), "blue") << name;
    EXPECT_EQ(CellColour(pdf, 6, 3, 2, 1), "pale") << name;
    EXPECT_EQ(CellColour(pdf, 6, 3, 3, 1), "red") << name;
    const std::string text = ToolOutput("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find("Second"), std::string::npos) << name << text;
    EXPECT_EQ(text.find("Level solved"), std::string::npos) << name << text;
  }
  const std::string pushed = Path("pushed.pdf");
  EXPECT_EQ(CellColour(pushed, 6, 3, 3, 1), "blue");
  EXPECT_EQ(CellColour(pushed, 6, 3, 4, 1), "red");
  EXPECT_NE(ToolOutput("pdftotext '" + pushed + "' -").find("Level solved"), std::string::npos);
}

TEST_F(EggsRun, WithoutALevelFileTheGameWritesItsOwnAndPlaysItsFirstLevel) {
  ASSERT_FALSE(fs::exists(LevelFile()));
  // The first level of the plug-in's own file is solved by two pushes.
  PlugHostResult r = Run(OpenWithEyeDropper() + Type("BRASK") + Keys({"Right", "Right"}) + "save " +
                         Path("own.pdf") + "\n" + Keys({"Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(FileBytes(LevelFile()), FileBytes(DV_EGG_RESOURCES_DIR "/SokobanGame.sok"));
  EXPECT_EQ(Scores(), "\"1\" \"\"\r\n\"KWEL:CurrentGame\" \"2\"\r\n");
  EXPECT_NE(ToolOutput("pdftotext '" + Path("own.pdf") + "' -").find("Level solved"), std::string::npos);
  // A level file the user changed is kept: the game reads it as it is.
  WriteFile(LevelFile(), kTwoLevels);
  WriteFile(ScoreFile(), "");
  r = Run(OpenWithEyeDropper() + Type("BRASK") + Keys({"Right", "Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(FileBytes(LevelFile()), kTwoLevels);
  EXPECT_EQ(Scores(), "\"First\" \"\"\r\n\"KWEL:CurrentGame\" \"Second\"\r\n");
}

TEST_F(EggsRun, TheInfoDialogShowsATabsTextsAndTheChooserGoesToALevelWithoutSolvingTheOneLeft) {
  WriteFile(LevelFile(), kTwoLevels);
  // The info dialog on its second tab; "First" solved, "Second" shown, then
  // "First" chosen again; a chooser cancelled on "Second" changes nothing.
  const PlugHostResult r =
      Run(OpenWithEyeDropper() + Type("BRASK") + "dialog \"310002=1,draw:" + Path("info.png") + ",310001\"\nkey i\n" +
          Keys({"Right", "Enter"}) + "dialog \"310103=0,draw:" + Path("chooser.png") + ",310101\"\nkey g\n" +
          "dialog 310103=1,310102\nkey g\nsave " + Path("chosen.pdf") + "\ndialogs controls\n" + Keys({"Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const size_t info = r.out.find("modal dialog \"Tarlemo Sokoban Easter Egg Info\"");
  const size_t chooser = r.out.find("modal dialog \"Goto a level\"");
  ASSERT_NE(info, std::string::npos) << r.out;
  ASSERT_NE(chooser, std::string::npos) << r.out;
  const std::string infoControls = r.out.substr(info, chooser - info);
  EXPECT_NE(infoControls.find("310002 TabPages 10,5 280x360 value=1 \"About Sokoban\""), std::string::npos)
      << infoControls;
  EXPECT_NE(infoControls.find("310005 Caption 20,40 260x95 value=0 hidden \"Sokoban understand"), std::string::npos)
      << infoControls;
  EXPECT_NE(infoControls.find("310010 Caption 20,40 260x65 value=0 \"Sokoban means warehouse keeper"),
            std::string::npos)
      << infoControls;
  // The chooser lists both levels, "First" (by its name) as solved.
  const std::string chooserControls = r.out.substr(chooser);
  EXPECT_NE(chooserControls.find("310103 TabListBox 15,43 370x270 value=0 \"1 Warm-up Yes\""), std::string::npos)
      << chooserControls;
  EXPECT_NE(chooserControls.find("value=1 \"2 Second No\""), std::string::npos) << chooserControls;
  EXPECT_EQ(CountOf(r.out, "modal dialog \"Goto a level\""), 2) << r.out;
  // Both pictures were drawn.
  for (const char* picture : {"info.png", "chooser.png"})
    EXPECT_EQ(FileBytes(Path(picture)).substr(0, 4), "\x89PNG") << picture;
  // "First" is on the page again, from its start.
  const std::string chosen = Path("chosen.pdf");
  EXPECT_NE(ToolOutput("pdftotext '" + chosen + "' -").find("Warm-up"), std::string::npos);
  EXPECT_EQ(CellColour(chosen, 5, 3, 1, 1), "blue");
  EXPECT_EQ(CellColour(chosen, 5, 3, 2, 1), "red");
  // Each drawing replaced the one before: the page holds one board, and
  // its content reads without complaint.
  const std::string content = ToolOutput("qpdf --qdf --object-streams=disable '" + chosen + "' - 2>&1");
  EXPECT_EQ(CountOf(content, "/Background "), 1);
  EXPECT_EQ(CountOf(content, "/Agent "), 1);
  EXPECT_EQ(CountOf(content, "/GameOver "), 0);
  EXPECT_EQ(ToolOutput("pdftotext '" + chosen + "' /dev/null 2>&1"), "");
  EXPECT_EQ(Scores(), "\"First\" \"\"\r\n\"KWEL:CurrentGame\" \"First\"\r\n");
}

// Page points of the Mandelbrot picture (900 by 750 samples over the page,
// the plane from -2 to 1.2 across and -1.2 to 1.2 up): -0.1 and -1 are in
// the set, 1 escapes after 3 counts.
double PlaneX(double re) { return (re + 2.0) / 3.2 * 1200; }
constexpr double kAxisY = 500;

TEST_F(EggsRun, TheNoticesOfAnEmptyLevelFileAndOfEveryLevelPlayedAreDrawn) {
  // No level: the notice, and a chooser with nothing to choose.
  WriteFile(LevelFile(), "; nothing here yet\n");
  PlugHostResult r = Run(OpenWithEyeDropper() + Type("BRASK") + "save " + Path("none.pdf") +
                         "\ndialog close\nkey g\ndialogs controls\n" + Keys({"Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(ToolOutput("pdftotext '" + Path("none.pdf") + "' -").find("No levels to play"), std::string::npos);
  EXPECT_NE(r.out.find("310101 TextButton 320,320 70x22 value=0 disabled \"OK\""), std::string::npos) << r.out;
  // Its OK takes no press, which fails the script there.
  r = Run(OpenWithEyeDropper() + Type("BRASK") + "dialog 310101\nkey g\necho not reached\n");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find(": key: step 310101: the control is disabled\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("not reached"), std::string::npos) << r.out;
  // The one level, solved before and resumed, solved again: nothing
  // follows it, and Enter shows that every level is played.
  WriteFile(LevelFile(), ">Only\n#@$.#\n");
  WriteFile(ScoreFile(), "\"Only\" \"\"\r\n\"KWEL:CurrentGame\" \"Only\"\r\n");
  r = Run(OpenWithEyeDropper() + Type("BRASK") + Keys({"Right"}) + "save " + Path("solved.pdf") + "\n" +
          Keys({"Enter"}) + "save " + Path("all.pdf") + "\n" + Keys({"Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(ToolOutput("pdftotext '" + Path("solved.pdf") + "' -").find("Level solved"), std::string::npos);
  const std::string all = ToolOutput("pdftotext '" + Path("all.pdf") + "' -");
  EXPECT_NE(all.find("Every level solved"), std::string::npos) << all;
  EXPECT_EQ(all.find("Only"), std::string::npos) << all;
}

TEST_F(EggsRun, ThePictureEggDrawsTheSetAndItsKeysAndClicksChangeItAsTold) {
  const auto save = [&](const std::string& name) { return "save " + Path(name) + "\n"; };
  // Palette 4 (black for even counts, white for odd ones): the set is
  // black; one step of the palette swaps the two, five steps forth and five
  // back give the start again. Palette 3 (grey of the count): the inside shows the
  // limit, halved by Alt and i down to 64 and doubled by i. A drag zooms
  // into the set; Ctrl and a click show the whole set again.
  const PlugHostResult r = Run(
      OpenWithEyeDropper() + Type("QUILT") + Keys({"4"}) + save("parity.pdf") + Keys({"Right"}) + save("step.pdf") +
      Keys({"Right", "Right", "Right", "Right", "Left", "Left", "Left", "Left", "Left"}) + save("back.pdf") +
      Keys({"3", "i alt"}) + save("limit128.pdf") + Keys({"i alt", "i alt", "i alt"}) + save("limit64.pdf") +
      Keys({"i"}) + save("doubled.pdf") + Keys({"4"}) + "drag 600 500 660 560\n" + save("zoomed.pdf") +
      "click 100 100 ctrl\n" + save("whole.pdf") + Keys({"Escape"}) + "idle\nviews\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string parity = Path("parity.pdf");
  EXPECT_NE(ToolOutput("pdfimages -list '" + parity + "'").find("900   750  index   1   8"), std::string::npos);
  EXPECT_EQ(ColourAt(parity, PlaneX(-0.1), kAxisY), "black");
  EXPECT_EQ(ColourAt(parity, PlaneX(-1.0), kAxisY), "black");
  EXPECT_EQ(ColourAt(parity, PlaneX(1.0), kAxisY), "white");
  EXPECT_EQ(ColourAt(Path("step.pdf"), PlaneX(-0.1), kAxisY), "white");
  EXPECT_EQ(ColourAt(Path("step.pdf"), PlaneX(1.0), kAxisY), "black");
  const auto picture = [&](const std::string& name) { return ToolOutput("pdftoppm -r 9 '" + Path(name) + "' | md5sum"); };
  EXPECT_EQ(picture("back.pdf"), picture("parity.pdf"));
  EXPECT_NE(picture("step.pdf"), picture("parity.pdf"));
  EXPECT_EQ(PixelAt(Path("limit128.pdf"), PlaneX(-0.1), kAxisY), (std::vector<int>{128, 128, 128}));
  EXPECT_EQ(PixelAt(Path("limit64.pdf"), PlaneX(-0.1), kAxisY), (std::vector<int>{64, 64, 64}));
  EXPECT_EQ(PixelAt(Path("doubled.pdf"), PlaneX(-0.1), kAxisY), (std::vector<int>{128, 128, 128}));
  // The square dragged lies within the set: all of the page is black.
  EXPECT_EQ(ColourAt(Path("zoomed.pdf"), PlaneX(1.0), kAxisY), "black");
  EXPECT_EQ(ColourAt(Path("zoomed.pdf"), 50, 950), "black");
  EXPECT_EQ(ColourAt(Path("whole.pdf"), PlaneX(1.0), kAxisY), "white");
  EXPECT_EQ(ColourAt(Path("whole.pdf"), PlaneX(-0.1), kAxisY), "black");
  // Escape ended the egg: its document stays open.
  EXPECT_EQ(CountOf(r.out.substr(r.out.rfind("key Escape")), kEggView), 1) << r.out;
}

TEST_F(EggsRun, TheBoardEggDrawsItsBoardAndEachStoneIsAnEditThatUndoBringsBack) {
  // The animation runs as the egg starts; Undo takes back the last edit,
  // the removal of the last stone (white, at 14, 14). A save ends the undo
  // history, so the second egg, on a new page, is undone; the Edit menu
  // names the edit before the Undo.
  const PlugHostResult r = Run(OpenWithEyeDropper() + Type("TORVELM") + "save " + Path("board.pdf") + "\n" +
                               Keys({"Escape"}) + "idle\n" + Type("TORVELM") + "menus Edit\nmenu KWEL:Dorvane_Undo\nsave " +
                               Path("undone.pdf") + "\n" + Keys({"Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The Undo item names the stone's edit as an executed Action List.
  EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Undo Executed Dorvane Action List\""), std::string::npos) << r.out;
  // Grid positions: 800 points over 18 steps from (200, 100).
  const auto at = [](int a) { return a * 800.0 / 18; };
  const std::string board = Path("board.pdf");
  for (int a : {3, 9, 15})
    for (int b : {3, 9, 15})
      EXPECT_EQ(ColourAt(board, 200 + at(a) + 2, 100 + at(b) + 2), "black") << a << "," << b;
  // Elsewhere the board's cream shows between the lines: no stone stayed.
  for (int a : {4, 10, 14})
    EXPECT_EQ(PixelAt(board, 200 + at(a) + 10, 100 + at(a) + 10), (std::vector<int>{255, 245, 207})) << a;
  EXPECT_EQ(PixelAt(board, 200 + at(4) + 2, 100 + at(4) + 2), (std::vector<int>{255, 245, 207}));
  const std::string undone = Path("undone.pdf");
  EXPECT_EQ(ColourAt(undone, 200 + at(14) + 8, 100 + at(14) + 8), "white");
  EXPECT_EQ(PixelAt(undone, 200 + at(13) + 10, 100 + at(14) + 10), (std::vector<int>{255, 245, 207}));
}

TEST_F(EggsRun, ABrokenLevelFileIsReportedOnceAndItsGoodLevelsArePlayed) {
  WriteFile(LevelFile(),
            "stray line before any level\n"
            ">NoAgent\n#$.#\n"
            ">Twice\n:One name\n:Another name\n#@$.#\n"
            ">Good\n#@$.#\n"
            ">Good\n#@ $.#\n"
            ">Tabbed\n#@\t$.#\n");
  // Two games in one session: each alert comes once only.
  const PlugHostResult r =
      Run(OpenWithEyeDropper() + Type("BRASK") + Keys({"Right", "Escape"}) + "idle\n" + Type("BRASK", "none") +
          Type("BRASK") + Keys({"Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(CountOf(r.out, "Invalid board description file"), 1) << r.out;
  EXPECT_EQ(CountOf(r.out, "The Game ID NoAgent has an invalid layout"), 1) << r.out;
  EXPECT_EQ(CountOf(r.out, "invalid layout"), 1) << r.out;
  EXPECT_EQ(CountOf(r.out, "The Game ID Good is used multiple times in the Sokoban Game file"), 1) << r.out;
  // The first "Good" was solved with one push; the copy of the same id is
  // solved with it.
  EXPECT_EQ(Scores(), "\"Good\" \"\"\r\n\"KWEL:CurrentGame\" \"Good\"\r\n");
}

TEST_F(EggsRun, AnOversizedScoreFileIsReportedAndLeftAsItIs) {
  WriteFile(LevelFile(), kTwoLevels);
  std::string huge = "\"First\" \"\"\r\n";
  huge += std::string(1024 * 1024 + 1, 'x');
  WriteFile(ScoreFile(), huge);
  const PlugHostResult r = Run(OpenWithEyeDropper() + Type("BRASK") + Keys({"Right", "Escape"}));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(CountOf(r.out, "Sokoban score file not read"), 1) << r.out;
  EXPECT_EQ(FileBytes(ScoreFile()), huge);
}

}  // namespace
