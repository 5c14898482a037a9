// Change Transparency on pages written for it: the opacities and blend
// modes written into a copy of each element's ExtGState, settings that are
// off left alone, undo back to the saved page (also for an element that had
// no ExtGState), the render with and without opacity, stored settings kept
// in range, validation and the merge of consecutive changes.
#include "operations/actions/XAVChangeTransparency.h"

#include <cmath>
#include <regex>

#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

void Fill(XABlendModeList& list, std::initializer_list<const char*> names) {
  for (const char* name : names) list.Append(ASAtomFromString(name));
}

// The value of a key in the page's saved resources ("" when absent).
std::string ValueOf(const std::string& page, const std::string& key) {
  // The value is one of three forms: a whole array in brackets, a plain token such as 0.5, or a
  // name with its slash. The match is case sensitive, so ca and CA stay apart, and the first hit
  // in the page text wins.
  const std::regex pattern("/" + key + " (\\[[^\\]]*\\]|[^ />]+|/[A-Za-z]+)");
  std::smatch match;
  // An absent key gives an empty string, which std::stod refuses with an exception, so a test that
  // reads a number from a missing entry fails rather than comparing a made-up value.
  return std::regex_search(page, match, pattern) ? match[1].str() : "";
}

// The square spans 20 to 120 in both directions, which puts its centre at (70, 70), the point
// sampled in the rendering below.
const std::string kSquare = "0 g 20 20 100 100 re f\n";

TEST_F(ActionTest, FillOpacityOnlyWritesCaAndUndoLeavesNoExtGState) {
  OpenPdf(OnePage(kSquare));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  // A negative opacity and a null list each switch their setting off, so this action writes the
  // fill opacity and nothing else.
  Run(Logged(new XAVChangeTransparency(0.5, -1.0, nullptr)));
  const std::vector<std::string> after = AllPages();
  EXPECT_EQ(std::stod(ValueOf(after[0], "ca")), 0.5) << after[0];
  EXPECT_EQ(ValueOf(after[0], "CA"), "") << after[0];
  EXPECT_EQ(ValueOf(after[0], "BM"), "") << after[0];
  EXPECT_EQ(Reported(kChangeTransparencyCode), 1);
  // Half-transparent black over white renders as middle gray.
  const std::string rendered = Render();
  ASSERT_EQ(rendered.size(), renderedBefore.size());
  // The raster is taken as the last 200 * 200 bytes, one per pixel, which skips whatever header
  // stands before it. Rows run from the top while page coordinates run from the bottom, so y = 70
  // is row 130 and the offset is 130 * 200 + 70 = 26070.
  const size_t centre = rendered.size() - 200 * 200 + (200 - 70) * 200 + 70;
  EXPECT_EQ(static_cast<uint8_t>(renderedBefore[centre]), 0);
  EXPECT_NEAR(static_cast<uint8_t>(rendered[centre]), 128, 2);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  // Redo is held to the same content only with object numbers left out, whereas undo above must
  // give back the saved page exactly.
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(ActionTest, OpacitiesAreWrittenAsFixedValues) {
  OpenPdf(OnePage(kSquare));
  // 0.3333 * 65536 is 21843.15, so the stored value is 21843 / 65536, about 0.333298. The
  // tolerance of half a unit below still tells 21843 from its neighbours.
  Run(Logged(new XAVChangeTransparency(0.5, 0.3333, nullptr)));
  const std::string page = AllPages()[0];
  // 0.5 is the fixed value 32768.
  EXPECT_EQ(std::stod(ValueOf(page, "ca")) * 65536.0, 32768.0) << page;
  // 0.3333 is kept as the fixed value 21843.
  EXPECT_NEAR(std::stod(ValueOf(page, "CA")) * 65536.0, 21843.0, 0.5) << page;
}

struct BlendCase {
  const char* name;
  std::vector<const char*> modes;
  // The text as ValueOf returns it: a bare name for a single mode, a bracketed array for several.
  std::string expected;
};

class ChangeBlendTest : public ActionTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(ChangeBlendTest, TheListIsWrittenWithoutRepeatedNeighbours) {
  const BlendCase& c = GetParam();
  OpenPdf(OnePage(kSquare));
  XABlendModeList modes;
  for (const char* name : c.modes) modes.Append(ASAtomFromString(name));
  // Both opacities are off, so BM is the one entry expected and ca has to stay absent.
  Run(Logged(new XAVChangeTransparency(-1.0, -1.0, &modes)));
  const std::string page = AllPages()[0];
  EXPECT_EQ(ValueOf(page, "BM"), c.expected) << page;
  EXPECT_EQ(ValueOf(page, "ca"), "") << page;
}

// Only neighbours are folded together: Multiply, Multiply, Screen becomes two names, while Screen,
// Multiply, Screen keeps all three because its equal names do not touch.
INSTANTIATE_TEST_SUITE_P(
    Lists, ChangeBlendTest,
    ::testing::Values(BlendCase{"One", {"Multiply"}, "/Multiply"},
                      BlendCase{"AdjacentRepeat", {"Multiply", "Multiply", "Screen"}, "[ /Multiply /Screen ]"},
                      BlendCase{"SeparatedRepeat", {"Screen", "Multiply", "Screen"}, "[ /Screen /Multiply /Screen ]"}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

TEST_F(ActionTest, AnExistingExtGStateKeepsItsEntriesAndUndoRestoresIt) {
  std::string content;
  for (int i = 0; i < 3; ++i) content += "/G1 gs 0 g " + std::to_string(10 + 40 * i) + " 20 30 30 re f\n";
  // The extra objects are numbered from 5, so G1 refers to the dictionary given here. All three
  // squares share it, which is why a change has to go into a copy.
  OpenPdf(OnePage(content, "/ExtGState << /G1 5 0 R >>", {"<< /Type /ExtGState /LW 2 /CA 0.7 >>"}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeTransparency(0.25, -1.0, nullptr)));
  const std::string after = AllPages()[0];
  EXPECT_EQ(std::stod(ValueOf(after, "ca")), 0.25) << after;
  // The stroke setting is off, so the 0.7 that was already there must come through the copy
  // untouched.
  EXPECT_EQ(std::stod(ValueOf(after, "CA")), 0.7) << after;
  EXPECT_EQ(ValueOf(after, "LW"), "2") << after;
  // The count is per element changed, three here, even though they started from one shared
  // ExtGState.
  EXPECT_EQ(Reported(kChangeTransparencyCode), 3);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(ActionTest, OutOfRangeOpacitiesSwitchTheirSettingOff) {
  const double nan = std::nan("");
  // The three actions cover values below and above the range, a NaN, which compares false with
  // everything, and the two ends 0 and 1, which are still valid.
  XAVChangeTransparency off(-0.1, 1.5, nullptr), none(nan, -1.0, nullptr), edges(0.0, 1.0, nullptr);
  EXPECT_FALSE(off.IsFillSet());
  EXPECT_FALSE(off.IsStrokeSet());
  // A setting that is off reads as fully opaque, not as the rejected number.
  EXPECT_EQ(off.GetFillOpacity(), 1.0);
  EXPECT_EQ(off.GetStrokeOpacity(), 1.0);
  GText message;
  // With no setting left on, the action has nothing to do and validation refuses it.
  EXPECT_FALSE(off.Validate(message));
  EXPECT_FALSE(none.IsFillSet());
  EXPECT_TRUE(edges.IsFillSet());
  EXPECT_TRUE(edges.IsStrokeSet());
  EXPECT_EQ(edges.GetFillOpacity(), 0.0);
  EXPECT_TRUE(edges.Validate(message));

  OpenPdf(OnePage(kSquare));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeTransparency(-0.1, 1.5, nullptr)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(kChangeTransparencyCode), 0);
}

TEST_F(ActionTest, StoredSettingsAreReadBackWithinRange) {
  OpenPdf(OnePage(""));
  XABlendModeList modes;
  Fill(modes, {"Multiply", "Compatible"});
  XAVChangeTransparency action(0.4, -1.0, &modes);
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 16));
  action.WriteProperties(dict, nullptr);
  XAVChangeTransparency read(-1.0, -1.0, nullptr);
  read.ReadProperties(dict, nullptr);
  EXPECT_TRUE(read.IsFillSet());
  EXPECT_FALSE(read.IsStrokeSet());
  EXPECT_TRUE(read.IsBlendSet());
  // Reals are stored as fixed values.
  EXPECT_NEAR(read.GetFillOpacity(), 0.4, 1.0 / 65536);
  // This has to be an ASSERT, since the next line indexes the second mode.
  ASSERT_EQ(read.GetBlendModes().Count(), 2);
  EXPECT_STREQ(ASAtomGetString(read.GetBlendModes()[1]), "Compatible");

  // A damaged store: opacities outside 0 to 1, a count larger than the
  // names stored.
  dict.SetReal(5, 1.7);
  // Keys 5 and 6 hold the fill and stroke opacity and key 8 the number of modes. Stored opacities
  // are clamped, 1.7 to 1.0 and -0.2 to 0.0, unlike the constructor, which switches such a setting
  // off. The count of 1000000 must not be believed: reading ends with the two names present.
  dict.SetReal(6, -0.2);
  dict.SetInt(8, 1000000);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetFillOpacity(), 1.0);
  EXPECT_EQ(read.GetStrokeOpacity(), 0.0);
  EXPECT_EQ(read.GetBlendModes().Count(), 2);
}

TEST_F(ActionTest, TransparencyChangesWithTheSameSettingsMerge) {
  XAVChangeTransparency first(0.2, -1.0, nullptr), second(0.6, -1.0, nullptr), stroke(-1.0, 0.6, nullptr);
  // What counts is which settings are on, not their values: 0.2 and 0.6 are both fill changes and
  // merge, while a stroke change does not.
  EXPECT_TRUE(first.IsSameChangeAs(second));
  EXPECT_FALSE(first.IsSameChangeAs(stroke));
  first.TakeNewValuesOf(second);
  EXPECT_EQ(first.GetFillOpacity(), 0.6);
  EXPECT_TRUE(first.IsFillSet());
  GText name;
  first.GetName(name);
  EXPECT_EQ(S(name), "Change Transparency");
}

TEST_F(ActionTest, TransparencyReportCountsTheChanges) {
  std::string content;
  for (int i = 0; i < 3; ++i) content += "0 g " + std::to_string(10 + 40 * i) + " 20 30 30 re f\n";
  OpenPdf(OnePage(content));
  Run(Logged(new XAVChangeTransparency(0.5, 0.5, nullptr)));
  ReportWriter writer;
  XACosDict record = XACosDict::OpenChildAt(records_.get(), kChangeTransparencyCode, 0);
  int32_t fill = -1, stroke = -1, blend = -1;
  // Keys 17, 20 and 23 tell whether fill, stroke and blend mode were set. The variables start at
  // -1 so that a stored 0 can be told from a value never read.
  ASSERT_TRUE(record.GetInt(17, fill));
  ASSERT_TRUE(record.GetInt(20, stroke));
  ASSERT_TRUE(record.GetInt(23, blend));
  EXPECT_EQ(fill, 1);
  EXPECT_EQ(stroke, 1);
  EXPECT_EQ(blend, 0);
  // A default action is enough here, because the report line is built from the record and not from
  // the settings of the action that ran.
  XAVChangeTransparency reporter;
  EXPECT_TRUE(reporter.Report(record, writer));
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  EXPECT_EQ(S(writer.GetFixedLines()[0]), S(GetLocalizedText(301000)) + ": Transparency parameters changed (3 x)");
}

}  // namespace
}  // namespace action_test
