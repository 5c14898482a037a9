// Value controls built from layout text: clamping, the messages of clicks,
// keys and native notifications, and the colour, wheel and slider values.
#include "ui/toolkit/ValueControls.h"

#include <gtest/gtest.h>

#include "platform/win/WinDialogs.h"
#include "tests/ui/ToolkitTree.h"
#include "ui/toolkit/TextButton.h"

namespace {

using Heard = MessageRecorder::Heard;

class ValueControlsTest : public ToolkitTree {
 protected:
  void SetUp() override {
    ToolkitTree::SetUp();
    Build(
        "View 900 GUIEnglish\nFrame 0 0 400 300\nSubPanes\n"
        "ProgressBar 1\nFrame 0 0 100 20\nMinValue 0\nMaxValue 100\nEndProgressBar\n"
        "CheckBox 2\nFrame 0 30 100 16\nValue 7\nEndCheckBox\n"
        "RadioButton 3\nFrame 0 50 100 16\nValueMessage 33\nEndRadioButton\n"
        "SliderButton 4\nFrame 0 70 17 86\nMaxValue 100\nEndSliderButton\n"
        "WheelButton 5\nFrame 100 70 86 86\nEndWheelButton\n"
        "ScrollBar 6\nFrame 200 0 16 200\nMaxValue 100\nScrollDelta 5 2\nEndScrollBar\n"
        "ScrollBar 7\nFrame 220 0 16 200\nScrollDelta 0 0\nEndScrollBar\n"
        "ScreenColorField 8\nFrame 240 0 20 16\nAttributes atDrawBox\nEndScreenColorField\n"
        "TextButton 9\nFrame 240 30 60 20\nEndTextButton\n"
        "EndView\n");
  }
  static UIKeyMessage Key(uint32_t key) {
    UIKeyMessage event;
    event.message = WM_KEYDOWN;
    event.wParam = key;
    return event;
  }
};

TEST_F(ValueControlsTest, ValuesAreClampedMinimumFirst) {
  auto& bar = Get<ProgressBar>(1);
  const struct {
    int32_t min, max, set, stored;
  } cases[] = {{0, 100, 150, 100}, {0, 100, -5, 0}, {120, 100, 50, 120}, {0, 100, 42, 42}};
  for (const auto& c : cases) {
    bar.SetMinValue(c.min);
    bar.SetMaxValue(c.max);
    bar.SetValue(c.set);
    EXPECT_EQ(bar.GetValue(), c.stored) << c.min << ".." << c.max << " set " << c.set;
  }
  // A new minimum above the value sets it, which the maximum lowers again.
  bar.SetMinValue(0);
  bar.SetMaxValue(100);
  bar.SetValue(150);
  bar.SetMinValue(120);
  EXPECT_EQ(bar.GetValue(), 100);
  bar.SetMinValue(0);
  bar.SetValue(80);
  bar.SetMaxValue(50);
  EXPECT_EQ(bar.GetValue(), 50);
  // A text is read as a number, and none as 0.
  bar.SetText(GText("33"));
  EXPECT_EQ(bar.GetValue(), 33);
  bar.SetText(GText("none"));
  EXPECT_EQ(bar.GetValue(), 0);
  // Code's changes send nothing; the bar takes no input.
  bar.TakeUserValue(10);
  EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(ValueControlsTest, BoxesAndRadioButtonsSendTheirValueMessage) {
  auto& box = Get<CheckBox>(2);
  EXPECT_EQ(box.GetValue(), 1);  // any non-zero layout value is on
  EXPECT_EQ(box.GetMaxValue(), 1);
  box.HandleClick();
  EXPECT_TRUE(box.HandleKey(Key(kKeySpace)));
  EXPECT_FALSE(box.HandleKey(Key(kKeyEnter)));
  auto& radio = Get<RadioButton>(3);
  radio.HandleClick();
  radio.HandleClick();  // already on: nothing
  EXPECT_TRUE(radio.HandleKey(Key(kKeySpace)));  // sent again
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{2, 0, true}, {2, 1, true}, {33, 1, true}, {33, 1, true}}));
  // The user's choice of the same state sends nothing.
  recorder.heard.clear();
  box.TakeUserValue(0);
  box.TakeUserValue(0);
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{2, 0, true}}));
}

TEST_F(ValueControlsTest, APlainButtonSendsItsValueThenMinusTen) {
  auto& button = Get<TextButton>(9);
  button.SimulateClick(1);
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{9, 1, true}, {kMessageButtonPressed, 9, true}}));
  EXPECT_EQ(button.GetValue(), 0);
  button.Disable();
  button.SimulateClick(1);
  EXPECT_EQ(recorder.heard.size(), 2u);
}

TEST_F(ValueControlsTest, SlidersRunToTenThousandAndWheelsStayInTheirRange) {
  auto& slider = Get<SliderButton>(4);
  EXPECT_EQ(slider.GetMaxValue(), 10000);
  slider.TakeUserValue(20000);
  EXPECT_EQ(slider.GetValue(), 10000);
  slider.TakeUserValue(10000);  // unchanged: nothing more
  slider.SetFraction(0.25);
  EXPECT_EQ(slider.GetValue(), 2500);
  // Vertical: the bottom of the track is the minimum.
  slider.SetValueFromPoint(8, 86 - 2 - 7);
  EXPECT_EQ(slider.GetValue(), 0);
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{4, 10000, true}, {4, 2500, true}, {4, 0, true}}));

  recorder.heard.clear();
  auto& wheel = Get<WheelButton>(5);
  wheel.SetWheelValue(1.5, 0.5, true);
  double angle = 0, radius = 0;
  wheel.GetWheelValue(angle, radius);
  EXPECT_EQ(angle, 1.0);
  EXPECT_EQ(radius, 0.5);
  wheel.SetWheelValue(1.0, 0.5, true);  // the same: nothing
  EXPECT_EQ(recorder.heard.size(), 1u);
  // The centre of the wheel is radius 0, and the knob stands there.
  wheel.SetWheelValueFromPoint(3 + 79 / 2, 86 - 4 - 79 / 2, false);
  wheel.GetWheelValue(angle, radius);
  EXPECT_LT(radius, 0.02);
  int32_t kx = 0, ky = 0;
  wheel.GetKnobPosition(kx, ky);
  EXPECT_NEAR(kx, 4 + 79 / 2, 1);
  EXPECT_NEAR(ky, 86 - 3 - 79 / 2, 1);
}

TEST_F(ValueControlsTest, ScrollBarsStepByLineAndPageAndSendEveryScroll) {
  auto& bar = Get<ScrollBar>(6);
  EXPECT_EQ(bar.GetLineStep(), 5);
  EXPECT_EQ(bar.GetPageStep(), 5);  // raised to the line step
  auto& plain = Get<ScrollBar>(7);
  EXPECT_EQ(plain.GetLineStep(), 1);
  EXPECT_EQ(plain.GetPageStep(), 1);
  const struct {
    int32_t code, position, value;
  } steps[] = {{kScrollLineDown, 0, 5},   {kScrollPageDown, 0, 10}, {kScrollLineUp, 0, 5},
               {kScrollBottom, 0, 100},   {kScrollLineDown, 0, 100}, {kScrollTop, 0, 0},
               {kScrollThumbTrack, 77, 77}, {kScrollThumbPosition, 500, 100}};
  for (const auto& s : steps) {
    bar.Scroll(s.code, s.position);
    EXPECT_EQ(bar.GetValue(), s.value) << "code " << s.code;
  }
  // Every scroll is sent, also one that changed nothing.
  EXPECT_EQ(recorder.heard.size(), std::size(steps));
  bar.SetLineStep(0);
  EXPECT_EQ(bar.GetLineStep(), 1);
}

TEST_F(ValueControlsTest, ColourSwatchesTakeGreysAndTexts) {
  auto& swatch = Get<ScreenColorField>(8);
  EXPECT_EQ(swatch.GetStyleWord() & 32, 32);
  swatch.SetValue(50);
  double rgb[3] = {};
  swatch.GetColorInto(rgb);
  EXPECT_DOUBLE_EQ(rgb[0], 0.5);
  EXPECT_DOUBLE_EQ(rgb[2], 0.5);
  EXPECT_EQ(S(swatch.GetText()), "0.5 0.5 0.5");
  swatch.SetText(GText("1 0.25"));
  swatch.GetColorInto(rgb);
  EXPECT_DOUBLE_EQ(rgb[0], 1.0);
  EXPECT_DOUBLE_EQ(rgb[1], 0.25);
  EXPECT_DOUBLE_EQ(rgb[2], 0.0);  // missing components are 0
  EXPECT_EQ(swatch.GetValue(), static_cast<int32_t>((0.59 * 0.25 + 0.30) * 100));

  // A press opens the colour picker with the colour; only its OK sends.
  ASSERT_TRUE(StandInScriptDialogAnswer("1015"));
  swatch.HandleClick();
  EXPECT_TRUE(recorder.heard.empty());
  ASSERT_TRUE(StandInScriptDialogAnswer("1016"));
  swatch.HandleClick();
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{8, 0, false}}));
  const StandInDialog picker = StandInDialogs().back();
  EXPECT_EQ(picker.title, "Color Picker");
  EXPECT_NE(picker.controls.find("1014 ScreenColorField"), std::string::npos) << picker.controls;
  EXPECT_NE(picker.controls.find("\"1 0.25 0\""), std::string::npos) << picker.controls;
}

}  // namespace
