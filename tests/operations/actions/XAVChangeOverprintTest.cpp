// Change Overprint and Change Overprint Mode on pages written for them:
// the entries set, shared states changed once per run, what is left alone,
// undo back to the saved page (an entry that was not set goes again), the
// stored settings, descriptions and report lines.
#include "operations/actions/XAVChangeOverprint.h"

#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// Every test that uses this resource entry must pass exactly one extra object to OnePage, since
// /G1 points at object 5.
const std::string kShared = "/ExtGState << /G1 5 0 R >>";
// The shared state carries a line width but no overprint entry, so every path that uses it still
// needs the change.
const std::string kSharedObject = "<< /Type /ExtGState /LW 1 >>";

class ChangeOverprintTest : public ActionTest {
 protected:
  // Reads the first record stored under the code and lets the reporter turn it into text. The
  // reporter need not be the action that ran, so the wording has to come from the record.
  std::vector<std::string> FixedLines(XAVOperation& reporter, int32_t code) {
    ReportWriter writer;
    XACosDict record = XACosDict::OpenChildAt(records_.get(), code, 0);
    reporter.Report(record, writer);
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(S(writer.GetFixedLines()[i]));
    return out;
  }
};

TEST_F(ChangeOverprintTest, FillOverprintIsSetAndUndoLeavesItUnsetAgain) {
  OpenPdf(OnePage("0 0 1 rg 20 20 40 40 re f\n"));
  const std::vector<std::string> before = AllPages();
  // The first argument is the fill setting and the second the stroke setting; 2 means on, 0 means
  // off. With the stroke left at no change, just /op is looked for.
  Run(Logged(new XAVChangeOverprint(2, XAVChangeOverprint::kNoChange, 0)));
  const std::vector<std::string> after = AllPages();
  EXPECT_NE(after[0].find("/op true"), std::string::npos) << after[0];
  EXPECT_EQ(Reported(1003), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  // Redo is compared with object numbers stripped, so a state that comes back under another number
  // still passes. The undo comparison above is exact.
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
  // All settings are 0 here, unlike the action that ran, so "Changed Fill to Overprint" can't come
  // from the reporter's own values.
  XAVChangeOverprint reporter(0, 0, 0);
  const std::vector<std::string> lines = FixedLines(reporter, 1003);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Changed Fill to Overprint"), std::string::npos) << lines[0];
}

TEST_F(ChangeOverprintTest, TenPathsSharingAStateAreAllChanged) {
  std::string content;
  // Squares are 10 wide and start at 10, 25, 40 and so on up to 145, so none overlap. Each one
  // selects /G1 again before it is painted.
  for (int i = 0; i < 10; ++i) content += "/G1 gs " + std::to_string(10 + 15 * i) + " 20 10 10 re f\n";
  OpenPdf(OnePage(content, kShared, {kSharedObject}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeOverprint(2, 2, 0)));
  // The count is per path, not per state: ten paths give 10 although they all name one state
  // object.
  EXPECT_EQ(Reported(1003), 10);
  const std::string after = AllPages()[0];
  // The fill overprint follows the stroke overprint that is written with it.
  EXPECT_NE(after.find("/OP true"), std::string::npos) << after;
  EXPECT_EQ(after.find("/op false"), std::string::npos) << after;
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(ChangeOverprintTest, AnElementAlreadyOverprintingIsLeftAlone) {
  OpenPdf(OnePage("/G1 gs 20 20 40 40 re f\n", "/ExtGState << /G1 5 0 R >>", {"<< /Type /ExtGState /op true >>"}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeOverprint(2, XAVChangeOverprint::kNoChange, 0)));
  // The second run has nothing to set for either paint, so the page must stay equal to the saved
  // one for a different reason than in the first run.
  Run(Logged(new XAVChangeOverprint(XAVChangeOverprint::kNoChange, XAVChangeOverprint::kNoChange, 0)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(1003), 0);
}

TEST_F(ChangeOverprintTest, SettingsAreStoredRawAndReduced) {
  OpenPdf(OnePage(""));
  XAVChangeOverprint action(2, XAVChangeOverprint::kNoChange, 2);
  EXPECT_EQ(action.GetTypeCode(), 1016);
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  action.WriteProperties(dict, nullptr);
  int32_t value = 0;
  ASSERT_TRUE(dict.GetInt(3, value));
  // 999 is the stroke's no-change value, which goes into the dictionary as it is.
  EXPECT_EQ(value, 999);
  ASSERT_TRUE(dict.GetInt(4, value));
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(dict.GetInt(2, value));
  EXPECT_EQ(value, 2);
  // Starts from 0 for both paints, so the 2 and the 999 checked below must have been read from the
  // dictionary.
  XAVChangeOverprint read(0, 0, 0);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetFillSetting(), 2);
  EXPECT_EQ(read.GetStrokeSetting(), 999);
}

TEST_F(ChangeOverprintTest, Descriptions) {
  GText text;
  // The four overprint cases are neither paint set, one set, both set alike and both set
  // differently; each has its own wording. The same text object is reused, so GetDescription has
  // to replace what it holds.
  XAVChangeOverprint(999, 999, 0).GetDescription(text);
  EXPECT_EQ(S(text), "Do not Change Overprint");
  XAVChangeOverprint(999, 0, 0).GetDescription(text);
  EXPECT_EQ(S(text), "Set Stroke Overprint to Off");
  XAVChangeOverprint(2, 2, 0).GetDescription(text);
  EXPECT_EQ(S(text), "Set Fill and Stroke Overprint to On");
  XAVChangeOverprint(2, 0, 0).GetDescription(text);
  EXPECT_EQ(S(text), "Set Fill Overprint to On, Stroke to Off");
  XAVChangeOverprintMode(1).GetDescription(text);
  EXPECT_EQ(S(text), "Change Overprint Mode to OPM 1");
}

TEST_F(ChangeOverprintTest, OverprintModeOneIsSetAndZeroChangesNothing) {
  OpenPdf(OnePage("0 0 1 rg 20 20 40 40 re f\n"));
  const std::vector<std::string> before = AllPages();
  // The page has no /OPM entry, and the PDF default is 0, so asking for mode 0 must neither write
  // an entry nor count a change.
  Run(Logged(new XAVChangeOverprintMode(0)));
  EXPECT_EQ(Reported(3232), 0);
  Run(Logged(new XAVChangeOverprintMode(1)));
  EXPECT_NE(AllPages()[0].find("/OPM 1"), std::string::npos);
  EXPECT_EQ(Reported(3232), 1);
  // One undo for each of the two runs, which takes the page back to where it stood before both.
  History().Undo();
  History().Undo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(before));
}

TEST_F(ChangeOverprintTest, EachModeGetsItsOwnRecord) {
  OpenPdf(OnePage("/G1 gs 0 0 10 10 re f /G1 gs 20 20 10 10 re f /G1 gs 40 40 10 10 re f\n", kShared,
                  {"<< /Type /ExtGState /OPM 1 >>"}));
  // The state starts at mode 1, so the order matters: the first action takes it to 0 and the
  // second back to 1. That way both have three paths to change.
  XAVActionSequence sequence(3232, 0, -1, -1);
  auto* zero = new XAVChangeOverprintMode(0);
  zero->SetEnabled(true);
  auto* one = new XAVChangeOverprintMode(1);
  one->SetEnabled(true);
  sequence.Append(zero);
  sequence.Append(one);
  // This test runs the sequence through RunEditCommand itself, so it must first put a new database
  // in records_, on an indirect dictionary. FixedLines later reads from the same member.
  records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  RunEditCommand(&sequence, records_.get());
  XAVChangeOverprintMode reporter;
  const std::vector<std::string> lines = FixedLines(reporter, 3232);
  // Both lines come from a single Report call on the first record for 3232, in the order the modes
  // were applied. Counts are kept apart by mode: 3 and 3, not 6.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Changed the overprint mode to OPM 0 (3x)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Changed the overprint mode to OPM 1 (3x)"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace action_test
