// Inks and the named spot colour cache.
#include "color/XAInk.h"
#include "color/XASpotColorCache.h"
#include "tests/color/value/ColorValueFixture.h"

using XAInkTest = ColorValueTest;
using XASpotColorCacheTest = ColorValueTest;

TEST_F(XAInkTest, ProcessInksAndNoInkAreNamedAndPainted) {
  const XAColor any(0.5);
  struct Case {
    // Process inks have negative types, and the channel follows as -type - 1: type -3 is Yellow,
    // channel 2. Type 0 stands for no ink.
    int32_t type;
    const char* name;
    int channel;  // -1: DeviceGray 0
  } const cases[] = {{0, "None", -1}, {-1, "Cyan", 0}, {-2, "Magenta", 1}, {-3, "Yellow", 2}, {-4, "Black", 3}};
  for (const Case& k : cases) {
    XAInk ink(any, k.type);
    EXPECT_EQ(ink.GetName(), GBytes(k.name));
    // Starting from RGB shows that MakeColor replaces the space as well as the values.
    XAColor made(0.2, 0.2, 0.2);
    ink.MakeColor(made);
    if (k.channel < 0) {
      EXPECT_EQ(made.GetFamily(), kColorFamilyDeviceGray);
      EXPECT_EQ(made.GetGray(), 0.0);
      continue;
    }
    ASSERT_EQ(made.GetFamily(), kColorFamilySeparation) << k.name;
    EXPECT_EQ(made.GetSpotName(), GBytes(k.name));
    EXPECT_EQ(made.GetComponent(0), 1.0);
    double cmyk[4];
    ASSERT_TRUE(made.GetSpotCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3]));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cmyk[i], i == k.channel ? 1.0 : 0.0) << k.name << " " << i;
  }
}

TEST_F(XAInkTest, SpotInksNameTheirColourant) {
  XAColor orangeGreen = Make(Array({Name("DeviceN"), Array({Name("Orange"), Name("Green")}), Name("DeviceCMYK"),
                                    Sampled(std::string(8, '\0'), {0, 1, 0, 1, 0, 1, 0, 1})}));
  // Positive types count the colourants from 1, so 2 is Green. Without a type the ink takes the
  // first one, and a type past the last colourant gives an empty name instead of failing.
  XAInk green(orangeGreen, 2);
  EXPECT_EQ(green.GetName(), GBytes("Green"));
  EXPECT_EQ(XAInk(orangeGreen).GetName(), GBytes("Orange"));
  EXPECT_TRUE(XAInk(orangeGreen, 3).GetName().IsEmpty());
  XAColor made(0.0);
  // A spot ink paints in the whole DeviceN space it came from, not in a Separation made for its
  // one colourant.
  green.MakeColor(made);
  EXPECT_EQ(made.GetFamily(), kColorFamilyDeviceN);
  EXPECT_TRUE(made.SameColorSpace(orangeGreen));
}

TEST_F(XAInkTest, CopiesOwnTheirColour) {
  XAInk* spot = new XAInk(XAColor(0, 0, 0, 1));
  XAInk copy(*spot);
  // The target starts with type 0 and another space, so the checks show that assignment replaces
  // both the type and the colour.
  XAInk assigned(XAColor(0.5), 0);
  assigned = *spot;
  delete spot;
  ASSERT_NE(copy.GetColor(), nullptr);
  EXPECT_EQ(copy.GetColor()->GetFamily(), kColorFamilyDeviceCMYK);
  EXPECT_EQ(assigned.GetType(), 1);
  // Each ink holds a separate colour object; a shared one would be released twice.
  EXPECT_NE(assigned.GetColor(), copy.GetColor());

  assigned = assigned;  // self-assignment changes nothing
  ASSERT_NE(assigned.GetColor(), nullptr);
  EXPECT_EQ(assigned.GetColor()->GetFamily(), kColorFamilyDeviceCMYK);
}

TEST_F(XASpotColorCacheTest, OneColourPerNameUntilTheEngineStops) {
  const XAColor* varnish = XASpotColorCache::Get(GBytes("Varnish"));
  ASSERT_NE(varnish, nullptr);
  // The same name gives the same pointer, so a caller may compare colours by address while the
  // engine runs.
  EXPECT_EQ(XASpotColorCache::Get(GBytes("Varnish")), varnish);
  // Names are compared with case, so this adds a second entry, at index 1 after the first.
  const XAColor* lower = XASpotColorCache::Get(GBytes("varnish"));
  EXPECT_NE(lower, varnish);
  EXPECT_EQ(XASpotColorCache::Count(), 2);
  EXPECT_EQ(XASpotColorCache::IndexOf(GBytes("varnish")), 1);
  EXPECT_EQ(XASpotColorCache::IndexOf(GBytes("Gloss")), -1);

  EXPECT_EQ(varnish->GetFamily(), kColorFamilySeparation);
  EXPECT_EQ(varnish->GetSpotName(), GBytes("Varnish"));
  EXPECT_EQ(varnish->GetComponent(0), 1.0);
  double c = 9, m = 9, y = 9, k = 9;
  ASSERT_TRUE(varnish->GetSpotCMYK(c, m, y, k));
  // A colour made from a name alone has full tint but a CMYK equivalent of zeros.
  EXPECT_EQ(c + m + y + k, 0.0);

  StopEngine();
  EXPECT_EQ(XASpotColorCache::Count(), 0);
  // With the engine stopped, Get returns null and does not create an entry.
  EXPECT_EQ(XASpotColorCache::Get(GBytes("Varnish")), nullptr);
  ASSERT_TRUE(StartEngine());
  const XAColor* again = XASpotColorCache::Get(GBytes("Varnish"));
  ASSERT_NE(again, nullptr);
  // The count is 1 and not 2 because neither earlier entry survived the stop.
  EXPECT_EQ(XASpotColorCache::Count(), 1);
  EXPECT_EQ(again->GetSpotName(), GBytes("Varnish"));
}
