// New colour spaces: calibrated spaces with and without parameters,
// ICC-based spaces from profile files, Separation and DeviceN spaces, and
// the refusals that keep bad input from making a space.
#include <fstream>
#include <iterator>

#include "pdfmodel/cos/XAFunction.h"
#include "tests/color/value/ColorValueFixture.h"

using XAColorSpaceCreateTest = ColorValueTest;

namespace {

// Creates colour spaces by index and parameter record, then checks them from two sides: through
// the accessors of a colour that holds the space, and in the Cos arrays, dictionaries and streams
// beneath it. Adopt joins the two by moving a new space into a colour. The ICC tests compare the
// stored stream with the profile file byte for byte, and damaged copies are written to the
// fixture's directory. Refusals show as a null space or an invalid colour.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A colour that takes over a new space.
XAColor Adopt(PDEColorSpace space, double v0 = 0) {
  // Drops the creator's reference once InitFrom has run, so the returned colour is what keeps the
  // space in use. Only the first component is set, which is enough for a grey value or a tint.
  XAColorSpec spec;
  spec.space = space;
  spec.value[0] = DoubleToFixed(v0);
  XAColor color(-1.0);
  color.InitFrom(spec);
  if (space) PDERelease(space);
  return color;
}

}  // namespace

TEST_F(XAColorSpaceCreateTest, IndicesAndFamiliesMapOneToOne) {
  struct Case {
    int32_t family, index;
  } const cases[] = {{0, -1}, {1, 0}, {7, 6}, {11, 10}, {12, -1}, {-3, -1}};
  // A family is its index plus one, over families 1 to 11. Anything outside gives -1 in either
  // direction, so family 0 does not turn into a usable index.
  for (const Case& k : cases) EXPECT_EQ(ColorFamilyToIndex(k.family), k.index) << k.family;
  EXPECT_EQ(ColorIndexToFamily(10), 11);
  EXPECT_EQ(ColorIndexToFamily(0), 1);
  EXPECT_EQ(ColorIndexToFamily(11), -1);
  EXPECT_EQ(ColorIndexToFamily(-1), -1);
  // Indices 9 and 10 are the Indexed and Pattern families. They have valid numbers but cannot be
  // created here, just like the out-of-range -1 and 11.
  for (int32_t index : {-1, 9, 10, 11}) EXPECT_EQ(CreateColorSpace(index), nullptr) << index;
  for (int32_t index : {0, 1, 2}) {
    XAColor device = Adopt(CreateColorSpace(index));
    EXPECT_EQ(device.GetFamily(), ColorIndexToFamily(index));
  }
}

TEST_F(XAColorSpaceCreateTest, CalibratedSpacesTakeTheirDefaultsOrTheRecord) {
  const float f = 1.0f / 65536;  // the host writes the floats; allow their rounding
  double v[4];
  XAColor calGray = Adopt(CreateColorSpace(kColorIndexCalGray), 0.5);
  ASSERT_EQ(calGray.GetFamily(), kColorFamilyCalGray);
  calGray.GetWhitePoint(v[0], v[1], v[2]);
  EXPECT_NEAR(v[0], 0.9505, 1e-4);
  EXPECT_NEAR(v[1], 1.0, f);
  EXPECT_NEAR(v[2], 1.089, 1e-4);
  calGray.GetGamma(v[0], v[1], v[2]);
  EXPECT_NEAR(v[0], 2.2222, 1e-4);
  EXPECT_NEAR(v[2], 2.2222, 1e-4);

  XAColor lab = Adopt(CreateColorSpace(kColorIndexLab));
  ASSERT_EQ(lab.GetFamily(), kColorFamilyLab);
  lab.GetLabRange(v[0], v[1], v[2], v[3]);
  // Whole numbers survive fixed-point storage, so exact comparison works. These limits also differ
  // from the -100 to 100 that GetLabRange reports when the Range entry is absent, so they show
  // that a new Lab space has its range written out.
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{-128, 127, -128, 127}));

  XAColor calRGB = Adopt(CreateColorSpace(kColorIndexCalRGB));
  double matrix[9];
  calRGB.GetMatrix(matrix);
  // The nine values run X, Y, Z for red, then green, then blue. Index 1 is therefore the Y of red
  // and index 8 the Z of blue.
  EXPECT_NEAR(matrix[1], 0.2126, 1e-4);
  EXPECT_NEAR(matrix[8], 0.9505, 1e-4);

  // One record serves both families, and each takes the parts that apply to it. The numbers within
  // a part differ, so a value read from the wrong position shows up.
  XAColorSpaceParams params = {{0.9642, 1, 0.8249}, {0.01, 0.02, 0.03}, {1.8, 1.9, 2.0},
                               {1, 0, 0, 0, 1, 0, 0, 0, 1},         {-50, 50, -60, 60}};
  XAColor custom = Adopt(CreateColorSpace(kColorIndexCalRGB, &params));
  custom.GetGamma(v[0], v[1], v[2]);
  EXPECT_NEAR(v[1], 1.9, 1e-4);
  custom.GetBlackPoint(v[0], v[1], v[2]);
  EXPECT_NEAR(v[2], 0.03, 1e-4);
  XAColor customLab = Adopt(CreateColorSpace(kColorIndexLab, &params));
  customLab.GetLabRange(v[0], v[1], v[2], v[3]);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{-50, 50, -60, 60}));
}

TEST_F(XAColorSpaceCreateTest, ICCBasedSpacesHoldTheWholeProfile) {
  struct Case {
    const char* file;
    int n;
  } const cases[] = {{"Generic Tarlemo Gray.icm", 1},
                     {"Generic Tarlemo RGB.icm", 3},
                     {"Generic Tarlemo CMYK.icm", 4},
                     {"Generic Tarlemo Lab.icm", 3}};
  for (const Case& k : cases) {
    const std::filesystem::path path = std::filesystem::path(DV_ICC_DIR) / k.file;
    XAColor icc(0.0);
    icc.MakeICCBased(FileAt(path), 0.1, 0.2, 0.3, 0.4);
    ASSERT_TRUE(icc.IsValid()) << k.file;
    EXPECT_EQ(icc.GetFamily(), kColorFamilyICCBased) << k.file;
    CosObj space = icc.GetCosColorSpace();
    ASSERT_EQ(CosArrayLength(space), 2);
    CosObj stream = CosArrayGet(space, 1);
    CosObj dict = CosStreamDict(stream);
    EXPECT_EQ(CosIntegerValue(Get(dict, "N")), k.n) << k.file;
    EXPECT_EQ(NameOf(Get(dict, "Filter")), "FlateDecode");
    // Bytes reads through the Flate filter, so this compares the unpacked data with the file.
    EXPECT_EQ(Bytes(stream), ReadAll(path)) << k.file;
    EXPECT_TRUE(CosObjIsIndirect(space));
    // The fourth value is kept even for the profiles with one or three components.
    EXPECT_NEAR(icc.GetComponent(3), 0.4, 1.0 / 65536);
  }
  // A profile of another data colour space is tagged with one component.
  std::string twoColour = ReadAll(std::filesystem::path(DV_ICC_DIR) / "Generic Tarlemo RGB.icm");
  // Bytes 16 to 19 of an ICC header name the data colour space, so this changes the profile's kind
  // and leaves its length and signature alone.
  twoColour.replace(16, 4, "2CLR");
  GFile file = FileAt(WriteFile("two.icc", twoColour));
  XAColor other(0.0);
  other.MakeICCBased(file, 0, 0, 0, 0);
  ASSERT_TRUE(other.IsValid());
  EXPECT_EQ(CosIntegerValue(Get(CosStreamDict(CosArrayGet(other.GetCosColorSpace(), 1)), "N")), 1);
}

TEST_F(XAColorSpaceCreateTest, FilesThatAreNoProfileMakeNoSpace) {
  std::string rgb = ReadAll(std::filesystem::path(DV_ICC_DIR) / "Generic Tarlemo RGB.icm");
  // The ICC header is 128 bytes long; this guards the edits and cuts below against a missing or
  // truncated source profile.
  ASSERT_GT(rgb.size(), 128u);
  std::string unsigned_ = rgb;
  // Bytes 36 to 39 hold the signature that marks an ICC profile. The three files fail differently:
  // one is shorter than the header, one is a real profile without the signature, and one is long
  // enough but plain text.
  unsigned_.replace(36, 4, "xxxx");
  const std::pair<const char*, std::string> files[] = {
      {"short.icc", rgb.substr(0, 20)},
      {"unsigned.icc", unsigned_},
      {"text.icc", std::string(300, 'a')},
  };
  for (const auto& [name, bytes] : files) {
    GFile file = FileAt(WriteFile(name, bytes));
    EXPECT_EQ(CreateColorSpace(kColorIndexICCBased, &file), nullptr) << name;
  }
  GFile missing = FileAt(root / "missing.icc");
  EXPECT_EQ(CreateColorSpace(kColorIndexICCBased, &missing), nullptr);
}

TEST_F(XAColorSpaceCreateTest, SeparationSpacesCarryATwoSampleTintTransform) {
  const double cyan[4] = {1, 0, 0, 0};
  XASeparationParams params{"Cyan", kColorFamilyDeviceCMYK, cyan};
  XAColor sep = Adopt(CreateColorSpace(kColorIndexSeparation, &params), 1.0);
  ASSERT_EQ(sep.GetFamily(), kColorFamilySeparation);
  CosObj space = sep.GetCosColorSpace();
  ASSERT_EQ(CosArrayLength(space), 4);
  EXPECT_EQ(NameOf(CosArrayGet(space, 1)), "Cyan");
  EXPECT_EQ(NameOf(CosArrayGet(space, 2)), "DeviceCMYK");
  CosObj function = CosArrayGet(space, 3);
  // The samples hold no colour, only the ends 0 and 255. Cyan comes from the range, whose upper
  // limits are 1, 0, 0, 0, so the same eight bytes would serve another CMYK colour.
  EXPECT_EQ(Bytes(function), std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8));
  CosObj range = Get(CosStreamDict(function), "Range");
  ASSERT_EQ(CosArrayLength(range), 8);
  // The lower limits are written as integers and the upper ones as fixed numbers, so each must be
  // read with the matching call.
  EXPECT_EQ(CosObjGetType(CosArrayGet(range, 0)), CosInteger);
  EXPECT_EQ(CosFixedValue(CosArrayGet(range, 1)), 65536);
  EXPECT_EQ(CosFixedValue(CosArrayGet(range, 3)), 0);
  double c, m, y, k;
  ASSERT_TRUE(EvaluateTintToCMYK(space, 0.0, c, m, y, k));
  EXPECT_EQ(c, 0.0);
  ASSERT_TRUE(EvaluateTintToCMYK(space, 1.0, c, m, y, k));
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(m + y + k, 0.0);

  const double orange[3] = {1, 0.5, 0};
  XASeparationParams alt{"Orange", kColorFamilyCalRGB, orange};
  XAColor calSpot = Adopt(CreateColorSpace(kColorIndexSeparation, &alt), 1.0);
  ASSERT_EQ(calSpot.GetProcessFamily(), kColorFamilyCalRGB);
  CosObj calSpace = calSpot.GetCosColorSpace();
  CosObj calDict = CosArrayGet(CosArrayGet(calSpace, 2), 1);
  const ASFixed gamma = CosFixedValue(CosArrayGet(Get(calDict, "Gamma"), 0));
  // Stored values are rounded to the nearest 1/65536: 2.2222 * 65536 = 145634.1 gives 145634,
  // while 1.089 gives 71368.7 and so 71369, and 0.0722 gives 4731.7 and so 4732. Truncation would
  // fail the last two.
  EXPECT_EQ(gamma, 145634);
  EXPECT_EQ(CosFixedValue(CosArrayGet(Get(calDict, "WhitePoint"), 2)), 71369);
  EXPECT_EQ(CosFixedValue(CosArrayGet(Get(calDict, "Matrix"), 7)), 4732);
  XARealArray in, out;
  XAFunctionRef transform(CosArrayGet(calSpace, 3));
  in.Append(0.0);
  transform.Evaluate(in, out);
  ASSERT_EQ(out.Count(), 3);
  // An additive alternate has white at 1, 1, 1, so the transform runs down from there to the
  // colour: green goes from 1 at tint 0 to 0.5 at tint 1. In CMYK it starts at zero instead.
  EXPECT_EQ(out[0] + out[1] + out[2], 3.0);  // tint 0 is white
  in[0] = 1.0;
  transform.Evaluate(in, out);
  ASSERT_EQ(out.Count(), 3);
  EXPECT_NEAR(out[1], 0.5, 1.0 / 65536);

  // An alternate of another kind makes nothing: the bare [/Separation /Gold]
  // would be a colour space that viewers refuse (poppler: "Bad Separation
  // color space").
  const double values[4] = {0, 0, 0, 1};
  XASeparationParams unknown{"Gold", kColorFamilyDeviceRGB, values};
  EXPECT_EQ(CreateColorSpace(kColorIndexSeparation, &unknown), nullptr);
  XAColor refused(0.5);
  // After a refusal the colour must report itself invalid, so that IsValid is enough to detect it.
  refused.MakeSeparation(nullptr, 0, 0, 0, 1, 1);
  EXPECT_FALSE(refused.IsValid());
}

TEST_F(XAColorSpaceCreateTest, DeviceNOverTheProcessColourants) {
  XAColorArray colorants;
  // Needs the engine started by the fixture. The order is cyan, magenta, yellow, black, which is
  // why index 2 is Yellow below.
  for (int i = 0; i < 4; ++i) colorants.Append(*XAColorModule::Instance().GetProcessColor(i));
  XAColor alternate(0, 0, 0, 0);
  XADeviceNParams params{&colorants, CosObj{}, alternate.GetColorSpace()};
  XAColor n = Adopt(CreateColorSpace(kColorIndexDeviceN, &params));
  ASSERT_EQ(n.GetFamily(), kColorFamilyDeviceN);
  EXPECT_EQ(n.GetComponentCount(), 4);
  GBytesArray names;
  n.GetColorantNameList(names);
  ASSERT_EQ(names.Count(), 4);
  EXPECT_EQ(names[2], GBytes("Yellow"));

  CosObj space = n.GetCosColorSpace();
  ASSERT_EQ(CosArrayLength(space), 5);
  EXPECT_EQ(NameOf(CosArrayGet(space, 2)), "DeviceCMYK");
  CosObj function = CosArrayGet(space, 3);
  // With a null tint transform the space gets a calculator function with an empty body. That
  // leaves its four inputs on the stack as the four outputs, which is right when the colourants
  // are the CMYK inks themselves. Eight numbers in Domain and Range are four pairs.
  EXPECT_EQ(Bytes(function), "{}");
  CosObj fdict = CosStreamDict(function);
  EXPECT_EQ(CosIntegerValue(Get(fdict, "FunctionType")), 4);
  EXPECT_EQ(CosArrayLength(Get(fdict, "Domain")), 8);
  EXPECT_EQ(CosArrayLength(Get(fdict, "Range")), 8);
  double c, m, y, k;
  ASSERT_TRUE(n.GetColorantCMYK("Magenta", c, m, y, k));
  EXPECT_EQ(m, 1.0);
  EXPECT_EQ(c + y + k, 0.0);

  // A tint transform given as a dictionary is kept.
  CosObj exponential = Dict();
  Put(exponential, "FunctionType", Int(2));
  Put(exponential, "Domain", Array({Int(0), Int(1)}));
  Put(exponential, "N", Int(1));
  XADeviceNParams kept{&colorants, exponential, alternate.GetColorSpace()};
  XAColor withTint = Adopt(CreateColorSpace(kColorIndexDeviceN, &kept));
  ASSERT_TRUE(withTint.IsValid());
  // Type 2 shows that the given dictionary was used; the default would be a type 4 stream.
  EXPECT_EQ(CosIntegerValue(Get(CosArrayGet(withTint.GetCosColorSpace(), 3), "FunctionType")), 2);

  // Colourants that are no Separation colours are refused.
  XAColorArray bad;
  bad.Append(XAColor(0.5));
  XADeviceNParams refused{&bad, CosObj{}, alternate.GetColorSpace()};
  EXPECT_EQ(CreateColorSpace(kColorIndexDeviceN, &refused), nullptr);
  // An empty list is refused as well, as a DeviceN space needs at least one colourant.
  XAColorArray none;
  XADeviceNParams empty{&none, CosObj{}, alternate.GetColorSpace()};
  EXPECT_EQ(CreateColorSpace(kColorIndexDeviceN, &empty), nullptr);
}
