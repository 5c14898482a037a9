// The own-drawn push button window: clicks that end inside it reach its
// control, others do not; its face shows the default outline and the
// pressed look.
#include "ui/win32/UITextButtonWindow.h"

#include <gtest/gtest.h>

#include "ui/win32/UINativeDialog.h"

namespace {

struct Clicks : UINativeChildTarget {
  void OnNotify(WPARAM parameter) override {
    if (HIWORD(parameter) == 0) ++count;
  }
  int count = 0;
};

class UITextButtonWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StandInClearMessages();
    ASSERT_TRUE(UINativeDialog::RegisterWindowClass());
    ASSERT_TRUE(dialog.Create("Buttons", 100, 100, 200, 100));
    ShowWindow(dialog.Handle(), SW_SHOW);
    button = CreateTextButtonWindow(dialog.Handle(), "OK", RECT{20, 20, 100, 44}, 30, true, nullptr, false);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(dialog.AdoptChild(button, &clicks));
    EXPECT_FALSE(IsWindowVisible(button));  // made hidden and disabled
    EXPECT_FALSE(IsWindowEnabled(button));
    ShowWindow(button, SW_SHOW);
    EnableWindow(button, TRUE);
  }
  void TearDown() override {
    dialog.Destroy();
    UINativeDialog::UnregisterWindowClass();
    StandInClearMessages();
  }
  void Mouse(UINT message, int x, int y) { SendMessageA(button, message, 0, MAKELPARAM(x, y)); }
  COLORREF PixelAt(int x, int y) {
    HDC picture = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(200, 100, 1, 32, nullptr);
    SelectObject(picture, bitmap);
    StandInPaintWindow(dialog.Handle(), picture, 0, 0);
    const COLORREF pixel = GetPixel(picture, x, y);
    DeleteDC(picture);
    DeleteObject(bitmap);
    return pixel;
  }
  UINativeDialog dialog;
  Clicks clicks;
  HWND button = nullptr;
};

TEST_F(UITextButtonWindowTest, OnlyAClickEndingInsideReachesTheControl) {
  Mouse(WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(GetCapture(), button);
  Mouse(WM_LBUTTONUP, 6, 6);
  EXPECT_EQ(clicks.count, 1);
  EXPECT_EQ(GetCapture(), nullptr);
  // Left while held: released outside, nothing.
  Mouse(WM_LBUTTONDOWN, 5, 5);
  Mouse(WM_MOUSEMOVE, 200, 5);
  Mouse(WM_LBUTTONUP, 200, 5);
  EXPECT_EQ(clicks.count, 1);
  // Taken away by the system: nothing.
  Mouse(WM_LBUTTONDOWN, 5, 5);
  SendMessageA(button, WM_CANCELMODE, 0, 0);
  Mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(clicks.count, 1);
  // Disabled: no press at all.
  EnableWindow(button, FALSE);
  Mouse(WM_LBUTTONDOWN, 5, 5);
  Mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(clicks.count, 1);
}

TEST_F(UITextButtonWindowTest, TheFaceShowsTheDefaultOutlineAndThePressedLook) {
  EXPECT_EQ(PixelAt(20, 20), RGB(0, 0, 0));                           // the default button's outline
  EXPECT_EQ(PixelAt(21, 21), GetSysColor(COLOR_BTNHIGHLIGHT));        // raised
  EXPECT_EQ(PixelAt(25, 40), GetSysColor(COLOR_BTNFACE));
  Mouse(WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(PixelAt(21, 21), GetSysColor(COLOR_3DDKSHADOW));          // pressed while held inside
  Mouse(WM_MOUSEMOVE, 200, 5);
  EXPECT_EQ(PixelAt(21, 21), GetSysColor(COLOR_BTNHIGHLIGHT));        // not while outside
  Mouse(WM_LBUTTONUP, 200, 5);
  SendMessageA(button, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(PixelAt(21, 21), GetSysColor(COLOR_3DDKSHADOW));          // pushed by the program
  // A button that is not the default has no outline.
  HWND plain = CreateTextButtonWindow(dialog.Handle(), "Cancel", RECT{110, 20, 190, 44}, 31, false, nullptr, false);
  ShowWindow(plain, SW_SHOW);
  EXPECT_EQ(PixelAt(110, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
}

}  // namespace
