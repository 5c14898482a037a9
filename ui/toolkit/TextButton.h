// The push buttons: TextButton (a labelled button) and IconButton (a
// picture button). A click sends the button's value message; a plain push
// button then sends -10 with its id, while a two-state one (atSetOn,
// atSetOff) stays on or turns off.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIViewObject.h"

enum : int32_t { kButtonSetOn = 8, kButtonSetOff = 16, kMessageButtonPressed = -10 };

class TextButton : public UIViewObject {
 public:
  TextButton(int32_t classCode, const int32_t* tags, int32_t id);
  static UIViewObject* CreateTextButton(const int32_t* tags, int32_t id);
  static UIViewObject* CreateIconButton(const int32_t* tags, int32_t id);

  int32_t GetValueMessage() const { return fValueMessage; }
  // The click action; nothing while the button is disabled or hidden.
  void HandleClick() override;

 private:
  void SendValue();
  int32_t fValueMessage = 0;
  int32_t fId;
};
