// The parameter editors of Check Page Box and Check Differences in Page
// Boxes: size or rectangle with the view of its fields, rectangle edges kept
// in order, lengths in the user's unit, and the type codes that follow the
// settings.
#include <string>
#include <vector>

#include "foundation/system/GPrefs.h"
#include "operations/checks/XAVCheckPageBox.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/UnitField.h"

namespace {

class PageBoxCheckEditorsTest : public OperationEditorTest<FrameworkTest> {
 protected:
  // The program-wide unit is a preference of the program's stores.
  void SetUp() override {
    OperationEditorTest<FrameworkTest>::SetUp();
    InitPrefsStores(GText("Dorvane"));
    SetGlobalUnit(0);  // points
  }
  void TearDown() override {
    SetGlobalUnit(0);
    OperationEditorTest<FrameworkTest>::TearDown();
  }
  void OpenShown(XAVOperation& check, int32_t viewId) {
    Open(check, viewId);
    UIViewObject* view = dialog->GetRootView();
    ASSERT_NE(view, nullptr);
    view->Show();
    view->ShowInEffect();
  }
  bool Shown(int32_t id) { return dialog->GetControl(id) != nullptr && dialog->GetControl(id)->IsVisible(); }
  double Number(int32_t id) { return std::stod(Text(id)); }
};

const std::vector<std::string> kBoxes = {"Media Box", "Crop Box", "Art Box", "Trim Box", "Bleed Box"};

TEST_F(PageBoxCheckEditorsTest, PageBoxShowsTheFieldsOfItsMode) {
  XAVCheckPageBox check(4, XARect{10, 20, 300, 400}, false);
  check.SetRequiredSize(595, 842);
  OpenShown(check, 500075);
  check.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Size", "Rectangle"}));
  EXPECT_EQ(Items(2), kBoxes);
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  EXPECT_EQ(dialog->GetControlValue(2), 3);
  EXPECT_TRUE(Shown(3));
  EXPECT_FALSE(Shown(16));
  EXPECT_DOUBLE_EQ(Number(4), 10);
  EXPECT_DOUBLE_EQ(Number(6), 300);
  EXPECT_DOUBLE_EQ(Number(8), 20);
  EXPECT_DOUBLE_EQ(Number(10), 400);
  EXPECT_DOUBLE_EQ(Number(12), 595);
  EXPECT_EQ(Text(5), "pt");
  EXPECT_EQ(check.GetTypeCode(), 1192 + 2 * 3 + 1);  // trim box rectangle

  // A left edge typed beyond the right one: the two swap.
  Type(4, "350");
  check.FromEditor(*dialog, 4);
  EXPECT_DOUBLE_EQ(check.GetRequiredRect().left, 300);
  EXPECT_DOUBLE_EQ(check.GetRequiredRect().right, 350);
  // A top typed below the bottom.
  Type(10, "5");
  check.FromEditor(*dialog, 10);
  EXPECT_DOUBLE_EQ(check.GetRequiredRect().bottom, 5);
  EXPECT_DOUBLE_EQ(check.GetRequiredRect().top, 20);
  // The rectangle leaves the size alone.
  EXPECT_DOUBLE_EQ(check.GetRequiredWidth(), 595);

  // Size mode: the size fields' view, another code.
  dialog->SetControlValue(1, 0);
  check.FromEditor(*dialog, 1);
  EXPECT_TRUE(check.IsSizeOnly());
  EXPECT_EQ(check.GetTypeCode(), 1192 + 2 * 3);
  check.ToEditor(*dialog);
  EXPECT_FALSE(Shown(3));
  EXPECT_TRUE(Shown(16));
  Type(14, "700");
  check.FromEditor(*dialog, 14);
  EXPECT_DOUBLE_EQ(check.GetRequiredHeight(), 700);
  EXPECT_DOUBLE_EQ(check.GetRequiredRect().top, 20);
  EXPECT_EQ(dialog->updates, 4);
}

TEST_F(PageBoxCheckEditorsTest, PageSizeBecomesAMediaBoxCheckWhenItsBoxIsChosen) {
  XAVCheckPageBox check(kPageSizeBoxKind, XARect{0, 0, 0, 0}, true);
  EXPECT_EQ(check.GetTypeCode(), kCheckPageSizeCode);
  OpenShown(check, 500075);
  check.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(2), 0);
  check.FromEditor(*dialog, 2);
  EXPECT_EQ(check.GetBoxKind(), 1);
  EXPECT_EQ(check.GetTypeCode(), 1192);
}

TEST_F(PageBoxCheckEditorsTest, LengthsFollowTheUsersUnit) {
  SetGlobalUnit(4);  // millimetres
  XAVCheckPageBox check(1, XARect{0, 0, 0, 0}, true);
  check.SetRequiredSize(72, 0);
  OpenShown(check, 500075);
  check.ToEditor(*dialog);
  EXPECT_NEAR(Number(12), 25.4, 0.05);
  EXPECT_EQ(Text(13), "mm");
  Type(12, "10");
  check.FromEditor(*dialog, 12);
  EXPECT_NEAR(check.GetRequiredWidth(), 10 * 72 / 25.4, 1e-6);
}

TEST_F(PageBoxCheckEditorsTest, DifferencesTakeTheBoxesAndBothLengths) {
  XAVCheckDifferencesInPageBoxes check(2, 3, 6, 8);
  EXPECT_EQ(check.GetTypeCode(), kCheckBoxDifferencesCode);
  OpenShown(check, 500069);
  check.ToEditor(*dialog);
  EXPECT_EQ(Items(1), kBoxes);
  EXPECT_EQ(Items(2), kBoxes);
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  EXPECT_EQ(dialog->GetControlValue(2), 2);
  EXPECT_DOUBLE_EQ(Number(3), 6);
  EXPECT_DOUBLE_EQ(Number(5), 8);
  EXPECT_EQ(Text(4), "pt");

  // Bleed box against trim box: the code of that pair.
  dialog->SetControlValue(1, 4);
  check.FromEditor(*dialog, 1);
  dialog->SetControlValue(2, 3);
  check.FromEditor(*dialog, 2);
  EXPECT_EQ(check.GetOuterBox(), 5);
  EXPECT_EQ(check.GetInnerBox(), 4);
  EXPECT_EQ(check.GetTypeCode(), kCheckBleedTrimDifferenceCode);
  // Either field reads both.
  Type(3, "12");
  Type(5, "18");
  check.FromEditor(*dialog, 3);
  EXPECT_DOUBLE_EQ(check.GetWidthDifference(), 12);
  EXPECT_DOUBLE_EQ(check.GetHeightDifference(), 18);
  dialog->SetControlValue(2, 0);
  check.FromEditor(*dialog, 2);
  EXPECT_EQ(check.GetTypeCode(), kCheckBoxDifferencesCode);
  EXPECT_EQ(dialog->updates, 4);
}

}  // namespace
