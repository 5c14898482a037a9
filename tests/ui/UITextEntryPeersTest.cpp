// The native peers of the text-entry controls driven as a user drives
// them: characters typed into the windows through the controls' key
// filters, the dialog keys kept from the edits, up-down arrows stepping a
// number, drop-down choices, and edits re-created when their alignment
// changes.
#include "ui/toolkit/UITextEntryPeers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/WinStandIn.h"
#include "platform/win/WinTextControls.h"
#include "tests/ui/ToolkitTree.h"
#include "ui/toolkit/EditField.h"
#include "ui/toolkit/EditText.h"

namespace {

using Heard = MessageRecorder::Heard;

class UITextEntryPeersTest : public ToolkitTree {
 protected:
  void SetUp() override {
    ToolkitTree::SetUp();
    static const GStringTableEntry kNeutral[] = {{500, "Red"}, {501, "Green"}, {502, ""}};
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kNeutral, 3);
    Build(
        "View 900 GUIEnglish\nFrame 0 0 400 300\nSubPanes\n"
        "EditField 1\nFrame 10 10 100 20\nKeyFilter kfInteger\nMaxChars 400\nEndEditField\n"
        "EditField 2\nFrame 10 40 100 20\nAttributes atAlwaysBroadcast\nEndEditField\n"
        "SpinValue 3\nFrame 10 70 80 20\nSpinParams 1 15 5\nEndSpinValue\n"
        "EditText 4\nFrame 150 10 200 100\nEndEditText\n"
        "EditChoice 5\nFrame 150 150 120 20\nStringList 500\nKeyFilter kfAlphaNumeric\nEndEditChoice\n"
        "EditText 6\nFrame 150 200 200 50\nAttributes atNonSelectable\nEndEditText\n"
        "EndView\n");
    ASSERT_TRUE(native.Create("Entries", 100, 100, 400, 300));
    ShowWindow(native.Handle(), SW_SHOW);
    field = EditFieldPeer::Create(Get<EditField>(1), native);
    always = EditFieldPeer::Create(Get<EditField>(2), native);
    spin = SpinValuePeer::Create(static_cast<SpinValue&>(Get<EditField>(3)), native);
    text = EditTextPeer::Create(Get<EditText>(4), native);
    choice = EditChoicePeer::Create(static_cast<EditChoice&>(Get<EditField>(5)), native);
    fixed = EditTextPeer::Create(Get<EditText>(6), native);
    ASSERT_TRUE(field && always && spin && text && choice && fixed);
    recorder.heard.clear();
  }
  void TearDown() override {
    field.reset();
    always.reset();
    spin.reset();
    text.reset();
    choice.reset();
    fixed.reset();
    native.Destroy();
    ToolkitTree::TearDown();
  }
  static void Type(HWND window, const std::string& typed) {
    for (char c : typed) SendMessageA(window, WM_CHAR, static_cast<unsigned char>(c), 0);
  }
  static std::string Text(HWND window) {
    char buffer[512] = "";
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
  }
  UINativeDialog native;
  std::unique_ptr<EditFieldPeer> field, always;
  std::unique_ptr<SpinValuePeer> spin;
  std::unique_ptr<EditTextPeer> text, fixed;
  std::unique_ptr<EditChoicePeer> choice;
};

TEST_F(UITextEntryPeersTest, FieldsTakeOnlyWhatTheirFilterAcceptsAndKeepDialogKeysOut) {
  HWND window = field->Window();
  EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & ES_AUTOHSCROLL);
  const int beeps = StandInBeepCount();
  Type(window, "12a-3\t\r\x1b");
  EXPECT_EQ(Text(window), "12-3");
  EXPECT_EQ(StandInBeepCount(), beeps + 1);  // the letter only; dialog keys are no refusals
  // Backspace always reaches the field, and the user's text is the control's.
  SendMessageA(window, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(S(field->GetText()), "12-");
  EXPECT_EQ(S(Get<EditField>(1).GetText()), "12-");
  EXPECT_TRUE(Get<EditField>(1).IsModified());
  EXPECT_TRUE(field->IsModified());
  EXPECT_EQ(field->TextLength(), 3);
  // A field without atAlwaysBroadcast reports nothing while the user types.
  EXPECT_TRUE(recorder.heard.empty());
  // Selections through the window.
  field->SelectAll();
  EXPECT_EQ(field->SelectionLength(), 3);
  field->Deselect();
  EXPECT_EQ(field->SelectionLength(), 0);
  // The program's text is no change of the user's.
  Get<EditField>(1).SetText(GText("77"));
  field->SetText();
  EXPECT_EQ(Text(window), "77");
  EXPECT_FALSE(field->IsModified());
}

TEST_F(UITextEntryPeersTest, AlwaysBroadcastingFieldsReportEveryUpdate) {
  Type(always->Window(), "ab");
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{2, 0, false}, {2, 0, false}}));
  EXPECT_EQ(S(Get<EditField>(2).GetText()), "ab");
}

TEST_F(UITextEntryPeersTest, TheUsersFocusActivatesTheFieldButTheProgramsDoesNot) {
  field->SetFocus();
  EXPECT_EQ(GetFocus(), field->Window());
  EXPECT_FALSE(Get<EditField>(1).HasFocus());
  SetFocus(always->Window());
  EXPECT_TRUE(Get<EditField>(2).HasFocus());
  always->ReleaseFocus();
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(UITextEntryPeersTest, ANewAlignmentReCreatesTheFieldWithItsWholeText) {
  const std::string longText(300, '7');
  Type(field->Window(), longText);
  HWND before = field->Window();
  SetFocus(before);
  Get<EditField>(1).SetTextStyle(4020);  // right-aligned
  field->ApplyTextStyle();
  HWND after = field->Window();
  EXPECT_NE(after, before);
  EXPECT_FALSE(IsWindow(before));
  const auto style = static_cast<DWORD>(GetWindowLongA(after, GWL_STYLE));
  EXPECT_TRUE(style & ES_RIGHT);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_TRUE(IsWindowVisible(after));
  EXPECT_EQ(Text(after), longText);  // not cut to 255 characters
  EXPECT_EQ(GetFocus(), after);
  // The new window is the peer's: filter and notifications as before.
  SendMessageA(after, WM_KEYDOWN, VK_END, 0);
  Type(after, "x8");
  EXPECT_EQ(S(Get<EditField>(1).GetText()), longText + "8");
  // The same settings again change nothing.
  field->ApplyTextStyle();
  EXPECT_EQ(field->Window(), after);
}

TEST_F(UITextEntryPeersTest, SpinArrowsStepTheNumberAndPunctuationNeedsTheFilter) {
  HWND arrows = spin->UpDownWindow();
  ASSERT_NE(arrows, nullptr);
  RECT place{};
  GetWindowRect(arrows, &place);
  EXPECT_EQ(place.left, 10 + 80 - 16);
  SendMessageA(arrows, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 2));  // the up arrow
  SendMessageA(arrows, WM_LBUTTONUP, 0, MAKELPARAM(5, 2));
  EXPECT_EQ(Text(spin->Window()), "2.0");
  SendMessageA(arrows, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 17));  // the down arrow
  SendMessageA(arrows, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 17));
  EXPECT_EQ(Text(spin->Window()), "1.0");
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{3, 0, false}, {3, 0, false}, {3, 0, false}}));

  // Characters that share their codes with editing keys ('!' to '(' and
  // '.') are characters like any other: only the filter decides.
  spin->SelectAll();
  const int beeps = StandInBeepCount();
  Type(spin->Window(), "!(2.5");
  EXPECT_EQ(Text(spin->Window()), "2.5");
  EXPECT_EQ(StandInBeepCount(), beeps + 2);
}

TEST_F(UITextEntryPeersTest, TextAreasBreakLinesOnEnterAndMeasureTheirContent) {
  HWND window = text->Window();
  EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & ES_MULTILINE);
  EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & ES_AUTOHSCROLL);  // no word wrap
  EXPECT_TRUE(IsWindowVisible(window));
  Type(window, "one\rtwo\tthree\x1b");
  EXPECT_EQ(Text(window), "one\r\ntwothree");
  EXPECT_EQ(text->TextLength(), 13);
  const int32_t line = Get<EditText>(4).GetLineHeight();
  ASSERT_GT(line, 0);
  EXPECT_EQ(text->ContentHeight(), 2 * line);
  EXPECT_TRUE(Get<EditText>(4).IsModified());
  text->ScrollBy(0, line + 1);
  EXPECT_EQ(SendMessageA(window, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  text->SetTextBytes(std::string("bytes\0tail", 10));
  EXPECT_EQ(Text(window), "bytes");

  // An area that cannot be selected is read-only, with the arrow cursor.
  EXPECT_TRUE(GetWindowLongA(fixed->Window(), GWL_STYLE) & ES_READONLY);
  fixed->SetCursor();
  EXPECT_EQ(StandInCursorId(GetCursor()), 32512);
  text->SetCursor();
  EXPECT_EQ(StandInCursorId(GetCursor()), 32513);
}

TEST_F(UITextEntryPeersTest, ChoicesReportTypingAndChosenItemsAsChanges) {
  HWND combo = choice->Window();
  HWND edit = GetDlgItem(combo, kComboEditId);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(choice->GetCount(), 2);
  EXPECT_FALSE(choice->IsChanged());

  const int beeps = StandInBeepCount();
  Type(edit, "Bl-ue");
  EXPECT_EQ(S(choice->GetText()), "Blue");
  EXPECT_EQ(StandInBeepCount(), beeps + 1);
  EXPECT_TRUE(choice->IsChanged());
  EXPECT_EQ(S(Get<EditField>(5).GetText()), "Blue");
  EXPECT_EQ(recorder.heard.size(), 4u);
  EXPECT_EQ(recorder.heard.back(), (Heard{5, 0, false}));

  // Choosing from the dropped list: the item's text is the control's.
  recorder.heard.clear();
  choice->SetChanged(false);
  SendMessageA(combo, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  const int fieldHeight = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) + 6;
  SendMessageA(combo, WM_LBUTTONDOWN, 0, MAKELPARAM(5, fieldHeight + 1 + 16 + 2));
  EXPECT_EQ(choice->GetCurSel(), 1);
  EXPECT_EQ(S(choice->GetText()), "Green");
  EXPECT_EQ(S(Get<EditField>(5).GetText()), "Green");
  EXPECT_TRUE(choice->IsChanged());
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{5, 0, false}}));

  // Enter goes to the control's handler, never into the edit field.
  SendMessageA(edit, WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(Text(edit), "Green");
  choice->SelectAllText();
  EXPECT_EQ(choice->EditSelectionLength(), 5);
  choice->DeselectText();
  EXPECT_EQ(choice->EditSelectionLength(), 0);

  // Items from the program.
  choice->DeleteAll();
  choice->InsertItem(0, GText("Only"));
  EXPECT_EQ(choice->GetCurSel(), 0);
  choice->ReplaceItem(0, GText("Sole"));
  EXPECT_EQ(S(choice->GetText()), "Sole");
}

}  // namespace
