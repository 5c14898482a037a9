// The colour value: construction, the fixed-point components, ownership of
// the host objects, assignment of invalid colours, comparison and the
// component operations of DeviceN and Separation colours.
#include <vector>

#include "tests/color/value/ColorValueFixture.h"

using XAColorValueTest = ColorValueTest;

TEST_F(XAColorValueTest, GrayConstructorGivesDeviceGrayOrAnInvalidColour) {
  XAColor black(0.0);
  EXPECT_TRUE(black.IsValid());
  EXPECT_EQ(black.GetFamily(), kColorFamilyDeviceGray);
  EXPECT_EQ(black.GetGray(), 0.0);
  EXPECT_EQ(black.GetComponentCount(), 1);

  XAColor negative(-0.5);
  EXPECT_FALSE(negative.IsValid());
  EXPECT_EQ(negative.GetColorSpace(), nullptr);
  EXPECT_EQ(negative.GetFamily(), kColorFamilyNone);
}

TEST_F(XAColorValueTest, ComponentsFollowTheFixedPointRule) {
  XAColor c(0.0);
  c.SetGray(-1.0);
  // A component is stored as a signed integer in units of 1/65536, so -1.0 becomes -1 * 65536.
  // SetGray takes the negative value that the constructor would have turned into an invalid
  // colour.
  EXPECT_EQ(c.GetSpec().value[0], -65536);  // the nearest value, as for a positive one
  EXPECT_DOUBLE_EQ(c.GetGray(), -1);

  struct Case {
    // Equality allows a small difference between the stored integers. 0.3 is stored as 19661 and
    // 0.301 as 19726, 65 apart and equal; 0.5 is 32768 and 0.501 is 32834, 66 apart and different.
    // A change to the rounding or to the tolerance flips one of the first two cases.
    double a, b;
    bool equal;
  } const cases[] = {{0.3, 0.301, true}, {0.5, 0.501, false}, {0.25, 0.25, true}};
  for (const Case& k : cases) {
    XAColor a(k.a), b(k.b);
    EXPECT_EQ(a.Equals(b), k.equal) << k.a << " vs " << k.b;
  }
  XAColor rgb(0.1, 0.2, 0.3), cmyk(0.1, 0.2, 0.3, 0.0);
  double r, g, b;
  rgb.GetRGB(r, g, b);
  // 0.2 * 65536 is 13107.2 and is stored as 13107, so the value read back is slightly below 0.2;
  // one unit is the allowance.
  EXPECT_NEAR(g, 0.2, 1.0 / 65536);
  // The first three components are the same in both colours, so only the space can tell them
  // apart.
  EXPECT_FALSE(rgb.Equals(cmyk));
}

TEST_F(XAColorValueTest, DeviceSpacesOfTheSameFamilyAreTheSameSpace) {
  // The same three numbers in reverse order separate the two questions: the space matches while
  // the values do not.
  XAColor a(0.1, 0.2, 0.3), b(0.3, 0.2, 0.1);
  EXPECT_TRUE(a.SameColorSpace(b));
  EXPECT_FALSE(a.Equals(b));
  EXPECT_FALSE(a.SameColorSpace(XAColor(0.5)));
}

TEST_F(XAColorValueTest, CopiesHoldTheirOwnReferences) {
  XAColor* original = new XAColor(0.2, 0.4, 0.6);
  XAColor copy(*original);
  XAColor assigned(0.0);
  assigned = *original;
  // The original goes before the copies are read, so a copy that only borrowed its space without a
  // reference of its own would fail below.
  XAColor::DeletingDestructor(original, 1);
  // The space outlives the colour it was made for.
  EXPECT_EQ(copy.GetFamily(), kColorFamilyDeviceRGB);
  EXPECT_EQ(assigned.GetFamily(), kColorFamilyDeviceRGB);
  EXPECT_TRUE(copy.Equals(assigned));

  XAColor* owned = new XAColor(copy);
  // The helper takes the pointer by reference and nulls it, so the caller is not left with a
  // dangling one. The colour it was copied from must stay usable.
  DeleteOwnedColor(owned);
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(copy.GetFamily(), kColorFamilyDeviceRGB);
}

TEST_F(XAColorValueTest, InvalidSourcesAreNotTurnedIntoBlack) {
  const XAColor invalid(-1.0);

  XAColor assigned(0.5);
  // Assign carries the invalid state over, as the copy constructor does; only the assignment
  // operator further down substitutes black.
  assigned.Assign(invalid);
  EXPECT_FALSE(assigned.IsValid());

  XAColor copied(invalid);
  EXPECT_FALSE(copied.IsValid());

  // The operator gives the destination black and leaves the source alone.
  XAColor target(0.5);
  target = invalid;
  EXPECT_FALSE(invalid.IsValid());
  ASSERT_TRUE(target.IsValid());
  EXPECT_EQ(target.GetFamily(), kColorFamilyDeviceCMYK);
  EXPECT_TRUE(target.Equals(XAColor(0, 0, 0, 1)));

  XAColorSpec spec;
  // CopyTo substitutes black in the spec it fills, in the same way as the operator. The source is
  // const and has to stay invalid.
  invalid.CopyTo(spec);
  EXPECT_FALSE(invalid.IsValid());
  ASSERT_NE(spec.space, nullptr);
  EXPECT_EQ(PDEColorSpaceGetName(spec.space), ASAtomFromString("DeviceCMYK"));
  // Slot 3 is the K component, and 65536 is 1.0 in fixed point.
  EXPECT_EQ(spec.value[3], 65536);

  XAColor made(invalid);
  // ValidOrBlack works in place: the invalid colour itself becomes CMYK black.
  made.ValidOrBlack();
  EXPECT_TRUE(made.Equals(XAColor(0, 0, 0, 1)));

  XAColor reset(0.5);
  reset.Reset(nullptr);
  EXPECT_FALSE(reset.IsValid());
  // Reset takes a pointer: null makes the colour invalid, and any other colour is copied, even
  // into one that is invalid at the time.
  reset.Reset(&target);
  EXPECT_TRUE(reset.Equals(target));
}

TEST_F(XAColorValueTest, AFailedSpaceCreationGivesAnInvalidColour) {
  XAColor color(0.5);
  // The colour starts out valid, so the checks show that a failed creation drops the old space and
  // does not keep the gray.
  color.MakeICCBased(FileAt(WriteFile("not-a-profile.icc", std::string(200, 'x'))), 1, 0, 0, 0);
  EXPECT_FALSE(color.IsValid());
  EXPECT_EQ(color.GetColorSpace(), nullptr);

  // A default spec has no space, and InitFrom passes that on as an invalid colour, not as black.
  XAColorSpec empty;
  XAColor fromEmpty(0.5);
  fromEmpty.InitFrom(empty);
  EXPECT_FALSE(fromEmpty.IsValid());
}

TEST_F(XAColorValueTest, DeviceNComponentsLiveInTheValuesObject) {
  XAColor n = Make(Array({Name("DeviceN"), Array({Name("Orange"), Name("Green")}), Name("DeviceCMYK"),
                          Sampled(std::string(8, '\0'), {0, 1, 0, 1, 0, 1, 0, 1})}));
  ASSERT_EQ(n.GetFamily(), kColorFamilyDeviceN);
  ASSERT_EQ(n.GetComponentCount(), 2);
  // The 9s make sure that the zeros read below were written by GetComponents.
  double v[2] = {9, 9};
  n.GetComponents(v, 2);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(n.CountNonZeroComponents(), 0);

  n.SetComponent(1, 0.75);
  // Setting a component puts it in the separate values object, so code that reads the fixed-point
  // slots directly would see 0 for a DeviceN colour.
  ASSERT_NE(n.GetSpec().colors, nullptr);
  EXPECT_EQ(n.GetSpec().value[1], 0);  // the slots are not used
  EXPECT_DOUBLE_EQ(n.GetComponent(1), 0.75);
  EXPECT_EQ(n.CountNonZeroComponents(), 1);
  int32_t index = -1;
  double value = 0;
  GBytes name;
  // The index counts from 0 in the order of the space's names, so component 1 gives the second
  // name, Green.
  ASSERT_TRUE(n.GetFirstNonZeroColorant(index, value, name));
  EXPECT_EQ(index, 1);
  EXPECT_DOUBLE_EQ(value, 0.75);
  EXPECT_EQ(name, GBytes("Green"));

  // The copy needs a values object of its own. If it shared the one of n, ClearComponents would
  // also wipe the 0.75 checked at the end.
  XAColor copy(n);
  EXPECT_TRUE(copy.Equals(n));
  n.ClearComponents();
  EXPECT_EQ(n.CountNonZeroComponents(), 0);
  EXPECT_FALSE(n.GetFirstNonZeroColorant(index, value, name));
  EXPECT_FALSE(copy.Equals(n));
  EXPECT_DOUBLE_EQ(copy.GetComponent(1), 0.75);
}

TEST_F(XAColorValueTest, SpotNameAndSpotCMYKRemakeTheSeparation) {
  XAColor rgb(0.2, 0.3, 0.4);
  // An RGB colour has no spot CMYK to carry over, so the new Separation starts with 0 in all four,
  // while its first component survives as the tint.
  rgb.SetSpotName("Varnish");
  ASSERT_EQ(rgb.GetFamily(), kColorFamilySeparation);
  EXPECT_EQ(rgb.GetSpotName(), GBytes("Varnish"));
  double c = 9, m = 9, y = 9, k = 9;
  ASSERT_TRUE(rgb.GetSpotCMYK(c, m, y, k));
  EXPECT_EQ(c + m + y + k, 0.0);
  EXPECT_NEAR(rgb.GetComponent(0), 0.2, 1.0 / 65536);  // the old component 0 is the tint

  XAColor spot(0.0);
  spot.MakeSeparation("Orange", 0, 0.5, 1, 0, 0.4);
  // Only the CMYK equivalent changes here; the name and the 0.4 tint have to come through the
  // remake of the space.
  spot.SetSpotCMYK(0.1, 0.2, 0.3, 0.4);
  EXPECT_EQ(spot.GetSpotName(), GBytes("Orange"));
  EXPECT_NEAR(spot.GetComponent(0), 0.4, 1.0 / 65536);
  ASSERT_TRUE(spot.GetSpotCMYK(c, m, y, k));
  EXPECT_NEAR(c, 0.1, 0.01);
  EXPECT_NEAR(m, 0.2, 0.01);
  EXPECT_NEAR(y, 0.3, 0.01);
  EXPECT_NEAR(k, 0.4, 0.01);
  // Renaming a colour that is already a Separation keeps its CMYK equivalent, unlike the RGB case
  // above, which ended with zeros.
  spot.SetSpotName("Lemon");
  EXPECT_EQ(spot.GetSpotName(), GBytes("Lemon"));
  ASSERT_TRUE(spot.GetSpotCMYK(c, m, y, k));
  EXPECT_NEAR(y, 0.3, 0.01);
}

TEST_F(XAColorValueTest, PatternAndDeviceNSpacesCompareByContent) {
  CosObj space = Array({Name("Pattern")});
  XAColor a = Make(space, {}, Pattern(1, 1));
  XAColor b = Make(space, {}, Pattern(1, 1));
  // The patterns must be two different objects, or the comparison below would pass on identity
  // alone.
  ASSERT_NE(a.GetSpec().pattern, b.GetSpec().pattern);
  EXPECT_EQ(a.GetPatternKind(), kPatternKindColouredTiling);
  EXPECT_TRUE(a.SameColorSpace(b));
  XAColor shading = Make(space, {}, Pattern(2, 0, Dict()));
  EXPECT_FALSE(a.SameColorSpace(shading));

  auto deviceN = [&](bool nchannel) {
    CosObj attributes = Dict();
    // The Subtype entry is the only difference between the spaces, so the comparison has to look
    // into the attributes dictionary.
    if (nchannel) Put(attributes, "Subtype", Name("NChannel"));
    return Make(Array({Name("DeviceN"), Array({Name("Orange")}), Name("DeviceGray"),
                       Sampled(std::string(2, '\0'), {0, 1}), attributes}));
  };
  XAColor plain = deviceN(false), plain2 = deviceN(false), nchannel = deviceN(true);
  EXPECT_TRUE(nchannel.IsNChannel());
  EXPECT_FALSE(plain.IsNChannel());
  EXPECT_FALSE(plain.SameColorSpace(nchannel));
  EXPECT_TRUE(plain.SameColorSpace(plain2));
}

TEST_F(XAColorValueTest, TheModuleKeepsTheFourProcessColours) {
  const char* names[4] = {"Cyan", "Magenta", "Yellow", "Black"};
  for (int i = 0; i < 4; ++i) {
    const XAColor* process = XAColorModule::Instance().GetProcessColor(i);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->GetFamily(), kColorFamilySeparation);
    EXPECT_EQ(process->GetSpotName(), GBytes(names[i]));
    EXPECT_EQ(process->GetComponent(0), 1.0);
    double cmyk[4];
    ASSERT_TRUE(process->GetSpotCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3]));
    // Each process colour at full tint is 1 in its own channel and 0 elsewhere: Magenta, i = 1,
    // gives 0, 1, 0, 0.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(cmyk[j], i == j ? 1.0 : 0.0) << names[i] << " " << j;
  }
  StopEngine();
  // After the last stop the module answers with null, so callers have to check the pointer.
  EXPECT_EQ(XAColorModule::Instance().GetProcessColor(0), nullptr);
  EXPECT_FALSE(XAColorModule::Instance().IsInitialised());
  ASSERT_TRUE(StartEngine());
  EXPECT_NE(XAColorModule::Instance().GetProcessColor(3), nullptr);
}

TEST_F(XAColorValueTest, TheEngineStartsAndStopsItsModulesOnce) {
  // The counts below build on the one start that is already in effect when the test body begins.
  ASSERT_EQ(EngineStartCount(), 1);
  const XAColor* cyan = XAColorModule::Instance().GetProcessColor(0);
  ASSERT_TRUE(StartEngine());
  EXPECT_EQ(EngineStartCount(), 2);
  EXPECT_EQ(XAColorModule::Instance().GetProcessColor(0), cyan);  // no second init
  // This brings the count from 2 to 1, so the modules stay up; the next stop reaches 0 and shuts
  // them down.
  StopEngine();
  EXPECT_TRUE(XAColorModule::Instance().IsInitialised());
  StopEngine();
  EXPECT_EQ(EngineStartCount(), 0);
  EXPECT_FALSE(XAColorModule::Instance().IsInitialised());
  StopEngine();  // a stop without a start leaves the count at 0
  EXPECT_EQ(EngineStartCount(), 0);
  // Had the extra stop left the count at -1, this start would only bring it back to 0.
  ASSERT_TRUE(StartEngine());
  EXPECT_TRUE(XAColorModule::Instance().IsInitialised());
}
