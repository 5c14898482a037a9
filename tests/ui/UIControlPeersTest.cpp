// The native peers of scroll bars, progress bars and tab rows: made under a
// native dialog window, moved by the user through their native windows,
// and drawn as the control stands.
#include "ui/toolkit/UIControlPeers.h"

#include <gtest/gtest.h>

#include "platform/win/WinCommonControls.h"
#include "tests/ui/ToolkitTree.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIHandler.h"
#include "ui/toolkit/ValueControls.h"

namespace {

using Heard = MessageRecorder::Heard;

class UIControlPeersTest : public ToolkitTree {
 protected:
  void SetUp() override {
    ToolkitTree::SetUp();
    static const GStringTableEntry kNeutral[] = {{500, "one"}, {501, "two"}, {502, "three"}, {503, ""}};
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kNeutral, 4);
    Build(
        "View 900 GUIEnglish\nFrame 0 0 400 300\nSubPanes\n"
        "ScrollBar 6\nFrame 200 0 17 117\nMaxValue 66\nScrollDelta 5 20\nEndScrollBar\n"
        "ProgressBar 1\nFrame 0 0 102 20\nMinValue 0\nMaxValue 200\nValue 100\nEndProgressBar\n"
        "TabPages 5\nFrame 0 150 300 100\nStringList 500\nEndTabPages\n"
        "ScrollBar 7\nFrame 250 0 17 117\nMaxValue 10\nState stDisabled\nEndScrollBar\n"
        "CheckBox 2\nFrame 0 30 100 16\nEndCheckBox\n"
        "RadioButton 3\nFrame 0 50 100 16\nValueMessage 33\nEndRadioButton\n"
        "EndView\n");
    ASSERT_TRUE(native.Create("Peers", 100, 100, 400, 300));
    ShowWindow(native.Handle(), SW_SHOW);
    for (int32_t id : {6, 1, 5, 7, 2, 3}) {
      auto peer = CreateControlPeer(*root->FindById(id), native);
      ASSERT_NE(peer, nullptr) << id;
      peers.push_back(std::move(peer));
    }
    recorder.heard.clear();
  }
  void TearDown() override {
    native.Destroy();
    peers.clear();
    ToolkitTree::TearDown();
  }
  HWND Peer(int index) const { return peers[static_cast<size_t>(index)]->Window(); }
  COLORREF PixelAt(int x, int y) {
    HDC picture = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(400, 300, 1, 32, nullptr);
    SelectObject(picture, bitmap);
    StandInPaintWindow(native.Handle(), picture, 0, 0);
    const COLORREF pixel = GetPixel(picture, x, y);
    DeleteDC(picture);
    DeleteObject(bitmap);
    return pixel;
  }
  UINativeDialog native;
  std::vector<std::unique_ptr<UIControlPeer>> peers;
};

TEST_F(UIControlPeersTest, ScrollBarsMoveTheirControlByItsStepsAndShowItsValue) {
  auto& bar = Get<ScrollBar>(6);
  HWND window = Peer(0);
  EXPECT_TRUE(GetWindowLongPtrA(window, GWL_STYLE) & SBS_VERT);  // narrower than high
  EXPECT_TRUE(IsWindowVisible(window));
  // The down arrow, twice, then a page down past the end.
  for (int i = 0; i < 2; ++i) {
    SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(8, 110));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(8, 110));
  }
  EXPECT_EQ(bar.GetValue(), 10);
  EXPECT_EQ(SendMessageA(window, SBM_GETPOS, 0, 0), 10);  // the window follows
  for (int i = 0; i < 4; ++i) {
    SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(8, 90));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(8, 90));
  }
  EXPECT_EQ(bar.GetValue(), 66);  // held at the maximum
  // A line down at the maximum stays there and is still told.
  recorder.heard.clear();
  SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(8, 110));
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(8, 110));
  EXPECT_EQ(bar.GetValue(), 66);
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{6, 66, true}}));  // once: the end of the scroll is no move
  // The thumb is drawn at the bottom of the track (83..100).
  EXPECT_EQ(PixelAt(200 + 8, 90), GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(PixelAt(200 + 8, 30), GetSysColor(COLOR_BTNFACE));

  // A disabled control's window takes no clicks.
  HWND disabled = Peer(3);
  EXPECT_FALSE(IsWindowEnabled(disabled));
  SendMessageA(disabled, WM_LBUTTONDOWN, 0, MAKELPARAM(8, 110));
  EXPECT_EQ(Get<ScrollBar>(7).GetValue(), 0);
}

TEST_F(UIControlPeersTest, ProgressBarsShowTheirControlsValue) {
  auto& progress = Get<ProgressBar>(1);
  EXPECT_EQ(SendMessageA(Peer(1), PBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(PixelAt(30, 10), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(PixelAt(80, 10), GetSysColor(COLOR_BTNFACE));
  progress.SetValue(200);
  peers[1]->Sync();
  EXPECT_EQ(PixelAt(80, 10), GetSysColor(COLOR_HIGHLIGHT));
  int32_t width = -1, height = -1;
  ProgressBarPeer::GetDefaultSize(width, height);
  EXPECT_EQ(height, 22);
}

TEST_F(UIControlPeersTest, ATabChosenInTheWindowBecomesTheControlsPage) {
  auto& tabs = Get<TabPages>(5);
  auto* peer = static_cast<TabPagesPeer*>(peers[2].get());
  EXPECT_EQ(peer->GetCount(), 3);
  EXPECT_EQ(S(peer->GetItemText(1)), "two");
  EXPECT_EQ(peer->GetItemText(7).IsEmpty(), true);
  EXPECT_EQ(peer->GetCurSel(), 0);
  EXPECT_TRUE(StandInVisualStylesOff(Peer(2)));  // the classic look
  EXPECT_FALSE(StandInVisualStylesOff(Peer(0)));
  RECT r;
  ASSERT_TRUE(SendMessageA(Peer(2), TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
  SendMessageA(Peer(2), WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(r.left + 4), static_cast<WORD>(r.top + 4)));
  EXPECT_EQ(tabs.GetValue(), 2);
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{5, 2, true}}));
  EXPECT_EQ(GetFocus(), nullptr);  // a tab row never takes the focus
  // Keys never reach it from the program's side either: the control's
  // page set by code shows without a message.
  tabs.SetValue(1);
  peer->Sync();
  EXPECT_EQ(peer->GetCurSel(), 1);
  EXPECT_EQ(recorder.heard.size(), 1u);
}

TEST_F(UIControlPeersTest, BoxesTakeTheirClicksFromTheWindowAndShowTheirValue) {
  auto& box = Get<CheckBox>(2);
  HWND boxWindow = Peer(4);
  EXPECT_EQ(GetWindowLongPtrA(boxWindow, GWL_STYLE) & 0xF, static_cast<LONG_PTR>(BS_CHECKBOX));
  box.SetTextFrom(GText("Keep"));
  peers[4]->Sync();
  char text[16] = "";
  GetWindowTextA(boxWindow, text, sizeof text);
  EXPECT_STREQ(text, "Keep");
  EXPECT_EQ(PixelAt(6, 30 + 7), GetSysColor(COLOR_WINDOW));  // an empty white square
  SendMessageA(boxWindow, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  SendMessageA(boxWindow, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(box.GetValue(), 1);
  EXPECT_EQ(SendMessageA(boxWindow, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(PixelAt(6, 30 + 7), GetSysColor(COLOR_WINDOWTEXT));  // ticked
  // A press that ends outside is no click.
  SendMessageA(boxWindow, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  SendMessageA(boxWindow, WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
  EXPECT_EQ(box.GetValue(), 1);

  // Giving a radio button the focus changes nothing; clicking it turns it on.
  auto& radio = Get<RadioButton>(3);
  HWND radioWindow = Peer(5);
  SetFocus(radioWindow);
  EXPECT_EQ(radio.GetValue(), 0);
  SendMessageA(radioWindow, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  SendMessageA(radioWindow, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(radio.GetValue(), 1);
  EXPECT_EQ(SendMessageA(radioWindow, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{2, 1, true}, {33, 1, true}}));
}

// The keys the active handler was given.
class KeyTaker : public UIHandler {
 public:
  KeyTaker() : UIHandler(nullptr) {}
  bool IsTargetable() override { return true; }
  bool HandleKey(const UIKeyMessage& event) override {
    keys.push_back(event.wParam);
    return true;
  }
  std::vector<uint64_t> keys;
};

TEST_F(UIControlPeersTest, BoxesHandDialogKeysToTheActiveHandlerAndTakeTheFocusFromTheUser) {
  auto& box = Get<CheckBox>(2);
  auto* boxPeer = static_cast<CheckBoxPeer*>(peers[4].get());
  auto* radioPeer = static_cast<CheckBoxPeer*>(peers[5].get());
  KeyTaker taker;
  ASSERT_TRUE(ActivateHandler(&taker));
  // The program's focus moves no handler and clicks nothing.
  radioPeer->SetFocus();
  EXPECT_EQ(GetFocus(), radioPeer->Window());
  EXPECT_EQ(UIHandler::GetActiveHandler(), &taker);
  EXPECT_EQ(Get<RadioButton>(3).GetValue(), 0);
  // Enter and Escape go to the active handler; a radio button's Tab too,
  // a check box's not.
  SendMessageA(radioPeer->Window(), WM_KEYDOWN, VK_TAB, 0);
  SendMessageA(boxPeer->Window(), WM_KEYDOWN, VK_RETURN, 0);
  SendMessageA(boxPeer->Window(), WM_KEYDOWN, VK_TAB, 0);
  SendMessageA(boxPeer->Window(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(taker.keys, (std::vector<uint64_t>{VK_TAB, VK_RETURN, VK_ESCAPE}));
  // The user's focus makes the control's handler the active one.
  SetFocus(boxPeer->Window());
  EXPECT_TRUE(box.HasFocus());
  ActivateHandler(nullptr);
}

// Push buttons on their own-drawn windows: the default button is outlined,
// a click in the window is the button's click, a two-state button's window
// shows its value, and notification codes are no clicks.
class TextButtonPeerTest : public ToolkitTree {
 protected:
  void SetUp() override {
    ToolkitTree::SetUp();
    static const GStringTableEntry kNeutral[] = {{510, "OK"}, {511, "Bold"}};
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kNeutral, 2);
    Build(
        "View 901 GUIEnglish\nFrame 0 0 300 100\nSubPanes\n"
        "TextButton 1\nFrame 10 10 80 24\nText 510\nEndTextButton\n"
        "TextButton 2\nFrame 110 10 80 24\nText 511\nAttributes atSetOn | atSetOff\nValueMessage 77\nEndTextButton\n"
        "EndView\n",
        901);
    ASSERT_TRUE(native.Create("Buttons", 100, 100, 300, 100));
    ShowWindow(native.Handle(), SW_SHOW);
  }
  void TearDown() override {
    ok.reset();
    bold.reset();
    native.Destroy();
    ToolkitTree::TearDown();
  }
  COLORREF PixelAt(int x, int y) {
    HDC picture = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(300, 100, 1, 32, nullptr);
    SelectObject(picture, bitmap);
    StandInPaintWindow(native.Handle(), picture, 0, 0);
    const COLORREF pixel = GetPixel(picture, x, y);
    DeleteDC(picture);
    DeleteObject(bitmap);
    return pixel;
  }
  void Click(HWND window) {
    SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    TextButtonPeer::Flush(window);  // the click's notification waits in the queue
    TextButtonPeer::Flush(native.Handle());
  }
  UINativeDialog native;
  std::unique_ptr<TextButtonPeer> ok, bold;
};

TEST_F(TextButtonPeerTest, ClicksInTheWindowAreTheButtonsAndTheWindowShowsItsValue) {
  ok = TextButtonPeer::Create(Get<TextButton>(1), native, 1);
  bold = TextButtonPeer::Create(Get<TextButton>(2), native, 1);
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(bold, nullptr);
  EXPECT_TRUE(IsWindowVisible(ok->Window()));
  EXPECT_EQ(PixelAt(10, 10), RGB(0, 0, 0));                     // the default button's outline
  EXPECT_EQ(PixelAt(110, 10), GetSysColor(COLOR_BTNHIGHLIGHT));  // raised, no outline
  char text[16] = "";
  GetWindowTextA(bold->Window(), text, sizeof text);
  EXPECT_STREQ(text, "Bold");

  Click(ok->Window());
  Click(bold->Window());
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{1, 1, true}, {-10, 1, true}, {77, 1, true}}));
  EXPECT_EQ(Get<TextButton>(2).GetValue(), 1);
  EXPECT_EQ(PixelAt(110, 10), GetSysColor(COLOR_3DDKSHADOW));  // on: drawn pressed
  EXPECT_EQ(PixelAt(11, 11), GetSysColor(COLOR_BTNHIGHLIGHT));  // the push button is up again

  // A notification code in the high word is no click.
  recorder.heard.clear();
  bold->OnNotify(0x10000);
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_EQ(Get<TextButton>(2).GetValue(), 1);

  // Text, frame and states follow the control.
  Get<TextButton>(2).SetText(GText("Italic"));
  bold->SetText();
  GetWindowTextA(bold->Window(), text, sizeof text);
  EXPECT_STREQ(text, "Italic");
  bold->Disable();
  EXPECT_FALSE(IsWindowEnabled(bold->Window()));
  bold->Hide();
  EXPECT_FALSE(IsWindowVisible(bold->Window()));
  bold->Destroy();
  EXPECT_FALSE(IsWindow(bold->Window()));
}

}  // namespace
