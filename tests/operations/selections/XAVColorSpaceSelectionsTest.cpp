// The spot-colour and colour-space selections over a page painted with
// Separation, DeviceN, NChannel, device and Indexed colours.
#include "operations/selections/XAVColorSpaceSelections.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

// Runs the spot-colour and colour-space selections over one page of seven painted rectangles and
// an image. Painted() builds the page, and BitsOf() runs a selection, collects the flags of one
// node kind in walk order and pops them again, so that calls can follow each other on the same
// page. The storage tests use only property dictionaries and compare the packed settings before
// and after a round trip.
class ColorSpaceSelectionsTest : public SelectionTest {
 protected:
  // Gold fill; "gold" fill; DeviceN fill; CMYK fill with a Gold stroke; gray
  // fill; NChannel fill; RGB fill with a gray stroke; an Indexed RGB image.
  PDDoc Painted() {
    // Both Separation spaces share this tint function, so they differ only in the case of the
    // colorant name.
    const std::string tint1 = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>";
    // The function and the image are objects 5 and 6, the first numbers free after the page's own
    // four. The two DeviceN spaces differ only in the NChannel attributes of the second.
    return OnePage(
        "",
        "/ColorSpace << /Gold [/Separation /Gold /DeviceCMYK " + tint1 + "] /gold [/Separation /gold /DeviceCMYK " +
            tint1 + "] /DN [/DeviceN [/A /B] /DeviceCMYK 5 0 R] /NC [/DeviceN [/A /B] /DeviceCMYK 5 0 R "
            "<< /Subtype /NChannel >>] >> /XObject << /Im 6 0 R >>",
        "/Gold cs 1 scn 0 0 5 5 re f /gold cs 1 scn 0 6 5 5 re f /DN cs 1 1 scn 0 12 5 5 re f "
        "0 1 0 0 k /Gold CS 1 SCN 0 18 5 5 re B 0.5 g 0 24 5 5 re f /NC cs 1 1 scn 0 30 5 5 re f "
        "0.5 0.5 0.5 rg 0.2 G 0 36 5 5 re B q 10 0 0 10 40 40 cm /Im Do Q",
        {StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ pop pop 0 0 0 0 }"),
         StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 "
                      "<000000FFFFFF>] /BitsPerComponent 8",
                      std::string(1, '\x01'))});
  }
  // One kind is read per call, so checking both paths and images takes two runs of the same
  // selection.
  std::vector<bool> BitsOf(XAVOperation& select, uint32_t kind) {
    Run({&select});
    std::vector<bool> out;
    for (const Marked& m : Walk())
      if (m.kind == kind) out.push_back(m.selected);
    XAVSelectionOperator pop(5);
    Run({&pop});
    return out;
  }
};

TEST_F(ColorSpaceSelectionsTest, SpotColoursAreSelectedByColorant) {
  ASSERT_NE(Painted(), nullptr);
  XAVSelectSpotColor all, gold(GBytes("Gold", 4));
  // The DeviceN and NChannel rectangles have colorants too but are not taken as spot colours. The
  // fifth and sixth are painted while the Gold stroke colour is still in force, yet they are only
  // filled, so it does not count.
  EXPECT_EQ(BitsOf(all, kSubPathKind), (std::vector<bool>{1, 1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(BitsOf(gold, kSubPathKind), (std::vector<bool>{1, 0, 0, 1, 0, 0, 0}));  // by case, and by stroke
  EXPECT_EQ(Description(all), "Select All Spot Colors");
  EXPECT_EQ(Description(gold), "Select Spot Color Gold");
  // Stored and read back.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  gold.WriteProperties(dict, nullptr);
  // Starts as the selection of all spot colours, so the narrower result below must come from the
  // stored name.
  XAVSelectSpotColor read;
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(Description(read), "Select Spot Color Gold");
  EXPECT_EQ(BitsOf(read, kSubPathKind), (std::vector<bool>{1, 0, 0, 1, 0, 0, 0}));
}

TEST_F(ColorSpaceSelectionsTest, FamiliesOfFillStrokeAndImagesAreTested) {
  ASSERT_NE(Painted(), nullptr);
  const int n = kColorSpaceNoTest;
  // Family 7 takes both DeviceN fills, 9 only the NChannel one. With fill 8 the fourth rectangle
  // stays out, since its Gold is in the stroke. The image is Indexed over RGB and is found as
  // family 1, its base space.
  const struct {
    int32_t fill, stroke, other;
    std::vector<bool> paths;
    bool image;
  } cases[] = {
      {8, n, n, {1, 1, 0, 0, 0, 0, 0}, false}, {7, n, n, {0, 0, 1, 0, 0, 1, 0}, false},
      {9, n, n, {0, 0, 0, 0, 0, 1, 0}, false}, {1, 0, n, {0, 0, 0, 0, 0, 0, 1}, false},
      {n, 8, n, {0, 0, 0, 1, 0, 0, 0}, false}, {n, n, 1, {0, 0, 0, 0, 0, 0, 0}, true},
      {0, n, 2, {0, 0, 0, 0, 1, 0, 0}, false}, {n, n, n, {0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    XAVSelectByColorSpace select(c.fill, c.stroke, c.other);
    EXPECT_EQ(BitsOf(select, kSubPathKind), c.paths) << c.fill << " " << c.stroke << " " << c.other;
    EXPECT_EQ(BitsOf(select, kImageKind), std::vector<bool>{c.image}) << c.fill << " " << c.stroke << " " << c.other;
    GText message;
    // One tested family out of three is enough to make the settings valid.
    EXPECT_EQ(select.Validate(message), c.fill != n || c.stroke != n || c.other != n);
  }
  GText message;
  XAVSelectByColorSpace(n, n, n).Validate(message);
  EXPECT_EQ(Utf8(message), "Nothing Selected");
}

TEST_F(ColorSpaceSelectionsTest, PackedSettingsNameTheOldestReader) {
  // The fill family sits from bit 10 with flag 0x4000, the stroke from bit 5 with flag 0x200, the
  // third from bit 0 with flag 0x10. An untested fill or stroke leaves its bits 0, but the
  // untested third family leaves a 1 without its flag. So fill 9 alone gives 0x4000 + 0x2400 + 1 =
  // 0x6401. It is also the one case here that needs version 2.
  const struct {
    int32_t fill, stroke, other, version, packed;
  } cases[] = {
      {0, 0, 1, 1, 0x4000 | 0x200 | 0x10 | 1},
      {9, kColorSpaceNoTest, kColorSpaceNoTest, 2, 0x4000 | (9 << 10) | 1},
      {kColorSpaceNoTest, 8, 2, 1, 0x200 | (8 << 5) | 0x10 | 2},
  };
  for (const auto& c : cases) {
    XAVSelectByColorSpace select(c.fill, c.stroke, c.other);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    select.WriteProperties(dict, nullptr);
    GArray<int32_t> versions;
    ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
    EXPECT_EQ(versions[0], c.version);
    int32_t packed = 0;
    ASSERT_TRUE(dict.GetInt(1, packed));
    EXPECT_EQ(packed, c.packed);
    // Starts with no test at all; writing it out again shows through the packed value whether all
    // three families were read.
    XAVSelectByColorSpace read(kColorSpaceNoTest, kColorSpaceNoTest, kColorSpaceNoTest);
    read.ReadProperties(dict, nullptr);
    XAVPropertyDictionary again(CosNewDict(cos, false, 8));
    read.WriteProperties(again, nullptr);
    ASSERT_TRUE(again.GetInt(1, packed));
    EXPECT_EQ(packed, c.packed);
  }
  // Both groups have to be registered before the two codes are looked up.
  RegisterSelectionPrototypes();
  RegisterOverprintSelectionPrototypes();
  for (int32_t code : {2006, 2104}) {
    std::unique_ptr<XAVOperation> op(CreateOperationByType(code));
    ASSERT_NE(op, nullptr) << code;
  }
}

}  // namespace
