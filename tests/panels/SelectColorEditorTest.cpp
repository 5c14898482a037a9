// The editor of Select Color with the colour block that the panels install
// for the operations' editors: the selection's colours and mode show in the
// two blocks and the changed controls come back into them.
#include <memory>
#include <string>

#include "color/XAColor.h"
#include "operations/selections/XAVColorSelections.h"
#include "panels/UIColorEditor.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/ColorField.h"

namespace {

class SelectColorEditorTest : public OperationEditorTest<FrameworkTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<FrameworkTest>::SetUp();
    // The colour swatch's control, as the plug-in registers it at start-up.
    RegisterControlFactory(kClassColorField, &ColorField::Create);
    InstallOperationColorBlock();
  }
  void TearDown() override {
    UninstallOperationColorBlock();
    OperationEditorTest<FrameworkTest>::TearDown();
  }
  void OpenShown(XAVOperation& operation) {
    Open(operation, 500063);
    UIViewObject* view = dialog ? dialog->GetRootView() : nullptr;
    ASSERT_NE(view, nullptr);
    view->Show();
    view->ShowInEffect();
  }
};

TEST_F(SelectColorEditorTest, TheStrokeBlockShowsTheColourAndTakesTypedComponents) {
  const XAColor red(0.8, 0.1, 0.0);
  XAVSelectColor selection(3, nullptr, &red, true);
  OpenShown(selection);
  selection.ToEditor(*dialog);
  // Stroke only: its block is on, the fill block is off. The colour was
  // given, not chosen in the editor: no device space is chosen yet.
  EXPECT_EQ(dialog->GetControlValue(200), 1);
  EXPECT_EQ(dialog->GetControlValue(100), 0);
  EXPECT_FALSE(dialog->IsControlEnabled(112));
  EXPECT_EQ(Text(112), "");
  EXPECT_EQ(dialog->GetControlValue(207), 0);
  EXPECT_FALSE(dialog->IsControlEnabled(212));
  // RGB chosen: the colour's components show in percent.
  dialog->SetControlValue(209, 1);
  selection.FromEditor(*dialog, 209);
  selection.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(207), 1);
  EXPECT_EQ(Text(211), "R:");
  EXPECT_EQ(Text(212), "80");
  EXPECT_EQ(Text(214), "10");
  EXPECT_TRUE(dialog->IsControlEnabled(216));

  // A typed component comes back into the colour (held in 0 to 100).
  Type(214, "150");
  selection.FromEditor(*dialog, 214);
  Type(214, "");
  selection.ToEditor(*dialog);
  EXPECT_EQ(Text(214), "100");
  EXPECT_EQ(dialog->updates, 2);

  // The fill box on: both blocks, mode 4; the fill was completed as black
  // CMYK when the editor first showed.
  dialog->SetControlValue(100, 1);
  selection.FromEditor(*dialog, 100);
  EXPECT_EQ(selection.GetMode(), 4);
  selection.ToEditor(*dialog);
  EXPECT_TRUE(dialog->IsControlEnabled(118));
  EXPECT_EQ(Text(111), "C:");
  EXPECT_EQ(Text(118), "0");
  EXPECT_EQ(dialog->GetControlValue(110), 1);
}

}  // namespace
