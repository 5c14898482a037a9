// Text fields: what typing and inserting leave in them.
#include "ui/toolkit/EditField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/win/Windows.h"
#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIViewBuilder.h"

namespace {

// Each character is judged alone, whatever its place in the text, so an integer filter takes a
// sign anywhere. An unknown filter such as 99 lets everything through.
TEST(KeyFilter, OnlyTheFiltersCharactersPass) {
  const struct {
    int32_t filter;
    const char* accepted;
    // The characters from ! to ( have the codes 0x21 to 0x28, which are also the Windows key codes
    // from Page Up to the down arrow, and the full stop shares 0x2E with Delete. The refused
    // strings catch a filter that mixes up the two.
    const char* refused;
  } cases[] = {
      {kFilterInteger, "0189+-", ".,a !#$%&'("},
      {kFilterAlphaNumeric, "azAZ09", "+-. !("},
      {kFilterPrintingChar, "a .!#$%&'(", ""},
      {kFilterPositiveInteger, "09+", "-.a!"},
      // The full stop passes as the character it is, not as a key code.
      {kFilterNumber, "09+-.", "!\"#$%&'(,a"},
      {kFilterPositiveNumber, "09+.", "-!(a"},
      {kFilterPageRange, "09,-", ".+a!("},
      {99, "a!(.", ""},
  };
  for (const auto& c : cases) {
    for (const char* p = c.accepted; *p; ++p) EXPECT_TRUE(PassesKeyFilter(c.filter, static_cast<char16_t>(*p))) << c.filter << *p;
    for (const char* p = c.refused; *p; ++p) EXPECT_FALSE(PassesKeyFilter(c.filter, static_cast<char16_t>(*p))) << c.filter << *p;
  }
}

class EditFieldTest : public StartedToolkit {
 protected:
  std::unique_ptr<UIViewObject> Window() {
    Parse(
        "View 960 GUIEnglish\nSubPanes\n"
        "EditField 1\nMaxChars 3\nEndEditField\n"
        "SpinValue 2\nEndSpinValue\n"
        "EditField 3\nKeyFilter kfPageRange\nAttributes atReadOnly\nEndEditField\n"
        "EditField 4\nPassWord\nEndEditField\n"
        "EndView\n");
    std::string error;
    std::unique_ptr<UIViewObject> root(CreateViewTreeFromDefinition(960, nullptr, nullptr, error));
    // Shown and enabled as a window is, so that the fields take the focus.
    if (root) {
      root->ShowInEffect();
      root->EnableInEffect();
    }
    return root;
  }
  // The cast is unchecked, so the id must be one of the four in the layout above.
  static EditField& Field(UIViewObject& root, int32_t id) { return *static_cast<EditField*>(root.FindById(id)); }
};

TEST_F(EditFieldTest, TypingIsFilteredAndLimited) {
  auto root = Window();
  ASSERT_TRUE(root);
  EditField& short3 = Field(*root, 1);
  EXPECT_EQ(short3.GetMaxChars(), 3);
  EXPECT_EQ(Field(*root, 4).GetMaxChars(), 255);
  EXPECT_TRUE(Field(*root, 4).IsPassword());
  const int beeps = StandInBeepCount();
  // Three characters fit; the fourth is dropped with a single beep.
  short3.TypeText(GText("abcd"));
  EXPECT_EQ(S(short3.GetText()), "abc");
  EXPECT_EQ(StandInBeepCount(), beeps + 1);
  // With one character selected, one more fits.
  short3.Select(1, 2);
  // Typing replaces the selection: 3 characters less 1 selected plus 1 new make 3, which is still
  // within the limit.
  EXPECT_FALSE(short3.WouldExceedMaxChars(1));
  EXPECT_TRUE(short3.TypeCharacter('x'));
  EXPECT_EQ(S(short3.GetText()), "axc");
  EXPECT_TRUE(short3.IsModified());

  EditField& spin = Field(*root, 2);
  EXPECT_EQ(spin.GetKeyFilter(), kFilterNumber);
  spin.TypeText(GText("12!#$%&'("));
  EXPECT_EQ(S(spin.GetText()), "12");
  EXPECT_EQ(spin.GetValue(), 12);  // the typed number is the value
  spin.SetValue(-4);
  EXPECT_EQ(S(spin.GetText()), "-4.0");  // written with the field's decimals

  EditField& readOnly = Field(*root, 3);
  EXPECT_EQ(readOnly.GetKeyFilter(), kFilterPageRange);
  readOnly.SetTextFrom(GText("1-3"));
  // A 5 would pass the page range filter, so it is the read-only state that keeps it out.
  // SetTextFrom is not held back by that state.
  readOnly.TypeText(GText("5"));
  EXPECT_EQ(S(readOnly.GetText()), "1-3");
}

TEST_F(EditFieldTest, ATextLongerThan255CharactersStaysWholeWhenTheSettingsChange) {
  auto root = Window();
  ASSERT_TRUE(root);
  EditField& field = Field(*root, 4);
  // Longer than the field's limit of 255, which holds for typing but does not cut a text set by
  // the program. Each settings change below must carry over all 300 characters.
  const std::string text(300, 'w');
  field.SetTextFrom(GText(text.c_str()));
  field.SetReadOnly(true);
  field.SetKeyFilter(kFilterInteger);
  field.SetReadOnly(false);
  EXPECT_EQ(S(field.GetText()), text);
}

TEST_F(EditFieldTest, InsertingLeavesTheClipboardAlone) {
  auto root = Window();
  ASSERT_TRUE(root);
  // The user's clipboard holds a picture (a private format), no text.
  constexpr UINT kPictureFormat = 0xC123;
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Clipboard memory must be movable, which is what 0x2 asks for. Once SetClipboardData succeeds
  // the system owns the block, so the test does not free it.
  HGLOBAL picture = GlobalAlloc(0x2, 4);
  std::memcpy(GlobalLock(picture), "PICT", 4);
  GlobalUnlock(picture);
  SetClipboardData(kPictureFormat, picture);
  CloseClipboard();

  EditField& field = Field(*root, 4);
  field.SetTextFrom(GText("ad"));
  // An empty selection is just the caret, here between a and d.
  field.Select(1, 1);
  EXPECT_TRUE(field.InsertText(GText("bc")));
  EXPECT_EQ(S(field.GetText()), "abcd");
  EditField& short3 = Field(*root, 1);
  short3.SetTextFrom(GText("ab"));
  short3.Select(2, 2);
  // 2 characters plus 2 would make 4, over the limit of 3. Typing keeps what fits, while an
  // insertion is all or nothing.
  EXPECT_FALSE(short3.InsertText(GText("cd")));  // past its length: refused whole
  EXPECT_EQ(S(short3.GetText()), "ab");

  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(IsClipboardFormatAvailable(kPictureFormat));
  // The handle still belongs to the clipboard: it is locked to compare the bytes, then unlocked,
  // but not freed.
  HANDLE kept = GetClipboardData(kPictureFormat);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::memcmp(GlobalLock(kept), "PICT", 4), 0);
  GlobalUnlock(kept);
  CloseClipboard();
}

}  // namespace
