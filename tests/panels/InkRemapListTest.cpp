// The ink remap list behind the remap-spot-colours page: mappings stay flat
// and free of cycles, a change carries over to the inks mapped onto the
// changed one, and keeping clears a mapping. The process inks serve as the
// inks A, B, C and X.
#include <gtest/gtest.h>

#include <string>

#include "color/XAColor.h"
#include "panels/inspector/InkRemapList.h"
#include "tests/panels/ColorPickersFixture.h"

namespace {
XAInk Ink(int32_t type) { return XAInk(XAColor(), type); }

// "source>target" for every entry, "source=" for a kept one.
std::string Listing(const InkRemapList& list) {
  const XAInk None = Ink(kInkNone);
  std::string out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    XAInk source = None, target = None;
    const bool mapped = list.Get(i, source, target);
    out += std::string(source.GetName().CStr()) + (mapped ? ">" + std::string(target.GetName().CStr()) : "=") + " ";
  }
  return out;
}

// The inks are made inside the tests, once the foundation and the colour
// library run (the colour pickers' fixture starts them).
using InkRemapListTest = action_test::ColorPickersTest;

TEST_F(InkRemapListTest, KeepsTheMappingFlatAndFreeOfCycles) {
  const XAInk A = Ink(kInkCyan), B = Ink(kInkMagenta), C = Ink(kInkYellow), X = Ink(kInkBlack), None = Ink(kInkNone);
  struct Case {
    const char* name;
    std::vector<std::pair<XAInk, XAInk>> entries;  // as appended
    int32_t index;
    XAInk target;
    bool accepted;
    const char* after;
  } cases[] = {
      {"an ink mapped onto itself is kept", {{A, None}, {B, None}}, 0, A, true, "Cyan= Magenta= "},
      {"inks mapped onto the changed one follow it", {{B, A}, {A, None}}, 1, X, true, "Magenta>Black Cyan>Black "},
      {"a loop is refused and the ink stays kept", {{A, B}, {B, None}}, 1, A, false, "Cyan>Magenta Magenta= "},
      {"a chain goes straight to its end", {{A, None}, {B, C}}, 0, B, true, "Cyan>Yellow Magenta>Yellow "},
      {"keeping an ink", {{A, X}, {B, None}}, 0, None, true, "Cyan= Magenta= "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InkRemapList list;
    for (const auto& [source, target] : c.entries) list.Append(source, target);
    EXPECT_EQ(list.SetTarget(c.index, c.target), c.accepted);
    EXPECT_EQ(Listing(list), c.after);
  }
}

TEST_F(InkRemapListTest, KeepAllClearAndAppendAgain) {
  const XAInk A = Ink(kInkCyan), B = Ink(kInkMagenta), C = Ink(kInkYellow), X = Ink(kInkBlack), None = Ink(kInkNone);
  InkRemapList list;
  list.Append(A, X);
  list.Append(B, C);
  list.AppendSource(C);
  EXPECT_EQ(list.Count(), 3);
  list.KeepAll();
  EXPECT_EQ(Listing(list), "Cyan= Magenta= Yellow= ");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Append(B, A);
  EXPECT_EQ(Listing(list), "Magenta>Cyan ");
  XAInk source = None, target = None;
  EXPECT_FALSE(list.Get(5, source, target));
}
}  // namespace
