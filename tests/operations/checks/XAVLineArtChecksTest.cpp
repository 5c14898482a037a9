// The checks on line art: flatness of paths and line weight of stroked paths
// and text runs, with records shared per setting across a run.
#include <gtest/gtest.h>

#include <cmath>

#include "operations/checks/XAVCheckFlatness.h"
#include "operations/checks/XAVCheckLineWeight.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Draws paths and text with chosen flatness and line width and compares the report lines and
// records that the two line art checks leave. Pages builds the document, Made creates a check with
// limit, mode and severity, and RunChecks fills the records that RecordCount and ReportLines read
// afterwards. In mode 1 the limit is a minimum and smaller values are hits; in mode 2 it is a
// maximum and larger values are hits.
class LineArtChecksTest : public CheckTest {
 protected:
  // One page per content stream, 200 x 200, with the font /F1.
  PDDoc Pages(const std::vector<std::string>& contents) {
    // Catalog and page tree are objects 1 and 2 and each page takes two more, so the font appended
    // last is number 3 + 2n, for example 7 with two pages. The number is needed before the font is
    // appended, since the page resources refer to it.
    const int font = 3 + 2 * static_cast<int>(contents.size());
    std::vector<std::string> objects =
        PageTreeObjects(contents, "0 0 200 200", "<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return Open(objects);
  }
  // Opens the first record filed under the code and counts the records of the same code inside it,
  // so the outer record itself is not part of the result.
  int32_t RecordCount(int32_t code) {
    XACosDict record = XACosDict::OpenChildAt(records.get(), code, 0);
    return record.CountChildren(code);
  }
  // Both checks take (limit, mode) in their constructors, so one template serves them. The result
  // is held as the base class, which is what RunChecks is given.
  template <class Check>
  std::unique_ptr<XAVOperation> Made(double limit, int32_t mode, int32_t level = 2) {
    std::unique_ptr<XAVOperation> op(new Check(limit, mode));
    op->SetSeverity(level);
    return op;
  }
};

// With limit 1, the values 1.0005 and 0.9995 count as equal to it. That leaves 1.5 on each page as
// a hit for the maximum and 0.5 alone for the minimum. Mode 7 is neither and reports nothing.
TEST_F(LineArtChecksTest, FlatnessComparesWithinItsToleranceOnWholePaths) {
  // Each path has two sub-paths; a hit counts the path once.
  auto path = [](const std::string& flatness) {
    return "q " + flatness + " i 10 10 m 50 50 l 60 60 m 90 90 l S Q ";
  };
  PDDoc pdf = Pages({path("1") + path("1.0005") + path("1.5"), path("0.9995") + path("0.5") + path("1.5")});
  ASSERT_NE(pdf, nullptr);
  struct Case {
    int32_t mode;
    Lines lines;
  } cases[] = {
      {2, {"Caution: Flatness is more than 1.000000 (2x)"}},
      {1, {"Caution: Flatness is less than 1.000000"}},
      {7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto check = Made<XAVCheckFlatness>(1, c.mode);
    RunChecks(pdf, {check.get()});
    EXPECT_EQ(ReportLines(), c.lines);
  }
  // The maximum's line links to the first hit, on page 1.
  auto check = Made<XAVCheckFlatness>(1, 2);
  RunChecks(pdf, {check.get()});
  // The returned lines are not needed here. The call comes first because the locations read below
  // belong to the report it produces.
  ReportLines();
  ASSERT_EQ(ReportWriter::Get().GetLocations().size(), 1u);
  EXPECT_EQ(ReportWriter::Get().GetLocations()[0].page, 1);
  EXPECT_EQ(ReportWriter::Get().GetLocations()[0].linkKind, 1);
}

TEST_F(LineArtChecksTest, LineWeightTestsOnlyStrokes) {
  // The literals have no commas between them, so they join into a single content stream on one
  // page.
  PDDoc pdf = Pages({
      // Stroked: 0.245 is within the tolerance, 0.2 and the hairline are hits.
      "0.245 w 0 0 m 10 10 l S 0.2 w 0 0 m 20 20 l S 0 w 0 0 m 30 30 l S "
      // Filled only, width 0: not tested.
      "0 w 0 0 10 10 re f "
      // Text: render mode 1 is stroked, 5 (stroke and clip) is not tested.
      "0.1 w BT /F1 12 Tf 1 Tr 20 20 Td (a) Tj ET BT /F1 12 Tf 5 Tr 20 40 Td (b) Tj ET",
  });
  ASSERT_NE(pdf, nullptr);
  auto check = Made<XAVCheckLineWeight>(0.25, 1, 3);
  RunChecks(pdf, {check.get()});
  // Starts as true so that the false expected below shows that ReportLines has set it; this report
  // holds an error and no caution.
  bool warnings = true;
  EXPECT_EQ(ReportLines(&warnings), Lines{"Error: Line weight is less than 0.25 pt (3x)"});
  EXPECT_FALSE(warnings);
}

// Both pages have a 3 pt line, and two checks look for more than 2 pt, so their shared record
// counts 2 x 2 = 4. The 0.05 pt line is the one hit of the third check, and its different setting
// gives it the second record.
TEST_F(LineArtChecksTest, EachSettingHasItsOwnRecordAndARunStartsEmpty) {
  PDDoc pdf = Pages({"3 w 0 0 m 10 10 l S 0.05 w 0 0 m 10 10 l S", "3 w 0 0 m 10 10 l S"});
  ASSERT_NE(pdf, nullptr);
  auto thick = Made<XAVCheckLineWeight>(2, 2);
  auto thin = Made<XAVCheckLineWeight>(0.1, 1, 3);
  auto alsoThick = Made<XAVCheckLineWeight>(2, 2);
  // Two objects with one setting share its record.
  RunChecks(pdf, {thick.get(), thin.get(), alsoThick.get()});
  EXPECT_EQ(RecordCount(kCheckLineWeightCode), 2);
  EXPECT_EQ(ReportLines(), (Lines{"Caution: Line weight is more than 2.00 pt (4x)", "Error: Line weight is less than 0.10 pt"}));
  // Runs on the same document again. The 2 pt line would still be in the report if records were
  // carried over from the run before.
  RunChecks(pdf, {thin.get()});
  EXPECT_EQ(ReportLines(), Lines{"Error: Line weight is less than 0.10 pt"});
}

TEST_F(LineArtChecksTest, ReportDataModeGivesEveryPathHitARecord) {
  PDDoc pdf = Pages({"3 w 0 0 m 10 10 l S 3 w 0 0 m 20 20 l S 1 w 5 i 0 0 m 20 20 l S"});
  ASSERT_NE(pdf, nullptr);
  // The switch is turned on after the assertion that can leave the test and off again straight
  // after the run, so it covers this run alone.
  SetReportDataMode(true);
  auto weight = Made<XAVCheckLineWeight>(2, 2);
  auto flatness = Made<XAVCheckFlatness>(1, 2);
  RunChecks(pdf, {weight.get(), flatness.get()});
  SetReportDataMode(false);
  // The two 3 pt paths would share one record in the normal mode, as they have the same setting.
  // The third path has width 1 and flatness 5, so it is a hit for flatness only.
  EXPECT_EQ(RecordCount(kCheckLineWeightCode), 2);
  EXPECT_EQ(RecordCount(kCheckFlatnessCode), 1);
}

// The record keeps the limit in steps of 1/65536. 0.1 becomes 6554 / 65536, which is 0.100006 with
// six decimals, while the two decimals of the line weight text still show 0.10. The content sets
// no width, so the path has the PDF default of 1 and exceeds the limit.
TEST_F(LineArtChecksTest, TheLimitIsAFixedNumberInTheRecord) {
  PDDoc pdf = Pages({"0.5 i 0 0.05 m 10 10 l S"});
  ASSERT_NE(pdf, nullptr);
  auto flatness = Made<XAVCheckFlatness>(0.1, 2);
  auto weight = Made<XAVCheckLineWeight>(0.1, 2);
  RunChecks(pdf, {flatness.get(), weight.get()});
  EXPECT_EQ(ReportLines(), (Lines{"Caution: Line weight is more than 0.10 pt", "Caution: Flatness is more than 0.100006"}));
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckFlatnessCode, 0);
  GText name;
  flatness->GetReportName(record, name);
  EXPECT_EQ(Utf8Of(name), "Flatness is more than 0.100006");
}

TEST_F(LineArtChecksTest, SettingsAreStoredNamedAndClamped) {
  XAVCheckFlatness flatness(150, 2);
  EXPECT_EQ(flatness.GetLimit(), 100);
  flatness.SetLimit(-3);
  EXPECT_EQ(flatness.GetLimit(), 0);
  // A NaN fails every ordered comparison, so a plain range test would let it through; it is
  // expected to end as 0.
  flatness.SetLimit(std::nan(""));
  EXPECT_EQ(flatness.GetLimit(), 0);
  // Stored values are read back unclamped.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  XAVCheckLineWeight weight(150, 2);
  weight.WriteProperties(dict, nullptr);
  // Reads into the flatness check what the line weight check has written, which works because both
  // use the same keys for limit and mode.
  flatness.ReadProperties(dict, nullptr);
  EXPECT_EQ(flatness.GetLimit(), 150);
  EXPECT_EQ(flatness.GetMode(), 2);
  GText text;
  flatness.GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Maximum Flatness");
  weight.SetMode(1);
  weight.GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Minimum Line Weight");
  // Only modes 1 and 2 have a word for the placeholder; with another mode %1 stays in the text.
  weight.SetMode(5);
  weight.GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check %1 Line Weight");
  // Without its keys a check has mode 0 and never hits.
  XAVPropertyDictionary empty(CosNewDict(cos, false, 8));
  XAVCheckLineWeight bare(1, 1);
  bare.ReadProperties(empty, nullptr);
  EXPECT_EQ(bare.GetMode(), 0);
  // The prototypes: Flatness minimum 0, Line Weight minimum 1 pt.
  auto proto = Make(kCheckLineWeightCode);
  ASSERT_NE(proto, nullptr);
  // Make returns the base class, which is why the cast is needed to reach the limit and the mode.
  auto* lw = dynamic_cast<XAVCheckLineWeight*>(proto.get());
  ASSERT_NE(lw, nullptr);
  EXPECT_EQ(lw->GetLimit(), 1);
  EXPECT_EQ(lw->GetMode(), 1);
  EXPECT_EQ(proto->GetObjectMask(), 0x4400u);
  auto flat = Make(kCheckFlatnessCode);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->GetObjectMask(), 0x1000400u);
  flat->GetName(text);
  EXPECT_EQ(Utf8Of(text), "Check Flatness");
}

TEST_F(LineArtChecksTest, DeepAndSelfReferringFormsEndWithAClearResult) {
  // Forms nested 40 deep, each stroking a thick line, and a form that draws
  // itself.
  const int depth = 40;
  // Objects 1 to 4 are catalog, page tree, page and content. The nested forms follow as 5 to 44,
  // and the form that draws itself is 5 + 40 = 45.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                                      "/Resources << /XObject << /F 5 0 R /Self " +
                                          std::to_string(5 + depth) + " 0 R >> >> >>",
                                      StreamObject("", "/F Do /Self Do")};
  for (int i = 0; i < depth; ++i) {
    // Form i is object 5 + i and draws the next one, 6 + i. The last form gets neither resources
    // nor a Do, which ends the chain.
    const std::string inner =
        i + 1 < depth ? "/Resources << /XObject << /F " + std::to_string(6 + i) + " 0 R >> >>" : std::string();
    objects.push_back(StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 200] " + inner,
                                   std::string("3 w 0 0 m 10 10 l S") + (i + 1 < depth ? " /F Do" : "")));
  }
  // Its own resources name it again, so the walk would not end by itself; it has to notice that
  // the form is already being drawn.
  objects.push_back(StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << /Self " +
                                     std::to_string(5 + depth) + " 0 R >> >>",
                                 "3 w 0 0 m 10 10 l S /Self Do"));
  PDDoc pdf = Open(objects);
  ASSERT_NE(pdf, nullptr);
  auto weight = Made<XAVCheckLineWeight>(2, 2);
  RunChecks(pdf, {weight.get()});
  // Every nested form once, the self-drawing form once.
  EXPECT_EQ(ReportLines(), Lines{"Caution: Line weight is more than 2.00 pt (41x)"});
}

TEST_F(LineArtChecksTest, LimitsBeyondTheFixedRangeAreStoredAtItsEdge) {
  // Native and text settings alike: never "inf" or "nan".
  for (bool textMode : {false, true}) {
    XAParamStore store(CosNewDict(cos, false, 8), true, textMode);
    store.SetReal(1, INFINITY);
    store.SetReal(2, -1e300);
    store.SetReal(3, std::nan(""));
    // c starts at 1, so that reading back 0 shows the NaN was stored as zero and not just left
    // out.
    double a = 0, b = 0, c = 1;
    store.GetReal(1, a);
    store.GetReal(2, b);
    store.GetReal(3, c);
    // The largest value in 1/65536 steps with 32 signed bits is about 32767.99998, hence the
    // comparison with a small tolerance instead of an exact one.
    EXPECT_NEAR(a, 32768, 0.001) << textMode;
    EXPECT_NEAR(b, -32768, 0.001) << textMode;
    EXPECT_EQ(c, 0) << textMode;
  }
  // The check itself accepts 1e12; the value is cut to the edge when it is written, so the limit
  // read back differs from the one set.
  XAVCheckLineWeight weight(1e12, 2);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  weight.WriteProperties(dict, nullptr);
  XAVCheckLineWeight back(0, 0);
  back.ReadProperties(dict, nullptr);
  EXPECT_NEAR(back.GetLimit(), 32768, 0.001);
}

}  // namespace
