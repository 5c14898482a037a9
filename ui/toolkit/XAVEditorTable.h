// The layout of an operation's parameter editor: a view definition of the
// layout language ("enUS" in its language word) that the operation keeps as
// static data, with its length. The Profile and Action List editors build
// the view from it inside their own window and hand their dialog to the
// operation's ToEditor and FromEditor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct XAVEditorTable {
  const int32_t* words;
  int32_t length;

  int32_t GetViewId() const { return length > 1 ? words[1] : 0; }
};

template <std::size_t N>
constexpr XAVEditorTable MakeEditorTable(const int32_t (&words)[N]) {
  return XAVEditorTable{words, static_cast<int32_t>(N)};
}

// A table made with the layout builders.
template <std::size_t N>
constexpr XAVEditorTable MakeEditorTable(const std::array<int32_t, N>& words) {
  return XAVEditorTable{words.data(), static_cast<int32_t>(N)};
}

// The language words of the editor tables: English for the view itself,
// the others for the frames an interface language uses in its place.
inline constexpr int32_t kEditorLanguageEnUS = 0x656E5553;
inline constexpr int32_t kEditorLanguageDeDE = 0x64654445;
inline constexpr int32_t kEditorLanguageItIT = 0x69744954;
inline constexpr int32_t kEditorLanguageEsES = 0x65734553;
inline constexpr int32_t kEditorLanguageJaJA = 0x6A614A41;

// Files the table with the toolkit's layout definitions under its language.
// A table of the same id filed before (a layout file's) stays, so filing on
// every call keeps it there once.
void RegisterUIStringTable(const XAVEditorTable& table);
// Files the table in place of a table of the same id filed before: for an
// operation that shows one of two layouts under one id, the one of its
// current form.
void ReplaceUIStringTable(const XAVEditorTable& table);
