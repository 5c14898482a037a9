// The parameter editors of Check Maximum Path Length and Check Number of
// Spot Colors: each layout table is filed with the toolkit and built into a
// dialog, the setting goes to the field and comes back the way a user types
// it, held in the check's range.
#include <string>

#include "operations/checks/XAVCheckMaximumPathLength.h"
#include "operations/checks/XAVCheckNumberOfSpotColors.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/EditField.h"

namespace {

class CountCheckEditorsTest : public OperationEditorTest<FrameworkTest> {};

// What a user types and the setting it gives.
struct Typed {
  const char* text;
  int32_t setting;
};

TEST_F(CountCheckEditorsTest, PathLengthIsHeldBetweenOneAndTenThousand) {
  XAVCheckMaximumPathLength check(1000);
  Open(check, 500046);
  auto* field = dynamic_cast<EditField*>(dialog->GetControl(1));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetKeyFilter(), 4);     // positive integers
  EXPECT_EQ(field->GetTextStyle(), 4020);  // right-aligned field
  check.ToEditor(*dialog);
  EXPECT_EQ(Text(1), "1000");

  const Typed cases[] = {{"250", 250},   {"1", 1},         {"0", 1},      {"-7", 1},    {"10000", 10000},
                         {"10001", 10000}, {"99999999999", 10000}, {"42.9", 42}, {"", 1}};
  int updates = 0;
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.text);
    Type(1, c.text);
    check.FromEditor(*dialog, 1);
    EXPECT_EQ(check.GetMaxNodeCount(), c.setting);
    EXPECT_EQ(dialog->updates, ++updates);
  }
  // The setting goes back to the field and into the description.
  Type(1, "37");
  check.FromEditor(*dialog, 1);
  Type(1, "");
  check.ToEditor(*dialog);
  EXPECT_EQ(Text(1), "37");
  GText description;
  check.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Check Path Length is Less than 37");
}

TEST_F(CountCheckEditorsTest, SpotColorCountHasNoUpperBound) {
  XAVCheckNumberOfSpotColors check(0);
  Open(check, 500080);
  auto* spin = dynamic_cast<SpinValue*>(dialog->GetControl(1));
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->GetTextStyle(), 4020);
  check.ToEditor(*dialog);
  EXPECT_EQ(Text(1), "0");

  // The spin field keeps whole numbers itself (no decimals in its settings).
  const Typed cases[] = {{"3", 3}, {"-2", 0}, {"12000", 12000}, {"-0.5", 0},
                         {"99999999999", 2147483647}, {"", 0}};
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.text);
    Type(1, c.text);
    check.FromEditor(*dialog, 1);
    EXPECT_EQ(check.GetExpectedCount(), c.setting);
  }
  Type(1, "4");
  check.FromEditor(*dialog, 1);
  check.ToEditor(*dialog);
  EXPECT_EQ(Text(1), "4");
  GText description;
  check.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Check for 4 Spot Colors");
}

}  // namespace
