// The layout of an operation's parameter editor: a view definition of the
// layout language ("enUS" in its language word) that the operation keeps as
// static data, with its length. The Profile and Action List editors build
// the view from it inside their own window and hand their dialog to the
// operation's ToEditor and FromEditor.
#pragma once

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

// The language word of the editor tables.
inline constexpr int32_t kEditorLanguageEnUS = 0x656E5553;

// Files the table with the toolkit's layout definitions under its language.
// A table of the same id filed before (a layout file's) stays, so filing on
// every call keeps it there once.
void RegisterUIStringTable(const XAVEditorTable& table);
// Files the table in place of a table of the same id filed before: for an
// operation that shows one of two layouts under one id, the one of its
// current form.
void ReplaceUIStringTable(const XAVEditorTable& table);
