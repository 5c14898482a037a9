// The base of the controls that hold one integer value between a minimum
// and a maximum and report changes with their value message (their id
// unless the layout gives one). A press is tracked on a hot spot while the
// button is held and acted on when it is released inside.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIViewObject.h"

class UIValueControl : public UIViewObject {
 public:
  UIValueControl(int32_t classCode, const int32_t* tags, int32_t id);
  // Made by code: all four values 0, and hidden.
  UIValueControl(int32_t classCode, int32_t id);

  int32_t GetValue() const override { return fValue; }
  // Stores the value raised to the minimum, else lowered to the maximum;
  // then ValueChanged, also when nothing changed. Nothing is broadcast.
  void SetValue(int32_t value) override;
  GText GetText() const override { return GText(fValue); }
  void SetText(const GText& text) override { SetValue(static_cast<int32_t>(text.ToInteger())); }

  virtual int32_t GetMinValue() const { return fMinValue; }
  virtual void SetMinValue(int32_t value);
  virtual int32_t GetMaxValue() const { return fMaxValue; }
  virtual void SetMaxValue(int32_t value);
  int32_t GetValueMessage() const { return fValueMessage; }
  void SetValueMessage(int32_t message) { fValueMessage = message; }

  // Keeps the press's point for HandleClick.
  void OnMouseDown(const UIKeyMessage& event) override;
  // A press (at the centre when it came without a point): the hot spot under the point is tracked while the button is
  // held; released inside it, the hot spot's action runs.
  void HandleClick() override;
  // The Enter or Escape key of a dialog pressing the control: the press's
  // feedback and action, only while the control is enabled and visible.
  virtual void SimulateClick(int32_t hotSpot);
  virtual void BroadcastValueMessage();

 protected:
  // The hot spot under a point of the frame; 0 for none.
  virtual int32_t FindHotSpot(int32_t, int32_t) { return 1; }
  virtual bool PointInHotSpot(int32_t x, int32_t y, int32_t) { return ContainsPoint(x, y); }
  // Follows the press until the button goes up; whether it ended inside.
  virtual bool TrackHotSpot(int32_t hotSpot, int32_t x, int32_t y);
  virtual void HiliteHotSpot(int32_t, bool, bool) {}
  virtual void HotSpotAction(int32_t) {}
  virtual void ValueChanged() {}
  // Stores without clamping or hooks (a value read from the native part).
  void StoreValue(int32_t value) { fValue = value; }

 private:
  int32_t fValueMessage = 0;
  int32_t fValue = 0;
  int32_t fMinValue = 0, fMaxValue = 0;
  int32_t fPressX = 0, fPressY = 0;
};

// Whether the mouse button is still held, with the pointer's place in the
// window's client coordinates; false once it went up.
bool StillDown(UIViewObject& view, int32_t& x, int32_t& y);
