// Colour conversions of colour values: Indexed and pattern colours resolved
// to the colour they paint, spot colours taken to process colour (also on a
// real page, saved and read back), the colour-management decision and the
// conversion into a target family.
#include <cmath>
#include <string>

#include "color/XAColorConversion.h"
#include "tests/color/edit/PageColorFixture.h"

namespace {

using ColorConversionTest = PageColorTest;

// Adds one byte at a time, so zero bytes stay in the string, where one built from a plain literal
// would end at the first of them. Values belong in 0 to 255.
std::string Table(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// Reads as many components as the caller lists and compares them in order. The family is not
// looked at, so callers check it themselves.
void ExpectComponents(const XAColor& color, std::initializer_list<double> expected, double tolerance = 1e-4) {
  std::vector<double> values(expected.size());
  color.GetComponents(values.data(), static_cast<int32_t>(values.size()));
  size_t i = 0;
  for (double e : expected) {
    EXPECT_NEAR(values[i], e, tolerance) << "component " << i;
    ++i;
  }
}

TEST_F(ColorConversionTest, IndexedColourBecomesTheEntryItsIndexSelects) {
  std::string lookup;
  for (int i = 0; i <= 6; ++i) lookup += Table({i * 10, i * 20, i * 30});
  const CosObj indexed = Array({Name("Indexed"), Name("DeviceRGB"), Int(6),
                                CosNewString(cos, false, lookup.data(), static_cast<ASInt32>(lookup.size()))});
  const struct {
    double component;
    int entry;
  } cases[] = {{5.7, 5}, {0.0, 0}, {-1.0, 0}, {9.0, 0}, {6.0, 6}};
  // The index is cut to a whole number, so 5.7 reads entry 5: (50, 100, 150) / 255, about (0.196,
  // 0.392, 0.588). An index outside 0 to 6 reads entry 0; 9 is not pulled back to the last entry.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    XAColor color = Make(indexed, {c.component});
    color.ResolveToBase(false);
    ASSERT_EQ(color.GetFamily(), kColorFamilyDeviceRGB);
    ExpectComponents(color, {c.entry * 10 / 255.0, c.entry * 20 / 255.0, c.entry * 30 / 255.0});
  }
}

TEST_F(ColorConversionTest, IndexedLabEntriesScaleByTheLabRanges) {
  // A lookup byte b stands for min + b / 255 * (max - min) of its component. L runs from 0 to 100,
  // so 255 gives 100. Without a Range, a and b run from -100 to 100; with the one below, byte 0
  // gives a = -128 and byte 255 gives b = 50.
  const std::string bytes = Table({255, 0, 255});
  CosObj plain = Dict();
  Put(plain, "WhitePoint", Nums({0.9505, 1, 1.089}));
  CosObj ranged = Dict();
  Put(ranged, "WhitePoint", Nums({0.9505, 1, 1.089}));
  Put(ranged, "Range", Nums({-128, 127, -50, 50}));
  const struct {
    CosObj dict;
    double l, a, b;
  } cases[] = {{plain, 100, -100, 100}, {ranged, 100, -128, 50}};
  for (const auto& c : cases) {
    XAColor color = Make(Array({Name("Indexed"), Array({Name("Lab"), c.dict}), Int(0),
                                CosNewString(cos, false, bytes.data(), 3)}),
                         {0});
    color.ResolveToBase(false);
    ASSERT_EQ(color.GetFamily(), kColorFamilyLab);
    ExpectComponents(color, {c.l, c.a, c.b}, 1e-3);
  }
}

TEST_F(ColorConversionTest, PatternColoursResolveToTheSpaceTheyPaintIn) {
  const std::string bytes = Table({0, 0, 0, 255, 0, 0});
  const CosObj indexed = Array({Name("Indexed"), Name("DeviceRGB"), Int(1), CosNewString(cos, false, bytes.data(), 6)});
  const CosObj uncoloured = Array({Name("Pattern"), indexed});

  // Two steps in one call: the pattern gives way to its underlying Indexed space, then index 1 is
  // looked up as (255, 0, 0). The pattern reference has to go as well.
  XAColor clear = Make(uncoloured, {1}, Pattern(1, 2));
  clear.ResolveToBase(false);
  EXPECT_EQ(clear.GetFamily(), kColorFamilyDeviceRGB);
  EXPECT_EQ(clear.GetSpec().pattern, nullptr);
  ExpectComponents(clear, {1, 0, 0});

  // With true the resolution stops at the underlying space, so the component is still the index 1
  // and not a colour value.
  XAColor set = Make(uncoloured, {1}, Pattern(1, 2));
  set.ResolveToBase(true);
  EXPECT_EQ(set.GetFamily(), kColorFamilyIndexed);
  ExpectComponents(set, {1});

  // A shading names its own colour space. The two components given with the pattern are not
  // carried over: the result has the four components of DeviceCMYK, all 0.
  CosObj shading = Dict();
  Put(shading, "ShadingType", Int(2));
  Put(shading, "ColorSpace", Name("DeviceCMYK"));
  XAColor shaded = Make(Name("Pattern"), {0.5, 0.5}, Pattern(2, 0, shading));
  shaded.ResolveToBase(false);
  EXPECT_EQ(shaded.GetFamily(), kColorFamilyDeviceCMYK);
  ExpectComponents(shaded, {0, 0, 0, 0});

  XAColor coloured = Make(Name("Pattern"), {}, Pattern(1, 1));
  coloured.ResolveToBase(false);
  EXPECT_EQ(coloured.GetFamily(), kColorFamilyPattern);
}

TEST_F(ColorConversionTest, SpotColoursGoToTheirAlternateSpace) {
  const CosObj spot = SeparationCMYK("Orange", 0, 0.6, 1, 0);
  XAColor tinted = Make(spot, {0.5});
  tinted.ConvertToProcess(true);
  ASSERT_EQ(tinted.GetFamily(), kColorFamilyDeviceCMYK);
  ExpectComponents(tinted, {0, 0.3, 0.5, 0}, 0.01);

  // With false the space still changes to the alternate, but the tint is not carried through: the
  // components are 0, not the (0, 0.3, 0.5, 0) of tint 0.5.
  XAColor zero = Make(spot, {0.5});
  zero.ConvertToProcess(false);
  ASSERT_EQ(zero.GetFamily(), kColorFamilyDeviceCMYK);
  ExpectComponents(zero, {0, 0, 0, 0});

  // Through an Indexed space over the spot colour.
  const std::string bytes = Table({0, 255});
  XAColor indexed = Make(Array({Name("Indexed"), spot, Int(1), CosNewString(cos, false, bytes.data(), 2)}), {1});
  indexed.ConvertToProcess(true);
  ASSERT_EQ(indexed.GetFamily(), kColorFamilyDeviceCMYK);
  ExpectComponents(indexed, {0, 0.6, 1, 0}, 0.01);

  // A calibrated alternate is replaced by a space with the default parameters.
  CosObj cal = Dict();
  // White point and gamma differ from the defaults expected below, so parameters copied from the
  // alternate would fail the checks.
  Put(cal, "WhitePoint", Nums({0.5, 1, 0.5}));
  Put(cal, "Gamma", Nums({1.8, 1.8, 1.8}));
  // The function has two samples of three outputs: tint 0 gives (255, 255, 255) and tint 1 gives
  // (0, 128, 128). The components come over as the function gives them, about (0, 0.502, 0.502),
  // with no adjustment for the new gamma.
  XAColor calibrated = Make(Array({Name("Separation"), Name("Teal"), Array({Name("CalRGB"), cal}),
                                   Sampled(Table({255, 255, 255, 0, 128, 128}), {0, 1, 0, 1, 0, 1})}),
                            {1});
  calibrated.ConvertToProcess(true);
  ASSERT_EQ(calibrated.GetFamily(), kColorFamilyCalRGB);
  double x, y, z, r, g, b;
  calibrated.GetWhitePoint(x, y, z);
  EXPECT_NEAR(x, 0.9505, 1e-4);
  EXPECT_NEAR(z, 1.089, 1e-4);
  calibrated.GetGamma(r, g, b);
  EXPECT_NEAR(g, 2.2222, 1e-4);
  ExpectComponents(calibrated, {0, 128 / 255.0, 128 / 255.0}, 0.01);

  // A process colour stays as it is.
  XAColor rgb(0.1, 0.2, 0.3);
  rgb.ConvertToProcess(true);
  EXPECT_EQ(rgb.GetFamily(), kColorFamilyDeviceRGB);
}

TEST_F(ColorConversionTest, AlternateColourNeedsTheExpectedComponentCount) {
  XAColor spot = Make(SeparationCMYK("Orange", 0, 0.6, 1, 0), {1});
  // The 9s show whether the buffer was written. DeviceCMYK needs four values, so a request for
  // three fails and leaves the first one at 9.
  double values[4] = {9, 9, 9, 9};
  EXPECT_FALSE(spot.GetAlternateColor(values, 3));
  EXPECT_EQ(values[0], 9);
  EXPECT_TRUE(spot.GetAlternateColor(values, 4));
  EXPECT_NEAR(values[1], 0.6, 0.01);
  EXPECT_FALSE(XAColor(0.5).GetAlternateColor(values, 1));
  // A tint transform with the wrong number of outputs.
  XAColor wrong = Make(Array({Name("Separation"), Name("Odd"), Name("DeviceCMYK"),
                              Sampled(Table({0, 0, 255, 255}), {0, 1, 0, 1})}),
                       {1});
  EXPECT_FALSE(wrong.GetAlternateColor(values, 4));
}

TEST_F(ColorConversionTest, SpotColourOnAPageIsSavedAsItsProcessColour) {
  OpenPage("/Spot [/Separation /Orange /DeviceCMYK 5 0 R]", "/Spot cs 0.5 scn 10 10 50 50 re f",
           {"<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.6 1 0] /N 1 >>"});
  XAColor fill = FillOf(0);
  ASSERT_EQ(fill.GetFamily(), kColorFamilySeparation);
  fill.ConvertToProcess(true);
  SetFill(0, fill);
  const std::string ops = SaveAndReadBack();
  EXPECT_EQ(ops.find("Spot"), std::string::npos) << ops;

  const XAColor read = SavedFill(0);
  EXPECT_EQ(read.GetFamily(), kColorFamilyDeviceCMYK) << ops;
  ExpectComponents(read, {0, 0.3, 0.5, 0}, 0.01);
}

TEST_F(ColorConversionTest, DeviceNColourBecomesItsFirstColorant) {
  const CosObj sepA = SeparationCMYK("A", 1, 0, 0, 0);
  const CosObj sepB = SeparationCMYK("B", 0, 1, 0, 0);
  CosObj colorants = Dict();
  Put(colorants, "A", sepA);
  Put(colorants, "B", sepB);
  CosObj attributes = Dict();
  Put(attributes, "Colorants", colorants);
  CosObj tint = Dict();
  // Only the type is set, with no program to run, so the expected results must come from the
  // names, the tints and the Colorants entries.
  Put(tint, "FunctionType", Int(4));
  const CosObj names = Array({Name("A"), Name("B")});

  XAColor withAttributes = Make(Array({Name("DeviceN"), names, Name("DeviceCMYK"), tint, attributes}));
  const double values[2] = {0, 0.7};
  withAttributes.SetComponents(values, 2);
  // A has tint 0 and is passed over, so B is taken although it comes second. Its Separation space
  // is the one stored under its name in Colorants, and its tint 0.7 is kept as the only component.
  withAttributes.ConvertToFirstColorant();
  ASSERT_EQ(withAttributes.GetFamily(), kColorFamilySeparation);
  EXPECT_EQ(std::string(withAttributes.GetSpotName().CStr()), "B");
  ExpectComponents(withAttributes, {0.7});

  XAColor without = Make(Array({Name("DeviceN"), names, Name("DeviceCMYK"), tint}));
  without.SetComponents(values, 2);
  without.ConvertToFirstColorant();
  EXPECT_EQ(without.GetFamily(), kColorFamilyDeviceN);
}

// Keeps a scratch entry on the shared stack for the length of a test. The stack gets its address,
// so a test sets the colour-management state and the profile names just by writing to the entry.
// The value converter is global too, so it is saved first and put back at the end.
class ColorManagementTest : public ColorConversionTest {
 protected:
  void SetUp() override {
    ColorConversionTest::SetUp();
    XAScratchStack::Instance().Push(&entry);
    installed = GetColorValueConverter();
  }
  void TearDown() override {
    XAScratchStack::Instance().Pop();
    SetColorValueConverter(installed);
    ColorConversionTest::TearDown();
  }
  FixedScratchEntry entry;
  XAColorValueConverter installed = nullptr;
};

TEST_F(ColorManagementTest, SameFamilyDiffersOnlyThroughTwoDifferentProfiles) {
  const struct {
    int32_t cm;
    const char *source, *target;
    bool differs;
  } cases[] = {
      {kScratchStateNone, "sRGB one", "sRGB two", false},
      {kScratchStateSet, "sRGB one", "sRGB two", true},  // same length, different names
      {kScratchStateSet, "Screen", "Adobe RGB", true},
      {kScratchStateSet, "Screen", "Screen", false},
      {kScratchStateSet, "Screen", "", false},
      {kScratchStateDefault, "Screen", "Press", false},  // nobody below decides
  };
  // A difference needs colour management on and two profile names that are both filled and not
  // equal. The family already matches, so NeedsConversion itself answers false and the profile
  // result comes out through differs, preset to true to show that it is written.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " / " + c.target);
    entry.cm = c.cm;
    entry.source[kColorFamilyDeviceRGB] = c.source;
    entry.target[kColorFamilyDeviceRGB] = c.target;
    XAColor rgb(0.1, 0.2, 0.3);
    bool differs = true;
    GText source, target;
    EXPECT_FALSE(rgb.NeedsConversion(kColorIndexDeviceRGB, false, differs, source, target));
    EXPECT_EQ(differs, c.differs);
    EXPECT_EQ(rgb.DiffersFromFamily(kColorIndexDeviceRGB), c.differs);
    EXPECT_TRUE(rgb.DiffersFromFamily(kColorIndexDeviceCMYK));
  }
  // Without a usable system profile set colour management is off.
  GSystemServicesStop();
  setenv("DV_ICM_ABSENT", "1", 1);
  ASSERT_TRUE(GSystemServicesStart());
  entry.cm = kScratchStateSet;
  EXPECT_FALSE(XAScratchStack::Instance().IsColorManagementOn());
  // The entry still holds the loop's last names, Screen and Press, which would differ if colour
  // management were on.
  EXPECT_FALSE(XAColor(0.1, 0.2, 0.3).DiffersFromFamily(kColorIndexDeviceRGB));
}

TEST_F(ColorManagementTest, SpotColoursAreTakenToProcessFirst) {
  entry.cm = kScratchStateNone;
  XAColor spot = Make(SeparationCMYK("Orange", 0, 0.6, 1, 0), {1});
  bool differs = true;
  GText source, target;
  // The process colour is DeviceCMYK already, yet the answer is true: leaving the spot space
  // counts as a conversion of its own. With colour management off the profiles add nothing, so
  // differs is false.
  EXPECT_TRUE(spot.NeedsConversion(kColorIndexDeviceCMYK, false, differs, source, target));
  EXPECT_FALSE(differs);
  EXPECT_EQ(spot.GetFamily(), kColorFamilySeparation);  // worked on a copy
  EXPECT_TRUE(spot.DiffersFromFamily(kColorIndexDeviceCMYK));
  EXPECT_TRUE(spot.NeedsConversion(kColorIndexDeviceCMYK, true, differs, source, target));
  EXPECT_EQ(spot.GetFamily(), kColorFamilyDeviceCMYK);
}

// What the value converter was handed; it fills the target with fixed values.
struct ConverterCall {
  int calls = 0;
  std::string source, target;
  int32_t index = -1;
  int32_t answer = 0;
} gCall;

// The converter is installed as a plain function pointer, so the call is recorded in the global
// gCall. A null profile name is kept as (none), since a std::string cannot be built from null.
int32_t RecordingConverter(const XAColorSpec& source, const char* sourceProfile, const char* targetProfile,
                           int32_t targetIndex, XAColorSpec& target) {
  ++gCall.calls;
  gCall.source = sourceProfile ? sourceProfile : "(none)";
  gCall.target = targetProfile ? targetProfile : "(none)";
  gCall.index = targetIndex;
  EXPECT_NE(source.space, nullptr);
  EXPECT_NE(target.space, nullptr);
  if (gCall.answer == 0) target.value[0] = DoubleToFixed(0.25);
  return gCall.answer;
}

TEST_F(ColorManagementTest, ConvertToFamilyHandsTheProfilesToTheValueConverter) {
  entry.cm = kScratchStateSet;
  entry.source[kColorFamilyDeviceRGB] = "Screen";
  entry.target[kColorFamilyDeviceGray] = "Dot Gain";
  XAColor rgb(1, 0, 0);
  SetColorValueConverter(nullptr);
  EXPECT_FALSE(rgb.ConvertToFamily(kColorIndexDeviceGray, nullptr));  // no converter installed
  EXPECT_EQ(rgb.GetFamily(), kColorFamilyDeviceRGB);

  SetColorValueConverter(&RecordingConverter);
  gCall = ConverterCall();
  EXPECT_TRUE(rgb.ConvertToFamily(kColorIndexDeviceGray, nullptr));
  EXPECT_EQ(gCall.calls, 1);
  EXPECT_EQ(gCall.source, "Screen");
  EXPECT_EQ(gCall.target, "Dot Gain");
  EXPECT_EQ(gCall.index, kColorIndexDeviceGray);
  EXPECT_EQ(rgb.GetFamily(), kColorFamilyDeviceGray);
  EXPECT_NEAR(rgb.GetGray(), 0.25, 1e-4);

  // Already of the family and no second profile: nothing to convert.
  entry.target[kColorFamilyDeviceGray] = "";
  // The colour became DeviceGray above, and an empty target name cannot make it differ, so the
  // converter is not called and the count stays at 1.
  EXPECT_FALSE(rgb.ConvertToFamily(kColorIndexDeviceGray, nullptr));
  EXPECT_EQ(gCall.calls, 1);

  // A refusal leaves the colour as it was.
  gCall.answer = 3;
  XAColor cmyk(0.1, 0.2, 0.3, 0.4);
  EXPECT_FALSE(cmyk.ConvertToFamily(kColorIndexDeviceRGB, nullptr));
  // No target name was set for DeviceRGB, so the converter got null. It was called here, and its
  // answer 3 is what stops the change.
  EXPECT_EQ(gCall.target, "(none)");
  EXPECT_EQ(cmyk.GetFamily(), kColorFamilyDeviceCMYK);
  ExpectComponents(cmyk, {0.1, 0.2, 0.3, 0.4});
}

}  // namespace
