// Lengths written in the program-wide measurement unit and the unit fields'
// own units.
#include "ui/toolkit/UnitField.h"

#include <gtest/gtest.h>

#include "foundation/system/GPrefs.h"
#include "tests/foundation/system/StartedFoundation.h"

namespace {

class UnitFieldTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    InitPrefsStores(GText("Dorvane"));
  }
};

TEST_F(UnitFieldTest, LengthsAreWrittenInTheGlobalUnit) {
  struct Case {
    int32_t unit;
    double points;
    int32_t decimals;
    const char* text;
  };
  const Case cases[] = {
      {4, 72, 2, "25.40 mm"},
      {4, 7.0866, 1, "2.5 mm"},
      {2, 36, 1, "0.50 in"},  // more than 3 points per unit: one more decimal
      {1, 18, 0, "1.5 pi"},
      {0, 12.345, 1, "12.3 pt"},
      {3, 72, 1, "2.54 cm"},
  };
  for (const Case& c : cases) {
    SetGlobalUnit(c.unit);
    GText out;
    FormatNumberAsText(out, c.points, c.decimals);
    EXPECT_EQ(S(out), c.text) << c.unit;
  }
  SetGlobalUnit(2);
  GText list, four;
  FormatValueList(list, 36, 72, 0);
  EXPECT_EQ(S(list), "(0.5, 1.0) in");
  // Four values in the order first, third, second, fourth.
  FormatValueListEx(four, 72, 144, 216, 288, 0);
  EXPECT_EQ(S(four), "(1.0, 3.0, 2.0, 4.0) in");
}

TEST_F(UnitFieldTest, TheGlobalUnitIsAPreferenceAndFieldsMayKeepTheirOwn) {
  EXPECT_EQ(GetGlobalUnit(), 0);  // nothing stored yet
  SetGlobalUnit(3);
  EXPECT_EQ(GPrefs::Get(GBytes("General"), 2).ToInteger(), 3);
  GText abbreviation;
  GlobalUnitAbbreviation(abbreviation);
  EXPECT_EQ(S(abbreviation), "cm");
  EXPECT_DOUBLE_EQ(GlobalUnitFactor(), 72 / 2.54);

  UnitField follows;
  follows.SetUnit(7);  // outside the table: points, stored globally
  EXPECT_EQ(GetGlobalUnit(), 0);
  UnitField own(nullptr, true);
  own.SetUnit(4);
  EXPECT_EQ(own.GetUnit(), 4);
  EXPECT_EQ(GetGlobalUnit(), 0);
  own.UnitAbbreviation(abbreviation);
  EXPECT_EQ(S(abbreviation), "mm");
  EXPECT_DOUBLE_EQ(own.Factor(), 7.2 / 2.54);
  EXPECT_EQ(own.GetPoints(1), 0);  // no dialog
  SetGlobalUnit(1);
  EXPECT_EQ(follows.GetUnit(), 1);
  EXPECT_DOUBLE_EQ(UnitField::ToPoints(2), 24);
  EXPECT_DOUBLE_EQ(UnitField::FromPoints(24), 2);
}

}  // namespace
