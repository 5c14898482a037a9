// Remap DeviceN Color Space on fills written for it: a DeviceN colourant
// replaced by another spot colour, CMYK taken as DeviceN over the process
// colourants, Gray taking the one entry's Separation space, and what is
// left alone; undo back to the saved page.
#include "operations/actions/XAVRemapDeviceNColorSpace.h"

#include <functional>

#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// 5 0 R is the first extra object of the page, so cases using this space must pass the tint
// function first.
const std::string kDeviceN = "/ColorSpace << /CS1 [/DeviceN [/SpotA /SpotB] /DeviceCMYK 5 0 R] >>";
// Takes one tint for each of the two colourants, drops both and leaves CMYK black. The tests
// compare colourant names, so the look does not matter.
const std::string kTint =
    Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ pop pop 0 0 0 1 }");

// The index counts colourants from 0, so in [/SpotA /SpotB] entry 1 replaces SpotB.
IndexedColor Entry(int32_t index, const char* spot) {
  IndexedColor entry;
  entry.index = index;
  entry.color.MakeSeparation(spot, 0, 1, 0, 0, 1.0);
  return entry;
}

struct RemapCase {
  const char* name;
  std::string content;
  std::string resources;
  std::vector<std::string> extra;
  // A function rather than a finished array, so the colours are made while the test runs and not
  // when the cases are registered.
  std::function<XARemapEntryArray()> entries;
  // What the saved page holds afterwards; empty when nothing changes.
  std::string expected;
};

class RemapDeviceNTest : public ActionTest, public ::testing::WithParamInterface<RemapCase> {};

TEST_P(RemapDeviceNTest, ColourantsAreReplacedWhereTheFamilyAllows) {
  const RemapCase& c = GetParam();
  OpenPdf(OnePage(c.content, c.resources, c.extra));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVRemapDeviceNColorSpace(c.entries(), true)));
  const std::vector<std::string> after = AllPages();
  // This case has to return early: searching for an empty string succeeds on any page and would
  // prove nothing.
  if (c.expected.empty()) {
    EXPECT_EQ(after, before);
    EXPECT_EQ(Reported(2051), 0);
    return;
  }
  EXPECT_NE(after[0].find(c.expected), std::string::npos) << after[0];
  EXPECT_EQ(Reported(2051), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

// The index picks the place in the space: 3 in CMYK is Black, so Varnish takes its place after
// Cyan, Magenta and Yellow. Gray has a single channel and is remapped only with exactly one entry.
// Index 5 lies beyond the two colourants of the DeviceN space, so that fill stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Families, RemapDeviceNTest,
    ::testing::Values(
        RemapCase{"DeviceN", "/CS1 cs 0.5 0.7 scn 20 20 40 40 re f\n", kDeviceN, {kTint},
                  [] { return XARemapEntryArray{Entry(1, "SpotC")}; }, "[ /SpotA /SpotC ]"},
        RemapCase{"CMYK", "0.1 0.2 0.3 0.4 k 20 20 40 40 re f\n", "", {},
                  [] { return XARemapEntryArray{Entry(3, "Varnish")}; }, "[ /Cyan /Magenta /Yellow /Varnish ]"},
        RemapCase{"GrayTakesTheOneEntry", "0.25 g 20 20 40 40 re f\n", "", {},
                  [] { return XARemapEntryArray{Entry(0, "Gold")}; }, "/Separation /Gold"},
        RemapCase{"RGBIsLeft", "1 0 0 rg 20 20 40 40 re f\n", "", {},
                  [] { return XARemapEntryArray{Entry(0, "Gold")}; }, ""},
        RemapCase{"GrayWithTwoEntriesIsLeft", "0.25 g 20 20 40 40 re f\n", "", {},
                  [] { return XARemapEntryArray{Entry(0, "Gold"), Entry(1, "Silver")}; }, ""},
        RemapCase{"AnIndexOutsideTheSpaceIsLeft", "/CS1 cs 0.5 0.7 scn 20 20 40 40 re f\n", kDeviceN, {kTint},
                  [] { return XARemapEntryArray{Entry(5, "SpotC")}; }, ""},
        RemapCase{"NoEntries", "0.25 g 20 20 40 40 re f\n", "", {}, [] { return XARemapEntryArray{}; }, ""}),
    [](const ::testing::TestParamInfo<RemapCase>& info) { return info.param.name; });

TEST_F(ActionTest, RemapDeviceNStoresItsEntryIndexes) {
  OpenPdf(OnePage(""));
  XAVRemapDeviceNColorSpace action(XARemapEntryArray{Entry(2, "A"), Entry(0, "B")}, true);
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  // Without a repository document the colours are not read back here; only the count and the
  // indexes in the dictionary are checked.
  action.WriteProperties(dict, nullptr);
  int32_t count = 0, first = -1, second = -1;
  ASSERT_TRUE(dict.GetInt(2, count));
  EXPECT_EQ(count, 2);
  // Key 2 holds the count and the indexes follow from key 3 on. The entries are given as 2, 0 to
  // show that they are stored in their given order and not sorted.
  ASSERT_TRUE(dict.GetInt(3, first));
  ASSERT_TRUE(dict.GetInt(4, second));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace action_test
