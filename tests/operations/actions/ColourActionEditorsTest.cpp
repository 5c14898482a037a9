// The parameter editors of the colour actions: each layout table is filed
// with the toolkit and built into a dialog, and the settings go to the
// controls and come back from them the way a user changes them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "foundation/base/UTF8Encoding.h"
#include "operations/actions/XAVChangeTransparency.h"
#include "operations/actions/XAVConvertColor.h"
#include "operations/actions/XAVTagObjectICCProfile.h"
#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFoundation.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinDialogs.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/XAVEditorTable.h"
#include "tests/support/PlacedFile.h"

namespace {


// Each test follows one cycle: Open builds the dialog for the action, ToEditor fills the controls,
// the test changes a control, and FromEditor with that control's id carries the change into the
// action. Changing a control alone leaves the action as it was.
class ColourActionEditorsTest : public OperationEditorTest<FrameworkTest> {
 protected:
  static std::string S(const GText& text) { return EditorUtf8(text); }
  // Only for ids whose control is a ListBox, such as 14 and 15 of the transparency dialog, because
  // the result of the cast is used directly.
  ListBox& List(int32_t id) { return *dynamic_cast<ListBox*>(dialog->GetControl(id)); }
};

TEST_F(ColourActionEditorsTest, ConvertColorShowsAndTakesTheTargetFamily) {
  XAVConvertColor action(kColorIndexDeviceRGB, 0, false);
  Open(action, 500033);
  action.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Gray", "RGB", "CMYK"}));
  // The popup counts from 0 in the order of its items, so the RGB target shows as 1 and choosing 2
  // below means CMYK.
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  dialog->SetControlValue(1, 2);
  action.FromEditor(*dialog, 1);
  EXPECT_EQ(action.GetTarget(), kColorIndexDeviceCMYK);
  EXPECT_EQ(action.GetChoice(), XAVConvertColor::kFillAndStroke);
  // One accepted change asks for one dialog update; the count must stay at 1 when the id passed is
  // not that of the popup.
  EXPECT_EQ(dialog->updates, 1);
  // Another control changes nothing.
  action.FromEditor(*dialog, 0);
  EXPECT_EQ(dialog->updates, 1);
}

TEST_F(ColourActionEditorsTest, TransparencyRowsFollowTheirBoxesAndClampTypedValues) {
  // A negative opacity or a null blend list leaves that row off, so this action starts with only
  // the fill row on.
  XAVChangeTransparency action(0.5554, -1.0, nullptr);
  Open(action, 500241);
  action.ToEditor(*dialog);
  // Snapped to thousandths and kept so.
  EXPECT_DOUBLE_EQ(action.GetFillOpacity(), 0.555);
  // The slider counts ten-thousandths and the field next to it percent: 0.5554 is kept as 0.555,
  // which gives 5550 and 55.5.
  EXPECT_EQ(dialog->GetControlValue(10), 5550);
  EXPECT_NEAR(dialog->GetControlReal(6), 55.5, 0.01);
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  EXPECT_EQ(dialog->GetControlValue(2), 0);
  EXPECT_TRUE(dialog->IsControlEnabled(10));
  // These belong to the rows that are off: the stroke slider, the list of chosen modes and the
  // button that adds to it.
  EXPECT_FALSE(dialog->IsControlEnabled(11));
  EXPECT_FALSE(dialog->IsControlEnabled(14));
  EXPECT_FALSE(dialog->IsControlEnabled(12));

  struct Typed {
    double typed;
    double opacity;
  };
  // Typed values are percentages. 55.55 is 0.5555 and ends as 0.555, not 0.556; 150 stops at 1.0,
  // and -3 stops at 0.0 rather than becoming a negative opacity, which would mean the row is off.
  for (const Typed t : {Typed{55.55, 0.555}, Typed{150, 1.0}, Typed{-3, 0.0}}) {
    dialog->SetControlReal(6, t.typed, 0);
    action.FromEditor(*dialog, 6);
    EXPECT_DOUBLE_EQ(action.GetFillOpacity(), t.opacity) << t.typed;
  }
  // The slider's value reaches the action while the stroke box is still clear: 2500 of 10000 is
  // 0.25. The box is ticked afterwards as a change of its own.
  dialog->SetControlValue(11, 2500);
  action.FromEditor(*dialog, 11);
  EXPECT_DOUBLE_EQ(action.GetStrokeOpacity(), 0.25);
  dialog->SetControlValue(2, 1);
  action.FromEditor(*dialog, 2);
  EXPECT_TRUE(action.IsStrokeSet());
}

TEST_F(ColourActionEditorsTest, BlendModesAreAddedAndRemovedThroughTheLists) {
  XABlendModeList stored;
  stored.Append(ASAtomFromString("Compatible"));
  // A name that is no known blend mode must survive editing; the list shows it as "Unknown
  // Blending" while the action keeps the name itself.
  stored.Append(ASAtomFromString("Bogus"));
  XAVChangeTransparency action(-1.0, -1.0, &stored);
  Open(action, 500241);
  action.ToEditor(*dialog);
  EXPECT_EQ(Items(14), (std::vector<std::string>{"Normal", "Unknown Blending"}));
  // List 15 offers the sixteen standard PDF blend modes; list 14 holds the ones chosen for the
  // action.
  ASSERT_EQ(Items(15).size(), 16u);
  EXPECT_EQ(Items(15)[1], "Multiply");
  EXPECT_TRUE(dialog->IsControlEnabled(14));
  EXPECT_FALSE(dialog->IsControlEnabled(12));

  List(15).SetValue(2);  // Screen
  // Adding needs a selection in list 15, and ToEditor is what brings the button's state up to date
  // after one is made.
  action.ToEditor(*dialog);
  EXPECT_TRUE(dialog->IsControlEnabled(12));
  action.FromEditor(*dialog, 12);
  // Adding the same mode twice is allowed. Each call appends an entry, refreshes list 14 without a
  // ToEditor call and selects the new entry, here index 3 of four.
  action.FromEditor(*dialog, 12);
  EXPECT_EQ(Items(14), (std::vector<std::string>{"Normal", "Unknown Blending", "Screen", "Screen"}));
  EXPECT_EQ(List(14).GetValue(), 3);
  ASSERT_EQ(action.GetBlendModes().Count(), 4);
  // Compatible is kept as it was read, though it shows as Normal.
  EXPECT_STREQ(ASAtomGetString(action.GetBlendModes()[0]), "Compatible");
  EXPECT_STREQ(ASAtomGetString(action.GetBlendModes()[3]), "Screen");

  // Removing the last entry moves the selection to the new last one.
  action.FromEditor(*dialog, 13);
  EXPECT_EQ(List(14).GetValue(), 2);
  // When an entry other than the last is removed, the selection keeps its index and so lands on
  // the entry that followed: index 0 passes from "Normal" to "Unknown Blending".
  List(14).SetValue(0);
  action.FromEditor(*dialog, 13);
  EXPECT_EQ(List(14).GetValue(), 0);
  EXPECT_EQ(Items(14), (std::vector<std::string>{"Unknown Blending", "Screen"}));
  ASSERT_EQ(action.GetBlendModes().Count(), 2);
  EXPECT_STREQ(ASAtomGetString(action.GetBlendModes()[0]), "Bogus");

  dialog->SetControlValue(3, 0);
  action.FromEditor(*dialog, 3);
  // Clearing the row's box switches off both the add and the remove button once the controls are
  // filled again.
  action.ToEditor(*dialog);
  EXPECT_FALSE(action.IsBlendSet());
  EXPECT_FALSE(dialog->IsControlEnabled(12));
  EXPECT_FALSE(dialog->IsControlEnabled(13));
}

}  // namespace

namespace {

class TagICCEditorTest : public ColourActionEditorsTest {
 protected:
  void SetUp() override {
    ColourActionEditorsTest::SetUp();
    // The profile service comes with the system services; the generic
    // profiles lie beside the plug-in.
    ASSERT_TRUE(GSystemServicesStart());
    GText native;
    GetFolder(kPluginModuleKind).GetNativePath(native);
    // The native path names the module file itself, so its last part is dropped before the profile
    // folder is appended.
    const std::filesystem::path icc = std::filesystem::path(S(native)).parent_path() / "Resources" / "ICC";
    std::filesystem::create_directories(icc);
    for (const char* name : {"Generic Tarlemo Gray.icm", "Generic Tarlemo RGB.icm", "Generic Tarlemo CMYK.icm"})
      PlaceFileCopy(Profile(name), icc / name);
    // The record of shown dialogs lives outside the fixture, so it is cleared here and again in
    // TearDown to keep one test's dialogs out of another's counts.
    StandInClearDialogs();
  }
  void TearDown() override {
    StandInClearDialogs();
    GSystemServicesStop();
    ColourActionEditorsTest::TearDown();
  }
  // Names the source copy, not the one placed beside the plug-in. A profile loaded through this
  // path therefore counts as outside the popup's list.
  static std::string Profile(const char* name) { return (std::filesystem::path(DV_ICC_DIR) / name).string(); }
  static GFile FileAt(const std::string& path) {
    GFile f;
    f.SetNativePath(GText(path.c_str(), UTF8Encoding::Instance()));
    return f;
  }
};

TEST_F(TagICCEditorTest, TheProfilePopupListsTheFamilysGenericProfilesAndFollowsTheFamily) {
  ASSERT_TRUE(GICCProfileService::HasGenericProfiles());
  XAVTagObjectICCProfile action;
  GFile generic;
  // Families are numbered like the entries of popup 1: 0 Gray, 1 RGB, 2 CMYK, 3 Lab.
  ASSERT_TRUE(GetGenericProfileFile(2, generic));
  GICCProfileFile cmyk;
  cmyk.Load(generic);
  action.SetFromProfileFile(cmyk, 2);
  Open(action, 500089);
  action.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Gray", "RGB", "CMYK", "Lab"}));
  EXPECT_EQ(dialog->GetControlValue(1), 2);
  const std::vector<std::string> items = Items(3);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], "Browse");
  EXPECT_EQ(items[1], "");
  EXPECT_EQ(dialog->GetControlValue(3), 2);

  // Gray: the list holds the gray profiles and the CMYK profile is no
  // choice there.
  dialog->SetControlValue(1, 0);
  action.FromEditor(*dialog, 1);
  EXPECT_EQ(action.GetFamily(), 0);
  EXPECT_EQ(dialog->updates, 1);
  // FromEditor only stored the new family; the profile list is rebuilt for it here.
  action.ToEditor(*dialog);
  const std::vector<std::string> gray = Items(3);
  // With no valid profile chosen, "Select Profile" leads the list and pushes the other rows down
  // by two: "Browse" moves from 0 to 2 and the gray profile stands at 4.
  ASSERT_EQ(gray.size(), 5u);
  EXPECT_EQ(gray[0], "Select Profile");
  EXPECT_EQ(gray[2], "Browse");
  EXPECT_EQ(dialog->GetControlValue(3), 0);

  // Picking the listed gray profile tags with it.
  dialog->SetControlValue(3, 4);
  action.FromEditor(*dialog, 3);
  EXPECT_EQ(dialog->updates, 2);
  EXPECT_EQ(action.GetProfileColor().GetICCDeviceFamily(), kColorFamilyDeviceGray);
  EXPECT_EQ(S(action.GetProfileName()), "Generic Tarlemo Gray");
  action.ToEditor(*dialog);
  // Now that a profile is chosen the two leading rows are gone, so the same profile has moved from
  // row 4 to row 2.
  EXPECT_EQ(dialog->GetControlValue(3), 2);
}

TEST_F(TagICCEditorTest, BrowsingToAProfileOfAnotherSpaceIsRefusedAndTheDialogOpensAgain) {
  XAVTagObjectICCProfile action;
  action.SetFromProfileFile(GICCProfileFile(FileAt(Profile("Generic Tarlemo CMYK.icm"))), 2);
  Open(action, 500089);
  action.ToEditor(*dialog);
  // A profile outside the list: "Browse" comes first, the profile's name
  // last and chosen.
  const std::vector<std::string> items = Items(3);
  ASSERT_EQ(items.front(), "Browse");
  EXPECT_EQ(items.back(), "Generic Tarlemo CMYK");
  EXPECT_EQ(dialog->GetControlValue(3), static_cast<int32_t>(items.size()) - 1);
  const int32_t browse = 0;
  // The answers are used in order, one for each dialog that opens: the RGB file is refused, then
  // the CMYK file is accepted, all within the single FromEditor call below.
  StandInScriptDialogAnswer(Profile("Generic Tarlemo RGB.icm"));
  StandInScriptDialogAnswer(Profile("Generic Tarlemo CMYK.icm"));
  dialog->SetControlValue(3, browse);
  action.FromEditor(*dialog, 3);
  // The dialog opened again after the alert and took the CMYK profile.
  std::vector<std::string> kinds;
  for (const StandInDialog& d : StandInDialogs()) kinds.push_back(d.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"open", "open"}));
  const auto& alerts = host.App().Alerts().Shown();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].text.find("Generic Tarlemo RGB.icm is a RGB color profile which cannot be used"),
            std::string::npos)
      << alerts[0].text;
  EXPECT_EQ(action.GetProfileColor().GetICCDeviceFamily(), kColorFamilyDeviceCMYK);

  // Cancelling leaves the action as it was.
  StandInClearDialogs();
  StandInScriptDialogAnswer("cancel");
  // Refilling the controls puts the popup back on the current profile, with "Browse" still in row
  // 0.
  action.ToEditor(*dialog);
  dialog->SetControlValue(3, browse);
  action.FromEditor(*dialog, 3);
  EXPECT_EQ(S(action.GetProfileName()), "Generic Tarlemo CMYK");
  // A cancelled dialog ends the browsing; unlike a refused profile, it does not open the dialog
  // again.
  EXPECT_EQ(StandInDialogs().size(), 1u);
}

}  // namespace
