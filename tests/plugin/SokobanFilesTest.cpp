// The Sokoban level file and score file read and written in process: what a
// level file of each shape gives, and what damaged or oversized files give.
// The alerts and the game itself are judged through plughost
// (tests/e2e/PlugHostEggsTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "eggs/LocalizedSystemText.h"
#include "eggs/SokobanFiles.h"
#include "eggs/XASokLevel.h"
#include "foundation/base/GLocalizedText.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/AlertToolkit.h"

namespace {

// Each test gets a fresh foundation, host and toolkit, but the level list belongs to XASokLevel
// itself and outlives a test unless it is emptied.
class SokobanFilesTest : public StartedFoundation {
 protected:
  // Damaged files are reported in the toolkit's alert, which the platform
  // stand-in shows in the host and answers.
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    ASSERT_TRUE(toolkit_.Start());
  }
  void TearDown() override {
    // The levels go first, while the foundation is still up; left in place they would also show in
    // the next test's Levels(). The rest of the set-up is then undone in reverse, the toolkit
    // stopping before its host goes.
    XASokLevel::List().clear();
    toolkit_.Stop();
    host_.reset();
    StartedFoundation::TearDown();
  }
  std::unique_ptr<Host> host_;
  AlertToolkit toolkit_;
  std::filesystem::path File(const std::string& name) const { return root_ / "files" / name; }

  // Each level of the list: id, title, size, agent, balls on goals of all
  // balls, goals, text lines.
  static std::string Levels() {
    // One string for the whole list lets a single comparison catch a wrong order, count, position
    // or text, and prints both sides in full when it fails.
    std::string all;
    for (const auto& level : XASokLevel::List()) {
      int balls = 0, placed = 0, goals = 0;
      for (int32_t row = 0; row < level->Height(); ++row)
        for (int32_t column = 0; column < level->Width(); ++column) {
          const uint32_t cell = level->CellAt(column, row);
          if (level->BallAt(column, row)) ++balls;
          // A ball is placed when its own cell carries the goal bit. The row "#+*$.#" gives 1/2
          // and 3 goals: one under the agent, one under a ball, one bare.
          if (level->BallAt(column, row) && (cell & kSokGoal)) ++placed;
          if (cell & kSokGoal) ++goals;
        }
      all += S(level->Id()) + " \"" + S(level->Title()) + "\" " + std::to_string(level->Width()) + "x" +
             std::to_string(level->Height()) + " @" + std::to_string(level->AgentColumn()) + "," +
             std::to_string(level->AgentRow()) + " " + std::to_string(placed) + "/" + std::to_string(balls) +
             " goals " + std::to_string(goals);
      for (const GText& line : level->TextLines()) all += " =" + S(line);
      all += "\n";
    }
    return all;
  }
};

TEST_F(SokobanFilesTest, EachLevelFileGivesTheLevelsItDescribesAndDropsTheRest) {
  // This sound level follows the damaged ones below, so its survival shows that a bad level is
  // dropped alone and reading resumes at the next ">".
  const std::string good = ">Good\n#@$.#\n";
  // 4 + 37 + 1 = 42 columns, with one agent, one ball and one goal, so that only the width can be
  // the reason for dropping it.
  const std::string wide = ">Wide\n#@$." + std::string(37, ' ') + "#\n";
  std::string tall = ">Tall\n#@$.#\n";
  // With the row above this makes 34 rows, again with nothing but the size at fault.
  for (int i = 0; i < 33; ++i) tall += "#   #\n";
  struct Case {
    const char* what;
    std::string file;
    std::string levels;
  };
  // In the first case the width is that of the longest row (7), not of the last (5), and the
  // agent's position counts from 0. L2 has no name line, so its id serves as title. The binary
  // case passes its length, 10, because a plain literal would end at its first zero byte. The
  // oversized file is padded to the limit plus one, and even the good level in it is not read.
  const Case cases[] = {
      {"names, text lines, comments, blank lines, ragged rows, CR LF",
       "; the format\r\n\r\n>L1 \t\r\n:  Warm-up \r\n=First line\r\n=Second line\r\n \t \r\n"
       "  #####\r\n###   #\r\n#.@$  #\r\n#####\r\n; between\r\n\r\n>L2\r\n#+*$.#\r\n",
       "L1 \"Warm-up\" 7x4 @2,2 0/1 goals 1 =First line =Second line\nL2 \"L2\" 6x1 @1,0 1/2 goals 3\n"},
      {"no board row", ">Empty\n:Only a name\n" + good, "Good \"Good\" 5x1 @1,0 0/1 goals 1\n"},
      {"no agent", ">Lost\n#$.#\n" + good, "Good \"Good\" 5x1 @1,0 0/1 goals 1\n"},
      {"two agents", ">Crowd\n#@$.@#\n" + good, "Good \"Good\" 5x1 @1,0 0/1 goals 1\n"},
      {"a tab in a row", ">Tab\n#@\t$.#\n" + good, "Good \"Good\" 5x1 @1,0 0/1 goals 1\n"},
      {"a character outside the board's", ">Odd\n#@$.x#\n" + good, "Good \"Good\" 5x1 @1,0 0/1 goals 1\n"},
      {"a second name", ">Named\n:One\n:Two\n#@$.#\n" + good, "Good \"Good\" 5x1 @1,0 0/1 goals 1\n"},
      {"lines before the first level", "#@$.#\n" + good, "Good \"Good\" 5x1 @1,0 0/1 goals 1\n"},
      {"a board wider than the page", wide + good, "Good \"Good\" 5x1 @1,0 0/1 goals 1\n"},
      {"a board higher than the page", tall + good, "Good \"Good\" 5x1 @1,0 0/1 goals 1\n"},
      {"an id used twice: both kept", good + ">Good\n#@ $.#\n",
       "Good \"Good\" 5x1 @1,0 0/1 goals 1\nGood \"Good\" 6x1 @1,0 0/1 goals 1\n"},
      {"binary bytes", std::string("\0\xFF\xFE\0>\0\0\n\x01\x02", 10) + "\n" + good,
       "Good \"Good\" 5x1 @1,0 0/1 goals 1\n"},
      {"one byte more than a level file may hold",
       good + std::string(static_cast<size_t>(kSokLevelFileLimit) - good.size() + 1, ' '), ""},
      {"no levels at all", "; nothing but a comment\n\n", ""},
  };
  for (const Case& c : cases) {
    // The list is not cleared between cases, so each parse has to replace what the last one left:
    // after the oversized file, the Good of the case before must be gone.
    Write(File("levels.sok"), c.file);
    ParseSokobanLevelFile(Native(File("levels.sok")));
    EXPECT_EQ(Levels(), c.levels) << c.what;
  }
  // A missing file empties the list read before.
  ParseSokobanLevelFile(Native(File("missing.sok")));
  EXPECT_EQ(Levels(), "");
}

TEST_F(SokobanFilesTest, TheCopyByIdIsTheFirstLevelOfThatIdAndPlaysApart) {
  // The two levels named A differ in width, 6 and 5 columns, which tells below which of them was
  // copied.
  Write(File("levels.sok"), ">A\n#@$ .#\n>B\n#@$.#\n>A\n#@$.#\n");
  ParseSokobanLevelFile(Native(File("levels.sok")));
  EXPECT_EQ(XASokLevel::FindIndex(T("A")), 0);
  EXPECT_EQ(XASokLevel::FindIndex(T("B")), 1);
  EXPECT_EQ(XASokLevel::FindIndex(T("C")), -1);
  EXPECT_EQ(XASokLevel::CopyById(T("C")), nullptr);
  auto copy = XASokLevel::CopyById(T("A"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Width(), 6);
  // Walls and the edge stop the agent; a ball is pushed, not pulled; a
  // ball against a wall stays.
  EXPECT_FALSE(copy->CanMove(kSokLeft));
  EXPECT_FALSE(copy->CanMove(kSokUp));
  EXPECT_EQ(copy->BallInDirection(kSokRight), 1);
  // The row is "#@$ .#": agent at 1, ball at 2, goal at 4. The first push puts the agent at 2 and
  // the ball at 3, the second the ball on the goal at 4, where the wall at 5 stops a third.
  ASSERT_TRUE(copy->CanMove(kSokRight));
  copy->ApplyMove(kSokRight);
  EXPECT_EQ(copy->BallAt(3, 0), 1);
  EXPECT_FALSE(copy->IsSolved());
  copy->ApplyMove(kSokRight);
  EXPECT_TRUE(copy->IsSolved());
  EXPECT_FALSE(copy->CanMove(kSokRight));
  // Taken together, the two calls step back once from the solved board: the agent from 3 to 2 and
  // the ball from 4 to 3.
  copy->UndoMove(-1, kSokRight);
  copy->UndoMove(1, kSokRight);
  EXPECT_EQ(copy->AgentColumn(), 2);
  EXPECT_EQ(copy->BallAt(3, 0), 1);
  // The list's level is untouched.
  EXPECT_EQ(XASokLevel::List()[0]->BallAt(2, 0), 1);
  EXPECT_EQ(XASokLevel::List()[0]->AgentColumn(), 1);
}

TEST_F(SokobanFilesTest, ScoreFilesOfEveryShapeReadAsAMapOrNotAtAll) {
  struct Case {
    const char* what;
    std::string file;
    bool read;
    std::string entries;
  };
  // Tokens are paired as key and value, so a last key without a partner is dropped. The zero-byte
  // case passes length 7 to include the literal's own closing zero; the zeros separate tokens just
  // as blanks do.
  const Case cases[] = {
      {"as the game writes it", "\"L1\" \"\"\r\n\"KWEL:CurrentGame\" \"L2\"\r\n", true, "KWEL:CurrentGame=L2;L1=;"},
      {"only the current game", "\"KWEL:CurrentGame\" \"L2\"\r\n", true, "KWEL:CurrentGame=L2;"},
      {"bare tokens", "L1 x\tL2 y\n", true, "L1=x;L2=y;"},
      {"a quote left open at the line end", "\"L1\" \"\r\n\"L2\" \"\"\r\n", true, "L1=;L2=;"},
      {"a key without a value", "\"L1\" \"\" \"L2\"", true, "L1=;"},
      {"zero bytes between tokens", std::string("L1\0\0v\0", 7), true, "L1=v;"},
      {"one byte more than a score file may hold", std::string(static_cast<size_t>(kSokScoreFileLimit) + 1, 'a'),
       false, ""},
  };
  for (const Case& c : cases) {
    Write(File("score.ini"), c.file);
    GTextMap scores;
    // An entry set beforehand must vanish in every case, including the oversized file whose read
    // fails.
    scores.Set(T("left over"), T("x"));
    EXPECT_EQ(LoadSokobanScores(Native(File("score.ini")), scores), c.read) << c.what;
    std::vector<std::string> entries;
    for (GTextMap::Iterator entry(scores); entry.Next();) entries.push_back(S(entry.Key()) + "=" + S(entry.Value()));
    // Sorting keeps the comparison independent of the order in which the map hands out its
    // entries.
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& e : entries) all += e + ";";
    EXPECT_EQ(all, c.entries) << c.what;
  }
  // A missing score file counts as a successful read of no scores, unlike an oversized one, and
  // still empties the map.
  GTextMap scores;
  scores.Set(T("x"), T("y"));
  EXPECT_TRUE(LoadSokobanScores(Native(File("missing.ini")), scores));
  EXPECT_EQ(scores.Count(), 0);
}

TEST_F(SokobanFilesTest, AScoreFileIsReplacedWholeAndReadsBackAsWritten) {
  const std::filesystem::path file = File("score.ini");
  Write(file, "\"Old\" \"\"\r\n");
  GTextMap scores;
  scores.Set(T("KWEL:CurrentGame"), T("Crème"));
  scores.Set(T("Crème"), GText());
  scores.Set(T("L 7"), GText());
  // Neither reads back as one token: left out, the others kept in pairs.
  scores.Set(T("Say \"hi\""), GText());
  // A line break would end the quoted token early, as the open-quote case of the reading test
  // shows.
  scores.Set(T("Two\nlines"), GText());
  ASSERT_TRUE(SaveSokobanScores(Native(file), scores));
  // Nothing is left beside it.
  int entries = 0;
  // The comparison adds 1 for each entry other than the score file, so a leftover temporary file
  // would make the sum nonzero.
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) entries += e.path() != file;
  EXPECT_EQ(entries, 0);
  GTextMap back;
  ASSERT_TRUE(LoadSokobanScores(Native(file), back));
  // Five entries were set and two left out. Exactly 3 also means that nothing of the old file was
  // merged in.
  EXPECT_EQ(back.Count(), 3);
  EXPECT_EQ(S(back.Lookup(T("KWEL:CurrentGame"))), "Crème");
  EXPECT_NE(back.FindValue(T("Crème")), nullptr);
  EXPECT_NE(back.FindValue(T("L 7")), nullptr);
  EXPECT_EQ(back.FindValue(T("Old")), nullptr);
  // A file in a folder that cannot be made is not written, and nothing is
  // left of the attempt.
  Write(File("blocker"), "a file where a folder would be");
  // The parent of this path is an ordinary file, so no folder can be created there and the save
  // has to report failure.
  EXPECT_FALSE(SaveSokobanScores(Native(File("blocker") / "score.ini"), scores));
  std::ifstream blocker(File("blocker"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(blocker), {}), "a file where a folder would be");
}

// The toolbars' texts as the system's ANSI bytes: the text's own bytes
// when it is stored in another encoding, nothing for an id no table holds.
TEST_F(SokobanFilesTest, LocalisedTextsComeAsBytesOfTheSystemEncoding) {
  // The last literal is split because a hex escape takes every hex digit after it: unsplit, the
  // final "e" would be read as part of \xE9.
  static const GStringTableEntry kTexts[] = {{990001, "Cr\xE8me br\xFBl\xE9" "e"}};
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, 1);
  // The expected bytes come from converting the same text to the system encoding, so they follow
  // the encoding in use instead of being spelled out.
  GBytes expected;
  GText("Crème brûlée", UTF8Encoding::Instance()).ConvertTo(expected, GetSystemEncoding());
  const GBytes text = GetLocalizedTextInSystemEncoding(990001);
  EXPECT_EQ(std::string(text.CStr(), static_cast<size_t>(text.Length())),
            std::string(expected.CStr(), static_cast<size_t>(expected.Length())));
  // Twelve characters at one byte each; in UTF-8 the three accented letters would make it 15.
  EXPECT_EQ(text.Length(), 12);
  EXPECT_EQ(GetLocalizedTextInSystemEncoding(990002).Length(), 0);
}

}  // namespace
