// The graphics-state selections over pages whose elements carry overprint,
// rendering intents and flatness.
#include "operations/selections/XAVGStateSelections.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

// Checks which page elements the overprint, overprint-mode, rendering-intent and flatness
// selections pick. A test builds a one-page document whose objects are painted under different
// graphics states, runs a selection over it and compares the selected flags, in walk order, with a
// row of expected bits. Settings also go through a property dictionary into a second operation,
// which must then behave or describe itself like the first. The page lives in the fixture, so it
// has to be built before a selection runs. The named states below are shared by the overprint and
// intent tests.
const std::string kGStateStates =
    "/ExtGState << /OPF << /op true /OPM 0 >> /OPF1 << /op true /OPM 1 >> /OPS << /OP true /op false >> "
    "/Perc << /RI /Perceptual >> /Sat << /RI /Saturation >> >>";

class GStateSelectionsTest : public SelectionTest {
 protected:
  // Returns one flag per element of the given kind, in walk order. The flags are copied out before
  // operator 5 runs, so they show the selection just as select left it, and the next call can use
  // the same page.
  std::vector<bool> BitsOf(XAVOperation& select, uint32_t kind) {
    Run({&select});
    std::vector<bool> out;
    for (const Marked& m : Walk())
      if (m.kind == kind) out.push_back(m.selected);
    XAVSelectionOperator pop(5);
    Run({&pop});
    return out;
  }
};

TEST_F(GStateSelectionsTest, OverprintAndItsModeAreTested) {
  // Fill overprint with mode 0; fill overprint with mode 1; stroke overprint
  // only; nothing stated.
  ASSERT_NE(OnePage("", kGStateStates,
                    "q /OPF gs 0 0 5 5 re f Q q /OPF1 gs 0 10 5 5 re f Q q /OPS gs 0 20 5 5 re S Q 0 30 5 5 re f"),
            nullptr);
  // Only mode0 is given the list, so the count of 2 below comes from its two hits, the first and
  // third paths. The fourth path also states no mode but has no overprint either, and it stays
  // unselected: a matching mode alone is not enough.
  GPtrArray results;
  XAVSelectByOverprintMode mode0(0, &results), mode1(1);
  EXPECT_EQ(BitsOf(mode0, kSubPathKind), (std::vector<bool>{1, 0, 1, 0}));  // an absent OPM reads 0
  EXPECT_EQ(results.Count(), 2);
  EXPECT_EQ(BitsOf(mode1, kSubPathKind), (std::vector<bool>{0, 1, 0, 0}));
  EXPECT_EQ(Description(mode1), "Select by Illustrator Overprint Mode (OPM 1)");

  // For fill and stroke, 2 asks for on, 0 for off, and 999 leaves that side untested. With {0,
  // 999} the third path matches because /OPS sets op to false explicitly; in PDF an OP without op
  // would set the fill as well. {2, 2} needs both sides on, which no path here has.
  const struct {
    int32_t fill, stroke;
    std::vector<bool> bits;
    const char* description;
  } cases[] = {
      {2, 999, {1, 1, 0, 0}, "Select if Fill Overprint is On "},
      {999, 2, {0, 0, 1, 0}, "Select if Stroke Overprint is On "},
      {2, 2, {0, 0, 0, 0}, "Select if Fill and Stroke Overprint is On"},
      {0, 999, {0, 0, 1, 1}, "Select if Fill Overprint is Off "},  // unstated counts as off
      {2, 0, {1, 1, 0, 0}, "Select if Fill Overprint is On, Stroke Off"},
      {999, 999, {0, 0, 0, 0}, "Select by Overprint"},
  };
  for (const auto& c : cases) {
    XAVSelectByOverprint select(c.fill, c.stroke);
    EXPECT_EQ(BitsOf(select, kSubPathKind), c.bits) << c.fill << " " << c.stroke;
    EXPECT_EQ(Description(select), c.description);
    GText message;
    // A side left at 999 is no condition, so validation fails only when both are 999.
    EXPECT_EQ(select.Validate(message), c.fill != 999 || c.stroke != 999);
    // Stored as flags and read back the same.
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    select.WriteProperties(dict, nullptr);
    // Starts with both sides untested, so in the first five cases a matching description can only
    // come from the dictionary.
    XAVSelectByOverprint read(999, 999);
    read.ReadProperties(dict, nullptr);
    EXPECT_EQ(Description(read), c.description);
  }
  GText message;
  XAVSelectByOverprint(999, 999).Validate(message);
  EXPECT_EQ(Utf8(message), "Nothing Selected");
}

TEST_F(GStateSelectionsTest, RenderingIntentsAreComparedByName) {
  ASSERT_NE(OnePage("", "/Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> " + kGStateStates,
                    "q /Perc gs BT /F 12 Tf 0 0 Td (A) Tj ET Q q /Sat gs BT /F 12 Tf 0 20 Td (B) Tj ET Q "
                    "q /Perc gs 0 40 5 5 re f Q"),
            nullptr);
  // The mask limits which kinds are tested and the intent is a code: 668 matches what was drawn
  // under /Perc, 669 what was drawn under /Sat. With the wide mask, 668 gives run A and the path;
  // with kTextRunKind the same code gives run A alone. The page has no image, so the image mask
  // finds nothing.
  const struct {
    uint32_t mask;
    int32_t intent;
    std::vector<bool> runs, paths;
  } cases[] = {
      {0x4ffc00, 668, {1, 0}, {1}}, {0x4ffc00, 669, {0, 1}, {0}}, {kTextRunKind, 668, {1, 0}, {0}},
      {kImageKind, 668, {0, 0}, {0}}, {kSubPathKind, 668, {0, 0}, {1}},
  };
  for (const auto& c : cases) {
    XAVSelectByRenderingIntent select(c.mask, c.intent);
    EXPECT_EQ(BitsOf(select, kTextRunKind), c.runs) << std::hex << c.mask << std::dec << " " << c.intent;
    EXPECT_EQ(BitsOf(select, kSubPathKind), c.paths) << std::hex << c.mask << std::dec << " " << c.intent;
  }
  // The 10 is the length of the name in bytes and must change with it.
  XAVSelectByRenderingIntent byName(0x4ffc00, GBytes("Saturation", 10));
  EXPECT_EQ(BitsOf(byName, kTextRunKind), (std::vector<bool>{0, 1}));
  // Stored by code: reading the code sets the name.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  byName.WriteProperties(dict, nullptr);
  int32_t code = 0;
  // Key 2 holds the intent's code, even though this operation was built from a name.
  ASSERT_TRUE(dict.GetInt(2, code));
  EXPECT_EQ(code, 669);
  // Both start values are wrong on purpose. An image mask cannot select a text run, so the result
  // below shows that the mask is read back as well as the intent.
  XAVSelectByRenderingIntent read(kImageKind, 666);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(BitsOf(read, kTextRunKind), (std::vector<bool>{0, 1}));
}

TEST_F(GStateSelectionsTest, FlatnessIsComparedWithTheActionsTolerance) {
  // The values sit just above, at and just below the limit of 1.0. The q and Q around each path
  // keep its flatness from reaching the next one.
  ASSERT_NE(OnePage("", "", "q 1.01 i 0 0 5 5 re f Q q 1 i 0 10 5 5 re f Q q 0.99 i 0 20 5 5 re f Q"), nullptr);
  // Mode 2 selects above the limit and mode 1 below it. The path at exactly 1 falls to neither,
  // and mode 3 selects nothing.
  XAVSelectFlatness higher(1.0, 2), lower(1.0, 1), none(1.0, 3);
  EXPECT_EQ(BitsOf(higher, kSubPathKind), (std::vector<bool>{1, 0, 0}));
  EXPECT_EQ(BitsOf(lower, kSubPathKind), (std::vector<bool>{0, 0, 1}));
  EXPECT_EQ(BitsOf(none, kSubPathKind), (std::vector<bool>{0, 0, 0}));
  // Limits are clamped to 0 to 100, the range PDF gives for flatness: -5 becomes 0 and 250 becomes
  // 100.
  EXPECT_EQ(XAVSelectFlatness(-5, 1).GetLimit(), 0);
  EXPECT_EQ(XAVSelectFlatness(250, 1).GetLimit(), 100);

  // Registration has to come before the lookups by type code below.
  RegisterSelectionPrototypes();
  RegisterOverprintSelectionPrototypes();
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {{3241, "Select by Overprint Mode"},
               {2103, "Select by Overprint"},
               {3149, "Select Objects by Rendering Intent"},
               {3142, "Select Flatness"}};
  for (const auto& c : cases) {
    std::unique_ptr<XAVOperation> op(CreateOperationByType(c.code));
    ASSERT_NE(op, nullptr) << c.code;
    EXPECT_EQ(Name(*op), c.name);
  }
}

}  // namespace
