// Colour-space rewrites on real pages and document objects: Indexed spot
// bases to process, CMYK to DeviceN, re-tagging with an ICC-based space, ICC
// spaces to device spaces, Indexed bases replaced and NChannel marks cleared.
#include <string>

#include "color/XAColorSpaceRewrite.h"
#include "tests/color/edit/PageColorFixture.h"
#include "tests/support/LittleCms.h"

namespace {

// Adds a builder for a one-colorant DeviceN array. The NChannel mark sits in the attributes
// dictionary at index 4, not in the array itself.
class ColorSpaceRewriteTest : public PageColorTest {
 protected:
  // [/DeviceN [/A] /DeviceGray tint << /Subtype /NChannel >>]
  CosObj NChannel(bool indirect = false) {
    CosObj attributes = Dict(true);
    Put(attributes, "Subtype", Name("NChannel"));
    CosObj tint = Dict();
    Put(tint, "FunctionType", Int(4));
    return Array({Name("DeviceN"), Array({Name("A")}), Name("DeviceGray"), tint, attributes}, indirect);
  }
};

// Reading the bytes as unsigned char keeps the digit index within 0 to 15: 0xFF gives 15 and 15,
// while a negative char would shift to a negative index.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) out += digits[c >> 4], out += digits[c & 15];
  return out;
}

TEST_F(ColorSpaceRewriteTest, IndexedSpotBaseGetsAProcessLookupOnThePage) {
  // Separation over DeviceCMYK whose tint t gives (t, 0, 0, 0).
  OpenPage("/Ix [/Indexed [/Separation /Cyanish /DeviceCMYK 5 0 R] 2 <00FF80>]",
           "/Ix cs 1 scn 10 10 50 50 re f /Ix cs 2 scn 60 10 50 50 re f",
           {"<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>"});
  XAColor fill = FillOf(0);
  ASSERT_EQ(fill.GetFamily(), kColorFamilyIndexed);
  // Each lookup byte is a tint and goes through the tint transform: 00, FF and 80 become 00000000,
  // FF000000 and 80000000. The table grows from three bytes to twelve but keeps its order, so
  // index 1 still selects the same entry.
  ASSERT_TRUE(fill.ConvertIndexedSpotBase());
  EXPECT_EQ(fill.GetFamily(), kColorFamilyIndexed);
  EXPECT_EQ(fill.GetBaseFamily(false), kColorFamilyDeviceCMYK);
  EXPECT_EQ(fill.GetComponent(0), 1.0);
  EXPECT_EQ(Hex(Text(CosArrayGet(fill.GetCosColorSpace(), 3))), "000000" "00" "FF000000" "80000000");
  SetFill(0, fill);
  const std::string ops = SaveAndReadBack();
  // The name is read from the saved content, since the rewritten space need not be called Ix any
  // more.
  const std::string name = FillSpaceName(ops);
  const CosObj saved = SavedSpace(name);
  ASSERT_EQ(CosObjGetType(saved), CosArray) << ops;
  EXPECT_EQ(NameOf(CosArrayGet(saved, 1)), "DeviceCMYK");
  ASSERT_EQ(CosObjGetType(CosArrayGet(saved, 3)), CosString) << ops;
  EXPECT_EQ(Hex(Text(CosArrayGet(saved, 3))), "000000" "00" "FF000000" "80000000");
  // The other element keeps the spot base.
  EXPECT_NE(ops.find("2 scn"), std::string::npos) << ops;
}

TEST_F(ColorSpaceRewriteTest, IndexedSpotBaseGivesUpOnAWrongTintTransform) {
  const std::string bytes("\x00\xFF", 2);
  XAColor color = Make(Array({Name("Indexed"),
                              Array({Name("Separation"), Name("S"), Name("DeviceCMYK"),
                                     Sampled(std::string("\x00\xFF", 2), {0, 1})}),
                              Int(1), CosNewString(cos, false, bytes.data(), 2)}),
                       {1});
  // The function has one output where DeviceCMYK needs four. A refused rewrite must leave the very
  // same colour space in place.
  const PDEColorSpace before = color.GetColorSpace();
  EXPECT_FALSE(color.ConvertIndexedSpotBase());
  EXPECT_EQ(color.GetColorSpace(), before);
  EXPECT_FALSE(XAColor(0.5).ConvertIndexedSpotBase());
}

TEST_F(ColorSpaceRewriteTest, IndexedSpotBaseOverLabKeepsAnEmptyRangeAtZero) {
  CosObj lab = Dict();
  Put(lab, "WhitePoint", Nums({0.9505, 1, 1.089}));
  Put(lab, "Range", Nums({0, 0, -100, 100}));  // a has no extent
  // The two samples decode to Lab (0, 0, -100) for tint 0 and (100, 0, 100) for tint 1. Scaling
  // back to bytes would divide by max - min, which is 0 for a, so that byte is expected as 0:
  // 000000 and FF00FF.
  const CosObj spot = Array({Name("Separation"), Name("S"), Array({Name("Lab"), lab}),
                             Sampled(std::string("\0\0\0\xFF\0\xFF", 6), {0, 100, 0, 0, -100, 100})});
  const std::string bytes("\x00\xFF", 2);
  XAColor color = Make(Array({Name("Indexed"), spot, Int(1), CosNewString(cos, false, bytes.data(), 2)}), {1});
  ASSERT_TRUE(color.ConvertIndexedSpotBase());
  EXPECT_EQ(color.GetBaseFamily(false), kColorFamilyLab);
  EXPECT_EQ(Hex(Text(CosArrayGet(color.GetCosColorSpace(), 3))), "000000" "FF00FF");
}

TEST_F(ColorSpaceRewriteTest, CMYKBecomesDeviceNOfTheProcessColorantsOnThePage) {
  OpenPage("", "0.1 0.2 0.3 0.4 k 10 10 50 50 re f");
  XAColor fill = FillOf(0);
  ASSERT_TRUE(fill.ConvertCMYKToDeviceN());
  ASSERT_EQ(fill.GetFamily(), kColorFamilyDeviceN);
  SetFill(0, fill);
  const std::string ops = SaveAndReadBack();
  const CosObj saved = SavedSpace(FillSpaceName(ops));
  ASSERT_EQ(CosObjGetType(saved), CosArray) << ops;
  EXPECT_EQ(NameOf(CosArrayGet(saved, 0)), "DeviceN");
  // The names stand in the order of the CMYK components, so the values move across unchanged:
  // component i is 0.1 * (i + 1), from 0.1 to 0.4.
  const CosObj names = CosArrayGet(saved, 1);
  ASSERT_EQ(CosArrayLength(names), 4);
  const char* expected[] = {"Cyan", "Magenta", "Yellow", "Black"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(NameOf(CosArrayGet(names, i)), expected[i]);
  const XAColor back = SavedFill(0);
  ASSERT_EQ(back.GetFamily(), kColorFamilyDeviceN);
  double values[4];
  back.GetComponents(values, 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(values[i], 0.1 * (i + 1), 1e-4);
  EXPECT_FALSE(XAColor(0.1, 0.2, 0.3).ConvertCMYKToDeviceN());
}

TEST_F(ColorSpaceRewriteTest, IndexedCMYKChangesTheSharedIndexedArray) {
  OpenPage("/Ix 5 0 R", "/Ix cs 0 scn 10 10 50 50 re f /Ix cs 1 scn 60 10 50 50 re f",
           {"[/Indexed /DeviceCMYK 1 <00000000FF000000>]"});
  // Both elements point at the one array in object 5. The rewrite replaces its base entry in
  // place, so the second element changes too, without a SetFill. The lookup bytes can stay,
  // because DeviceN has the same four components in the same order.
  XAColor first = FillOf(0);
  ASSERT_TRUE(first.ConvertCMYKToDeviceN());
  EXPECT_EQ(first.GetFamily(), kColorFamilyIndexed);
  EXPECT_EQ(first.GetBaseFamily(false), kColorFamilyDeviceN);
  // The second element's colour space is the same document array.
  EXPECT_EQ(FillOf(1).GetBaseFamily(false), kColorFamilyDeviceN);
  // The new base is stored inside an array of the page's document, so it must belong to that
  // document too.
  EXPECT_EQ(CosObjGetDoc(CosArrayGet(first.GetCosColorSpace(), 1)), PDDocGetCosDoc(pageDoc));
}

TEST_F(ColorSpaceRewriteTest, ColoursAreRetaggedWithAnICCBasedSpaceOfTheirFamily) {
  const std::filesystem::path rgbProfile = std::filesystem::path(DV_ICC_DIR) / "Generic Tarlemo RGB.icm";
  const std::filesystem::path cmykProfile = std::filesystem::path(DV_ICC_DIR) / "Generic Tarlemo CMYK.icm";
  XAColor rgbICC(0.0), cmykICC(0.0);
  rgbICC.MakeICCBased(FileAt(rgbProfile), 0, 0, 0, 0);
  cmykICC.MakeICCBased(FileAt(cmykProfile), 0, 0, 0, 0);
  ASSERT_EQ(rgbICC.GetFamily(), kColorFamilyICCBased);
  ASSERT_EQ(cmykICC.GetICCDeviceFamily(), kColorFamilyDeviceCMYK);

  XAColor rgb(0.1, 0.2, 0.3);
  const PDEColorSpace before = rgb.GetColorSpace();
  // Re-tagging converts no values, so the profile must describe the colour's own device family: a
  // CMYK profile is refused for an RGB colour, and with the RGB profile green is still 0.2.
  EXPECT_FALSE(rgb.ConvertToSpaceOf(cmykICC));
  EXPECT_EQ(rgb.GetColorSpace(), before);
  ASSERT_TRUE(rgb.ConvertToSpaceOf(rgbICC));
  EXPECT_EQ(rgb.GetFamily(), kColorFamilyICCBased);
  double r, g, b;
  rgb.GetRGB(r, g, b);
  EXPECT_NEAR(g, 0.2, 1e-4);

  // A spot colour over CMYK gets the profile as its alternate, in a copy.
  const CosObj spotSpace = SeparationCMYK("Orange", 0, 0.6, 1, 0);
  XAColor spot = Make(spotSpace, {0.5});
  // The alternate at index 2 is what has to match the profile, not the Separation family. The tint
  // does not depend on the profile and stays 0.5.
  ASSERT_TRUE(spot.ConvertToSpaceOf(cmykICC));
  EXPECT_EQ(spot.GetFamily(), kColorFamilySeparation);
  EXPECT_EQ(spot.GetProcessFamily(), kColorFamilyICCBased);
  EXPECT_EQ(NameOf(CosArrayGet(spotSpace, 2)), "DeviceCMYK");  // the document's own array is unchanged
  EXPECT_NEAR(spot.GetComponent(0), 0.5, 1e-4);
  EXPECT_FALSE(spot.ConvertToSpaceOf(rgbICC));

  // An Indexed colour over DeviceRGB gets the profile as its base, in a copy.
  const std::string bytes("\x00\x80\xFF", 3);
  const CosObj indexedSpace =
      Array({Name("Indexed"), Name("DeviceRGB"), Int(0), CosNewString(cos, false, bytes.data(), 3)});
  XAColor indexed = Make(indexedSpace, {0});
  ASSERT_TRUE(indexed.ConvertToSpaceOf(rgbICC));
  EXPECT_EQ(indexed.GetFamily(), kColorFamilyIndexed);
  EXPECT_EQ(indexed.GetBaseFamily(false), kColorFamilyICCBased);
  EXPECT_EQ(NameOf(CosArrayGet(indexedSpace, 1)), "DeviceRGB");
  EXPECT_FALSE(Make(indexedSpace, {0}).ConvertToSpaceOf(cmykICC));
}

TEST_F(ColorSpaceRewriteTest, ICCBasedSpacesBecomeTheirDeviceSpace) {
  const std::string cmykData = ReadIcc("Generic Tarlemo CMYK.icm");
  const std::string labData = ReadIcc("Generic Tarlemo Lab.icm");
  // An ICC header alone takes 128 bytes, so more than that shows there is a profile body.
  ASSERT_GT(cmykData.size(), 128u);
  CosObj cmykDict = Dict();
  Put(cmykDict, "N", Int(4));
  Put(cmykDict, "Alternate", Name("DeviceCMYK"));
  const CosObj cmykICC = Array({Name("ICCBased"), Stream(cmykData, cmykDict)});
  XAColor color = Make(cmykICC, {0.1, 0.2, 0.3, 0.4});
  ASSERT_TRUE(color.ConvertICCToDevice());
  EXPECT_EQ(color.GetFamily(), kColorFamilyDeviceCMYK);
  double c, m, y, k;
  color.GetCMYK(c, m, y, k);
  EXPECT_NEAR(k, 0.4, 1e-4);

  // Lab takes the profile's white point, as Little CMS reads it.
  CosObj labDict = Dict();
  // Three components could be RGB as well as Lab and no Alternate is given, so the Lab family has
  // to come from the profile data.
  Put(labDict, "N", Int(3));
  XAColor lab = Make(Array({Name("ICCBased"), Stream(labData, labDict)}), {50, 10, -10});
  ASSERT_TRUE(lab.ConvertICCToDevice());
  ASSERT_EQ(lab.GetFamily(), kColorFamilyLab);
  cmsHPROFILE profile = cmsOpenProfileFromMem(labData.data(), static_cast<cmsUInt32Number>(labData.size()));
  ASSERT_NE(profile, nullptr);
  // cmsReadTag returns a pointer owned by the profile, so white has to be used before
  // cmsCloseProfile.
  const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigMediaWhitePointTag));
  ASSERT_NE(white, nullptr);
  double x, wy, z, amin, amax, bmin, bmax;
  lab.GetWhitePoint(x, wy, z);
  EXPECT_NEAR(x, white->X, 1e-3);
  EXPECT_NEAR(z, white->Z, 1e-3);
  cmsCloseProfile(profile);
  lab.GetLabRange(amin, amax, bmin, bmax);
  EXPECT_EQ(amin, -128);
  EXPECT_EQ(bmax, 127);
  EXPECT_NEAR(lab.GetComponent(0), 50, 1e-3);

  // An Indexed space over the ICC space gets the device base in a copy.
  const std::string bytes("\x00\x00\x00\x00", 4);
  const CosObj indexedSpace = Array({Name("Indexed"), cmykICC, Int(0), CosNewString(cos, false, bytes.data(), 4)});
  XAColor indexed = Make(indexedSpace, {0});
  // The base is exchanged in a new array; the ICC array is also used by the other colours here and
  // must stay ICC-based.
  ASSERT_TRUE(indexed.ConvertICCToDevice());
  EXPECT_EQ(indexed.GetBaseFamily(false), kColorFamilyDeviceCMYK);
  EXPECT_EQ(GetColorSpaceFamily(CosArrayGet(indexedSpace, 1), 3), kColorFamilyICCBased);

  // A spot colour whose alternate is the ICC space.
  XAColor spot = Make(Array({Name("Separation"), Name("S"), cmykICC,
                             Sampled(std::string("\0\0\0\0\xFF\0\0\0", 8), {0, 1, 0, 1, 0, 1, 0, 1})}),
                      {0.5});
  // The colour stays a Separation and only its alternate is exchanged. The function's four output
  // ranges suit DeviceCMYK as they suited the profile's N of 4.
  ASSERT_TRUE(spot.ConvertICCToDevice());
  EXPECT_EQ(spot.GetFamily(), kColorFamilySeparation);
  EXPECT_EQ(spot.GetProcessFamily(), kColorFamilyDeviceCMYK);

  EXPECT_FALSE(XAColor(0.1, 0.2, 0.3).ConvertICCToDevice());
}

TEST_F(ColorSpaceRewriteTest, IndexedBaseIsReplacedInPlaceForTheSameFamily) {
  const std::string bytes("\x00\x00\x00", 3);
  const CosObj space = Array({Name("Indexed"), Name("DeviceRGB"), Int(0), CosNewString(cos, false, bytes.data(), 3)});
  XAColor indexed = Make(space, {0});
  CosObj cal = Dict();
  Put(cal, "WhitePoint", Nums({0.9505, 1, 1.089}));
  // Neither colour fits: gray has one component where the lookup has three bytes an entry, and
  // CalRGB, though it has three, is another family. Both calls leave the array alone.
  indexed.ReplaceIndexedBase(XAColor(0.5));                               // DeviceGray
  indexed.ReplaceIndexedBase(Make(Array({Name("CalRGB"), cal}), {0, 0, 0}));  // CalRGB
  EXPECT_EQ(NameOf(CosArrayGet(space, 1)), "DeviceRGB");
  // RGB is the short name for DeviceRGB: the same family under a different name, which makes the
  // replacement visible in the document's own array.
  indexed.ReplaceIndexedBase(Make(Name("RGB"), {0, 0, 0}));
  EXPECT_EQ(NameOf(CosArrayGet(space, 1)), "RGB");
  EXPECT_EQ(indexed.GetBaseFamily(false), kColorFamilyDeviceRGB);
}

TEST_F(ColorSpaceRewriteTest, NChannelMarkIsClearedOnACopy) {
  const CosObj space = NChannel(true);
  const CosObj attributes = CosArrayGet(space, 4);
  CosObj tint = CosArrayGet(space, 3);
  XAColor color = Make(space);
  const double value = 0.4;
  color.SetComponents(&value, 1);
  ASSERT_TRUE(color.IsNChannel());
  // The array and its attributes dictionary both have to be copied before the Subtype is changed;
  // with a copy of the array alone, the document's space would lose its mark as well.
  ASSERT_TRUE(color.ConvertNChannelToDeviceN());
  EXPECT_FALSE(color.IsNChannel());
  EXPECT_EQ(NameOf(Get(attributes, "Subtype")), "NChannel");  // the document's array is unchanged
  EXPECT_NEAR(color.GetComponent(0), 0.4, 1e-4);
  // With the mark gone there is nothing left to clear, so a second call answers false.
  EXPECT_FALSE(color.ConvertNChannelToDeviceN());

  // An Indexed space over an NChannel base.
  const std::string bytes("\x00\xFF", 2);
  const CosObj base = NChannel(true);
  XAColor indexed = Make(Array({Name("Indexed"), base, Int(1), CosNewString(cos, false, bytes.data(), 2)}), {1});
  ASSERT_TRUE(indexed.IsNChannel());
  ASSERT_TRUE(indexed.ConvertNChannelToDeviceN());
  EXPECT_FALSE(indexed.IsNChannel());
  EXPECT_EQ(indexed.GetBaseFamily(false), kColorFamilyDeviceN);
  EXPECT_EQ(indexed.GetComponent(0), 1.0);
  EXPECT_EQ(NameOf(Get(CosArrayGet(base, 4), "Subtype")), "NChannel");

  // The refusals are no attributes, attributes that are not a dictionary, and a dictionary without
  // a Subtype.
  const struct {
    CosObj array;
    bool cleared;
  } cases[] = {
      {Array({Name("DeviceN"), Array({Name("A")}), Name("DeviceGray"), tint}), false},
      {Array({Name("DeviceN"), Array({Name("A")}), Name("DeviceGray"), tint, Int(1)}), false},
      {Array({Name("DeviceN"), Array({Name("A")}), Name("DeviceGray"), tint, Dict()}), false},
      {NChannel(), true},
  };
  for (const auto& c : cases) {
    // Unlike the colour's method, the function works on the array it is handed: the mark is
    // overwritten with DeviceN in place, not removed, and is read back through the same array.
    EXPECT_EQ(ClearNChannelSubtype(c.array), c.cleared);
    if (c.cleared) {
      EXPECT_EQ(NameOf(Get(CosArrayGet(c.array, 4), "Subtype")), "DeviceN");
    }
  }
}

}  // namespace
