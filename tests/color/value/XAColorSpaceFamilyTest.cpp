// Families of Cos colour spaces and the questions a colour answers about the
// space beneath it, on spaces built in a document.
#include "tests/color/value/ColorValueFixture.h"

using XAColorSpaceFamilyTest = ColorValueTest;

// Builds well-formed and malformed colour spaces by hand and checks how they are classified,
// unwrapped and evaluated. The first tests call the free functions on Cos objects directly; the
// later ones wrap a space with Make and ask the colour, whose answers depend on following Pattern,
// Indexed and Separation layers down to a base. Much of the checking concerns fallbacks, so output
// variables often start at 9, a value no correct result has, to show whether a failed call wrote
// to them.
TEST_F(XAColorSpaceFamilyTest, NamesAndArraysAreClassifiedByLevel) {
  struct Case {
    const char* name;
    int32_t level1, level2, level3;
  } const cases[] = {
      {"DeviceGray", 1, 1, 1}, {"G", 1, 1, 1},         {"RGB", 2, 2, 2},       {"CMYK", 3, 3, 3},
      {"CalGray", 4, 4, 4},    {"CalRGB", 5, 5, 5},    {"Lab", 6, 6, 6},       {"ICCBased", 7, 7, 7},
      {"Separation", 0, 8, 8}, {"DeviceN", 0, 9, 9},   {"Indexed", 0, 0, 10},  {"I", 0, 0, 10},
      {"Pattern", 0, 0, 11},   {"DeviceGrey", 0, 0, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(GetColorSpaceFamily(Name(k.name), 1), k.level1) << k.name;
    EXPECT_EQ(GetColorSpaceFamily(Name(k.name), 2), k.level2) << k.name;
    EXPECT_EQ(GetColorSpaceFamily(Array({Name(k.name), Int(1)}), 3), k.level3) << k.name;
  }
  // The family comes from a name, either bare or as the first element of an array. An empty array,
  // a number, or a name in second place gives 0.
  EXPECT_EQ(GetColorSpaceFamily(Array({}), 3), 0);
  EXPECT_EQ(GetColorSpaceFamily(Int(1), 3), 0);
  EXPECT_EQ(GetColorSpaceFamily(Array({Int(2), Name("DeviceRGB")}), 3), 0);
}

TEST_F(XAColorSpaceFamilyTest, BasesAlternatesAndNumbersAreRead) {
  CosObj indexed = Array({Name("Indexed"), Name("DeviceRGB"), Int(1), Int(0)});
  CosObj pattern = Array({Name("Pattern"), indexed});
  // The second argument limits how many layers are removed: two steps pass Pattern and Indexed,
  // one stops at Indexed, and zero returns the space itself. A bare name has no base to step to
  // and comes back unchanged.
  EXPECT_EQ(NameOf(ResolveBaseColorSpace(pattern, 2)), "DeviceRGB");
  EXPECT_EQ(GetColorSpaceFamily(ResolveBaseColorSpace(pattern, 1), 3), kColorFamilyIndexed);
  EXPECT_TRUE(CosObjEqual(ResolveBaseColorSpace(pattern, 0), pattern));
  EXPECT_EQ(NameOf(ResolveBaseColorSpace(Name("Indexed"), 1)), "Indexed");

  CosObj sep = Array({Name("Separation"), Name("Spot"), indexed, Int(0)});
  // The alternate is itself unwrapped, so an Indexed alternate yields its base. The three-element
  // array below has no tint transform and is returned whole.
  EXPECT_EQ(NameOf(GetAlternateColorSpace(sep)), "DeviceRGB");
  CosObj three = Array({Name("Separation"), Name("Spot"), Name("DeviceGray")});
  EXPECT_TRUE(CosObjEqual(GetAlternateColorSpace(three), three));

  CosObj numbers = Array({Int(3), Num(0.5), Name("x")});
  EXPECT_EQ(CosArrayGetNumber(numbers, 0, -1), 3.0);
  EXPECT_EQ(CosArrayGetNumber(numbers, 1, -1), 0.5);
  // The default covers three cases here: an element that is no number, an index past the end, and
  // an object that is no array. The dictionary reader does the same for a wrong value type or a
  // wrong container.
  EXPECT_EQ(CosArrayGetNumber(numbers, 2, -1), -1.0);
  EXPECT_EQ(CosArrayGetNumber(numbers, 3, -1), -1.0);
  EXPECT_EQ(CosArrayGetNumber(Int(4), 0, -1), -1.0);
  CosObj dict = Dict();
  Put(dict, "Gamma", Num(1.8));
  Put(dict, "N", Int(4));
  Put(dict, "Name", Name("x"));
  EXPECT_NEAR(CosDictGetNumber(dict, ASAtomFromString("Gamma"), 0), 1.8, 1.0 / 65536);
  EXPECT_EQ(CosDictGetNumber(dict, ASAtomFromString("N"), 0), 4.0);
  EXPECT_EQ(CosDictGetNumber(dict, ASAtomFromString("Name"), 7), 7.0);
  EXPECT_EQ(CosDictGetNumber(numbers, ASAtomFromString("N"), 7), 7.0);
}

TEST_F(XAColorSpaceFamilyTest, TintTransformsGiveProcessEquivalents) {
  double c = 9, m = 9, y = 9, k = 9;
  // Half tint of (0, 0.6, 1, 0) is (0, 0.3, 0.5, 0). The tolerance leaves room for the 8-bit
  // samples.
  ASSERT_TRUE(EvaluateTintToCMYK(SeparationCMYK("Orange", 0, 0.6, 1, 0), 0.5, c, m, y, k));
  EXPECT_NEAR(c, 0.0, 0.01);
  EXPECT_NEAR(m, 0.3, 0.01);
  EXPECT_NEAR(y, 0.5, 0.01);
  // Three outputs are not CMYK; the outputs stay as they were.
  c = m = y = k = 9;
  CosObj rgb = Array({Name("Separation"), Name("Red"), Name("DeviceRGB"),
                      Sampled(std::string("\0\0\0\xFF\0\0", 6), {0, 1, 0, 1, 0, 1})});
  EXPECT_FALSE(EvaluateTintToCMYK(rgb, 1.0, c, m, y, k));
  EXPECT_EQ(c, 9.0);
  // With only two elements there is neither an alternate nor a transform to evaluate.
  EXPECT_FALSE(EvaluateTintToCMYK(Array({Name("Separation"), Name("Red")}), 1.0, c, m, y, k));
}

TEST_F(XAColorSpaceFamilyTest, IndexedAndPatternColoursResolveTheirBase) {
  CosObj sep = SeparationCMYK("Orange", 0, 0.5, 1, 0);
  XAColor indexedSpot = Make(Array({Name("Indexed"), sep, Int(3), Stream("\x00\x40\x80\xFF", Dict())}), {2});
  EXPECT_EQ(indexedSpot.GetFamily(), kColorFamilyIndexed);
  // The base of Indexed is the Separation space; the process family goes one step further, through
  // the Separation's alternate, to DeviceCMYK.
  EXPECT_EQ(indexedSpot.GetBaseFamily(false), kColorFamilySeparation);
  EXPECT_EQ(indexedSpot.GetProcessFamily(), kColorFamilyDeviceCMYK);
  EXPECT_EQ(indexedSpot.GetComponentCount(), 1);
  // This is the array's third element, the highest index, and not the colour's own component,
  // which is 2.
  EXPECT_EQ(indexedSpot.GetIndexedLookup(), 3);
  EXPECT_EQ(indexedSpot.GetSpotName(), GBytes("Orange"));

  CosObj indexedRGB = Array({Name("Indexed"), Name("DeviceRGB"), Int(1), Stream("abcdef", Dict())});
  XAColor uncoloured = Make(Array({Name("Pattern"), indexedRGB}), {1}, Pattern(1, 2));
  EXPECT_EQ(uncoloured.GetPatternKind(), kPatternKindUncolouredTiling);
  // Passing true stops at the Indexed space under the pattern, while false goes on to its base.
  // The component count stays 1, because the colour is given as an index and not as three RGB
  // values.
  EXPECT_EQ(uncoloured.GetBaseFamily(true), kColorFamilyIndexed);
  EXPECT_EQ(uncoloured.GetBaseFamily(false), kColorFamilyDeviceRGB);
  EXPECT_EQ(uncoloured.GetComponentCount(), 1);
  EXPECT_EQ(uncoloured.GetIndexedLookup(), 1);
  EXPECT_EQ(NameOf(uncoloured.GetEffectiveCosColorSpace()), "DeviceRGB");

  XAColor coloured = Make(Array({Name("Pattern")}), {}, Pattern(1, 1));
  // A coloured tiling pattern brings its own colours and has no underlying space, so the base is
  // Pattern itself and there are no components.
  EXPECT_EQ(coloured.GetBaseFamily(false), kColorFamilyPattern);
  EXPECT_EQ(coloured.GetComponentCount(), 0);

  CosObj shadingDict = Dict();
  // For a shading pattern the space comes from the shading dictionary, not from the Pattern array,
  // and Indexed is unwrapped there too.
  Put(shadingDict, "ColorSpace", Array({Name("Indexed"), Name("DeviceCMYK"), Int(0), Stream("abcd", Dict())}));
  XAColor shading = Make(Array({Name("Pattern")}), {}, Pattern(2, 0, shadingDict));
  EXPECT_EQ(shading.GetPatternKind(), kPatternKindShading);
  EXPECT_EQ(shading.GetBaseFamily(false), kColorFamilyDeviceCMYK);
  EXPECT_EQ(NameOf(shading.GetEffectiveCosColorSpace()), "DeviceCMYK");
  // A shading that is no dictionary leaves the family unknown, and so does the unknown pattern
  // type 7 below.
  XAColor noShading = Make(Array({Name("Pattern")}), {}, Pattern(2, 0, Int(5)));
  EXPECT_EQ(noShading.GetBaseFamily(false), kColorFamilyNone);
  XAColor badPattern = Make(Array({Name("Pattern")}), {}, Pattern(7, 0));
  EXPECT_EQ(badPattern.GetPatternKind(), kPatternKindNone);
  EXPECT_EQ(badPattern.GetBaseFamily(false), kColorFamilyNone);
}

TEST_F(XAColorSpaceFamilyTest, ColourantsOfSeparationAndDeviceNSpaces) {
  CosObj tint = Sampled(std::string(16, '\0'), {0, 1, 0, 1, 0, 1, 0, 1});
  // The colourant here is a bare name instead of an array of names, and it counts as a list of
  // one.
  XAColor single = Make(Array({Name("DeviceN"), Name("Gold"), Name("DeviceCMYK"), tint}));
  EXPECT_EQ(single.GetComponentCount(), 1);
  EXPECT_EQ(single.GetSpotName(), GBytes("Gold"));

  XAColor mixed = Make(Array({Name("DeviceN"), Array({Name("A"), Int(2)}), Name("DeviceCMYK"), tint}));
  GBytes names[2] = {GBytes("x"), GBytes("y")};
  // One element that is no name empties the whole result, including the slot of the valid name A.
  // The starting values x and y make the clearing visible.
  mixed.GetColorantNames(names, 2);
  EXPECT_TRUE(names[0].IsEmpty());
  EXPECT_TRUE(names[1].IsEmpty());

  XAColor rgbSpot = Make(Array({Name("Separation"), Name("Red"), Name("DeviceRGB"),
                                Sampled(std::string("\0\0\0\xFF\0\0", 6), {0, 1, 0, 1, 0, 1})}),
                         {1});
  double c = 9, m = 9, y = 9, k = 9;
  // Unlike EvaluateTintToCMYK, which leaves its outputs alone on failure, this call sets them to
  // zero.
  EXPECT_FALSE(rgbSpot.GetSpotCMYK(c, m, y, k));
  EXPECT_EQ(c + m + y + k, 0.0);
  EXPECT_EQ(rgbSpot.GetProcessFamily(), kColorFamilyDeviceRGB);

  // Four elements: the tint transform is evaluated with the colourant at 1.
  // Two inputs to CMYK: (a, b) -> (a, b, 0, 0) with samples at the corners.
  CosObj two = Dict();
  Put(two, "FunctionType", Int(0));
  Put(two, "Domain", Array({Int(0), Int(1), Int(0), Int(1)}));
  Put(two, "Range", Array({Int(0), Int(1), Int(0), Int(1), Int(0), Int(1), Int(0), Int(1)}));
  Put(two, "Size", Array({Int(2), Int(2)}));
  Put(two, "BitsPerSample", Int(8));
  // One literal for each corner, four bytes each, with the first input varying fastest: (0,0),
  // (1,0), (0,1), (1,1).
  const std::string corners("\0\0\0\0" "\xFF\0\0\0" "\0\xFF\0\0" "\xFF\xFF\0\0", 16);
  CosObj deviceN4 = Array({Name("DeviceN"), Array({Name("Cy"), Name("Ma")}), Name("DeviceCMYK"), Stream(corners, two)});
  XAColor four = Make(deviceN4);
  // Ma is the second colourant, so the input is (0, 1). That picks the third corner, whose bytes
  // give c = 0 and m = 1.
  ASSERT_TRUE(four.GetColorantCMYK("Ma", c, m, y, k));
  EXPECT_NEAR(c, 0.0, 0.01);
  EXPECT_NEAR(m, 1.0, 0.01);
  c = 9;
  // A name that is no colourant of the space fails and leaves c at 9.
  EXPECT_FALSE(four.GetColorantCMYK("Ye", c, m, y, k));
  EXPECT_EQ(c, 9.0);
  GBytesArray list;
  four.GetColorantNameList(list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], GBytes("Cy"));
  EXPECT_EQ(list[1], GBytes("Ma"));

  // Five elements: the Colorants entry answers.
  CosObj colorants = Dict();
  Put(colorants, "Orange", SeparationCMYK("Orange", 0, 0.5, 1, 0));
  Put(colorants, "Blue", Array({Name("Separation"), Name("Blue"), Name("DeviceRGB"), Int(0)}));
  CosObj attributes = Dict();
  Put(attributes, "Colorants", colorants);
  // The space's own transform has only zero samples and an RGB alternate, so the orange values
  // found below can come only from the Colorants entry.
  XAColor five = Make(Array({Name("DeviceN"), Array({Name("Orange"), Name("Blue")}), Name("DeviceRGB"),
                             Sampled(std::string(12, '\0'), {0, 1, 0, 1, 0, 1}), attributes}));
  ASSERT_TRUE(five.GetColorantCMYK("Orange", c, m, y, k));
  EXPECT_NEAR(m, 0.5, 0.01);
  EXPECT_NEAR(y, 1.0, 0.01);
  // Blue has an entry, but its alternate is RGB, so there is no CMYK answer although its process
  // family is known.
  EXPECT_FALSE(five.GetColorantCMYK("Blue", c, m, y, k));
  EXPECT_EQ(five.GetColorantProcessFamily("Orange"), kColorFamilyDeviceCMYK);
  EXPECT_EQ(five.GetColorantProcessFamily("Blue"), kColorFamilyDeviceRGB);
  EXPECT_EQ(five.GetColorantProcessFamily("Green"), kColorFamilyDeviceRGB);  // the colour's own
}

TEST_F(XAColorSpaceFamilyTest, CIEParametersFallBackValueByValue) {
  CosObj labDict = Dict();
  Put(labDict, "WhitePoint", Nums({0.9642, 1, 0.8249}));
  XAColor lab = Make(Array({Name("Lab"), labDict}), {50, 0, 0});
  double v[4];
  lab.GetLabRange(v[0], v[1], v[2], v[3]);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{-100, 100, -100, 100}));
  // The dictionary is changed after the colour was made, and the colour sees it because both refer
  // to the same Cos object. Only the first pair is given, so the second keeps its default of -100
  // to 100.
  Put(labDict, "Range", Array({Int(-128), Int(127)}));
  lab.GetLabRange(v[0], v[1], v[2], v[3]);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{-128, 127, -100, 100}));
  lab.GetWhitePoint(v[0], v[1], v[2]);
  EXPECT_NEAR(v[0], 0.9642, 1.0 / 65536);
  EXPECT_NEAR(v[2], 0.8249, 1.0 / 65536);
  lab.GetBlackPoint(v[0], v[1], v[2]);
  EXPECT_EQ(v[0] + v[1] + v[2], 0.0);

  CosObj grayDict = Dict();
  Put(grayDict, "WhitePoint", Nums({0.9505, 1, 1.089}));
  Put(grayDict, "Gamma", Num(1.8));
  XAColor calGray = Make(Array({Name("CalGray"), grayDict}), {0.5});
  calGray.GetGamma(v[0], v[1], v[2]);
  // CalGray has a single gamma number, which is reported in all three places.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], 1.8, 1.0 / 65536);

  CosObj rgbDict = Dict();
  Put(rgbDict, "WhitePoint", Nums({0.9505, 1, 1.089}));
  // Three of nine numbers are given, and the rest come from the identity matrix: 0.4, 0.2, 0, then
  // 0, 1, 0, then 0, 0, 1.
  Put(rgbDict, "Matrix", Nums({0.4, 0.2, 0.0}));
  XAColor calRGB = Make(Array({Name("CalRGB"), rgbDict}), {0.1, 0.2, 0.3});
  calRGB.GetGamma(v[0], v[1], v[2]);
  EXPECT_EQ(std::vector<double>(v, v + 3), (std::vector<double>{1, 1, 1}));
  double matrix[9];
  calRGB.GetMatrix(matrix);
  EXPECT_NEAR(matrix[0], 0.4, 1.0 / 65536);
  EXPECT_EQ(matrix[3], 0.0);
  EXPECT_EQ(matrix[4], 1.0);
  EXPECT_EQ(matrix[8], 1.0);

  XAColor device(0.5);
  device.GetWhitePoint(v[0], v[1], v[2]);
  // A device space has no parameter dictionary, so the plain defaults appear: X and Z are 0 and Y
  // is 1.
  EXPECT_EQ(std::vector<double>(v, v + 3), (std::vector<double>{0, 1, 0}));
}

TEST_F(XAColorSpaceFamilyTest, ICCBasedComponentsFallBackToN) {
  CosObj dict = Dict();
  Put(dict, "N", Int(4));
  // The stream is far too short to hold a profile header, so the count must come from the N entry.
  XAColor icc = Make(Array({Name("ICCBased"), Stream("not a profile", dict)}), {0, 0, 0, 1});
  EXPECT_EQ(icc.GetFamily(), kColorFamilyICCBased);
  EXPECT_EQ(icc.GetComponentCount(), 4);
}
