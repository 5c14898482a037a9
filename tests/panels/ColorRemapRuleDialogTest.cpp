// The colour remapping rule dialog, played through the toolkit's modal
// driver: the kinds and their pages, the values typed, picked and clamped,
// what OK writes into the rule (the kinds not chosen coming back as a new
// rule has them) and that Cancel leaves the rule alone; and the Remap Color
// editor adding a rule through it.
#include <functional>

#include "operations/fixes/XAVRemapColor.h"
#include "panels/ColorRemapRuleDialog.h"
#include "panels/RepositoryColorDialogs.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace action_test {
namespace {

using Play = std::function<int32_t(ColorRemapRuleDialog&)>;

int32_t Drive(UIModalDialog& dialog, void* data) {
  auto* rule = dynamic_cast<ColorRemapRuleDialog*>(&dialog);
  return rule != nullptr ? (*static_cast<Play*>(data))(*rule) : dialog.GetCancelButton();
}

class ColorRemapRuleDialogTest : public OperationEditorTest<ActionTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<ActionTest>::SetUp();
    if (HasFatalFailure()) return;
    // The plug-in registers the colour field with the toolkit.
    RegisterControlFactory(kClassColorField, &ColorField::Create);
  }
  void TearDown() override {
    UIModalDialog::SetDriver(nullptr, nullptr);
    SetColorRemapRuleDialog(nullptr);
    // The repository picker keeps its handle until unload; this host ends
    // with the test.
    ReleaseRepositoryColorHandle();
    OperationEditorTest<ActionTest>::TearDown();
  }
  bool Run(XARemapRule& rule, Play play) {
    UIModalDialog::SetDriver(&Drive, &play);
    const bool confirmed = RunColorRemapRuleDialogOn(rule);
    UIModalDialog::SetDriver(nullptr, nullptr);
    return confirmed;
  }
  // The user's changes: a value chosen, or a text typed, in a control.
  static void Choose(ColorRemapRuleDialog& d, int32_t id, int32_t value) {
    d.SetControlValue(id, value);
    d.Fire(id);
  }
  static void Type(ColorRemapRuleDialog& d, int32_t id, const char* text) {
    d.SetControlText(id, GText(text));
    d.Fire(id);
  }
  static std::string TextOf(ColorRemapRuleDialog& d, int32_t id) {
    GText text;
    d.GetControlText(id, text);
    return EditorUtf8(text);
  }
  static bool Shown(ColorRemapRuleDialog& d, int32_t id) {
    UIViewObject* control = d.GetControl(id);
    return control != nullptr && control->GetVisibleState() != kStateOff;
  }
};

TEST_F(ColorRemapRuleDialogTest, TheFallBackRuleKeepsItsKindAndGetsTheOtherFieldsReset) {
  XARemapRule rule;
  rule.fromKind = XARemapRule::kFromAllOther;
  rule.fromSpace = 5;
  rule.toKind = XARemapRule::kToSpace;
  rule.toSpace = 1;
  bool checked = false;
  ASSERT_TRUE(Run(rule, [&](ColorRemapRuleDialog& d) {
    EXPECT_TRUE(d.GetControl(15012) != nullptr) << d.GetBuildError();
    EXPECT_FALSE(Shown(d, 15012));
    EXPECT_TRUE(Shown(d, 15015));
    for (const int32_t page : {15100, 15200, 15300, 15400}) EXPECT_FALSE(Shown(d, page)) << page;
    EXPECT_TRUE(Shown(d, 15700));
    EXPECT_EQ(d.GetControlValue(15702), 0);  // Device RGB off
    EXPECT_EQ(d.GetControlValue(15717), 1);      // Device Gray on
    // The overprint radio buttons follow each other.
    Choose(d, 15006, 1);
    EXPECT_EQ(d.GetControlValue(15004), 0);
    EXPECT_EQ(d.GetControlValue(15006), 1);
    checked = true;
    return static_cast<int32_t>(ColorRemapRuleDialog::kOK);
  }));
  EXPECT_TRUE(checked);
  EXPECT_EQ(rule.fromKind, XARemapRule::kFromAllOther);
  EXPECT_EQ(rule.fromSpace, 2);
  EXPECT_EQ(rule.toKind, XARemapRule::kToSpace);
  EXPECT_EQ(rule.toSpace, 1);
  EXPECT_EQ(rule.overprint, XARemapRule::kOverprintOn);
}

TEST_F(ColorRemapRuleDialogTest, PagesKeepTheirValuesAndOnlyTheChosenKindIsStored) {
  XARemapRule rule;
  ASSERT_TRUE(Run(rule, [&](ColorRemapRuleDialog& d) {
    EXPECT_TRUE(Shown(d, 15400));
    Choose(d, 15012, 2);  // Color Range
    EXPECT_TRUE(Shown(d, 15200));
    EXPECT_FALSE(Shown(d, 15400));
    // CMYK: four rows.
    EXPECT_EQ(TextOf(d, 15220), "K:");
    Type(d, 15206, "150");
    EXPECT_EQ(TextOf(d, 15206), "100");
    Type(d, 15204, "-3");
    EXPECT_EQ(TextOf(d, 15204), "0");
    Choose(d, 15012, 1);  // Color, and back
    Choose(d, 15012, 2);
    EXPECT_EQ(TextOf(d, 15206), "100");
    Choose(d, 15201, 0);  // Device Gray: one row
    EXPECT_TRUE(Shown(d, 15202));
    EXPECT_FALSE(Shown(d, 15208));
    Choose(d, 15012, 1);
    // A rule without a colour shows RGB black in three rows.
    EXPECT_EQ(d.GetControlValue(15105), 1);
    EXPECT_EQ(TextOf(d, 15106), "R:");
    EXPECT_EQ(TextOf(d, 15110), "B:");
    EXPECT_EQ(TextOf(d, 15107), "0");
    EXPECT_FALSE(Shown(d, 15112));
    Choose(d, 15105, 2);  // CMYK black
    Type(d, 15113, "50");
    return static_cast<int32_t>(ColorRemapRuleDialog::kOK);
  }));
  EXPECT_EQ(rule.fromKind, XARemapRule::kFromColor);
  ASSERT_TRUE(rule.fromColor.IsValid());
  EXPECT_EQ(rule.fromColor.GetFamily(), kColorFamilyDeviceCMYK);
  EXPECT_DOUBLE_EQ(rule.fromColor.GetComponent(3), 0.5);
  // The range typed on the way is not stored.
  EXPECT_EQ(rule.rangeSpace, 3);
  EXPECT_EQ(rule.ranges[0], 0);
  EXPECT_EQ(rule.ranges[1], 100);
}

TEST_F(ColorRemapRuleDialogTest, TargetsAndSpecialColoursAreStored) {
  XARemapRule rule;
  ASSERT_TRUE(Run(rule, [&](ColorRemapRuleDialog& d) {
    Choose(d, 15012, 3);  // Special Color
    EXPECT_EQ(d.GetControlValue(15303), 1);
    Choose(d, 15301, 1);
    EXPECT_EQ(d.GetControlValue(15303), 0);
    Choose(d, 15014, 2);  // To: Color Space
    EXPECT_TRUE(Shown(d, 15700));
    Choose(d, 15702, 1);
    // Separation without a colour asks the repository; cancelled, the space
    // stays.
    Choose(d, 15712, 1);
    EXPECT_EQ(d.GetControlValue(15702), 1);
    EXPECT_EQ(d.GetControlValue(15712), 0);
    EXPECT_EQ(TextOf(d, 15715), "Separation");
    return static_cast<int32_t>(ColorRemapRuleDialog::kOK);
  }));
  EXPECT_EQ(rule.fromKind, XARemapRule::kFromSpecial);
  EXPECT_EQ(rule.special, 3000);
  EXPECT_EQ(rule.toKind, XARemapRule::kToSpace);
  EXPECT_EQ(rule.toSpace, 2);
  EXPECT_FALSE(rule.toColor.IsValid());
}

TEST_F(ColorRemapRuleDialogTest, CancelLeavesTheRuleAlone) {
  XARemapRule rule;
  rule.fromSpace = 6;
  EXPECT_FALSE(Run(rule, [&](ColorRemapRuleDialog& d) {
    Choose(d, 15012, 3);
    Choose(d, 15008, 1);
    return static_cast<int32_t>(ColorRemapRuleDialog::kCancel);
  }));
  EXPECT_EQ(rule.fromKind, XARemapRule::kFromSpace);
  EXPECT_EQ(rule.fromSpace, 6);
  EXPECT_EQ(rule.overprint, XARemapRule::kOverprintKeep);
}

TEST_F(ColorRemapRuleDialogTest, TheEditorAddsTheRuleBeforeTheFallBackRule) {
  SetColorRemapRuleDialog(&RunColorRemapRuleDialogOn);
  XAVRemapColor fix;
  Open(fix, 500090);
  ASSERT_FALSE(HasFatalFailure());
  Play play = [](ColorRemapRuleDialog& d) {
    Choose(d, 15416, 1);  // Device Gray
    Choose(d, 15014, 1);  // To: Color
    return static_cast<int32_t>(ColorRemapRuleDialog::kOK);
  };
  UIModalDialog::SetDriver(&Drive, &play);
  fix.FromEditor(*dialog, 23);
  UIModalDialog::SetDriver(nullptr, nullptr);
  ASSERT_EQ(fix.CountRules(), 2);
  EXPECT_EQ(fix.GetRule(0).fromKind, XARemapRule::kFromSpace);
  EXPECT_EQ(fix.GetRule(0).fromSpace, 1);
  EXPECT_EQ(fix.GetRule(0).toKind, XARemapRule::kToColor);
  EXPECT_TRUE(fix.GetRule(0).toColor.IsValid());
  EXPECT_EQ(fix.GetRule(1).fromKind, XARemapRule::kFromAllOther);
}

}  // namespace
}  // namespace action_test
