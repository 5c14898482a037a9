// Language files: tables, ids, directives and comments, encodings, and the
// file-name test of the language folder.
#include "foundation/system/GLanguageFileParser.h"

#include <string>

#include "foundation/base/GLocalizedText.h"
#include "tests/foundation/system/TextFormatsFixture.h"

namespace {

class GLanguageFileParserTest : public TextFormatsTest {
 protected:
  // Writes the bytes unchanged, so each test controls the encoding and line ends, and then parses
  // the file into the shared text tables.
  void Parse(const std::string& bytes) {
    WriteFile("lng/Ab5000.lng", bytes);
    GLanguageFileParser parser(File("lng/Ab5000.lng"));
    parser.Parse();
  }
  // Absent texts get a marker string of their own, so they cannot be mistaken for empty ones.
  static std::u16string Text(const char* language, uint32_t id) {
    GText out;
    if (!FindLanguageText(GText(language), id, out)) return u"<absent>";
    return U16(out);
  }
};

TEST_F(GLanguageFileParserTest, TablesIdsAndTexts) {
  Parse("ignored words\r\n"
        "StringTable English WinAnsiEncoding  rest of the header\r\n"
        "String 100, \"caf\xE9 \\\"quoted\\\"\\n\\t\" // trailing comment\r\n"
        "String Next, \"next\"\r\n"
        "String 200 , \"blank before the comma: no text\"\r\n"
        "// a comment line\r\n"
        "String 300, \"after the comment\"\r\n"
        "/ a lone slash ends the table\r\n"
        "String 400, \"outside\"\r\n"
        "StringTable German WinAnsiEncoding\r\n"
        "String Next, \"eins\"\r\n");
  // The byte E9 is decoded with the table's encoding, and the escape \n becomes a carriage return
  // and a line feed.
  EXPECT_EQ(Text("enUS", 100), u"caf\u00E9 \"quoted\"\r\n\t");
  // Next takes the id after the previous one, here 100 + 1.
  EXPECT_EQ(Text("enUS", 101), u"next");
  EXPECT_EQ(Text("enUS", 200), u"<absent>");
  EXPECT_EQ(Text("enUS", 300), u"after the comment");
  // A comment line leaves the table open, but a lone slash closes it, so 400 belongs to no table.
  EXPECT_EQ(Text("enUS", 400), u"<absent>");
  // Numbering does not carry over from the English table: Next at the start of a table gives 1.
  EXPECT_EQ(Text("deDE", 1), u"eins");
}

TEST_F(GLanguageFileParserTest, DirectivesOfThePlatform) {
  Parse("StringTable jaJA WinAnsiEncoding\r\n"
        "#ifdef WIN\r\n"
        "String 1, \"win\"\r\n"
        "#endif\r\n"
        "#ifdef MAC_ENV\r\n"
        "String 2, \"mac\"\r\n"
        "#ifdef WIN\r\n"
        "String 3, \"nested\"\r\n"
        "#endif\r\n"
        "String 4, \"mac again\"\r\n"
        "#endif\r\n"
        "#ifndef MAC_ENV\r\n"
        "String 5, \"not mac\"\r\n"
        "#endif\r\n"
        "#ifndef WIN\r\n"
        "String 6, \"not win\"\r\n"
        "#endif\r\n"
        "String 7, \"after\"\r\n"
        "#ifdef Unix_ENV\r\n"
        "String 8, \"cut off inside a skipped block\"\r\n");
  // Texts 3 and 4 show the nesting: the WIN block is skipped because the block around it is, and
  // its #endif closes the inner level only. The last block has no #endif and is skipped to the end
  // of the file.
  const std::u16string expected[] = {u"win", u"<absent>", u"<absent>", u"<absent>", u"not mac",
                                     u"<absent>", u"after", u"<absent>"};
  for (uint32_t id = 1; id <= 8; ++id) EXPECT_EQ(Text("jaJA", id), expected[id - 1]) << id;
}

TEST_F(GLanguageFileParserTest, Utf16FilesAndNeutralTexts) {
  const std::string body = "StringTable \"Neutral\" UnicodeEncoding\r\nString 9000, \"\\u65E5 x\"\r\n";
  // The bytes FF FE mark the file as little-endian UTF-16.
  std::string bytes = "\xFF\xFE" + Utf16le(body);
  // Replace the escaped placeholder by a real character (U+65E5).
  const std::string placeholder = Utf16le("\\u65E5");
  // The placeholder is six ordinary characters, 12 bytes in UTF-16. It gives way to the two bytes
  // E5 65, which are U+65E5 with the low byte first.
  bytes.replace(bytes.find(placeholder), placeholder.size(), std::string("\xE5\x65", 2));
  Parse(bytes);
  EXPECT_EQ(Text("Neutral", 9000), u"\u65E5 x");
  GText shown;
  // No language is given here, and the text of the neutral table is found.
  CopyLocalizedText(9000, shown);
  EXPECT_EQ(U16(shown), u"\u65E5 x");
}

TEST_F(GLanguageFileParserTest, FileReplacesCompiledInText) {
  const GStringTableEntry entries[] = {{2461, "compiled"}};
  RegisterStringTable(GBytes("frFR"), GBytes("WinAnsiEncoding"), entries, 1);
  // Confirms that the compiled-in text is in place, so the change after parsing is due to the
  // file.
  EXPECT_EQ(Text("frFR", 2461), u"compiled");
  Parse("StringTable French WinAnsiEncoding\r\nString 2461, \"from the file\"\r\n");
  EXPECT_EQ(Text("frFR", 2461), u"from the file");
}

TEST_F(GLanguageFileParserTest, LanguageFileNames) {
  struct Case {
    const char* name;
    bool match;
  };
  // The name needs the prefix in either case, a four-digit number from 5000 to 6500 and the .lng
  // extension. "AB50.lng" has too few digits, while the x after the digits in "AB5000x.lng" is
  // ignored.
  const Case cases[] = {
      {"Ab5000.lng", true}, {"AB6500.LNG", true}, {"AB4999.LNG", false}, {"AB5000.TXT", false},
      {"AB6501.lng", false}, {"XY5000.lng", false}, {"AB50.lng", false}, {"AB5000x.lng", true},
  };
  for (const Case& c : cases) {
    WriteFile(c.name, "");
    EXPECT_EQ(IsLanguageFileName(File(c.name), GText("AB"), 5000, 6500, 4), c.match) << c.name;
  }
}

}  // namespace
