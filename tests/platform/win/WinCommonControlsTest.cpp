// The stand-in's painting, scroll bars and common controls, driven through
// their messages as the system's would be, and checked on their pixels.
#include "platform/win/WinCommonControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Windows.h"

namespace {

// What the parent was told: the message, the code (a scroll code or a
// notification code) and the position.
struct Told {
  UINT message;
  int code;
  int position;
  bool operator==(const Told&) const = default;
};
std::vector<Told> gTold;
bool gRefuse = false;
int gPaints = 0;

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      gTold.push_back({message, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam))});
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      const int position = header->code == UDN_DELTAPOS ? reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta : 0;
      gTold.push_back({message, header->code, position});
      return gRefuse ? 1 : 0;
    }
    case WM_PAINT: ++gPaints; break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class WinCommonControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTold.clear();
    gRefuse = false;
    gPaints = 0;
    StandInClearMessages();
    WNDCLASSA c{};
    c.lpfnWndProc = &ParentProc;
    c.lpszClassName = "ControlsParent";
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
    ASSERT_NE(RegisterClassA(&c), 0);
    parent = CreateWindowExA(0, "ControlsParent", "Parent", WS_CAPTION, 100, 100, 306, 225, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent);
    UnregisterClassA("ControlsParent", nullptr);
    if (picture) DeleteDC(picture);
    if (bitmap) DeleteObject(bitmap);
    StandInClearMessages();
  }
  HWND Control(const char* className, DWORD style, int x, int y, int width, int height) {
    return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(40)), nullptr, nullptr);
  }
  // The parent and its children as the user would see them.
  COLORREF PixelAt(int x, int y) {
    if (!picture) {
      RECT client;
      GetClientRect(parent, &client);
      picture = CreateCompatibleDC(nullptr);
      bitmap = CreateBitmap(client.right, client.bottom, 1, 32, nullptr);
      SelectObject(picture, bitmap);
    }
    EXPECT_TRUE(StandInPaintWindow(parent, picture, 0, 0));
    return GetPixel(picture, x, y);
  }
  HWND parent = nullptr;
  HDC picture = nullptr;
  HBITMAP bitmap = nullptr;
};

TEST_F(WinCommonControlsTest, InvalidWindowsArePaintedWhenNothingElseWaits) {
  RECT client;
  GetClientRect(parent, &client);
  EXPECT_EQ(client.right, 300);  // the dialog frame's 3 pixels on each side
  EXPECT_EQ(client.bottom, 200);  // and the 19-pixel caption
  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));  // hidden: nothing to paint
  ShowWindow(parent, SW_SHOW);
  PostMessageA(parent, WM_USER, 0, 0);
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER);  // posted messages come first
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_PAINT);
  EXPECT_EQ(msg.hwnd, parent);
  DispatchMessageA(&msg);
  EXPECT_EQ(gPaints, 1);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);  // validated
  EXPECT_EQ(PixelAt(5, 5), GetSysColor(COLOR_BTNFACE));  // the class background
}

LRESULT LazyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return message == WM_PAINT ? 0 : DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(WinCommonControlsTest, AnUnansweredPaintIsHandedOutOnce) {
  WNDCLASSA c{};
  c.lpfnWndProc = &LazyProc;
  c.lpszClassName = "LazyPainter";
  ASSERT_NE(RegisterClassA(&c), 0);
  HWND lazy = CreateWindowExA(0, "LazyPainter", "", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  MSG msg{};
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_PAINT);
  DispatchMessageA(&msg);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
  DestroyWindow(lazy);
  UnregisterClassA("LazyPainter", nullptr);
}

TEST_F(WinCommonControlsTest, ProgressBarsShowTheirPosition) {
  ShowWindow(parent, SW_SHOW);
  HWND bar = Control("msctls_progress32", PBS_SMOOTH, 10, 10, 102, 20);
  SendMessageA(bar, PBM_SETRANGE32, 0, 200);
  EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 100, 0), 0);
  EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 500, 0), 100);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 200);  // held inside the range
  SendMessageA(bar, PBM_SETPOS, 100, 0);
  EXPECT_EQ(PixelAt(10 + 30, 20), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(PixelAt(10 + 80, 20), GetSysColor(COLOR_BTNFACE));
  // Stepping past the end starts again.
  SendMessageA(bar, PBM_SETSTEP, 150, 0);
  SendMessageA(bar, PBM_STEPIT, 0, 0);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 50);
  EXPECT_EQ(PixelAt(10 + 30, 20), GetSysColor(COLOR_BTNFACE));

  // A vertical bar fills from the bottom.
  HWND tall = Control("msctls_progress32", PBS_SMOOTH | PBS_VERTICAL, 200, 10, 20, 102);
  SendMessageA(tall, PBM_SETPOS, 50, 0);
  EXPECT_EQ(PixelAt(210, 100), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(PixelAt(210, 20), GetSysColor(COLOR_BTNFACE));
  // A hidden bar leaves the parent's background.
  ShowWindow(tall, SW_HIDE);
  EXPECT_EQ(PixelAt(210, 100), GetSysColor(COLOR_BTNFACE));
}

TEST_F(WinCommonControlsTest, ScrollBarsReportWhatWasPressedAndLeaveTheMoveToTheParent) {
  ShowWindow(parent, SW_SHOW);
  // 17 wide, 117 high: arrows of 17, a track of 83 and a thumb of 17.
  HWND bar = Control("SCROLLBAR", SBS_VERT, 10, 10, 17, 117);
  SendMessageA(bar, SBM_SETRANGE, 0, 66);
  EXPECT_EQ(SendMessageA(bar, SBM_SETPOS, 99, TRUE), 0);
  EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 66);
  SendMessageA(bar, SBM_SETPOS, 0, TRUE);

  SendMessageA(bar, WM_LBUTTONDOWN, 0, At(8, 110));  // the down arrow
  SendMessageA(bar, WM_LBUTTONUP, 0, At(8, 110));
  SendMessageA(bar, WM_LBUTTONDOWN, 0, At(8, 80));  // the track under the thumb
  SendMessageA(bar, WM_LBUTTONUP, 0, At(8, 80));
  const std::vector<Told> expected = {{WM_VSCROLL, SB_LINEDOWN, 0},
                                      {WM_VSCROLL, SB_ENDSCROLL, 0},
                                      {WM_VSCROLL, SB_PAGEDOWN, 0},
                                      {WM_VSCROLL, SB_ENDSCROLL, 0}};
  EXPECT_EQ(gTold, expected);
  EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 0);  // the parent moves it, not the bar

  // Dragging the thumb (at 17..34) half way down the track.
  gTold.clear();
  SendMessageA(bar, WM_LBUTTONDOWN, 0, At(8, 20));
  EXPECT_EQ(GetCapture(), bar);
  SendMessageA(bar, WM_MOUSEMOVE, 0, At(8, 20 + 33));
  SendMessageA(bar, WM_LBUTTONUP, 0, At(8, 20 + 33));
  EXPECT_EQ(GetCapture(), nullptr);
  const std::vector<Told> dragged = {
      {WM_VSCROLL, SB_THUMBTRACK, 33}, {WM_VSCROLL, SB_THUMBPOSITION, 33}, {WM_VSCROLL, SB_ENDSCROLL, 0}};
  EXPECT_EQ(gTold, dragged);

  // The thumb is drawn where the position puts it.
  SendMessageA(bar, SBM_SETPOS, 66, TRUE);
  EXPECT_EQ(PixelAt(10 + 8, 10 + 90), GetSysColor(COLOR_BTNFACE));  // thumb at 83..100
  EXPECT_NE(PixelAt(10 + 8, 10 + 30), GetSysColor(COLOR_BTNFACE));  // the track's checker

  // A disabled bar takes no clicks; a horizontal one reports WM_HSCROLL.
  gTold.clear();
  EnableWindow(bar, FALSE);
  SendMessageA(bar, WM_LBUTTONDOWN, 0, At(8, 110));
  EXPECT_TRUE(gTold.empty());
  HWND across = Control("SCROLLBAR", SBS_HORZ, 40, 150, 117, 17);
  SendMessageA(across, SBM_SETRANGE, 0, 10);
  SendMessageA(across, WM_LBUTTONDOWN, 0, At(3, 8));
  EXPECT_EQ(gTold.front(), (Told{WM_HSCROLL, SB_LINEUP, 0}));
}

TEST_F(WinCommonControlsTest, TabControlsAskTheirParentBeforeChangingPages) {
  ShowWindow(parent, SW_SHOW);
  HWND tabs = Control("SysTabControl32", TCS_FOCUSNEVER, 0, 0, 300, 150);
  char first[] = "General", second[] = "Colour", third[] = "Fonts";
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  for (char* text : {first, second, third}) {
    item.pszText = text;
    SendMessageA(tabs, TCM_INSERTITEMA, SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
  }
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);  // the first tab is chosen
  RECT r;
  ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));

  gRefuse = true;
  SendMessageA(tabs, WM_LBUTTONDOWN, 0, At(r.left + 3, r.top + 3));
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
  gRefuse = false;
  SendMessageA(tabs, WM_LBUTTONDOWN, 0, At(r.left + 3, r.top + 3));
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
  const std::vector<Told> expected = {
      {WM_NOTIFY, TCN_SELCHANGING, 0}, {WM_NOTIFY, TCN_SELCHANGING, 0}, {WM_NOTIFY, TCN_SELCHANGE, 0}};
  EXPECT_EQ(gTold, expected);
  EXPECT_EQ(GetFocus(), nullptr);  // TCS_FOCUSNEVER

  // The program's choice is not told; a text is cut to the buffer.
  gTold.clear();
  EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 2, 0), 1);
  EXPECT_TRUE(gTold.empty());
  char buffer[4];
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(buffer, "Gen");
  EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEMA, 3, reinterpret_cast<LPARAM>(&item)));

  // The chosen tab stands out above the row: its top edge is drawn two
  // pixels higher than the others'.
  ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(PixelAt(r.left + 5, r.top - 2), GetSysColor(COLOR_BTNHIGHLIGHT));
  ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(PixelAt(r.left + 5, r.top - 2), GetSysColor(COLOR_BTNFACE));

  // Deleting the chosen tab leaves none chosen; one before it moves it.
  SendMessageA(tabs, TCM_DELETEITEM, 0, 0);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
  SendMessageA(tabs, TCM_DELETEITEM, 1, 0);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), -1);
}

TEST_F(WinCommonControlsTest, UpDownControlsStepThroughTheirParentAndTheirBuddy) {
  ShowWindow(parent, SW_SHOW);
  HWND edit = Control("EDIT", 0, 10, 10, 80, 20);
  InitCommonControls();
  EXPECT_GE(StandInCommonControlsStarts(), 1);
  HWND upDown = CreateUpDownControl(WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 16, 20,
                                    parent, 41, nullptr, edit, 2, -2, 0);
  ASSERT_NE(upDown, nullptr);
  RECT r;
  GetWindowRect(upDown, &r);
  EXPECT_EQ(r.left, 10 + 80 - 16);  // at the buddy's right edge
  GetWindowRect(edit, &r);
  EXPECT_EQ(r.right - r.left, 80 - 16);  // which gave it the room
  EXPECT_EQ(SendMessageA(upDown, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit));

  SendMessageA(upDown, WM_LBUTTONDOWN, 0, At(8, 3));  // the up arrow
  SendMessageA(upDown, WM_LBUTTONUP, 0, At(8, 3));
  const std::vector<Told> expected = {
      {WM_NOTIFY, UDN_DELTAPOS, 1}, {WM_VSCROLL, SB_THUMBPOSITION, 1}, {WM_VSCROLL, SB_ENDSCROLL, 1}};
  EXPECT_EQ(gTold, expected);
  EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, 0), 1);

  // The buddy's Up key steps too, and past the top it wraps.
  SendMessageA(edit, WM_KEYDOWN, VK_UP, 0);
  SendMessageA(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, 0), -2);
  // A parent that refuses the step keeps the position.
  gRefuse = true;
  SendMessageA(upDown, WM_LBUTTONDOWN, 0, At(8, 16));
  SendMessageA(upDown, WM_LBUTTONUP, 0, At(8, 16));
  EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, 0), -2);
  gRefuse = false;
  gTold.clear();
  SendMessageA(upDown, WM_LBUTTONDOWN, 0, At(8, 16));  // the down arrow
  EXPECT_EQ(gTold.front(), (Told{WM_NOTIFY, UDN_DELTAPOS, -1}));
  EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, 0), 2);  // wrapped to the top
  SendMessageA(upDown, WM_LBUTTONUP, 0, At(8, 16));

  // Other keys still reach the edit; destroying the control frees the buddy.
  SendMessageA(edit, WM_CHAR, 'x', 0);
  char text[8];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "x");
  DestroyWindow(upDown);
  SendMessageA(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), GetWindowLongPtrA(Control("EDIT", 0, 0, 0, 5, 5), GWLP_WNDPROC));
}

}  // namespace
