// The settings editors of the page fixes: each layout table built into a
// dialog, the settings shown in the controls and taken back from them as a
// user changes them, with the values the editors refuse.
#include "operations/fixes/XAVAddAlternateImages.h"
#include "operations/fixes/XAVChangeNumberOfPages.h"
#include "operations/fixes/XAVChangePageBoxLayout.h"
#include "operations/fixes/XAVChangePageFormat.h"
#include "operations/fixes/XAVChangePageOrientation.h"
#include "operations/fixes/XAVMoveObjectsPageBox.h"
#include "operations/fixes/XAVRemoveEmptyPage.h"
#include "operations/fixes/XAVRotateObject.h"
#include "tests/operations/fixes/PageFixFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/UnitField.h"

namespace page_fix_test {
namespace {

// Each test opens an operation's editor view with Show, lets ToEditor fill the controls, and then
// acts as the user through Enter and Choose. These change one control and pass its id to
// FromEditor, which is the step that brings the value into the operation. The tests then read the
// operation's getters and look at which controls are enabled. Show has to come first, as the other
// helpers work on the dialog it opens.
class PageFixEditorsTest : public OperationEditorTest<PageFixTest> {
 protected:
  // The editor as the Profile editor shows it: its view at 253, 35.
  void Show(XAVOperation& operation, int32_t viewId) {
    Open(operation, viewId);
    // A fatal failure returns from Show at this point, before the next line would use a null view.
    ASSERT_NE(dialog->GetRootView(), nullptr);
    EXPECT_TRUE(dialog->GetRootView()->IsVisible());
  }
  // Types the text into the control and tells the operation.
  void Enter(XAVOperation& operation, int32_t id, const char* text) {
    Type(id, text);
    operation.FromEditor(*dialog, id);
  }
  void Choose(XAVOperation& operation, int32_t id, int32_t value) {
    // Setting the value does not reach the operation by itself; the call to FromEditor has to
    // follow with the same id.
    dialog->SetControlValue(id, value);
    operation.FromEditor(*dialog, id);
  }
};

TEST_F(PageFixEditorsTest, NumberOfPagesTakesOneOrMorePages) {
  XAVChangeNumberOfPages fix(XAVChangeNumberOfPages::kOdd, 1);
  Show(fix, kChangeNumberOfPagesCode);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"until", "until multiple of", "until odd", "until even"}));
  fix.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 2);
  // Odd and even need no count, so the field is disabled and empty. It is enabled once a mode that
  // uses the count is chosen.
  EXPECT_FALSE(dialog->IsControlEnabled(2));
  EXPECT_EQ(Text(2), "");
  Choose(fix, 1, 1);
  EXPECT_EQ(fix.GetMode(), XAVChangeNumberOfPages::kMultipleOf);
  EXPECT_TRUE(dialog->IsControlEnabled(2));
  const struct {
    const char* typed;
    int32_t n;
  } cases[] = {{"12", 12}, {"0", 1}, {"-5", 1}, {"7.9", 7}};
  for (const auto& c : cases) {
    Enter(fix, 2, c.typed);
    EXPECT_EQ(fix.GetCount(), c.n) << c.typed;
  }
}

TEST_F(PageFixEditorsTest, OrientationPopup) {
  XAVChangePageOrientation fix(kOrientationPrevailing);
  Show(fix, kChangePageOrientationCode);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"portrait", "landscape", "prevailing orientation"}));
  fix.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 2);
  Choose(fix, 1, 1);
  EXPECT_EQ(fix.GetOrientation(), kOrientationLandscape);
}

TEST_F(PageFixEditorsTest, RemoveEmptyPageBoxFollowsTheCheckBox) {
  XAVRemoveEmptyPage fix(false, 4);
  Show(fix, 500013);
  EXPECT_EQ(Items(7), (std::vector<std::string>{"MediaBox", "CropBox", "ArtBox", "TrimBox", "BleedBox"}));
  fix.ToEditor(*dialog);
  // The popup counts from 0 and the operation's boxes from 1: box 4 shows as item 3, TrimBox, and
  // choosing item 4 gives box 5, BleedBox.
  EXPECT_EQ(dialog->GetControlValue(7), 3);
  EXPECT_FALSE(dialog->IsControlEnabled(7));
  Choose(fix, 5, 1);
  EXPECT_TRUE(fix.IsOnlyInBox());
  EXPECT_TRUE(dialog->IsControlEnabled(7));
  Choose(fix, 7, 4);
  EXPECT_EQ(fix.GetBox(), 5);
  // Each change is told to the editor's host.
  EXPECT_EQ(dialog->updates, 2);
}

TEST_F(PageFixEditorsTest, RotateObjectAngle) {
  XAVRotateObject fix(90.0);
  Show(fix, kRotateObjectCode);
  fix.ToEditor(*dialog);
  // The angle is shown with two decimals, but a typed value is taken as it is, sign included.
  EXPECT_EQ(Text(1), "90.00");
  Enter(fix, 1, "-30.5");
  EXPECT_EQ(fix.GetAngle(), -30.5);
  EXPECT_EQ(dialog->updates, 1);
}

TEST_F(PageFixEditorsTest, MoveObjectsOffersThePrintingArea) {
  XAVMoveObjectsPageBox fix(4, false, true);
  Show(fix, kMoveObjectsIntoPageBoxCode);
  fix.ToEditor(*dialog);
  EXPECT_EQ(Text(1), "Move Objects Out of the");
  EXPECT_EQ(Items(2),
            (std::vector<std::string>{"MediaBox", "CropBox", "ArtBox", "TrimBox", "BleedBox", "", "Printing Area"}));
  EXPECT_EQ(dialog->GetControlValue(2), 3);
  EXPECT_EQ(dialog->GetControlValue(3), 1);
  // Shown again, the items are not added twice.
  fix.ToEditor(*dialog);
  EXPECT_EQ(Items(2).size(), 7u);
  // Item 6 is the printing area. It has no box number of its own: the flag is set and the box goes
  // back to 1.
  Choose(fix, 2, 6);
  EXPECT_TRUE(fix.UsesPrintingArea());
  EXPECT_EQ(fix.GetBox(), 1);
  // Item 5 is the empty entry between the boxes and the printing area. Choosing it must change
  // nothing, so the flag set just before is still on.
  Choose(fix, 2, 5);
  EXPECT_TRUE(fix.UsesPrintingArea());
  // Choosing a real box clears the flag again; item 2 is box 3, ArtBox.
  Choose(fix, 2, 2);
  EXPECT_FALSE(fix.UsesPrintingArea());
  EXPECT_EQ(fix.GetBox(), 3);
  Choose(fix, 3, 0);
  EXPECT_FALSE(fix.MovesAnnotations());
}

TEST_F(PageFixEditorsTest, AlternateImagesResolutionAndThreshold) {
  XAVAddAlternateImages fix;
  Show(fix, kAddAlternateImagesCode);
  EXPECT_EQ(Items(0),
            (std::vector<std::string>{"Average Downsampling at", "Subsampling at", "Bicubic Downsampling at"}));
  fix.ToEditor(*dialog);
  EXPECT_EQ(Text(1), "72");
  EXPECT_FALSE(dialog->IsControlEnabled(4));
  // A resolution of 0 is raised to 1. The threshold follows the resolution at one and a half times
  // its value, cut to a whole number: 1 gives 1, and 72 gives 108.
  Enter(fix, 1, "0");
  EXPECT_EQ(fix.GetResolution(), 1);
  EXPECT_EQ(fix.GetThreshold(), 1);
  Enter(fix, 1, "72");
  EXPECT_EQ(fix.GetThreshold(), 108);
  // A typed threshold must lie above the resolution, so 50 at a resolution of 72 becomes 73.
  Enter(fix, 4, "50");
  EXPECT_EQ(fix.GetThreshold(), 73);
}

TEST_F(PageFixEditorsTest, PageBoxLayoutSwitchesItsControlsAndRefusesNegativeDistances) {
  // The unit is global and decides how typed distances are read. With unit 0 a typed 9 is stored
  // as 9, which the checks below rely on.
  SetGlobalUnit(0);
  XAVChangePageBoxLayout fix(777, 0, 0, 7778, XAVChangePageBoxLayout::DefaultSearchOrder());
  Show(fix, kChangePageBoxLayoutCode);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Press Layout", "Screen Viewing Layout"}));
  fix.ToEditor(*dialog);
  // The popup order is the reverse of the layout numbers: item 0 is 778, the press layout, and
  // item 1 is 777. The distance field is enabled for the press layout only.
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  EXPECT_FALSE(dialog->IsControlEnabled(4));
  EXPECT_EQ(dialog->GetControlValue(12), 1);
  Choose(fix, 1, 0);
  EXPECT_EQ(fix.GetLayout(), 778);
  EXPECT_TRUE(dialog->IsControlEnabled(4));
  EXPECT_NE(Text(55).find("box search order"), std::string::npos);
  Enter(fix, 4, "9");
  EXPECT_EQ(fix.GetMediaToBleed(), 9);
  // A negative distance is stored as 0.
  Enter(fix, 7, "-3");
  EXPECT_EQ(fix.GetBleedToTrim(), 0);
  // Controls 10 and 12 exclude each other: turning on 10 selects crop option 7777 and switches off
  // 12, which stood for 7778.
  Choose(fix, 10, 1);
  EXPECT_EQ(fix.GetCropOption(), 7777);
  EXPECT_EQ(dialog->GetControlValue(12), 0);
}

TEST_F(PageFixEditorsTest, PageFormatFieldsInTheChosenUnit) {
  SetGlobalUnit(0);
  XAVChangePageFormat fix;
  Show(fix, kChangePageFormatCode);
  fix.ToEditor(*dialog);
  EXPECT_FALSE(dialog->IsControlEnabled(3));
  Choose(fix, 1, 1);
  EXPECT_TRUE(fix.FitsColumns());
  EXPECT_TRUE(dialog->IsControlEnabled(3));
  Enter(fix, 3, "100");
  EXPECT_EQ(fix.GetColumnWidth(), 100);
  Enter(fix, 13, "-2");
  EXPECT_EQ(fix.GetRowSpacing(), 0);
  Choose(fix, 111, 3);
  EXPECT_EQ(fix.GetBox(), 4);
  // In inches the column width shows as its inches.
  Choose(fix, 1300, 2);
  EXPECT_EQ(Text(3), "1.39");
  // The unit outlives the dialog, so it is put back for the tests that run afterwards.
  SetGlobalUnit(0);
}

}  // namespace
}  // namespace page_fix_test
