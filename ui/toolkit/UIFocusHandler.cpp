/*
 * Ties one control into the handler tree: keys and edit commands go to the control first and climb
 * to the parent handler only when it declines them.
 */
#include "ui/toolkit/UIFocusHandler.h"

#include "ui/toolkit/UIViewObject.h"

UIFocusHandler::UIFocusHandler(UIViewObject& control) : UIHandler(), fControl(control) {}

UIFocusHandler::~UIFocusHandler() { fControl.ForgetFocusHandler(this); }

bool UIFocusHandler::IsTargetable() { return fControl.CanTakeFocus(); }

bool UIFocusHandler::HandleKey(const UIKeyMessage& event) { return fControl.HandleFocusKey(event) || PassKey(event); }

bool UIFocusHandler::ObeyCommand(int32_t command, void* parameter) {
  return fControl.ObeyEditCommand(command) || PassCommand(command, parameter);
}

void UIFocusHandler::FindCommandStatus(int32_t command, bool& enabled, bool& marked) {
  if (!fControl.FindEditCommandStatus(command, enabled)) PassStatus(command, enabled, marked);
}

void UIFocusHandler::BecameTarget() {
  if (fFollowsIdle && !fFollowing) {
    Subscribe(kToolkitIdleChannel);
    fFollowing = true;
  }
  fControl.TookFocus();
}

void UIFocusHandler::LostTarget() {
  // Tests fFollowing rather than fFollowsIdle, so a subscription made on gaining the focus still
  // ends if SetFollowsIdle(false) was called meanwhile.
  if (fFollowing) {
    Unsubscribe(kToolkitIdleChannel);
    fFollowing = false;
  }
  fControl.LostFocus();
}
