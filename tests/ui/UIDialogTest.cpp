// A dialog's controls read and written by id.
#include "ui/toolkit/UIDialog.h"

#include "tests/foundation/system/StartedFoundation.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {

// A text field that counts how often its text and value are written.
class CountingField : public UIViewObject {
 public:
  explicit CountingField(int32_t id) : UIViewObject(kClassEditField, id) {}
  // Each call is counted and then passed on, so the field still stores its text and the tests can
  // tell a skipped write from one that repeats the same text.
  void SetTextFrom(const GText& text) override {
    ++textWrites;
    UIViewObject::SetTextFrom(text);
  }
  void SetValue(int32_t value) override {
    ++valueWrites;
    UIViewObject::SetValue(value);
  }
  int textWrites = 0, valueWrites = 0;
};

class UIDialogTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    ASSERT_TRUE(InitUIToolkit(""));
    UIViewObject* root = CreateControlByClassCode(kClassDialogWindow, nullptr, 1);
    UIViewObject* group = CreateControlByClassCode(kClassGroupBox, nullptr, 2);
    // The test keeps a plain pointer to the field for its counters, while the field itself hangs
    // in the dialog's tree. Use it only while that view is set.
    group->AddChild(field = new CountingField(10));  // found below a child too
    root->AddChild(group);
    root->AddChild(CreateControlByClassCode(kClassCheckBox, nullptr, 11));
    dialog.SetWindowView(root);
  }
  // This undoes SetUp in reverse: the view leaves the dialog while the toolkit is still running,
  // and the foundation goes last.
  void TearDown() override {
    dialog.SetWindowView(nullptr);
    TermUIToolkit();
    StartedFoundation::TearDown();
  }
  std::string Text(int32_t id) {
    GText text;
    dialog.GetControlText(id, text);
    return S(text);
  }

  UIDialog dialog{4700, 0};
  CountingField* field = nullptr;
};

// The number of decimals is 2 plus the precision: -2 gives none, 0 gives two and 2 gives four, so
// 3.14159 becomes "3.1416". The 0.5 written without decimals becomes "0", not "1".
TEST_F(UIDialogTest, RealsAreWrittenWithTwoPlusPrecisionDecimalsOnlyWhenTheTextChanges) {
  const struct {
    double value;
    int32_t precision;
    const char* text;
  } cases[] = {
      {33.3, -2, "33"}, {0.5, -2, "0"}, {1.5, 0, "1.50"}, {3.14159, 2, "3.1416"}, {-2.04, -1, "-2.0"},
  };
  for (const auto& c : cases) {
    dialog.SetControlReal(10, c.value, c.precision);
    EXPECT_EQ(Text(10), c.text) << c.value;
  }
  // The count is taken after the loop, when the field holds "-2.0" from its last case.
  const int writes = field->textWrites;
  // The number differs from the -2.04 written before, but both give "-2.0" with one decimal. The
  // texts are compared, not the numbers, so nothing is written.
  dialog.SetControlReal(10, -2.0, -1);  // the same text again
  dialog.SetControlText(10, T("-2.0"));
  EXPECT_EQ(field->textWrites, writes);
  dialog.ClearControlText(10);
  dialog.ClearControlText(10);
  // Only the first of the two clears finds a text to remove, which adds one write.
  EXPECT_EQ(field->textWrites, writes + 1);
  EXPECT_EQ(Text(10), "");
  dialog.SetControlNumber(10, -42);
  dialog.SetControlNumber(10, -42);
  EXPECT_EQ(field->textWrites, writes + 2);
  dialog.SetControlTextAlways(10, T("-42"));  // written though the same
  EXPECT_EQ(field->textWrites, writes + 3);
  EXPECT_EQ(Text(10), "-42");
}

TEST_F(UIDialogTest, TextsReadBackAsNumbers) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"12.5", 12.5}, {"-5", -5.0}, {"150", 150.0}, {"abc", 0.0}, {"", 0.0}};
  // Text that is no number reads as 0, just as an empty text does, so a caller cannot tell either
  // from a real zero.
  for (const auto& c : cases) {
    dialog.SetControlText(10, T(c.text));
    EXPECT_DOUBLE_EQ(dialog.GetControlReal(10), c.value) << c.text;
  }
}

TEST_F(UIDialogTest, ValuesStatesAndMissingControls) {
  dialog.CheckControl(11);
  EXPECT_TRUE(dialog.IsControlChecked(11));
  dialog.UncheckControl(11);
  EXPECT_FALSE(dialog.IsControlChecked(11));
  dialog.CheckControl(10);
  dialog.CheckControl(10);  // already 1: not written again
  EXPECT_EQ(field->valueWrites, 1);
  EXPECT_EQ(dialog.GetControlValue(10), 1);

  EXPECT_TRUE(dialog.IsControlEnabled(11));
  dialog.EnableControl(11, false);
  EXPECT_FALSE(dialog.IsControlEnabled(11));
  dialog.EnableControl(11, true);
  // Hiding leaves the control's own enabled state alone: once shown again it counts as enabled
  // without another call to EnableControl.
  dialog.ShowControl(11, false);
  EXPECT_FALSE(dialog.IsControlEnabled(11));  // hidden: not enabled in effect
  EXPECT_FALSE(dialog.GetControl(11)->IsVisible());
  dialog.ShowControl(11, true);
  EXPECT_TRUE(dialog.IsControlEnabled(11));

  // No control of that id: nothing happens and nothing is answered.
  EXPECT_EQ(dialog.GetControl(99), nullptr);
  // Writes to an unknown id must be harmless, and reads then answer the empty value of their kind:
  // false, 0.0 or an empty text.
  dialog.SetControlReal(99, 1.0, 0);
  dialog.CheckControl(99);
  EXPECT_FALSE(dialog.IsControlChecked(99));
  EXPECT_EQ(dialog.GetControlReal(99), 0.0);
  EXPECT_EQ(Text(99), "");

  // Nor without a view.
  UIDialog unbuilt(4701, 0);
  unbuilt.SetControlText(10, T("x"));
  EXPECT_EQ(unbuilt.GetControl(10), nullptr);
  EXPECT_FALSE(unbuilt.IsControlEnabled(10));
}

}  // namespace
