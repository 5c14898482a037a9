// The colour field: a small swatch that shows a PDF colour of any colour
// space the page model knows, drawn by the host from a tiny content stream,
// or a cross while it shows no colour. A click tells the listeners (a
// message numbered with the control's id, without data); what a click means
// is theirs to decide. Registered by the plug-in at init under its class
// code.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "platform/win/Windows.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIValueControl.h"

class ColorField : public UIValueControl {
 public:
  explicit ColorField(int32_t id);
  ColorField(const int32_t* tags, int32_t id);
  ~ColorField() override;
  // The factory of the class code; null when memory runs out.
  static UIViewObject* Create(const int32_t* tags, int32_t id);

  // The colour shown, or DeviceGray 0 while no colour is shown.
  void GetColorInto(XAColor& out) const;
  XAColor GetColor() const;
  // Shows the colour; nothing happens when it already shows it.
  void SetColor(const XAColor& color) override;
  void SetNoColor();
  bool IsNoColor() const { return fNoColor; }
  void GetSize(int32_t& width, int32_t& height) const {
    width = 20;
    height = 16;
  }

  void ResizeBy(int32_t dw, int32_t dh) override;
  void MoveBy(int32_t dx, int32_t dy) override;
  void HandleClick() override;
  // A native command whose parameter is at most 0xFFFF is a click.
  void OnNotify(WPARAM parameter) override;

  // The native window: made inside the top-level window's native window,
  // disabled and on top; null when it cannot be made.
  HWND CreateNativeWindow(HWND parent);
  HWND GetNativeWindow() const { return fWindow; }
  // The window is going away with its parent.
  void DetachNativeWindow() { fWindow = nullptr; }
  // Paints the client rectangle r of the window into the device context;
  // pushed draws the swatch pressed in.
  void Paint(HWND window, HDC dc, const RECT& r, bool pushed) const;

 protected:
  void OnShown() override;
  void OnHidden() override;
  void OnEnabled() override;
  void OnDisabled() override;
  // Asks the control and its window to be drawn again.
  virtual void Repaint();

 private:
  void PlaceWindow();

  XAColor fColor;
  bool fNoColor = true;
  HWND fWindow = nullptr;
};
