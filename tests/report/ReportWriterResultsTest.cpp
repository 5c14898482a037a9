// Result lines of record file 1 and the document results: each member's text
// and link fields, the escaping of texts in lines without a key, the report
// order of the keys and the lines of the document-level keys.
#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckPageScalingFactor.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/report/ReportWriterFixture.h"

namespace {

// Checks the lines that results turn into: message texts filled from string ids, the link fields
// behind them, and the order and wording when a whole result database is reported. Direct tests
// post through the writer's members and read file 1 back; database tests fill records by key and
// let AddDocumentResults write the lines. Both depend on the current key and instance, which end
// up in the link field. The last test needs no files and checks how compared numbers choose their
// decimals. The texts below are the tests' own, so expected lines can be worked out from this
// table.
const GStringTableEntry kTestTexts[] = {
    {990010, "Done"},
    {990011, "Page %1"},
    {990012, "Name %1"},
    {990013, "%1 of %2"},
    {990014, "%1 version is %2 %3"},
    {990015, "Uses %1"},
    {990016, "%1 on page %2"},
    {990017, "Spot color %1"},
    {990020, "PDF"},
    {990021, "less than"},
    {990022, "1.3"},
    {990023, "and spot color %1 have the same CMYK values"},
    {990024, "has different CMYK values"},
    {2000000, "Dorvane Test"},
};

class ReportWriterResultsTest : public ReportWriterTestBase {
 protected:
  // The base SetUp starts the report library, so the test texts are registered after it.
  void SetUp() override {
    ReportWriterTestBase::SetUp();
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTestTexts,
                        static_cast<int32_t>(std::size(kTestTexts)));
  }
  // Builds the row of a result that has a key. The object's link comes before the key's link, and
  // without an object the field is left out altogether, not written empty.
  static RecordLine Linked(std::u16string severity, std::u16string text, int32_t key, int32_t instance,
                           std::u16string object = u"") {
    RecordLine line{std::move(severity), std::move(text)};
    if (!object.empty()) line.push_back(object);
    line.push_back(u"2147483601 1 " + Number(key) + u" " + Number(instance));
    line.push_back(u"Dorvane");
    return line;
  }
  static std::u16string Number(int32_t n) { return Units(GText(n)); }
  // Made on first use, so a test that adds no record still gets a valid, empty database. The tests
  // that do add records share this one instance through Record.
  ReportDatabase& Database() {
    if (!database) database = std::make_unique<ReportDatabase>(cos, CosNewDict(cos, true, 4));
    return *database;
  }
  XACosDict Record(int32_t key) { return XACosDict::OpenChild(&Database(), key, false); }
  std::unique_ptr<ReportDatabase> database;
};

TEST_F(ReportWriterResultsTest, EachMemberWritesItsTextAndLinks) {
  ASSERT_TRUE(OpenFiles());
  ReportWriter::SetCurrentKey(1120);
  ReportWriter::SetCurrentInstance(2);
  const XAObjectRef& box = Box(-12.7, 1.5, 2.9, 4);
  // The box corners -12.7, 1.5, 2.9 and 4 are cut towards zero. The 1 and 3 before them are the
  // two numbers passed along with the box.
  const std::u16string at = u"2147483600 1 3 -12 1 2 4";
  ReportWriter& w = W();
  w.AddResult(kErrorSeverityText, GText("plain"));
  // This member writes "(1 x)", with a space and even for a count of one. The counted members
  // below write "(2x)" and leave the suffix out for one.
  w.AddCountSuffix(kCautionSeverityText, GText("seen"), 1);
  w.AddResultMessage(kFixedSeverityText, 990010);
  w.AddResultWithNumber(kErrorSeverityText, 990011, 7);
  // CR LF and LF CR each count as a single line break, so the text comes back with two breaks and
  // not four.
  w.AddResultWithText(kErrorSeverityText, 990012, U(u"a\r\nb\tc\n\rd"));
  w.AddResultWithTwoNumbers(kErrorSeverityText, 990013, 3, -4);
  // The second id is a base and the numbers after it are offsets: 990020 plus 0, 1 and 2 give
  // "PDF", "less than" and "1.3" for the three places.
  w.AddResultWithThreeIds(kErrorSeverityText, 990014, 990020, 0, 1, 2);
  w.AddResultWithIdText(kErrorSeverityText, 990015, 990020, 1);
  w.AddResultWithIdTextAndNumber(kErrorSeverityText, 990016, 990020, 0, 5);
  // The second half comes from 990000 + 23 and is joined to the first with a space. Each half has
  // its own %1, filled with "Red" and then "Blue".
  w.AddResultWithTwoParts(kCautionSeverityText, 990017, 990000, 23, GText("Red"), GText("Blue"));
  // A count of zero is written as "(0x)" here; the next call shows that one gives no suffix.
  w.AddCountedResultWithTextAndIdText(kCautionSeverityText, 990017, 990000, 24, GText("Red"), 0);
  w.AddCountedResultWithTextAndIdText(kCautionSeverityText, 990017, 990000, 24, GText("Red"), 1);
  w.AddCountedResult(kCautionSeverityText, 990010, 2, 1, 3, box);
  w.AddCountedResultWithNumber(kCautionSeverityText, 990011, 9, 1, 1, 3, box);
  w.AddCountedResultWithText(kCautionSeverityText, 990012, GText("x"), 3, 1, 3, box);
  w.AddCountedResultWithTwoTexts(kCautionSeverityText, 990013, GText("a"), GText("b"), 1, 1, 3, box);
  w.AddCountedResultWithTwoNumbers(kCautionSeverityText, 990013, 1, 2, 5, 1, 3, box);
  // Reals are rounded to one decimal, so 1.26 and -2.44 show as 1.3 and -2.4.
  w.AddCountedResultWithTwoReals(kCautionSeverityText, 990013, 1.26, -2.44, 1, 1, 3, box);
  w.AddCountedResultWithNumberAndTwoReals(kCautionSeverityText, 990014, 2, 7, 0.36, 1, 1, 3, box);
  w.AddCountedResultWithIdText(kCautionSeverityText, 990015, 990020, 2, 4, 1, 3, box);
  w.AddCountedTextResult(kFixedSeverityText, GText("text"), 0, 1, 3, box);
  w.AddTextResultAt(kErrorSeverityText, GText("at"), 1, 3, box);
  ASSERT_TRUE(w.CloseRecordFiles());

  const std::vector<RecordLine> expected = {
      Linked(u"Error", u"plain", 1120, 2),
      Linked(u"Caution", u"seen (1 x)", 1120, 2),
      Linked(u"Fixed", u"Done", 1120, 2),
      Linked(u"Error", u"Page 7", 1120, 2),
      // Line breaks become one each, then the reader's line end.
      Linked(u"Error", u"Name a\r\nb\tc\r\nd", 1120, 2),
      Linked(u"Error", u"3 of -4", 1120, 2),
      Linked(u"Error", u"PDF version is less than 1.3", 1120, 2),
      Linked(u"Error", u"Uses less than", 1120, 2),
      Linked(u"Error", u"PDF on page 5", 1120, 2),
      Linked(u"Caution", u"Spot color Red and spot color Blue have the same CMYK values", 1120, 2),
      Linked(u"Caution", u"Spot color Red has different CMYK values (0x)", 1120, 2),
      Linked(u"Caution", u"Spot color Red has different CMYK values", 1120, 2),
      Linked(u"Caution", u"Done (2x)", 1120, 2, at),
      Linked(u"Caution", u"Page 9", 1120, 2, at),
      Linked(u"Caution", u"Name x (3x)", 1120, 2, at),
      Linked(u"Caution", u"a of b", 1120, 2, at),
      Linked(u"Caution", u"1 of 2 (5x)", 1120, 2, at),
      Linked(u"Caution", u"1.3 of -2.4", 1120, 2, at),
      Linked(u"Caution", u"2 version is 7.0 0.4", 1120, 2, at),
      Linked(u"Caution", u"Uses 1.3 (4x)", 1120, 2, at),
      Linked(u"Fixed", u"text", 1120, 2, at),
      Linked(u"Error", u"at", 1120, 2, at),
  };
  const std::vector<RecordLine> lines = Lines(1);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST_F(ReportWriterResultsTest, WithoutAKeyTheTextLinesHaveNoLinkAndStayEscaped) {
  ASSERT_TRUE(OpenFiles());
  // With key -1 the message members write severity and text without link fields. AddResult still
  // writes its link, with -1 for both key and instance.
  ReportWriter::SetCurrentKey(-1);
  ReportWriter::SetCurrentInstance(-1);
  W().AddResultMessage(kErrorSeverityText, 990010);
  W().AddResultWithNumber(kErrorSeverityText, 990011, 1);
  W().AddResultWithText(kCautionSeverityText, 990012, U(u"tab\there \"q\"\nnext"));
  W().AddResult(kErrorSeverityText, GText("linked"));
  ASSERT_TRUE(W().CloseRecordFiles());
  const std::vector<RecordLine> expected = {
      {u"Error", u"Done"},
      {u"Error", u"Page 1"},
      {u"Caution", u"Name tab\there \"q\"\r\nnext"},
      Linked(u"Error", u"linked", -1, -1),
  };
  EXPECT_EQ(Lines(1), expected);
  // The document's TAB, quotes and line break cannot split the line.
  const std::u16string escaped = u"\"Name tab\\there \\\"q\\\"\\nnext\"\t\r\n";
  // The raw bytes are searched as well, because a correct reading alone would not show how the
  // text is stored.
  EXPECT_NE(Bytes(1).find(std::string(reinterpret_cast<const char*>(escaped.data()), escaped.size() * 2)),
            std::string::npos);
}

TEST_F(ReportWriterResultsTest, KeysComeErrorsFirstThenByAscendingSortId) {
  const ParamKeyRef error{14};
  const ParamKeyRef warning{13};
  Record(1016).SetName(7, warning);  // 301077
  Record(0).SetInt(17, 0);           // no level: a caution, 301007
  Record(1055).SetName(7, warning);  // 301046
  Record(1044).SetName(7, error);    // 301046
  Record(8).SetName(7, error);       // -1
  std::vector<int32_t> keys;
  W().OrderResultKeys(Database(), keys);
  // Severity goes first: 8 and 1044 are errors and lead, with ids -1 and 301046. The cautions
  // follow by id: 301007, 301046, 301077. Keys 1044 and 1055 share an id, so it is their severity
  // that parts them.
  EXPECT_EQ(keys, (std::vector<int32_t>{8, 1044, 0, 1055, 1016}));
  EXPECT_EQ(ReportWriter::ResultSortId(1213), 302010);
  EXPECT_EQ(ReportWriter::ResultSortId(1206), -1);
}

TEST_F(ReportWriterResultsTest, DocumentLevelKeysPostTheirOwnLines) {
  // The stored 2 is reported as page 3. The record has no level, so it sorts with the cautions and
  // comes after key 7, although its line reads "Error".
  Record(0).SetInt(17, 2);
  XACosDict cautions = Record(7);
  // Entry 8 holds the count that ends the line as "(12x)".
  cautions.SetInt(8, 12);
  XACosDict errors = Record(8);
  errors.SetInt(8, 3);
  errors.SetName(7, ParamKeyRef{14});
  // This entry sits in the root of the database and not in a keyed record, so its line comes last
  // and has no link.
  CosDictPut(Database().Root(), ASAtomFromString("LineArt"), CosNewInteger(cos, false, 301008));
  ASSERT_TRUE(OpenFiles());
  EXPECT_FALSE(W().AddDocumentResults(Database()));
  // The current key is reset after the run, so later lines do not pick up the key of the last
  // record.
  EXPECT_EQ(ReportWriter::GetCurrentKey(), -1);
  ASSERT_TRUE(W().CloseRecordFiles());
  const std::vector<RecordLine> expected = {
      Linked(u"Error", u"Document contains unsupported shading objects (3x)", 8, 0),
      Linked(u"Caution", u"Document contains unsupported shading objects (12x)", 7, 0),
      Linked(u"Error", u"Fatal PDF error on page 3", 0, 0),
      {u"Error", u"Not allowed to edit the page contents"},
  };
  EXPECT_EQ(Lines(1), expected);
  // The information sections stayed empty: each ends with its "none" line.
  EXPECT_EQ(Lines(4), (std::vector<RecordLine>{{}, {u"", u"No Fonts", u"", u"", u""}}));
  // An empty section gets a blank line and then a row with its text in the second field. That row
  // is filled up to the section's column count: two for colours, five for fonts, twelve for
  // images.
  EXPECT_EQ(Lines(5), (std::vector<RecordLine>{{}, {u"", u"No Colors"}}));
  EXPECT_EQ(Lines(6).back().size(), 12u);
  EXPECT_EQ(Lines(7), (std::vector<RecordLine>{{}, {u"", u"No OPI"}}));
}

TEST_F(ReportWriterResultsTest, ADatabaseWithoutResultsEndsWithTheNoErrorsLine) {
  ASSERT_TRUE(OpenFiles());
  // The result is true for an empty database, and in the operation test below also for a mere
  // caution; the tests that write error lines get false.
  EXPECT_TRUE(W().AddDocumentResults(Database()));
  ASSERT_TRUE(W().CloseRecordFiles());
  EXPECT_EQ(Lines(1), (std::vector<RecordLine>{{}, {u"", u"No Errors or Warnings"}}));
}

TEST_F(ReportWriterResultsTest, AKeyNoOperationKnowsGivesTheUnknownActionLines) {
  Record(4242).SetInt(1, 1);
  ASSERT_TRUE(OpenFiles());
  EXPECT_FALSE(W().AddDocumentResults(Database()));
  ASSERT_TRUE(W().CloseRecordFiles());
  const std::vector<RecordLine> expected = {
      {u"Error", u"The original report contains an action that is unknown to this version of Dorvane Test"},
      {u"", u"Please use the latest version of Dorvane Test"},
  };
  EXPECT_EQ(Lines(1), expected);
}

TEST_F(ReportWriterResultsTest, AnOperationReportsItsRecordsIntoTheFile) {
  PDDoc pdf = Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"});
  ASSERT_NE(pdf, nullptr);
  // Made by hand, so that the check's code (and its registration) is linked.
  std::unique_ptr<XAVOperation> check = std::make_unique<XAVCheckPageScalingFactor>();
  RegisterCheckPrototypes();
  ASSERT_NE(Make(kCheckPageScalingFactorCode), nullptr);
  check->SetSeverity(2);
  // The properties are written out, one entry is changed, and the whole set is read back. This
  // sets the switch under key 3 through the same dictionary form and leaves the other properties
  // as they were.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check->WriteProperties(dict, nullptr);
  dict.SetBool(3, false);
  check->ReadProperties(dict, nullptr);
  RunChecks(pdf, {check.get()});
  ASSERT_TRUE(OpenFiles());
  EXPECT_TRUE(W().AddDocumentResults(*records));
  ASSERT_TRUE(W().CloseRecordFiles());
  // Two pages with one hit each merge into a single line, "(2 x)". Severity 2 shows as "Caution",
  // and the check's code serves as the key of the link.
  EXPECT_EQ(Lines(1), (std::vector<RecordLine>{Linked(u"Caution", u"Page scaling factor is not used (2 x)",
                                                      kCheckPageScalingFactorCode, 0)}));
}

std::string Plain(const GText& number) { return number.IsEmpty() ? std::string() : std::string(number.CStr()); }

// Numbers a line compares read true: a value shows the decimals it takes
// to print apart from its limit, and a limit shows as it is set.
TEST(ComparedNumbersTest, ShowTheDecimalsThatTellThemApart) {
  struct Case {
    double value, limit;
    int32_t least;
    const char* value_text;
    const char* limit_text;
  };
  // For 9.9626 against 10, one decimal would print 10.0 twice, so two are taken. The limit then
  // drops its extra zeros down to the least number of decimals and stays "10.0".
  const Case cases[] = {
      {9.9626, 10, 1, "9.96", "10.0"},      // pdfTeX's 10 pt: not "10.0 is less than 10.0"
      {4.996, 5, 1, "4.996", "5.0"},        // within 1/200 pt of the limit
      {4.5, 5, 1, "4.5", "5.0"},            // one decimal is enough
      {10.9, 12, 1, "10.9", "12.0"},
      {9.97, 9.95, 1, "9.97", "9.95"},      // the limit's own decimals
      {0.3, 0.25, 2, "0.30", "0.25"},
      {12.0000001, 12, 1, "12.0", "12.0"},  // no more than 6 decimals
      {5.4, 5, 0, "5.4", "5"},              // whole numbers at least
      {7.5, 5, 0, "8", "5"},
  };
  for (const Case& c : cases) {
    // One number of decimals is found for the pair and then used for both texts; choosing it for
    // each number apart could make them look equal.
    const int32_t decimals = ComparedDecimals(c.value, c.limit, c.least);
    EXPECT_EQ(Plain(ComparedText(c.value, decimals, c.least)), c.value_text) << c.value << " against " << c.limit;
    EXPECT_EQ(Plain(ComparedText(c.limit, decimals, c.least)), c.limit_text) << c.value << " against " << c.limit;
  }
  // A limit alone: as it is set, a stored real's last bits aside.
  EXPECT_EQ(Plain(LimitText(0.125, 2)), "0.125");
  EXPECT_EQ(Plain(LimitText(8.50394, 0)), "8.504");  // 3 mm
  // As a double the float is about 0.300000012; those trailing digits must not reach the text.
  EXPECT_EQ(Plain(LimitText(static_cast<float>(0.3), 1)), "0.3");
  EXPECT_EQ(Plain(LimitText(20, 1)), "20.0");
  // Lists print apart in one pair at least.
  const double found[] = {595.0, 842.0}, asked[] = {595.3, 842.0}, other[] = {590.0, 841.89};
  // Without decimals 595.0 and 595.3 both print 595 and the second pair is equal, so one decimal
  // is needed.
  EXPECT_EQ(TellingDecimals(found, asked, 2, 0), 1);
  // 590 and 595 already differ, which is enough, although 841.89 and 842 both print as 842.
  EXPECT_EQ(TellingDecimals(other, asked, 2, 0), 0);
  // Equal lists cannot be told apart by any number of decimals, so the least is returned.
  EXPECT_EQ(TellingDecimals(asked, asked, 2, 0), 0);
}

}  // namespace
