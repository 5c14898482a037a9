// Named builders of compiled-in layout definitions: each control of a
// dialog or panel written as what it is (a caption, a field with its key
// filter, a button with its picture), each entry by its name, instead of a
// list of raw words. A builder gives the words the layout reader takes;
// Layout joins them into one definition, kept as static data:
//
//   constexpr auto kPage = bob::Layout(
//       bob::View(71300, kEnglish, {5, 50, 430, 225}, bob::State(bob::ControlState::kInvisible)),
//       bob::Caption(71302, {10, 8, 45, 16}, bob::Text(71302), bob::Style(bob::TextStyle::kCaptionLeft)),
//       bob::Field(71360, {183, 85, 30, 20}, bob::Style(bob::TextStyle::kFieldRight),
//                  bob::Filter(bob::KeyFilter::kPositiveNumber)),
//       bob::EndView());
//
// The names are those of the layout language (BOB); several are also the
// names of the toolkit's control classes, hence the namespace.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace bob {

template <std::size_t N>
using Words = std::array<int32_t, N>;

// The words of the parts, one after the other.
template <std::size_t... N>
constexpr Words<(N + ...)> Layout(const Words<N>&... parts) {
  Words<(N + ...)> out{};
  std::size_t at = 0;
  (
      [&] {
        for (int32_t word : parts) out[at++] = word;
      }(),
      ...);
  return out;
}

template <std::size_t N>
void RegisterLayout(const Words<N>& definition, const char* name) {
  RegisterDefinition(definition.data(), static_cast<int32_t>(N), name);
}

// ---- Entries ----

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

enum class Justification : int32_t { kLeft = 1, kLeftIndent = 2, kCentered = 3, kRightIndent = 4, kRight = 5 };
enum class ImageType : int32_t { kIcon = 1, kBitmap = 2, kCustomIcon = 3 };
enum class ObjectType : int32_t { kRectangle = 1, kHorizontalLine = 2 };
enum class DepthFeel : int32_t { kSunkenBorder = 1, kSunkenPanel = 2, kRaisedBorder = 3, kRaisedPanel = 4 };
enum class ControlState : int32_t { kDisabled = 1, kInvisible = 2 };
// Attribute bits.
enum : int32_t { kWordWrap = 0x1, kReadOnly = 0x2, kDrawBox = 0x8, kSetOn = 0x40, kSetOff = 0x80 };

// The text of a string id.
constexpr Words<3> Text(int32_t id) { return {2, 1, id}; }
constexpr Words<3> Style(TextStyle style) { return {3, 1, static_cast<int32_t>(style)}; }
constexpr Words<3> MaxChars(int32_t count) { return {4, 1, count}; }
constexpr Words<3> Filter(KeyFilter filter) { return {5, 1, static_cast<int32_t>(filter)}; }
constexpr Words<3> Attributes(int32_t bits) { return {6, 1, bits}; }
// The entries of a list or the labels of tabs: the texts of consecutive
// string ids from this one on.
constexpr Words<3> StringList(int32_t first) { return {7, 1, first}; }
constexpr Words<3> NormalImage(int32_t bitmap) { return {8, 1, bitmap}; }
constexpr Words<3> PushedImage(int32_t bitmap) { return {9, 1, bitmap}; }
constexpr Words<3> Image(ImageType type) { return {10, 1, static_cast<int32_t>(type)}; }
constexpr Words<3> Value(int32_t value) { return {16, 1, value}; }
constexpr Words<3> ValueMessage(int32_t message) { return {17, 1, message}; }
constexpr Words<3> MinValue(int32_t value) { return {18, 1, value}; }
constexpr Words<3> MaxValue(int32_t value) { return {19, 1, value}; }
constexpr Words<3> Object(ObjectType type) { return {24, 1, static_cast<int32_t>(type)}; }
constexpr Words<3> Depth(DepthFeel feel) { return {25, 1, static_cast<int32_t>(feel)}; }
constexpr Words<3> Justify(Justification justification) { return {26, 1, static_cast<int32_t>(justification)}; }
constexpr Words<3> Group(int32_t group) { return {33, 1, group}; }
constexpr Words<3> State(ControlState state) { return {34, 1, static_cast<int32_t>(state)}; }
constexpr Words<3> Columns(int32_t count) { return {40, 1, count}; }
// Where a list's column starts, in pixels from its left.
constexpr Words<4> ColumnAt(int32_t column, int32_t position) { return {41, 2, column, position}; }
constexpr Words<5> SpinParams(int32_t step, int32_t minimum, int32_t maximum) {
  return {39, 3, step, minimum, maximum};
}

// ---- Controls ----

// A control of the class at its place with its entries.
template <std::size_t... N>
constexpr auto Control(int32_t classCode, int32_t id, Frame f, const Words<N>&... entries) {
  return Layout(Words<8>{classCode, id, 30, 4, f.x, f.y, f.w, f.h}, entries..., Words<1>{0});
}

template <std::size_t... N>
constexpr auto Caption(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassCaption, id, f, entries...);
}
// A one-line field; what it lets the user type is its Filter entry.
template <std::size_t... N>
constexpr auto Field(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassEditField, id, f, entries...);
}
// A number field with arrows; without a Filter entry it takes numbers, a
// sign included.
template <std::size_t... N>
constexpr auto SpinField(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassSpinValue, id, f, entries...);
}
template <std::size_t... N>
constexpr auto TextButton(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassTextButton, id, f, entries...);
}
// A button showing a picture: its NormalImage entry.
template <std::size_t... N>
constexpr auto IconButton(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassIconButton, id, f, entries...);
}
template <std::size_t... N>
constexpr auto RadioButton(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassRadioButton, id, f, entries...);
}
template <std::size_t... N>
constexpr auto CheckBox(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassCheckBox, id, f, entries...);
}
template <std::size_t... N>
constexpr auto ColorField(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassColorField, id, f, entries...);
}
template <std::size_t... N>
constexpr auto GroupBox(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassGroupBox, id, f, entries...);
}
// A group box whose controls follow, placed in it, up to its EndView.
template <std::size_t... N>
constexpr auto GroupBoxHolding(int32_t id, Frame f, const Words<N>&... entries) {
  return Layout(Words<8>{kClassGroupBox, id, 30, 4, f.x, f.y, f.w, f.h}, entries..., Words<1>{1});
}
template <std::size_t... N>
constexpr auto PopupMenu(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassPopupMenu, id, f, entries...);
}
template <std::size_t... N>
constexpr auto ListBox(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassListBox, id, f, entries...);
}
// A slider along its Value range.
template <std::size_t... N>
constexpr auto SliderButton(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassSliderButton, id, f, entries...);
}
// A list of rows in columns (its Columns and ColumnAt entries).
template <std::size_t... N>
constexpr auto TabListBox(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassTabListBox, id, f, entries...);
}
// A row of tabs, labelled by its StringList entry.
template <std::size_t... N>
constexpr auto TabPages(int32_t id, Frame f, const Words<N>&... entries) {
  return Control(kClassTabPages, id, f, entries...);
}

// A view of the language holding the controls that follow, up to its
// EndView.
template <std::size_t... N>
constexpr auto View(int32_t id, int32_t language, Frame f, const Words<N>&... entries) {
  return Layout(Words<9>{kClassView, id, language, 30, 4, f.x, f.y, f.w, f.h}, entries..., Words<1>{1});
}
constexpr Words<1> EndView() { return {0}; }

}  // namespace bob
