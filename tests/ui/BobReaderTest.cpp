// Layout files read into definitions, and the scale files beside them.
#include "ui/toolkit/BobReader.h"

#include <gtest/gtest.h>

#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/UIToolkit.h"

namespace {

using WordList = std::vector<int32_t>;
// The first word of a filed definition holds its kind. For a view it is the value the keyword
// table gives for "View".
constexpr int32_t kView = 0x7FFFFFE7;
constexpr int32_t kWindow = 0x7FFFFFE9;

// Each single-line case is wrapped in a small view, so the reader's handling of one statement can
// be compared without the header and the end word.
class BobReaderTest : public StartedToolkit {
 protected:
  // One statement inside a definition: the words it appends.
  static std::vector<int32_t> Statement(const std::string& line) {
    // Number 77 is used again on every call. This works because a definition read later replaces
    // the earlier one of the same number and language.
    Parse("View 77 GUIEnglish\n" + line + "\nEndView\n");
    const UIDefinitionWords found = FindDefinitionWords(77);
    // An empty view already takes four words: kind, number, language place and the closing 0.
    // Anything shorter has no statement part to cut out.
    if (found.length < 4) return {};
    // Skips the three header words and the final 0, leaving only what the line appended.
    return std::vector<int32_t>(found.words + 3, found.words + found.length - 1);
  }
};

TEST_F(BobReaderTest, AGermanWindowIsFiledWithItsTagsAndChildren) {
  Parse(
      "// a comment\n"
      "#ifdef WIN\n"
      "Window 1900 GUIGerman\n"
      "  Frame 100, 100, 400, 300\n"
      "  WindowLayer wlFloating\n"
      "  WindowStyle wsNoTitleBar | wsNoEraseOnUpdate\n"
      "  SubPanes\n"
      "    IconButton 1900\n"
      "      NormalImage 5001\n"
      "    EndIconButton\n"
      "EndWindow\n"
      "#endif\n");
  EXPECT_TRUE(Words(1900).empty());  // English interface: not found
  GetLanguageTable(GText("deDE"));
  SetCurrentLanguage(GText("deDE"));
  // After the header come tag, count and values: 30, 4 and the four frame numbers, then 48 and 49
  // with one value each, the two styles joined by "|" into 9. SubPanes adds a lone 1, and the
  // button brings its class and number with no language word. The first 0 closes the button, the
  // second the window.
  EXPECT_EQ(Words(1900), (WordList{kWindow, 1900, -1, 30, 4, 100, 100, 400, 300, 48, 1, 2, 49, 1, 9, 1,
                                 kClassIconButton, 1900, 8, 1, 5001, 0, 0}));
  GText name;
  GetDefinitionName(1900, name);
  EXPECT_EQ(S(name), "External BOB definition file");
}

TEST_F(BobReaderTest, StatementsAppendTheirWords) {
  // Missing values are filled with 0, a run of separators counts as one, and a number is read up
  // to its first non-digit, so "12abc" gives 12 and "x7" gives 0. Names are joined only when "|"
  // stands between blanks: "atReadOnly | atDrawBox" gives 10, while the same text without blanks
  // is one unknown word and gives 0. A plain number after "|" adds nothing.
  const struct {
    const char* line;
    WordList words;
  } cases[] = {
      {"Frame 1, 2, 3, 4", {30, 4, 1, 2, 3, 4}},
      {"Frame 1 2 3 4", {30, 4, 1, 2, 3, 4}},
      {"Frame 1 , 2, 3 ,4 // the frame", {30, 4, 1, 2, 3, 4}},
      {"Frame\t1,,2,3,4", {30, 4, 1, 2, 3, 4}},
      {"Frame 1 2", {30, 4, 1, 2, 0, 0}},
      {"Frame -5 x7 12abc 9", {30, 4, -5, 0, 12, 9}},
      {"Attributes atReadOnly | atDrawBox", {6, 1, 10}},
      {"Attributes atReadOnly|atDrawBox", {6, 1, 0}},
      {"Attributes atReadOnly | 4", {6, 1, 2}},
      {"Text 1001 1002", {2, 1, 1001}},  // more values than the tag takes: dropped
      {"Caption 1001", {kClassCaption, 1001}},
      {"SubView 2000 0", {kView, 2000, 0}},
      {"PassWord", {23, 0}},
      {"EndCaption", {0}},
      {"Unknown 5", {-7}},
      {"TextStyle tsCaptionLeftBold", {3, 1, 4060}},
  };
  for (const auto& c : cases) EXPECT_EQ(Statement(c.line), c.words) << c.line;
}

TEST_F(BobReaderTest, FalseConditionalBlocksAreNotParsed) {
  // Skipping has to count nested conditionals. The first "#endif" closes only the inner WIN block,
  // so "Value 3" is still skipped although WIN holds. Of the five values only 4 gets through, as
  // the words 16, 1, 4.
  Parse(
      "View 10 GUIEnglish\n"
      "#ifdef MAC_ENV\n"
      "Value 1\n"
      "#ifdef WIN\n"
      "Value 2\n"
      "#endif\n"
      "Value 3\n"
      "#endif\n"
      "#ifndef MAC_ENV\n"
      "Value 4\n"
      "#endif\n"
      "#ifndef WIN\n"
      "Value 5\n"
      "#endif\n"
      "EndView\n");
  EXPECT_EQ(Words(10), (WordList{kView, 10, -1, 16, 1, 4, 0}));
  // A false block without its "#endif" ends with the input.
  Parse("View 11 GUIEnglish\nEndView\n#ifdef MAC_ENV\nView 12 GUIEnglish\nEndView\n");
  // Four words are a complete view without statements.
  EXPECT_EQ(Words(11).size(), 4u);
  EXPECT_TRUE(Words(12).empty());
}

TEST_F(BobReaderTest, HeadersNameTheirLanguage) {
  Parse("View 500 itIT\nEndView\nView 501 GUIItalian\nEndView\n");
  GetLanguageTable(GText("itIT"));
  SetCurrentLanguage(GText("itIT"));
  EXPECT_EQ(Words(500).size(), 4u);
  EXPECT_TRUE(Words(501).empty());  // filed under "GUIItalian", which no lookup finds
}

TEST_F(BobReaderTest, OnlyCompleteDefinitionsOfTheFileAreFiled) {
  // Only the growth of the count is compared, so definitions counted earlier do not matter.
  const int32_t before = CountParsedDefinitions();
  // Statements outside a definition, a definition started anew inside an
  // open one, and one left open at the end.
  Parse(
      "Value 9\nEndView\n"
      "View 20 GUIEnglish\nValue 1\n"
      "View 21 GUIEnglish\nValue 2\nEndView\n"
      "Value 3\n"
      "View 22 GUIEnglish\nValue 4\n");
  EXPECT_TRUE(Words(20).empty());
  EXPECT_EQ(Words(21), (WordList{kView, 21, -1, 16, 1, 2, 0}));
  EXPECT_TRUE(Words(22).empty());
  // View 21 alone adds to the count; the abandoned 20 and the unfinished 22 do not.
  EXPECT_EQ(CountParsedDefinitions(), before + 1);
}

TEST_F(BobReaderTest, ADefinitionLongerThanTheBufferIsDroppedAndTheNextIsRead) {
  std::string text = "View 30 GUIEnglish\n";
  // 700 statements make 2100 words, besides the header.
  for (int i = 0; i < 700; ++i) text += "Value 1\n";  // 3 words each
  text += "EndView\nView 31 GUIEnglish\nValue 5\nEndView\n";
  Parse(text);
  EXPECT_TRUE(Words(30).empty());
  EXPECT_EQ(Words(31), (WordList{kView, 31, -1, 16, 1, 5, 0}));
}

TEST_F(BobReaderTest, AFileReadLaterReplacesTheDefinitionOfItsLanguageOnly) {
  // Compiled definitions carry a four-character language code as their third word, where those
  // read from a file show -1. The value compared below is word 5, after tag 16 and its count 1.
  static const int32_t compiled[] = {kView, 2000, 0x656E5553, 16, 1, 1, 0};
  static const int32_t second[] = {kView, 2000, 0x656E5553, 16, 1, 2, 0};
  static const int32_t german[] = {kView, 2000, 0x64654445, 16, 1, 3, 0};
  RegisterDefinition(compiled, nullptr);
  RegisterDefinition(second, nullptr);  // the first registered stays
  RegisterDefinition(german, nullptr);
  EXPECT_EQ(Words(2000)[5], 1);
  Parse("View 2000 GUIEnglish\nValue 4\nEndView\n");
  Parse("View 2000 GUIEnglish\nValue 5\nEndView\n");
  EXPECT_EQ(Words(2000)[5], 5);
  GetLanguageTable(GText("deDE"));
  SetCurrentLanguage(GText("deDE"));
  // The two English files read above left the German entry alone.
  EXPECT_EQ(Words(2000)[5], 3);
  GetLanguageTable(GText("frFR"));
  SetCurrentLanguage(GText("frFR"));
  Parse("View 2000 GUIFrench\nValue 6\nEndView\n");
  EXPECT_EQ(Words(2000)[5], 6);
  SetCurrentLanguage(GText("enUS"));
  EXPECT_EQ(Words(2000)[5], 5);  // a French definition is never found in English
}

TEST_F(BobReaderTest, UTF16FilesAreReadByTheirMark) {
  // The line ends are mixed on purpose: a lone carriage return must end a line just as the pair
  // does.
  const std::string text = "View 40 GUIEnglish\r\nValue 7\rEndView\r\n";
  std::string little = "\xFF\xFE";
  // The braces build a string of two characters, so the zero byte is kept as the high half of each
  // little-endian unit.
  for (char c : text) little += std::string{c, '\0'};
  Parse(little);
  EXPECT_EQ(Words(40), (WordList{kView, 40, -1, 16, 1, 7, 0}));
}

// The scale entries a scale file's block gives, and whether it ended well.
bool ReadScales(const std::string& block) {
  GBytes data(block.data(), static_cast<int32_t>(block.size()));
  GMemoryStream stream(&data);
  GTextReader reader(&stream, nullptr);
  // The entries are filed for French, so a test must make French the current language before it
  // looks them up.
  return ReadBobScaleFile(reader, GText("frFR"));
}

TEST_F(BobReaderTest, ScaleFilesGiveWidthAndHeightPerWindow) {
  GetLanguageTable(GText("frFR"));
  SetCurrentLanguage(GText("frFR"));
  // An empty value gives 0 for both directions, not the usual 100, while a single number sets the
  // width and leaves the height at 100. Text after the closing quote is ignored.
  EXPECT_TRUE(ReadScales("#BEGINDICT\n\"1900\" \"120 110\"\n\"1901\"\t\"\" trailing\n\"1902\" \"130\"\n#ENDDICT\n"));
  EXPECT_EQ(GetWindowScaleX(1900), 120);
  EXPECT_EQ(GetWindowScaleY(1900), 110);
  EXPECT_EQ(GetWindowScaleX(1901), 0);
  EXPECT_EQ(GetWindowScaleY(1901), 0);
  EXPECT_EQ(GetWindowScaleX(1902), 130);
  EXPECT_EQ(GetWindowScaleY(1902), 100);
  EXPECT_EQ(GetWindowScaleX(5), 100);

  // A second file for the language replaces the first; a blank line ends
  // the block with a fault, the entries before it kept.
  EXPECT_FALSE(ReadScales("#BEGINDICT\n\"7\" \"150 150\"\n\n\"8\" \"160 160\"\n#ENDDICT\n"));
  EXPECT_EQ(GetWindowScaleX(1900), 100);
  EXPECT_EQ(GetWindowScaleX(7), 150);
  EXPECT_EQ(GetWindowScaleX(8), 100);

  // Values without quotes, an entry with no "#BEGINDICT" before it, and a value with no closing
  // quote each fail and leave window 9 at 100.
  EXPECT_FALSE(ReadScales("#BEGINDICT\n\"9\" 170 170\n"));
  EXPECT_FALSE(ReadScales("\"9\" \"170 170\"\n"));
  EXPECT_FALSE(ReadScales("#BEGINDICT\n\"9\" \"170 170\n"));
  EXPECT_EQ(GetWindowScaleX(9), 100);
}

TEST_F(BobReaderTest, JapaneseSystemsWidenWindowsOfOtherLanguages) {
  // The variable holds for the whole process, so it is removed at the end. The checks are EXPECTs,
  // which let the test run on to that line even when one fails.
  setenv("DV_SYSTEM_CODEPAGE", "932", 1);
  EXPECT_EQ(GetWindowScaleX(5), 110);
  // Window 1900 is not widened, and for window 5 only the width changes.
  EXPECT_EQ(GetWindowScaleX(1900), 100);
  EXPECT_EQ(GetWindowScaleY(5), 100);
  GetLanguageTable(GText("jaJA"));
  SetCurrentLanguage(GText("jaJA"));
  EXPECT_EQ(GetWindowScaleX(5), 100);
  unsetenv("DV_SYSTEM_CODEPAGE");
}

TEST_F(BobReaderTest, TheFolderScanReadsTheFilesOfItsNamesAndNumbers) {
  const auto folder = root_ / "lng";
  const char* names[] = {"DX5000.bob", "dx5001.bob", "DX4999.bob", "DX6531.bob", "DX12.bob", "DX5002.BOB",
                         "DX6530.bob", "DX5003.txt"};
  // Views are numbered from 100 in the order of the names, so view 100 + i tells whether file i
  // was read.
  int32_t id = 100;
  for (const char* name : names) {
    Write(folder / name, "View " + std::to_string(id) + " GUIEnglish\nEndView\n");
    ++id;
  }
  Write(folder / "DX5000.bos", "enUS ignored\n#BEGINDICT\n\"100\" \"125 140\"\n#ENDDICT\n");
  // This name differs from the one above only in case, so the test needs a file system that tells
  // them apart.
  Write(folder / "DX5000.BOS", "enUS\n#BEGINDICT\n\"101\" \"125 140\"\n#ENDDICT\n");
  LoadBobFolder(Native(folder / ""), GText("DX"), 5000, 6530, 4, GTextArray());
  // Prefix and extension must match in case, and both limits belong to the range: 5000 and 6530
  // are read, 4999 and 6531 are not.
  const bool expected[] = {true, false, false, false, false, false, true, false};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(!Words(100 + i).empty(), expected[i]) << names[i];
  EXPECT_EQ(GetWindowScaleX(100), 125);
  EXPECT_EQ(GetWindowScaleY(100), 140);
  EXPECT_EQ(GetWindowScaleX(101), 100);
  // A missing folder, or a file's path, reads nothing.
  LoadBobFolder(Native(root_ / "none" / ""), GText("DX"), 5000, 6530, 4, GTextArray());
  // No check follows; the two calls only have to return.
  LoadBobFolder(Native(folder / "DX5000.bob"), GText("DX"), 5000, 6530, 4, GTextArray());
}

TEST_F(BobReaderTest, TheToolkitFilesItsOwnWindowsAndTexts) {
  for (int32_t id : {1, 1010, 1100}) {
    const WordList words = Words(id);
    // Stops the test before the first and last words of an empty list would be read.
    ASSERT_GT(words.size(), 3u) << id;
    EXPECT_EQ(words[0], kClassDialogWindow);
    EXPECT_EQ(words.back(), 0);
  }
  EXPECT_EQ(S(GetLocalizedText(1102)), "Error in BOB file \"%1\", on line %2.");
  EXPECT_EQ(S(GetLocalizedText(1100)), "Don't show this message again");
  TermUIToolkit();
  // Shutting the toolkit down takes its own definitions out of the lookup again.
  EXPECT_EQ(FindDefinition(1100), nullptr);
}

}  // namespace
