// The editor of the alternate images check: its two radio buttons stand for
// the flag, and a click sets it and has the pane update.
#include "operations/checks/XAVCheckAlternateImages.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIViewObject.h"

namespace {

class AlternateImagesEditor : public OperationEditorTest<FrameworkTest> {};

TEST_F(AlternateImagesEditor, TheButtonsChooseWhichAlternatesCount) {
  XAVCheckAlternateImages check(false);
  Open(check, 500164);
  EXPECT_EQ(Text(1), "All images with alternates");
  EXPECT_EQ(Text(2), "Images that have an alternate that is default for printing");
  check.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  EXPECT_EQ(dialog->GetControlValue(2), 0);
  check.FromEditor(*dialog, 2);
  EXPECT_TRUE(check.IsDefaultForPrinting());
  check.FromEditor(*dialog, 7);  // no control of the pane
  EXPECT_TRUE(check.IsDefaultForPrinting());
  check.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 0);
  EXPECT_EQ(dialog->GetControlValue(2), 1);
  check.FromEditor(*dialog, 1);
  EXPECT_FALSE(check.IsDefaultForPrinting());
  EXPECT_EQ(dialog->updates, 3);
}

}  // namespace
