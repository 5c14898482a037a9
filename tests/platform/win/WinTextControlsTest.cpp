// The stand-in's text controls driven as a user drives them: typing and
// keys into edit fields, clicks and double clicks into lists, drop-down
// lists opened and chosen from, and what each tells its parent.
#include "platform/win/WinTextControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/WinClipboard.h"
#include "platform/win/WinControlDrawing.h"
#include "platform/win/WinStandIn.h"
#include "platform/win/Windows.h"
#include "tests/platform/win/WinTestRoot.h"

namespace {

// Controls report to their parent through WM_COMMAND, and these globals carry the reports from the
// window procedure to the test. Parent turns each one into a Heard, the control's id and its
// notification code, kept in order of arrival, so a test can compare a whole sequence with a list.
// No test here runs a message loop: a report is already in gHeard when the SendMessageA that
// caused it returns.
struct Heard {
  int id;
  WORD code;
  bool operator==(const Heard&) const = default;
};
std::vector<Heard> gHeard;
// The copies outlive the painting, so tests read only the ids, states and item window from them;
// the device context they name belongs to a paint that is over.
std::vector<DRAWITEMSTRUCT> gDrawn;

LRESULT Parent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The low word of wParam is the control's id and the high word the notification code. The
  // message still goes on to DefWindowProcA.
  if (message == WM_COMMAND) gHeard.push_back({LOWORD(wParam), HIWORD(wParam)});
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    gDrawn.push_back(*item);
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
    // TRUE tells the control that its parent has drawn the item.
    return TRUE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Each test gets a visible frame of its own with Parent as its procedure and empty records. Child
// puts a control into the frame; Type, Click and Text then work on it through messages and window
// texts, as a Windows program would.
class WinTextControlsTest : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    gHeard.clear();
    gDrawn.clear();
    StandInClearMessages();
    WNDCLASSA c{};
    c.lpfnWndProc = &Parent;
    c.lpszClassName = "TextControlsFrame";
    ASSERT_NE(RegisterClassA(&c), 0);
    frame = CreateWindowExA(0, "TextControlsFrame", "Frame", WS_VISIBLE, 10, 20, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override {
    // The frame goes before its class, since Windows does not unregister a class that still has a
    // window. Its child controls go with it, and the root goes last.
    DestroyWindow(frame);
    UnregisterClassA("TextControlsFrame", nullptr);
    StandInClearMessages();
    WinRootTest::TearDown();
  }
  // For a child window the menu parameter carries the control's id, the number that comes back in
  // Heard. Every control is 120 wide, which the dropped-width checks rely on.
  HWND Child(const char* cls, int id, DWORD style, int height = 20) {
    HWND child = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 120, height, frame,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    // Reports sent while the control was being made are dropped, and so are those of controls made
    // earlier: check these before calling Child again.
    gHeard.clear();
    return child;
  }
  static void Type(HWND window, const std::string& text) {
    // The cast keeps a character above 127 from being sign-extended into a huge wParam.
    for (char c : text) SendMessageA(window, WM_CHAR, static_cast<unsigned char>(c), 0);
  }
  static std::string Text(HWND window) {
    char buffer[256] = "";
    // Texts longer than 255 characters would come back cut, with the last byte kept for the
    // terminator.
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
  }
  // The position is relative to the control, not to the frame. Only the press is sent, with no
  // release after it, so the tests need controls that act on the press.
  static void Click(HWND window, int x, int y, UINT message = WM_LBUTTONDOWN) {
    SendMessageA(window, message, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  }
  HWND frame = nullptr;
};

TEST_F(WinTextControlsTest, OneLineEditsTakeTypingWithinTheirLimitAndReportEachChange) {
  HWND edit = Child("EDIT", 5, ES_AUTOHSCROLL);
  SendMessageA(edit, EM_LIMITTEXT, 4, 0);
  Type(edit, "ab\rcde");  // Enter adds nothing to one line; the fifth character passes the limit
  EXPECT_EQ(Text(edit), "abcd");
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  // Every change comes as an update, then a change; the refusal as EN_MAXTEXT.
  ASSERT_EQ(gHeard.size(), 9u);
  // The nine are two each for a, b, c and d, none for Enter and one for the refused e.
  EXPECT_EQ(gHeard[0], (Heard{5, EN_UPDATE}));
  EXPECT_EQ(gHeard[1], (Heard{5, EN_CHANGE}));
  EXPECT_EQ(gHeard.back(), (Heard{5, EN_MAXTEXT}));

  // Keys move the caret and delete; Backspace takes the character before it.
  SendMessageA(edit, WM_KEYDOWN, VK_HOME, 0);
  // From "abcd", Delete at the start leaves "bcd", and Backspace at the end then leaves "bc".
  SendMessageA(edit, WM_KEYDOWN, VK_DELETE, 0);
  SendMessageA(edit, WM_KEYDOWN, VK_END, 0);
  SendMessageA(edit, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(Text(edit), "bc");
  // Text set by the program is no user change; the selection runs to the end.
  SetWindowTextA(edit, "hello");
  EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  // An end of -1 stands for the end of the text, so the range reads back as 1 to 5 for "hello".
  SendMessageA(edit, EM_SETSEL, 1, -1);
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 5u);
  EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, 0, 0), 5);
  // A start of -1 takes the selection away.
  SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, end);

  // Read-only: the user's typing is refused with a beep.
  SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
  // Only the difference counts, as earlier refusals may have beeped too.
  const int beeps = StandInBeepCount();
  Type(edit, "x");
  EXPECT_EQ(Text(edit), "hello");
  EXPECT_EQ(StandInBeepCount(), beeps + 1);
  SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
  EXPECT_FALSE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
}

TEST_F(WinTextControlsTest, MultiLineEditsBreakLinesOnEnterAndAnswerLineQueries) {
  HWND edit = Child("EDIT", 6, ES_MULTILINE | ES_AUTOVSCROLL, 60);
  Type(edit, "first\rsecond line\r");
  EXPECT_EQ(Text(edit), "first\r\nsecond line\r\n");
  // The text ends in a line break, so an empty third line follows it and is counted.
  EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 1, 0), 7);
  // EM_LINELENGTH takes a character's index, not a line's number. Character 8 is inside "second
  // line", which has 11 characters.
  EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, 8, 0), 11);
  char line[32] = {};
  *reinterpret_cast<WORD*>(line) = 6;  // room for six characters
  // EM_GETLINE reads the room from the buffer's first word and adds no terminator, which is why
  // the string below is built with an explicit length.
  EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 6);
  EXPECT_EQ(std::string(line, 6), "second");
  // Backspace after a line break takes the whole break.
  SendMessageA(edit, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 2);
  // Scrolling moves the first visible line within the lines.
  EXPECT_TRUE(SendMessageA(edit, EM_LINESCROLL, 0, 5));
  EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  HWND single = Child("EDIT", 7, 0);
  EXPECT_FALSE(SendMessageA(single, EM_LINESCROLL, 0, 1));
}

TEST_F(WinTextControlsTest, EditsCutCopyAndPasteThroughTheClipboardButPasswordsStayHidden) {
  HWND edit = Child("EDIT", 5, 0);
  SetWindowTextA(edit, "one two");
  // The range 0 to 4 takes "one " with its space, which leaves "two"; pasted at 3, behind the last
  // letter, it gives "twoone ".
  SendMessageA(edit, EM_SETSEL, 0, 4);
  SendMessageA(edit, WM_CUT, 0, 0);
  EXPECT_EQ(Text(edit), "two");
  SendMessageA(edit, EM_SETSEL, 3, 3);
  SendMessageA(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(edit), "twoone ");
  // SetWindowTextA left the edit unmodified, so the flag comes from the cut and the paste.
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));

  HWND secret = Child("EDIT", 8, ES_PASSWORD);
  SetWindowTextA(secret, "hidden");
  // The whole password is selected, so the copy is refused because of the style and not for want
  // of a selection. The clipboard must still hold the "one " cut above.
  SendMessageA(secret, EM_SETSEL, 0, -1);
  SendMessageA(secret, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The handle belongs to the clipboard, so the text is read before CloseClipboard and not freed.
  const auto* held = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  ASSERT_NE(held, nullptr);
  EXPECT_STREQ(held, "one ");
  CloseClipboard();
}

TEST_F(WinTextControlsTest, ListsReportClicksAndDoubleClicksOnlyWithNotify) {
  HWND list = Child("LISTBOX", 9, LBS_NOTIFY | LBS_HASSTRINGS | LBS_USETABSTOPS | WS_VSCROLL, 100);
  for (const char* text : {"alpha", "gamma"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("beta")), 1);
  // With three items, 7 is past the end and the insertion is refused rather than moved to the end.
  EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 7, reinterpret_cast<LPARAM>("x")), LB_ERR);
  const int stops[] = {40, 80};
  EXPECT_TRUE(SendMessageA(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)));
  const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));

  // Items are stacked from the top at equal heights, so a y of height + 2 falls two pixels into
  // item 1.
  Click(list, 5, height + 2);  // beta
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), list);
  Click(list, 5, height + 2);  // the same item again: no change
  // The double click lands on gamma, which was not selected, so it reports the new selection
  // before the double click itself. The Up key then goes back to beta and reports one more change.
  Click(list, 5, 2 * height + 2, WM_LBUTTONDBLCLK);
  SendMessageA(list, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(gHeard, (std::vector<Heard>{{9, LBN_SETFOCUS}, {9, LBN_SELCHANGE}, {9, LBN_SELCHANGE}, {9, LBN_DBLCLK},
                                        {9, LBN_SELCHANGE}}));
  // Deleting the selected item leaves none selected; one before it moves it.
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
  SendMessageA(list, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), -1);

  HWND quiet = Child("LISTBOX", 10, LBS_HASSTRINGS, 100);
  SendMessageA(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  EXPECT_FALSE(SendMessageA(quiet, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)));  // no tab-stop style
  gHeard.clear();
  Click(quiet, 5, 2, WM_LBUTTONDBLCLK);
  // The double click still selects the item; without LBS_NOTIFY only the reports are missing.
  EXPECT_EQ(SendMessageA(quiet, LB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(gHeard.empty());
}

TEST_F(WinTextControlsTest, OwnerDrawnListsAskTheirParentToDrawEachItem) {
  HWND list = Child("LISTBOX", 11, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 100);
  for (const char* text : {"a", "b"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  SetFocus(list);
  UpdateWindow(list);
  // Exactly two requests, one for each item: selecting and focusing have drawn nothing before
  // UpdateWindow.
  ASSERT_EQ(gDrawn.size(), 2u);
  EXPECT_EQ(gDrawn[0].CtlType, ODT_LISTBOX);
  EXPECT_EQ(gDrawn[0].CtlID, 11u);
  EXPECT_EQ(gDrawn[0].itemState, 0u);
  EXPECT_EQ(gDrawn[1].itemID, 1u);
  // Only the selected item of the list with the focus has both states; the first item has neither.
  EXPECT_EQ(gDrawn[1].itemState, ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(gDrawn[1].hwndItem, list);
}

TEST_F(WinTextControlsTest, FocusRectanglesInvertEveryOtherPixelAndDrawnTwiceGoAway) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(10, 10, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  const RECT all{0, 0, 10, 10};
  FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
  // The right and bottom edges are not part of a rectangle, so the frame runs over columns and
  // rows 1 to 8.
  const RECT r{1, 1, 9, 9};
  EXPECT_TRUE(DrawFocusRect(dc, &r));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 3, 8), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 255, 255));  // the inside stays
  // Inverting the same pixels a second time restores them, which is how a focus rectangle is taken
  // away without a repaint.
  DrawFocusRect(dc, &r);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  EXPECT_FALSE(DrawFocusRect(dc, nullptr));
  // The context goes first, because a bitmap cannot be deleted while it is selected into one.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(WinTextControlsTest, DropDownListsOpenOnAClickAndReportTheChoiceWhenItEnds) {
  // The height of 170 given here covers the field and the dropped list together.
  HWND combo = Child("COMBOBOX", 12, CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL, 170);
  for (const char* text : {"A4", "Letter", "A3"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  // The window is as high as its field; the rest is the list's room.
  RECT r{};
  GetWindowRect(combo, &r);
  // The field is its item height plus 6 pixels, so the height of 14 set below gives a window of
  // 20.
  const int field = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) + 6;
  EXPECT_EQ(r.bottom - r.top, field);
  EXPECT_EQ(SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 14), 0);
  GetWindowRect(combo, &r);
  EXPECT_EQ(r.bottom - r.top, 20);
  EXPECT_EQ(SendMessageA(combo, CB_GETEDITSEL, 0, 0), CB_ERR);  // no edit field

  Click(combo, 5, 5);
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  const int item = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  GetWindowRect(combo, &r);
  // While dropped, the window covers its list too: the field's 20, three items and a border of one
  // pixel above and below them.
  EXPECT_EQ(r.bottom - r.top, 20 + 3 * item + 2);
  // Past the field's 20 and one pixel of border, two whole items and 2 pixels more lead into the
  // third item, index 2.
  Click(combo, 5, 20 + 1 + 2 * item + 2);  // A3
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  // The change comes before the confirmation and the closing. The focus is reported on the first
  // click only, so it is absent from the second round below.
  EXPECT_EQ(gHeard, (std::vector<Heard>{{12, CBN_SETFOCUS}, {12, CBN_DROPDOWN}, {12, CBN_SELCHANGE},
                                        {12, CBN_SELENDOK}, {12, CBN_CLOSEUP}}));
  EXPECT_EQ(Text(combo), "A3");
  // A click on the field while dropped cancels.
  gHeard.clear();
  Click(combo, 5, 5);
  Click(combo, 5, 5);
  EXPECT_EQ(gHeard, (std::vector<Heard>{{12, CBN_DROPDOWN}, {12, CBN_SELENDCANCEL}, {12, CBN_CLOSEUP}}));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);

  // The dropped width is never below the combo box's own.
  EXPECT_EQ(SendMessageA(combo, CB_SETDROPPEDWIDTH, 50, 0), 120);
  EXPECT_EQ(SendMessageA(combo, CB_SETDROPPEDWIDTH, 200, 0), 200);
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDWIDTH, 0, 0), 200);
  EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("A5")), 0);
  // A3 was at 2 and moves to 3 because the new item went in before it.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 3, 0), 3);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), -1);
}

TEST_F(WinTextControlsTest, DropDownCombosTypeIntoTheirEditFieldAndReportEditChanges) {
  HWND combo = Child("COMBOBOX", 13, CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_HASSTRINGS, 170);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("100"));
  // The edit field is a child of the combo box, so its reports go there first; the frame sees them
  // as the combo box's own codes under id 13.
  HWND edit = GetDlgItem(combo, kComboEditId);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_AUTOHSCROLL);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Text(edit), "100");
  EXPECT_TRUE(gHeard.empty());  // the program's choice reports nothing

  // The start is in the low word and the end in the high word. The range 1 to 3 covers both zeros
  // of "100", so typing 5 leaves "15".
  SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
  EXPECT_EQ(SendMessageA(combo, CB_GETEDITSEL, 0, 0), MAKELPARAM(1, 3));
  Type(edit, "5");
  EXPECT_EQ(Text(combo), "15");
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);  // typed text selects no item
  // Replacing the selection with a character counts as one change, not as a deletion and an
  // insertion.
  EXPECT_EQ(gHeard, (std::vector<Heard>{{13, CBN_EDITUPDATE}, {13, CBN_EDITCHANGE}}));
  // A start of -1 takes the selection away.
  SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0xFFFF, 0));
  const auto sel = static_cast<uintptr_t>(SendMessageA(combo, CB_GETEDITSEL, 0, 0));
  EXPECT_EQ(LOWORD(sel), HIWORD(sel));
  // The focus given to the combo box goes to its edit field.
  SetFocus(combo);
  EXPECT_EQ(GetFocus(), edit);
}

}  // namespace
