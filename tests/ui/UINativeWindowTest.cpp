// The toolkit's native top-level windows: made by layer through the bound
// host, and their messages turned into calls of the toolkit window (played
// here by a recording client).
#include "ui/win32/UINativeWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostViews.h"
#include "platform/win/WinCommonControls.h"
#include "ui/win32/UIModalLoop.h"
#include "ui/win32/UINativeState.h"

ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  if (handshakeVersion != kHandshakeVersionV0200) return false;
  data->extensionName = ASAtomFromString("KWEL_NativeWindowTest");
  return true;
}

namespace {

// A child control that records its notifications and what the window
// procedure recorded while it ran.
struct RecordingTarget : UINativeChildTarget {
  void OnNotify(WPARAM parameter) override {
    parameters.push_back(parameter);
    HWND control = nullptr;
    WPARAM w = 0;
    LPARAM l = 0;
    GetCurrentNativeMessage(recorded, control, w, l);
  }
  std::vector<WPARAM> parameters;
  UINT recorded = 0;
};

// The toolkit window's part, recorded.
class RecordingClient : public UINativeWindowClient {
 public:
  explicit RecordingClient(uint32_t attributes) : attributes(attributes) {}
  ~RecordingClient() override { NativeWindow::Destroy(*this); }
  UINativeWindowHandles& NativeHandles() override { return handles; }
  uint32_t GetWindowAttributes() const override { return attributes; }
  void GetWindowFrame(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const override {
    x = 50, y = 60, w = width, h = height;
  }
  void GetSizeLimits(int16_t& minW, int16_t& minH, int16_t& maxW, int16_t& maxH) const override {
    minW = 240, minH = 110, maxW = 800, maxH = 600;
  }
  UINativeChildTarget* NativeChildTarget(HWND child) override { return child == own ? &target : nullptr; }
  void OnNativeResized(int32_t w, int32_t h) override { calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); }
  void OnNativeShown(bool shown) override { calls.push_back(shown ? "shown" : "hidden"); }
  void OnNativeDraw(const RECT&) override { calls.push_back(GetPaintDC() ? "draw" : "draw without a context"); }
  void OnNativeMouseDown(WPARAM, LPARAM, DWORD, POINT p) override {
    calls.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  bool OnNativeKey(UINT message, WPARAM key, LPARAM, DWORD) override {
    calls.push_back((message == WM_CHAR ? "char " : "key ") + std::to_string(key));
    return true;
  }
  void OnNativeCloseRequest() override { calls.push_back("close"); }

  uint32_t attributes;
  int32_t width = 400, height = 300;
  UINativeWindowHandles handles;
  std::vector<std::string> calls;
  HWND own = nullptr;
  RecordingTarget target;
};

constexpr uint32_t kRegular = 0x38620000;

class UINativeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StandInClearMessages();
    ASSERT_TRUE(host.Plugins().LoadEntry("native window test", &PlugInMain, nullptr).loaded);
    ASSERT_TRUE(RegisterWindowClasses());
  }
  void TearDown() override {
    UnregisterWindowClasses();
    SetModalIdleProcedure(nullptr, nullptr);
    StandInClearMessages();
  }
  static std::string ClassOf(HWND window) {
    // The class shows in the style the layer asked for; compare both.
    return (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME)  ? "dialog"
           : (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) ? "inspector"
                                                                          : "window";
  }
  Host host;
};

TEST_F(UINativeWindowTest, WindowsAreMadeByTheirLayerWithTheClientSizeAsked) {
  struct Case {
    uint32_t attributes;
    std::string kind;
    DWORD style;
  };
  const Case cases[] = {{kRegular, "window", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX},
                        {kRegular | kWindowResizable, "window", WS_OVERLAPPEDWINDOW},
                        {(kRegular & ~0x20000000u) | kWindowFloating, "inspector", WS_POPUP | WS_CAPTION | WS_SYSMENU},
                        {(kRegular & ~0x20000000u) | kWindowModal, "dialog", WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU}};
  for (const Case& c : cases) {
    RecordingClient client(c.attributes);
    const SIZE size = NativeWindow::Create(client, "Title");
    EXPECT_EQ(size.cx, 400);
    EXPECT_EQ(size.cy, 300);
    HWND native = client.handles.native;
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(ClassOf(native), c.kind);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(native, GWL_STYLE)), c.style);
    EXPECT_EQ(GetActiveWindowHandle(), native);
    EXPECT_EQ(IsActiveWindowModal(), c.kind == "dialog");
    // The host knows it as one of its windows, and its title is the text.
    ASSERT_NE(client.handles.host, nullptr);
    EXPECT_EQ(AVWindowGetPlatformThing(client.handles.host), native);
    std::string title;
    NativeWindow::GetTitle(client, title);
    EXPECT_EQ(title, "Title");
    POINT origin = NativeWindow::GetScreenOrigin(client);
    if (c.kind == "dialog") {
      // Centred across the work area, a third of the way down.
      RECT outer{0, 0, 400, 300};
      AdjustWindowRectEx(&outer, c.style, FALSE, WS_EX_DLGMODALFRAME);
      EXPECT_EQ(origin.x, (1024 - (outer.right - outer.left)) / 2 - outer.left);
      EXPECT_EQ(GetWindow(native, GW_OWNER), GetDesktopWindow());  // the host has no main window here
    } else {
      EXPECT_EQ(origin.y > 60, true);  // below the frame's top, inside the caption
    }
  }
}

TEST_F(UINativeWindowTest, MessagesReachTheToolkitWindowAsItTakesThem) {
  RecordingClient client(kRegular);
  ASSERT_NE(NativeWindow::Create(client, "").cx, 0);
  HWND w = client.handles.native;
  NativeWindow::Show(client);
  EXPECT_TRUE(IsWindowVisible(w));
  SendMessageA(w, WM_KEYDOWN, 'A', 0);        // not a key of the toolkit
  SendMessageA(w, WM_KEYDOWN, VK_RETURN, 0);  // one of them
  SendMessageA(w, WM_CHAR, VK_RETURN, 0);     // never a character
  SendMessageA(w, WM_CHAR, 'x', 0);
  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  SendMessageA(w, WM_LBUTTONDOWN, 0, MAKELPARAM(12, 34));
  EXPECT_EQ(GetCapture(), w);
  SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(15, 36));
  EXPECT_EQ(GetCapture(), nullptr);
  POINT p{};
  EXPECT_FALSE(PumpMessages(p));  // the drag ended where the button went up
  EXPECT_EQ(p.x, 15);
  UpdateWindow(w);
  NativeWindow::SetClientSize(client, 500, 320);
  MINMAXINFO limits{};
  SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 240);
  EXPECT_EQ(limits.ptMaxTrackSize.y, 600);
  NativeWindow::Hide(client);
  const std::vector<std::string> expected = {"shown",  "key 13", "char 120", "close", "down 12,34",
                                             "draw",   "size 500x320", "hidden"};
  EXPECT_EQ(client.calls, expected);
  EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(UINativeWindowTest, ModalWindowsCancelOnTheirCloseBoxAndRunUntilHidden) {
  RecordingClient client((kRegular & ~0x20000000u) | kWindowModal);
  ASSERT_NE(NativeWindow::Create(client, "").cx, 0);
  HWND w = client.handles.native;
  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  ShowWindow(w, SW_SHOW);  // no shown hook for a modal window
  ShowWindow(w, SW_HIDE);
  EXPECT_EQ(client.calls, (std::vector<std::string>{"key 27"}));
  static RecordingClient* running = nullptr;
  running = &client;
  SetModalIdleProcedure(
      [](HWND, void*) {
        running->calls.push_back(GetModalDepth() == 1 ? "running" : "not running");
        NativeWindow::Hide(*running);
        return true;
      },
      nullptr);
  NativeWindow::Show(client);
  EXPECT_EQ(client.calls.back(), "running");
  EXPECT_EQ(GetModalDepth(), 0);
  EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(UINativeWindowTest, NotificationsReachOnlyTheWindowsOwnControls) {
  RecordingClient client(kRegular);
  ASSERT_NE(NativeWindow::Create(client, "").cx, 0);
  HWND w = client.handles.native;
  NativeWindow::Show(client);
  client.own = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 17, 100, w, nullptr,
                               nullptr, nullptr);
  HWND stranger = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 20, 0, 17, 100, w, nullptr,
                                  nullptr, nullptr);
  SendMessageA(client.own, SBM_SETRANGE, 0, 10);
  SendMessageA(stranger, SBM_SETRANGE, 0, 10);
  SendMessageA(client.own, WM_LBUTTONDOWN, 0, MAKELPARAM(8, 95));
  SendMessageA(stranger, WM_LBUTTONDOWN, 0, MAKELPARAM(8, 95));
  ASSERT_EQ(client.target.parameters.size(), 1u);
  EXPECT_EQ(LOWORD(client.target.parameters[0]), SB_LINEDOWN);
  EXPECT_EQ(client.target.recorded, WM_HSCROLL);  // both directions recorded so
  UINT message = 1;
  HWND control = nullptr;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  GetCurrentNativeMessage(message, control, wParam, lParam);
  EXPECT_EQ(message, 0u);  // cleared after the dispatch
  // A command naming a window that is no child of this one finds nothing.
  EXPECT_EQ(SendMessageA(w, WM_COMMAND, 0, reinterpret_cast<LPARAM>(reinterpret_cast<HWND>(0x1234))), 0);
  EXPECT_EQ(client.target.parameters.size(), 1u);
}

TEST_F(UINativeWindowTest, NoEraseLeavesTheBackgroundAndDrawingOriginsMoveThePaint) {
  RecordingClient plain(kRegular), noErase(kRegular & ~kWindowEraseBackground);
  for (RecordingClient* client : {&plain, &noErase}) {
    ASSERT_NE(NativeWindow::Create(*client, "").cx, 0);
    NativeWindow::Show(*client);
    UpdateWindow(client->handles.native);
  }
  HDC picture = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(400, 300, 1, 32, nullptr);
  SelectObject(picture, bitmap);
  ASSERT_TRUE(StandInPaintWindow(plain.handles.native, picture, 0, 0));
  EXPECT_EQ(GetPixel(picture, 5, 5), GetSysColor(COLOR_BTNFACE));
  SetPixel(picture, 5, 5, RGB(1, 2, 3));
  ASSERT_TRUE(StandInPaintWindow(noErase.handles.native, picture, 0, 0));
  EXPECT_NE(GetPixel(picture, 5, 5), GetSysColor(COLOR_BTNFACE));  // never erased

  // Inside a paint, content coordinates land shifted and clipped.
  HDC dc = GetDC(plain.handles.native);
  SetPaintDC(dc);
  EXPECT_FALSE(NativeWindow::SetDrawingOrigin(plain, POINT{100, 0}, RECT{0, 0, 49, 49}));
  const RECT r{100, 0, 200, 100};
  FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetPaintDC(nullptr);
  ASSERT_TRUE(StandInPaintWindow(plain.handles.native, picture, 0, 0));
  EXPECT_EQ(GetPixel(picture, 10, 10), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(GetPixel(picture, 60, 10), GetSysColor(COLOR_BTNFACE));  // outside the clip
  DeleteDC(picture);
  DeleteObject(bitmap);
}

TEST_F(UINativeWindowTest, SavedPlacesArePulledBackIntoTheWorkArea) {
  struct Case {
    int32_t x, y, width, wantX, wantY;
  };
  const Case cases[] = {{100, 100, 300, 100, 100},     // inside: unchanged
                        {-900, 100, 300, 10 - 300, 100},  // wholly left: right edge at the area's left
                        {2000, 900, 300, 1014, 728},      // right and below
                        {100, -50, 300, 100, 10}};        // above
  for (const Case& c : cases) {
    int32_t x = c.x, y = c.y;
    KeepInWorkArea(x, y, c.width);
    EXPECT_EQ(x, c.wantX) << c.x;
    EXPECT_EQ(y, c.wantY) << c.y;
  }
}

}  // namespace

namespace {

// The active handler as the menus see it: command 101 is disabled, 102
// checked and renamed, 103 unchanged; every question is recorded.
struct MenuHandler : UIMenuCommandStatus {
  void GetMenuCommandStatus(int32_t command, bool& enabled, bool& checked, std::string& text) override {
    asked.push_back(command);
    if (command == 101) enabled = false;
    if (command == 102) {
      checked = true;
      text = "Show Grid";
    }
  }
  std::vector<int32_t> asked;
};

class MenuClient : public RecordingClient {
 public:
  MenuClient() : RecordingClient(kRegular) {}
  UIMenuCommandStatus* GetActiveMenuHandler() override { return handler; }
  MenuHandler* handler = nullptr;
};

struct ItemState {
  UINT state = 0;
  std::string text;
};

ItemState ItemAt(HMENU menu, UINT position) {
  char text[64] = {};
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE | MIIM_TYPE;
  info.dwTypeData = text;
  info.cch = sizeof text;
  EXPECT_TRUE(GetMenuItemInfoA(menu, position, TRUE, &info));
  return ItemState{info.fState, text};
}

}  // namespace

// A menu about to open (WM_INITMENU to the window) takes the active
// handler's states and texts, its submenus too; separators, items without a
// command and system commands are not asked about.
TEST_F(UINativeWindowTest, MenusAreRefreshedFromTheActiveHandlerBeforeTheyOpen) {
  MenuClient client;
  NativeWindow::Create(client, "Menus");
  HWND native = client.handles.native;
  ASSERT_NE(native, nullptr);
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 101, "Cut"));
  ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING | MF_GRAYED, 103, "Paste"));
  ASSERT_TRUE(AppendMenuA(sub, MF_STRING, 102, "Grid"));
  ASSERT_TRUE(AppendMenuA(sub, MF_STRING, 0xF060, "Close"));
  ASSERT_TRUE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "View"));
  ASSERT_EQ(GetMenuItemCount(menu), 4);

  // Without an active handler the menu stays as it is.
  EXPECT_EQ(SendMessageA(native, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0), 0);
  EXPECT_EQ(ItemAt(menu, 2).state, MFS_GRAYED);

  MenuHandler handler;
  client.handler = &handler;
  EXPECT_EQ(SendMessageA(native, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0), 0);
  EXPECT_EQ(handler.asked, (std::vector<int32_t>{101, 103, 102}));
  EXPECT_EQ(ItemAt(menu, 0).state, MFS_GRAYED);
  EXPECT_EQ(ItemAt(menu, 0).text, "Cut");
  EXPECT_EQ(ItemAt(menu, 2).state, MFS_ENABLED);  // enabled again by the handler
  EXPECT_EQ(ItemAt(sub, 0).state, MFS_CHECKED);
  EXPECT_EQ(ItemAt(sub, 0).text, "Show Grid");
  EXPECT_EQ(ItemAt(sub, 1).text, "Close");
  EXPECT_EQ(ItemAt(menu, 3).text, "View");
  // Found by command id as well, inside the submenu.
  MENUITEMINFOA byId{};
  byId.cbSize = sizeof byId;
  byId.fMask = MIIM_STATE;
  EXPECT_TRUE(GetMenuItemInfoA(menu, 102, FALSE, &byId));
  EXPECT_EQ(byId.fState, MFS_CHECKED);
  EXPECT_FALSE(GetMenuItemInfoA(menu, 9, TRUE, &byId));
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(sub));  // went with its menu
  EXPECT_EQ(GetMenuItemCount(menu), -1);
}

// The three host calls of a window: maximizing goes to its host window; the
// host says no window of its own is modal and this one is no document's.
TEST_F(UINativeWindowTest, HostCallsOfAWindow) {
  RecordingClient client(kRegular);
  NativeWindow::Create(client, "Host");
  ASSERT_NE(client.handles.host, nullptr);
  NativeWindow::Maximize(client, true);
  EXPECT_TRUE(host.App().Window(client.handles.host).maximized);
  NativeWindow::Maximize(client, false);
  EXPECT_FALSE(host.App().Window(client.handles.host).maximized);
  EXPECT_FALSE(NativeWindow::QueryHostState(client));
  EXPECT_EQ(NativeWindow::HostWindowCall(client), 0);
  RecordingClient none(kRegular);  // never created: nothing to call
  NativeWindow::Maximize(none, true);
  EXPECT_EQ(NativeWindow::HostWindowCall(none), 0);
}
