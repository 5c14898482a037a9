// The toolkit's event record: made-up keys, key tests and key filters; and
// the cursors it sets.
#include "ui/toolkit/UIKeyboard.h"

#include <gtest/gtest.h>

#include "binding/HostBinding.h"
#include "ui/toolkit/UICursor.h"

namespace {

// Checks how event records, made without any window, classify keys, filter typed characters and
// judge double clicks, and which cursor the toolkit sets. Two helpers build a character or a
// key-down from the same kind of code, because the message decides the meaning: 0x0D is a dialog
// key as a key-down but not the Enter key as a character. The cursor test lends the shared host
// binding a module handle and takes it back at the end.
UIKeyMessage Char(char c) { return UIKeyMessage(WM_CHAR, static_cast<uint64_t>(c), 0, POINT{0, 0}, 0); }
UIKeyMessage Down(uint32_t key) { return UIKeyMessage(WM_KEYDOWN, key, 0, POINT{0, 0}, 0); }

TEST(UIKeyMessageTest, KeyTypesBecomeKeysOrCharacters) {
  EXPECT_TRUE(UIKeyMessage::FromKeyType(1).IsEndKey());
  EXPECT_TRUE(UIKeyMessage::FromKeyType(4).IsHomeKey());
  EXPECT_FALSE(UIKeyMessage::FromKeyType(1).IsHomeKey());
  EXPECT_TRUE(UIKeyMessage::FromKeyType(28).IsLeftArrow());
  EXPECT_TRUE(UIKeyMessage::FromKeyType(30).IsUpArrow());
  EXPECT_TRUE(UIKeyMessage::FromKeyType(127).IsDeleteKey());
  const UIKeyMessage a = UIKeyMessage::FromKeyType('a');
  EXPECT_EQ(a.message, static_cast<uint32_t>(WM_CHAR));
  EXPECT_EQ(a.wParam, static_cast<uint64_t>('a'));
  // Zero stands for no key here, so it becomes a character record just as 'a' does.
  EXPECT_EQ(UIKeyMessage::FromKeyType(0).message, static_cast<uint32_t>(WM_CHAR));
  EXPECT_TRUE(Down(0x0D).IsDialogKey());
  EXPECT_FALSE(Down(0x0D).IsEditingKey());
  EXPECT_TRUE(Down(0x2E).IsEditingKey());
  EXPECT_FALSE(Char(0x0D).IsEnterKey());  // only a key-down is the key
  EXPECT_TRUE(Char('x').IsKeyEvent());
  EXPECT_FALSE(UIKeyMessage(WM_LBUTTONDOWN, POINT{1, 2}).IsKeyEvent());
}

TEST(UIKeyMessageTest, FiltersTakeCharactersNeverKeyDowns) {
  struct Case {
    int32_t filter;
    char c;
    bool passes;
  } cases[] = {{5, '-', true}, {6, '-', false}, {7, ',', true}, {7, '.', false},
               {1, '+', true}, {4, '-', false}, {2, '_', false}, {3, '!', true}};
  for (const Case& c : cases) EXPECT_EQ(Char(c.c).PassesKeyFilter(c.filter), c.passes) << c.filter << c.c;
  // The key-down of the digit 5 passes no filter; only its character does.
  for (int32_t filter = 1; filter <= 8; ++filter) {
    EXPECT_FALSE(Down(0x35).PassesKeyFilter(filter));
    EXPECT_TRUE(Char('5').PassesKeyFilter(filter));
  }
  EXPECT_TRUE(Char('a').IsRejectedByKeyFilter(1));
  EXPECT_FALSE(Char('a').IsRejectedByKeyFilter(3));
  // A filter number outside the 1 to 8 tried above rejects nothing.
  EXPECT_FALSE(Char('a').IsRejectedByKeyFilter(9));
  // Rejecting is not the opposite of passing: a key-down does neither.
  EXPECT_FALSE(Down(0x41).IsRejectedByKeyFilter(1));
}

TEST(UIKeyMessageTest, ClicksCountAsDoubleWithinTheSystemsTime) {
  UIKeyMessage click(WM_LBUTTONDOWN, 0, 0, POINT{3, 4}, 1600);
  // The limit is inclusive: 1600 - 1100 = 500 still counts as double, 501 does not.
  EXPECT_TRUE(click.IsWithinDoubleClickTime(1100));
  EXPECT_FALSE(click.IsWithinDoubleClickTime(1099));
  EXPECT_EQ(click.GetPoint().x, 3);
}

TEST(UIKeyMessageTest, CursorsComeFromTheSystemAndThePlugInsResources) {
  gHostBinding.pluginModule = reinterpret_cast<HINSTANCE>(0x40);
  SetArrowCursor();
  EXPECT_EQ(StandInCursorId(GetCursor()), 32512);
  SetResourceCursor(3005);
  EXPECT_EQ(StandInCursorId(GetCursor()), 3005);
  EXPECT_EQ(GetShownCursor(), 3005);
  // The wait cursor is temporary: ending it brings back 3005, the cursor shown before, not the
  // arrow.
  BeginWaitCursor();
  EXPECT_EQ(StandInCursorId(GetCursor()), 32514);
  EndWaitCursor();
  EXPECT_EQ(StandInCursorId(GetCursor()), 3005);
  SetTextCursor();
  EXPECT_EQ(StandInCursorId(GetCursor()), 32513);
  SetLinkCursor();
  EXPECT_EQ(GetShownCursor(), 1001);
  SetResourceCursor(4444);  // no such resource: no cursor
  EXPECT_EQ(GetCursor(), nullptr);
  // The binding is global, so the made-up handle must not stay behind for other tests.
  gHostBinding.pluginModule = nullptr;
}

}  // namespace
