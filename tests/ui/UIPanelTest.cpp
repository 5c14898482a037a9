// Panels, panes and dialogs over layouts: the commit before a control's
// message, the keys of panels and modal dialogs, panes built inside a
// parent's view, the ready-made text dialog and the window's kept place.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/system/GPrefs.h"
#include "platform/win/WinDialogs.h"
#include "tests/ui/ToolkitTree.h"
#include "ui/toolkit/EditField.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/Window.h"
#include "ui/toolkit/UIFocusHandler.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/ValueControls.h"

namespace {

constexpr const char* kLayout =
    "DialogWindow 4900 GUIEnglish\nFrame 100 100 300 200\nText 11\nDefaultButton 30\nCancelButton 31\n"
    "SubPanes\n"
    "  EditField 20\n    Frame 10 10 200 20\n  EndEditField\n"
    "  EditField 21\n    Frame 10 40 200 20\n  EndEditField\n"
    "  CheckBox 22\n    Frame 10 70 200 16\n  EndCheckBox\n"
    "  SubView 40 0\n    Frame 0 100 300 50\n  EndSubView\n"
    "  TextButton 31\n    Frame 100 160 90 22\n    Text 12\n  EndTextButton\n"
    "  TextButton 30\n    Frame 200 160 90 22\n    Text 11\n  EndTextButton\n"
    "EndDialogWindow\n"
    "View 4910 GUIEnglish\nFrame 0 0 300 50\nSubPanes\n"
    "  CheckBox 50\n    Frame 10 10 100 16\n  EndCheckBox\n"
    "EndView\n"
    "DialogWindow 4920 GUIEnglish\nFrame 100 100 300 120\nAlertMessage 2\nDefaultButton 5\nCancelButton 3\n"
    "SubPanes\n"
    "  Caption 2\n    Frame 10 10 280 40\n    Text 1\n  EndCaption\n"
    "  TextButton 3\n    Frame 10 80 80 20\n    Text 12\n  EndTextButton\n"
    "  TextButton 4\n    Frame 100 80 80 20\n    Text 15\n  EndTextButton\n"
    "  TextButton 5\n    Frame 200 80 80 20\n    Text 11\n  EndTextButton\n"
    "EndDialogWindow\n";

class RecordingDialog : public UIModalDialog {
 public:
  RecordingDialog() : UIModalDialog(4900, 0, 0, 0) {}
  std::vector<std::pair<int32_t, bool>> messages;
  int updates = 0;

 protected:
  void OnMessage(int32_t message, void* data) override {
    messages.push_back({message, data != nullptr});
    RefreshControls();
  }
  void UpdateControls() override { ++updates; }
};

class PanelPane : public UIPane {
 public:
  PanelPane(UIHandler* parent, UIViewObject* view, int32_t ownerData, UIListenerList* owner)
      : UIPane(parent, view, 4910, ownerData, owner) {}
  int32_t changedTo = 0;

 protected:
  void OwnerDataChanged(int32_t value) override { changedTo = value; }
};

// A child panel shown for odd values only.
class OddPanel : public UIPanel {
 public:
  explicit OddPanel(UIViewObject* view) : UIPanel(view) {}
  bool AcceptsUserValue(int32_t value) override { return value % 2 != 0; }
};

class UIPanelTest : public StartedToolkit {
 protected:
  void SetUp() override {
    StartedToolkit::SetUp();
    Parse(kLayout);
    InstallStandInModalDriver();
    StandInClearDialogs();
  }
  static UIKeyMessage Key(uint32_t key) {
    UIKeyMessage event;
    event.message = WM_KEYDOWN;
    event.wParam = key;
    return event;
  }
};

TEST_F(UIPanelTest, AControlsMessageCommitsTheFocusedFieldFirst) {
  RecordingDialog dialog;
  dialog.Show();
  ASSERT_TRUE(dialog.HasWindow());
  auto* first = dynamic_cast<EditField*>(dialog.GetControl(20));
  ASSERT_NE(first, nullptr);
  first->TypeText(GText("typed"));
  EXPECT_TRUE(dialog.IsOnDuty());
  const int updates = dialog.updates;
  // The box's message carries its value: the field gives up the focus,
  // which sends its id, and takes it back; the refresh waits for the
  // commit's end.
  dialog.GetControl(22)->HandleClick();
  EXPECT_EQ(dialog.messages, (std::vector<std::pair<int32_t, bool>>{{20, false}, {22, true}}));
  EXPECT_TRUE(first->HasFocus());
  EXPECT_EQ(dialog.updates, updates + 1);  // only the box's message refreshed
  // Tab moves the focus to the next field; Enter commits and is taken.
  EXPECT_TRUE(first->GetFocusHandler()->HandleKey(Key(kKeyTab)));
  auto* second = dialog.GetControl(21);
  EXPECT_TRUE(second->HasFocus());
  // Enter in a field is the dialog's: it presses the default button.
  EXPECT_TRUE(second->GetFocusHandler()->HandleKey(Key(kKeyEnter)));
  EXPECT_EQ(dialog.GetEndingButton(), 30);
  // While the modal dialog is up, the host's commands are off but for 1.
  bool enabled = true, marked = false;
  second->GetFocusHandler()->FindCommandStatus(7, enabled, marked);
  EXPECT_FALSE(enabled);
  second->GetFocusHandler()->FindCommandStatus(1, enabled, marked);
  EXPECT_TRUE(enabled);
}

TEST_F(UIPanelTest, EnterAndEscapePressTheDialogsButtons) {
  ASSERT_TRUE(StandInScriptDialogAnswer("20:abc,key:enter"));
  RecordingDialog accepted;
  EXPECT_EQ(accepted.Run(0, false), 30);
  // The press committed the field before it ended the run.
  EXPECT_EQ(accepted.messages.front(), std::make_pair(20, false));
  ASSERT_TRUE(StandInScriptDialogAnswer("key:escape"));
  RecordingDialog cancelled;
  EXPECT_EQ(cancelled.Run(0, false), 31);
  ASSERT_TRUE(StandInScriptDialogAnswer("key:f1"));
  RecordingDialog refused;
  EXPECT_EQ(refused.Run(0, false), 31);  // a refused step closes it as by its window
  EXPECT_NE(StandInDialogs().back().controls.find("step key:f1: not a key this dialog takes"), std::string::npos);
}

TEST_F(UIPanelTest, PanesAreBuiltInsideTheirParentsViewAndShowTheirChildren) {
  RecordingDialog dialog;
  dialog.Show();
  UIViewObject* parent = dialog.GetControl(40);
  ASSERT_NE(parent, nullptr);
  PanelPane pane(&dialog, parent, 3, &dialog);
  EXPECT_EQ(pane.GetRootView(), nullptr);  // built on the first Show
  auto* odd = new OddPanel(nullptr);
  pane.SetChildObjects(new UIPanel*[2]{odd, nullptr});
  pane.Show();
  ASSERT_NE(pane.GetRootView(), nullptr);
  EXPECT_EQ(pane.GetRootView()->GetParent(), parent);
  EXPECT_EQ(pane.GetControl(50)->GetY(), parent->GetY() + 10);
  EXPECT_EQ(pane.changedTo, 3);
  // The pane's controls report to the pane, which passes on to its owner.
  pane.GetControl(50)->HandleClick();
  EXPECT_EQ(dialog.messages.back(), std::make_pair(50, false));
  pane.Hide();
  EXPECT_FALSE(pane.GetRootView()->IsVisible());
}

TEST_F(UIPanelTest, TheTextDialogFillsItsMessageAndEndsOnAnyButton) {
  ASSERT_TRUE(StandInScriptDialogAnswer("4"));
  EXPECT_EQ(RunTextDialog(4920, GText("one"), GText("two"), GText(), false), 4);
  const std::string shown = StandInDialogs().back().contents;
  EXPECT_EQ(shown.rfind("2: Framework DEBUG Alert", 0), 0u) << shown;
  EXPECT_NE(shown.find("one"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("%1"), std::string::npos) << shown;
  EXPECT_EQ(RunPlainDialog(4920, false), 5);

  GText text("before");
  ASSERT_TRUE(StandInScriptDialogAnswer("2:after,5"));
  EXPECT_TRUE(RunTextEntryDialog(4920, 2, text, 0, false));
  EXPECT_EQ(S(text), "after");
  ASSERT_TRUE(StandInScriptDialogAnswer("2:again,3"));
  EXPECT_FALSE(RunTextEntryDialog(4920, 2, text, 0, false));
  EXPECT_EQ(S(text), "after");
}

TEST_F(UIPanelTest, ADialogOpensWhereItWasClosed) {
  InitPrefsStores(GText("Dorvane"));
  int32_t madeX = 0, madeY = 0;
  {
    RecordingDialog dialog;
    dialog.Show();
    madeX = dialog.GetRootView()->GetScreenX();
    madeY = dialog.GetRootView()->GetScreenY();
    // The user moves the window.
    auto* window = dynamic_cast<Window*>(dialog.GetRootView());
    ASSERT_NE(window, nullptr);
    window->MoveToScreenPoint(POINT{-5, 10});
    dialog.Close();
  }
  EXPECT_EQ(S(GPrefs::Get(GBytes("Windows"), 4900)), std::to_string(10 * 65536 + (-5 & 0xFFFF)));
  RecordingDialog again;
  again.Show();
  EXPECT_EQ(again.GetRootView()->GetScreenX(), -5);
  EXPECT_EQ(again.GetRootView()->GetScreenY(), 10);
  // A place with a zero coordinate is not taken.
  GPrefs::Set(-2, GBytes("Windows"), 4900, GText(10 * 65536));
  again.Close();
  GPrefs::Set(-2, GBytes("Windows"), 4900, GText(10 * 65536));
  again.Show();
  // The window stays where it was made.
  EXPECT_EQ(again.GetRootView()->GetScreenX(), madeX);
  EXPECT_EQ(again.GetRootView()->GetScreenY(), madeY);
}

}  // namespace

namespace {

TEST_F(UIPanelTest, ARunningDialogGivesItsFirstFieldTheFocus) {
  ASSERT_TRUE(StandInScriptDialogAnswer("key:tab,key:tab,key:space,key:enter"));
  struct FocusDialog : RecordingDialog {
    std::vector<int32_t> focused;
    void Refresh() override {
      for (int32_t id : {20, 21, 22})
        if (UIViewObject* control = GetControl(id); control && control->HasFocus()) focused.push_back(id);
    }
  } dialog;
  dialog.Show();
  EXPECT_EQ(dialog.Run(0, false), 30);
  // The first field had the focus when the run began; Tab moved it on, to
  // the box, which Space turned on.
  EXPECT_EQ(dialog.focused, (std::vector<int32_t>{21, 22, 22}));
  EXPECT_EQ(dialog.messages.back(), std::make_pair(int32_t{kMessageButtonPressed}, true));  // OK's press
  EXPECT_NE(std::find(dialog.messages.begin(), dialog.messages.end(), std::make_pair(22, true)), dialog.messages.end());
}

}  // namespace
