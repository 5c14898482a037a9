// The record files of a report: UTF-16 little-endian texts, line ends,
// escaped TAB-terminated fields, the count, location and action fields, the
// position and size counters, and a file that cannot be opened. What is
// written is read back through the text reader the report PDF writer uses.
#include "foundation/system/GReportFile.h"

#include <string>

#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GTextReader.h"
#include "tests/foundation/system/TextFormatsFixture.h"

namespace {

// UTF-16 little-endian bytes of an ASCII string (plus any char16_t units).
std::string U(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += static_cast<char>(c & 0xFF), out += static_cast<char>(c >> 8);
  return out;
}

using GReportFileTest = TextFormatsTest;

TEST_F(GReportFileTest, WritesEscapedFieldsAsLittleEndianUnits) {
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string field;
  };
  const Case cases[] = {
      {"tab", u"a\tb", u"\"a\\tb\"\t"},
      {"crlf", u"x\r\ny", u"\"x\\ny\""
                             u"\t"},
      {"lone lf", u"x\ny", u"\"x\\ny\"\t"},
      {"quote and backslash", u"say \"hi\" \\o/", u"\"say \\\"hi\\\" \\\\o/\"\t"},
      {"empty", u"", u"\"\"\t"},
      {"non-latin", u"\u00e9\u65e5", u"\"\u00e9\u65e5\"\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      GReportFile file(File("f.txt"), 3, false);
      ASSERT_TRUE(file.IsOpen());
      file.WriteField(GText(c.text.c_str()));
      EXPECT_EQ(file.GetPosition(), static_cast<int32_t>(c.field.size() * 2));
      EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadFile("f.txt"), U(c.field));
  }
}

TEST_F(GReportFileTest, ComposesAResultLineThatReadsBackExactly) {
  const std::u16string message = u"Font \"A\tB\" has\na \\ in its name";
  {
    GReportFile file(File("r.txt"), 3, false);
    file.WriteFieldsWithCount(GText("Error"), GText(message.c_str()), 12);
    const double bounds[4] = {10.9, -3.7, 200.2, 300};
    file.WriteObjectLocation(2147483600u, 1, 5, bounds);
    file.WriteActionFields(2147483601u, 1, 7, -1, GText("Dorvane"));
    file.WriteLineEnd();
    file.WriteLine(GText("next"));
  }
  const std::string bytes = ReadFile("r.txt");
  EXPECT_EQ(bytes.substr(bytes.size() - 16), U(u"\r\nnext\r\n"));

  // Back through the reader: the same texts, field by field.
  GFileStream stream(File("r.txt"));
  GBufferedStream buffered(&stream, 1024);
  GTextReader reader(&buffered, UnicodeEncoding::Instance());
  // The reader turns \n back into the platform's line end (CR LF here).
  const std::u16string read = u"Font \"A\tB\" has\r\na \\ in its name (12x)";
  const std::u16string expected[] = {u"Error", read, u"2147483600 1 5 10 -3 200 300",
                                     u"2147483601 1 7 -1", u"Dorvane"};
  for (const std::u16string& want : expected) {
    GText field;
    ASSERT_TRUE(reader.ReadDelimited(field));
    GBytes got;
    field.ConvertTo(got, UnicodeEncoding::Instance());
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(got.Data()), got.Length() / 2), want);
    GBytes tab;
    ASSERT_EQ(reader.ReadBytes(tab, 2), 2);
    EXPECT_EQ(tab.UnitAt(0), 9);
  }
  GText rest;
  ASSERT_TRUE(reader.ReadLine(rest));
  EXPECT_TRUE(rest.IsEmpty());
  ASSERT_TRUE(reader.ReadLine(rest));
  EXPECT_TRUE(rest == GText("next"));
}

TEST_F(GReportFileTest, FormatsLinesWithArgumentsAndLineEndTypes) {
  {
    GReportFile file(File("lf.txt"), 1, false);
    file.WriteLineWithArgument(GText("Pages: %1"), GText("12"));
    file.WriteLineWithArguments(GText("%s - %s"), GText("3"), GText("9"));
    file.Write(gEmptyText);
  }
  EXPECT_EQ(ReadFile("lf.txt"), U(u"Pages: 12\n3 - 9\n"));
  GText number;
  GReportFile::FormatUnsigned(4294967295u, number);
  EXPECT_TRUE(number == GText("4294967295"));
}

TEST_F(GReportFileTest, SeeksWithinTheWrittenSize) {
  GReportFile file(File("s.txt"), 3, false);
  file.Write(GText("abcdef"));  // 12 bytes
  struct Case {
    int32_t offset, mode, position;
  };
  const Case cases[] = {{4, 1, 4}, {100, 1, 12}, {-5, 1, 0}, {2, 2, 10}, {50, 2, 0}, {6, 3, 6}, {-20, 3, 0}};
  for (const Case& c : cases) {
    file.Seek(c.offset, c.mode);
    EXPECT_EQ(file.GetPosition(), c.position) << c.offset << " " << c.mode;
  }
  // Writing after a seek back overwrites in place; the size stays the largest.
  file.Seek(2, 1);
  file.Write(GText("X"));
  EXPECT_EQ(file.GetPosition(), 4);
  EXPECT_EQ(file.GetSize(), 12);
  file.SetSize(3);
  EXPECT_EQ(file.GetSize(), 3);
  EXPECT_EQ(file.GetPosition(), 3);
  file.SetSize(-4);
  EXPECT_EQ(file.GetSize(), 0);
  EXPECT_EQ(file.GetPosition(), 0);
  ASSERT_TRUE(file.Close());
  // The disk file is not shortened.
  EXPECT_EQ(ReadFile("s.txt"), U(u"aXcdef"));
}

TEST_F(GReportFileTest, AppendsFromCountersAtZero) {
  WriteFile("a.txt", "old");
  {
    GReportFile file(File("a.txt"), 3, true);
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_EQ(file.GetSize(), 0);
    file.Write(GText("n"));
    EXPECT_EQ(file.GetSize(), 2);
  }
  EXPECT_EQ(ReadFile("a.txt"), "old" + U(u"n"));
}

TEST_F(GReportFileTest, AFileThatCannotBeOpenedWritesNothing) {
  // A plain file where the folder should be: no user can create the file.
  WriteFile("locked", "not a folder");
  GReportFile file(File("locked/r.txt"), 3, false);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.Failed());
  file.WriteFields(GText("Error"), GText("text"));
  file.WriteLineEnd();
  EXPECT_EQ(file.GetPosition(), 0);
  EXPECT_EQ(file.GetSize(), 0);
  EXPECT_FALSE(file.Close());
  EXPECT_FALSE(std::filesystem::exists(Path("locked/r.txt")));
}

}  // namespace
