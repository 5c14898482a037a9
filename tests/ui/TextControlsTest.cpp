// Text controls built from layout text: number steps, suggestion lists,
// the message sent on leaving a changed field, keys and edit commands.
#include "ui/toolkit/EditField.h"

#include <gtest/gtest.h>

#include "platform/win/WinStandIn.h"
#include "tests/ui/ToolkitTree.h"
#include "ui/toolkit/EditText.h"
#include "ui/toolkit/UIFocusHandler.h"

namespace {

using Heard = MessageRecorder::Heard;

class TextControlsTest : public ToolkitTree {
 protected:
  void SetUp() override {
    ToolkitTree::SetUp();
    static const GStringTableEntry kNeutral[] = {{500, "one"}, {501, "two"}, {502, ""}};
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kNeutral, 3);
    Build(
        "View 900 GUIEnglish\nFrame 0 0 400 300\nSubPanes\n"
        "SpinValue 1\nSpinParams 0 3 2\nEndSpinValue\n"
        "SpinValue 2\nEndSpinValue\n"
        "SpinValue 3\nSpinParams 2 150 25\nEndSpinValue\n"
        "EditChoice 4\nStringList 500\nEndEditChoice\n"
        "EditField 5\nEndEditField\n"
        "EditField 6\nAttributes atAlwaysBroadcast\nEndEditField\n"
        "EditText 7\nFrame 0 100 200 100\nAttributes atNonSelectable\nEndEditText\n"
        "EditText 8\nFrame 200 100 200 100\nAttributes atWordWrap\nEndEditText\n"
        "EditField 9\nAttributes atReadOnly\nEndEditField\n"
        "EditField 10\nPassWord\nEndEditField\n"
        "EndView\n");
  }
  static UIKeyMessage Key(uint32_t message, uint32_t key) {
    UIKeyMessage event;
    event.message = message;
    event.wParam = key;
    return event;
  }
};

TEST_F(TextControlsTest, NumberFieldsStepByTheirParameters) {
  const struct {
    int32_t id;
    const char* start;
    int32_t direction;
    const char* after;
  } cases[] = {{1, "3", 0, "5"}, {2, "1.0", 0, "1.5"}, {3, "1.50", 1, "1.25"}};
  for (const auto& c : cases) {
    auto& spin = Get<SpinValue>(c.id);
    EXPECT_EQ(S(spin.GetText()), c.start) << c.id;
    EXPECT_TRUE(spin.Step(c.direction));
    EXPECT_EQ(S(spin.GetText()), c.after) << c.id;
  }
  auto& spin = Get<SpinValue>(1);
  EXPECT_TRUE(spin.Step(0));
  EXPECT_EQ(S(spin.GetText()), "7");
  EXPECT_FALSE(spin.Step(2));
  EXPECT_EQ(S(spin.GetText()), "7");
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{1, 0, false}, {2, 0, false}, {3, 0, false}, {1, 0, false}}));
  auto& tenths = Get<SpinValue>(2);
  tenths.SetText(GText("2"));
  EXPECT_EQ(S(tenths.GetText()), "2.0");
  tenths.SetText(GText());
  EXPECT_EQ(S(tenths.GetText()), "");
}

TEST_F(TextControlsTest, ChoiceFieldsTakeTheirSuggestions) {
  auto& choice = Get<EditChoice>(4);
  EXPECT_EQ(choice.GetItemCount(), 2);
  EXPECT_EQ(choice.FindItem(GText("zzz")), -1);
  choice.InsertItem(99, GText("three"));
  EXPECT_EQ(S(choice.GetItemText(2)), "three");
  choice.TakeUserValue(1);
  choice.TakeUserValue(1);  // the same text: nothing more
  EXPECT_EQ(S(choice.GetText()), "two");
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{4, 0, false}}));
}

TEST_F(TextControlsTest, AFieldSendsItsIdWhenTheUserLeavesItChanged) {
  auto& plain = Get<EditField>(5);
  auto& always = Get<EditField>(6);
  const int idleListeners = GEventChannel::GetOrCreate(kToolkitIdleChannel)->ListenerCount();
  plain.TypeText(GText("abc"));
  EXPECT_TRUE(plain.HasFocus());
  // The focused field follows the toolkit's idle channel.
  EXPECT_EQ(GEventChannel::GetOrCreate(kToolkitIdleChannel)->ListenerCount(), idleListeners + 1);
  EXPECT_TRUE(recorder.heard.empty());  // no message per keystroke
  ASSERT_TRUE(always.TakeFocus());      // leaving the changed field
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{5, 0, false}}));
  EXPECT_FALSE(plain.GetFocusHandler()->IsFollowingIdle());
  EXPECT_EQ(GEventChannel::GetOrCreate(kToolkitIdleChannel)->ListenerCount(), idleListeners + 1);  // the other one
  ASSERT_TRUE(plain.TakeFocus());  // leaving the unchanged one still sends
  ASSERT_TRUE(always.TakeFocus());  // leaving the unchanged plain one: nothing
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{5, 0, false}, {6, 0, false}}));
  // Hiding the field that has the focus hands the focus on.
  always.Hide();
  EXPECT_FALSE(always.HasFocus());

  recorder.heard.clear();
  auto& area = Get<EditText>(8);
  area.TypeText(GText("line\rnext"));
  EXPECT_EQ(S(area.GetText()), "line\r\nnext");
  int32_t width = 0, height = 0;
  area.GetImageSize(width, height);
  EXPECT_EQ(width, 200);  // wrapped at the frame
  EXPECT_EQ(height, 32);
  ASSERT_TRUE(plain.TakeFocus());
  ASSERT_TRUE(area.TakeFocus());
  ASSERT_TRUE(plain.TakeFocus());  // once changed, the area stays changed
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{8, 0, false}, {8, 0, false}}));
  // An area that cannot be selected cannot be edited either.
  auto& fixed = Get<EditText>(7);
  EXPECT_FALSE(fixed.IsEditable());
  const int beeps = StandInBeepCount();
  fixed.TypeText(GText("x"));
  EXPECT_EQ(StandInBeepCount(), beeps + 1);
  EXPECT_FALSE(fixed.TakeFocus());
}

TEST_F(TextControlsTest, KeysAndEditCommandsReachTheFocusedField) {
  auto& field = Get<EditField>(5);
  ASSERT_TRUE(field.TakeFocus());
  UIFocusHandler& handler = *field.GetFocusHandler();
  EXPECT_TRUE(handler.HandleKey(Key(WM_CHAR, 'a')));
  EXPECT_TRUE(handler.HandleKey(Key(WM_CHAR, 'b')));
  EXPECT_TRUE(handler.HandleKey(Key(WM_KEYDOWN, kKeyHome)));
  EXPECT_TRUE(handler.HandleKey(Key(WM_KEYDOWN, kKeyDelete)));
  EXPECT_EQ(S(field.GetText()), "b");
  EXPECT_FALSE(handler.HandleKey(Key(WM_KEYDOWN, kKeyTab)));  // the dialog's key
  bool enabled = true, marked = false;
  handler.FindCommandStatus(13, enabled, marked);
  EXPECT_FALSE(enabled);  // nothing selected to copy
  EXPECT_TRUE(handler.ObeyCommand(16, nullptr));
  handler.FindCommandStatus(13, enabled, marked);
  EXPECT_TRUE(enabled);
  handler.FindCommandStatus(16, enabled, marked);
  EXPECT_FALSE(enabled);  // all selected already
  EXPECT_TRUE(handler.ObeyCommand(15, nullptr));
  EXPECT_EQ(S(field.GetText()), "");

  // A password field offers neither copy nor cut; a read-only field takes
  // no keys and no focus.
  auto& password = Get<EditField>(10);
  password.SetTextFrom(GText("secret"));
  ASSERT_TRUE(password.TakeFocus());
  password.SelectAll();
  password.GetFocusHandler()->FindCommandStatus(13, enabled, marked);
  EXPECT_FALSE(enabled);
  auto& readOnly = Get<EditField>(9);
  EXPECT_FALSE(readOnly.TakeFocus());
  EXPECT_FALSE(readOnly.HandleFocusKey(Key(WM_CHAR, 'x')));
}

}  // namespace
