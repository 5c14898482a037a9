/*
 * Turns clicks, keys, drags and native scroll codes into control values and tells listeners of
 * them. Constructors take labels, images and steps from the layout's tag list. User input then
 * stores a value and broadcasts it as a separate step; the wheel and the swatch keep their own
 * real numbers instead of the base's integer. The colour picker joins these controls: wheel and
 * slider messages recompute the new swatch, and its colour goes back to the caller on OK. Scroll
 * bars share one flag that holds off value setters while a bar is being synchronised.
 */
#include "ui/toolkit/ValueControls.h"

#include "foundation/base/GVector3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPathText.h"
#include "ui/toolkit/UIDialog.h"

namespace {
enum : int32_t {
  kTagText = 2,
  kTagTextStyle = 3,
  kTagAttributes = 6,
  kTagNormalImage = 8,
  kTagPushedImage = 9,
  kTagImageType = 10,
  kTagGrowAsNeeded = 15,
  kTagScrollDelta = 36,
};
constexpr int32_t kAtDrawBox = 0x8;
constexpr int32_t kResourceIcon = 0x49434F4E, kResourcePict = 0x50494354;
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint64_t kSpaceKey = 32;
constexpr double kRealTolerance = 0.000016;
// Set while a scroll bar reads its native position: no bar's value setter
// may move a native bar meanwhile.
bool gScrollSyncing = false;

// The labels and images the layout gives the boxes and buttons.
struct LabelTags {
  GText label;
  int32_t textStyle = 4030;
  int32_t growAsNeeded = 0;
};
LabelTags ReadLabelTags(const int32_t* tags) {
  LabelTags out;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() == kTagText) out.label = GetLocalizedText(static_cast<uint32_t>(entry.Value(0)));
    if (entry.Tag() == kTagTextStyle) out.textStyle = entry.Value(0);
    if (entry.Tag() == kTagGrowAsNeeded) out.growAsNeeded = entry.Value(0);
  }
  return out;
}

struct ImageTags {
  int32_t kind = kResourcePict;
  int32_t normal = 0, pushed = 0;
};
ImageTags ReadImageTags(const int32_t* tags) {
  ImageTags out;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() == kTagNormalImage) out.normal = entry.Value(0);
    if (entry.Tag() == kTagPushedImage) out.pushed = entry.Value(0);
    if (entry.Tag() == kTagImageType) out.kind = entry.Value(0) == 1 ? kResourceIcon : kResourcePict;
  }
  return out;
}

bool IsSpaceKey(const UIKeyMessage& event) {
  return event.message == kKeyDown && event.wParam == kSpaceKey && !IsControlKeyDown();
}

// The boxes and buttons are on or off whatever number the layout gives.
void MakeTwoState(UIValueControl& control) {
  control.SetMinValue(0);
  control.SetMaxValue(1);
}
}  // namespace

// ---- CheckBox ---------------------------------------------------------------

CheckBox::CheckBox(const int32_t* tags, int32_t id) : UIValueControl(kClassCheckBox, tags, id) {
  const LabelTags label = ReadLabelTags(tags);
  fLabel = label.label;
  fTextStyle = label.textStyle;
  fGrowAsNeeded = label.growAsNeeded;
  // Made 0 or 1 before the range narrows, so a layout value such as 5 starts the box as on.
  StoreValue(UIValueControl::GetValue() != 0 ? 1 : 0);
  MakeTwoState(*this);
  MakeFocusHandler();
}

void CheckBox::HandleClick() {
  if (!IsEnabled()) return;
  SetValue(1 - GetValue());
  BroadcastValueMessage();
}

bool CheckBox::HandleKey(const UIKeyMessage& event) {
  if (!IsSpaceKey(event) || !IsEnabled()) return false;
  SetValue(GetValue() == 0 ? 1 : 0);
  BroadcastValueMessage();
  return true;
}

void CheckBox::TakeUserValue(int32_t value) {
  // Goes through HandleClick only for a real change, so a disabled box stays as it is and an
  // unchanged one sends no message.
  if ((value != 0 ? 1 : 0) != GetValue()) HandleClick();
}

// ---- RadioButton ------------------------------------------------------------

RadioButton::RadioButton(const int32_t* tags, int32_t id) : UIValueControl(kClassRadioButton, tags, id) {
  const LabelTags label = ReadLabelTags(tags);
  fLabel = label.label;
  fTextStyle = label.textStyle;
  StoreValue(UIValueControl::GetValue() != 0 ? 1 : 0);
  MakeTwoState(*this);
  MakeFocusHandler();
}

void RadioButton::HandleClick() {
  if (!IsEnabled() || GetValue() != 0) return;
  SetValue(1);
  BroadcastValueMessage();
}

bool RadioButton::HandleKey(const UIKeyMessage& event) {
  if (!IsSpaceKey(event) || !IsEnabled()) return false;
  SetValue(1);
  BroadcastValueMessage();
  return true;
}

void RadioButton::TakeUserValue(int32_t value) {
  if (value != 0) HandleClick();
}

// ---- WheelButton ------------------------------------------------------------

WheelButton::WheelButton(const int32_t* tags, int32_t id) : UIValueControl(kClassWheelButton, tags, id) {
  const ImageTags images = ReadImageTags(tags);
  fImageKind = images.kind;
  fNormalImage = images.normal;
  fPushedImage = images.pushed;
}

void WheelButton::SetImages(int32_t kind, int32_t normalImage, int32_t pushedImage) {
  fImageKind = kind;
  fNormalImage = normalImage;
  fPushedImage = pushedImage;
  Invalidate();
}

void WheelButton::SetWheelValue(double angle, double radius, bool notify) {
  angle = std::clamp(angle, 0.0, 1.0);
  radius = std::clamp(radius, 0.0, 1.0);
  // Compared after clamping, so a drag beyond the rim at a constant angle neither repaints nor
  // notifies again.
  if (angle == fAngle && radius == fRadius) return;
  fAngle = angle;
  fRadius = radius;
  Invalidate();
  if (notify) BroadcastValueMessage();
}

void WheelButton::GetWheelValue(double& angle, double& radius) const {
  angle = fAngle;
  radius = fRadius;
}

// The knob moves in an area 7 pixels smaller than the frame, with y turned to point up. atan2
// gives -180 to 180 degrees, which becomes 0 to 1; the radius is 1 on the circle touching the
// area's sides, and points beyond it are clamped. In a 107 by 107 frame the point (53, 3) gives px
// 0.5 and py 1, hence -90 degrees: angle 0.25, radius 1.
void WheelButton::SetWheelValueFromPoint(int32_t x, int32_t y, bool notify) {
  const double w = GetWidth(), h = GetHeight();
  const double px = (x - 3) / (w - 7);
  const double py = (h - y - 4) / (h - 7);
  const double dx = 0.5 - px, dy = 0.5 - py;
  const double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi / 360.0 + 0.5;
  const double radius = 2 * std::sqrt(dx * dx + dy * dy);
  SetWheelValue(angle, radius, notify);
}

// Reverses SetWheelValueFromPoint. Radius 0 in a 107 by 107 frame gives (54, 54) whatever the
// angle; fractions are cut off.
void WheelButton::GetKnobPosition(int32_t& x, int32_t& y) const {
  const double t = (fAngle - 0.5) * 360.0 * std::numbers::pi / 180.0;
  const double w = GetWidth(), h = GetHeight();
  x = static_cast<int32_t>(4 + (0.5 - 0.5 * fRadius * std::cos(t)) * (w - 7));
  y = static_cast<int32_t>(h - 3 - (0.5 - 0.5 * fRadius * std::sin(t)) * (h - 7));
}

bool WheelButton::TrackHotSpot(int32_t, int32_t x, int32_t y) {
  // Every step of the drag moves the knob and tells the listeners.
  do SetWheelValueFromPoint(x - GetX(), y - GetY(), true);
  while (StillDown(*this, x, y));
  return false;
}

// ---- SliderButton -----------------------------------------------------------

SliderButton::SliderButton(const int32_t* tags, int32_t id) : UIValueControl(kClassSliderButton, tags, id) {
  const ImageTags images = ReadImageTags(tags);
  fImageKind = images.kind;
  fNormalImage = images.normal;
  fPushedImage = images.pushed;
  // The layout's maximum does not count: a slider runs to 10000.
  UIValueControl::SetMaxValue(10000);
}

void SliderButton::SetImages(int32_t kind, int32_t normalImage, int32_t pushedImage) {
  fImageKind = kind;
  fNormalImage = normalImage;
  fPushedImage = pushedImage;
  Invalidate();
}

void SliderButton::SetNormalImage(int32_t image) {
  fNormalImage = image;
  Invalidate();
}

// The pointer is taken as the thumb's middle, so half a thumb is subtracted first. With a frame
// 120 wide and 21 high and a range of 0 to 10000, span is 100; a point 60 from the left edge gives
// 50 * 10001 / 100 = 5000. A point 110 from it gives 10001, which the clamp brings back to 10000.
// A square frame counts as vertical.
int32_t SliderButton::ValueAt(int32_t mx, int32_t my) const {
  const int32_t w = GetWidth(), h = GetHeight();
  const int32_t min = GetMinValue(), max = GetMaxValue();
  int32_t value = 0;
  if (h - 3 < w - 3) {
    const int32_t span = w - h + 1;
    value = span != 0 ? (mx - (h - 3) / 2 - GetX() - 1) * (max - min + 1) / span + min : min;
  } else {
    const int32_t span = h - w + 1;
    // A vertical slider measures from the bottom, so its value grows upwards.
    const int32_t bottom = GetY() + h;
    value = span != 0 ? (bottom - (w - 3) / 2 - my - 2) * (max - min + 1) / span + min : min;
  }
  // std::clamp needs a lower bound that is not above the upper one; the inner max keeps that when
  // the maximum is below the minimum.
  return std::clamp(value, min, std::max(min, max));
}

// A drag can report many points with the same value; the early return keeps listeners from hearing
// each of them.
void SliderButton::StoreAndSend(int32_t value) {
  if (value == GetValue()) return;
  StoreValue(value);
  BroadcastValueMessage();
  Invalidate();
}

void SliderButton::SetValueFromPoint(int32_t x, int32_t y) { StoreAndSend(ValueAt(GetX() + x, GetY() + y)); }

void SliderButton::SetFraction(double fraction) {
  // In a range of 0 to 10000, a fraction of 0.25 stores 2500. The message goes out even if the
  // value was the same.
  StoreValue(static_cast<int32_t>((GetMaxValue() - GetMinValue()) * fraction + GetMinValue()));
  BroadcastValueMessage();
}

void SliderButton::TakeUserValue(int32_t value) {
  StoreAndSend(std::clamp(value, GetMinValue(), std::max(GetMinValue(), GetMaxValue())));
}

bool SliderButton::TrackHotSpot(int32_t, int32_t x, int32_t y) {
  do StoreAndSend(ValueAt(x, y));
  while (StillDown(*this, x, y));
  return false;
}

// ---- ScreenColorField -------------------------------------------------------

ScreenColorField::ScreenColorField(const int32_t* tags, int32_t id)
    : UIValueControl(kClassScreenColorField, tags, id) {
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next())
    if (entry.Tag() == kTagAttributes && (entry.Value(0) & kAtDrawBox)) SetStyleWord(GetStyleWord() + 32);
}

int32_t ScreenColorField::GetValue() const {
  // The weights of red, green and blue add up to 1, and the percentage is cut to a whole number:
  // pure red gives 30.
  const double luminance = 0.11 * fColor[2] + 0.59 * fColor[1] + 0.30 * fColor[0];
  return static_cast<int32_t>(luminance * 100);
}

void ScreenColorField::SetValue(int32_t value) {
  const double grey[3] = {value * 0.01, value * 0.01, value * 0.01};
  SetColor(grey);
}

GText ScreenColorField::GetText() const {
  char text[96];
  std::snprintf(text, sizeof text, "%1.9g %1.9g %1.9g", fColor[0], fColor[1], fColor[2]);
  return GText(text, GetSystemEncoding());
}

void ScreenColorField::SetText(const GText& text) {
  double rgb[3] = {0, 0, 0};
  // Components the text lacks stay 0: a text of 0.5 alone gives a red of 0.5 and no green or blue.
  std::sscanf(gpath::Ansi(text).c_str(), "%lf %lf %lf", &rgb[0], &rgb[1], &rgb[2]);
  SetColor(rgb);
}

void ScreenColorField::GetColorInto(double rgb[3]) const { std::copy(fColor, fColor + 3, rgb); }

void ScreenColorField::SetColor(const double rgb[3]) {
  bool same = true;
  // Tiny differences, such as rounding after a trip through text or HSV, leave the old colour and
  // cause no repaint.
  for (int i = 0; i < 3; ++i) same = same && std::fabs(rgb[i] - fColor[i]) <= kRealTolerance;
  if (same) return;
  std::copy(rgb, rgb + 3, fColor);
  Invalidate();
}

namespace {
// The toolkit's colour picker: the old colour and the new one, which the
// picker's wheel and slider change.
constexpr int32_t kColorPickerDefinition = 1010;
enum : int32_t {
  kPickerWheel = 1011,
  kPickerValue = 1012,
  kPickerOldColor = 1013,
  kPickerNewColor = 1014,
  kPickerCancel = 1015,
  kPickerOK = 1016,
};
constexpr double kValueSteps = 10000;

// Takes the new colour as the picker closes confirmed.
class ColorPickerDialog : public UIModalDialog {
 public:
  // Holds a reference to the caller's array, which must outlive the dialog and is overwritten on
  // OK.
  explicit ColorPickerDialog(double (&color)[3])
      : UIModalDialog(kColorPickerDefinition, 0, kPickerOK, kPickerCancel), fColor(color) {}

  // Both swatches show the colour; the wheel its hue and saturation, the
  // slider its value.
  void Fill() {
    for (int32_t id : {kPickerOldColor, kPickerNewColor})
      if (auto* swatch = dynamic_cast<ScreenColorField*>(GetControl(id))) swatch->SetColor(fColor);
    double hue = 0, saturation = 0, value = 0;
    RgbToHsv(fColor, hue, saturation, value);
    // Set without notify, so that filling the wheel does not come back as a message and recompute
    // the colour from a slider not yet set.
    if (auto* wheel = dynamic_cast<WheelButton*>(GetControl(kPickerWheel))) wheel->SetWheelValue(hue, saturation, false);
    SetControlValue(kPickerValue, static_cast<int32_t>(value * kValueSteps));
  }

 protected:
  void OnMessage(int32_t message, void* data) override {
    if (message == kPickerWheel || message == kPickerValue) Recompute();
    UIModalDialog::OnMessage(message, data);
  }
  void OnClosing() override {
    if (GetEndingButton() != kPickerOK) return;
    if (auto* swatch = dynamic_cast<ScreenColorField*>(GetControl(kPickerNewColor))) swatch->GetColorInto(fColor);
  }

 private:
  // The new colour from the wheel's hue and saturation and the slider's value.
  void Recompute() {
    auto* wheel = dynamic_cast<WheelButton*>(GetControl(kPickerWheel));
    auto* swatch = dynamic_cast<ScreenColorField*>(GetControl(kPickerNewColor));
    if (!wheel || !swatch) return;
    double hue = 0, saturation = 0, rgb[3];
    wheel->GetWheelValue(hue, saturation);
    // The slider counts in whole steps: 2500 becomes a value of 0.25.
    HsvToRgb(hue, saturation, GetControlValue(kPickerValue) / kValueSteps, rgb);
    swatch->SetColor(rgb);
  }
  double (&fColor)[3];
};
}  // namespace

bool PickScreenColor(double rgb[3]) {
  // The picker edits a copy, and rgb is written only after OK. Fill comes before Run so that the
  // user starts from the given colour.
  double chosen[3];
  std::copy(rgb, rgb + 3, chosen);
  ColorPickerDialog picker(chosen);
  picker.Show();
  picker.Fill();
  if (picker.Run(0, false) != kPickerOK) return false;
  std::copy(chosen, chosen + 3, rgb);
  return true;
}

void ScreenColorField::HandleClick() {
  if (!IsEnabled()) return;
  double chosen[3];
  std::copy(fColor, fColor + 3, chosen);
  if (!PickScreenColor(chosen)) return;
  SetColor(chosen);
  // Sent for each confirmed choice, even when SetColor found the colour unchanged.
  BroadcastMessage(GetId(), nullptr);
  Invalidate();
}

// ---- ScrollBar ----------------------------------------------------------------

ScrollBar::ScrollBar(const int32_t* tags, int32_t id) : UIValueControl(kClassScrollBar, tags, id) {
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() != kTagScrollDelta) continue;
    // The line step goes first, because SetPageStep raises a smaller page step to it.
    SetLineStep(entry.Value(0));
    SetPageStep(entry.Value(1));
  }
  fVertical = GetHeight() > GetWidth();
  fNativePosition = UIValueControl::GetValue();
}

ScrollBar::ScrollBar(bool vertical) : UIValueControl(kClassScrollBar, 0), fVertical(vertical) {}

void ScrollBar::SetValue(int32_t value) {
  // A listener that answers SyncFromNative's message by setting a bar is ignored here, or the bar
  // would move under the user.
  if (gScrollSyncing) return;
  UIValueControl::SetValue(value);
  fNativePosition = GetValue();
}

void ScrollBar::SetMinValue(int32_t value) {
  UIValueControl::SetMinValue(value);
  // While the limits are set one after the other, the minimum can exceed the maximum; the position
  // then sits at the minimum.
  fNativePosition = std::clamp(fNativePosition, GetMinValue(), std::max(GetMinValue(), GetMaxValue()));
}

void ScrollBar::SetMaxValue(int32_t value) {
  UIValueControl::SetMaxValue(value);
  fNativePosition = std::clamp(fNativePosition, GetMinValue(), std::max(GetMinValue(), GetMaxValue()));
}

void ScrollBar::SetLineStep(int32_t step) {
  // A step of 0 or less would stop or reverse line scrolling, so it becomes 1. The page step
  // follows upwards: line step 20 with page step 10 makes both 20.
  fLineStep = step > 0 ? step : 1;
  fPageStep = std::max(fPageStep, fLineStep);
}

void ScrollBar::SetPageStep(int32_t step) { fPageStep = std::max(step, fLineStep); }

void ScrollBar::SyncFromNative() {
  gScrollSyncing = true;
  const int32_t old = GetValue();
  // StoreValue and not SetValue, which returns at once while the flag is set. The flag stays up
  // through the broadcast so that listeners cannot move a bar with SetValue.
  StoreValue(fNativePosition);
  if (old != GetValue()) BroadcastValueMessage();
  Invalidate();
  gScrollSyncing = false;
}

void ScrollBar::Scroll(int32_t code, int32_t position) {
  int32_t value = GetValue();
  switch (code) {
    case kScrollLineUp: value -= fLineStep; break;
    case kScrollLineDown: value += fLineStep; break;
    case kScrollPageUp: value -= fPageStep; break;
    case kScrollPageDown: value += fPageStep; break;
    case kScrollTop: value = GetMinValue(); break;
    case kScrollBottom: value = GetMaxValue(); break;
    default: value = position; break;
  }
  // From 95 a page step of 10 stops at a maximum of 100. The message below is sent even when the
  // value stays.
  value = std::clamp(value, GetMinValue(), std::max(GetMinValue(), GetMaxValue()));
  fNativePosition = value;
  StoreValue(value);
  BroadcastValueMessage();
}

void ScrollBar::OnNotify(WPARAM parameter) {
  // The position fills the upper 16 bits; the signed cast keeps negative ones, so 0xFFF6 is -10.
  Scroll(static_cast<int32_t>(LOWORD(parameter)), static_cast<int16_t>(HIWORD(parameter)));
}

void ScrollBar::TakeUserValue(int32_t value) {
  if (IsEnabled()) Scroll(kScrollThumbPosition, value);
}
