// Dictionary blocks: reading into both map kinds, the written bytes, and the
// section table.
#include "foundation/system/GTextMapSections.h"

#include <string>
#include <vector>

#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "foundation/system/GTextReader.h"
#include "foundation/system/GTextWriter.h"
#include "tests/foundation/system/TextFormatsFixture.h"

namespace {

// Keeps the written bytes in fBytes for comparison. Write reports the whole length as taken, so
// the writer under test sees no short write.
class MemoryOutput : public GOutputStream {
 public:
  int32_t Write(const GBytes& bytes) override {
    // The explicit length keeps zero bytes, which make up half of ASCII text in UTF-16.
    fBytes.append(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
    return bytes.Length();
  }
  std::string fBytes;
};

// Each member is built on the one before it: memory points at data, buffer at memory, reader at
// buffer. Members are constructed in declaration order, so these lines must keep theirs.
struct Reader {
  explicit Reader(const std::string& bytes)
      : data(bytes.data(), static_cast<int32_t>(bytes.size())),
        memory(&data),
        buffer(&memory, 1024),
        reader(&buffer, nullptr) {}
  GBytes data;
  GMemoryStream memory;
  GBufferedStream buffer;
  GTextReader reader;
};

// The marker text tells a missing key from a key with an empty value, and it shows up in the
// failure message.
std::u16string Value(const GStringMap& map, const char* key) {
  const GText* v = map.FindValue(GBytes(key));
  return v ? U16(*v) : u"<absent>";
}

using GTextMapSectionsTest = TextFormatsTest;

TEST_F(GTextMapSectionsTest, ReadsBlocks) {
  struct Case {
    std::string text;
    bool ok;
    std::vector<std::pair<const char*, std::u16string>> entries;
    std::string after;  // the next line's first token, if any
  };
  // A blank line is accepted after the header and before the end line, but not between two
  // entries. A repeated key keeps its last value. Blocks that fail midway keep what was read
  // before the fault: the fourth to sixth rows return false with "a" already in the map.
  const Case cases[] = {
      {"#BEGINDICT\r\n\"a\" \"1\"\r\n\"b\"\t\"2\"\r\n#ENDDICT\r\nnext", true, {{"a", u"1"}, {"b", u"2"}}, "next"},
      {"#BEGINDICT\r\n\r\n\"a\" \"1\" comment\r\n\r\n#ENDPREFS rest\r\nnext", true, {{"a", u"1"}}, "next"},
      {"#BEGINDICT\r\n\"a\" \"1\"\r\n\"a\" \"2\"\r\n#ENDDICT\r\n", true, {{"a", u"2"}}, ""},
      {"#BEGINDICT\r\n\"a\" \"1\"\r\n\r\n\"b\" \"2\"\r\n#ENDDICT\r\n", false, {{"a", u"1"}}, ""},
      {"#BEGINDICT\r\n\"a\" \"1\"\r\n\"b\"\r\n#ENDDICT\r\n", false, {{"a", u"1"}}, ""},
      {"#BEGINDICT\r\n\"a\" \"1\"\r\n", false, {{"a", u"1"}}, ""},
      {"DICT\r\n\"a\" \"1\"\r\n#ENDDICT\r\n", false, {}, ""},
      {"#BEGINDICT\r\n\"k\\\"\\\\\\t\" \"l1\\nl2\"\r\n#ENDDICT", true, {{"k\"\\\t", u"l1\r\nl2"}}, ""},
  };
  for (const Case& c : cases) {
    Reader r(c.text);
    GStringMap map;
    EXPECT_EQ(ReadDict(r.reader, map), c.ok) << c.text;
    // Comparing the count catches stray entries, which the lookups below would miss.
    EXPECT_EQ(map.Count(), static_cast<int32_t>(c.entries.size())) << c.text;
    for (const auto& [key, value] : c.entries) EXPECT_EQ(Value(map, key), value) << c.text;
    if (!c.after.empty()) {
      GText token;
      // The end line must be consumed whole. In the second row the token would otherwise be "rest"
      // and not "next".
      ASSERT_TRUE(r.reader.ReadToken(token));
      EXPECT_EQ(U16(token), std::u16string(c.after.begin(), c.after.end()));
    }
  }
}

TEST_F(GTextMapSectionsTest, KeysOfBothMapKinds) {
  const std::string text = "#BEGINDICT\r\n\"caf\xE9\" \"v\"\r\n#ENDDICT\r\n";
  Reader bytesReader(text);
  GStringMap bytes;
  ASSERT_TRUE(ReadDict(bytesReader.reader, bytes));
  EXPECT_EQ(Value(bytes, "caf@"), u"v");  // ASCII cannot hold the accent
  Reader textReader(text);
  GTextMap texts;
  ASSERT_TRUE(ReadDict(textReader.reader, texts));
  EXPECT_NE(texts.FindValue(GText(u"caf\u00E9")), nullptr);
}

TEST_F(GTextMapSectionsTest, WritesBlocksByteForByte) {
  GStringMap map;
  map.Set(GBytes("k"), GText(u"a\"b\\c\td\r\ne"));
  MemoryOutput out;
  {
    GTextWriter writer(&out, WinAnsiEncoding::Instance());
    WriteDict(writer, map);
  }
  EXPECT_EQ(out.fBytes, "#BEGINDICT\r\n\"k\" \"a\\\"b\\\\c\\td\\ne\"\r\n#ENDDICT\r\n");

  // A yen sign before n is written as it is and read back unchanged.
  GTextMap texts;
  texts.Set(GText(u"key\u00A5n"), GText(u"\u00A5n\u0080\"x"));
  // A lone CR and a lone LF are each written as one line-end escape, so both come back as CR LF.
  texts.Set(GText(u"line"), GText(u"1\r2\n3"));
  MemoryOutput unicode;
  {
    GTextWriter writer(&unicode, UnicodeEncoding::Instance());
    WriteDict(writer, texts);
  }
  // The reader is given no encoding here; it recognizes UTF-16 by the byte-order mark that the
  // writer puts first.
  Reader r(unicode.fBytes);
  GTextMap back;
  ASSERT_TRUE(ReadDict(r.reader, back));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(U16(back.Lookup(GText(u"key\u00A5n"))), u"\u00A5n\u0080\"x");
  EXPECT_EQ(U16(back.Lookup(GText(u"line"))), u"1\r\n2\r\n3");
}

TEST_F(GTextMapSectionsTest, SectionTableOwnsCopies) {
  GTextMapSections sections;
  GTextMap map;
  map.Set(GText("k"), GText("1"));
  sections.Put(GBytes("A"), map);
  // Changing the source map after Put must not reach the stored section, which still answers "1"
  // until the next Put replaces it.
  map.Set(GText("k"), GText("2"));
  EXPECT_EQ(U16(sections.Find(GBytes("A"))->Lookup(GText("k"))), u"1");
  sections.Put(GBytes("A"), map);
  EXPECT_EQ(U16(sections.Find(GBytes("A"))->Lookup(GText("k"))), u"2");
  sections.Put(GBytes("B"), map);
  // The second Put under "A" replaced the section, so only "A" and "B" count.
  EXPECT_EQ(sections.Count(), 2);
  EXPECT_TRUE(sections.Remove(GBytes("A")));
  EXPECT_FALSE(sections.Remove(GBytes("A")));
  EXPECT_EQ(sections.Find(GBytes("A")), nullptr);
  sections.Clear();
  EXPECT_EQ(sections.Count(), 0);
}

}  // namespace
