// The spot colour list over colours made through the host: one entry per
// distinct value of a colourant name, conflicts for differing or missing
// values, DeviceN colourants only when asked, and deep copies.
#include "operations/framework/XAVSpotColorList.h"

#include <string>
#include <vector>

#include "tests/color/value/ColorValueFixture.h"

namespace {

// Builds Separation and DeviceN colours through the host, adds them to a spot colour list and
// checks its entries, its conflicts and its count of distinct names. An entry is a name with its
// CMYK values, which may be missing, so one name can have several entries and is then listed as a
// conflict. The flag given to AddColor decides whether the colourants of a DeviceN colour are
// taken in.
class SpotColorListTest : public ColorValueTest {
 protected:
  static XAColor Spot(const char* name, double c, double m, double y, double k, double tint = 1) {
    XAColor color(0.0);
    color.MakeSeparation(name, c, m, y, k, tint);
    return color;
  }
  // A Separation over an RGB alternate: no CMYK equivalent.
  static XAColor RGBSpot(const char* name) {
    XAColor color(0.0);
    color.MakeSeparationAlt(name, 1, 0.8, 0, 1);
    return color;
  }
  static std::vector<std::string> Names(const XAVSpotColorList& list) {
    std::vector<std::string> out;
    for (const XAVSpotEntry& e : list.Entries()) out.push_back(e.name);
    return out;
  }
  XAColor DeviceN(const XAColorArray& colorants) {
    XAColor alternate(0, 0, 0, 0);
    XADeviceNParams params{&colorants, CosObj{}, alternate.GetColorSpace()};
    XAColorSpec spec;
    spec.space = CreateColorSpace(8, &params);
    XAColor color(-1.0);
    color.InitFrom(spec);
    // CreateColorSpace hands over a reference, which is released once the colour has been set up
    // from it. A space that could not be made is null and is skipped.
    if (spec.space) PDERelease(reinterpret_cast<PDEObject>(spec.space));
    return color;
  }
};

TEST_F(SpotColorListTest, SameValuesKeepOneEntryAndDifferentValuesConflict) {
  XAVSpotColorList list;
  list.AddColor(Spot("Gold", 0, 0.3, 1, 0), false);
  list.AddColor(Spot("Gold", 0, 0.3, 1, 0, 0.5), false);  // another tint, same colourant values
  list.AddColor(Spot("Gold", 0, 0.3005, 1, 0), false);    // within 0.001
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Gold"}));
  EXPECT_TRUE(list.Conflicts().empty());
  // Magenta 0.302 is 0.002 away from the 0.3 of the first entry, beyond the tolerance, so a second
  // entry and a conflict appear.
  list.AddColor(Spot("Gold", 0, 0.302, 1, 0), false);
  list.AddColor(XAColor(0.5), false);  // a device colour is ignored
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Gold", "Gold"}));
  EXPECT_EQ(list.Conflicts(), (std::vector<std::string>{"Gold"}));
  // Names are counted, not entries: two entries of Gold count as one.
  EXPECT_EQ(list.DistinctCount(), 1);
  ASSERT_TRUE(list.Entries()[1].cmyk.has_value());
  EXPECT_NEAR((*list.Entries()[1].cmyk)[1], 0.302, 1e-4);
}

TEST_F(SpotColorListTest, MissingValuesOnOneSideConflictOnBothSidesDoNot) {
  XAVSpotColorList list;
  list.AddColor(RGBSpot("Lime"), false);
  list.AddColor(RGBSpot("Lime"), false);
  EXPECT_EQ(list.Entries().size(), 1u);
  EXPECT_FALSE(list.Entries()[0].cmyk.has_value());
  EXPECT_TRUE(list.Conflicts().empty());
  // This Lime has CMYK values while the entry already there has none, which counts as a
  // difference. Blue is new and adds no conflict.
  list.AddColor(Spot("Lime", 0.5, 0, 1, 0), false);
  list.AddColor(Spot("Blue", 1, 0.5, 0, 0), false);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Lime", "Lime", "Blue"}));
  EXPECT_EQ(list.Conflicts(), (std::vector<std::string>{"Lime"}));
  EXPECT_EQ(list.DistinctCount(), 2);
}

TEST_F(SpotColorListTest, DeviceNColorantsOnlyWhenAsked) {
  XAColorArray colorants;
  colorants.Append(Spot("Gold", 0, 0.3, 1, 0));
  colorants.Append(Spot("Silver", 0, 0, 0, 0.4));
  const XAColor n = DeviceN(colorants);
  ASSERT_EQ(n.GetFamily(), kColorFamilyDeviceN);
  XAVSpotColorList list;
  list.AddColor(n, false);
  EXPECT_TRUE(list.Entries().empty());
  list.AddColor(n, true);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Gold", "Silver"}));
  ASSERT_TRUE(list.Entries()[1].cmyk.has_value());
  // Index 3 is black, the one component of Silver that is not zero.
  EXPECT_NEAR((*list.Entries()[1].cmyk)[3], 0.4, 1e-4);
  // The same colourant as a Separation colour of the same values adds
  // nothing.
  list.AddColor(Spot("Silver", 0, 0, 0, 0.4), false);
  EXPECT_EQ(list.Entries().size(), 2u);
  EXPECT_TRUE(list.Conflicts().empty());
}

TEST_F(SpotColorListTest, CopyTakesEntriesAndCountButNoConflicts) {
  XAVSpotColorList list;
  list.AddColor(Spot("Gold", 0, 0.3, 1, 0), false);
  list.AddColor(Spot("Gold", 0, 0.5, 1, 0), false);
  XAVSpotColorList copy;
  // An entry of the copy's own, to show that CopyFrom replaces what was there and does not add to
  // it.
  copy.AddColor(Spot("Old", 1, 0, 0, 0), false);
  copy.CopyFrom(list);
  EXPECT_EQ(Names(copy), (std::vector<std::string>{"Gold", "Gold"}));
  EXPECT_EQ(copy.DistinctCount(), 1);
  EXPECT_TRUE(copy.Conflicts().empty());
  EXPECT_EQ(list.Conflicts().size(), 1u);
}

}  // namespace
