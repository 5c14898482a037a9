// The settings editor of Change Layering built from its layout table: the
// pop-up lists the four directions, shows the action's and sets it.
#include <string>
#include <vector>

#include "foundation/base/UTF8Encoding.h"
#include "operations/actions/XAVChangeLayering.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"

namespace {

class ChangeLayeringEditorTest : public OperationEditorTest<FrameworkTest> {};

TEST_F(ChangeLayeringEditorTest, ThePopupShowsAndTakesTheDirection) {
  XAVChangeLayering action(XAVChangeLayering::kToBack);
  Open(action, 500088);
  action.ToEditor(*dialog);
  EXPECT_EQ(Items(0), (std::vector<std::string>{"Forward", "Backward", "To Front", "To Back"}));
  EXPECT_EQ(dialog->GetControlValue(0), 3);
  dialog->SetControlValue(0, 1);
  action.FromEditor(*dialog, 0);
  EXPECT_EQ(action.GetDirection(), XAVChangeLayering::kBackward);
  EXPECT_EQ(dialog->updates, 1);
  // Another control changes nothing.
  action.FromEditor(*dialog, 5);
  EXPECT_EQ(action.GetDirection(), XAVChangeLayering::kBackward);
  EXPECT_EQ(dialog->updates, 1);
}

}  // namespace
