// Layout words that the settings editors of operations share, made with
// the layout builders: the editor's view and its number fields.
#pragma once

#include <cstdint>

#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/XAVEditorTable.h"

// The view of an operation's settings, invisible until an editor shows it
// in its own place.
constexpr auto OperationEditorView(int32_t id) {
  return bob::View(id, kEditorLanguageEnUS, {253, 35, 300, 300}, bob::State(bob::ControlState::kInvisible));
}

// A right-aligned field that takes numbers, a sign included.
constexpr auto NumberField(int32_t id, bob::Frame f) {
  return bob::Field(id, f, bob::Style(bob::TextStyle::kFieldRight), bob::Filter(bob::KeyFilter::kNumber));
}
