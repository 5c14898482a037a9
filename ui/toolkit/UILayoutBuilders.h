// Named builders of compiled-in layout definitions: each control of a
// dialog or panel written as what it is (a caption, a field with its key
// filter, a button with its picture) instead of a list of raw words. A
// builder gives the words the layout reader takes for that control; Layout
// joins them into one definition, kept as static data:
//
//   constexpr auto kPage = Layout(View(71300, kEnglish, {5, 50, 430, 225}, kInvisible),
//                                 Caption(71302, {10, 8, 45, 16}, 71302, TextStyle::kCaptionLeft),
//                                 Field(71360, {183, 85, 30, 20}, TextStyle::kFieldRight, KeyFilter::kPositiveNumber),
//                                 EndView(), EndView());
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace ui_layout {

// A control's place in its parent view: left, top, width, height.
struct Frame {
  int32_t x, y, w, h;
};

enum class TextStyle : int32_t {
  kFieldLeft = 4010,
  kFieldRight = 4020,
  kCaptionLeft = 4030,
  kCaptionLeftItalic = 4031,
  kCaptionCentered = 4040,
  kCaptionRight = 4050,
  kCaptionLeftBold = 4060,
  kCaptionCenteredBold = 4061,
  kCaptionRightBold = 4062,
  kButtonsCentered = 4070,
};

// What a field lets the user type.
enum class KeyFilter : int32_t {
  kInteger = 1,
  kAlphaNumeric = 2,
  kPrintingChar = 3,
  kPositiveInteger = 4,
  kNumber = 5,
  kPositiveNumber = 6,
  kPageRange = 7,
};

// The state a view starts in.
enum ViewState : int32_t { kVisible = 0, kInvisible = 2 };

// A spin field's step and range.
struct Spin {
  int32_t step, minimum, maximum;
};

// Tag numbers of the layout language.
enum : int32_t {
  kTagText = 2,
  kTagTextStyle = 3,
  kTagKeyFilter = 5,
  kTagAttributes = 6,
  kTagNormalImage = 8,
  kTagFrame = 30,
  kTagState = 34,
  kTagSpinParams = 39,
};
// The attribute of a picture button drawn with a box around it.
constexpr int32_t kDrawBox = 0x8;

template <std::size_t N>
using Words = std::array<int32_t, N>;

// A caption without a text of its own (its text is set at run time).
constexpr Words<12> Caption(int32_t id, Frame f, TextStyle style) {
  return {kClassCaption, id, kTagFrame, 4, f.x, f.y, f.w, f.h, kTagTextStyle, 1, static_cast<int32_t>(style), 0};
}
// A caption showing the text of a string id (0: none yet).
constexpr Words<15> Caption(int32_t id, Frame f, int32_t text, TextStyle style) {
  return {kClassCaption, id, kTagFrame, 4, f.x, f.y, f.w, f.h, kTagText, 1, text, kTagTextStyle, 1,
          static_cast<int32_t>(style), 0};
}
// A field that takes any printable character.
constexpr Words<12> Field(int32_t id, Frame f, TextStyle style) {
  return {kClassEditField, id, kTagFrame, 4, f.x, f.y, f.w, f.h, kTagTextStyle, 1, static_cast<int32_t>(style), 0};
}
// A field that takes only what its key filter lets through.
constexpr Words<15> Field(int32_t id, Frame f, TextStyle style, KeyFilter filter) {
  return {kClassEditField, id, kTagFrame, 4, f.x, f.y, f.w, f.h, kTagTextStyle, 1, static_cast<int32_t>(style),
          kTagKeyFilter, 1, static_cast<int32_t>(filter), 0};
}
// A number field with arrows; it takes numbers, a sign included.
constexpr Words<17> SpinField(int32_t id, Frame f, TextStyle style, Spin spin) {
  return {kClassSpinValue, id, kTagFrame, 4, f.x, f.y, f.w, f.h, kTagTextStyle, 1, static_cast<int32_t>(style),
          kTagSpinParams, 3, spin.step, spin.minimum, spin.maximum, 0};
}
// A button showing a picture (a bitmap id) in a box.
constexpr Words<15> IconButton(int32_t id, Frame f, int32_t image) {
  return {kClassIconButton, id, kTagFrame, 4, f.x, f.y, f.w, f.h, kTagNormalImage, 1, image, kTagAttributes, 1,
          kDrawBox, 0};
}
// A radio button without a label of its own.
constexpr Words<9> RadioButton(int32_t id, Frame f) {
  return {kClassRadioButton, id, kTagFrame, 4, f.x, f.y, f.w, f.h, 0};
}
// A radio button labelled with the text of a string id.
constexpr Words<12> RadioButton(int32_t id, Frame f, int32_t text) {
  return {kClassRadioButton, id, kTagFrame, 4, f.x, f.y, f.w, f.h, kTagText, 1, text, 0};
}
// A field showing a colour.
constexpr Words<9> ColorField(int32_t id, Frame f) {
  return {kClassColorField, id, kTagFrame, 4, f.x, f.y, f.w, f.h, 0};
}
// A view of the language, holding the controls up to its EndView.
constexpr Words<13> View(int32_t id, int32_t language, Frame f, ViewState state) {
  return {kClassView, id, language, kTagFrame, 4, f.x, f.y, f.w, f.h, kTagState, 1, state, 1};
}
constexpr Words<1> EndView() { return {0}; }

// The controls' words, one after the other, as one definition.
template <std::size_t... N>
constexpr Words<(N + ...)> Layout(const Words<N>&... parts) {
  Words<(N + ...)> out{};
  std::size_t at = 0;
  ((void)[&] {
    for (int32_t word : parts) out[at++] = word;
  }(),
   ...);
  return out;
}

template <std::size_t N>
void RegisterLayout(const Words<N>& definition, const char* name) {
  RegisterDefinition(definition.data(), static_cast<int32_t>(N), name);
}

}  // namespace ui_layout
