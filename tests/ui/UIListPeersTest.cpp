// The native peers of list boxes, column lists and pop-up menus driven
// through their windows as a user drives them, and the ring a surround
// frame repaints around a list.
#include "ui/toolkit/UIListPeers.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/WinTextControls.h"
#include "tests/ui/ToolkitTree.h"
#include "ui/toolkit/ContainerViews.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/SurroundFrame.h"
#include "ui/toolkit/UIHandler.h"
#include "ui/toolkit/ValueControls.h"

namespace {

using Heard = MessageRecorder::Heard;

class UIListPeersTest : public ToolkitTree {
 protected:
  void SetUp() override {
    ToolkitTree::SetUp();
    static const GStringTableEntry kNeutral[] = {{500, "one"},     {501, "two"},     {502, "three"}, {503, ""},
                                                 {600, "a\tb\tc"}, {601, "d\te\tf"}, {602, ""}};
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kNeutral, 7);
    Build(
        "View 900 GUIEnglish\nFrame 0 0 400 300\nSubPanes\n"
        "ListBox 1\nFrame 10 10 100 100\nStringList 500\nAttributes atHasFocusBox\nEndListBox\n"
        "ListBox 2\nFrame 130 10 100 100\nStringList 500\nDoubleClickMessage 77\nEndListBox\n"
        "TabListBox 3\nFrame 0 150 200 100\nStringList 600\nNumColumns 3\nColumnPos 1 60\nColumnPos 2 120\n"
        "  EndTabListBox\n"
        "PopupMenu 4\nFrame 250 10 100 20\nEndPopupMenu\n"
        "EndView\n");
    ASSERT_TRUE(native.Create("Lists", 100, 100, 400, 300));
    ShowWindow(native.Handle(), SW_SHOW);
    for (int32_t id : {1, 2, 3}) {
      lists.push_back(ListBoxPeer::Create(Get<ListBox>(id), native));
      ASSERT_NE(lists.back(), nullptr) << id;
    }
    recorder.heard.clear();
  }
  void TearDown() override {
    ActivateHandler(nullptr);
    menu.reset();
    lists.clear();
    native.Destroy();
    ToolkitTree::TearDown();
  }
  static void Click(HWND window, int x, int y, UINT message = WM_LBUTTONDOWN) {
    SendMessageA(window, message, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  }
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
  void MakeMenu(const std::vector<GText>& items) {
    Get<PopupMenu>(4).SetItems(items);
    menu = PopupMenuPeer::Create(Get<PopupMenu>(4), native);
    ASSERT_NE(menu, nullptr);
    recorder.heard.clear();
  }
  // Opens the menu with a click and clicks the item in the dropped list.
  void Choose(int item) {
    Click(menu->Window(), 5, 5);
    Click(menu->Window(), 5, 20 + 1 + item * 16 + 2);
  }
  UINativeDialog native;
  std::vector<std::unique_ptr<ListBoxPeer>> lists;
  std::unique_ptr<PopupMenuPeer> menu;
};

TEST_F(UIListPeersTest, ListWindowsHoldTheControlsEntriesAndGiveItTheUsersChoice) {
  ListBoxPeer& peer = *lists[1];
  HWND window = peer.Window();
  EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & LBS_NOINTEGRALHEIGHT);
  EXPECT_TRUE(IsWindowVisible(window));
  ASSERT_EQ(peer.GetCount(), 3);
  EXPECT_EQ(S(peer.GetItemText(2)), "three");
  EXPECT_EQ(peer.GetCurSel(), -1);

  // A click selects; a double click is the control's double-click message.
  const int height = static_cast<int>(SendMessageA(window, LB_GETITEMHEIGHT, 0, 0));
  Click(window, 5, height + 2);
  Click(window, 5, height + 2, WM_LBUTTONDBLCLK);
  EXPECT_EQ(Get<ListBox>(2).GetValue(), 1);
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{2, 2, true}, {77, 77, true}}));
  // The list without one sends no double-click message.
  recorder.heard.clear();
  Click(lists[0]->Window(), 5, 2, WM_LBUTTONDBLCLK);
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{1, 1, true}}));

  // Enter goes to the control's handler (the double-click message), Left
  // and Escape never reach the system's list.
  recorder.heard.clear();
  SendMessageA(window, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageA(window, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(peer.GetCurSel(), 1);
  SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);  // the system's list moves
  EXPECT_EQ(Get<ListBox>(2).GetValue(), 2);
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{77, 77, true}, {2, 2, true}}));

  // Index arguments outside the list select none; a replaced selected item
  // stays selected.
  peer.SetCurSel(9);
  EXPECT_EQ(peer.GetCurSel(), -1);
  peer.SetCurSel(0);
  peer.ReplaceItem(0, GText("uno"));
  EXPECT_EQ(peer.GetCurSel(), 0);
  EXPECT_EQ(S(peer.GetItemText(0)), "uno");
  peer.DeleteItem(0);
  EXPECT_EQ(peer.GetCount(), 2);
  peer.DeleteAll();
  EXPECT_EQ(peer.GetCount(), 0);
}

TEST_F(UIListPeersTest, TheUsersFocusActivatesTheListAndShowsItsFocusFrame) {
  auto& list = Get<ListBox>(1);
  // The program's focus moves no handler.
  lists[0]->SetFocus();
  EXPECT_FALSE(list.HasFocus());
  EXPECT_EQ(list.GetSurroundFrame(), nullptr);
  // The user's focus does, and the ring appears three pixels around.
  SetFocus(lists[1]->Window());
  SetFocus(lists[0]->Window());
  ASSERT_TRUE(list.HasFocus());
  SurroundFrame* ring = list.GetSurroundFrame();
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->IsVisible());
  EXPECT_EQ(ring->GetParent(), list.GetParent());
  EXPECT_EQ(ring->GetX(), 7);
  EXPECT_EQ(ring->GetY(), 7);
  EXPECT_EQ(ring->GetWidth(), 106);
  EXPECT_EQ(ring->GetHeight(), 106);
  // Another list taking the focus hides it; switching the frame off deletes it.
  SetFocus(lists[1]->Window());
  EXPECT_FALSE(list.HasFocus());
  EXPECT_FALSE(ring->IsVisible());
  list.SetFocusFrame(false);
  EXPECT_EQ(list.GetSurroundFrame(), nullptr);
}

TEST_F(UIListPeersTest, ColumnListsDrawEachCellAtItsColumnAndMarkTheFocusedRow) {
  ListBoxPeer& peer = *lists[2];
  const DWORD style = static_cast<DWORD>(GetWindowLongA(peer.Window(), GWL_STYLE));
  EXPECT_TRUE(style & LBS_OWNERDRAWFIXED);
  EXPECT_TRUE(style & LBS_USETABSTOPS);
  Get<TabListBox>(3).SetValue(1);
  peer.Sync();
  // The client area starts inside the 2-pixel client edge: rows of 16.
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(PixelAt(190, 160), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(190, 175), highlight);
  // Each cell's text lies within its column: one text pixel at least in
  // column 1 of row 0, none in the gap before column 2.
  bool inked = false;
  for (int x = 63; x < 120 && !inked; ++x)
    for (int y = 152; y < 168 && !inked; ++y) inked = PixelAt(x, y) != RGB(255, 255, 255);
  EXPECT_TRUE(inked);
  // The user's focus marks the selected row with a focus rectangle.
  SetFocus(peer.Window());
  EXPECT_EQ(PixelAt(2, 168), highlight ^ 0xFFFFFF);
  EXPECT_EQ(PixelAt(3, 168), highlight);
}

TEST_F(UIListPeersTest, MenusTakeTheChoiceOfAnItemButNeverOfASeparator) {
  MakeMenu({GText("A4"), GText("QsDt"), GText("Letter")});
  HWND window = menu->Window();
  EXPECT_EQ(menu->GetCount(), 3);
  EXPECT_EQ(S(menu->GetItemText(1)), "");  // the separator
  EXPECT_EQ(menu->GetCurSel(), 0);
  EXPECT_EQ(SendMessageA(window, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 14);

  Choose(2);
  EXPECT_EQ(Get<PopupMenu>(4).GetValue(), 2);
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{4, 2, true}}));
  // A separator leaves the choice where it was and sends nothing.
  recorder.heard.clear();
  Choose(1);
  EXPECT_EQ(menu->GetCurSel(), 2);
  EXPECT_EQ(Get<PopupMenu>(4).GetValue(), 2);
  EXPECT_TRUE(recorder.heard.empty());
  // Arrows go to the control, whose new choice the window shows.
  SendMessageA(window, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(Get<PopupMenu>(4).GetValue(), 0);
  EXPECT_EQ(menu->GetCurSel(), 0);

  // Items from the program: the first one in an empty menu is chosen.
  menu->DeleteAll();
  menu->InsertItem(0, GText("only"));
  EXPECT_EQ(menu->GetCurSel(), 0);
  menu->SetItems({GText("x"), GText("y")});
  EXPECT_EQ(menu->GetCurSel(), 0);
  menu->SetCurSel(1);
  menu->ReplaceItem(1, GText("z"));
  EXPECT_EQ(menu->GetCurSel(), 1);
  menu->AddItems({GText("w")});
  EXPECT_EQ(menu->GetCurSel(), 1);
}

TEST_F(UIListPeersTest, MenuItemsAreDrawnWithTheirSelectionAndSeparatorsAsLines) {
  MakeMenu({GText("A4"), GText("QsDt"), GText("Letter")});
  Click(menu->Window(), 5, 5);  // dropped
  // The window's client area starts inside its 2-pixel edge; the list's
  // items of 16 pixels start one pixel below the 20-pixel field.
  const int left = 250 + 2, firstItem = 10 + 2 + 20 + 1;
  EXPECT_EQ(PixelAt(left + 90, firstItem + 5), GetSysColor(COLOR_HIGHLIGHT));  // the chosen item
  EXPECT_EQ(PixelAt(left + 90, firstItem + 16 + 7), RGB(0, 0, 0));             // the separator's line
  EXPECT_EQ(PixelAt(left + 90, firstItem + 16 + 3), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(left + 90, firstItem + 32 + 5), RGB(255, 255, 255));
}

TEST_F(UIListPeersTest, TheDroppedWidthMakesRoomForAScrollBarBeyondEightItems) {
  // Items wider than the menu itself, whose width the dropped list never goes below.
  std::vector<GText> items(8, GText("A rather long item text"));
  MakeMenu(items);
  const LRESULT eight = SendMessageA(menu->Window(), CB_GETDROPPEDWIDTH, 0, 0);
  menu->AddItems({GText("A rather long item text")});
  EXPECT_EQ(SendMessageA(menu->Window(), CB_GETDROPPEDWIDTH, 0, 0), eight + GetSystemMetrics(SM_CXVSCROLL));
  int32_t width = 0, height = 0;
  menu->GetDefaultSize(width, height);
  EXPECT_EQ(width, eight + 2 * GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(height, 22);
}

// A view that records what its children ask to have repainted.
class RepaintRecorder : public UIViewObject {
 public:
  RepaintRecorder() : UIViewObject(kClassView, 0) {}
  void InvalidateRect(const UIRect16& area) override { areas.push_back(area); }
  std::vector<UIRect16> areas;
};

std::vector<std::vector<int>> Corners(const std::vector<UIRect16>& areas) {
  std::vector<std::vector<int>> corners;
  for (const UIRect16& a : areas) corners.push_back({a.left, a.top, a.right, a.bottom});
  return corners;
}

TEST(SurroundFrameTest, ARingRepaintsOnlyItsFourVisibleStrips) {
  RepaintRecorder parent;
  parent.ResizeBy(100, 100);
  parent.ShowInEffect();
  auto* inner = new UIViewObject(kClassView, 5);
  parent.AddChild(inner);
  inner->MoveBy(10, 10);
  inner->ResizeBy(20, 95);  // runs past the parent's bottom
  SurroundFrame* ring = nullptr;
  ring = new SurroundFrame(*inner, &ring);
  parent.areas.clear();
  ring->Invalidate();
  EXPECT_EQ(Corners(parent.areas), (std::vector<std::vector<int>>{{7, 7, 10, 100}, {7, 7, 33, 10}, {30, 7, 33, 100}}));
  // Hidden, it asks for nothing; deleted, its owner's slot is cleared.
  ring->Hide();
  parent.areas.clear();
  ring->Invalidate();
  EXPECT_TRUE(parent.areas.empty());
  delete ring;
  EXPECT_EQ(ring, nullptr);
}

// The keys and characters the front handler was given.
class KeyTaker : public UIHandler {
 public:
  KeyTaker() : UIHandler(nullptr) {}
  bool IsTargetable() override { return true; }
  bool HandleKey(const UIKeyMessage& event) override {
    keys.push_back({event.message, event.wParam});
    return true;
  }
  std::vector<std::pair<uint32_t, uint64_t>> keys;
};

class TabRowPeerTest : public ToolkitTree {};

TEST_F(TabRowPeerTest, TheTabRowLeavesKeysAndCharactersToTheFrontHandler) {
  static const GStringTableEntry kNeutral[] = {{700, "Page"}, {701, "Colour"}, {702, "Fonts"}, {703, ""}};
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kNeutral, 4);
  Build("View 900 GUIEnglish\nFrame 0 0 300 100\nSubPanes\n"
        "TabPages 5\nFrame 0 0 300 100\nStringList 700\nEndTabPages\nEndView\n");
  UINativeDialog native;
  ASSERT_TRUE(native.Create("Tabs", 100, 100, 300, 100));
  auto peer = CreateControlPeer(*root->FindById(5), native);
  ASSERT_NE(peer, nullptr);
  auto& tabs = static_cast<TabPagesPeer&>(*peer);
  KeyTaker taker;
  ASSERT_TRUE(ActivateHandler(&taker));
  SendMessageA(tabs.Window(), WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageA(tabs.Window(), WM_KEYUP, VK_RIGHT, 0);
  SendMessageA(tabs.Window(), WM_CHAR, 'x', 0);
  SendMessageA(tabs.Window(), WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(tabs.GetCurSel(), Get<TabPages>(5).GetValue());  // the row did not move
  EXPECT_EQ(taker.keys, (std::vector<std::pair<uint32_t, uint64_t>>{{WM_KEYDOWN, VK_RIGHT}, {WM_CHAR, 'x'}}));
  ActivateHandler(nullptr);
  // Tabs renamed and deleted in the window.
  tabs.SetItemText(1, GText("Color"));
  EXPECT_EQ(S(tabs.GetItemText(1)), "Color");
  tabs.DeleteItem(0);
  EXPECT_EQ(tabs.GetCount(), 2);
  peer.reset();
  native.Destroy();
}

class DefaultButtonRingTest : public ToolkitTree {};

TEST_F(DefaultButtonRingTest, TheDefaultButtonIsRingedAndTheRingFollowsItsBindings) {
  Build(
      "DialogWindow 900 GUIEnglish\nFrame 0 0 300 200\nDefaultButton 30\nSubPanes\n"
      "  TextButton 30\n    Frame 200 160 90 22\n    Bindings biRight | biBottom\n  EndTextButton\n"
      "  TextButton 31\n    Frame 100 160 90 22\n  EndTextButton\n"
      "EndDialogWindow\n");
  auto& window = Get<DialogWindow>(900);
  window.SetDefaultButton(30);
  SurroundFrame* ring = window.GetDefaultButtonRing();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->GetParent(), &window);
  EXPECT_EQ(ring->GetX(), 197);
  EXPECT_EQ(ring->GetY(), 157);
  EXPECT_EQ(ring->GetWidth(), 96);
  EXPECT_EQ(ring->GetHeight(), 28);
  EXPECT_EQ(ring->GetBindings(), Get<TextButton>(30).GetBindings());
  // The button's points stay the button's; the ring takes only its own.
  EXPECT_FALSE(ring->AcceptsPoint(210, 170));
  EXPECT_TRUE(ring->AcceptsPoint(198, 170));
  // Another default button: the old ring goes, a new one surrounds it.
  window.SetDefaultButton(31);
  ASSERT_NE(window.GetDefaultButtonRing(), nullptr);
  EXPECT_EQ(window.GetDefaultButtonRing()->GetX(), 97);
  window.SetDefaultButton(0);
  EXPECT_EQ(window.GetDefaultButtonRing(), nullptr);
}

}  // namespace
