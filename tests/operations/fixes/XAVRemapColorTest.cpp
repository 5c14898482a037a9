// Remap Color on pages written for it: the rules applied in order, each
// seeing what the rules before it made, Keep stopping the list, the
// fall-back rule only for unmatched colours, spot targets taking the gray
// level as tint, undo back to the saved page; the special-colour and
// colour-space tests on colours; the rules kept through the repository,
// damaged stored rules read as absent or capped; the editor's list.
#include "operations/fixes/XAVRemapColor.h"

#include "operations/framework/XAVPropertyDictionary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/actions/ColourActionFixture.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"

namespace action_test {
namespace {

// Rule that matches one colour space. The numbers used here are 1 for gray, 2 for RGB and 3 for
// CMYK, besides kSpotSpace. With kToKeep the toSpace argument is only a filler; the callers pass 3
// there, and the editor's list shows no target space for such a rule.
XARemapRule SpaceRule(int32_t from, int32_t toKind, int32_t toSpace, int32_t overprint = XARemapRule::kOverprintKeep) {
  XARemapRule rule;
  rule.fromKind = XARemapRule::kFromSpace;
  rule.fromSpace = from;
  rule.toKind = toKind;
  rule.toSpace = toSpace;
  rule.overprint = overprint;
  return rule;
}

// Rule that takes whatever the other rules left unmatched. The tests put it last in the list, and
// with its defaults it leaves the colour alone.
XARemapRule FallBack(int32_t toKind = XARemapRule::kToKeep, int32_t toSpace = 3) {
  XARemapRule rule;
  rule.fromKind = XARemapRule::kFromAllOther;
  rule.toKind = toKind;
  rule.toSpace = toSpace;
  return rule;
}

// Adds a rule repository to the colour fixture. A test that stores rules calls Reset on it first
// and hands the same repository to WriteProperties and ReadProperties, because the property
// dictionary alone does not carry the colours of a rule.
class RemapColorTest : public ColourActionTest {
 protected:
  // The repository is closed first, while the base fixture has not yet been torn down.
  void TearDown() override {
    repository_.Close();
    ColourActionTest::TearDown();
  }
  // The dictionary is created in the open document, so OpenPdf has to run before this.
  XAVPropertyDictionary NewDict() { return XAVPropertyDictionary(CosNewDict(PDDocGetCosDoc(pd_), false, 8)); }
  XARepositoryDocument repository_;
};

// A default-built fix holds exactly one rule, all other colours to Keep with overprint Keep.
// Running it over a CMYK fill and a gray stroke must leave the pages textually identical.
TEST_F(RemapColorTest, ANewFixChangesNothing) {
  OpenPdf(OnePage("0.1 0.2 0.3 0.4 k 10 10 50 50 re f\n0.5 g 2 w 20 20 m 80 80 l S\n"));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVRemapColor));
  EXPECT_EQ(AllPages(), before);
  XAVRemapColor fix;
  ASSERT_EQ(fix.CountRules(), 1);
  EXPECT_EQ(fix.GetRule(0).fromKind, XARemapRule::kFromAllOther);
  EXPECT_EQ(fix.GetRule(0).toKind, XARemapRule::kToKeep);
  EXPECT_EQ(fix.GetRule(0).overprint, XARemapRule::kOverprintKeep);
}

// Black 0 0 0 1 k becomes RGB by the first rule, and that RGB is what the second rule matches and
// turns to gray. If the rules looked at the saved colour instead, the second would not match and
// an rg would remain. Undo must give back the exact text; redo is compared with object numbers
// stripped, so it may number its objects differently.
TEST_F(RemapColorTest, EachRuleSeesWhatTheRulesBeforeItMade) {
  OpenPdf(OnePage("0 0 0 1 k 10 10 50 50 re f\n"));
  const std::vector<std::string> before = AllPages();
  const std::string look = Render();
  Run(Logged(new XAVRemapColor({SpaceRule(3, XARemapRule::kToSpace, 2), SpaceRule(2, XARemapRule::kToSpace, 1),
                                FallBack()})));
  const std::vector<std::string> after = AllPages();
  const std::string content = PageContent();
  EXPECT_EQ(Numbers(content, "g", 1).size(), 1u) << content;
  EXPECT_EQ(content.find(" k"), std::string::npos) << content;
  EXPECT_EQ(content.find(" rg"), std::string::npos) << content;
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), look);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

const std::string kCMYKFill = "0.2 0.3 0.4 0.1 k 10 10 50 50 re f\n";

// The second rule matches the same CMYK fill and would turn it to gray, so unchanged pages prove
// that it is never reached after a plain Keep.
TEST_F(RemapColorTest, KeepStopsTheList) {
  OpenPdf(OnePage(kCMYKFill));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVRemapColor(
      {SpaceRule(3, XARemapRule::kToKeep, 3), SpaceRule(3, XARemapRule::kToSpace, 1), FallBack()})));
  EXPECT_EQ(AllPages(), before);
}

// The counterpart of KeepStopsTheList: the rules differ only in the overprint setting of the
// first. Both effects must show, /op true from the Keep rule and a single g from the rule after
// it.
TEST_F(RemapColorTest, KeepWithAnOverprintChangeGoesOnToTheNextRule) {
  OpenPdf(OnePage(kCMYKFill));
  Run(Logged(new XAVRemapColor({SpaceRule(3, XARemapRule::kToKeep, 3, XARemapRule::kOverprintOn),
                                SpaceRule(3, XARemapRule::kToSpace, 1), FallBack()})));
  const std::vector<std::string> after = AllPages();
  EXPECT_NE(after[0].find("/op true"), std::string::npos) << after[0];
  EXPECT_EQ(Numbers(PageContent(), "g", 1).size(), 1u) << PageContent();
}

// A colour matched by a Keep rule counts as matched although nothing about it changed. Otherwise
// the fall-back rule would turn the CMYK fill to gray as well, and two g operators would be found
// instead of one.
TEST_F(RemapColorTest, TheFallBackRuleTakesOnlyWhatNoOtherRuleMatched) {
  OpenPdf(OnePage("0.2 0.3 0.4 0.1 k 10 10 50 50 re f\n0.1 0.5 0.9 rg 100 100 50 50 re f\n"));
  // The CMYK fill is matched (and kept); the RGB fill falls back to gray.
  Run(Logged(new XAVRemapColor({SpaceRule(3, XARemapRule::kToKeep, 3), FallBack(XARemapRule::kToSpace, 1)})));
  const std::string content = PageContent();
  EXPECT_NE(content.find("0.2 0.3 0.4 0.1 k"), std::string::npos) << content;
  EXPECT_EQ(content.find(" rg"), std::string::npos) << content;
  EXPECT_EQ(Numbers(content, "g", 1).size(), 1u) << content;
}

// Tint and gray level run in opposite directions, tint = 1 - gray: white 1 g gives 0, black 0 g
// gives 1, and 0.25 g gives 0.75. The expected tints follow the order of the fills in the content.
TEST_F(RemapColorTest, ASpotTargetTakesTheGrayLevelAsTint) {
  OpenPdf(OnePage("1 g 10 10 50 50 re f\n0 g 100 100 50 50 re f\n0.25 g 100 10 50 50 re f\n"));
  XARemapRule rule = SpaceRule(1, XARemapRule::kToSpace, XARemapRule::kSpotSpace);
  rule.toColor.MakeSeparation("Gold", 0, 0.2, 1, 0, 1.0);
  ASSERT_TRUE(rule.toColor.IsValid());
  Run(Logged(new XAVRemapColor({rule, FallBack()})));
  const std::string content = PageContent();
  const auto tints = Numbers(content, "scn", 1);
  ASSERT_EQ(tints.size(), 3u) << content;
  EXPECT_NEAR(tints[0][0], 0.0, 0.001);
  EXPECT_NEAR(tints[1][0], 1.0, 0.001);
  EXPECT_NEAR(tints[2][0], 0.75, 0.001);
  EXPECT_NE(AllPages()[0].find("/Separation /Gold"), std::string::npos) << AllPages()[0];
}

// One colour put to one special-colour test. The number of values decides the space, so a row
// needs exactly three or four of them.
struct SpecialCase {
  int32_t special;
  std::vector<double> values;  // three RGB or four CMYK components
  bool matches;
};

TEST_F(RemapColorTest, SpecialColoursFollowTheirTolerances) {
  const int32_t gray = XARemapRule::kSpecialGray, black = XARemapRule::kSpecialBlack;
  const SpecialCase cases[] = {
      {gray, {0, 0, 0}, true},          {black, {0, 0, 0}, true},          {gray, {0.5, 0.5, 0.5}, true},
      {black, {0.5, 0.5, 0.5}, false},  {gray, {0.5, 0.505, 0.5}, true},   {gray, {0.5, 0.52, 0.5}, false},
      {black, {0, 0, 0, 1}, false},     {black, {0.4, 0.4, 0.4, 1}, true}, {black, {0.1, 0.1, 0.1, 1}, false},
      {black, {0.005, 0.005, 0, 1}, true}, {black, {1, 1, 1, 0}, true},     {gray, {0.3, 0.3, 0.3, 0}, true},
      {gray, {0.3, 0.3, 0.3, 0.8}, true}, {gray, {0, 0, 0, 0.5}, false},
  };
  for (const SpecialCase& c : cases) {
    XARemapRule rule;
    rule.fromKind = XARemapRule::kFromSpecial;
    rule.special = c.special;
    // values[3] is read only in the four-value branch; a three-value row has no such element.
    const XAColor color = c.values.size() == 3 ? XAColor(c.values[0], c.values[1], c.values[2])
                                               : XAColor(c.values[0], c.values[1], c.values[2], c.values[3]);
    std::string shown;
    for (double v : c.values) shown += std::to_string(v) + " ";
    EXPECT_EQ(XAVRemapColor::MatchesSpecial(rule, color), c.matches) << c.special << ": " << shown;
  }
  // A Lab colour is never special.
  XARemapRule rule;
  rule.fromKind = XARemapRule::kFromSpecial;
  EXPECT_FALSE(XAVRemapColor::MatchesSpecial(rule, XAColor(0.0)));
}

// A separation colour belongs to kSpotSpace, not to the space of its CMYK equivalent. Colours
// built from three components match space 2 and from four match space 3. Only the source side of
// the rule matters here, so the target is a filler.
TEST_F(RemapColorTest, SpotSpacesMatchTheSeparationSpaceRule) {
  XAColor spot(-1.0);
  spot.MakeSeparation("Gold", 0, 0.2, 1, 0, 0.5);
  XARemapRule rule = SpaceRule(XARemapRule::kSpotSpace, XARemapRule::kToKeep, 3);
  EXPECT_TRUE(XAVRemapColor::MatchesSpace(rule, spot));
  EXPECT_FALSE(XAVRemapColor::MatchesSpace(rule, XAColor(0.5, 0.5, 0.5)));
  EXPECT_TRUE(XAVRemapColor::MatchesSpace(SpaceRule(2, XARemapRule::kToKeep, 3), XAColor(0.5, 0.5, 0.5)));
  EXPECT_TRUE(XAVRemapColor::MatchesSpace(SpaceRule(3, XARemapRule::kToKeep, 3), XAColor(0, 0, 0, 1)));
}

// Three rules of different kinds are written and read back by a fresh fix, so that each stored
// field is seen to return to its own rule. The dictionary is then altered to show what absent or
// zero entries read as.
TEST_F(RemapColorTest, TheRulesTravelThroughTheRepository) {
  OpenPdf(OnePage("0 g 10 10 10 10 re f\n"));
  repository_.Reset();
  XARemapRule colour;
  colour.fromKind = XARemapRule::kFromColor;
  colour.fromColor = XAColor(0.1, 0.2, 0.3, 0.4);
  colour.toKind = XARemapRule::kToColor;
  colour.toColor = XAColor(0.9, 0.1, 0.1);
  colour.overprint = XARemapRule::kOverprintOn;
  XARemapRule range;
  range.fromKind = XARemapRule::kFromRange;
  range.rangeSpace = 2;
  // Only two of the bounds are set, with different values, so a mix-up of positions would show in
  // the checks below.
  range.ranges[0] = 10;
  range.ranges[3] = 60;
  XAVRemapColor written({colour, range, FallBack(XARemapRule::kToSpace, 1)});
  XAVPropertyDictionary stored = NewDict();
  written.WriteProperties(stored, &repository_);

  XAVRemapColor read;
  read.ReadProperties(stored, &repository_);
  ASSERT_EQ(read.CountRules(), 3);
  EXPECT_EQ(read.GetRule(0).fromKind, XARemapRule::kFromColor);
  EXPECT_TRUE(read.GetRule(0).fromColor.Equals(colour.fromColor));
  EXPECT_TRUE(read.GetRule(0).toColor.Equals(colour.toColor));
  EXPECT_EQ(read.GetRule(0).overprint, XARemapRule::kOverprintOn);
  EXPECT_EQ(read.GetRule(1).rangeSpace, 2);
  EXPECT_DOUBLE_EQ(read.GetRule(1).ranges[0], 10);
  EXPECT_NEAR(read.GetRule(1).ranges[3], 60, 0.001);
  // The range rule was written without a colour. It must read back without one too, and not pick
  // up the colour stored for the rule before it.
  EXPECT_FALSE(read.GetRule(1).fromColor.IsValid());
  EXPECT_EQ(read.GetRule(2).toKind, XARemapRule::kToSpace);
  EXPECT_EQ(read.GetRule(2).toSpace, 1);

  // A rule without its overprint key reads with Keep; a count of 0 keeps
  // the one rule a new fix has.
  stored.Remove(1008);
  XAVRemapColor again;
  again.ReadProperties(stored, &repository_);
  EXPECT_EQ(again.GetRule(0).overprint, XARemapRule::kOverprintKeep);
  // Key 1 holds the number of rules.
  stored.SetInt(1, 0);
  XAVRemapColor none;
  none.ReadProperties(stored, &repository_);
  EXPECT_EQ(none.CountRules(), 1);
}

// Stored rules may come from a damaged file, so reading must end with a usable list whatever the
// count or the colour flags say.
TEST_F(RemapColorTest, DamagedStoredRulesReadAsAbsentOrCapped) {
  OpenPdf(OnePage("0 g 10 10 10 10 re f\n"));
  repository_.Reset();
  // The repository does not hold the named container: nothing is read.
  XAVPropertyDictionary gone = NewDict();
  gone.SetString(0x7FFFFFF0, GBytes("2069 missing"), true);
  // Count, kind and colour flag are all plausible here. Only the container name fails, so ending
  // with one default rule shows that the reader gives up before using them.
  gone.SetInt(1, 3);
  gone.SetInt(1000, XARemapRule::kFromColor);
  gone.SetBool(1001, true);
  XAVRemapColor first;
  first.ReadProperties(gone, &repository_);
  ASSERT_EQ(first.CountRules(), 1);
  EXPECT_EQ(first.GetRule(0).fromKind, XARemapRule::kFromAllOther);

  // A count without end is cut; colours announced beyond the container's
  // paths are none.
  XAVRemapColor written({SpaceRule(3, XARemapRule::kToKeep, 3), FallBack()});
  XAVPropertyDictionary stored = NewDict();
  written.WriteProperties(stored, &repository_);
  // The largest 32-bit count, which would otherwise ask for over two thousand million rules. The
  // flag at 1001 then announces a colour for a rule that was stored without any.
  stored.SetInt(1, 0x7FFFFFFF);
  stored.SetBool(1001, true);
  XAVRemapColor capped;
  capped.ReadProperties(stored, &repository_);
  EXPECT_EQ(capped.CountRules(), XAVRemapColor::kMaxStoredRules);
  EXPECT_FALSE(capped.GetRule(0).fromColor.IsValid());
  // The bad flag costs the rule only its colour; its other fields are still read.
  EXPECT_EQ(capped.GetRule(0).fromSpace, 3);
}

// The dialog hook is a plain function pointer and can capture nothing, so the test passes the
// answer through this global. It has to be set before the Add button is pressed.
XARemapRule gDialogRule;
bool AnswerDialog(XARemapRule& rule) {
  rule = gDialogRule;
  return true;
}

class RemapColorEditorTest : public OperationEditorTest<FrameworkTest> {};

// Drives the editor as a user would: set the list's value, then call FromEditor with the number of
// the control that was used. Control 10 is the list, 20 moves a rule up, 22 removes it and 23 adds
// one. The steps build on each other, since the rule order left by one is what the next starts
// from.
TEST_F(RemapColorEditorTest, TheListShowsTheRulesAndTheButtonsMoveThem) {
  XAVRemapColor fix({SpaceRule(3, XARemapRule::kToSpace, 2), SpaceRule(2, XARemapRule::kToKeep, 3,
                                                                         XARemapRule::kOverprintOff),
                     FallBack()});
  Open(fix, 500090);
  fix.ToEditor(*dialog);
  auto* list = dynamic_cast<TabListBox*>(dialog->GetControl(10));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(EditorUtf8(list->GetItemText(0)), "CMYK Space\tRGB Space\tKeep");
  EXPECT_EQ(EditorUtf8(list->GetItemText(1)), "RGB Space\tKeep\tOff");
  EXPECT_EQ(EditorUtf8(list->GetItemText(2)), "All other\tKeep\tKeep");
  // Nothing is selected yet.
  EXPECT_FALSE(dialog->IsControlEnabled(24));

  list->SetValue(1);
  // Setting the list's value does not reach the fix by itself. This call takes over the selection
  // and updates the buttons.
  fix.FromEditor(*dialog, 10);
  EXPECT_EQ(fix.GetSelectedRule(), 1);
  EXPECT_TRUE(dialog->IsControlEnabled(20));
  // Row 1 is the last one above the fall-back rule, so it has nowhere to go down to.
  EXPECT_FALSE(dialog->IsControlEnabled(21));
  EXPECT_TRUE(dialog->IsControlEnabled(22));
  fix.FromEditor(*dialog, 20);
  // The selection follows the moved rule from row 1 to row 0.
  EXPECT_EQ(fix.GetSelectedRule(), 0);
  EXPECT_EQ(fix.GetRule(0).fromSpace, 2);
  EXPECT_EQ(fix.GetRule(1).fromSpace, 3);
  // The fall-back rule is never moved or removed.
  list->SetValue(2);
  fix.FromEditor(*dialog, 10);
  EXPECT_FALSE(dialog->IsControlEnabled(20));
  EXPECT_FALSE(dialog->IsControlEnabled(22));
  EXPECT_TRUE(dialog->IsControlEnabled(24));

  // Add goes through the rule dialog and lands before the fall-back rule.
  gDialogRule = SpaceRule(1, XARemapRule::kToSpace, 3);
  SetColorRemapRuleDialog(&AnswerDialog);
  fix.FromEditor(*dialog, 23);
  // Clearing the hook sets up the check without a dialog below and keeps it from leaking into
  // later tests.
  SetColorRemapRuleDialog(nullptr);
  ASSERT_EQ(fix.CountRules(), 4);
  // With three rules the fall-back rule sat at index 2. The new rule takes that place and pushes
  // it to 3.
  EXPECT_EQ(fix.GetRule(2).fromSpace, 1);
  EXPECT_EQ(fix.GetRule(3).fromKind, XARemapRule::kFromAllOther);
  // Without a dialog nothing is added.
  fix.FromEditor(*dialog, 23);
  EXPECT_EQ(fix.CountRules(), 4);

  list->SetValue(0);
  fix.FromEditor(*dialog, 10);
  fix.FromEditor(*dialog, 22);
  EXPECT_EQ(fix.CountRules(), 3);
  // The order was RGB, CMYK, gray, fall-back. Removing row 0 brings the CMYK rule to the top.
  EXPECT_EQ(fix.GetRule(0).fromSpace, 3);
}

}  // namespace
}  // namespace action_test
