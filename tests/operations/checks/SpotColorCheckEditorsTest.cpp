// The parameter editors of the spot colourant checks: the name field, the
// suffix pop-up cut to the suffixes it offers, and the alternate space
// check's editor that only states its rule.
#include <algorithm>
#include <string>
#include <vector>

#include "operations/checks/XAVCheckNumberOfSeparations.h"
#include "operations/checks/XAVCheckSpotColors.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"

namespace {

class SpotColorCheckEditorsTest : public OperationEditorTest<FrameworkTest> {};

TEST_F(SpotColorCheckEditorsTest, ByNameTakesTheTypedName) {
  XAVCheckSpotColorByName check(GBytes("Gold"));
  Open(check, 500128);
  check.ToEditor(*dialog);
  EXPECT_EQ(Text(1), "Gold");
  Type(1, "PANTONE 185 C");
  check.FromEditor(*dialog, 1);
  EXPECT_TRUE(check.GetSpotName() == GBytes("PANTONE 185 C"));
  EXPECT_EQ(dialog->updates, 1);
  GText description;
  check.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Check for Spot Color PANTONE 185 C");
  // Another control changes nothing.
  Type(1, "Silver");
  check.FromEditor(*dialog, 0);
  EXPECT_TRUE(check.GetSpotName() == GBytes("PANTONE 185 C"));
  EXPECT_EQ(dialog->updates, 1);
  // An empty name: the description falls back to the name of the check.
  Type(1, "");
  check.FromEditor(*dialog, 1);
  EXPECT_TRUE(check.GetSpotName().IsEmpty());
  check.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Check Spot Color by Name");
}

TEST_F(SpotColorCheckEditorsTest, SuffixPopupOffersTheEightSuffixes) {
  XAVCheckSpotColorSuffix check(5);
  Open(check, 500129);
  check.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"CV", "CVC", "CVU", "CVS", "CVP", "C", "U", "M"}));
  EXPECT_EQ(dialog->GetControlValue(1), 5);
  dialog->SetControlValue(1, 2);
  check.FromEditor(*dialog, 1);
  EXPECT_EQ(check.GetSuffixIndex(), 2);
  EXPECT_EQ(dialog->updates, 1);
  // The chosen suffix is no longer another suffix; "C" now is.
  EXPECT_FALSE(check.HasOtherSuffix(GBytes("Blue CVU")));
  EXPECT_TRUE(check.HasOtherSuffix(GBytes("Blue C")));
  // Filling the editor again keeps the eight entries.
  check.ToEditor(*dialog);
  EXPECT_EQ(Items(1).size(), 8u);
  EXPECT_EQ(dialog->GetControlValue(1), 2);
}

TEST_F(SpotColorCheckEditorsTest, AlternativeEditorStatesTheRule) {
  XAVCheckSpotColorAlternative check;
  Open(check, 500130);
  check.ToEditor(*dialog);
  check.FromEditor(*dialog, 0);
  EXPECT_EQ(dialog->updates, 0);
  const XAVEditorTable* table = nullptr;
  check.GetEditorTable(&table);
  ASSERT_NE(table, nullptr);
  // The view holds the one caption with the rule's text.
  EXPECT_NE(std::find(table->words, table->words + table->length, 492531), table->words + table->length);
}

TEST_F(SpotColorCheckEditorsTest, SeparationsTakeTheComparisonLimitBoxesAndNames) {
  XAVCheckNumberOfSeparations check(2, 4, true, false, false, {GBytes("Gold"), GBytes("Silver")});
  Open(check, 500131);
  check.ToEditor(*dialog);
  EXPECT_EQ(Items(2), (std::vector<std::string>{"<", "<=", "=", "!=", ">", ">="}));
  EXPECT_EQ(dialog->GetControlValue(2), 2);
  EXPECT_EQ(Text(1), "4");
  EXPECT_EQ(dialog->GetControlValue(3), 1);
  EXPECT_EQ(dialog->GetControlValue(4), 0);
  EXPECT_EQ(dialog->GetControlValue(5), 0);
  EXPECT_EQ(Text(6), "Gold, Silver");

  dialog->SetControlValue(2, 5);
  check.FromEditor(*dialog, 2);
  EXPECT_EQ(check.GetCompareMode(), 5);
  Type(1, "-3");
  check.FromEditor(*dialog, 1);
  EXPECT_EQ(check.GetSeparationLimit(), 0);
  Type(1, "6");
  check.FromEditor(*dialog, 1);
  EXPECT_EQ(check.GetSeparationLimit(), 6);
  for (const int32_t box : {3, 4, 5}) {
    dialog->SetControlValue(box, box == 3 ? 0 : 1);
    check.FromEditor(*dialog, box);
  }
  EXPECT_FALSE(check.SkipsProcessColors());
  EXPECT_TRUE(check.SkipsAll());
  EXPECT_TRUE(check.SkipsListedNames());
  // The names: trimmed, empty parts dropped, the field shows what was kept.
  Type(6, " Varnish ,, Die Cut,");
  check.FromEditor(*dialog, 6);
  ASSERT_EQ(check.GetListedNames().size(), 2u);
  EXPECT_TRUE(check.GetListedNames()[0] == GBytes("Varnish"));
  EXPECT_TRUE(check.GetListedNames()[1] == GBytes("Die Cut"));
  EXPECT_EQ(Text(6), "Varnish, Die Cut");
  EXPECT_EQ(dialog->updates, 7);
}

}  // namespace
