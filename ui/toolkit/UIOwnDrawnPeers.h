// The peers of the controls that draw themselves in the toolkit's own
// window classes: the static text, the wheel, the slider and the group box. Each makes its
// control's window under the native dialog window, in the control's frame,
// hidden and disabled until the control's states show and enable it, and
// keeps it in step with the control; the wheel and the slider hand the
// point the user holds the button down at to their control.
#pragma once

#include <memory>

#include "ui/toolkit/UIControlPeers.h"
#include "ui/win32/UICaptionWindow.h"
#include "ui/win32/UIIconButtonWindow.h"
#include "ui/win32/UIScreenColorWindow.h"
#include "ui/win32/UISurroundRingWindow.h"
#include "ui/win32/UIPictureWindows.h"

class Caption;
class GroupBox;
class IconButton;
class ScreenColorField;
class SliderButton;
class SurroundFrame;
class WheelButton;

class WheelButtonPeer : public UIControlPeer, public UIPictureTarget {
 public:
  static std::unique_ptr<WheelButtonPeer> Create(WheelButton& control, UINativeDialog& parent);
  // Places the marker where the control's value lies on the picture.
  void SetValue();
  void Sync() override;
  void OnNotify(WPARAM) override {}
  void SetFromPoint(int32_t x, int32_t y) override;

 private:
  explicit WheelButtonPeer(WheelButton& control);
  WheelButton& fWheel;
  int32_t fImageWidth = 0, fImageHeight = 0;
};

class SliderButtonPeer : public UIControlPeer, public UIPictureTarget {
 public:
  static std::unique_ptr<SliderButtonPeer> Create(SliderButton& control, UINativeDialog& parent);
  void SetValue();
  void Sync() override;
  void OnNotify(WPARAM) override {}
  void SetFromPoint(int32_t x, int32_t y) override;
  void GetRange(int32_t& minimum, int32_t& maximum) const override;

 private:
  explicit SliderButtonPeer(SliderButton& control);
  SliderButton& fSlider;
};

// A picture button's own-drawn window: the button's pictures from the
// plug-in's bitmap resources (a picture file of the common application data
// folder, when the button names one that exists, replaces them). A
// completed click in a boxed button is the button's click; the window then
// shows the value again.
class IconButtonPeer : public UIControlPeer, public UIIconButtonSource {
 public:
  // `defaultButton` is the id of the window's default button (0: none).
  static std::unique_ptr<IconButtonPeer> Create(IconButton& control, UINativeDialog& parent, int32_t defaultButton);
  // Moves and sizes the window to the control's frame without redrawing.
  void SetFrame();
  void SetValue();
  // Loads the control's pictures again.
  void SetImages();
  void Sync() override;
  // First parameters above 0xFFFF are notification codes, not clicks.
  void OnNotify(WPARAM parameter) override;
  UIIconImages LoadIconImages() override;
  bool DrawsBox() const override;
  HBITMAP LoadPaintOverride() override;

 private:
  explicit IconButtonPeer(IconButton& control);
  IconButton& fButton;
};

// A screen colour field's own-drawn window: the field's colour, boxed when
// the field asks for it. A completed click runs the field's colour picker;
// the window then shows the colour chosen.
class ScreenColorFieldPeer : public UIControlPeer, public UIScreenColorSource {
 public:
  static std::unique_ptr<ScreenColorFieldPeer> Create(ScreenColorField& control, UINativeDialog& parent);
  void Sync() override;
  // First parameters above 0xFFFF are notification codes, not clicks.
  void OnNotify(WPARAM parameter) override;
  COLORREF ScreenColor() const override;
  bool DrawsBox() const override;

 private:
  explicit ScreenColorFieldPeer(ScreenColorField& control);
  ScreenColorField& fField;
};

// The ring of a surround frame (a list's focus frame, a dialog's default
// button frame), below the control it surrounds.
class SurroundFramePeer : public UIControlPeer {
 public:
  static std::unique_ptr<SurroundFramePeer> Create(SurroundFrame& frame, UINativeDialog& parent);
  void OnNotify(WPARAM) override {}

 private:
  explicit SurroundFramePeer(SurroundFrame& frame);
};

class GroupBoxPeer : public UIControlPeer {
 public:
  static std::unique_ptr<GroupBoxPeer> Create(GroupBox& control, UINativeDialog& parent);
  void SetText();
  void OnNotify(WPARAM) override {}

 private:
  explicit GroupBoxPeer(GroupBox& control);
  GroupBox& fBox;
};

class CaptionPeer : public UIControlPeer, public UICaptionTarget {
 public:
  static std::unique_ptr<CaptionPeer> Create(Caption& control, UINativeDialog& parent);
  // Takes the text style's font again, without repainting.
  void SetFont();
  // The caption's flags and text.
  void Update();
  void Sync() override;
  void OnNotify(WPARAM) override {}
  bool GetCaptionBackground(COLORREF& color) const override;
  void CaptionMouseOver() override;
  void CaptionPressed() override;

 private:
  explicit CaptionPeer(Caption& control);
  Caption& fCaption;
};

// The own-drawn peer of the control; null for the other controls.
std::unique_ptr<UIControlPeer> CreateOwnDrawnPeer(UIViewObject& control, UINativeDialog& parent);
