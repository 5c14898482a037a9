// The light attribute actions on pages written for them: each sets its
// attribute on the elements it handles, undo gives back the saved page byte
// for byte and redo the changed one; values within the tolerance are left;
// rendering intents are reported per intent; point sizes scale runs about
// their origins; the dash editor's count rule and the stored parameters.
#include <functional>
#include <memory>

#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangeDashPattern.h"
#include "operations/actions/XAVChangePointSize.h"
#include "operations/actions/XAVChangeRenderingIntent.h"
#include "operations/actions/XAVLightAttributeAction.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// Runs the light attribute actions as edits on one-page PDFs and checks the page text, the report
// counts and the undo history. A test opens its page with Open, hands a new action to RunLight,
// then compares AllPages snapshots or looks for the text the change must have written. The
// table-driven tests take one attribute or one set of dash fields per row; the others look at
// tolerance, per-intent records, stored parameters, descriptions and the copying of settings. The
// report database is made inside the opened document, so a page has to be open before RunLight is
// called.
const std::string kAttributeFont = "/Font << /F1 5 0 R >>";
const std::string kAttributeFontObject = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
const std::string kStroke = "2 w 10 10 m 100 150 l 190 10 l S\n";
const std::string kText = "BT /F1 10 Tf 20 100 Td (Hello world) Tj ET\n";
const std::string kStrokedText = "BT /F1 20 Tf 1 Tr 20 100 Td (Hello world) Tj ET\n";

struct LightCase {
  const char* name;
  std::string content;
  // A factory rather than an action, so the object is made inside the running test and not when
  // the table is built.
  std::function<XAVLightOperation*()> make;
  // What the saved page (content and resources) holds after the change.
  std::string expected;
  int32_t typeCode;
  int32_t changed;
};

class LightActionTest : public ActionTest {
 protected:
  void Open(const std::string& content) { OpenPdf(OnePage(content, kAttributeFont, {kAttributeFontObject})); }
  void RunLight(XAVLightOperation* action) {
    // Made on the first run and kept, so several actions in one test add to the same records.
    if (!records_) records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    ASSERT_EQ(RunLightActionAsEdit(action, 0, 0, -1, -1, records_.get()), 0);
  }
};

class LightCaseTest : public LightActionTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(LightCaseTest, SetsTheAttributeAndUndoRestoresTheSavedPage) {
  const LightCase& c = GetParam();
  Open(c.content);
  const std::vector<std::string> before = AllPages();
  RunLight(c.make());
  const std::vector<std::string> after = AllPages();
  EXPECT_NE(after[0].find(c.expected), std::string::npos) << after[0];
  // The same text must be missing before the change, or finding it afterwards would prove nothing.
  EXPECT_EQ(before[0].find(c.expected), std::string::npos);
  EXPECT_EQ(Reported(c.typeCode), c.changed);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  // A redo may make new graphics state objects with the same entries.
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

// Smoothness and stroke adjustment have no content operator and are looked for as graphics state
// entries, /SM and /SA, which is why the compared text includes the resources. The point size row
// shows that the size is changed through the text matrix: going from 10 to 20 pt gives a scale of
// 20 / 10 = 2, with the origin 20 100 kept.
INSTANTIATE_TEST_SUITE_P(
    Actions, LightCaseTest,
    ::testing::Values(
        LightCase{"LineCap", kStroke, [] { return new XAVChangeLineCap(1, 2); }, "1 J", 1008, 1},
        LightCase{"LineJoin", kStroke, [] { return new XAVChangeLineJoin(2, 2); }, "2 j", 1009, 1},
        LightCase{"MiterLimit", kStroke, [] { return new XAVChangeMiterLimit(4, 2); }, "4 M", 1011, 1},
        LightCase{"DashPattern", kStroke, [] { return new XAVChangeDashPattern(1, {6, 3}, 2); }, "[6 3] 1 d", 1012,
                  1},
        LightCase{"FlatnessOfAFilledPath", "20 20 100 100 re f\n", [] { return new XAVChangeFlatness(5, 2); }, "5 i",
                  1057, 1},
        LightCase{"WordSpacing", kText, [] { return new XAVChangeWordSpacing(3, 2); }, "3 Tw", 1015, 1},
        LightCase{"CharacterSpacing", kText, [] { return new XAVChangeCharacterSpacing(2, 2); }, "2 Tc", 1014, 1},
        LightCase{"Smoothness", kStroke, [] { return new XAVChangeSmoothness(0.5, 2); }, "/SM 0.5", 1059, 1},
        LightCase{"StrokeAdjustment", kStrokedText, [] { return new XAVChangeStrokeAdjustment(true, 2); },
                  "/SA true", 1058, 1},
        LightCase{"RenderingIntentOfAnElementWithoutOne", kStroke,
                  [] { return new XAVChangeRenderingIntent(GText("Perceptual"), 2); }, "/Perceptual ri", 1018, 1},
        LightCase{"PointSize", kText, [] { return new XAVChangePointSize(XAVChangePointSize::kTo, 20, 2); }, "2 0 0 2 20 100 Tm",
                  1013, 1}),
    [](const ::testing::TestParamInfo<LightCase>& info) { return info.param.name; });

// Values already within the tolerance: nothing changes, nothing is
// recorded or reported.
TEST_F(LightActionTest, ValuesWithinTheToleranceAreLeft) {
  Open("BT /F1 10 Tf 0.5004 Tw 20 100 Td (Hello world) Tj ET\n1 J 10 10 m 190 10 l S\n");
  const std::vector<std::string> before = AllPages();
  // 0.5004 differs from 0.5 by 0.0004 and counts as equal; the point size below is off by 0.005
  // and is left as well. The line cap is exactly the 1 already set.
  RunLight(new XAVChangeWordSpacing(0.5, 2));
  RunLight(new XAVChangeLineCap(1, 2));
  RunLight(new XAVChangePointSize(XAVChangePointSize::kTo, 10.005, 2));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(1015), 0);
  EXPECT_EQ(Reported(1008), 0);
  EXPECT_EQ(Reported(1013), 0);
}

TEST_F(LightActionTest, EachIntentGetsItsOwnRecordAndReportLine) {
  // Two elements, the stroked and the filled path, so each of the two intents is expected to
  // report 2 occurrences.
  Open(kStroke + "0 0 1 rg 20 20 40 40 re f\n");
  XAVActionSequence sequence(1018, 0, -1, -1);
  sequence.AppendLight(new XAVChangeRenderingIntent(GText("Perceptual"), 2));
  sequence.AppendLight(new XAVChangeRenderingIntent(GText("Saturation"), 2));
  records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  RunEditCommand(&sequence, records_.get());
  EXPECT_NE(PageContent().find("/Saturation ri"), std::string::npos);
  XACosDict record = XACosDict::OpenChildAt(records_.get(), 1018, 0);
  ASSERT_EQ(record.CountChildren(1018), 2);
  int32_t first = 0, second = 0, intent = 0;
  // Children follow the order in which the actions were appended: Perceptual at 0, Saturation at
  // 1.
  record.SelectChild(1018, 0);
  ASSERT_TRUE(record.GetInt(kRecordOccurrencesKey, first));
  ASSERT_TRUE(record.GetInt(kRecordReferenceValueKey, intent));
  EXPECT_EQ(intent, 3);
  record.SelectChild(1018, 1);
  ASSERT_TRUE(record.GetInt(kRecordOccurrencesKey, second));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);
  ReportWriter writer;
  // A default-made action describes itself as absolute colorimetric, so the two names in the lines
  // below can only come from the record.
  XAVChangeRenderingIntent reporter;
  EXPECT_TRUE(reporter.Report(record, writer));
  ASSERT_EQ(writer.GetFixedLines().Count(), 2);
  const std::string fixed = S(GetLocalizedText(301000)) + ": ";
  EXPECT_EQ(S(writer.GetFixedLines()[0]), fixed + "Rendering intent has been changed to Perceptual");
  EXPECT_EQ(S(writer.GetFixedLines()[1]), fixed + "Rendering intent has been changed to Saturation");
}

TEST_F(LightActionTest, PointSizeByScalesEachRunAboutItsOwnOrigin) {
  Open("BT /F1 10 Tf 20 100 Td (A) Tj ET\nBT /F1 12 Tf 100 50 Td (B) Tj ET\n");
  const std::vector<std::string> before = AllPages();
  RunLight(new XAVChangePointSize(XAVChangePointSize::kBy, 2, 2));
  const std::string content = PageContent();
  EXPECT_EQ(Reported(1013), 2);
  // 10 pt became 12 pt and 12 pt 14 pt, the origins kept.
  EXPECT_NE(content.find("1.2 0 0 1.2 20 100 Tm"), std::string::npos) << content;
  // 14 / 12 is 1.1666..., which the page holds rounded to five decimals.
  EXPECT_NE(content.find("1.16667 0 0 1.16667 100 50 Tm"), std::string::npos) << content;
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

// One row: the editor's fixed set of length fields, unused ones zero, and the lengths the action
// should keep.
struct DashFieldsCase {
  const char* name;
  double fields[XAVChangeDashPattern::kEditorLengths];
  std::vector<double> lengths;
};

class DashFieldsTest : public ::testing::TestWithParam<DashFieldsCase> {};

TEST_P(DashFieldsTest, TheCountEndsAtTheLastNonZeroLength) {
  XAVChangeDashPattern action;
  action.SetFromFields(2, GetParam().fields);
  EXPECT_EQ(action.GetLengths(), GetParam().lengths);
  // A solid line has no use for a phase, so the 2 passed in becomes 0 when no length is left.
  EXPECT_DOUBLE_EQ(action.GetPhase(), GetParam().lengths.empty() ? 0 : 2);
}

// In the first row the last non-zero field is the third, so three lengths stay and the zero
// between them counts. In the last row -1 becomes 0 and 20000 becomes 10000; the leading 0 is kept
// because a non-zero length follows it.
INSTANTIATE_TEST_SUITE_P(Fields, DashFieldsTest,
                         ::testing::Values(DashFieldsCase{"InnerZeroKept", {3, 0, 2, 0, 0, 0, 0, 0}, {3, 0, 2}},
                                           DashFieldsCase{"AllZeroIsSolid", {0, 0, 0, 0, 0, 0, 0, 0}, {}},
                                           DashFieldsCase{"Clamped", {-1, 20000, 0, 0, 0, 0, 0, 0}, {0, 10000}}),
                         [](const ::testing::TestParamInfo<DashFieldsCase>& info) { return info.param.name; });

TEST_F(LightActionTest, StoredParametersReadBackAndAreKeptInRange) {
  Open(kStroke);
  CosDoc cos = PDDocGetCosDoc(pd_);
  XAVChangeDashPattern dash(1.5, {4, 2, 1});
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  dash.WriteProperties(dict, nullptr);
  XAVChangeDashPattern read;
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetLengths(), (std::vector<double>{4, 2, 1}));
  EXPECT_DOUBLE_EQ(read.GetPhase(), 1.5);
  // A damaged count is brought into the page model's 0 to 11 lengths.
  dict.SetInt(2, 40);
  // The same object is read three times, so each reading has to replace the lengths of the one
  // before: 3, then 11, then none.
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetLengths().size(), 11u);
  dict.SetInt(2, -3);
  read.ReadProperties(dict, nullptr);
  EXPECT_TRUE(read.GetLengths().empty());

  XAVChangeRenderingIntent intent(GText("Saturation"));
  XAVPropertyDictionary intentDict(CosNewDict(cos, false, 8));
  intent.WriteProperties(intentDict, nullptr);
  int32_t n = 0;
  // Stored as a number under key 1, 4 for Saturation, which the reading side turns back into the
  // name.
  ASSERT_TRUE(intentDict.GetInt(1, n));
  EXPECT_EQ(n, 4);
  XAVChangeRenderingIntent readIntent;
  readIntent.ReadProperties(intentDict, nullptr);
  EXPECT_EQ(S(readIntent.GetIntent()), "Saturation");

  XAVChangeLineJoin join(2);
  XAVPropertyDictionary joinDict(CosNewDict(cos, false, 8));
  join.WriteProperties(joinDict, nullptr);
  XAVChangeLineJoin readJoin;
  readJoin.ReadProperties(joinDict, nullptr);
  EXPECT_DOUBLE_EQ(readJoin.GetValue(), 2);
  // Without key 1 the value reads as 0.
  XAVChangeMiterLimit limit(7);
  // The 7 from the constructor must not survive a reading that finds nothing.
  limit.ReadProperties(XAVPropertyDictionary(CosNewDict(cos, false, 8)), nullptr);
  EXPECT_DOUBLE_EQ(limit.GetValue(), 0);
}

TEST_F(LightActionTest, NamesAndDescriptions) {
  GText text;
  XAVChangeLineJoin(1).GetDescription(text);
  EXPECT_EQ(S(text), "Change Line Join to Round");
  XAVChangeLineCap(2).GetDescription(text);
  EXPECT_EQ(S(text), "Change Line Cap to Projecting Square");
  XAVChangeRenderingIntent().GetDescription(text);
  EXPECT_EQ(S(text), "Change Rendering Intent to absolute colorimetric");
  XAVChangePointSize(XAVChangePointSize::kBy, 2.5).GetDescription(text);
  // Point sizes are shown with two decimals and smoothness with four; enumerated values get a
  // word.
  EXPECT_EQ(S(text), "Change Point Size by 2.50 pt");
  XAVChangeSmoothness(0.25).GetDescription(text);
  EXPECT_EQ(S(text), "Change Smoothness to 0.2500");
  XAVChangeStrokeAdjustment(false).GetDescription(text);
  EXPECT_EQ(S(text), "Change Stroke Adjustment to Off");
  // The flatness constructor keeps 0..100.
  EXPECT_DOUBLE_EQ(XAVChangeFlatness(150).GetValue(), 100);
  EXPECT_DOUBLE_EQ(XAVChangeFlatness(-1).GetValue(), 0);
}

TEST_F(LightActionTest, TakingSettingsNeedsTheSameTypeAndForPointSizeTheSameMode) {
  XAVChangeMiterLimit a(2), b(5);
  EXPECT_TRUE(a.TakeSettingsFrom(b));
  EXPECT_DOUBLE_EQ(a.GetValue(), 5);
  XAVChangeLineCap cap(1);
  // Both are single-number actions, but a line cap's 1 means nothing as a miter limit, so the type
  // decides.
  EXPECT_FALSE(a.TakeSettingsFrom(cap));
  // These two share a type, yet 10 is a target size and 3 a difference, so the mode must match
  // too.
  XAVChangePointSize to(XAVChangePointSize::kTo, 10), by(XAVChangePointSize::kBy, 3);
  EXPECT_FALSE(to.TakeSettingsFrom(by));
  XAVChangePointSize to2(XAVChangePointSize::kTo, 14);
  EXPECT_TRUE(to.TakeSettingsFrom(to2));
  EXPECT_DOUBLE_EQ(to.GetSize(), 14);
}

}  // namespace
}  // namespace action_test
