// The push buttons: TextButton (a labelled button) and IconButton (a
// picture button). A click sends the button's value message; a plain push
// button then sends -10 with its id, while a two-state one (atSetOn,
// atSetOff) stays on or turns off.
#pragma once

#include <cstdint>

#include "platform/win/Windows.h"
#include "ui/toolkit/UIValueControl.h"

enum : int32_t { kButtonSetOn = 8, kButtonSetOff = 16, kMessageButtonPressed = -10 };

class TextButton : public UIValueControl {
 public:
  TextButton(const int32_t* tags, int32_t id);
  static UIViewObject* CreateTextButton(const int32_t* tags, int32_t id) { return new TextButton(tags, id); }

  GText GetText() const override { return fLabel; }
  void SetText(const GText& text) override {
    fLabel = text;
    Invalidate();
  }
  int32_t GetTextStyle() const { return fTextStyle; }
  // The button's native window while its dialog shows one (null: none).
  void SetNativeWindow(HWND window) { fNativeWindow = window; }
  HWND GetNativeWindow() const { return fNativeWindow; }
  // Hands every message waiting for the button's native window to it at
  // once, so that a click still queued is taken before the caller goes on.
  void FlushNativeMessages();

 protected:
  // The click: see the header comment.
  void HotSpotAction(int32_t hotSpot) override;

 protected:
  TextButton(int32_t classCode, const int32_t* tags, int32_t id);

 private:
  GText fLabel;
  int32_t fTextStyle = 4070;
  HWND fNativeWindow = nullptr;
};

class IconButton : public TextButton {
 public:
  IconButton(const int32_t* tags, int32_t id);
  static UIViewObject* CreateIconButton(const int32_t* tags, int32_t id) { return new IconButton(tags, id); }

  // The picture's kind (1 icon, 2 bitmap, 3 custom icon) and images.
  int32_t GetImageKind() const { return fImageKind; }
  int32_t GetNormalImage() const { return fNormalImage; }
  int32_t GetPushedImage() const { return fPushedImage; }
  int32_t GetOptionalImageName() const { return fOptionalImageName; }
  // The kind as a resource code ("ICON" or "PICT"), and the two images.
  void SetImages(int32_t kind, int32_t normalImage, int32_t pushedImage);

 private:
  int32_t fImageKind = 1;
  int32_t fNormalImage = 0, fPushedImage = 0;
  int32_t fOptionalImageName = 0;
};
