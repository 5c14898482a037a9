// The Edit menu's Undo and Redo items as plughost's `menus` printed them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"

// A run that made one edit, printed the Edit menu, undid the edit and
// printed the menu again: both items named the edit.
inline void ExpectEditItems(const std::string& out, const std::string& edit) {
  const std::vector<std::string> undo = ItemTitles(out, "KWEL:Dorvane_Undo"), redo = ItemTitles(out, "KWEL:Dorvane_Redo");
  ASSERT_GE(undo.size(), 2u) << out;
  ASSERT_EQ(redo.size(), undo.size()) << out;
  EXPECT_EQ(undo.front(), "Undo " + edit);
  EXPECT_EQ(redo.back(), "Redo " + edit);
}
