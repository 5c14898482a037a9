// Lists, menus, tabs and containers built from layout text: their entries,
// the messages of the user's choices, columns, scrolling views with bars,
// group boxes and dialog windows.
#include "ui/toolkit/ListControls.h"

#include <gtest/gtest.h>

#include "tests/ui/ToolkitTree.h"
#include "ui/toolkit/ContainerViews.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/ValueControls.h"

namespace {

using Heard = MessageRecorder::Heard;

// One view holds the controls 1 to 6, and the tests fetch them by id and read the messages from
// the recorder. In a recorded message the lists repeat the message number as the second value,
// while menus and tabs put the chosen index there.
class ListControlsTest : public ToolkitTree {
 protected:
  void SetUp() override {
    ToolkitTree::SetUp();
    // The empty 503 ends the lists that start at 500, and 504 stands behind it to show that
    // reading stops there: ListBox 1 gets three entries.
    static const GStringTableEntry kNeutral[] = {
        {500, "one"}, {501, "two"}, {502, "three"}, {503, ""}, {504, "after"}, {600, "a\tb\tc"}, {601, "d\te\tf"}};
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kNeutral, 7);
    // ListBox 1 has no double-click message while ListBox 2 has 77, the menu starts without
    // entries, and ColumnPos places column 2 alone, so the other columns keep their computed
    // places.
    Build(
        "View 900 GUIEnglish\nFrame 0 0 400 300\nSubPanes\n"
        "ListBox 1\nFrame 0 0 100 100\nStringList 500\nAttributes atHasFocusBox\nEndListBox\n"
        "ListBox 2\nFrame 100 0 100 100\nStringList 500\nDoubleClickMessage 77\nEndListBox\n"
        "TabListBox 3\nFrame 0 100 200 100\nStringList 600\nNumColumns 4\nColumnPos 2 120\nEndTabListBox\n"
        "PopupMenu 4\nFrame 200 0 100 20\nAttributes atVolatileSelection\nEndPopupMenu\n"
        "TabPages 5\nFrame 200 30 200 20\nStringList 500\nEndTabPages\n"
        "GroupBox 6\nFrame 200 60 100 2\nObjectType otHorizontalLine\nDepthFeel dfRaisedPanel\n"
        "  TextJustification tjRight\nBackgroundColor coBlack\nEndGroupBox\n"
        "EndView\n");
  }
  static UIKeyMessage Key(uint32_t key) {
    UIKeyMessage event;
    event.message = WM_KEYDOWN;
    event.wParam = key;
    return event;
  }
};

TEST_F(ListControlsTest, ListsHoldTheirEntriesAndSendTheUsersSelection) {
  auto& list = Get<ListBox>(1);
  EXPECT_EQ(list.GetItemCount(), 3);  // up to the first empty text
  EXPECT_TRUE(list.HasFocusFrame());
  // Index 7 lies past the last entry, 2, and reads back as -1, which means no selection.
  list.SetValue(7);
  EXPECT_EQ(list.GetValue(), -1);
  list.SetText(GText("two"));
  EXPECT_EQ(list.GetValue(), 1);
  EXPECT_TRUE(recorder.heard.empty());  // code's changes send nothing
  list.TakeUserValue(2);
  EXPECT_EQ(S(list.GetText()), "three");
  list.DoubleClick();  // no double-click message: nothing
  // Home moves the selection from 2 to 0 and sends the second message. Tab below returns false, so
  // the caller can pass that key on.
  EXPECT_TRUE(list.HandleKey(Key(kKeyHome)));
  EXPECT_TRUE(list.HandleKey(Key(kKeyUp)));  // at the top: nothing moves
  EXPECT_FALSE(list.HandleKey(Key(kKeyTab)));
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{1, 1, true}, {1, 1, true}}));

  recorder.heard.clear();
  auto& other = Get<ListBox>(2);
  other.TakeUserValue(0);
  other.DoubleClick();
  EXPECT_TRUE(other.HandleKey(Key(kKeyEnter)));
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{2, 2, true}, {77, 77, true}, {77, 77, true}}));

  // Positions outside the list are brought to its nearest end: 99 appends at index 3, and -4 below
  // inserts at the front.
  other.InsertItem(99, GText("last"));
  EXPECT_EQ(S(other.GetItemText(3)), "last");
  other.InsertItem(-4, GText("first"));
  EXPECT_EQ(other.GetValue(), 1);  // the selection moves with its entry
  // "one" is the selected entry by now, so deleting it leaves nothing selected. Four entries
  // remain, and the three of the other list make seven.
  other.DeleteItemByText(GText("one"));
  EXPECT_EQ(other.GetValue(), -1);
  EXPECT_EQ(S(other.GetItemText(7)), "");
  other.AppendItemsFrom(list);
  EXPECT_EQ(other.GetItemCount(), 7);
  other.DeleteAllItems();
  EXPECT_EQ(other.GetItemCount(), 0);
}

TEST_F(ListControlsTest, TabListsSplitTheirRowsIntoColumns) {
  auto& table = Get<TabListBox>(3);
  EXPECT_EQ(table.GetColumnCount(), 4);
  EXPECT_EQ(table.GetColumnPosition(0), 0);
  // Without a given place a column starts at its share of the frame width: 200 / 4 = 50 puts
  // column 1 at 50 and column 3 at 150, although column 2 moved from 100 to 120.
  EXPECT_EQ(table.GetColumnPosition(1), 50);
  EXPECT_EQ(table.GetColumnPosition(2), 120);  // given by the layout
  EXPECT_EQ(table.GetColumnPosition(3), 150);
  EXPECT_EQ(table.GetColumnPosition(4), -1);
  EXPECT_EQ(S(table.GetCell(0, 1)), "b");
  EXPECT_EQ(S(table.GetCell(1, 7)), "");
  table.SetCell(1, 2, GText("x"));
  EXPECT_EQ(S(table.GetItemText(1)), "d\te\tx");
  table.SetCell(5, 0, GText("x"));  // no such row: nothing
  const int32_t positions[] = {0, 10};
  // The count 17 is refused and the old columns stay. The array holds two numbers, so the refusal
  // has to come before they are read.
  table.SetColumnPositions(positions, 17);
  EXPECT_EQ(table.GetColumnCount(), 4);
  table.SetColumnPositions(positions, 2);
  EXPECT_EQ(table.GetColumnCount(), 2);
  EXPECT_EQ(table.GetColumnPosition(1), 10);
}

TEST_F(ListControlsTest, MenusChooseSendAndSkipSeparators) {
  auto& menu = Get<PopupMenu>(4);
  EXPECT_EQ(menu.GetItemCount(), 0);
  menu.AppendItem(GText("alpha"));
  EXPECT_EQ(menu.GetValue(), 0);  // the only entry is chosen
  // QsDt becomes a separator: it reads back as an empty text but keeps its index, so beta is entry
  // 2.
  menu.AppendItems({GText("QsDt"), GText("beta")});
  EXPECT_EQ(S(menu.GetItemText(1)), "");
  EXPECT_EQ(menu.GetMaxValue(), 2);
  menu.TakeUserValue(1);  // a separator cannot be chosen
  menu.TakeUserValue(2);
  menu.TakeUserValue(2);  // volatile: sent again
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{4, 2, true}, {4, 2, true}}));
  EXPECT_EQ(S(menu.GetText()), "beta");
  // The arrow keys, Home and End step over a separator too, and stay where
  // only separators lie beyond.
  menu.AppendItem(GText("QsDt"));
  struct KeyCase {
    uint32_t key;
    int32_t from, to;
  };
  // The entries are now alpha, separator, beta, separator at 0 to 3. End from 0 stops at 2, not 3,
  // and Down from 2 finds nothing to choose and stays.
  for (const KeyCase& c : {KeyCase{kKeyUp, 2, 0}, KeyCase{kKeyDown, 0, 2}, KeyCase{kKeyDown, 2, 2},
                           KeyCase{kKeyEnd, 0, 2}, KeyCase{kKeyHome, 2, 0}}) {
    menu.TakeUserValue(c.from);
    EXPECT_TRUE(menu.HandleKey(Key(c.key)));
    EXPECT_EQ(menu.GetValue(), c.to) << c.key << " from " << c.from;
  }
  menu.DeleteItem(3);
  menu.TakeUserValue(2);
  recorder.heard.clear();
  menu.ReplaceItem(2, GText("gamma"));
  EXPECT_EQ(menu.GetValue(), 2);
  // The comparison below needs gamma to be the widest entry both times, so that the scroll bar
  // alone makes the difference.
  const int32_t narrow = menu.GetDropDownWidth();
  std::vector<GText> ten(10, GText("gamma"));
  menu.SetItems(ten);
  EXPECT_EQ(menu.GetValue(), 0);
  EXPECT_EQ(menu.GetDropDownWidth(), narrow + 16);  // a scroll bar beyond 8
  EXPECT_TRUE(menu.HandleKey(Key(kKeyEnd)));
  EXPECT_EQ(menu.GetValue(), 9);
  menu.DeleteAllItems();
  EXPECT_EQ(menu.GetValue(), -1);
}

TEST_F(ListControlsTest, TabsSendANewSelectionOnly) {
  auto& tabs = Get<TabPages>(5);
  EXPECT_EQ(tabs.GetItemCount(), 3);
  EXPECT_EQ(tabs.GetValue(), 0);
  tabs.TakeUserValue(2);
  // Choosing the current tab again sends nothing, unlike the volatile menu, and 9 is no tab, so
  // one message remains.
  tabs.TakeUserValue(2);
  tabs.TakeUserValue(9);
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{5, 2, true}}));
  tabs.SetValue(1);
  EXPECT_EQ(S(tabs.GetText()), "two");
  EXPECT_EQ(recorder.heard.size(), 1u);
}

TEST_F(ListControlsTest, GroupBoxesPackTheirLookIntoTheStyleWord) {
  auto& group = Get<GroupBox>(6);
  EXPECT_EQ(group.GetObjectType(), 1);
  EXPECT_EQ(group.GetDepthFeel(), 2);
  EXPECT_EQ(group.GetJustification(), 4);
  EXPECT_EQ(group.GetBackgroundColor(), 4);
  group.SetValue(12);
  EXPECT_EQ(S(group.GetText()), "12");
}

class ScrollViewTest : public ToolkitTree {};

TEST_F(ScrollViewTest, BarsFollowTheScrolledChildAndScrollItByWholeUnits) {
  Build(
      "DialogWindow 900 GUIEnglish\nFrame 0 0 300 200\nDefaultButton 30\nCancelButton 31\nAlertMessage 40\n"
      "SubPanes\n"
      "  ScrollView 10\n    Frame 0 0 220 120\n    ScrollIndent -1 0 0 0\n    ScrollViewID 11\n    SubPanes\n"
      "      SubView 11 0\n        Frame 0 0 200 100\n        ImageSize 200 250\n        ScrollInfo 0 0 10 10\n"
      "        SubPanes\n"
      "          TextButton 12\n            Frame 0 0 50 20\n          EndTextButton\n"
      "        EndSubView\n"
      "    EndScrollView\n"
      "  TextButton 30\n    Frame 200 160 90 22\n  EndTextButton\n"
      "EndDialogWindow\n");
  auto& scroller = Get<ScrollView>(10);
  ScrollBar* bar = scroller.GetVerticalBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(scroller.GetHorizontalBar(), nullptr);
  EXPECT_EQ(bar->GetX(), 220 - 16);
  EXPECT_EQ(bar->GetHeight(), 120);
  // The range is the image height less the visible height, 250 - 100 = 150. A page is the visible
  // height less one scroll unit, 100 - 10 = 90.
  EXPECT_EQ(bar->GetMaxValue(), 150);
  EXPECT_EQ(bar->GetPageStep(), 90);
  // 137 falls to the whole unit 130, and the bar is set to the same value, so the two stay in
  // step.
  scroller.TakeUserValue(137);
  int32_t x = 0, y = 0;
  scroller.GetScrolledChild()->GetScrollPosition(x, y);
  EXPECT_EQ(y, 130);
  EXPECT_EQ(bar->GetValue(), 130);
  // Near the end the bar goes all the way.
  scroller.TakeUserValue(145);
  scroller.GetScrolledChild()->GetScrollPosition(x, y);
  EXPECT_EQ(y, 150);
  // Code scrolling the child moves the bar.
  scroller.GetScrolledChild()->ScrollTo(0, 40, false);
  EXPECT_EQ(bar->GetValue(), 40);
  // The controls inside still reach the window's listener, through the
  // scroll view; the bars' own messages do not.
  Get<TextButton>(12).SimulateClick(1);
  // A plain button sends its value under its own id, then kMessageButtonPressed with the id as the
  // value. The recorder was not cleared before, so messages from the scrolling above would show up
  // here.
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{12, 1, true}, {kMessageButtonPressed, 12, true}}));

  auto& window = Get<DialogWindow>(900);
  EXPECT_EQ(window.GetDefaultButton(), 30);
  EXPECT_EQ(window.GetCancelButton(), 31);
  EXPECT_EQ(window.GetStyleWord(), 40);
  EXPECT_EQ(window.GetDefaultButtonFrame(), root->FindById(30));
  // Button 12 lies inside the scrolled child, so the window has to find its default button through
  // nested views.
  window.SetDefaultButton(12);
  EXPECT_EQ(window.GetDefaultButtonFrame(), root->FindById(12));
}

}  // namespace
