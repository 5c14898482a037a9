// The parameter editors of the checks: each layout table is filed with the
// toolkit and built into a dialog, and the settings go to the controls and
// come back from them the way a user changes them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "operations/checks/XAVCheckAnnotationLinks.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "operations/checks/XAVCheckFontVendor.h"
#include "operations/checks/XAVCheckRequiredColorSet.h"
#include "foundation/base/UTF8Encoding.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {


// Drives check editors without a user: a test makes a check, opens its layout by view id, has
// ToEditor fill the controls, changes one control and passes that control's id to FromEditor, then
// reads the setting from the check. The control has to be changed before FromEditor is called,
// because that call is what carries the value over. The dialog's update counter tells which
// editors send a change notice. The colour set tests share a prepared set of three entries, and a
// last test walks the registered checks and compares the start of their layout tables.
class CheckEditorsTest : public OperationEditorTest<FrameworkTest> {
 protected:
  static std::string S(const GText& text) { return EditorUtf8(text); }
};

TEST_F(CheckEditorsTest, FontVendorTakesTheRuleAndTheVendor) {
  XAVCheckFontVendor check(GText("Alpha Type"), true);
  Open(check, 500154);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"must be", "must not be"}));
  check.ToEditor(*dialog);
  // Entry 0 is "must be" and entry 1 "must not be", so the popup value is the opposite of the
  // flag.
  EXPECT_EQ(dialog->GetControlValue(1), 0);
  EXPECT_EQ(Text(3), "Alpha Type");
  dialog->SetControlValue(1, 1);
  check.FromEditor(*dialog, 1);
  EXPECT_FALSE(check.GetMustBe());
  dialog->SetControlText(3, GText("Beta Foundry"));
  check.FromEditor(*dialog, 3);
  EXPECT_EQ(S(check.GetVendor()), "Beta Foundry");
  // One update for each of the two FromEditor calls.
  EXPECT_EQ(dialog->updates, 2);
  check.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 1);
}

TEST_F(CheckEditorsTest, ExternalLinkBoxesStandForTheirBits) {
  // The control ids are the bit values themselves. 5 is 4 + 1, so boxes 1 and 4 start checked;
  // clearing 4 leaves 1, and setting 2 makes 3.
  XAVCheckExternalLinkAnnotations check(5);
  Open(check, 500148);
  check.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  EXPECT_EQ(dialog->GetControlValue(2), 0);
  EXPECT_EQ(dialog->GetControlValue(4), 1);
  dialog->SetControlValue(4, 0);
  check.FromEditor(*dialog, 4);
  dialog->SetControlValue(2, 1);
  check.FromEditor(*dialog, 2);
  EXPECT_EQ(check.GetLinkKinds(), 3);
  EXPECT_EQ(dialog->updates, 0);  // no change notice
}

TEST_F(CheckEditorsTest, PrintSettingPopupChoosesSetOrNotSet) {
  XAVCheckAnnotationsPrintSetting check(false);
  Open(check, 500146);
  EXPECT_EQ(Items(2), (std::vector<std::string>{"Set", "Not Set"}));
  check.ToEditor(*dialog);
  // "Set" is entry 0, so a false setting shows as entry 1.
  EXPECT_EQ(dialog->GetControlValue(2), 1);
  dialog->SetControlValue(2, 0);
  check.FromEditor(*dialog, 1);  // another control changes nothing
  EXPECT_FALSE(check.GetPrintSet());
  check.FromEditor(*dialog, 2);
  EXPECT_TRUE(check.GetPrintSet());
  EXPECT_EQ(dialog->updates, 0);
}

TEST_F(CheckEditorsTest, PrintSettingTakesTheWiderFramesInGermanAndItalian) {
  XAVCheckAnnotationsPrintSetting check(true);
  for (const char* language : {"enUS", "deDE", "itIT"}) {
    SCOPED_TRACE(language);
    GetLanguageTable(GText(language));
    // The language has to be current before Open, since the frames are taken when the dialog is
    // built.
    SetCurrentLanguage(GText(language));
    Open(check, 500146);
    const bool wide = std::string(language) != "enUS";
    EXPECT_EQ(dialog->GetControl(1)->GetWidth(), wide ? 160 : 120);
    EXPECT_EQ(dialog->GetControl(2)->GetWidth(), wide ? 110 : 100);
  }
  // Puts English back for the tests that follow; a failed EXPECT in the loop does not skip this.
  SetCurrentLanguage(GText("enUS"));
}

class ColorSetEditorTest : public CheckEditorsTest {
 protected:
  // The set is filled before Open, and the view is shown afterwards because the tests look at
  // which controls are enabled.
  void SetUp() override {
    CheckEditorsTest::SetUp();
    XAVColorSet& set = check.GetSet();
    set.black = false;
    // One process colour, one named spot and one spot without a name, each given as C, M, Y, K,
    // spot flag and name.
    set.entries = {{100, 0, 0, 0, false, ""}, {0, 50, 100, 0, true, "Gold"}, {0, 0, 0, 30, true, ""}};
    // The mapping is an index into the entries, here Gold; -1 stands for black and -2 for CMYK.
    set.imageMapping = 1;
    Open(check, 500152);
    // The pane as the Action List editor shows it.
    dialog->GetRootView()->Show();
    dialog->GetRootView()->ShowInEffect();
  }
  ListBox& List() { return *dynamic_cast<ListBox*>(dialog->GetControl(2)); }
  XAVColorSet& Set() { return check.GetSet(); }
  // Takes over one control; the test must have set its value first, and for an entry's field also
  // selected the entry in the list.
  void Change(int32_t control) { check.FromEditor(*dialog, control); }

  XAVCheckRequiredColorSet check;
};

TEST_F(ColorSetEditorTest, TheSetShowsAsLinesWithTheMappingInThePopup) {
  check.ToEditor(*dialog);
  EXPECT_EQ(Items(2), (std::vector<std::string>{"CMYK ( 100% C, 0% M, 0% Y, 0% K )",
                                                "Gold ( 0% C, 50% M, 100% Y, 0% K )",
                                                " ( 0% C, 0% M, 0% Y, 30% K )"}));
  // Two fixed items and an empty one come first, then the spot entries alone. Gold is entry 1 of
  // the set but item 3 here, and the spot without a name shows as a blank.
  EXPECT_EQ(Items(11), (std::vector<std::string>{"Black", "CMYK", "", "Gold", " "}));
  EXPECT_EQ(dialog->GetControlValue(11), 3);
  EXPECT_EQ(dialog->GetControlValue(1), 0);
  // Nothing selected: the entry's fields and Remove are off.
  for (int32_t id : {4, 5, 6, 7, 8, 9, 10}) EXPECT_FALSE(dialog->IsControlEnabled(id)) << id;
  List().SetValue(1);
  // Fills the fields from the selected line and must leave the selection where it is.
  check.ToEditor(*dialog);
  EXPECT_EQ(List().GetValue(), 1);
  for (int32_t id : {4, 5, 6, 7, 8, 9, 10}) EXPECT_TRUE(dialog->IsControlEnabled(id)) << id;
  EXPECT_EQ(Text(5), "0");
  EXPECT_EQ(Text(6), "50");
  EXPECT_EQ(Text(7), "100");
  EXPECT_EQ(Text(10), "Gold");
  EXPECT_EQ(dialog->GetControlValue(9), 1);
}

TEST_F(ColorSetEditorTest, ValuesAreKeptWithinZeroToHundred) {
  check.ToEditor(*dialog);
  List().SetValue(0);
  dialog->SetControlText(5, GText("150"));
  Change(5);
  dialog->SetControlText(8, GText("-5"));
  Change(8);
  dialog->SetControlText(6, GText("12.5"));
  Change(6);
  // 150 is cut to 100 and -5 raised to 0, while 12.5 lies within the range and keeps its fraction.
  EXPECT_EQ(Set().entries[0].C, 100);
  EXPECT_EQ(Set().entries[0].K, 0);
  EXPECT_EQ(Set().entries[0].M, 12.5);
  dialog->SetControlText(10, GText("Silver"));
  Change(10);
  EXPECT_EQ(Set().entries[0].spotName, "Silver");
  dialog->SetControlValue(1, 1);
  Change(1);
  EXPECT_TRUE(Set().black);
  // Five controls were taken over: 5, 8, 6, 10 and 1.
  EXPECT_EQ(dialog->updates, 5);
}

TEST_F(ColorSetEditorTest, RemovingAndUnspottingMoveTheMapping) {
  check.ToEditor(*dialog);
  List().SetValue(0);
  Change(4);  // the entry before the mapped one goes
  ASSERT_EQ(Set().entries.size(), 2u);
  // Gold moved from index 1 to 0, and the mapping has to move with it to keep naming the same ink.
  EXPECT_EQ(Set().imageMapping, 0);
  List().SetValue(0);
  dialog->SetControlValue(9, 0);
  Change(9);  // the mapped spot becomes a process colour
  EXPECT_FALSE(Set().entries[0].isSpot);
  // A process colour cannot be a mapping target, so the images fall back to black.
  EXPECT_EQ(Set().imageMapping, -1);
  dialog->SetControlValue(11, 1);
  Change(11);
  EXPECT_EQ(Set().imageMapping, -2);
  check.ToEditor(*dialog);
  // Gold is no longer a spot and has left the popup, so item 3 is now the nameless spot, entry 1
  // of the set.
  EXPECT_EQ(Items(11), (std::vector<std::string>{"Black", "CMYK", "", " "}));
  dialog->SetControlValue(11, 3);
  Change(11);
  EXPECT_EQ(Set().imageMapping, 1);  // the one spot entry left
  dialog->SetControlValue(11, 2);
  Change(11);
  EXPECT_EQ(Set().imageMapping, 1);  // the empty item changes nothing
  List().SetValue(1);
  Change(4);  // the mapped entry goes: images map to black
  EXPECT_EQ(Set().imageMapping, -1);
}

TEST_F(ColorSetEditorTest, NewAddsAnEmptyEntryAndSelectsIt) {
  check.ToEditor(*dialog);
  Change(3);
  // Stops the test here if nothing was added, since the next line reads entry 3.
  ASSERT_EQ(Set().entries.size(), 4u);
  const XAVColorSetEntry& e = Set().entries[3];
  EXPECT_EQ(e.C + e.M + e.Y + e.K, 0);
  EXPECT_FALSE(e.isSpot);
  // The list has its new line, already selected, before ToEditor runs again.
  EXPECT_EQ(List().GetItemCount(), 4);
  EXPECT_EQ(List().GetValue(), 3);
  check.ToEditor(*dialog);
  EXPECT_EQ(Items(2)[3], "CMYK ( 0% C, 0% M, 0% Y, 0% K )");
  EXPECT_EQ(List().GetValue(), 3);
}

}  // namespace

namespace {

// Every check editor is a pane of the profile editor: the same frame on
// Windows and elsewhere, invisible until the editor shows it.
TEST_F(CheckEditorsTest, EveryCheckEditorHasThePaneHeader) {
  XAVActionSequence* registry = PrototypeRegistry::Get();
  ASSERT_NE(registry, nullptr);
  if (registry->Count() == 0) RegisterCheckPrototypes();
  // Only words 3 to 8 are compared below; the first three merely keep the positions lined up.
  const int32_t pane[] = {kClassView, 0, kEditorLanguageEnUS, 30, 4, 253, 35, 300, 300};
  const int32_t otherPlatform[] = {31, 6, kBobLanguageAny, 4, 302, 35, 300, 300};
  const int32_t invisible[] = {34, 1, 2};
  // Looks for the run as neighbouring words at any offset. A run longer than the searched words is
  // never found, and nothing is read past their end.
  auto holds = [](const int32_t* words, int32_t length, const int32_t* run, int32_t runLength) {
    for (int32_t at = 0; at + runLength <= length; ++at)
      if (std::equal(run, run + runLength, words + at)) return true;
    return false;
  };
  int32_t editors = 0;
  for (int32_t i = 0; i < registry->Count(); ++i) {
    const XAVOperation* check = registry->At(i);
    if (check->GetKind() != 3) continue;  // checks only
    const XAVEditorTable* table = nullptr;
    check->GetEditorTable(&table);
    // The pointer starts null, so a check that offers no table is passed over.
    if (table == nullptr) continue;
    ++editors;
    SCOPED_TRACE(table->GetViewId());
    ASSERT_GE(table->length, 9);
    for (int32_t w = 3; w < 9; ++w) EXPECT_EQ(table->words[w], pane[w]) << "word " << w;
    // The header ends where the first control starts.
    const int32_t header = std::min<int32_t>(table->length, 30);
    EXPECT_TRUE(holds(table->words, header, otherPlatform, 8));
    EXPECT_TRUE(holds(table->words, header, invisible, 3));
  }
  // Without this the test would also pass if the loop had met no editor.
  EXPECT_GT(editors, 50);
}

}  // namespace
