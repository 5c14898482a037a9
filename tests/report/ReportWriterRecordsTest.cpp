// The information records of record files 4 to 8: colour blocks, image lines
// and their follow-on line, OPI records of each version with the document's
// colour bytes kept whole, and DEZ2Uz layers.
#include "report/ReportPDFWriter.h"
#include "tests/report/ReportWriterFixture.h"

namespace {

// Posts information records through the writer and compares the rows that the report's reader
// gives back. Most tests follow one path: open the files, write a record, end its block where
// there is one, close, and read the file of that section with Lines. Numeric ids passed to the
// writer come back as label and value texts. The OPI colour value is the exception to plain text:
// it carries the document's bytes packed into 16-bit units, so it is decoded by ReportPDFWriter or
// checked directly on the bytes.
class ReportWriterRecordsTest : public ReportWriterTestBase {
 protected:
  // The length is taken from the string, so zero bytes inside survive. Callers with such bytes
  // must build the string with an explicit length.
  static GBytes BytesOf(const std::string& s) {
    return GBytes(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()));
  }
  static std::string StringOf(const GBytes& b) { return std::string(reinterpret_cast<const char*>(b.Data()), b.Length()); }
};

TEST_F(ReportWriterRecordsTest, ColourBlocksShowTheirNumbersWithTheirDecimals) {
  ASSERT_TRUE(OpenFiles());
  // The corners 0.9 and -0.9 are both cut to 0 in the link field, with no minus sign left.
  W().WriteColorSpaceRecord(304005, 304012, 1, 2, Box(0.9, -0.9, 10, 20));
  W().WriteColorList(304017, {1, 0.5, 0.25}, 4);
  W().WriteColorNumber(304019, 1, 4);
  // The last argument is the number of decimals, and the value is rounded: -0.126 with 2 gives
  // "-0.13".
  W().WriteColorNumber(304019, -0.126, 2);
  W().WriteColorText(304022, U(u"sRGB \"IEC\"\t61966"));
  W().WriteColorNumbers(304023, 304007);
  // Ending the block writes the blank line that closes the expected rows.
  W().EndColorBlock();
  W().ClearResultFlag(300005);
  ASSERT_TRUE(W().CloseRecordFiles());
  const std::vector<RecordLine> expected = {
      {u"Color Space", u"ICCBased", u"2147483600 1 2 0 0 10 20"},
      {u"White Point", u"[1.0000, 0.5000, 0.2500]"},
      {u"Gamma", u"1.0000"},
      {u"Gamma", u"-0.13"},
      {u"ICC Name", u"sRGB \"IEC\"\t61966"},
      {u"ICC Space", u"RGB"},
      {},
  };
  EXPECT_EQ(Lines(5), expected);
}

TEST_F(ReportWriterRecordsTest, ImagesHaveThirteenFieldsAndAFollowOnLineForTheirBaseSpace) {
  ASSERT_TRUE(OpenFiles());
  const double physical[2] = {300.9, 150.2};
  // The physical size is cut, 300.9 by 150.2 giving "300x150", while the effective resolution is
  // rounded to one decimal: 299.96 becomes "300.0", and 72.25, exactly halfway, becomes "72.2".
  // The 8 names the base space of the indexed image and brings the follow-on row "... CMYK".
  W().WriteImageRecord(305018, 304000, 15, 8, physical, 72.25, 299.96, -90, false, false, false, false, false,
                       false, 1, 4, Box(1, 2, 3, 4));
  // With -1 there is no base space and so no follow-on row. The angle 0.04 rounds to "0.0", and
  // the six true values show as "+".
  W().WriteImageRecord(305016, 304000, 6, -1, physical, 1, 2, 0.04, true, true, true, true, true, true, 1, 1,
                       Box(0, 0, 1, 1));
  ASSERT_TRUE(W().CloseRecordFiles());
  const std::vector<RecordLine> expected = {
      {u"Color", u"Indexed", u"300x150", u"72.2x300.0", u"4", u"-90.0", u"-", u"-", u"-", u"-", u"-", u"-",
       u"2147483600 1 4 1 2 3 4"},
      {u"", u"... CMYK", u"", u"", u"", u"", u"", u"", u"", u"", u""},
      {u"SingleBit", u"Gray", u"300x150", u"1.0x2.0", u"1", u"0.0", u"+", u"+", u"+", u"+", u"+", u"+",
       u"2147483600 1 1 0 0 1 1"},
  };
  EXPECT_EQ(Lines(6), expected);
}

TEST_F(ReportWriterRecordsTest, OpiRecordsOfBothVersionsListTheirPresentValues) {
  OpiInfoRecord both;
  // The version is a set of bits: 1 stands for OPI 1.3, 2 for OPI 2.0, and 3 for both in one
  // block.
  both.version = 3;
  both.cropRect13[2] = 100;
  both.cropRect13[3] = 50;
  both.colorValues[3] = 1;
  both.colorName = BytesOf("Black");
  both.colorType = 1;
  both.tint = -0.998;
  // These are 12 bytes: the mark FF FE and five little-endian units. The text is decoded for the
  // row, and its final TAB is part of the value.
  both.comments = BytesOf(std::string("\xFF\xFE" "n\0o\0t\0e\0\t\0", 12));
  both.overprint = true;
  for (int i = 0; i < 8; ++i) both.position[i] = i * 1.5;
  both.size13[0] = 640;
  // Zero is a present value and shows as "false"; the second record leaves the field alone and
  // gets no such row.
  both.transparency = 0;
  both.file13 = BytesOf("C:\\images\\photo \"1\".tif");
  both.size20[0] = 2.5;
  both.includedImageQuality = 2;
  both.inks = 3;
  both.mainImage = BytesOf("main.tif");
  both.file20 = BytesOf(std::string("\xFF\xFE" "p\0.\0t\0i\0f\0", 12));
  OpiInfoRecord only20;
  only20.version = 2;
  only20.tint = -1.0005;
  only20.file20 = BytesOf("second.eps");

  ASSERT_TRUE(OpenFiles());
  W().WriteOpiRecord(both, 1, 5, Box(1, 2, 3, 4));
  W().EndOpiBlock();
  W().WriteOpiRecord(only20, 1, 6, Box(5, 6, 7, 8));
  W().EndOpiBlock();
  ASSERT_TRUE(W().CloseRecordFiles());

  std::vector<RecordLine> lines = Lines(7);
  ASSERT_GT(lines.size(), 5u);
  // The colour line holds the document's bytes: the reader decodes them.
  ASSERT_EQ(lines[5].size(), 2u);
  // DecodeCellText changes the text in place, so it works on a copy of the field.
  GText colour = U(lines[5][1]);
  ReportPDFWriter::DecodeCellText(colour);
  EXPECT_EQ(Units(colour), u"[0.00 0.00 0.00 1.00 Black]");
  // Once checked, the packed value is replaced by a plain word so that the whole table can be
  // compared below.
  lines[5][1] = u"(colour)";
  // The 2.0 rows carry "(2.0)" when both versions are present. In a block with 2.0 alone the
  // suffix falls away but its space stays, hence "File " and "Overprint ".
  const std::vector<RecordLine> expected = {
      {u"Page", u"5", u"2147483600 1 5 1 2 3 4"},
      {u"Type", u"OPI 1.3/2.0"},
      {u"File", u"C:\\images\\photo \"1\".tif"},
      {u"CropRect", u"[0 0 100 50]"},
      {u"Position", u"[(0.00, 1.50) (3.00, 4.50) (6.00, 7.50) (9.00, 10.50)]"},
      {u"Color", u"(colour)"},
      {u"ColorType", u"Spot"},
      {u"Tint", u"-1.00"},
      {u"Comments", u"note\t"},
      {u"Overprint", u"true"},
      {u"Size", u"[640 0]"},
      {u"Transparency", u"false"},
      {u"File (2.0)", u"p.tif"},
      {u"Size (2.0)", u"[2.50 0.00]"},
      {u"IncludedImageQuality (2.0)", u"2"},
      {u"Inks (2.0)", u"monochrome"},
      {u"Overprint (2.0)", u"true"},
      {u"MainImage (2.0)", u"main.tif"},
      {},
      {u"Page", u"6", u"2147483600 1 6 5 6 7 8"},
      {u"Type", u"OPI 2.0"},
      {u"File ", u"second.eps"},
      {u"Overprint ", u"false"},
      {},
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST_F(ReportWriterRecordsTest, TheOpiColourValueKeepsItsUnitsWhole) {
  const double zeros[4] = {0, 0, 0, 0};
  struct Case {
    std::string name;
    std::string expected;
  };
  // A value is two mark bytes, a three-digit byte count, the text, and a zero byte if the total
  // would be odd: 2 + 3 + 28 is 33, so the second case has 34. The literals are split after \xFF
  // because the digits that follow would otherwise be read as part of the hex escape.
  const Case cases[] = {
      // 27 bytes: no padding.
      {"Cyan5", std::string("\xFE\xFF" "027[0.00 0.00 0.00 0.00 Cyan5]", 32)},
      // 28 bytes: one zero byte after them.
      {"Cyan66", std::string("\xFE\xFF" "028[0.00 0.00 0.00 0.00 Cyan66]\0", 34)},
      // A zero byte ends the name, so that no unit of it reads as a TAB, a
      // quote or a line end.
      {std::string("Ev\n\0il\"\0", 8), std::string("\xFE\xFF" "025[0.00 0.00 0.00 0.00 Ev\n]", 30)},
  };
  for (const Case& c : cases) {
    const GBytes value = ReportWriter::OpiColorValue(zeros, BytesOf(c.name));
    EXPECT_EQ(StringOf(value), c.expected);
  }
  // A name longer than the reader's three digits can count is cut.
  const GBytes longValue = ReportWriter::OpiColorValue(zeros, BytesOf(std::string(2000, 'N')));
  EXPECT_EQ(StringOf(longValue).substr(0, 5), std::string("\xFE\xFF" "999"));
  // The uncut text would be 2022 bytes. At 999 the total is 1004, which is even and needs no
  // padding.
  EXPECT_EQ(longValue.Length(), 2 + 3 + 999);
}

TEST_F(ReportWriterRecordsTest, HostileOpiColourBytesStayInTheirField) {
  OpiInfoRecord record;
  record.version = 1;
  // The name ends at its first zero byte, leaving "A" and a TAB. In the packed value these two
  // bytes share one 16-bit unit, so the reader sees no TAB unit that would end the field.
  record.colorName = BytesOf(std::string("A\t\0\"\0\r\0\n\0", 9));
  ASSERT_TRUE(OpenFiles());
  W().WriteOpiRecord(record, 1, 1, Box(0, 0, 1, 1));
  ASSERT_TRUE(W().CloseRecordFiles());
  const std::vector<RecordLine> lines = Lines(7);
  ASSERT_GE(lines.size(), 7u);
  ASSERT_EQ(lines[5].size(), 2u);
  EXPECT_EQ(lines[5][0], u"Color");
  GText colour = U(lines[5][1]);
  ReportPDFWriter::DecodeCellText(colour);
  EXPECT_EQ(Units(colour), u"[0.00 0.00 0.00 0.00 A\t]");
  EXPECT_EQ(lines[6], (RecordLine{u"Overprint", u"false"}));
}

TEST_F(ReportWriterRecordsTest, Dez2UzLayersKeepTheirFileOnlyWhenAsked) {
  // Both passes write the same records, so the switch alone decides whether the file outlives
  // closing.
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    ASSERT_TRUE(OpenFiles());
    W().SetKeepDez2UzRecords(keep);
    W().WriteDez2UzNumbers(307004, 307006);
    W().WriteDez2UzText(307009, U(u"300 * 300 dpi"));
    W().EndDez2UzBlock();
    ASSERT_TRUE(W().CloseRecordFiles());
    EXPECT_EQ(std::filesystem::exists(PathOf(8)), keep);
    if (keep) {
      EXPECT_EQ(Lines(8), (std::vector<RecordLine>{{u"Type of layer", u"CT layer"},
                                                    {u"Resolution", u"300 * 300 dpi"},
                                                    {}}));
    }
    // Removing the files here lets the second pass start without those of the first.
    W().DeleteRecordFiles();
  }
}

}  // namespace
