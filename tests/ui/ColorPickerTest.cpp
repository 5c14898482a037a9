// The toolkit's colour picker played with the mouse: the slider sets the
// value and the wheel hue and saturation of the new colour, which a
// confirmed run hands back.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/base/GVector3.h"
#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/ValueControls.h"

namespace {

class ColorPickerTest : public StartedToolkit {
 protected:
  void TearDown() override {
    UIModalDialog::SetDriver(nullptr, nullptr);
    StartedToolkit::TearDown();
  }
};

struct Play {
  int32_t answer;
  bool wheelShown = false;
  int32_t sliderAtStart = -1;
};

void Press(HWND window, int x, int y) {
  SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The user halves the value on the slider and points at the wheel's
// centre, which takes the saturation away.
int32_t HalveAndGrey(UIModalDialog& dialog, void* data) {
  auto* play = static_cast<Play*>(data);
  HWND native = dialog.GetNativeWindow();
  HWND wheel = GetDlgItem(native, 1011), slider = GetDlgItem(native, 1012);
  play->wheelShown = wheel && IsWindowVisible(wheel) && IsWindowEnabled(wheel);
  play->sliderAtStart = dialog.GetControlValue(1012);
  Press(slider, 8, 43);
  Press(wheel, 43, 43);
  return play->answer;
}

TEST_F(ColorPickerTest, TheWheelAndSliderMakeTheNewColourThatAConfirmedRunKeeps) {
  double hue = 0, saturation = 0, value = 0;
  const double red[3] = {1, 0, 0};
  RgbToHsv(red, hue, saturation, value);
  EXPECT_DOUBLE_EQ(hue, 0);
  EXPECT_DOUBLE_EQ(saturation, 1);
  EXPECT_DOUBLE_EQ(value, 1);
  double back[3];
  HsvToRgb(2.0 / 3, 1, 0.5, back);  // blue, half as bright
  EXPECT_DOUBLE_EQ(back[0], 0);
  EXPECT_DOUBLE_EQ(back[1], 0);
  EXPECT_DOUBLE_EQ(back[2], 0.5);

  Play play{1016};  // OK
  UIModalDialog::SetDriver(&HalveAndGrey, &play);
  double colour[3] = {1, 0, 0};
  EXPECT_TRUE(PickScreenColor(colour));
  EXPECT_TRUE(play.wheelShown);
  EXPECT_EQ(play.sliderAtStart, 10000);  // the value of red
  // The slider's middle: (86 - 7 - 43 - 2) of 70 steps of the range.
  const double expected = 34 * 10001 / 70 / 10000.0;
  for (double c : colour) EXPECT_NEAR(c, expected, 0.01);
  EXPECT_GE(colour[0], colour[1]);  // what saturation is left is red's

  // Cancelled, the colour stays.
  play = Play{1015};
  double kept[3] = {0.2, 0.4, 0.6};
  EXPECT_FALSE(PickScreenColor(kept));
  EXPECT_DOUBLE_EQ(kept[0], 0.2);
  EXPECT_DOUBLE_EQ(kept[2], 0.6);
}

}  // namespace
