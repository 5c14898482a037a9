// The report writer: result lines sorted by severity, counted and located
// lines, the record files' flags, record mode with the report's sink, and
// the pass over a run's records.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckPageScalingFactor.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

// What the report's record files would receive.
class RecordingSink : public ReportRecordSink {
 public:
  // One string per call holds the severity text id, the line and, if there is a location, its
  // page. A null location adds no page part, so the expected strings also show which lines are
  // located.
  void WriteResult(int32_t severityText, const GText& line, const ReportLocation* location) override {
    lines.push_back(std::to_string(severityText) + " " + Utf8Of(line) +
                    (location ? " @" + std::to_string(location->page) : ""));
  }
  std::vector<std::string> lines;
};

// These tests drive one ReportWriter in two ways: by adding lines directly, and by letting
// ReportRecords turn the records of a check run into lines. The lines end up in the fixed, caution
// or general list, or in a sink when record mode is on and a sink is set. The second way needs
// RunChecks, or records built by hand, before the pass.
class ReportWriterTest : public CheckTest {
 protected:
  static std::vector<std::string> Lines(const GTextArray& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(Utf8Of(*list.At(i)));
    return out;
  }
  // A reference on a page with a box, kept for the length of the test.
  const XAObjectRef& Ref(int32_t page, double x0, double y0, double x1, double y1) {
    // Each reference has its own heap object, so those handed out earlier stay valid when the
    // vector grows.
    refs.push_back(std::make_unique<XAObjectRef>());
    refs.back()->Build(page, {}, {}, {}, x0, y0, x1, y1);
    return *refs.back();
  }
  // Neither page has a scaling factor, so a check that reports a used factor finds nothing, and
  // one that reports a missing factor counts 2.
  PDDoc TwoPagesWithoutFactor() {
    return Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"});
  }
  ReportWriter writer;
  std::vector<std::unique_ptr<XAObjectRef>> refs;
};

TEST_F(ReportWriterTest, LinesGoToTheListOfTheirSeverity) {
  writer.AddResult(kFixedSeverityText, GText("Changed"));
  writer.AddResult(kCautionSeverityText, GText("Look"));
  writer.AddResult(kErrorSeverityText, GText("Wrong"));
  // This call writes its count as "(3 x)" with a space, while the counted results of the next test
  // write "(2x)".
  writer.AddCountSuffix(kCautionSeverityText, GText("Often"), 3);
  // The message calls take a text id in place of a text; the next one also fills in the number 7.
  writer.AddResultMessage(kErrorSeverityText, 309310);
  writer.AddResultWithNumber(kErrorSeverityText, 309300, 7);
  EXPECT_EQ(Lines(writer.GetFixedLines()), std::vector<std::string>{"Fixed: Changed"});
  EXPECT_EQ(Lines(writer.GetCautionLines()), (std::vector<std::string>{"Caution: Look", "Caution: Often (3 x)"}));
  EXPECT_EQ(Lines(writer.GetGeneralLines()),
            (std::vector<std::string>{"Error: Wrong", "Error: Page scaling factor is not used",
                                      "Error: Page scaling factor is used and is 7"}));
  EXPECT_TRUE(writer.GetLocations().empty());
}

TEST_F(ReportWriterTest, CountedLinesShowTheirCountAboveOneAndKeepTheirLink) {
  writer.AddCountedResult(kCautionSeverityText, 309303, 1, 1, 2, Ref(1, 10, 20, 30, 40));
  writer.AddCountedResultWithText(kErrorSeverityText, 309300, GText("five"), 5, 1, 3, Ref(2, 1, 2, 3, 4));
  writer.AddCountedTextResult(kCautionSeverityText, GText("Seen"), 2, 1, 1, Ref(0, 0, 0, 5, 5));
  EXPECT_EQ(Lines(writer.GetCautionLines()),
            (std::vector<std::string>{"Caution: Page scaling factor is used", "Caution: Seen (2x)"}));
  EXPECT_EQ(Lines(writer.GetGeneralLines()),
            std::vector<std::string>{"Error: Page scaling factor is used and is five (5x)"});
  const std::vector<ReportLocation>& links = writer.GetLocations();
  // Links stay in the order of the calls, across the lists. Their pages count from 1, while Ref is
  // given pages from 0: Ref(1, ...) shows up as page 2.
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].list, ReportList::kCaution);
  EXPECT_EQ(links[0].line, 0);
  EXPECT_EQ(links[0].page, 2);
  EXPECT_EQ(links[0].bounds[0], 10);
  EXPECT_EQ(links[0].bounds[3], 40);
  EXPECT_EQ(links[1].list, ReportList::kGeneral);
  EXPECT_EQ(links[1].line, 0);
  EXPECT_EQ(links[1].page, 3);
  EXPECT_EQ(links[2].list, ReportList::kCaution);
  EXPECT_EQ(links[2].line, 1);
  // Lines and links have to go together, since a link left behind would point at a line that is
  // gone.
  writer.Reset();
  EXPECT_EQ(writer.GetCautionLines().Count(), 0);
  EXPECT_TRUE(writer.GetLocations().empty());
}

TEST_F(ReportWriterTest, TheRecordFilesHaveAFlagEach) {
  // Ids 300001 to 300008 have a flag each. The ids on either side are accepted without effect and
  // read back as 0.
  for (int32_t id = 300001; id <= 300008; ++id) writer.SetResultFlag(id, 1);
  writer.SetResultFlag(300009, 1);
  writer.SetResultFlag(300000, 1);
  writer.ClearResultFlag(300003);
  EXPECT_EQ(writer.GetResultFlag(300001), 1);
  EXPECT_EQ(writer.GetResultFlag(300003), 0);
  EXPECT_EQ(writer.GetResultFlag(300008), 1);
  EXPECT_EQ(writer.GetResultFlag(300009), 0);
  EXPECT_EQ(writer.GetResultFlag(300000), 0);
}

TEST_F(ReportWriterTest, InRecordModeLinesGoToTheSinkAndChecksClearTheFirstFlag) {
  PDDoc pdf = TwoPagesWithoutFactor();
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckPageScalingFactorCode);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check->WriteProperties(dict, nullptr);
  // Key 3 set to false turns the check round, so that it reports pages without a factor. Writing
  // all settings first means that only this one changes when they are read back.
  dict.SetBool(3, false);
  check->ReadProperties(dict, nullptr);
  RunChecks(pdf, {check.get()});

  RecordingSink sink;
  writer.SetRecordSink(&sink);
  writer.SetResultFlag(300001, 1);
  writer.ReportRecords(*records);  // not in record mode: the lists, flag kept
  EXPECT_EQ(Lines(writer.GetCautionLines()),
            std::vector<std::string>{"Caution: Page scaling factor is not used (2 x)"});
  EXPECT_EQ(writer.GetResultFlag(300001), 1);
  // A sink alone changes nothing; record mode must be on as well.
  EXPECT_TRUE(sink.lines.empty());

  writer.Reset();
  // Record mode is static and so belongs to the class, not to this writer. The Reset before it
  // empties the lists, so the later count of 0 cautions shows that the lines went to the sink
  // alone.
  ReportWriter::SetRecordMode(true);
  writer.SetResultFlag(300001, 1);
  // The pass leaves the records in place, so the same run can be reported again. It answers true
  // because its one record is a caution.
  EXPECT_TRUE(writer.ReportRecords(*records));
  writer.AddCountedResult(kErrorSeverityText, 309303, 1, 1, 4, Ref(3, 0, 0, 1, 1));
  // The line from the records carries a count and no page; the line added with a reference carries
  // page 4.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"301001 Caution: Page scaling factor is not used (2 x)",
                                                  "301002 Error: Page scaling factor is used @4"}));
  EXPECT_EQ(writer.GetCautionLines().Count(), 0);
  EXPECT_EQ(writer.GetResultFlag(300001), 0);
  // Without a sink the lines stay in the lists.
  writer.SetRecordSink(nullptr);
  writer.AddResult(kCautionSeverityText, GText("Kept"));
  EXPECT_EQ(Lines(writer.GetCautionLines()), std::vector<std::string>{"Caution: Kept"});
}

TEST_F(ReportWriterTest, ThePassSkipsUnknownTypeCodesAndOtherReportVersions) {
  PDDoc pdf = TwoPagesWithoutFactor();
  ASSERT_NE(pdf, nullptr);
  // The records are built by hand instead of by a run, so the pass meets just the two entries made
  // below.
  records = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pdf), CosNewDict(PDDocGetCosDoc(pdf), true, 4));
  // A record of a type code no operation has.
  XACosDict unknown = XACosDict::OpenChild(records.get(), 39999, false);
  unknown.SetInt(8, 1);
  // A record of the page scaling check written by another report version.
  XACosDict other = XACosDict::OpenChild(records.get(), kCheckPageScalingFactorCode, false);
  other.SetVersionRange(5, -1);
  other.SetInt(8, 4);
  // Skipped records don't count as errors either, so the answer stays true.
  EXPECT_TRUE(writer.ReportRecords(*records));
  EXPECT_EQ(writer.GetCautionLines().Count() + writer.GetGeneralLines().Count(), 0);
}

TEST_F(ReportWriterTest, ThePassAnswersFalseWhenAnyRecordIsAnError) {
  PDDoc pdf = TwoPagesWithoutFactor();
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> warning = Make(kCheckPageScalingFactorCode, 2);
  RunChecks(pdf, {warning.get()});
  EXPECT_TRUE(writer.ReportRecords(*records));  // no page uses a factor: no record
  std::unique_ptr<XAVOperation> error = Make(kCheckPageScalingFactorCode, 3);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  error->WriteProperties(dict, nullptr);
  dict.SetBool(3, false);
  error->ReadProperties(dict, nullptr);
  RunChecks(pdf, {error.get()});
  // The one record now has severity 3, which is enough for false. With severity 2 the same two
  // pages gave true in the record mode test.
  EXPECT_FALSE(writer.ReportRecords(*records));
  EXPECT_EQ(Lines(writer.GetGeneralLines()), std::vector<std::string>{"Error: Page scaling factor is not used (2 x)"});
}

}  // namespace
