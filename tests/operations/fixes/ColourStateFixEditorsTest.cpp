// The settings editors of Apply Transfer Function, Change Spot Color
// Suffix, Change Page Blending Color Space and Change Default Color Spaces:
// each layout table is built into a dialog, and the settings go to the
// controls and come back from them the way a user changes them.
#include <string>
#include <vector>

#include "operations/fixes/XAVApplyTransferFunction.h"
#include "operations/fixes/XAVChangeDefaultColorSpaces.h"
#include "operations/fixes/XAVChangePageBlendingColorSpace.h"
#include "operations/fixes/XAVChangeSpotColorSuffix.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"

namespace {

class ColourStateFixEditorsTest : public OperationEditorTest<FrameworkTest> {};

TEST_F(ColourStateFixEditorsTest, TransferFunctionKinds) {
  XAVApplyTransferFunction fix(kTextRunKind);
  Open(fix, 500150);
  fix.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Path", "Text", "Image", "All objects listed above"}));
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  dialog->SetControlValue(1, 2);
  fix.FromEditor(*dialog, 1);
  EXPECT_EQ(fix.GetObjectMask(), kImageKind);
  dialog->SetControlValue(1, 3);
  fix.FromEditor(*dialog, 1);
  EXPECT_EQ(fix.GetObjectMask(), 0xC400u);
}

TEST_F(ColourStateFixEditorsTest, SpotColorSuffixes) {
  XAVChangeSpotColorSuffix fix(6);
  Open(fix, 500149);
  // Built from the layout, the pop-up runs on past the suffixes into the
  // texts the checks register next; the fix offers the suffixes alone.
  ASSERT_GT(Items(1).size(), 8u);
  fix.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"CV", "CVC", "CVU", "CVS", "CVP", "C", "U", "M"}));
  EXPECT_EQ(dialog->GetControlValue(1), 6);
  dialog->SetControlValue(1, 1);
  fix.FromEditor(*dialog, 1);
  EXPECT_EQ(fix.GetSuffixIndex(), 1);
  GText description;
  fix.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Change Spot Color Suffix to CVC");
}

TEST_F(ColourStateFixEditorsTest, PageBlendingSpaces) {
  XAVChangePageBlendingColorSpace fix(2);
  Open(fix, 500125);
  fix.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"None", "Gray", "RGB", "CMYK"}));
  EXPECT_EQ(dialog->GetControlValue(1), 2);
  dialog->SetControlValue(1, 0);
  fix.FromEditor(*dialog, 1);
  EXPECT_EQ(fix.GetSpace(), 0);
}

TEST_F(ColourStateFixEditorsTest, DefaultColorSpacesRemoveOrKeep) {
  XAVChangeDefaultColorSpaces fix;
  const XAColor gray(0.5);
  fix.SetDefaultColors(&gray, nullptr, nullptr);
  Open(fix, 500157);
  fix.ToEditor(*dialog);
  // The gray pop-up shows the current colour as its second item.
  ASSERT_GE(Items(1).size(), 3u);
  EXPECT_EQ(Items(1)[0], "Remove");
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  ASSERT_GE(Items(2).size(), 2u);
  EXPECT_EQ(dialog->GetControlValue(2), 0);
  EXPECT_EQ(dialog->GetControlValue(4), 0);
  // Choosing "Remove" drops the colour; the current colour comes back.
  dialog->SetControlValue(1, 0);
  fix.FromEditor(*dialog, 1);
  EXPECT_EQ(fix.GetGray(), nullptr);
  dialog->SetControlValue(1, 1);
  fix.FromEditor(*dialog, 1);
  ASSERT_NE(fix.GetGray(), nullptr);
  EXPECT_TRUE(fix.GetGray()->Equals(gray));
  dialog->SetControlValue(4, 1);
  fix.FromEditor(*dialog, 4);
  EXPECT_TRUE(fix.IsOnlyIfAbsent());
}

}  // namespace
