// The dialog window as the top-level window of its dialog: its controls
// have their native windows from the moment they are made in it, or
// attached to it, before and during a modal run; it is activated, closed
// and left like any top-level window; and a notification reaches a control
// only from the child window tied to it.
#include <gtest/gtest.h>

#include <string>

#include "foundation/system/GPathText.h"
#include "platform/win/WinCommonControls.h"
#include "platform/win/WinDialogs.h"
#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/ContainerViews.h"
#include "ui/toolkit/EditField.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIControlPeers.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIFocusHandler.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/ValueControls.h"
#include "ui/toolkit/Window.h"

namespace {

constexpr const char* kLayout =
    "DialogWindow 4950 GUIEnglish\nFrame 100 100 300 200\nText 11\nDefaultButton 30\nCancelButton 31\n"
    "SubPanes\n"
    "  EditField 20\n    Frame 10 10 200 20\n  EndEditField\n"
    "  CheckBox 22\n    Frame 10 40 200 16\n  EndCheckBox\n"
    "  ListBox 23\n    Frame 10 60 200 60\n  EndListBox\n"
    "  EditChoice 24\n    Frame 10 125 200 22\n  EndEditChoice\n"
    "  TextButton 31\n    Frame 100 160 90 22\n    Text 12\n  EndTextButton\n"
    "  TextButton 30\n    Frame 200 160 90 22\n    Text 11\n  EndTextButton\n"
    "EndDialogWindow\n"
    "View 4960 GUIEnglish\nFrame 0 0 300 40\nSubPanes\n"
    "  CheckBox 50\n    Frame 10 130 100 16\n  EndCheckBox\n"
    "EndView\n";

// The toolkit's own alert window, as ShowAlert builds it.
constexpr int32_t kAlertDefinition = 1100;

std::string WindowText(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

bool IsModalFrame(HWND window) { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0; }

HWND PeerWindow(UIViewObject* control) {
  UIControlPeer* peer = control ? UIControlPeer::OfControl(*control) : nullptr;
  return peer ? peer->Window() : nullptr;
}

class DialogWindowTest : public StartedToolkit {
 protected:
  void SetUp() override {
    StartedToolkit::SetUp();
    Parse(kLayout);
  }
  void TearDown() override {
    UIModalDialog::SetDriver(nullptr, nullptr);
    StartedToolkit::TearDown();
  }
};

TEST_F(DialogWindowTest, TheControlsOfABuiltDialogHaveTheirWindowsBeforeAnyRun) {
  UIModalDialog alert(kAlertDefinition, 0, 0, 0);
  alert.Show();
  auto* window = dynamic_cast<DialogWindow*>(alert.GetRootView());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->Handle(), nullptr);
  // A modal dialog's window is a modal native window, not yet on screen.
  EXPECT_TRUE(IsModalFrame(window->Handle()));
  EXPECT_NE(window->GetAttributes() & kWindowModal, 0u);
  EXPECT_FALSE(IsWindowVisible(window->Handle()));
  EXPECT_EQ(alert.GetNativeWindow(), nullptr);  // no run yet
  // Every control of the definition has its window under the dialog's.
  for (int32_t id : {1, 2, 3, 4, 5, 10, 11, 12}) {
    HWND child = PeerWindow(alert.GetControl(id));
    ASSERT_NE(child, nullptr) << id;
    EXPECT_EQ(GetParent(child), window->Handle()) << id;
    EXPECT_NE(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE, 0) << id;
  }
  // What the controls hold is what their windows show.
  alert.SetControlValue(11, 1);
  EXPECT_EQ(SendMessageA(PeerWindow(alert.GetControl(11)), BM_GETCHECK, 0, 0), BST_CHECKED);
  alert.SetControlText(2, GText("The file is damaged."));
  EXPECT_EQ(WindowText(PeerWindow(alert.GetControl(2))), "The file is damaged.");
  EXPECT_EQ(WindowText(PeerWindow(alert.GetControl(5))), gpath::Ansi(alert.GetControl(5)->GetText()));
  // Its default button is outlined as the modal window's.
  EXPECT_EQ(window->GetDefaultButton(), 5);

  // A dialog of a layout file: the values are read from the windows.
  UIModalDialog dialog(4950, 0, 0, 0);
  dialog.Show();
  HWND edit = PeerWindow(dialog.GetControl(20));
  ASSERT_NE(edit, nullptr);
  dialog.SetControlText(20, GText("first"));
  EXPECT_EQ(WindowText(edit), "first");
  // The user types over the selected text.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  for (char c : std::string("typed")) SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
  EXPECT_EQ(WindowText(edit), "typed");
  GText typed;
  dialog.GetControlText(20, typed);
  EXPECT_EQ(gpath::Ansi(typed), "typed");
  auto* list = dynamic_cast<ListBox*>(dialog.GetControl(23));
  ASSERT_NE(list, nullptr);
  list->AppendItem(GText("one"));
  list->AppendItem(GText("two"));
  HWND listWindow = PeerWindow(list);
  EXPECT_EQ(SendMessageA(listWindow, LB_GETCOUNT, 0, 0), 2);
  // The user picks the second entry: the list tells its parent.
  SendMessageA(listWindow, LB_SETCURSEL, 1, 0);
  SendMessageA(dialog.GetRootView() ? dynamic_cast<Window*>(dialog.GetRootView())->Handle() : nullptr, WM_COMMAND,
               MAKEWPARAM(23, LBN_SELCHANGE), reinterpret_cast<LPARAM>(listWindow));
  EXPECT_EQ(dialog.GetControlValue(23), 1);
  // The choices of an editable choice too.
  auto* choice = dynamic_cast<EditChoice*>(dialog.GetControl(24));
  ASSERT_NE(choice, nullptr);
  choice->AppendItem(GText("alpha"));
  choice->InsertItem(0, GText("beta"));
  HWND combo = PeerWindow(choice);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  char first[32] = "";
  SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_STREQ(first, "beta");
  choice->DeleteItem(0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 1);
  // Closing the dialog takes the windows with it.
  dialog.Close();
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_FALSE(IsWindow(listWindow));
}

// What the driver saw of the control it added while the dialog ran.
struct Added {
  bool made = false;
  bool ownWindow = false;
  bool underDialog = false;
  bool attachedHasWindow = false;
  bool detachedHadNone = false;
};

int32_t AddControlsWhileRunning(UIModalDialog& dialog, void* data) {
  auto& seen = *static_cast<Added*>(data);
  auto* window = dynamic_cast<Window*>(dialog.GetRootView());
  if (!window) return dialog.GetCancelButton();
  // A check box made inside the running window by its factory.
  const int32_t tags[] = {30, 4, 220, 40, 60, 16, 0};
  UIViewObject::SetViewUnderConstruction(window);
  UIViewObject* box = CreateControlByClassCode(kClassCheckBox, tags, 77);
  UIViewObject::SetViewUnderConstruction(nullptr);
  seen.made = box != nullptr;
  HWND boxWindow = PeerWindow(box);
  seen.ownWindow = boxWindow != nullptr;
  seen.underDialog = boxWindow && GetParent(boxWindow) == dialog.GetNativeWindow();
  // A view built apart has no window; attached to the dialog's window, its
  // controls get theirs.
  std::string error;
  UIViewObject* apart = CreateViewTreeFromDefinition(4960, nullptr, nullptr, error);
  if (!apart) return dialog.GetCancelButton();
  seen.detachedHadNone = PeerWindow(apart->FindById(50)) == nullptr;
  window->AddChild(apart);
  seen.attachedHasWindow = PeerWindow(apart->FindById(50)) != nullptr;
  return dialog.GetDefaultButton();
}

TEST_F(DialogWindowTest, AControlAddedToARunningDialogGetsItsWindowAtOnce) {
  Added seen;
  UIModalDialog::SetDriver(&AddControlsWhileRunning, &seen);
  UIModalDialog dialog(4950, 0, 0, 0);
  EXPECT_EQ(dialog.Run(0, false), 30);
  EXPECT_TRUE(seen.made);
  EXPECT_TRUE(seen.ownWindow);
  EXPECT_TRUE(seen.underDialog);
  EXPECT_TRUE(seen.detachedHadNone);
  EXPECT_TRUE(seen.attachedHasWindow);
}

TEST_F(DialogWindowTest, ADialogWindowIsActivatedAndClosedAsATopLevelWindow) {
  UIDialog dialog(4950, 0);
  dialog.Show();
  auto* window = dynamic_cast<DialogWindow*>(dialog.GetRootView());
  ASSERT_NE(window, nullptr);
  HWND native = window->Handle();
  ASSERT_NE(native, nullptr);
  // A dialog that is not modal stands in a regular window, on the screen.
  EXPECT_FALSE(IsModalFrame(native));
  EXPECT_NE(GetWindowLongA(native, GWL_STYLE) & WS_MINIMIZEBOX, 0);
  EXPECT_TRUE(IsWindowVisible(native));
  EXPECT_TRUE(window->IsActive());
  // Becoming active, it gave the keyboard focus to its first field.
  EXPECT_TRUE(dialog.GetControl(20)->HasFocus());
  // The system deactivates and activates it again.
  SendMessageA(native, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(window->IsActive());
  EXPECT_FALSE(dialog.GetControl(20)->IsActive());
  SendMessageA(native, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(window->IsActive());
  EXPECT_TRUE(dialog.GetControl(20)->IsActive());
  // The close box asks the dialog, which closes its window.
  SendMessageA(native, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_FALSE(IsWindow(native));
}

int32_t PressCloseBox(UIModalDialog& dialog, void*) {
  // A modal window's close box is its Escape key: the cancel button.
  SendMessageA(dialog.GetNativeWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
  return dialog.GetEndingButton();
}

TEST_F(DialogWindowTest, AModalDialogWindowEndsItsRunByItsCloseBoxOrAQuitMessage) {
  UIModalDialog::SetDriver(&PressCloseBox, nullptr);
  {
    UIModalDialog dialog(4950, 0, 0, 0);
    EXPECT_EQ(dialog.Run(0, false), 31);
  }
  // A quit message leaves the loop before the user acts: cancelled, and
  // the quit stays for the loops outside.
  UIModalDialog::SetDriver(nullptr, nullptr);
  UIModalDialog dialog(4950, 0, 0, 0);
  PostQuitMessage(9);
  EXPECT_EQ(dialog.Run(0, false), 31);
  EXPECT_FALSE(dialog.HasWindow());
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 9u);
}

TEST_F(DialogWindowTest, ANotificationFromASenderThatIsNotTheControlsWindowIsIgnored) {
  UIDialog dialog(4950, 0);
  dialog.Show();
  auto* window = dynamic_cast<Window*>(dialog.GetRootView());
  ASSERT_NE(window, nullptr);
  HWND native = window->Handle();
  UIViewObject* box = dialog.GetControl(22);
  ASSERT_NE(box, nullptr);
  HWND boxWindow = PeerWindow(box);
  ASSERT_NE(boxWindow, nullptr);
  // A child of the dialog's window tied to nothing, with the box's id, and
  // a window of another parent.
  HWND stranger = CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 10, 10, native,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(22)), nullptr, nullptr);
  ASSERT_NE(stranger, nullptr);
  UINativeDialog other;
  ASSERT_TRUE(other.Create("Other", 0, 0, 100, 100));
  HWND foreign = other.AddChild("BUTTON", "", 0, 22, RECT{0, 0, 10, 10}, nullptr);
  ASSERT_NE(foreign, nullptr);
  for (HWND sender : {stranger, foreign}) {
    SendMessageA(native, WM_COMMAND, MAKEWPARAM(22, BN_CLICKED), reinterpret_cast<LPARAM>(sender));
    NMHDR header{sender, 22, TCN_SELCHANGE};
    SendMessageA(native, WM_NOTIFY, 22, reinterpret_cast<LPARAM>(&header));
    SendMessageA(native, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(sender));
  }
  EXPECT_EQ(box->GetValue(), 0);
  // The box's own window is heard.
  SendMessageA(native, WM_COMMAND, MAKEWPARAM(22, BN_CLICKED), reinterpret_cast<LPARAM>(boxWindow));
  EXPECT_EQ(box->GetValue(), 1);
  DestroyWindow(stranger);
}

}  // namespace
