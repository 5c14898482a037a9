// The parameter editors of Color Management, Remove Alternate Images and
// Convert Alternate Space to CMYK, built from their layout tables: the
// settings go to the controls and come back the way a user changes them.
#include "operations/fixes/XAVColorManagement.h"
#include "operations/fixes/XAVConvertAlternateSpaceToCMYK.h"
#include "operations/fixes/XAVRemoveAlternateImages.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"

namespace {

class FixEditorsTest : public OperationEditorTest<FrameworkTest> {};

const std::vector<std::string> kFixedItems = {"(None)", "(Default)", "", "Browse", ""};

TEST_F(FixEditorsTest, ColorManagementShowsEachSlotsChoice) {
  XAVColorManagement fix;
  fix.SetSlotText(3, GBytes("(None)"));
  fix.SetSlotText(5, GBytes("Some Profile Elsewhere"));
  Open(fix, 500041);
  fix.ToEditor(*dialog);
  for (int32_t popup : {15, 16, 25, 26, 35, 45, 46}) {
    std::vector<std::string> items = Items(popup);
    items.resize(std::min<size_t>(items.size(), 5));
    EXPECT_EQ(items, kFixedItems) << popup;
  }
  EXPECT_EQ(dialog->GetControlValue(15), 1);
  EXPECT_EQ(dialog->GetControlValue(26), 0);
  // A profile this machine does not list is still shown, as the last item.
  const std::vector<std::string> cmykTarget = Items(36);
  ASSERT_FALSE(cmykTarget.empty());
  EXPECT_EQ(cmykTarget.back(), "Some Profile Elsewhere");
  EXPECT_EQ(dialog->GetControlValue(36), static_cast<int32_t>(cmykTarget.size()) - 1);

  dialog->SetControlValue(15, 0);
  fix.FromEditor(*dialog, 15);
  EXPECT_TRUE(fix.GetSlotText(0) == GBytes("(None)"));
  EXPECT_EQ(fix.GetSlotColor(0), nullptr);
  EXPECT_EQ(dialog->GetControlValue(15), 0);
  // The empty items change nothing.
  dialog->SetControlValue(16, 2);
  fix.FromEditor(*dialog, 16);
  EXPECT_TRUE(fix.GetSlotText(1) == GBytes("(Default)"));
  // Another control changes nothing.
  fix.FromEditor(*dialog, 11);
  EXPECT_TRUE(fix.GetSlotText(2) == GBytes("(Default)"));
}

TEST_F(FixEditorsTest, RemoveAlternateImagesTakesItsModeFromThePopup) {
  XAVRemoveAlternateImages fix(1);
  Open(fix, 500118);
  fix.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Default for printing", "Lowest Resolution", "Highest Resolution"}));
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  dialog->SetControlValue(1, 2);
  fix.FromEditor(*dialog, 1);
  EXPECT_EQ(fix.GetMode(), 2);
  EXPECT_EQ(dialog->updates, 1);
}

TEST_F(FixEditorsTest, ConvertAlternateSpaceTakesTheGrayFlagFromTheBox) {
  XAVConvertAlternateSpaceToCMYK fix(false);
  Open(fix, 500176);
  fix.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 0);
  EXPECT_EQ(Text(1), "Do not convert if alternate space is gray");
  dialog->SetControlValue(1, 1);
  fix.FromEditor(*dialog, 1);
  EXPECT_TRUE(fix.KeepsGray());
}

}  // namespace
