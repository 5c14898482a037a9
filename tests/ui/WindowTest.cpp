// Top-level windows: built from their definitions with the language's
// scale, their layer, style and size limits, driven through the messages of
// their native window as the user would.
#include "ui/toolkit/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/system/GPrefs.h"
#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/win32/UIModalLoop.h"
#include "ui/win32/UINativeState.h"

namespace {

constexpr int32_t kEnglish = 0x656E5553;
constexpr int32_t kWindowId = 3100;

// A view that counts the presses routed to it.
class PressCounter : public UIViewObject {
 public:
  PressCounter() : UIViewObject(kClassView, 77) {}
  void HandleClick() override { ++presses; }
  int presses = 0;
};

// A controller that may refuse to let its window close.
class Controller : public UIHandler {
 public:
  explicit Controller(bool allow) : UIHandler(nullptr), allow(allow) {}
  bool AllowClose(UIHandler*) override {
    ++asked;
    return allow;
  }
  bool allow;
  int asked = 0;
};

class WindowTest : public StartedToolkit {
 protected:
  void SetUp() override {
    StartedToolkit::SetUp();
    StandInClearMessages();
  }
  void TearDown() override {
    StandInClearMessages();
    StartedToolkit::TearDown();
  }

  // A window of the tags (frame 100, 100, 400, 300 unless they give one),
  // built as the dialogs build theirs, under the handler.
  Window* Make(std::vector<int32_t> tags, UIHandler* controller = nullptr) {
    std::vector<int32_t> words{kClassWindow, kWindowId, kEnglish};
    words.insert(words.end(), tags.begin(), tags.end());
    words.push_back(0);
    RegisterDefinition(words.data(), static_cast<int32_t>(words.size()), nullptr);
    std::string error;
    UIViewObject* root = CreateViewTreeFromDefinition(kWindowId, nullptr, nullptr, error);
    EXPECT_TRUE(root) << error;
    auto* window = dynamic_cast<Window*>(root);
    EXPECT_TRUE(window);
    if (window && controller) window->GetHandler().SetParentHandler(controller);
    return window;
  }

  static COLORREF PixelAt(HWND window, int x, int y) {
    HDC picture = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(600, 400, 1, 32, nullptr);
    SelectObject(picture, bitmap);
    StandInPaintWindow(window, picture, 0, 0);
    const COLORREF pixel = GetPixel(picture, x, y);
    DeleteDC(picture);
    DeleteObject(bitmap);
    return pixel;
  }
};

TEST_F(WindowTest, TheLanguageScaleSizesTheClientAreaAndTheTrackingLimits) {
  SetWindowScale(GText("enUS"), kWindowId, 120, 110);
  std::unique_ptr<Window> window(Make({30, 4, 100, 100, 400, 300, 50, 2, 200, 100, 51, 2, 500, 400}));
  HWND native = window->NativeHandles().native;
  ASSERT_NE(native, nullptr);
  RECT client{};
  GetClientRect(native, &client);
  EXPECT_EQ(client.right, 480);
  EXPECT_EQ(client.bottom, 330);
  EXPECT_EQ(window->GetWidth(), 480);
  EXPECT_EQ(window->GetHeight(), 330);
  EXPECT_EQ(window->GetX(), 0);  // its views lie in client coordinates
  MINMAXINFO limits{};
  SendMessageA(native, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 240);
  EXPECT_EQ(limits.ptMinTrackSize.y, 110);
  EXPECT_EQ(limits.ptMaxTrackSize.x, 600);
  EXPECT_EQ(limits.ptMaxTrackSize.y, 440);
  // The window's outer corner stands where the frame asked, scaled; the
  // screen frame is the client area's.
  RECT outer{};
  GetWindowRect(native, &outer);
  EXPECT_EQ(outer.left, 120);
  EXPECT_EQ(outer.top, 110);
  POINT origin{0, 0};
  ClientToScreen(native, &origin);
  EXPECT_EQ(window->GetScreenFrame().left, origin.x);
  EXPECT_EQ(window->GetScreenFrame().bottom, origin.y + 330);
  // Created hidden: nothing shows until its controller shows it.
  EXPECT_FALSE(IsWindowVisible(native));
  EXPECT_EQ(window->GetVisibleState(), kStateOff);
  EXPECT_EQ(window->GetEnabledState(), kStateInEffect);
}

TEST_F(WindowTest, TheLayerChoosesTheKindOfNativeWindow) {
  struct Case {
    std::vector<int32_t> tags;
    uint32_t layerBits;
    DWORD exStyle;
  };
  const Case cases[] = {
      {{}, kWindowRegular, 0},
      {{48, 1, 1}, kWindowRegular, 0},
      {{48, 1, 2}, kWindowFloating, WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> tags{30, 4, 100, 100, 400, 300};
    tags.insert(tags.end(), c.tags.begin(), c.tags.end());
    std::unique_ptr<Window> window(Make(tags));
    EXPECT_EQ(window->GetAttributes() & 0xE0000000, c.layerBits);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(window->NativeHandles().native, GWL_EXSTYLE)), c.exStyle);
  }
  // The styles no operation reads leave the window as it is.
  std::unique_ptr<Window> plain(Make({}));
  std::unique_ptr<Window> styled(Make({49, 1, 1 | 4}));
  EXPECT_EQ(GetWindowLongPtrA(plain->NativeHandles().native, GWL_STYLE),
            GetWindowLongPtrA(styled->NativeHandles().native, GWL_STYLE));
  std::unique_ptr<Window> resizable(Make({49, 1, 2}));
  EXPECT_TRUE(GetWindowLongPtrA(resizable->NativeHandles().native, GWL_STYLE) & WS_THICKFRAME);
}

TEST_F(WindowTest, ShowingTwiceOnlyBringsTheWindowToTheFront) {
  std::unique_ptr<Window> window(Make({30, 4, 100, 100, 200, 100}));
  auto* child = new PressCounter();
  window->AddChild(child);
  window->Activate();
  window->Show();
  HWND native = window->NativeHandles().native;
  EXPECT_TRUE(IsWindowVisible(native));
  EXPECT_TRUE(window->IsVisible());
  EXPECT_TRUE(child->IsVisible());
  window->Show();
  EXPECT_TRUE(IsWindowVisible(native));
  // Hidden: the native window goes and the window is no longer active.
  window->Hide();
  EXPECT_FALSE(IsWindowVisible(native));
  EXPECT_FALSE(child->IsVisible());
  EXPECT_EQ(window->GetActiveState(), kStateOff);
  // The system hiding and showing it is followed.
  window->Show();
  ShowWindow(native, SW_HIDE);
  EXPECT_FALSE(window->IsVisible());
  ShowWindow(native, SW_SHOW);
  EXPECT_TRUE(window->IsVisible());
}

TEST_F(WindowTest, ADisabledWindowTakesPressesWithoutRoutingThem) {
  for (bool disabled : {false, true}) {
    std::unique_ptr<Window> window(Make(disabled ? std::vector<int32_t>{34, 1, 1} : std::vector<int32_t>{}));
    auto* child = new PressCounter();
    window->AddChild(child);
    child->MoveBy(10, 10);
    child->ResizeBy(50, 50);
    window->Show();
    EXPECT_EQ(window->GetEnabledState(), disabled ? kStateOff : kStateInEffect);
    HWND native = window->NativeHandles().native;
    SendMessageA(native, WM_LBUTTONDOWN, 0, MAKELPARAM(20, 20));
    SendMessageA(native, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(child->presses, disabled ? 0 : 1);
  }
}

TEST_F(WindowTest, WithoutEraseOnUpdateTheBackgroundIsNotPainted) {
  for (bool erase : {true, false}) {
    std::unique_ptr<Window> window(Make(erase ? std::vector<int32_t>{} : std::vector<int32_t>{49, 1, 8}));
    window->Show();
    HWND native = window->NativeHandles().native;
    EXPECT_EQ((window->GetAttributes() & kWindowEraseBackground) != 0, erase);
    EXPECT_EQ(PixelAt(native, 50, 5) == GetSysColor(COLOR_BTNFACE), erase);
  }
}

TEST_F(WindowTest, TheCloseCommandClosesOnlyWhenTheControllerAgrees) {
  Controller refusing(false);
  Window* window = Make({}, &refusing);
  window->Show();
  bool enabled = false, marked = false;
  window->GetHandler().FindCommandStatus(kCommandClose, enabled, marked);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(window->GetHandler().ObeyCommand(kCommandClose, nullptr));
  EXPECT_EQ(refusing.asked, 1);
  HWND native = window->NativeHandles().native;
  EXPECT_TRUE(IsWindow(native));
  // The close box of a window that is not modal asks the same.
  SendMessageA(native, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(refusing.asked, 2);
  EXPECT_TRUE(IsWindow(native));
  delete window;
  EXPECT_FALSE(IsWindow(native));

  Controller agreeing(true);
  window = Make({}, &agreeing);
  native = window->NativeHandles().native;
  const int before = StandInLiveWindows();
  SendMessageA(native, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(agreeing.asked, 1);
  EXPECT_FALSE(IsWindow(native));  // the window deleted itself
  EXPECT_EQ(StandInLiveWindows(), before - 1);
}

TEST_F(WindowTest, ADialogClosesItsOwnWindowThroughTheCloseBoxAndKeepsItsPlace) {
  const int32_t words[] = {kClassWindow, kWindowId, kEnglish, 30, 4, 100, 100, 200, 100, 0};
  RegisterDefinition(words, nullptr);
  InitPrefsStores(GText("Dorvane"));
  UIDialog dialog(kWindowId, 0);
  dialog.Show();
  ASSERT_TRUE(dialog.HasWindow());
  auto* window = dynamic_cast<Window*>(dialog.GetRootView());
  ASSERT_NE(window, nullptr);
  HWND native = window->NativeHandles().native;
  EXPECT_TRUE(IsWindowVisible(native));
  // The user moves it, then closes it.
  window->MoveToScreenPoint(POINT{300, 200});
  SendMessageA(native, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_FALSE(IsWindow(native));
  // Shown again, it stands where it was.
  dialog.Show();
  window = dynamic_cast<Window*>(dialog.GetRootView());
  ASSERT_NE(window, nullptr);
  POINT origin{0, 0};
  ClientToScreen(window->NativeHandles().native, &origin);
  EXPECT_EQ(origin.x, 300);
  EXPECT_EQ(origin.y, 200);
  dialog.Close();
}

TEST_F(WindowTest, TheUserResizingTheWindowResizesItsViews) {
  std::unique_ptr<Window> window(Make({30, 4, 100, 100, 200, 100}));
  auto* child = new PressCounter();
  window->AddChild(child);
  child->ResizeBy(200, 100);
  child->SetBindings(0x01010101);
  window->Show();
  HWND native = window->NativeHandles().native;
  RECT outer{};
  GetWindowRect(native, &outer);
  SetWindowPos(native, nullptr, 0, 0, outer.right - outer.left + 40, outer.bottom - outer.top + 20,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(window->GetWidth(), 240);
  EXPECT_EQ(window->GetHeight(), 120);
  EXPECT_EQ(child->GetWidth(), 240);  // bound on both sides, it grows
  int32_t w = 0, h = 0;
  window->GetImageSize(w, h);
  EXPECT_EQ(w, 240);
  // Placed by code: the client area takes the screen rectangle.
  window->SetScreenFrame(UIRect16{50, 60, 350, 260});
  RECT client{};
  GetClientRect(native, &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
  POINT origin{0, 0};
  window->LocalToScreen(origin);
  EXPECT_EQ(origin.x, 50);
  EXPECT_EQ(origin.y, 60);
  // A child of automatic size fills it with its border outside.
  auto* filler = new PressCounter();
  window->AddChild(filler);
  window->FitChild(filler, true, true);
  EXPECT_EQ(filler->GetX(), -1);
  EXPECT_EQ(filler->GetY(), -1);
  EXPECT_EQ(filler->GetWidth(), 302);
  EXPECT_EQ(filler->GetHeight(), 202);
}

TEST_F(WindowTest, CentringAndTheNativeParentOfNewPeers) {
  std::unique_ptr<Window> window(Make({30, 4, 0, 0, 400, 300}));
  CenterWindowInWorkArea(*window);
  HWND native = window->NativeHandles().native;
  RECT outer{};
  GetWindowRect(native, &outer);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
  EXPECT_EQ(outer.left, (work.right - work.left - outerWidth) / 2);
  EXPECT_EQ(outer.top, (work.bottom - work.top - outerHeight) / 3);
  EXPECT_EQ(window->GetScreenX(), window->GetScreenFrame().left);

  auto* child = new PressCounter();
  window->AddChild(child);
  SetActiveWindowRecord(nullptr, false);
  RecordActiveWindow(child);
  EXPECT_EQ(GetActiveWindowHandle(), native);
  EXPECT_FALSE(IsActiveWindowModal());
  RecordActiveWindow(nullptr);  // nothing
  EXPECT_EQ(GetActiveWindowHandle(), native);
  EXPECT_EQ(GetRootView(child), window.get());
  EXPECT_EQ(GetRootView(nullptr), nullptr);
}

TEST_F(WindowTest, TheTitleIsTheNativeWindowsText) {
  std::unique_ptr<Window> window(Make({2, 1, 12}));  // the toolkit's "Cancel"
  EXPECT_EQ(window->GetText(), GText("Cancel"));
  window->SetText(GText("Layers"));
  char buffer[32] = {};
  GetWindowTextA(window->NativeHandles().native, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Layers");
  EXPECT_EQ(window->GetText(), GText("Layers"));
}

}  // namespace

TEST_F(WindowTest, DrawingOutsideAPaintBorrowsTheWindowsContextUntilTheLastEnd) {
  std::unique_ptr<Window> window(Make({}));
  window->Show();
  HWND native = window->NativeHandles().native;
  ASSERT_NE(native, nullptr);
  UpdateWindow(native);
  ASSERT_EQ(GetPaintDC(), nullptr);

  BeginWindowDrawing(*window);
  HDC lent = GetPaintDC();
  ASSERT_NE(lent, nullptr);
  // The lent context is the window's own.
  HDC own = GetDC(native);
  EXPECT_EQ(lent, own);
  ReleaseDC(native, own);

  // A nested loan for a view of the window keeps the context until the
  // last end.
  View child(kClassView, 0);
  window->AddChild(&child);
  BeginViewDrawing(child);
  EXPECT_EQ(GetPaintDC(), lent);
  EndWindowDrawing();
  EXPECT_EQ(GetPaintDC(), lent);
  EndWindowDrawing();
  EXPECT_EQ(GetPaintDC(), nullptr);
  window->RemoveChild(&child);

  // During a paint the paint's context stays current and nothing is lent.
  HDC paint = CreateCompatibleDC(nullptr);
  SetPaintDC(paint);
  BeginWindowDrawing(*window);
  EXPECT_EQ(GetPaintDC(), paint);
  EndWindowDrawing();
  EXPECT_EQ(GetPaintDC(), paint);
  SetPaintDC(nullptr);
  DeleteDC(paint);
}

TEST_F(WindowTest, ScrollingAnAreaMovesItsPixelsWithinTheViewAndInvalidatesWhatItUncovers) {
  std::unique_ptr<Window> window(Make({30, 4, 0, 0, 400, 300}));
  window->Show();
  HWND native = window->NativeHandles().native;
  ASSERT_NE(native, nullptr);
  View pane(kClassView, 0);
  pane.MoveBy(100, 50);
  pane.ResizeBy(100 - pane.GetWidth(), 100 - pane.GetHeight());
  window->AddChild(&pane);
  auto pixel = [native](int x, int y) {
    HDC dc = GetDC(native);
    const COLORREF value = GetPixel(dc, x, y);
    ReleaseDC(native, dc);
    return value;
  };
  // A red band across the window at rows 120 to 129, nothing left to paint.
  auto paintBand = [&] {
    UpdateWindow(native);
    HDC surface = GetDC(native);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT band{0, 120, 400, 130};
    FillRect(surface, &band, red);
    DeleteObject(red);
    ReleaseDC(native, surface);
    ValidateRect(native, nullptr);
  };
  auto invalid = [native] {
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(native, &update, FALSE));
    return std::vector<LONG>({update.left, update.top, update.right, update.bottom});
  };

  // The whole pane scrolled by 40 down its content: its pixels move 40 up,
  // and the 40 rows at its bottom wait for the next paint.
  paintBand();
  ScrollWindowArea(pane, UIRect16{100, 50, 200, 150}, 0, 40);
  EXPECT_EQ(pixel(150, 85), RGB(255, 0, 0));
  EXPECT_NE(pixel(150, 105), RGB(255, 0, 0));
  // Outside the pane nothing moved.
  EXPECT_EQ(pixel(50, 125), RGB(255, 0, 0));
  EXPECT_NE(pixel(50, 85), RGB(255, 0, 0));
  EXPECT_EQ(invalid(), std::vector<LONG>({100, 110, 200, 150}));

  // A part of the pane scrolled 20 to the left: the band's pixels move 20
  // right and may cover the pane beyond the part; only the part's own
  // uncovered columns are painted anew.
  paintBand();
  HDC surface = GetDC(native);
  SetPixel(surface, 170, 125, RGB(0, 0, 255));
  ReleaseDC(native, surface);
  ScrollWindowArea(pane, UIRect16{120, 60, 180, 140}, -20, 0);
  EXPECT_EQ(pixel(190, 125), RGB(0, 0, 255));
  EXPECT_EQ(pixel(170, 125), RGB(255, 0, 0));
  EXPECT_EQ(invalid(), std::vector<LONG>({120, 60, 140, 140}));
  window->RemoveChild(&pane);
}
