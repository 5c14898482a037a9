// Remap DeviceN Color Space on images and Indexed colours: gray, DeviceN,
// CMYK (JPEG) and Indexed images made again in the remapped space with
// their data unchanged, a gray one with its Decode inverted so that its tints
// fall where its grays were; Indexed fills keeping their index over the
// remapped base; RGB left alone. Undo and redo swap the images. The entries
// stored with the repository document and read back.
#include <functional>
#include <string>
#include <vector>

#include "color/XAUndoEntry.h"
#include "operations/actions/XAVRemapDeviceNColorSpace.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "session/CoreLibrary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/images/ImageFixture.h"

namespace image_test {
namespace {

const std::string kTint2 = Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ pop pop 0 0 0 1 }");
// An exponential function with N 1 is linear between C0 and C1: a tint of 0.5 gives 0 0.1 0.5 0.
// It takes one input, as a Separation space needs.
const std::string kTint1 = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>";
const std::string kPlaced = "q 100 0 0 100 50 50 cm /Im1 Do Q\n";
// The image is object 6, so it has to be the second extra object. Cases that have no use for the
// tint function still pass it first, to keep the numbering.
const std::string kImage = "/XObject << /Im1 6 0 R >>";

IndexedColor Entry(int32_t index, const char* spot) {
  IndexedColor entry;
  entry.index = index;
  entry.color.MakeSeparation(spot, 0, 1, 0, 0, 1.0);
  return entry;
}

// The number of components has to match the space, 1 for gray and 4 for CMYK, since the 4 by 4
// samples are generated from it and a mismatch would leave too few or too many bytes.
std::string Image(const std::string& space, int components, const std::string& extra = "") {
  return ImageXObject("/Width 4 /Height 4 /ColorSpace " + space + " /BitsPerComponent 8 /Filter /FlateDecode " + extra,
                      Flate(Gradient(4, 4, components)));
}

struct ImageCase {
  const char* name;
  std::string content, resources;
  std::vector<std::string> extra;  // objects from 5
  std::function<XARemapEntryArray()> entries;
  std::vector<std::string> expected;  // empty: nothing changes
};

class RemapImageTest : public ImageTest, public ::testing::WithParamInterface<ImageCase> {
 protected:
  // The pending flag is cleared after the base setup, so a value left by an earlier test cannot
  // upset the check for 0 after redo.
  void SetUp() override {
    ImageTest::SetUp();
    SetPendingFlag(0);
  }
};

TEST_P(RemapImageTest, ImagesAreMadeAgainInTheRemappedSpace) {
  const ImageCase& c = GetParam();
  OpenPdf(OnePage(c.content, c.resources, c.extra));
  const std::vector<std::string> before = AllPages();
  // Saved before the run, because the samples of the changed file are later compared with these.
  const std::string original = Save();
  Run(Logged(new XAVRemapDeviceNColorSpace(c.entries(), true)));
  const std::vector<std::string> after = AllPages();
  if (c.expected.empty()) {
    EXPECT_EQ(after, before);
    EXPECT_EQ(Reported(2051), 0);
    return;
  }
  // Several texts may be expected, for example the new space together with a Decode or an
  // unchanged size, and each must be found on the page.
  for (const std::string& text : c.expected) EXPECT_NE(after[0].find(text), std::string::npos) << after[0];
  EXPECT_EQ(Reported(2051), 1);
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  // The samples stay as they were; only the space (and a gray Decode) moved.
  EXPECT_EQ(DecodedSamples(saved, 0), DecodedSamples(original, 0));
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  // The sequence goes on to a second undo, which shows that redo put back a state that can itself
  // be undone.
  History().Redo();
  EXPECT_EQ(GetPendingFlag(), 0);
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

// In gray a sample of 0 is black, but as a tint 0 means no ink. Decode [1 0] turns it round:
// sample 0 becomes tint 1 and 255 becomes tint 0, so the samples need not change. The Indexed
// image has one bit per pixel, so each row of four fills one byte, and 0x50 reads as indexes 0, 1,
// 0, 1. Two entries leave a gray image alone even when both name index 0.
INSTANTIATE_TEST_SUITE_P(
    Images, RemapImageTest,
    ::testing::Values(
        ImageCase{"GrayImageGetsTheSpotAndAnInvertedDecode", kPlaced, kImage, {kTint1, Image("/DeviceGray", 1)},
                  [] { return XARemapEntryArray{Entry(0, "Gold")}; },
                  {"/Separation /Gold", "/Decode [ 1 0 ]"}},
        ImageCase{"AGrayDecodeIsExchanged", kPlaced, kImage,
                  {kTint1, Image("/DeviceGray", 1, "/Decode [0 1]")},
                  [] { return XARemapEntryArray{Entry(0, "Gold")}; }, {"/Separation /Gold", "/Decode [ 1 0 ]"}},
        ImageCase{"DeviceNImage", kPlaced, kImage,
                  {kTint2, Image("[/DeviceN [/SpotA /SpotB] /DeviceCMYK 5 0 R]", 2)},
                  [] { return XARemapEntryArray{Entry(1, "SpotC")}; }, {"[ /SpotA /SpotC ]"}},
        ImageCase{"CMYKImage", kPlaced, kImage, {kTint1, Image("/DeviceCMYK", 4)},
                  [] { return XARemapEntryArray{Entry(3, "Varnish")}; },
                  {"[ /Cyan /Magenta /Yellow /Varnish ]", "/Width 4", "/Height 4"}},
        ImageCase{"IndexedImageOverASeparation", kPlaced, kImage,
                  {kTint1, ImageXObject("/Width 4 /Height 4 /ColorSpace [/Indexed [/Separation /Gold /DeviceCMYK 5 0 "
                                        "R] 1 <00FF>] /BitsPerComponent 1",
                                        std::string(4, '\x50'))},
                  [] { return XARemapEntryArray{Entry(0, "Silver")}; }, {"/Indexed [ /Separation /Silver"}},
        ImageCase{"IndexedFillOverAGray", "/CS1 cs 1 sc 20 20 40 40 re f\n",
                  "/ColorSpace << /CS1 [/Indexed /DeviceGray 1 <00FF>] >>", {},
                  [] { return XARemapEntryArray{Entry(0, "Gold")}; }, {"/Indexed [ /Separation /Gold"}},
        ImageCase{"RGBImageIsLeft", kPlaced, kImage, {kTint1, Image("/DeviceRGB", 3)},
                  [] { return XARemapEntryArray{Entry(0, "Gold")}; }, {}},
        ImageCase{"TwoEntriesForAGrayImage", kPlaced, kImage, {kTint1, Image("/DeviceGray", 1)},
                  [] { return XARemapEntryArray{Entry(0, "Gold"), Entry(0, "Silver")}; }, {}}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

class RemapStorageTest : public ImageTest {};

// The entries go from one action into the dictionary and repository, from there into an empty
// action, and are then checked by writing that one out again and by remapping a colour with it.
TEST_F(RemapStorageTest, TheEntriesAreStoredAndReadBackInTheirOrder) {
  OpenPdf(OnePage(""));
  ASSERT_TRUE(CoreLibrary::Start());
  {
    // The inner block makes sure that the repository and the actions are destroyed before
    // CoreLibrary::Stop is called.
    XARepositoryDocument repository;
    repository.Reset();
    CosDoc cos = PDDocGetCosDoc(pd_);
    XAVRemapDeviceNColorSpace action(XARemapEntryArray{Entry(2, "Gold"), Entry(0, "Silver"), Entry(3, "Varnish")},
                                     true);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    action.WriteProperties(dict, &repository);
    GBytes name;
    // The dictionary keeps the name of the repository element under this key. The name begins with
    // the action's type code 2051, which rfind from position 0 tests as a prefix.
    ASSERT_TRUE(dict.GetString(0x7FFFFFF0, name));
    EXPECT_EQ(std::string(name.CStr()).rfind("2051", 0), 0u) << name.CStr();
    EXPECT_TRUE(repository.HasElement(name));
    // Writing again reuses the name.
    action.WriteProperties(dict, &repository);
    GArray<GBytes> names;
    repository.ListNames(names);
    // After two writes there is still one element, so repeated saving does not fill the repository
    // with copies.
    EXPECT_EQ(names.Count(), 1);

    // Starts without entries and with the other flag value, so any entry found later must come
    // from the stored data.
    XAVRemapDeviceNColorSpace read(XARemapEntryArray{}, false);
    read.ReadProperties(dict, &repository);
    XAVPropertyDictionary out(CosNewDict(cos, false, 8));
    // Written without the repository, which is enough to show the count and the indexes that were
    // read.
    read.WriteProperties(out, nullptr);
    int32_t count = 0, index = -1;
    ASSERT_TRUE(out.GetInt(2, count));
    EXPECT_EQ(count, 3);
    const int32_t indexes[3] = {2, 0, 3};
    for (int32_t i = 0; i < 3; ++i) {
      ASSERT_TRUE(out.GetInt(3 + i, index));
      EXPECT_EQ(index, indexes[i]);
    }
    // Read back, each index has its own colour: a CMYK fill is remapped
    // over Silver, Magenta, Gold and Varnish.
    XAColor back(-1.0);
    // Indexes 0, 2 and 3 stand for Cyan, Yellow and Black, so Silver, Gold and Varnish take those
    // places and Magenta, which has no entry, stays. If colours and indexes were paired wrongly on
    // reading, the names would come out in the wrong places.
    ASSERT_TRUE(read.Remap(XAColor(0.1, 0.2, 0.3, 0.4), back));
    GBytesArray colourants;
    back.GetColorantNameList(colourants);
    ASSERT_EQ(colourants.Count(), 4);
    EXPECT_EQ(std::string(colourants[0].CStr()), "Silver");
    EXPECT_EQ(std::string(colourants[2].CStr()), "Gold");
    EXPECT_EQ(std::string(colourants[3].CStr()), "Varnish");

    // A count beyond what the container holds reads only what is there.
    dict.SetInt(2, 1000);
    XAVRemapDeviceNColorSpace damaged(XARemapEntryArray{}, true);
    damaged.ReadProperties(dict, &repository);
    XAVPropertyDictionary again(CosNewDict(cos, false, 8));
    damaged.WriteProperties(again, nullptr);
    ASSERT_TRUE(again.GetInt(2, count));
    EXPECT_EQ(count, 3);
  }
  CoreLibrary::Stop();
}

}  // namespace
}  // namespace image_test
