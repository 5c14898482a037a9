// The value controls that act as boxes, gauges and bars: check boxes,
// radio buttons, the colour wheel and slider, progress bars, screen colour
// swatches and scroll bars. Each holds its value in the value-control base
// and sends its value message (a pointer to the value) when the user
// changes it; values set by code send nothing unless said.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIValueControl.h"

// A labelled box that is on (1) or off (0); a click or the Space key turns
// it over.
class CheckBox : public UIValueControl {
 public:
  CheckBox(const int32_t* tags, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new CheckBox(tags, id); }
  GText GetText() const override { return fLabel; }
  void SetTextFrom(const GText& text) override { fLabel = text; }
  int32_t GetTextStyle() const { return fTextStyle; }
  // The native box's click.
  void HandleClick() override;
  // The Space key (without Ctrl) turns the box over; false for other keys,
  // which belong to the parent.
  bool HandleKey(const UIKeyMessage& event);
  bool HandleFocusKey(const UIKeyMessage& event) override { return HandleKey(event); }
  void TakeUserValue(int32_t value) override;

 protected:
  int32_t FindHotSpot(int32_t, int32_t) override { return 0; }

 private:
  GText fLabel;
  int32_t fTextStyle = 4030;
  int32_t fGrowAsNeeded = 0;
};

// A labelled button of a group: a click turns it on; it never turns itself
// or another off, the listener clears the others of its group.
class RadioButton : public UIValueControl {
 public:
  RadioButton(const int32_t* tags, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new RadioButton(tags, id); }
  GText GetText() const override { return fLabel; }
  void SetTextFrom(const GText& text) override { fLabel = text; }
  void HandleClick() override;
  // The Space key (without Ctrl) turns it on and sends the value message,
  // also when it was on.
  bool HandleKey(const UIKeyMessage& event);
  bool HandleFocusKey(const UIKeyMessage& event) override { return HandleKey(event); }
  void TakeUserValue(int32_t value) override;

 protected:
  int32_t FindHotSpot(int32_t, int32_t) override { return 0; }

 private:
  GText fLabel;
  int32_t fTextStyle = 4030;
};

// The colour wheel: an angle around the centre and a distance from it,
// both 0..1, with a knob the user drags.
class WheelButton : public UIValueControl {
 public:
  WheelButton(const int32_t* tags, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new WheelButton(tags, id); }
  virtual void SetImages(int32_t kind, int32_t normalImage, int32_t pushedImage);
  int32_t GetNormalImage() const { return fNormalImage; }
  // Both clamped to 0..1; nothing when both are as they were. With notify
  // the value message is sent.
  virtual void SetWheelValue(double angle, double radius, bool notify);
  virtual void GetWheelValue(double& angle, double& radius) const;
  // A point relative to the frame, as the knob would stand there.
  virtual void SetWheelValueFromPoint(int32_t x, int32_t y, bool notify);
  // The knob's place relative to the frame.
  virtual void GetKnobPosition(int32_t& x, int32_t& y) const;

 protected:
  bool TrackHotSpot(int32_t hotSpot, int32_t x, int32_t y) override;

 private:
  int32_t fImageKind;
  int32_t fNormalImage = 0, fPushedImage = 0;
  double fAngle = 0, fRadius = 0;
};

// A thumb on a track, horizontal when the frame is wider than high; its
// value runs from the minimum to 10000 unless code sets another maximum.
class SliderButton : public UIValueControl {
 public:
  SliderButton(const int32_t* tags, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new SliderButton(tags, id); }
  virtual void SetImages(int32_t kind, int32_t normalImage, int32_t pushedImage);
  virtual int32_t GetNormalImage() const { return fNormalImage; }
  virtual void SetNormalImage(int32_t image);
  // A point relative to the frame: the value there, sent when it changed.
  virtual void SetValueFromPoint(int32_t x, int32_t y);
  // A fraction of the range, sent without clamping.
  virtual void SetFraction(double fraction);
  // The user's drag ending at the value: clamped, sent when it changed.
  void TakeUserValue(int32_t value) override;

 protected:
  bool TrackHotSpot(int32_t hotSpot, int32_t x, int32_t y) override;

 private:
  // The value under a point in window coordinates.
  int32_t ValueAt(int32_t mx, int32_t my) const;
  void StoreAndSend(int32_t value);
  int32_t fImageKind;
  int32_t fNormalImage = 0, fPushedImage = 0;
};

// Shows its value between minimum and maximum; takes no input.
class ProgressBar : public UIValueControl {
 public:
  ProgressBar(const int32_t* tags, int32_t id) : UIValueControl(kClassProgressBar, tags, id) {}
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new ProgressBar(tags, id); }
  void TakeUserValue(int32_t) override {}

 protected:
  int32_t FindHotSpot(int32_t, int32_t) override { return 0; }
};

// A colour swatch; its integer value is the colour's luminance in percent,
// its text the three components.
class ScreenColorField : public UIValueControl {
 public:
  ScreenColorField(const int32_t* tags, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new ScreenColorField(tags, id); }
  int32_t GetValue() const override;
  // A grey of value percent.
  void SetValue(int32_t value) override;
  GText GetText() const override;
  void SetText(const GText& text) override;
  virtual void GetColorInto(double rgb[3]) const;
  virtual void SetColor(const double rgb[3]);
  using UIViewObject::SetColor;
  // A press opens the toolkit's colour picker with the colour; confirmed,
  // the picker's new colour is taken and the id is sent without data.
  void HandleClick() override;

 private:
  double fColor[3] = {0, 0, 0};
};

// The toolkit's colour picker over the colour: the old colour beside the
// new one, which the wheel (hue and saturation) and the slider (value, in
// ten-thousandths) change. Confirmed, the colour becomes the new one and
// the answer is true; cancelled, the colour stays.
bool PickScreenColor(double rgb[3]);

// A scroll bar: the native bar's scrolling moves the value by the line or
// page step or to the thumb's place, and sends the value message.
class ScrollBar : public UIValueControl {
 public:
  ScrollBar(const int32_t* tags, int32_t id);
  // Made by code for a scrolling view: hidden, no id, framed by its maker.
  explicit ScrollBar(bool vertical);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new ScrollBar(tags, id); }

  bool IsVertical() const { return fVertical; }
  // Code moves the bar, except while a bar reads its native position.
  void SetValue(int32_t value) override;
  void SetMinValue(int32_t value) override;
  void SetMaxValue(int32_t value) override;
  void SetText(const GText& text) override { SetValue(static_cast<int32_t>(text.ToInteger())); }
  int32_t GetLineStep() const { return fLineStep; }
  int32_t GetPageStep() const { return fPageStep; }
  virtual void SetLineStep(int32_t step);
  virtual void SetPageStep(int32_t step);
  virtual void SetFlag(int32_t flag) { fFlag = flag; }
  // Reads the native position into the value, sending the value message
  // when it changed.
  virtual void SyncFromNative();
  // A scroll code of the native bar, with the thumb position it carries.
  void Scroll(int32_t code, int32_t position);
  void OnNotify(WPARAM parameter) override;
  void TakeUserValue(int32_t value) override;

 protected:
  int32_t FindHotSpot(int32_t, int32_t) override { return 0; }

 private:
  int32_t fLineStep = 1, fPageStep = 1;
  int32_t fFlag = 1;
  bool fVertical = true;
  // The native bar's position.
  int32_t fNativePosition = 0;
};

// The scroll codes of the native bar.
enum : int32_t {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
  kScrollTop = 6,
  kScrollBottom = 7,
};
