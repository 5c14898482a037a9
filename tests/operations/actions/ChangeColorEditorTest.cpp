// The settings editor of Change Color, built from its table through the
// toolkit with the panels' colour block installed: the two colour blocks it
// shows, what the controls change, and the colours stored in the repository
// document with the settings and read back.
#include "operations/actions/XAVChangeColor.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "panels/UIColorEditor.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"

namespace action_test {
namespace {

constexpr int32_t kFillColorKey = 0x7FFFFFF0;
constexpr int32_t kStrokeColorKey = 0x7FFFFFF1;

class ChangeColorEditorTest : public OperationEditorTest<ActionTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<ActionTest>::SetUp();
    if (HasFatalFailure()) return;
    InstallOperationColorBlock();
    OpenPdf(OnePage("0 g 10 10 20 20 re f\n"));
    repository_.Reset();
  }
  void TearDown() override {
    UninstallOperationColorBlock();
    repository_.Close();
    OperationEditorTest<ActionTest>::TearDown();
  }
  XAVPropertyDictionary NewStore() { return XAVPropertyDictionary(CosNewDict(PDDocGetCosDoc(pd_), false, 16)); }
  void Press(XAVChangeColor& action, int32_t id, int32_t value = 1) {
    dialog->SetControlValue(id, value);
    action.FromEditor(*dialog, id);
  }
  void TypeInto(XAVChangeColor& action, int32_t id, const char* text) {
    Type(id, text);
    action.FromEditor(*dialog, id);
  }

  XARepositoryDocument repository_;
};

TEST_F(ChangeColorEditorTest, ThePrototypeOpensWithBothColoursOnAsCmykZero) {
  XAVChangeColor action;
  Open(action, 500032);
  EXPECT_EQ(Text(103), "Load");
  EXPECT_EQ(Text(203), "Load");
  EXPECT_EQ(Text(117), "K:");
  action.ToEditor(*dialog);
  EXPECT_TRUE(action.IsFillEnabled());
  EXPECT_TRUE(action.IsStrokeEnabled());
  EXPECT_EQ(action.GetFillSource(), 7);
  EXPECT_EQ(action.GetStrokeSource(), 7);
  EXPECT_EQ(action.GetNewFill().GetFamily(), kColorFamilyDeviceCMYK);
  EXPECT_EQ(action.GetNewFill().CountNonZeroComponents(), 0);

  // The fill block on "Device Color", "CMYK", four fields at 0.
  EXPECT_EQ(dialog->GetControlValue(100), 1);
  EXPECT_EQ(dialog->GetControlValue(107), 1);
  EXPECT_EQ(dialog->GetControlValue(110), 1);
  EXPECT_EQ(dialog->GetControlValue(102), 0);
  EXPECT_FALSE(dialog->IsControlEnabled(103));
  for (int32_t id : {112, 114, 116, 118}) {
    EXPECT_EQ(Text(id), "0") << id;
    EXPECT_TRUE(dialog->IsControlEnabled(id)) << id;
  }
  // The stroke block off: disabled and empty.
  EXPECT_EQ(dialog->GetControlValue(200), 0);
  for (int32_t id : {201, 202, 207, 210, 212, 218}) EXPECT_FALSE(dialog->IsControlEnabled(id)) << id;
  EXPECT_EQ(Text(212), "");

  // Storing afterwards writes both colour objects.
  XAVPropertyDictionary store = NewStore();
  action.WriteProperties(store, &repository_);
  EXPECT_TRUE(store.Has(kFillColorKey));
  EXPECT_TRUE(store.Has(kStrokeColorKey));
}

TEST_F(ChangeColorEditorTest, ControlsChangeModeSpaceAndComponents) {
  XAVChangeColor action;
  Open(action, 500032);
  action.ToEditor(*dialog);

  // A component typed beyond 100 is held at 100, a negative one at 0.
  TypeInto(action, 112, "150");
  TypeInto(action, 118, "-5");
  TypeInto(action, 114, "40");
  EXPECT_NEAR(action.GetNewFill().GetComponent(0), 1.0, 1e-4);
  EXPECT_NEAR(action.GetNewFill().GetComponent(1), 0.4, 1e-4);
  EXPECT_NEAR(action.GetNewFill().GetComponent(3), 0.0, 1e-4);
  action.ToEditor(*dialog);
  EXPECT_EQ(Text(112), "100");
  EXPECT_EQ(Text(114), "40");

  // The stroke box turns the mode to fill and stroke; "Gray" converts the
  // stroke colour and leaves one field under "G:".
  Press(action, 200);
  EXPECT_EQ(action.GetMode(), XAVChangeColor::kFillAndStroke);
  Press(action, 208);
  EXPECT_EQ(action.GetStrokeSource(), 5);
  EXPECT_EQ(action.GetNewStroke().GetFamily(), kColorFamilyDeviceGray);
  action.ToEditor(*dialog);
  EXPECT_EQ(Text(211), "G:");
  EXPECT_TRUE(dialog->IsControlEnabled(212));
  EXPECT_FALSE(dialog->IsControlEnabled(214));

  // The fill box off leaves the stroke only; the description follows.
  Press(action, 100, 0);
  EXPECT_EQ(action.GetMode(), XAVChangeColor::kStroke);
  GText description;
  action.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Change Stroke Color");
  EXPECT_EQ(dialog->updates, 6);
  // A control outside the two blocks changes nothing.
  action.FromEditor(*dialog, 1);
  EXPECT_EQ(dialog->updates, 6);
}

TEST_F(ChangeColorEditorTest, ColoursAreStoredWithTheSettingsAndReadBack) {
  XAVChangeColor action(XAColor(0.1, 0.2, 0.3), true, false);
  Open(action, 500032);
  action.ToEditor(*dialog);
  Press(action, 200);
  XAVPropertyDictionary store = NewStore();
  action.WriteProperties(store, &repository_);

  XAVChangeColor read;
  read.ReadProperties(store, &repository_);
  EXPECT_EQ(read.GetMode(), XAVChangeColor::kFillAndStroke);
  ASSERT_TRUE(read.IsFillEnabled());
  ASSERT_TRUE(read.IsStrokeEnabled());
  EXPECT_EQ(read.GetNewFill().GetFamily(), kColorFamilyDeviceRGB);
  EXPECT_NEAR(read.GetNewFill().GetComponent(2), 0.3, 1e-4);
  EXPECT_NEAR(read.GetNewStroke().GetComponent(1), 0.2, 1e-4);

  // Only the fill object stored: the stroke is off, whatever the mode says.
  store.Remove(kStrokeColorKey);
  XAVChangeColor fillOnly;
  fillOnly.ReadProperties(store, &repository_);
  EXPECT_TRUE(fillOnly.IsFillEnabled());
  EXPECT_FALSE(fillOnly.IsStrokeEnabled());
  EXPECT_EQ(fillOnly.GetMode(), XAVChangeColor::kFillAndStroke);
  // Without a repository no colour is read.
  XAVChangeColor bare;
  bare.ReadProperties(store, nullptr);
  EXPECT_FALSE(bare.IsFillEnabled());
}

}  // namespace
}  // namespace action_test
