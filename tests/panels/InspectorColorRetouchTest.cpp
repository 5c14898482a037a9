// What the Color Retouch pane does with a replacement colour, which
// plughost reaches only once a layer carries a picked colour: the page that
// shows it (DeviceN colours made a spot colour or CMYK by their colourants
// above 0) and the clamp of typed and slid values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "panels/inspector/InspectorColorRetouch.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "tests/panels/ColorPickersFixture.h"

namespace {
using Pane = InspectorColorRetouchPane;

// A DeviceN colour of the colourants with the tints; with defined set, its
// attributes define each colourant as a Separation with a CMYK alternate.
XAColor DeviceN(const std::vector<std::string>& colourants, const std::vector<double>& tints, bool defined) {
  // Every object below is made in the one scratch document, so the parts of the colour space can
  // refer to each other. All are direct objects except the function stream.
  CosDoc cos = GetScratchCosDoc();
  auto name = [&](const std::string& n) { return CosNewName(cos, false, ASAtomFromString(n.c_str())); };
  // Values go in as 16.16 fixed point, rounded to nearest: 1 becomes 65536, and 0.5 would become
  // 32768.
  auto numbers = [&](const std::vector<double>& values) {
    CosObj array = CosNewArray(cos, false, static_cast<ASInt32>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
      CosArrayPut(array, static_cast<ASInt32>(i),
                  CosNewFixed(cos, false, static_cast<ASFixed>(std::lround(values[i] * fixedOne))));
    return array;
  };
  // The tint transform, from one tint per input to the four CMYK values. For a single input it is
  // an exponential function between C0 and C1 with exponent 1, so a tint of 0.6 gives 0, 0, 0,
  // 0.6.
  auto function = [&](size_t inputs) {
    CosObj f = CosNewDict(cos, false, 5);
    CosDictPut(f, ASAtomFromString("FunctionType"), CosNewInteger(cos, false, 2));
    CosDictPut(f, ASAtomFromString("Domain"), numbers({0, 1}));
    CosDictPut(f, ASAtomFromString("C0"), numbers({0, 0, 0, 0}));
    CosDictPut(f, ASAtomFromString("C1"), numbers({0, 0, 0, 1}));
    CosDictPut(f, ASAtomFromString("N"), CosNewInteger(cos, false, 1));
    if (inputs == 1) return f;
    // Several inputs: a PostScript function that paints black.
    std::string program = "{";
    // An exponential function takes exactly one input, hence the calculator program here. It drops
    // each tint and leaves four constants on the stack: two inputs give "{ pop pop 0 0 0 1 }".
    for (size_t i = 0; i < inputs; ++i) program += " pop";
    program += " 0 0 0 1 }";
    std::vector<double> domain;
    // Domain needs one 0 to 1 pair per input, while the Range below always has four pairs, one per
    // CMYK output. The counts must agree with what the program pops and leaves.
    for (size_t i = 0; i < inputs; ++i) domain.insert(domain.end(), {0, 1});
    CosObj dict = CosNewDict(cos, false, 3);
    CosDictPut(dict, ASAtomFromString("FunctionType"), CosNewInteger(cos, false, 4));
    CosDictPut(dict, ASAtomFromString("Domain"), numbers(domain));
    CosDictPut(dict, ASAtomFromString("Range"), numbers({0, 1, 0, 1, 0, 1, 0, 1}));
    ASStm stm = ASMemStmRdOpen(program.data(), static_cast<ASUns32>(program.size()));
    // PDF requires a stream to be an indirect object, hence true here and false for the other
    // objects.
    CosObj stream = CosNewStream(cos, true, stm, 0, false, dict, CosNewNull(), -1);
    ASStmClose(stm);
    return stream;
  };
  CosObj names = CosNewArray(cos, false, static_cast<ASInt32>(colourants.size()));
  for (size_t i = 0; i < colourants.size(); ++i) CosArrayPut(names, static_cast<ASInt32>(i), name(colourants[i]));
  CosObj space = CosNewArray(cos, false, 5);
  CosArrayPut(space, 0, name("DeviceN"));
  CosArrayPut(space, 1, names);
  // The alternate space must have as many components as the tint transform has outputs, four in
  // both branches of function().
  CosArrayPut(space, 2, name("DeviceCMYK"));
  CosArrayPut(space, 3, function(colourants.size()));
  // The attributes are the optional fifth entry of a DeviceN array. Each key in Colorants must
  // match a name in the names array, and each value is a complete Separation space with a
  // one-input transform of its own.
  if (defined) {
    CosObj map = CosNewDict(cos, false, static_cast<ASInt32>(colourants.size()));
    for (const std::string& c : colourants) {
      CosObj separation = CosNewArray(cos, false, 4);
      CosArrayPut(separation, 0, name("Separation"));
      CosArrayPut(separation, 1, name(c));
      CosArrayPut(separation, 2, name("DeviceCMYK"));
      CosArrayPut(separation, 3, function(1));
      CosDictPut(map, ASAtomFromString(c.c_str()), separation);
    }
    CosObj attributes = CosNewDict(cos, false, 1);
    CosDictPut(attributes, ASAtomFromString("Colorants"), map);
    CosArrayPut(space, 4, attributes);
  }
  XAColorSpec spec{};
  spec.space = PDEColorSpaceCreateFromCosObj(&space);
  XAColor color(-1.0);
  color.InitFrom(spec);
  // Gives up the reference created above, which has to last until InitFrom has read the spec.
  PDERelease(reinterpret_cast<PDEObject>(spec.space));
  // Tints belong to the colourants by position, so both vectors must have the same length. The
  // space has to be set before its components.
  color.SetComponents(tints.data(), static_cast<int32_t>(tints.size()));
  return color;
}
}  // namespace

namespace action_test {
using InspectorColorRetouchTest = ColorPickersTest;

TEST_F(InspectorColorRetouchTest, EachReplacementColourShowsOnItsPage) {
  struct Case {
    const char* name;
    XAColor color;
    int32_t page;
    int32_t familyAfter;
    // The DeviceN rows vary two things: how many tints are above 0 and whether the colourants are
    // defined. One defined colourant becomes a spot colour and three become CMYK, while two stay
    // DeviceN, as does a single one without a definition.
    const char* spotAfter;  // the spot name after, for a Separation
  } cases[] = {
      {"gray", XAColor(0.4), Pane::kGrayPage, kColorFamilyDeviceGray, ""},
      {"CMYK", XAColor(0.1, 0.2, 0.3, 0.4), Pane::kCMYKPage, kColorFamilyDeviceCMYK, ""},
      {"RGB", XAColor(1.0, 0.0, 0.0), Pane::kNoPage, kColorFamilyDeviceRGB, ""},
      {"spot", Separation("Gold", 0, 0.2, 1, 0), Pane::kSpotPage, kColorFamilySeparation, "Gold"},
      {"DeviceN, one colourant defined", DeviceN({"Zinc", "Gold"}, {0, 0.6}, true), Pane::kSpotPage,
       kColorFamilySeparation, "Gold"},
      {"DeviceN, one colourant not defined", DeviceN({"Zinc", "Gold"}, {0.6, 0}, false), Pane::kDeviceNPage,
       kColorFamilyDeviceN, ""},
      {"DeviceN, two colourants", DeviceN({"Zinc", "Gold", "Tin"}, {0.5, 0, 0.5}, true), Pane::kDeviceNPage,
       kColorFamilyDeviceN, ""},
      {"DeviceN, three colourants", DeviceN({"Zinc", "Gold", "Tin"}, {0.5, 0.2, 0.5}, true), Pane::kCMYKPage,
       kColorFamilyDeviceCMYK, ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.color.IsValid());
    // RetouchPageFor may convert the colour it is given, so it works on a copy; the original
    // family is still needed below to choose the expected tint.
    XAColor color(c.color);
    EXPECT_EQ(RetouchPageFor(color), c.page);
    EXPECT_EQ(color.GetFamily(), c.familyAfter);
    if (c.familyAfter == kColorFamilySeparation) {
      EXPECT_EQ(std::string(color.GetSpotName().CStr()), c.spotAfter);
      // The converted colour must carry the tint of the colourant that was above 0: Gold's 0.6
      // from {0, 0.6}, not Zinc's 0. The plain spot colour keeps the 0.5 it started with.
      EXPECT_NEAR(color.GetComponent(0), c.color.GetFamily() == kColorFamilyDeviceN ? 0.6 : 0.5, 1e-3);
    }
  }
}

TEST_F(InspectorColorRetouchTest, TypedAndSlidValuesAreClampedAndShownInPercent) {
  const struct {
    double value;
    // Typed values count in percent and slider values in hundredths of a percent: 42 typed gives
    // 0.42, 2500 slid gives 0.25. Results outside 0 to 1 are clamped, and NaN, which fails every
    // ordered comparison, has to end as 0.
    bool fromSlider;
    double component;
  } cases[] = {
      {150, false, 1}, {-5, false, 0}, {42, false, 0.42}, {2500, true, 0.25}, {12000, true, 1},
      {std::numeric_limits<double>::quiet_NaN(), false, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RetouchComponent(c.value, c.fromSlider), c.component) << c.value;
  RegisterColorRetouchLayouts();
  // 45.6 percent is rounded to the nearest whole number; truncation would show 45%.
  EXPECT_EQ(EditorUtf8(FormatRetouchPercent(0.456)), "46%");
}
}  // namespace action_test
