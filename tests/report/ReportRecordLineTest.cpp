// Record lines as the report PDF writer reads them: fields written by the
// record file writer come back exactly, damaged fields stop at the line,
// byte-held cells are decoded only when their count fits, and layout lines
// are bounded.
#include "report/ReportRecordLine.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "report/ReportPDFWriter.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

GText U(const std::u16string& s) { return GText(s.c_str()); }
std::u16string Units(const GText& text) {
  GBytes out;
  text.ConvertTo(out, UnicodeEncoding::Instance());
  return std::u16string(reinterpret_cast<const char16_t*>(out.Data()), out.Length() / 2);
}

TEST(ReportRecordLineTest, ReadsEscapedFieldsUpToTheFirstDamagedOne) {
  ReportRecordLine line(U(u"\"a\\tb\"\t\"say \\\"x\\\" \\\\\"\t\"\"\t\"open\"\"after\"\t\"no tab\""));
  GText field;
  ASSERT_TRUE(line.ReadField(field));
  EXPECT_EQ(Units(field), u"a\tb");
  ASSERT_TRUE(line.ReadField(field));
  EXPECT_EQ(Units(field), u"say \"x\" \\");
  ASSERT_TRUE(line.ReadField(field));
  EXPECT_EQ(Units(field), u"");
  // A field not followed by a TAB ends the line.
  EXPECT_FALSE(line.ReadField(field));
  EXPECT_TRUE(line.AtEnd());
  EXPECT_FALSE(line.ReadField(field));

  for (const char16_t* damaged : {u"", u"plain text", u"\"never closed\t", u"\"ends in a backslash\\\"\t"}) {
    ReportRecordLine bad(U(damaged));
    EXPECT_FALSE(bad.ReadField(field)) << std::string(damaged, damaged + std::char_traits<char16_t>::length(damaged));
  }
}

TEST(ReportRecordLineTest, DecodesByteHeldCellsOnlyWhenTheirCountFits) {
  // The bytes as the report writer stores them, seen as little-endian units.
  auto Cell = [](const std::string& bytes) {
    std::string even = bytes.size() % 2 ? bytes + '\0' : bytes;
    std::u16string units;
    for (size_t i = 0; i < even.size(); i += 2)
      units += static_cast<char16_t>(static_cast<uint8_t>(even[i]) | static_cast<uint8_t>(even[i + 1]) << 8);
    return GText(units.c_str());
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string expected;  // empty: the cell stays as read
  };
  const Case cases[] = {
      {"opi name", std::string("\xFE\xFF") + "008OPI\xE9name", u"OPI\u00e9name"},
      {"count below the bytes", std::string("\xFE\xFF") + "003abcdef", u"abc"},
      {"count past the bytes", std::string("\xFE\xFF") + "999abc", u""},
      {"not digits", std::string("\xFE\xFF") + "0x3abc", u""},
      {"too short", std::string("\xFE\xFF") + "0", u""},
      {"ordinary text", "plain", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GText read = Cell(c.bytes);
    GText cell(read);
    ReportPDFWriter::DecodeCellText(cell);
    EXPECT_EQ(Units(cell), c.expected.empty() ? Units(read) : c.expected);
  }
}

TEST(ReportRecordLineTest, BoundsTheColumnLayout) {
  struct Case {
    const char* line;
    int32_t count;
    std::vector<int32_t> offsets;
  };
  const Case cases[] = {
      {"2 0 80", 2, {0, 80}},
      {"5 0 190 265 340 415 trailing", 5, {0, 190, 265, 340, 415}},
      {"4 0 140", 2, {0, 140}},       // fewer offsets than columns: clamped
      {"0 10 20", 0, {}},             // no columns
      {"-3 10", 0, {}},
      {"", 0, {}},
      {"x 1 2", 0, {}},
      {"2 -40 9000", 2, {0, 595}},    // offsets held on the page
      {"99 1 2 3", 3, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ReportColumnLayout layout = ReadColumnLayout(GText(c.line));
    ASSERT_EQ(layout.count, c.count);
    for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(layout.offsets[i], c.offsets[i]);
  }
}

}  // namespace
