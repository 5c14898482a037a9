// The static text of the toolkit: a text in a text style, optionally a
// hyperlink that a click opens with the system shell, optionally shortened
// with an ellipsis, optionally clickable by its owner's function. Its flags
// live in the view object's style word.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIViewObject.h"

enum : int32_t {
  kCaptionHyperlink = 0x1,
  kCaptionEllipsis = 0x2,
  kCaptionEllipsisAtEnd = 0x4,
  kCaptionClickable = 0x8,
  kTextStyleCaptionLeft = 4030,
};

class Caption : public UIViewObject {
 public:
  using ClickFunction = void (*)(Caption& caption);

  Caption(const int32_t* tags, int32_t id);
  // The factory of the class code.
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new Caption(tags, id); }

  // The value is the text read as a number; setting one writes it.
  int32_t GetValue() const override { return static_cast<int32_t>(GetText().ToInteger()); }
  void SetValue(int32_t value) override { SetText(GText(value)); }
  int32_t GetTextStyle() const { return fTextStyle; }
  void SetTextStyle(int32_t style) { fTextStyle = style; }
  const GText& GetHyperlink() const { return fHyperlink; }
  void SetHyperlink(const GText& link);
  // The owner's function, called on a click while the caption is clickable.
  void SetClickFunction(ClickFunction function, bool clickable);
  // A click: a hyperlink opens its link, then a clickable caption calls
  // its function.
  void HandleClick() override;

 private:
  int32_t fTextStyle = kTextStyleCaptionLeft;
  GText fHyperlink;
  ClickFunction fClickFunction = nullptr;
};

// Whether the shell may open the link: web addresses (http, https) and mail
// addresses only, so that a layout's link text never starts a program or
// opens a local file.
bool IsOpenableLink(const GText& link);
