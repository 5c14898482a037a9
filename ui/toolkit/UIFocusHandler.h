// The key handler a control embeds so that it can take the keyboard focus:
// it lives in its panel's handler tree (under the handler that was the
// default parent when the control was made), becomes the active handler
// when the control takes the focus, and hands keys and edit commands to
// the control first. The control owns it; a parent that goes first takes
// it along and the control is told.
#pragma once

#include <cstdint>

#include "foundation/base/GEventChannel.h"
#include "ui/toolkit/UIHandler.h"

class UIViewObject;

// The toolkit's idle channel, which text controls follow while they hold
// the focus.
inline constexpr int32_t kToolkitIdleChannel = 200;

class UIFocusHandler : public UIHandler, public GEventListener {
 public:
  explicit UIFocusHandler(UIViewObject& control);
  ~UIFocusHandler() override;

  // Whether the control follows the idle channel while it has the focus.
  void SetFollowsIdle(bool on) { fFollowsIdle = on; }
  bool IsFollowingIdle() const { return fFollowing; }
  // The idle ticks reach the control's native edit, which blinks its caret
  // by itself: nothing to do here.
  void OnEvent(int32_t, const void*) override {}

  UIViewObject& GetControl() const { return fControl; }
  bool IsTargetable() override;
  bool HandleKey(const UIKeyMessage& event) override;
  bool ObeyCommand(int32_t command, void* parameter) override;
  void FindCommandStatus(int32_t command, bool& enabled, bool& marked) override;

 protected:
  void BecameTarget() override;
  void LostTarget() override;

 private:
  UIViewObject& fControl;
  bool fFollowsIdle = false;
  bool fFollowing = false;
};
