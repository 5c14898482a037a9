// The colour remapping rule dialog, played through the toolkit's modal
// driver: the kinds and their pages, the values typed, picked and clamped,
// what OK writes into the rule (the kinds not chosen coming back as a new
// rule has them) and that Cancel leaves the rule alone; the repository
// picker it opens, with the colour families each choice asks for; and the
// Remap Color editor adding a rule through it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "operations/fixes/XAVRemapColor.h"
#include "panels/ColorRemapRuleDialog.h"
#include "panels/RepositoryColorDialogs.h"
#include "panels/RepositoryColors.h"
#include "plugin/services/PluginFolders.h"
#include "foundation/system/GFolderTable.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "tests/panels/LabColor.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace action_test {
namespace {

using Play = std::function<int32_t(ColorRemapRuleDialog&)>;
using LoadPlay = std::function<int32_t(LoadColorDialog&)>;

// The rule dialog's play, and the repository picker's that it may open.
struct Plays {
  Play rule;
  LoadPlay load;
};

int32_t Drive(UIModalDialog& dialog, void* data) {
  auto* plays = static_cast<Plays*>(data);
  if (auto* rule = dynamic_cast<ColorRemapRuleDialog*>(&dialog)) return plays->rule(*rule);
  if (auto* load = dynamic_cast<LoadColorDialog*>(&dialog); load && plays->load) return plays->load(*load);
  return dialog.GetCancelButton();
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
  bool Run(XARemapRule& rule, Play play, LoadPlay load = nullptr) {
    Plays plays{std::move(play), std::move(load)};
    UIModalDialog::SetDriver(&Drive, &plays);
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
  static std::vector<std::string> Rows(LoadColorDialog& d) {
    std::vector<std::string> out;
    if (auto* list = dynamic_cast<ListBox*>(d.GetControl(LoadColorDialog::kList)))
      for (int32_t i = 0; i < list->GetItemCount(); ++i) out.push_back(EditorUtf8(list->GetItemText(i)));
    return out;
  }
  // Confirms the named row of the repository picker.
  static int32_t Confirm(LoadColorDialog& d, const std::string& name) {
    const std::vector<std::string> rows = Rows(d);
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == name) {
        d.SetControlValue(LoadColorDialog::kList, static_cast<int32_t>(i));
        d.Fire(LoadColorDialog::kList);
      }
    return LoadColorDialog::kOK;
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

TEST_F(ColorRemapRuleDialogTest, TheRepositoryOffersItsColoursButLabForTheSourceAndSpotColoursForTheTarget) {
  SetFolder(kColorRepositoryKind, [&] {
    GFile file;
    file.SetNativePath(GText((root_ / "Dorvane 4 Color Repository.pdf").c_str()));
    return file;
  }());
  {
    const XAColor lab = LabColor(50, 0, 0);
    ASSERT_EQ(lab.GetFamily(), kColorFamilyLab);
    XAColor spot;
    spot.MakeSeparation("Spot", 0, 1, 0, 0, 1);
    RepositoryColors repository(GetFolder(kColorRepositoryKind));
    repository.StoreColor(GBytes("Lab"), lab);
    repository.StoreColor(GBytes("Spot"), spot);
    repository.StoreColor(GBytes("Gray"), XAColor(0.4));
  }
  std::vector<std::vector<std::string>> offered;
  XARemapRule rule;
  ASSERT_TRUE(Run(
      rule,
      [&](ColorRemapRuleDialog& d) {
        Choose(d, 15012, 1);  // From: Color
        Choose(d, 15101, 1);  // its repository radio
        Choose(d, 15014, 2);  // To: Color Space
        Choose(d, 15712, 1);  // Separation
        return static_cast<int32_t>(ColorRemapRuleDialog::kOK);
      },
      [&](LoadColorDialog& d) {
        offered.push_back(Rows(d));
        return Confirm(d, offered.size() == 1 ? "Gray" : "Spot");
      }));
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0], (std::vector<std::string>{"Gray", "Spot"}));
  EXPECT_EQ(offered[1], (std::vector<std::string>{"Spot"}));
  EXPECT_EQ(rule.fromKind, XARemapRule::kFromColor);
  EXPECT_EQ(rule.fromColor.GetFamily(), kColorFamilyDeviceGray);
  EXPECT_NEAR(rule.fromColor.GetComponent(0), 0.4, 1e-4);
  EXPECT_EQ(rule.toSpace, 8);
  EXPECT_EQ(rule.toColor.GetFamily(), kColorFamilySeparation);
  EXPECT_STREQ(rule.toColor.GetSpotName().CStr(), "Spot");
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
  Plays plays{play, nullptr};
  UIModalDialog::SetDriver(&Drive, &plays);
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
